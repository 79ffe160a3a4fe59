// The parts of quorvel-solve that need no process around them: the command-line parser, the
// splitting and trimming of input lines, the validity test of a facelet string, and the
// solve loop that reads cubes, solves them on worker threads and prints the answers in order.
#ifndef QUORVEL_CLI_OPTIONS_H
#define QUORVEL_CLI_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "search.h"

namespace quorvel_cli {

inline constexpr const char* kProgramName = "quorvel-solve";
inline constexpr int kMinMaxLength = 1;
inline constexpr int kMaxMaxLength = 30;
inline constexpr int kMaxJobs = 256;

struct Options {
  int max_length = 24;
  int time_limit = 30;  // seconds
  bool mark_phases = true;
  std::string cache_dir = "cache";
  std::string pattern;        // empty: solve the cubes themselves
  int jobs = 1;               // the parser sets the number of cores unless -j is given
  bool plain = false;         // search with the original pruning tables only
  bool build_tables = false;  // build and save every table, then exit
  bool bench = false;         // solve the built-in benchmark cubes and print a signature
  bool help = false;
  bool version = false;
  std::vector<std::string> cubes;  // facelet arguments; none means read standard input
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

std::string help_text();

// The face names used in refusal messages: the letters themselves.
extern const char* const kFaceNames[6];

// The result of a validity test without a search: Solved means "solvable".
SolveStatus check_cube(std::string_view facelets);

// Space, tab, CR, VT and FF; NUL and every other byte count as content.
bool is_blank_byte(char c);
std::string_view trim(std::string_view text);

// One input line after trimming. Only the first kKeptBytes bytes of a longer line are kept
// (that is enough to tell it is not a cube), so a huge line costs no memory.
struct InputLine {
  static constexpr std::size_t kKeptBytes = 64;
  std::uint64_t number = 0;  // 1-based, counting blank lines too
  std::string text;          // the first min(length, kKeptBytes) bytes of the trimmed line
  std::size_t length = 0;    // the length of the trimmed line
};

// Splits a byte stream into '\n'-terminated lines, trimming each as it goes.
class LineAssembler {
 public:
  // Takes the next byte; returns true when it completes a line, which line() then holds until
  // the next call.
  bool push(char c);
  // Ends the stream; returns true when an unterminated last line is left, then in line().
  bool finish();
  const InputLine& line() const { return done_; }

 private:
  InputLine building_;
  InputLine done_;
  std::uint64_t count_ = 0;
  std::size_t content_ = 0;  // bytes since the first non-blank byte of the line
  bool started_ = false;     // a non-blank byte has been seen on this line
  bool pending_ = false;     // bytes were taken since the last '\n'
  void complete();
};

// What one cube turned into: the answer without its final blank, or the reason for refusing.
struct Outcome {
  bool solved = false;
  std::string answer;
  std::string reason;
};

// Solves one (trimmed) input as the options say; length is the input's full length, text at
// least its first 54 bytes when length is 54.
Outcome solve_input(std::string_view text, std::size_t length, const Options& options);

// Solves the facelet arguments, or every non-blank line of `in` when there are none, with
// options.jobs worker threads; writes one line per cube to `out` in input order (as soon as
// the next one is ready) and one line per refusal to `err`. Returns the exit status: 0 when
// every cube got an answer, 1 otherwise.
int run(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err);

// The benchmark: solves a fixed set of random cubes (the same on every machine) and prints
// timings, then "signature: nodes <N> answers <hex digest>" as the last line. The digest
// changes only when some answer does; the node count shows how much searching it took.
int run_bench(const Options& options, std::FILE* out);

// The fixed benchmark cubes.
std::vector<std::string> bench_cubes();

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_OPTIONS_H
