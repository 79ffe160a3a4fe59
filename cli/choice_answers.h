// quorvel-solve's choice among answers (<quorvel/choice.h>): --moves, --metric, --extra,
// --count, --slices, --lengths with --optimal, and --quick. One cube's outcome, as solve_input()
// gives it for the other options.
#ifndef QUORVEL_CLI_CHOICE_ANSWERS_H
#define QUORVEL_CLI_CHOICE_ANSWERS_H

#include <atomic>
#include <functional>
#include <string_view>

#include "batch.h"
#include "options.h"

namespace quorvel_cli {

// Whether the options choose among answers: then choose_answers() answers each cube.
bool wants_choice(const Options& options);

// The answer or list of one cube (54 letters): one answer a line; a list (--all, --extra,
// --quick) ends with an empty line, and standard error says how many answers there are.
// progress: where the whole-cube search reports the length it is proving.
Outcome choose_answers(std::string_view facelets, const Options& options,
                       const std::atomic<bool>* cancel, int threads,
                       std::function<void(const SolveProgress&)> progress = {});

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_CHOICE_ANSWERS_H
