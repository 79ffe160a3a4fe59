// The partial-cube search's figures: for each mask, the tables it needs (built first, with their
// sizes and build times), then the median and slowest time per position over random cubes, and
// the mean answer length. Usage: quorvel_partial_bench [CACHE_DIR [POSITIONS [MASKS [THREADS]]]],
// MASKS a comma-separated list of the masks to time (default: all), THREADS the search's threads
// (default 1).
#include <quorvel/cube.h>
#include <quorvel/partial.h>
#include <quorvel/tables.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "partial/pattern_db.h"

namespace {

const std::string kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

// A random last layer on solved first two layers (the U layer's pieces placed and turned at
// random, as a real cube allows).
std::string random_last_layer(std::mt19937_64& rng) {
  for (;;) {
    int cp[4] = {0, 1, 2, 3}, ep[4] = {0, 1, 2, 3}, co[4], eo[4];
    std::shuffle(cp, cp + 4, rng);
    std::shuffle(ep, ep + 4, rng);
    int twist = 0, flip = 0, inversions = 0;
    for (int i = 0; i < 4; ++i) {
      co[i] = static_cast<int>(rng() % 3);
      eo[i] = static_cast<int>(rng() % 2);
      twist += co[i];
      flip += eo[i];
      for (int j = i + 1; j < 4; ++j) inversions += (cp[i] > cp[j]) + (ep[i] > ep[j]);
    }
    if (twist % 3 != 0 || flip % 2 != 0 || inversions % 2 != 0) continue;
    std::string s = kSolved;
    for (int p = 0; p < 4; ++p) {
      for (int j = 0; j < 3; ++j)
        s[corner_facelets(p)[(j + co[p]) % 3]] = kFaceLetters[corner_colours(cp[p])[j]];
      for (int j = 0; j < 2; ++j)
        s[edge_facelets(p)[(j + eo[p]) % 2]] = kFaceLetters[edge_colours(ep[p])[j]];
    }
    return s;
  }
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const char* dir = argc > 1 ? argv[1] : "cache";
  const int positions = argc > 2 ? std::atoi(argv[2]) : 100;
  const std::vector<std::string> masks = {"cross:D",   "xcross:D:FR", "f2l-pair:D:FR",
                                          "2x2x2:DLB", "2x2x3:DL",    "first-block:DL",
                                          "oll:D",     "ll:D",        "f2l:D"};
  std::mt19937_64 rng(20270103);
  initPruning(dir);
  symmetry::wait_until_ready(dir);
  optimal_table::load(dir);
  std::printf("large whole-cube table: %s\n", optimal_table::ready() ? "loaded" : "absent");
  PartialRequest request;
  request.table_dir = dir;
  request.threads = argc > 4 ? std::atoi(argv[4]) : 1;
  std::string only;
  if (argc > 3) {
    only = ",";
    only += argv[3];
    only += ",";
  }
  for (const std::string& mask : masks) {
    if (!only.empty() && only.find("," + mask + ",") == std::string::npos) continue;
    const bool lastLayer = mask.rfind("oll", 0) == 0 || mask.rfind("ll", 0) == 0;
    const bool pair = mask.rfind("f2l-pair", 0) == 0;
    const int count = mask == "f2l:D" ? std::min(positions, 20) : positions;
    std::vector<std::string> cubes;
    for (int i = 0; i < count; ++i) {
      std::string cube = lastLayer ? random_last_layer(rng) : random_facelets(rng);
      if (pair) {
        // A cube with its cross solved: the cube after its own shortest cross.
        const PartialResult cross = solve_partial(mask_cube(cube, "cross:D", nullptr), request);
        std::string turned = cube;
        for (int m : cross.moves) {
          const std::array<int, 54>& from = facelet_permutation(m);
          std::string next = turned;
          for (int k = 0; k < 54; ++k) next[k] = turned[from[k]];
          turned = next;
        }
        cube = turned;
      }
      cubes.push_back(mask_cube(cube, mask, nullptr));
    }
    // Tables first: one solve builds or loads every table the mask needs.
    const double buildStart = now();
    solve_partial(cubes.front(), request);
    const double buildSeconds = now() - buildStart;
    std::vector<double> times;
    double lengthSum = 0;
    uint64_t nodes = 0;
    for (const std::string& cube : cubes) {
      const double start = now();
      const PartialResult r = solve_partial(cube, request);
      times.push_back(now() - start);
      if (!r.found) std::printf("  no answer for %s\n", cube.c_str());
      lengthSum += static_cast<double>(r.moves.size());
      nodes += r.nodes;
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%-15s positions %4d  median %9.3f ms  slowest %9.3f ms  mean length %.2f  "
        "nodes/position %.0f  (first solve, tables included: %.2f s)\n",
        mask.c_str(), count, 1000 * times[times.size() / 2], 1000 * times.back(), lengthSum / count,
        static_cast<double>(nodes) / count, buildSeconds);
    std::fflush(stdout);
  }
  // The colour-neutral question: best of the four xcross slots against one fixed slot.
  {
    double best = 0, fixed = 0;
    int most = 0;
    const int count = positions;
    for (int i = 0; i < count; ++i) {
      const std::string cube = random_facelets(rng);
      int shortest = 99;
      for (const std::string& name : expand_mask_name("xcross:D:any", nullptr)) {
        const PartialResult r = solve_partial(mask_cube(cube, name, nullptr), request);
        const int n = static_cast<int>(r.moves.size());
        if (name == "xcross:D:FR") fixed += n;
        most = std::max(most, n);
        shortest = std::min(shortest, n);
      }
      best += shortest;
    }
    std::printf(
        "xcross over %d random cubes: best of four slots %.2f moves, fixed slot %.2f, "
        "longest %d\n",
        count, best / count, fixed / count, most);
  }
  for (const partial::TableFacts& t : partial::tables_in_memory())
    std::printf("table %s: %lld bytes, %lld positions, built in %.2f s%s\n", t.name.c_str(),
                static_cast<long long>(t.bytes), static_cast<long long>(t.reached), t.build_seconds,
                t.built ? "" : " (loaded)");
  return 0;
}
