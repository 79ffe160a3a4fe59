// The two-phase search: the solver's public entry points.
//
// solution() takes a 54-letter facelet string (faces U, R, F, D, L, B, nine letters each) and
// returns a newly allocated text of face turns, or NULL when there is no answer. Each move is
// its face letter followed by " " (quarter turn), "2 " (half turn) or "' " (inverse quarter
// turn); ". " follows the last phase-1 move when mark_phases is non-zero. The caller releases
// the text with free(). patternize() rewrites a cube relative to a pattern cube.
//
// Both are callable from C. The move and pruning tables are loaded from (or built into) the
// cache directory table_dir on the first call of a process; later calls reuse them. All entry
// points are safe to call from several threads at once.
#ifndef QUORVEL_PUBLIC_SEARCH_H
#define QUORVEL_PUBLIC_SEARCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reads exactly the first 54 characters of facelets; max_length must lie in 0..30. time_limit is
// in whole seconds, counted on a steady clock from when the search can start (once the tables are
// loaded, built or read: a slow disk does not use it up); the clock is read each time a level of
// the phase-1 search is used up, so a limit
// of 0 allows no search beyond what is immediate (a cube one move from solved). The solved cube
// gets its usual answer when the limits allow it, else the empty text (zero moves).
char* solution(const char* facelets, int max_length, int time_limit, int mark_phases,
               const char* table_dir);

// Writes the facelet string of pattern^-1 * cube (54 letters and a NUL) into out, which has
// room for at least 55 characters. Both inputs must hold at least 54 characters.
void patternize(const char* facelets, const char* pattern, char* out);

#ifdef __cplusplus
}  // extern "C"

#include <quorvel/limits.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a call of solution() produced no answer (or, for AlreadySolved, an empty one), or why a
// shortest answer is not proven.
enum class SolveStatus {
  Solved = 0,
  WrongLength,      // not exactly 54 characters (only the string_view overloads can tell)
  BadCharacter,     // a character other than U, R, F, D, L, B
  WrongCounts,      // some face letter does not occur exactly nine times
  EdgeMissing,      // an edge cubie is missing and another occurs twice
  EdgeFlipped,      // an odd number of edges is flipped
  CornerMissing,    // a corner cubie is missing and another occurs twice
  CornerTwisted,    // the corner twists do not add up to a multiple of 3
  PiecesExchanged,  // corner and edge permutation parities differ
  UnknownPiece,     // a corner or edge shows a colour combination no real piece has
  MoveLimit,        // no answer within max_length moves
  TimeLimit,        // the time limit ran out first
  BadArgument,      // max_length outside 0..30
  Cancelled,        // the caller's cancel flag was set
  TablesDamaged,    // the answer found does not solve the cube: a table changed after loading
  AlreadySolved,    // the solved cube under a move or time limit that its usual answer exceeds:
                    // the answer is the empty text (zero moves), not NULL
  NotProven,        // (SolveGoal::Shortest) the answer is the best found, not proven shortest:
                    // SolveResult::stopped says why
};

// Every answer is checked against its cube before it is returned (applying its moves costs
// microseconds). A table changed after it was loaded and checked (a cache file rewritten under
// a running process) can make the search find wrong answers: such an answer is never returned,
// the call gives NULL with SolveStatus::TablesDamaged instead.

// solution() for C++ callers: refuses (NULL, WrongLength) anything but exactly 54 characters,
// so nothing past the end of a shorter string is ever read. status may be null.
char* solution(std::string_view facelets, int max_length, int time_limit, int mark_phases,
               const char* table_dir, SolveStatus* status = nullptr);

// Levels of a search record: 0 (the input cube) to 30, so no answer is longer than 30 moves.
inline constexpr int LEVEL_COUNT = kLongestAnswer + 1;

