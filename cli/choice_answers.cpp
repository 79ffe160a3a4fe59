/*
 * Turns one cube into an Outcome when the options pick among several answers or change how they
 * are written. choose_answers() first refuses a cube that check_cube() rejects, then takes one of
 * two paths: --quick collects two-phase answers and returns, and the rest fills a ChoiceRequest
 * and translates the way solve_choice() ended into an answer, a refusal or a note. Both paths
 * write their moves through the same helpers. wants_choice() tells the caller beforehand whether
 * this route applies.
 */
#include "choice_answers.h"

#include <quorvel/choice.h>
#include <quorvel/moves.h>

#include <string>
#include <vector>

namespace quorvel_cli {

namespace {

// With --lengths, the move R U2 is followed by two blanks and "(2 face, 3 quarter, 2 slice
// turns)". An empty answer gets the lengths without the leading blanks.
std::string written(const std::vector<int>& moves, const Options& options) {
  std::string text = options.slices ? choice::slice_notation(moves) : moves_to_string(moves);
  if (options.lengths) {
    const choice::AnswerLengths l = choice::answer_lengths(moves);
    if (!text.empty()) text += "  ";
    text += '(';
    text += std::to_string(l.face_turns);
    text += " face, ";
    text += std::to_string(l.quarter_turns);
    text += " quarter, ";
    text += std::to_string(l.slice_turns);
    text += " slice turns)";
  }
  return text;
}

std::string lines(const std::vector<std::vector<int>>& answers, const Options& options) {
  std::string text;
  for (const std::vector<int>& a : answers) text += written(a, options) + "\n";
  return text;  // the printer ends the last line: an empty line follows
}

}  // namespace

// --optimal with --all alone is not a choice and returns false. extra is compared with >= 0
// because --extra 0 is a real request, while 0 for quick and count means the option was not given.
bool wants_choice(const Options& o) {
  return o.quick > 0 || (o.optimal && (!o.moves.empty() || o.quarter_turns || o.extra >= 0 ||
                                       o.count > 0 || o.slices || o.lengths));
}

Outcome choose_answers(std::string_view facelets, const Options& options,
                       const std::atomic<bool>* cancel, int threads,
                       std::function<void(const SolveProgress&)> progress) {
  Outcome outcome;
  const SolveStatus status = check_cube(facelets);
  if (status != SolveStatus::Solved) {
    outcome.reason =
        describe_refusal(status, facelets, kFaceNames, options.max_length, options.time_limit);
    return outcome;
  }
  if (options.quick > 0) {
    // Without -t this path takes one second, not the general default held in time_limit.
    const double seconds = options.time_limit_given ? options.time_limit : 1;
    const std::vector<std::vector<int>> answers =
        choice::quick_answers(facelets, options.quick, seconds, options.cache_dir.c_str());
    if (answers.empty()) {
      outcome.reason = "no answer was found";
      return outcome;
    }
    outcome.solved = true;
    outcome.answer = lines(answers, options);
    return outcome;
  }

  choice::ChoiceRequest request;
  request.facelets = facelets;
  // value() relies on parse_arguments() having refused every set that parse_move_set() cannot
  // read.
  if (!options.moves.empty()) request.moves = choice::parse_move_set(options.moves).value();
  request.metric = options.quarter_turns ? choice::Metric::QuarterTurns : choice::Metric::FaceTurns;
  const bool listing = options.all_shortest || options.extra >= 0;
  request.list = listing;
  // extra is negative when --extra was not given, as with --all --metric qtm; the search then gets
  // 0, the shortest length only.
  request.extra = std::max(0, options.extra);
  request.count = listing ? (options.count > 0 ? options.count : kMaxShortestAnswers) : 1;
  // -1 stands for no limit, which --optimal has without -t. A given 0 is passed on as 0, so the
  // two stay distinct.
  request.time_limit = options.time_limit_given ? options.time_limit : -1;
  request.threads = threads;
  request.table_dir = options.cache_dir.c_str();
  request.cancel = cancel;
  if (progress) {
    // Set only for a non-empty progress, since calling an empty std::function throws. The lambda
    // refers to this function's parameter, so it must not be called after the return.
    request.progress = [&progress](int length, uint64_t nodes, double seconds) {
      progress({length, nodes, seconds});
    };
  }
  const choice::ChoiceResult result = choice::solve_choice(request);
  const std::string unit = options.quarter_turns ? "quarter turns" : "moves";
  switch (result.end) {
    case choice::ChoiceEnd::NotInGroup: outcome.reason = result.reason; return outcome;
    case choice::ChoiceEnd::NoTables:
      outcome.reason =
          "the speed tables the shortest-answer search needs are not there: build them with "
          "--build-tables";
      return outcome;
    case choice::ChoiceEnd::NoBound:
      outcome.reason =
          "the search tables give no lower bound for this cube, so a table may be damaged: "
          "rebuild them with --build-tables (and --optimal for the large table)";
      return outcome;
    case choice::ChoiceEnd::TimeLimit:
    case choice::ChoiceEnd::Cancelled:
      // A search cut short still counts as solved if it found something. With proven_below at 17,
      // an empty result is refused with "none has fewer than 17 moves"; otherwise the answers go
      // out with a note that they are not complete.
      if (result.answers.empty()) {
        outcome.reason =
            "no answer was found before the " +
            (result.end == choice::ChoiceEnd::Cancelled
                 ? std::string("search was stopped")
                 : "time limit (" + std::to_string(options.time_limit) + " s) ran out") +
            "; none has fewer than " + std::to_string(result.proven_below) + " " + unit;
        return outcome;
      }
      outcome.solved = true;
      outcome.answer =
          listing ? lines(result.answers, options) : written(result.answers[0], options);
      outcome.note = "not complete: the search stopped with none proven beyond " +
                     std::to_string(result.proven_below) + " " + unit;
      return outcome;
    case choice::ChoiceEnd::Proven: break;
  }
  outcome.solved = true;
  if (!listing) {
    // at() throws on an empty list, so the plain index on the next line is reached only when an
    // answer exists.
    outcome.answer = written(result.answers.at(0), options);
    if (result.answers[0].empty()) outcome.note = "the cube is already solved";
    return outcome;
  }
  outcome.answer = lines(result.answers, options);
  // A shortest length of 17 with --extra 2 gives "of 17 to 19 moves"; with extra 0 the note names
  // one length.
  const int longest = result.shortest + request.extra;
  outcome.note = std::to_string(result.found) + " answer" + (result.found == 1 ? "" : "s") +
                 " of " + std::to_string(result.shortest) +
                 (request.extra > 0 ? " to " + std::to_string(longest) : std::string()) + " " +
                 unit;
  // found can exceed the number of answers kept, because count caps the list; the note then gives
  // both figures.
  if (result.found > result.answers.size())
    outcome.note += ", the first " + std::to_string(result.answers.size()) + " listed";
  return outcome;
}

}  // namespace quorvel_cli
