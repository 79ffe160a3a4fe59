// The solve loop of quorvel-solve: one cube's outcome, and the batch that reads cubes, solves
// them on worker threads and prints the answers in input order.
#ifndef QUORVEL_CLI_BATCH_H
#define QUORVEL_CLI_BATCH_H

#include <quorvel/search.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "options.h"
#include "progress.h"

namespace quorvel_cli {

// The face names used in refusal messages: the letters themselves.
extern const char* const kFaceNames[6];

// The result of a validity test without a search: Solved means "solvable".
SolveStatus check_cube(std::string_view facelets);

// What one cube turned into: the answer without its final blank, or the reason for refusing.
// An answer may come with a note for standard error (why it is empty).
struct Outcome {
  bool solved = false;
  std::string answer;
  std::string reason;
  std::string note;
};

// The request that solves a cube of facelets as the options say, on this many threads (no cancel
// flag or progress yet).
SolveRequest request_for(std::string_view facelets, const Options& options, int threads = 1);

// Solves one (trimmed) input as the options say; length is the input's full length, text at
// least its first 54 bytes when length is 54. A search stops early once *cancel reads true.
// threads: how many threads the search of this cube may use (the answer is the same).
// progress: where the shortest-answer search (--optimal) reports the length it is proving.
Outcome solve_input(std::string_view text, std::size_t length, const Options& options,
                    const std::atomic<bool>* cancel = nullptr, int threads = 1,
                    std::function<void(const SolveProgress&)> progress = {});

// Loads or builds the tables, then does what the options ask: builds every table
// (--build-tables), runs the benchmark (--bench), or solves the facelet arguments, or every
// non-blank line of `in` when there are none, with options.jobs worker threads (one cube per
// worker; a single facelet argument is searched on up to options.jobs threads); writes one line
// per cube to `out` in input order (as soon as the next one is ready) and one line per refusal
// to `err`. Returns the exit status: 0 when every cube got an answer, 1 otherwise. A failed
// write to `out` (a closed pipe, a full disk) stops the batch at once with a message on `err`
// and status 1. A progress display, when given, follows the table build or the batch from
// standard input, and is finished before the closing messages.
int run(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err,
        ProgressDisplay* progress = nullptr);

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_BATCH_H
