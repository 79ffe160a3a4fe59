/*
 * Runs fixed sets of cubes through the solver and prints timings with a digest of the answers. The
 * sets come from seeded generators; run_bench() first has the shortest answers proven on one
 * thread, then solves the larger set with solve_cube(). Each part feeds its answers to its own
 * Digest in set order, so reordering a set changes its signature. A cube without an answer, or a
 * shortest answer left unproven, makes the exit status 1.
 */
#include "bench.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>
#include <quorvel/optimal.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>

#include <chrono>
#include <cstdlib>
#include <random>

namespace quorvel_cli {

std::vector<std::string> bench_cubes() {
  return random_facelet_set(kBenchCubes, kBenchSeed);
}

std::vector<std::string> shortest_bench_cubes() {
  std::mt19937_64 rng(kShortestBenchSeed);
  std::vector<std::string> cubes;
  for (int i = 0; i < kShortestBenchCubes; ++i) {
    // The length cycles with i: 0 gives 11 moves, 3 gives 14, and 4 starts again at 11.
    std::vector<int> moves(static_cast<size_t>(11 + i % 4));
    int last_face = -1;
    for (int& m : moves) {
      // Opposite faces differ by 3. After face 3, both 3 and 0 are drawn again, while after 0 only
      // 0 is, so an opposite pair comes in one order. The starting -1 excludes no face.
      do {
        // The standard fixes the sequence of mt19937_64 but not what its distributions make of it;
        // the plain remainder gives the same set with every library.
        m = static_cast<int>(rng() % 18);
      } while (move_face(m) == last_face || move_face(m) == last_face - 3);
      last_face = move_face(m);
    }
    cubes.push_back(facelets_after_moves(moves));
  }
  return cubes;
}

namespace {

// FNV-1a over the answers, one per line.
struct Digest {
  uint64_t value = 0xcbf29ce484222325ULL;
  void add_line(const std::string& text) {
    // The newline puts the boundary between answers into the digest, and gives an empty answer a
    // byte of its own.
    for (char c : text + "\n") {
      value ^= static_cast<unsigned char>(c);
      value *= 0x100000001b3ULL;
    }
  }
};

// The shortest answers of shortest_bench_cubes() on one thread (the node count of several
// threads depends on their timing), with the bound the tables loaded give. False when one is
// not proven.
bool run_shortest_bench(std::FILE* out) {
  const auto cubes = shortest_bench_cubes();
  Digest digest;
  uint64_t nodes = 0;
  int unproven = 0;
  OptimalRequest request;
  request.threads = 1;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& cube : cubes) {
    const OptimalResult r = solve_optimal(cube, {}, request);
    if (r.end != OptimalEnd::Proven) ++unproven;
    nodes += r.nodes;
    digest.add_line(moves_to_string(r.moves));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(out, "shortest answers: cubes %zu (%s bound, one thread), unproven %d\n",
               cubes.size(), optimal_table::ready() ? "large-table" : "phase-1", unproven);
  std::fprintf(out, "shortest answers: time %.3f s, %.3f ms per cube\n", seconds,
               1000.0 * seconds / double(cubes.size()));
  std::fprintf(out, "shortest-answer signature: nodes %llu answers %016llx\n",
               static_cast<unsigned long long>(nodes),
               static_cast<unsigned long long>(digest.value));
  return unproven == 0;
}

}  // namespace

int run_bench(const Options& options, std::FILE* out) {
  const auto cubes = bench_cubes();
  const SearchKind kind = options.plain ? SearchKind::Plain : SearchKind::Fast;
  bool proven = true;
  if (kind == SearchKind::Fast) {
    // Called before either clock starts, so time spent here is in neither figure printed.
    symmetry::wait_until_ready(options.cache_dir.c_str());
    proven = run_shortest_bench(out);
  }
  SearchStats stats;
  Digest digest;
  int unsolved = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& cube : cubes) {
    SolveStatus status = SolveStatus::Solved;
    char* answer =
        solve_cube(cube, options.max_length, options.time_limit, options.mark_phases ? 1 : 0,
                   options.cache_dir.c_str(), &status, kind, &stats);
    // Copied before the free below. A null answer becomes empty text, which counts as unsolved but
    // still adds its line to the digest.
    const std::string text = answer != nullptr ? answer : "";
    free(answer);
    if (text.empty()) ++unsolved;
    digest.add_line(text);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(out, "cubes %zu (max length %d, %s search), unsolved %d\n", cubes.size(),
               options.max_length, options.plain ? "plain" : "fast", unsolved);
  std::fprintf(out, "time %.3f s, %.3f ms per cube\n", seconds,
               1000.0 * seconds / double(cubes.size()));
  std::fprintf(out, "phase-1 nodes %llu, phase-2 calls %llu, phase-2 nodes %llu\n",
               static_cast<unsigned long long>(stats.phase1Nodes),
               static_cast<unsigned long long>(stats.phase2Calls),
               static_cast<unsigned long long>(stats.phase2Nodes));
  std::fprintf(out, "signature: nodes %llu answers %016llx\n",
               static_cast<unsigned long long>(stats.phase1Nodes + stats.phase2Nodes),
               static_cast<unsigned long long>(digest.value));
  // With --plain, proven keeps its initial true, as the shortest answers are not run.
  return unsolved == 0 && proven ? 0 : 1;
}

}  // namespace quorvel_cli