// The state of one search: the moves and, for every level n (0..30), the coordinates of the cube
// after the first n moves and the lower bounds taken from the pruning tables.
struct SearchRecord {
  int32_t face[LEVEL_COUNT];   // face of the move made at level n: 0..5 for U, R, F, D, L, B
  int32_t power[LEVEL_COUNT];  // 1 quarter turn, 2 half turn, 3 inverse quarter turn
  int32_t flip[LEVEL_COUNT];
  int32_t twist[LEVEL_COUNT];
  int32_t slice[LEVEL_COUNT];  // FRtoBR / 24
  int32_t parity[LEVEL_COUNT];
  int32_t URFtoDLF[LEVEL_COUNT];
  int32_t FRtoBR[LEVEL_COUNT];
  int32_t URtoUL[LEVEL_COUNT];
  int32_t UBtoDF[LEVEL_COUNT];
  int32_t URtoDF[LEVEL_COUNT];
  int32_t phase1_bound[LEVEL_COUNT];  // or the cut marker 10
  int32_t phase2_bound[LEVEL_COUNT];
};

// Finishes the phase-1 moves at levels 0..phase1_length-1 with the shortest phase-2 sequence;
// returns the total length, or -1 when none fits in min(10, max_length - phase1_length) moves.
int totalDepth(SearchRecord* record, int phase1_length, int max_length);

// The text of the first `length` moves, with ". " after move number `boundary` when boundary
// lies in 1..length; a new calloc'ed text of 3 * length + 5 bytes.
char* solutionToString(const SearchRecord* record, int length, int boundary);

// Which bounds the search uses. Every kind gives the same answer; Fast (the extra distance
// tables, built first if needed) is far quicker, Plain uses the original pruning tables only,
// Auto uses the extra tables when they are ready.
enum class SearchKind { Auto, Plain, Fast };

// Work counters of one or more searches.
struct SearchStats {
  uint64_t phase1Nodes = 0;
  uint64_t phase2Calls = 0;
  uint64_t phase2Nodes = 0;
  // With several threads (SolveRequest::threads): the phase-1 lengths split into parts searched
  // at once; answers found in a part while an earlier part was still being searched (they wait
  // for it); answers of a later part set aside because an earlier part held one too.
  uint64_t racedLengths = 0;
  uint64_t answersOutOfOrder = 0;
  uint64_t answersSetAside = 0;
};

// What a search is asked to find.
enum class SolveGoal {
  FirstAnswer,  // the first answer of the two-phase enumeration: solution()'s answer
  Shortest,     // an answer of the fewest face turns, and the proof that none is shorter
};

// Where a search is, for the request's progress callback.
struct SolveProgress {
  int length;      // FirstAnswer: the phase-1 length being searched; Shortest: the answer length
                   // being searched (every shorter one is proven impossible)
  uint64_t nodes;  // cubes visited so far
  double seconds;  // since the call started
};

// The time limit of the two-phase answer that a shortest-answer search starts from (its upper
// bound, found at once for every cube; should it not be, the search goes on without one); the
// request's time limit is for the search after it.
inline constexpr int kUpperBoundSeconds = 30;

