// quorvel-solve's command line: the options record, the parser and the help text, both driven
// by one table of options.
#ifndef QUORVEL_CLI_OPTIONS_H
#define QUORVEL_CLI_OPTIONS_H

#include <quorvel/limits.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel_cli {

inline constexpr const char* kProgramName = "quorvel-solve";
// The range of -n (the longest answer to accept) and of -j (cubes solved at a time).
inline constexpr int kMinMaxLength = 1;
inline constexpr int kMaxMaxLength = kLongestAnswer;
inline constexpr int kMinJobs = 1;
inline constexpr int kMaxJobs = 256;
// --all lists at most this many shortest answers of a cube unless --all=N sets another cap
// (1 to kMostShortestAnswers).
inline constexpr int kMaxShortestAnswers = 1000;
inline constexpr int kMostShortestAnswers = 1000000;

struct Options {
  int max_length = kDefaultMaxLength;
  int time_limit = kDefaultTimeLimit;  // seconds
  bool time_limit_given = false;       // -t was given (--optimal has no limit otherwise)
  bool mark_phases = true;
  std::string cache_dir = "cache";
  std::string pattern;                // empty: solve the cubes themselves
  int jobs = 1;                       // the parser sets usable_processors() unless -j is given
  bool plain = false;                 // search with the original pruning tables only
  bool optimal = false;               // give each cube's shortest answer
  bool all_shortest = false;          // with optimal: every shortest answer, then an empty line
  int all_cap = kMaxShortestAnswers;  // --all lists at most this many
  bool build_tables = false;          // build and save every table, then exit
  bool bench = false;                 // solve the built-in benchmark cubes and print a signature
  bool progress = true;               // show progress on standard error when it is a terminal
  std::string mask;                   // with optimal: grey each cube down to this named part
  // Choosing among answers (choice_answers.h): the moves allowed (--moves; every move when
  // empty), quarter turns (--metric qtm), a list of the answers up to the shortest plus extra
  // (--extra; -1: not given), at most count of them (--count; 0: not given), slice notation
  // (--slices), each answer's lengths (--lengths), and the quick best two-phase answers
  // (--quick N).
  std::string moves;
  bool quarter_turns = false;
  int extra = -1;
  int count = 0;
  bool slices = false;
  bool lengths = false;
  int quick = 0;
  std::optional<std::uint64_t> random_count;  // print this many random cubes instead
  std::optional<std::uint64_t> seed;          // their seed; none: a fresh one
  bool help = false;
  bool version = false;
  // The cubes to solve, in the order given: facelet arguments as they are, --scramble moves as
  // the facelets of the cube they make. None means read standard input.
  std::vector<std::string> cubes;

  bool operator==(const Options&) const = default;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the arguments are valid
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Options may come before, between or after the
// facelet arguments; "--" ends them. A pattern given with -p is checked here (54 letters,
// nine of each, solvable).
ParseResult parse_arguments(const std::vector<std::string_view>& args);

// The --help text, its option lines written from the same table the parser reads.
std::string help_text();

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_OPTIONS_H
