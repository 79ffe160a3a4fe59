#include "bench.h"

#include <quorvel/cube.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>

#include <chrono>
#include <cstdlib>

namespace quorvel_cli {

std::vector<std::string> bench_cubes() {
  return random_facelet_set(kBenchCubes, kBenchSeed);
}

int run_bench(const Options& options, std::FILE* out) {
  const auto cubes = bench_cubes();
  const SearchKind kind = options.plain ? SearchKind::Plain : SearchKind::Fast;
  if (kind == SearchKind::Fast) symmetry::wait_until_ready(options.cache_dir.c_str());
  SearchStats stats;
  uint64_t digest = 0xcbf29ce484222325ULL;  // FNV-1a over the answers, one per line
  int unsolved = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& cube : cubes) {
    SolveStatus status = SolveStatus::Solved;
    char* answer =
        solve_cube(cube, options.max_length, options.time_limit, options.mark_phases ? 1 : 0,
                   options.cache_dir.c_str(), &status, kind, &stats);
    const std::string text = answer != nullptr ? answer : "";
    free(answer);
    if (text.empty()) ++unsolved;
    for (char c : text + "\n") {
      digest ^= static_cast<unsigned char>(c);
      digest *= 0x100000001b3ULL;
    }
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
               static_cast<unsigned long long>(digest));
  return unsolved == 0 ? 0 : 1;
}

}  // namespace quorvel_cli
