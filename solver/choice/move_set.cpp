// Move sets as text, and the lengths and the slice notation of an answer (<quorvel/choice.h>).
#include <quorvel/choice.h>
#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <array>

namespace choice {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}

constexpr uint32_t faceMoves(int face) {
  return 7u << (3 * face);
}

}  // namespace

std::optional<uint32_t> parse_move_set(std::string_view text, std::string* error) {
  uint32_t moves = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (isBlank(text[at])) {
      ++at;
      continue;
    }
    const std::optional<MoveAt> move = read_move(text, at);
    if (!move) {
      if (error != nullptr) {
        *error = "character '" + std::string(text.substr(at, 1)) + "' at position " +
                 std::to_string(at + 1) +
                 " is neither a face (U R F D L B) nor a turn (such as R2 or U')";
      }
      return std::nullopt;
    }
    // A bare face letter stands for the face: all three of its turns.
    moves |= move->length == 1 ? faceMoves(move_face(move->move)) : 1u << move->move;
    at += static_cast<std::size_t>(move->length);
  }
  if (moves == 0) {
    if (error != nullptr) *error = "no move given (faces such as \"R U\", or turns such as \"R2\")";
    return std::nullopt;
  }
  return moves;
}

std::string move_set_text(uint32_t moves) {
  std::string text;
  for (int face = 0; face < 6; ++face) {
    if ((moves & faceMoves(face)) == faceMoves(face)) {
      if (!text.empty()) text += ' ';
      text += kFaceLetters[face];
      continue;
    }
    for (int m = 3 * face; m < 3 * face + 3; ++m) {
      if ((moves >> m & 1u) == 0) continue;
      if (!text.empty()) text += ' ';
      text += move_name(m);
    }
  }
  return text;
}

namespace {

// The slice between face f and its opposite f + 3 (f < 3), and the face whose turn it follows.
constexpr std::array<char, 3> kSliceLetter = {'E', 'M', 'S'};  // U-D, R-L, F-B axes
constexpr std::array<int, 3> kSliceFollows = {3, 4, 2};        // D, L, F

// The power (1..3 quarter turns) a pair of turns of opposite faces gives the middle layer when
// they turn it as one slice move, seen from the first face: 0 when they do not (R L turns the
// two outer layers against each other, not together). Powers: 1 quarter, 2 half, 3 inverse.
int slicePower(int first, int second) {
  const int p = move_power(first);
  const int q = move_power(second);
  return (p + q) % 4 == 0 ? p : 0;
}

bool oppositeFaces(int a, int b) {
  return move_face(a) % 3 == move_face(b) % 3 && move_face(a) != move_face(b);
}

// Where the pairs of an answer stand: pair[i] is true when moves i and i + 1 make one slice
// move. Pairs are taken from the left and do not overlap.
std::vector<bool> slicePairs(std::span<const int> moves) {
  std::vector<bool> pair(moves.size(), false);
  for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
    if (oppositeFaces(moves[i], moves[i + 1]) && slicePower(moves[i], moves[i + 1]) != 0) {
      pair[i] = true;
      ++i;
    }
  }
  return pair;
}

}  // namespace

AnswerLengths answer_lengths(std::span<const int> moves) {
  AnswerLengths lengths;
  for (const int m : moves) {
    ++lengths.face_turns;
    lengths.quarter_turns += move_power(m) == 2 ? 2 : 1;
  }
  const std::vector<bool> pair = slicePairs(moves);
  lengths.slice_turns = lengths.face_turns;
  for (const bool p : pair) lengths.slice_turns -= p ? 1 : 0;
  return lengths;
}

std::string slice_notation(std::span<const int> moves) {
  // at[c]: the face position where the centre of face c is now; the four centres round an
  // axis, in the order a quarter turn of the slice that follows face f moves them.
  std::array<int, 6> at = {0, 1, 2, 3, 4, 5};
  constexpr std::array<std::array<int, 4>, 3> kCycle = {{
      {2, 1, 5, 4},  // E, as D: F to R to B to L
      {0, 2, 3, 5},  // M, as L: U to F to D to B
      {0, 1, 3, 4},  // S, as F: U to R to D to L
  }};
  const std::vector<bool> pair = slicePairs(moves);
  std::string text;
  const auto add = [&text](std::string word) {
    if (!text.empty()) text += ' ';
    text += word;
  };
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const int m = moves[i];
    if (!pair[i]) {
      add(move_name(3 * at[move_face(m)] + move_power(m) - 1));
      continue;
    }
    // The outer layers turn as the first face does, held where its centre now is: the middle
    // layer turns the other way relative to them, which is the way of the opposite face.
    const int g = at[move_face(m)];
    const int axis = g % 3;
    const int asOpposite = move_power(m);
    const int power = (g + 3) % 6 == kSliceFollows[axis] ? asOpposite : 4 - asOpposite;
    const int quarter = power % 4;
    std::string word(1, kSliceLetter[axis]);
    if (quarter == 2) word += '2';
    if (quarter == 3) word += '\'';
    add(word);
    const std::array<int, 4>& cycle = kCycle[axis];
    for (int& position : at) {
      for (int k = 0; k < 4; ++k) {
        if (position == cycle[k]) {
          position = cycle[(k + quarter) % 4];
          break;
        }
      }
    }
    ++i;
  }
  return text;
}

}  // namespace choice
