// quorvel-solve's partial cubes: a facelet string with grey stickers (X), or a whole cube greyed
// down to a --mask, answered with the proven shortest answer for what is painted.
#ifndef QUORVEL_CLI_PARTIAL_INPUT_H
#define QUORVEL_CLI_PARTIAL_INPUT_H

#include <atomic>
#include <string_view>

#include "batch.h"

namespace quorvel_cli {

// True when the input is answered as a partial cube: --optimal, and a mask or a grey sticker.
bool is_partial_input(std::string_view facelets, const Options& options);

// The outcome for a 54-character input that is_partial_input() accepts. With a mask of several
// faces or slots ("any"), the best answer, and each one's length on standard error. threads:
// how many threads the search may use.
Outcome solve_partial_input(std::string_view facelets, const Options& options,
                            const std::atomic<bool>* cancel, int threads = 1);

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_PARTIAL_INPUT_H
