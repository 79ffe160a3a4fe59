// What the tests of the shortest-answer search share: the true distance of cubes near the
// solved one, found by an independent breadth-first count, and move sequences made into cubes.
#ifndef QUORVEL_TESTS_OPTIMAL_TESTING_H
#define QUORVEL_TESTS_OPTIMAL_TESTING_H

#include <cstdint>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cube_testing.h"
#include "cubiecube.h"
#include "optimal.h"

namespace optimal_testing {

using cube_testing::solved;

// A cube as a key: corner and edge permutation and orientation.
struct Key {
  uint64_t corners;
  uint64_t edges;
  bool operator==(const Key&) const = default;
};
struct KeyHash {
  size_t operator()(const Key& k) const { return k.corners * 0x9E3779B97F4A7C15ULL ^ k.edges; }
};
inline Key keyOf(const CubieCube& c) {
  Key k{0, 0};
  for (int i = 0; i < 8; ++i) k.corners = k.corners * 32 + c.cp[i] * 4 + c.co[i];
  for (int i = 0; i < 12; ++i) k.edges = k.edges * 32 + c.ep[i] * 2 + c.eo[i];
  return k;
}

// Every cube within kBallDepth moves of solved with its distance, found breadth-first.
constexpr int kBallDepth = 5;
struct Ball {
  std::unordered_map<Key, int, KeyHash> distance;
  std::vector<std::pair<CubieCube, int>> cubes;
};
inline const Ball& ball() {
  static const Ball made = [] {
    Ball b;
    std::vector<CubieCube> layer = {solved()};
    b.distance.emplace(keyOf(layer[0]), 0);
    b.cubes.emplace_back(layer[0], 0);
    for (int d = 1; d <= kBallDepth; ++d) {
      std::vector<CubieCube> next;
      for (const CubieCube& c : layer) {
        for (int m = 0; m < 18; ++m) {
          CubieCube n = c;
          apply_move(n, m);
          if (b.distance.emplace(keyOf(n), d).second) {
            next.push_back(n);
            b.cubes.emplace_back(n, d);
          }
        }
      }
      layer = std::move(next);
    }
    return b;
  }();
  return made;
}

// The true distance of a cube up to 2 * kBallDepth moves, meeting in the middle: an answer of n
// moves splits into a first part of at most kBallDepth moves, after which the cube is within the
// ball. -1 beyond.
inline int trueDistance(const CubieCube& cube) {
  const Ball& b = ball();
  if (const auto near = b.distance.find(keyOf(cube)); near != b.distance.end()) return near->second;
  int best = -1;
  for (const auto& [y, dy] : b.cubes) {
    CubieCube after = cube;
    multiply(&after, &y);
    const auto it = b.distance.find(keyOf(after));
    if (it != b.distance.end() && (best < 0 || dy + it->second < best)) best = dy + it->second;
  }
  return best;
}

inline std::vector<int> randomMoves(std::mt19937_64& rng, int count) {
  std::vector<int> moves;
  while (static_cast<int>(moves.size()) < count) moves.push_back(static_cast<int>(rng() % 18));
  return moves;
}

// The moves that undo these: an answer of the cube they make.
inline std::vector<int> undoing(const std::vector<int>& moves) {
  std::vector<int> undo;
  for (auto m = moves.rbegin(); m != moves.rend(); ++m) undo.push_back(*m / 3 * 3 + 2 - *m % 3);
  return undo;
}

inline CubieCube cubeAfter(const std::vector<int>& moves) {
  CubieCube c = solved();
  apply_moves(c, moves);
  return c;
}

inline CubieCube turned(const CubieCube& cube) {
  CubieCube inverse;
  invCubieCube(&corner_axis_turn(), &inverse);
  CubieCube out = corner_axis_turn();
  multiply(&out, &cube);
  multiply(&out, &inverse);
  return out;
}

}  // namespace optimal_testing

#endif  // QUORVEL_TESTS_OPTIMAL_TESTING_H
