// The shortest answer of a cube in face turns, and the proof that none is shorter, for a program
// that steers the search itself (the window starts it from the shortest two-phase answer it
// found): the search behind SolveGoal::Shortest of <quorvel/search.h>. It needs the speed tables
// (<quorvel/tables.h>), and is faster with the large table loaded. Of several shortest answers
// the first in move-number order (sequences compared move by move) is returned, whatever the
// number of threads.
#ifndef QUORVEL_PUBLIC_OPTIMAL_H
#define QUORVEL_PUBLIC_OPTIMAL_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

struct OptimalProgress {
  int length;      // sequences of this length are being searched: none shorter solves the cube
  int best;        // length of the best answer known
  uint64_t nodes;  // cubes visited so far
  double seconds;  // since the search started
};

enum class OptimalEnd {
  Proven,     // the answer is a shortest one
  TimeLimit,  // the time ran out: the answer is the best known, none is shorter than proven_below
  Cancelled,  // as TimeLimit, after the caller's cancel flag was set
  NoBound,    // the tables gave no lower bound for the cube (a table is damaged): nothing is
              // proven beyond what is known, and the answer is the best known
};

struct OptimalRequest {
  double time_limit = -1;  // seconds from the call; negative: no limit
  int threads = 0;         // 0: one per processor it may use (usable_processors())
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread whenever a new length is searched and about ten times a second
  // in between. Empty: no calls.
  std::function<void(const OptimalProgress&)> progress;
  // More than 0: list every shortest answer, at most this many, in move-number order (all
  // sequences of the shortest length are searched, which takes about as long again).
  int all_answers = 0;
  // The longest answer searched for when none is known (the known answer's length bounds the
  // search otherwise): an empty moves list of an unsolved cube, proven, then means that no
  // answer has this many moves or fewer.
  int max_length = 30;
  // With all_answers: also every answer up to this many moves longer than the shortest (0..2),
  // listed by length, then in move-number order.
  int extra_length = 0;
  // The moves an answer may use (bit m for move m; all by default). A cube that they cannot
  // solve is searched in vain up to the longest answer: decide that first (<quorvel/choice.h>).
  uint32_t allowed_moves = (1u << 18) - 1;
  // Minimise quarter turns (a half turn counts two) rather than face turns: lengths, the known
  // answer and proven_below are then counted in quarter turns.
  bool quarter_turns = false;
};

struct OptimalResult {
  OptimalEnd end = OptimalEnd::Proven;
  std::vector<int> moves;             // the best answer known, as move numbers 0..17
  int proven_below = 0;               // no answer has fewer moves (moves.size() when proven)
  std::vector<std::vector<int>> all;  // every shortest answer, when asked for and proven
  uint64_t found = 0;                 // how many there are (all holds the first all_answers)
  uint64_t nodes = 0;
  // Table entries the bound read: of each node's children, one each along the axis nearest its
  // goal, and the other two axes' only for the children that one leaves room.
  uint64_t entries = 0;
  double seconds = 0;
};

// The shortest answer of the cube that the first 54 characters of facelets show, which must be
// solvable (check_facelets() finds it so). known is an answer found before (for instance by the
// two-phase search), as move numbers: only shorter ones are searched for, and it is returned,
// proven, when there is none. An empty known answer of an unsolved cube means none is known.
// The speed tables must be ready (symmetry::ready()).
OptimalResult solve_optimal(std::string_view facelets, const std::vector<int>& known,
                            const OptimalRequest& request);

// The search's lower bound for the same cube: no answer has fewer moves. Needs the speed tables.
int optimal_lower_bound(std::string_view facelets);

#endif  // QUORVEL_PUBLIC_OPTIMAL_H
