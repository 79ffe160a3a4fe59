// Figures of choosing among answers: each case's time, then the median and slowest.
//
//   quorvel_choice_bench CACHE_DIR all COUNT [SEED] [THREADS]
//       random cubes: the first shortest answer, then every shortest answer (--all), and the
//       ratio of the two times
//   quorvel_choice_bench CACHE_DIR lastlayer COUNT [SEED] [THREADS]
//       random last-layer cases (first two layers solved): every answer up to the shortest + 1
//   quorvel_choice_bench CACHE_DIR ru COUNT [SEED]
//       the table of R and U (its build or load), then the shortest R U answer of random R U
//       cubes
//   quorvel_choice_bench CACHE_DIR qtm COUNT [SEED] [THREADS] [TIME_LIMIT] [SCRAMBLE]
//       random cubes (or the cubes of SCRAMBLE random face turns): the shortest answer in
//       quarter turns
//
// The large table (optimal_table_index.h) is used when the cache holds it.
#include <quorvel/choice.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "choice/group_table.h"
#include "scramble.h"
#include "symmetry_tables.h"
#include "tables.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void summary(const char* what, std::vector<double> seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  std::printf("%s: median %.6f s, slowest %.6f s (%zu cases)\n", what, seconds[seconds.size() / 2],
              seconds.back(), seconds.size());
}

choice::ChoiceResult solveWith(const std::string& facelets, const char* dir, int threads,
                               choice::Metric metric, bool list, int extra, double limit = -1,
                               uint32_t moves = choice::kAllMoves) {
  choice::ChoiceRequest r;
  r.facelets = facelets;
  r.table_dir = dir;
  r.threads = threads;
  r.metric = metric;
  r.list = list;
  r.extra = extra;
  r.count = 1000;
  r.time_limit = limit;
  r.moves = moves;
  return choice::solve_choice(r);
}

// A last-layer case: the U layer's corners and edges placed and turned at random (their
// permutations of the same parity, twists and flips summing to none), the rest solved.
std::string lastLayerCase(std::mt19937_64& rng) {
  for (;;) {
    CubieCube c = solved_cubiecube();
    std::array<int, 4> corners = {0, 1, 2, 3};
    std::array<int, 4> edges = {0, 1, 2, 3};
    std::shuffle(corners.begin(), corners.end(), rng);
    std::shuffle(edges.begin(), edges.end(), rng);
    int twist = 0;
    int flip = 0;
    for (int i = 0; i < 4; ++i) {
      c.cp[i] = static_cast<Corner>(corners[i]);
      c.ep[i] = static_cast<Edge>(edges[i]);
      if (i < 3) {
        c.co[i] = static_cast<int8_t>(rng() % 3);
        c.eo[i] = static_cast<int8_t>(rng() % 2);
        twist += c.co[i];
        flip += c.eo[i];
      }
    }
    c.co[3] = static_cast<int8_t>((3 - twist % 3) % 3);
    c.eo[3] = static_cast<int8_t>(flip % 2);
    if (verify(&c) == 0) return facelets_of(c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s CACHE_DIR all|lastlayer|ru|qtm COUNT [SEED] [THREADS] [LIMIT]\n",
                 argv[0]);
    return 2;
  }
  const char* dir = argv[1];
  const std::string mode = argv[2];
  const int count = std::atoi(argv[3]);
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
  const int threads = argc > 5 ? std::atoi(argv[5]) : 0;
  const double limit = argc > 6 ? std::atof(argv[6]) : -1;
  const int scramble = argc > 7 ? std::atoi(argv[7]) : 0;
  std::mt19937_64 rng(seed);

  if (mode == "ru") {
    const uint32_t ru = choice::parse_move_set("R U").value();
    const Clock::time_point start = Clock::now();
    bool built = false;
    const auto table = choice::GroupTable::make(ru, dir, &built);
    std::printf("R U table: %s in %.2f s, %lld bytes\n", built ? "built" : "loaded", since(start),
                static_cast<long long>(table->bytes()));
    // (the first solve loads the table for the solver: not timed)
    solveWith(facelets_of(solved_cubiecube()), dir, 1, choice::Metric::FaceTurns, false, 0, -1, ru);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
      CubieCube c = solved_cubiecube();
      for (int k = 0; k < 60; ++k) apply_move(c, static_cast<int>(rng() % 6));  // U and R turns
      const std::string facelets = facelets_of(c);
      const Clock::time_point t = Clock::now();
      const choice::ChoiceResult r =
          solveWith(facelets, dir, 1, choice::Metric::FaceTurns, false, 0, -1, ru);
      times.push_back(since(t));
      std::printf("%s %d moves %.6f s\n", facelets.c_str(), r.shortest, times.back());
    }
    summary("R U shortest", times);
    return 0;
  }

  tables::prepare_search(dir);
  symmetry::wait_until_ready(dir);
  optimal_table::load(dir);
  std::printf("large table: %s\n", optimal_table::ready() ? "yes" : "no");
  std::vector<double> first;
  std::vector<double> every;
  std::vector<double> ratio;
  for (int i = 0; i < count; ++i) {
    std::string facelets =
        mode == "lastlayer" ? lastLayerCase(rng) : facelets_of(random_cubiecube(rng));
    if (scramble > 0) {
      CubieCube c = solved_cubiecube();
      for (int k = 0; k < scramble; ++k) apply_move(c, static_cast<int>(rng() % 18));
      facelets = facelets_of(c);
    }
    if (mode == "all") {
      const choice::ChoiceResult one =
          solveWith(facelets, dir, threads, choice::Metric::FaceTurns, false, 0);
      const choice::ChoiceResult all =
          solveWith(facelets, dir, threads, choice::Metric::FaceTurns, true, 0);
      first.push_back(one.seconds);
      every.push_back(all.seconds);
      ratio.push_back(all.seconds / std::max(one.seconds, 1e-9));
      std::printf("%s %d moves: one %.2f s, all %.2f s (%llu answers), ratio %.2f\n",
                  facelets.c_str(), one.shortest, one.seconds, all.seconds,
                  static_cast<unsigned long long>(all.found), ratio.back());
    } else if (mode == "lastlayer") {
      const choice::ChoiceResult r =
          solveWith(facelets, dir, threads, choice::Metric::FaceTurns, true, 1);
      every.push_back(r.seconds);
      std::printf("%s %d moves: %llu answers up to %d in %.3f s\n", facelets.c_str(), r.shortest,
                  static_cast<unsigned long long>(r.found), r.shortest + 1, r.seconds);
    } else if (mode == "qtm") {
      const choice::ChoiceResult r =
          solveWith(facelets, dir, threads, choice::Metric::QuarterTurns, false, 0, limit);
      every.push_back(r.seconds);
      std::printf("%s %s %d quarter turns in %.2f s\n", facelets.c_str(),
                  r.end == choice::ChoiceEnd::Proven ? "proven" : "not proven",
                  r.end == choice::ChoiceEnd::Proven ? r.shortest : r.proven_below, r.seconds);
    }
    std::fflush(stdout);
  }
  if (mode == "all") {
    summary("one shortest answer", first);
    summary("every shortest answer", every);
    summary("ratio every / one", ratio);
  } else if (mode == "lastlayer") {
    summary("K = 1 list", every);
  } else {
    summary("quarter-turn shortest", every);
  }
  return 0;
}