// One cube to solve, and how.
struct SolveRequest {
  std::string_view facelets;  // exactly 54 letters (WrongLength otherwise); need not end in NUL
  int max_length = kDefaultMaxLength;  // 0..30 (BadArgument otherwise)
  // Whole seconds on a steady clock from when the search can start, as solution()'s time_limit.
  // Shortest: for the search after the two-phase answer (found within kUpperBoundSeconds);
  // negative: no limit. Shortest with max_length: the shortest answer when it has at most
  // max_length moves, else MoveLimit once no answer of that many moves or fewer is proven to
  // exist (the two-phase answer's own length does not matter).
  int time_limit = kDefaultTimeLimit;
  bool mark_phases = false;  // FirstAnswer: ". " after the last phase-1 move
  const char* table_dir = "cache";
  SolveGoal goal = SolveGoal::FirstAnswer;
  SearchKind kind = SearchKind::Auto;  // FirstAnswer (and Shortest's two-phase answer)
  int threads = 1;                     // as solve_cube()'s threads
  // When not null, another thread stops the call by setting it (as solve_cube()'s cancel).
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread when a new length is searched (Shortest: also about ten times
  // a second in between). Empty: no calls.
  std::function<void(const SolveProgress&)> progress;
  // Shortest: more than 0 lists every shortest answer, at most this many (all sequences of the
  // shortest length are searched, which takes about as long again).
  int all_answers = 0;
};

// Why a shortest answer is not proven (status NotProven).
enum class ProofStop {
  None,
  TimeLimit,      // the request's time limit ran out
  Cancelled,      // the request's cancel flag was set
  NoSpeedTables,  // the speed tables the search needs are not there (or the wait was cancelled)
  NoBound,        // the tables gave no lower bound for the cube: they are damaged
};

struct SolveResult {
  // solution()'s text (each move followed by a blank), when there is an answer; Shortest gives
  // no phase mark.
  std::optional<std::string> answer;
  SolveStatus status = SolveStatus::Solved;
  SearchStats stats;  // of the two-phase search
  // Shortest: no answer has fewer moves (the answer's length when proven); why it is not
  // proven; with all_answers, every shortest answer in move-number order (when proven).
  int proven_below = 0;
  ProofStop stopped = ProofStop::None;
  std::vector<std::string> all;
  // Shortest: the search was bounded by the large table (tables.h), which the cache
  // directory held; without it the search is slower.
  bool large_table = false;
  // Shortest: the cache directory's large table turned out damaged (its hash did not match), so
  // the search was made without it; it is not used until it is built again.
  bool large_table_damaged = false;
};

// Solves the request's cube. FirstAnswer: solve_cube()'s answer and status. Shortest: the
// two-phase answer first (its refusals of the cube are solve_cube()'s), then the shortest answer
// searched from it: status Solved (proven; AlreadySolved for the solved cube), or NotProven with
// the best answer found, the length proven impossible below it, and why. When no answer within
// max_length is known: MoveLimit (proven: no answer has max_length moves or fewer; proven_below
// is max_length + 1), or, stopped first, TimeLimit or Cancelled with no answer, proven_below
// saying how far the proof came.
SolveResult solve(const SolveRequest& request);

// solution() with the choice of bounds and work counters (stats may be null).
//
// cancel, when not null, lets another thread stop the call: the search reads it exactly where
// it reads the clock for the time limit (each time a level's moves are used up, many times a
// millisecond), and a call with SearchKind::Fast that waits for the extra tables reads it while
// it waits. Once it reads true the call returns NULL with SolveStatus::Cancelled. Setting the
// flag before the call still lets a cube that needs no search (a refusal, or an answer found
// before the first level is used up) come back as usual.
//
// threads is how many threads the search of this one cube may use: the calling thread and up to
// threads - 1 helpers, never more than two workers in all (fewer on a one-core machine). The
// answer, the status and the reading of the cancel flag and the clock are the same for any
// number; with more than one, a phase-1 length that is long to search is split into parts
// searched at once, and the first answer of the enumeration order is still the one returned
// (stats then also count the work of parts searched beyond it).
//
// Ending the process while the extra tables are being built in the background is safe at any
// moment: the builder is never joined, and no table file is ever written under its final name
// before it is complete (temporary files being written are removed at exit).
char* solve_cube(std::string_view facelets, int max_length, int time_limit, int mark_phases,
                 const char* table_dir, SolveStatus* status, SearchKind kind, SearchStats* stats,
                 const std::atomic<bool>* cancel = nullptr, int threads = 1);

// With several threads, a phase-1 length is split among them once the length before it took at
// least this much work (phase-1 and phase-2 nodes; the default repays starting a thread). Tests
// set 0 to split every length that can be split. Returns the previous value.
uint64_t set_race_threshold(uint64_t work);

// The checks solution() makes before it searches (length, letters, counts, pieces): Solved
// when the cube can be solved. Needs no tables.
SolveStatus check_facelets(std::string_view facelets);

// True while the extra speed tables are being loaded or built in the background (on a first
// run, the first solve starts building them); false before that and once they are in use.
bool speed_tables_building();

// One short line saying why a cube got no answer. face_names gives the words used for the six
// face letters U, R, F, D, L, B in count complaints (letters for a terminal, colour names for
// the window); max_length and time_limit are those the search ran with.
std::string describe_refusal(SolveStatus status, std::string_view facelets,
                             const char* const face_names[6], int max_length, int time_limit);

#endif  // __cplusplus

#endif  // QUORVEL_PUBLIC_SEARCH_H
