/*
 * Reads and writes face turns as text. A move is one number, 3 * face + power - 1, where power
 * counts clockwise quarter turns: R' is 3 * 1 + 3 - 1 = 5. Both parsers loop over read_move, but
 * parse_moves accepts moves run together and reports where it failed, while parse_answer wants
 * spaces between them and keeps each move's place in the text.
 */
#include <quorvel/cube.h>
#include <quorvel/moves.h>

namespace {

// The faces in plain words, in face order.
constexpr const char* kFaceWords[6] = {"top", "right", "front", "bottom", "left", "back"};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// The result counts bytes, not characters: the typographic marks take three bytes each in UTF-8. 0
// means there is no mark.
std::size_t inverse_mark_length(std::string_view text) {
  if (text.starts_with('\'')) return 1;
  for (const std::string_view mark : {"\u2019", "\u2018", "\u2032"})
    if (text.starts_with(mark)) return mark.size();
  return 0;
}

std::optional<MoveAt> read_move(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  const std::size_t face = kFaceLetters.find(text[at]);
  if (face == std::string_view::npos) return std::nullopt;
  int power = 1;
  std::size_t end = at + 1;
  // Only one suffix is taken. In "R2'" the move ends after the 2, and the leftover mark makes both
  // parsers fail.
  if (end < text.size() && text[end] == '2') {
    power = 2;
    ++end;
  } else if (const std::size_t mark = inverse_mark_length(text.substr(end)); mark != 0) {
    power = 3;
    end += mark;
  }
  return MoveAt{3 * static_cast<int>(face) + power - 1, static_cast<int>(at),
                static_cast<int>(end - at)};
}

bool parse_moves(std::string_view text, std::vector<int>& moves, std::size_t* error_pos) {
  moves.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i]) || text[i] == '.') {
      ++i;
      continue;
    }
    const std::optional<MoveAt> move = read_move(text, i);
    if (!move) {
      // moves keeps what was read before the error, and the position is a byte offset into text.
      if (error_pos != nullptr) *error_pos = i;
      return false;
    }
    moves.push_back(move->move);
    i += static_cast<std::size_t>(move->length);
  }
  return true;
}

// A "." standing alone is skipped, so "R . U" gives two moves, while "R." and "RU" are refused. An
// empty answer gives an empty list, not nullopt.
std::optional<std::vector<MoveAt>> parse_answer(std::string_view answer) {
  std::vector<MoveAt> moves;
  std::size_t i = 0;
  while (i < answer.size()) {
    if (answer[i] == ' ') {
      ++i;
      continue;
    }
    if (answer[i] == '.') {
      ++i;
    } else {
      const std::optional<MoveAt> move = read_move(answer, i);
      if (!move) return std::nullopt;
      moves.push_back(*move);
      i += static_cast<std::size_t>(move->length);
    }
    // Moves and marks stand apart.
    if (i < answer.size() && answer[i] != ' ') return std::nullopt;
  }
  return moves;
}

std::string move_name(int move) {
  std::string name(1, kFaceLetters[static_cast<std::size_t>(move_face(move))]);
  if (move_power(move) == 2) name += '2';
  if (move_power(move) == 3) name += '\'';
  return name;
}

std::string moves_to_string(std::span<const int> moves) {
  std::string text;
  for (const int m : moves) {
    if (!text.empty()) text += ' ';
    text += move_name(m);
  }
  return text;
}

std::string describe_move(int move) {
  const std::string face = kFaceWords[move_face(move)];
  const char* turn = move_power(move) == 1   ? "a quarter turn clockwise"
                     : move_power(move) == 2 ? "half a turn"
                                             : "a quarter turn counterclockwise";
  return move_name(move) + ": turn the " + face + " face " + turn + ", as you look at the " + face +
         " face";
}
