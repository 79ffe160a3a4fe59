/*
 * Answers cubes of which only some stickers count, either grey in the input or greyed by a mask.
 * One mask may expand to several parts; each is searched in turn with the same request, and the
 * shortest answer found wins. Refusals and failed searches come back as a reason with solved not
 * set, while remarks on a successful answer go into its note.
 */
#include "partial_input.h"

#include <quorvel/moves.h>
#include <quorvel/partial.h>

#include <string>
#include <vector>

namespace quorvel_cli {

bool is_partial_input(std::string_view facelets, const Options& options) {
  return options.optimal && (!options.mask.empty() || has_grey_stickers(facelets));
}

namespace {

// "stickers U8 and F2": facelets named by face letter and number 1..9.
std::string sticker_names(const std::vector<int>& facelets) {
  std::string out = facelets.size() == 1 ? "sticker " : "stickers ";
  for (std::size_t i = 0; i < facelets.size(); ++i) {
    if (i > 0) out += i + 1 == facelets.size() ? " and " : ", ";
    // Nine facelets per face: index 16 gives kFaceNames[16 / 9 = 1] and number 16 % 9 + 1 = 8.
    out += kFaceNames[facelets[i] / 9];
    out += std::to_string(facelets[i] % 9 + 1);
  }
  return out;
}

}  // namespace

Outcome solve_partial_input(std::string_view facelets, const Options& options,
                            const std::atomic<bool>* cancel, int threads) {
  Outcome outcome;
  // The single empty name makes the loop below run once on the input as given, without masking.
  std::vector<std::string> names{""};
  if (!options.mask.empty()) {
    // The mask greys a whole cube, so the cube must be one.
    const SolveStatus status = check_cube(facelets);
    if (status != SolveStatus::Solved) {
      outcome.reason =
          "--mask needs a whole cube: " +
          describe_refusal(status, facelets, kFaceNames, options.max_length, options.time_limit);
      return outcome;
    }
    names = expand_mask_name(options.mask, nullptr);
  }
  PartialRequest request;
  request.table_dir = options.cache_dir.c_str();
  // The default in time_limit must not cut the search short, so -1 is passed unless -t was given.
  request.time_limit = options.time_limit_given ? options.time_limit : -1;
  request.cancel = cancel;
  request.threads = threads;
  request.all_answers = options.all_shortest ? kMaxShortestAnswers : 0;

  bool have = false;
  PartialResult best;
  std::string lengths;
  for (const std::string& name : names) {
    std::string cube(facelets.substr(0, 54));
    if (!name.empty()) {
      std::string error;
      cube = mask_cube(facelets, name, &error);
      if (cube.empty()) {
        outcome.reason = "--mask " + name + ": " + error;
        return outcome;
      }
    }
    const PartialResult r = solve_partial(cube, request);
    // One part that does not fit ends the whole call, even when earlier parts already have
    // answers.
    if (!r.fits) {
      outcome.reason = r.check.message;
      if (!r.check.blamed.empty()) outcome.reason += " (" + sticker_names(r.check.blamed) + ")";
      return outcome;
    }
    if (names.size() > 1) {
      if (!lengths.empty()) lengths += ", ";
      // A "?" after a length means it was found but not proven shortest.
      lengths +=
          name + " " +
          (r.found ? std::to_string(r.moves.size()) + (r.end == OptimalEnd::Proven ? "" : "?")
                   : "none found");
    }
    // The strict comparison keeps the earlier part on a tie: with lengths 9, 7 and 7 the second
    // one stays.
    if (r.found && (!have || r.moves.size() < best.moves.size())) {
      best = r;
      have = true;
    }
  }
  if (!have) {
    outcome.reason = "no answer found before the " + std::string(cancel != nullptr && cancel->load()
                                                                     ? "search was stopped"
                                                                     : "time limit ran out");
    if (!lengths.empty()) outcome.reason += " (" + lengths + ")";
    return outcome;
  }
  outcome.solved = true;
  // Only the winning part's answers are listed, each ending in a newline; the single answer below
  // has none.
  if (options.all_shortest && !best.all.empty()) {
    for (const std::vector<int>& a : best.all) outcome.answer += moves_to_string(a) + "\n";
  } else {
    outcome.answer = moves_to_string(best.moves);
  }
  std::vector<std::string> notes;
  if (!lengths.empty()) notes.push_back("shortest per part: " + lengths);
  if (best.end != OptimalEnd::Proven)
    notes.push_back("not proven shortest: no answer has fewer than " +
                    std::to_string(best.proven_below) + " moves");
  if (best.moves.empty()) notes.push_back("the painted part is already solved");
  for (const std::string& n : notes) outcome.note += (outcome.note.empty() ? "" : "; ") + n;
  return outcome;
}

}  // namespace quorvel_cli
