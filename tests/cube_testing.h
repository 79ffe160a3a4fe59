// Helpers shared by the tests, benchmarks and fuzzers: the solved facelet string, random
// cubes and move texts applied to cubes. The cube facts themselves come from the solver's
// scramble module; these only make them short to write in a test.
#ifndef QUORVEL_TESTS_CUBE_TESTING_H
#define QUORVEL_TESTS_CUBE_TESTING_H

#include <quorvel/search.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cubiecube.h"
#include "scramble.h"

namespace cube_testing {

inline constexpr const char* kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

// Whether two cubie cubes hold the same four arrays.
inline bool same(const CubieCube& a, const CubieCube& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

inline CubieCube solved() {
  return solved_cubiecube();
}

using ::facelets_of;
using ::random_facelets;

inline CubieCube cubie_of(const std::string& facelets) {
  return cubiecube_of(facelets);
}

// A uniformly random solvable cube.
inline CubieCube random_cubie(std::mt19937_64& rng) {
  return random_cubiecube(rng);
}

// The moves of a text the test itself wrote, such as "R U' F2" or an answer; a text that does
// not read is a fault of the test, which stops here.
inline std::vector<int> moves_of(std::string_view text) {
  std::vector<int> moves;
  std::size_t bad = 0;
  if (!parse_moves(text, moves, &bad)) {
    std::fprintf(stderr, "cube_testing: bad move text at %zu: %.*s\n", bad,
                 static_cast<int>(text.size()), text.data());
    std::abort();
  }
  return moves;
}

// Applies a move text (phase marks are skipped) to a cubie cube.
inline void apply_moves(CubieCube& cube, std::string_view moves) {
  ::apply_moves(cube, moves_of(moves));
}

inline std::string apply_moves(const std::string& facelets, std::string_view moves) {
  CubieCube cube = cubie_of(facelets);
  apply_moves(cube, moves);
  return facelets_of(cube);
}

// The facelets of the cube that `count` random moves make from the solved cube (never the same
// face twice in a row): a cube at most `count` moves from solved.
inline std::string scrambled_facelets(std::mt19937_64& rng, int count) {
  std::vector<int> moves;
  while (static_cast<int>(moves.size()) < count) {
    const int m = static_cast<int>(rng() % 18);
    if (moves.empty() || moves.back() / 3 != m / 3) moves.push_back(m);
  }
  return facelets_after_moves(moves);
}

// While it lives, a search on two threads splits every phase-1 length that can be split (by
// itself it splits only lengths that take long), so that short searches exercise it too.
class SplitEveryLength {
 public:
  SplitEveryLength() : saved_(set_race_threshold(0)) {}
  ~SplitEveryLength() { set_race_threshold(saved_); }
  SplitEveryLength(const SplitEveryLength&) = delete;
  SplitEveryLength& operator=(const SplitEveryLength&) = delete;

 private:
  std::uint64_t saved_;
};

}  // namespace cube_testing

#endif  // QUORVEL_TESTS_CUBE_TESTING_H
