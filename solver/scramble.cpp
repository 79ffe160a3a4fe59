/*
 * Turns move text into move numbers and back, applies moves to a cubie-level cube, and converts
 * between that cube and its 54-character facelet string. A move number is 3 * face + quarter turns
 * - 1, with faces in the order URFDLB; parser, printer and move application all rely on it. Random
 * cubes are drawn as coordinates on a solved cube, then written out as facelets.
 */
#include "scramble.h"

#include <cstdlib>

#include "facecube.h"

namespace {

constexpr std::string_view kFaceLetters = "URFDLB";
constexpr int kPowers = 3;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Length in bytes, not characters: the typographic marks take three bytes each in UTF-8, and the
// parser skips that many. 0 means no mark.
std::size_t inverse_mark_length(std::string_view text) {
  if (text.starts_with('\'')) return 1;
  for (const std::string_view mark : {"\u2019", "\u2018", "\u2032"})
    if (text.starts_with(mark)) return mark.size();
  return 0;
}

// On failure, moves keeps what was read before the bad byte, and error_pos is that byte's offset.
// Blanks are optional, so "RU2" reads as two moves.
bool parse_moves(std::string_view text, std::vector<int>& moves, std::size_t* error_pos) {
  moves.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (is_blank(c) || c == '.') {
      ++i;
      continue;
    }
    const std::size_t face = kFaceLetters.find(c);
    if (face == std::string_view::npos) {
      if (error_pos != nullptr) *error_pos = i;
      return false;
    }
    int power = 1;
    ++i;
    // A turn takes one suffix: in "R2'" the mark is left over and fails as a face letter at offset
    // 2.
    if (i < text.size() && text[i] == '2') {
      power = 2;
      ++i;
    } else if (const std::size_t mark = inverse_mark_length(text.substr(i)); mark != 0) {
      power = 3;
      i += mark;
    }
    // "F'" gives 3 * 2 + 3 - 1 = 8.
    moves.push_back(kPowers * static_cast<int>(face) + power - 1);
  }
  return true;
}

std::string moves_to_string(std::span<const int> moves) {
  std::string text;
  for (const int m : moves) {
    if (!text.empty()) text += ' ';
    text += kFaceLetters[static_cast<std::size_t>(m / kPowers)];
    if (m % kPowers == 1) text += '2';
    if (m % kPowers == 2) text += '\'';
  }
  return text;
}

void apply_move(CubieCube& cube, int move) {
  const CubieCube& turn = get_moveCube()[move / kPowers];
  // Move 8 has remainder 2, so F is applied three times.
  for (int k = 0; k <= move % kPowers; ++k) multiply(&cube, &turn);
}

void apply_moves(CubieCube& cube, std::span<const int> moves) {
  for (const int m : moves) apply_move(cube, m);
}

CubieCube solved_cubiecube() {
  CubieCube* made = get_cubiecube();
  const CubieCube cube = *made;
  free(made);
  return cube;
}

std::string facelets_of(const CubieCube& cube) {
  FaceCube* faces = toFaceCube(&cube);
  char text[55];
  to_String(faces, text);
  free(faces);
  return std::string(text, 54);
}

CubieCube cubiecube_of(std::string_view facelets) {
  FaceCube* faces = get_facecube_fromstring(facelets.data());
  CubieCube* made = toCubieCube(faces);
  const CubieCube cube = *made;
  free(made);
  free(faces);
  return cube;
}

std::string facelets_after_moves(std::span<const int> moves) {
  CubieCube cube = solved_cubiecube();
  apply_moves(cube, moves);
  return facelets_of(cube);
}

CubieCube random_cubiecube(std::mt19937_64& rng) {
  // The order and the reductions of the draws are fixed: the benchmark's cube set is the first
  // 200 cubes of one seed, and its signature must not change.
  CubieCube cube = solved_cubiecube();
  do {
    setTwist(&cube, static_cast<int16_t>(rng() % TWIST_COUNT));
    setFlip(&cube, static_cast<int16_t>(rng() % FLIP_COUNT));
    setURFtoDLB(&cube, static_cast<int32_t>(rng() % URFtoDLB_COUNT));
    // Corner and edge permutations must have equal parity to be reachable by turns; a mismatch
    // redraws all four coordinates.
    setURtoBR(&cube, static_cast<int32_t>(rng() % URtoBR_COUNT));
  } while (cornerParity(&cube) != edgeParity(&cube));
  return cube;
}

std::string random_facelets(std::mt19937_64& rng) {
  return facelets_of(random_cubiecube(rng));
}

std::vector<std::string> random_facelet_set(std::size_t count, std::uint64_t seed) {
  // One generator serves the whole set, so a shorter set is a prefix of a longer one with the same
  // seed.
  std::mt19937_64 rng(seed);
  std::vector<std::string> cubes;
  cubes.reserve(count);
  while (cubes.size() < count) cubes.push_back(random_facelets(rng));
  return cubes;
}
