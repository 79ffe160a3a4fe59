// Figures of the shortest-answer search: each cube's optimal length, time and nodes, then the
// median, mean and slowest, and per optimal length. Cubes are a fixed random set (count, seed),
// the short scrambles of a fixed seed, or superflip; the known answer each search starts from is
// the two-phase search's.
//
//   quorvel_optimal_bench CACHE_DIR random COUNT [SEED] [THREADS] [TIME_LIMIT]
//   quorvel_optimal_bench CACHE_DIR scrambles COUNT [SEED] [THREADS]   # 1..12 random moves
//   quorvel_optimal_bench CACHE_DIR superflip [THREADS] [TIME_LIMIT]
//
// The large table (optimal_table_index.h) is used when the cache holds it, unless
// QUORVEL_BENCH_SMALL is set in the environment (for figures of the phase-1 bound side by side).
#include <quorvel/search.h>
#include <quorvel/tables.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "coordcube.h"
#include "optimal.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace {

struct Figure {
  int length;
  double seconds;
  unsigned long long nodes;
  bool proven;
};

Figure solveOne(const std::string& facelets, const char* dir, int threads, double limit) {
  char* text = solution(facelets.c_str(), 24, 60, 0, dir);
  std::vector<int> known;
  if (text) parse_moves(text, known);
  std::free(text);
  OptimalRequest request;
  request.threads = threads;
  request.time_limit = limit;
  int shown = -1;
  request.progress = [&shown](const OptimalProgress& p) {
    if (p.length == shown) return;
    shown = p.length;
    std::fprintf(stderr, "  searching %d moves at %.2f s, %llu nodes\n", p.length, p.seconds,
                 static_cast<unsigned long long>(p.nodes));
  };
  const OptimalResult r = solve_optimal(cubiecube_of(facelets), known, request);
  CubieCube check = cubiecube_of(facelets);
  apply_moves(check, r.moves);
  if (facelets_of(check) != facelets_of(solved_cubiecube())) {
    std::fprintf(stderr, "WRONG ANSWER for %s\n", facelets.c_str());
    std::exit(1);
  }
  return {static_cast<int>(r.moves.size()), r.seconds, static_cast<unsigned long long>(r.nodes),
          r.end == OptimalEnd::Proven};
}

void summary(std::vector<Figure> figures) {
  if (figures.empty()) return;
  std::map<int, std::vector<double>> byLength;
  double total = 0;
  unsigned long long nodes = 0;
  for (const Figure& f : figures) {
    byLength[f.length].push_back(f.seconds);
    total += f.seconds;
    nodes += f.nodes;
  }
  std::sort(figures.begin(), figures.end(),
            [](const Figure& a, const Figure& b) { return a.seconds < b.seconds; });
  std::printf("cubes %zu  median %.3f s  mean %.3f s  slowest %.3f s  nodes/s %.3g\n",
              figures.size(), figures[figures.size() / 2].seconds,
              total / static_cast<double>(figures.size()), figures.back().seconds,
              static_cast<double>(nodes) / total);
  for (auto& [length, times] : byLength) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    std::printf("  length %2d: %3zu cubes  median %.3f s  mean %.3f s  slowest %.3f s\n", length,
                times.size(), times[times.size() / 2], sum / static_cast<double>(times.size()),
                times.back());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: quorvel_optimal_bench CACHE_DIR random|scrambles|superflip ...\n", stderr);
    return 2;
  }
  const char* dir = argv[1];
  const std::string what = argv[2];
  const auto arg = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
  initPruning(dir);
  symmetry::wait_until_ready(dir);
  const bool large = std::getenv("QUORVEL_BENCH_SMALL") == nullptr && optimal_table::load(dir);
  std::printf("bound: %s\n", large ? "large table" : "phase-1 distances");
  std::vector<Figure> figures;
  if (what == "superflip") {
    CubieCube c = solved_cubiecube();
    for (int i = 0; i < 12; ++i) c.eo[i] = 1;
    const Figure f = solveOne(facelets_of(c), dir, static_cast<int>(arg(3, 0)), arg(4, -1));
    std::printf("superflip: %d moves%s, %.3f s, %llu nodes\n", f.length,
                f.proven ? " (optimal)" : " (not proven)", f.seconds, f.nodes);
    return 0;
  }
  const int count = static_cast<int>(arg(3, 10));
  const auto seed = static_cast<unsigned long long>(arg(4, 1));
  const int threads = static_cast<int>(arg(5, 0));
  std::vector<std::string> cubes;
  if (what == "random") {
    cubes = random_facelet_set(count, seed);
  } else {
    std::mt19937_64 rng(seed);
    for (int i = 0; i < count; ++i) {
      std::vector<int> moves(1 + i % 12);
      for (int& m : moves) m = static_cast<int>(rng() % 18);
      cubes.push_back(facelets_after_moves(moves));
    }
  }
  for (const std::string& cube : cubes) {
    const Figure f = solveOne(cube, dir, threads, arg(6, -1));
    std::printf("%s  %2d moves%s  %8.3f s  %12llu nodes\n", cube.c_str(), f.length,
                f.proven ? "" : " (not proven)", f.seconds, f.nodes);
    std::fflush(stdout);
    figures.push_back(f);
  }
  summary(figures);
  return 0;
}
