// Choosing among answers: every answer up to a length, answers that use only some moves, and
// lengths counted in face turns, quarter turns or slice turns.
//
// A move set is a bit mask of the moves 0..17 (<quorvel/moves.h>) an answer may use. Lists hold
// each answer once in canonical order (no face twice in a row, and of two turns of opposite faces
// only the order U D, R L, F B: D U is the same answer as U D and is never listed), by length in
// the request's metric, then in move-number order (sequences compared move by move).
#ifndef QUORVEL_PUBLIC_CHOICE_H
#define QUORVEL_PUBLIC_CHOICE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace choice {

inline constexpr uint32_t kAllMoves = (1u << 18) - 1;

// Reads a move set: faces ("R U": every turn of R and U) or single turns ("U D R2 L2 F2 B2"),
// blanks optional. Nothing, with *error saying what is wrong, for any other text or no move.
std::optional<uint32_t> parse_move_set(std::string_view text, std::string* error = nullptr);
// The move set as such text: a face letter where all three of its turns are in it, else the
// turns ("R U", "U D R2 L2 F2 B2").
std::string move_set_text(uint32_t moves);

enum class Metric {
  FaceTurns,     // every turn counts one
  QuarterTurns,  // a half turn counts two
};

// An answer's length in each metric. Slice turns: two turns of opposite faces next to each
// other that turn the middle layer as one slice move would (R L', U2 D2, F' B) count one.
struct AnswerLengths {
  int face_turns = 0;
  int quarter_turns = 0;
  int slice_turns = 0;
};
AnswerLengths answer_lengths(std::span<const int> moves);

// The moves written with slice moves: each pair that slice_turns counts as one is written as
// M (the middle layer between R and L, turned as L turns), E (between U and D, as D) or S
// (between F and B, as F), with "2" or "'". A slice move turns the centres with it, so the moves
// after it are named after the faces where they then are, as a person holding the cube sees
// them: "R L' U" is "M F". Played so, the moves solve the cube, held in another way.
std::string slice_notation(std::span<const int> moves);

// Whether some sequence of the moves solves the cube of the facelet string (solvable as a whole
// cube), decided exactly on the group the moves make of the 48 stickers that move. When not,
// reason says why in words ("the UF edge is at BR, where these moves never take it").
struct Membership {
  bool member = false;
  std::string reason;
};
Membership check_membership(std::string_view facelets, uint32_t moves);
// The number of positions the moves can reach, in decimal ("73483200" for R and U).
std::string group_size(uint32_t moves);

struct ChoiceRequest {
  std::string_view facelets;  // 54 letters of a solvable cube
  uint32_t moves = kAllMoves;
  Metric metric = Metric::FaceTurns;
  // A list: every answer from the shortest length to extra (0..2) longer is counted, and the
  // first count of them kept. Otherwise the first shortest answer alone, uncounted.
  bool list = false;
  int extra = 0;
  int count = 1;
  double time_limit = -1;  // seconds; negative: none
  int threads = 0;         // 0: one per processor
  const char* table_dir = "cache";
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread when the whole-cube search starts on a new length and about
  // ten times a second in between: the length being searched (none shorter solves the cube),
  // cubes visited, seconds since the call. Empty: no calls.
  std::function<void(int length, uint64_t nodes, double seconds)> progress;
  // Where the moves make a small group (R and U make 73,483,200 positions): use its table of
  // exact distances, built and saved in table_dir the first time (a few seconds), loaded later.
  bool group_table = true;
};

enum class ChoiceEnd {
  Proven,      // answers holds the first answers of the lengths asked for, found holds them all
  TimeLimit,   // the time ran out: answers are the best found (none, when none was)
  Cancelled,   // as TimeLimit, after the cancel flag was set
  NotInGroup,  // no sequence of the moves solves the cube: reason says why
  NoTables,    // the speed tables the whole-cube search needs could not be had
  NoBound,     // the tables gave no lower bound for the cube (a damaged table): nothing proven
};

struct ChoiceResult {
  ChoiceEnd end = ChoiceEnd::Proven;
  std::string reason;                     // NotInGroup
  std::vector<std::vector<int>> answers;  // in the stated order, at most count
  uint64_t found = 0;        // a list: answers of its lengths (more than kept when capped)
  int shortest = -1;         // length of the shortest answer in the metric, when proven
  int proven_below = 0;      // no answer is shorter
  bool group_table = false;  // the group's table answered
  double seconds = 0;
};

// The answers of a cube, as the request asks. The whole-cube search needs the speed tables,
// and is faster with the large table (<quorvel/tables.h>); the group's table, where used,
// needs neither.
ChoiceResult solve_choice(const ChoiceRequest& request);

// Several short answers at once, without the proof: the N best two-phase answers found within
// seconds (each shorter than the one before; the last is the best), shortest first.
std::vector<std::vector<int>> quick_answers(std::string_view facelets, int count, double seconds,
                                            const char* table_dir = "cache");

}  // namespace choice

#endif  // QUORVEL_PUBLIC_CHOICE_H
