// Move text: reading it (with where each move stands, for messages and for highlighting the move
// being played), writing it, and saying a move in plain words.
//
// A move is written as the solver's answers write it: a face letter U, R, F, D, L or B, then
// nothing (quarter turn clockwise seen from outside), "2" (half turn) or "'" (quarter turn
// anticlockwise). Moves are numbered m = 3 * face + power - 1 (face 0..5 in the order U, R, F,
// D, L, B; power 1, 2 or 3), so m runs from 0 to 17.
#ifndef QUORVEL_PUBLIC_MOVES_H
#define QUORVEL_PUBLIC_MOVES_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMoveCount = 18;

// The face a move turns (0..5 for U, R, F, D, L, B), and its power: 1 quarter turn, 2 half
// turn, 3 inverse quarter turn.
constexpr int move_face(int move) {
  return move / 3;
}
constexpr int move_power(int move) {
  return move % 3 + 1;
}
// The inverse of a move: the same face, the other way round.
constexpr int inverse_move(int move) {
  return 3 * (move / 3) + 2 - move % 3;
}

// The length in bytes of the inverse-turn mark that text starts with: 1 for "'", 3 for the
// marks that pasted text often holds instead, in UTF-8 (U+2019 and U+2018, the typographic
// apostrophes, and U+2032, the prime); 0 when text starts with none of them.
std::size_t inverse_mark_length(std::string_view text);

// One move read from a text, and where its text stands in it.
struct MoveAt {
  int move = 0;
  int offset = 0;  // first byte of the move in the text
  int length = 0;  // 1 ("R"), 2 ("R2", "R'") or 4 (R and a 3-byte inverse mark in UTF-8)
};

// The move whose text starts at text[at]: its face letter and the "2" or inverse-turn mark
// right after it, if any. Nothing when no face letter stands there.
std::optional<MoveAt> read_move(std::string_view text, std::size_t at);

// Reads move text into move numbers. Blanks (space, tab, CR, LF, VT, FF) between moves are
// optional ("RU2F'" reads as "R U2 F'"), and every "." (the answer's phase mark) is skipped.
// A "2" or "'" (or another inverse-turn mark, see inverse_mark_length) belongs to the letter
// right before it. Empty or blank text is zero moves.
// Returns false on the first character that fits nowhere (a lower-case letter, a power without
// its face letter, a second power such as the "'" of "R2'"); *error_pos, when given, is then
// its index in text and moves holds the moves read before it. On success *error_pos is left as
// it was.
bool parse_moves(std::string_view text, std::vector<int>& moves, std::size_t* error_pos = nullptr);

// A cube read from move text as people paste it from algorithm sites and timers (see
// read_move_text).
struct MoveTextReading {
  bool ok = false;
  // The cube the moves make from the solved cube, as a facelet string, held the standard way
  // (the up face's colour on top, the front face's in front).
  std::string facelets;
  // Rotations or slice turns moved the centres: the cube was turned whole to hold it the
  // standard way again.
  bool turned_whole = false;
  // When not ok: the index in the text of the character at fault, and what is wrong with it
  // ("is no move", "closes no group", ...), to follow the character in a message.
  std::size_t error_pos = 0;
  const char* problem = "";
};

// Reads move text as people write it: the face turns parse_moves reads (also "R2'", a half turn),
// wide turns in either spelling ("r", "Rw", "r2", "Rw'"), slice turns M (as L), E (as D) and S
// (as F), whole-cube turns x (as R), y (as U) and z (as F), each with a power (a number, then
// optionally an inverse mark); groups in parentheses with a repeat count and an inverse mark
// ("(R U R' U')3", "(R U)2'"); comments in square brackets or braces and from "//" to the end of
// the line; blanks, "." and "," between moves. The cube these make is turned whole at the end so
// that it is held the standard way.
MoveTextReading read_move_text(std::string_view text);

// The moves of an answer as the solver writes it, "R U' . F2 ": moves and the phase mark "."
// stand apart, with spaces between them; the mark is no move. Nothing when the text holds
// anything else ("No solution!" for instance, or "RU").
std::optional<std::vector<MoveAt>> parse_answer(std::string_view answer);

// "R", "R2", "R'".
std::string move_name(int move);
// The moves as text, one blank between moves and none at either end: "R U' F2".
std::string moves_to_string(std::span<const int> moves);
// What to do, in plain words:
// "R: turn the right face a quarter turn clockwise, as you look at the right face".
std::string describe_move(int move);

#endif  // QUORVEL_PUBLIC_MOVES_H
