#include "editor_state.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "painting_text.h"

namespace {

constexpr size_t kResultLimit = 511;  // the result text keeps at most this many characters

// After every change of the painting: a solve of the old painting is no longer wanted, and the
// live check looks at the new one.
void painting_changed(EditorState& state) {
  if (state.solving) {
    state.solving.reset();
    state.effects.cancel_solve = true;
  }
  state.notice.clear();
  state.diagnosis = diagnose(state.stickers);
  playback::back_to_painting(state.player);
  follow_painting(state);
}

// Makes the painting `next` as one undo step. A new painting given whole (a paste, New, Random)
// ends what could have been redone, even when it equals the painting shown.
void replace_painting(EditorState& state, const Stickers& next) {
  state.stroke_recorded = false;
  state.redo.clear();
  if (next == state.stickers) return;
  state.undo.push_back(state.stickers);
  if (state.undo.size() > kUndoSteps) state.undo.erase(state.undo.begin());
  state.stickers = next;
  painting_changed(state);
}

// Text that names a painting becomes the painting; anything else leaves it and says why in one
// line. True when the painting was read.
bool apply_text(EditorState& state, std::string_view text, const char* what) {
  const PaintingText read = read_painting_text(text, what);
  if (read.ok) replace_painting(state, read.stickers);
  // After the change, which clears the notice: a turned-back cube is said.
  state.notice = read.note;
  return read.ok;
}

// Says that a text is refused for its length (what: "Paste" or "Scramble").
static_assert(kTextLimit == 1'048'576, "the refusal below names the limit");
void refuse_long_text(EditorState& state, const char* what) {
  state.notice =
      std::string(what) + ": the text is too long; the limit is 1,048,576 bytes (1 MiB).";
}

}  // namespace

std::string invalid_cube_reason(const Stickers& stickers) {
  const auto unpainted = std::count(stickers.begin(), stickers.end(), kUnpainted);
  if (unpainted == 0) return {};
  if (unpainted == 1) return "1 sticker is not painted yet.";
  return std::to_string(unpainted) + " stickers are not painted yet.";
}

namespace {

void start_solve(EditorState& state) {
  if (state.solving) return;  // the same painting is being solved already
  state.reason.clear();
  std::optional<std::string> facelets = painting_facelets(state.stickers);
  if (!facelets) {
    state.result = "Invalid cube!";
    state.answered_facelets.clear();
    state.reason = invalid_cube_reason(state.stickers);
    state.answer_outdated = false;
    state.held_shorter.clear();
    return;
  }
  state.solving = RunningSolve{state.next_job_id++, *facelets, state.now};
  state.effects.start_solve = state.solving;
}

}  // namespace

void finish_solve(EditorState& state, int job_id, const std::string& facelets, const char* answer,
                  SolveStatus status) {
  if (!state.solving || state.solving->job_id != job_id) return;
  state.solving.reset();
  if (answer != nullptr) {
    state.result.assign(answer, std::string_view(answer).substr(0, kResultLimit).size());
    state.reason.clear();
    state.answered_facelets = facelets;
  } else {
    state.result = "No solution!";
    // A fault of the painting is said once, in the live check's plain words under the solution
    // line; the reason line says only what the check cannot see (the move or time limit).
    const bool checked = !state.diagnosis.lines.empty() &&
                         painting_facelets(state.stickers) == std::optional<std::string>(facelets);
    state.reason =
        checked ? ""
                : describe_refusal(status, facelets, kColourOfFace.data(), kMaxLength, kTimeLimit);
    state.answered_facelets.clear();
  }
  state.answer_outdated = false;
  state.answer_optimal = false;
  state.held_shorter.clear();
  ++state.answers_received;
  if (state.notice == kCopyOutdatedNotice || state.notice == kCopyNoAnswerNotice) {
    state.notice.clear();
  }
  playback::load_answer(state.player, state.answered_facelets.empty() ? "" : state.result);
  state.shorter_status.clear();
}

void follow_shorter_search(EditorState& state, const ShorterProgress& p) {
  if (!p.started) return;
  state.shorter_running = p.end == ShorterEnd::Running;
  // The proof runs without the large table: offered once per search, unless a build runs.
  if (p.without_large_table && state.table_offered_for != state.shorter_job_id &&
      !state.table_building) {
    state.table_offer = true;
    state.table_offered_for = state.shorter_job_id;
  }
  if (state.shorter_for_answer != state.answers_received) return;
  // A search's end is taken over once: what the window says after it (a click on a greyed
  // Shorter) is not overwritten by the same end every frame.
  if (p.end != ShorterEnd::Running) {
    if (state.shorter_end_taken == state.shorter_job_id) return;
    state.shorter_end_taken = state.shorter_job_id;
  }
  // Answers count only while the painting is the one searched for. A person playing the answer
  // back keeps it (and their place in it) until they are back at the painting or ask.
  if (p.answers_found > state.shorter_answers_shown && answer_current(state)) {
    if (playback::in_playback(state.player) || state.player.playing) {
      state.held_shorter = p.answer;
    } else {
      show_shorter_answer(state, p.answer);
    }
  }
  state.shorter_answers_shown = p.answers_found;
  // The status stays with the answer's painting (shown whenever that painting is).
  state.shorter_status = shorter_status_text(p);
  if (p.end == ShorterEnd::Optimal || p.end == ShorterEnd::Solved) state.answer_optimal = true;
}

bool answer_current(const EditorState& state) {
  return !state.answered_facelets.empty() && !state.answer_outdated;
}

bool shorter_available(const EditorState& state) {
  return state.shorter_running ||
         (answer_current(state) && !state.player.steps.empty() && !state.answer_optimal);
}

std::string moves_with_article(int moves) {
  // Spoken, 8, 11, 18 and the eighties begin with a vowel.
  const bool vowel = moves == 8 || moves == 11 || moves == 18 || (moves >= 80 && moves < 90);
  return (vowel ? "an " : "a ") + std::to_string(moves) + "-move";
}

std::string held_shorter_offer(const EditorState& state) {
  if (state.held_shorter.empty() || !answer_current(state)) return "";
  const auto steps = parse_answer(state.held_shorter);
  const int moves = steps ? static_cast<int>(steps->size()) : 0;
  return moves_with_article(moves) + " answer is ready: Enter shows it";
}

void follow_table_build(EditorState& state, const TableBuildProgress& p) {
  if (!p.started) return;
  state.table_building = p.running;
  if (p.running) {
    // As the command line says it: how far, and how long it may still take.
    state.table_status =
        "building table: " + std::to_string(static_cast<int>(100.0 * p.fraction)) + "%";
    if (p.seconds_left >= 0) state.table_status += ", " + build_time_text(p.seconds_left) + " left";
  } else if (p.built) {
    state.table_status = "faster table ready: Shorter uses it";
  } else if (p.cancelled) {
    state.table_status = "table build stopped: nothing was saved";
  } else {
    state.table_status = "table build failed";
  }
}

std::string build_time_text(double seconds) {
  if (seconds < 60) return "less than a minute";
  return "about " + std::to_string(static_cast<int>(std::ceil(seconds / 60.0))) + " min";
}

std::string table_offer_text(int64_t bytes, int build_seconds) {
  // Megabytes of 10^6 bytes, rounded.
  const long long megabytes = std::llround(static_cast<double>(bytes) / 1e6);
  return "Build faster table (" + std::to_string(megabytes) + " MB, " +
         build_time_text(build_seconds) + ")";
}

void show_shorter_answer(EditorState& state, const std::string& answer) {
  state.result = answer.substr(0, kResultLimit);
  state.held_shorter.clear();
  playback::load_answer(state.player, state.result);
}

void advance_time(EditorState& state, float dt) {
  follow_painting(state);
  playback::play_tick(state.player, dt, state.stickers);
  // Back at the painting: the shorter answer held back takes the shown one's place.
  if (!state.held_shorter.empty() && answer_current(state) &&
      !playback::in_playback(state.player) && !state.player.playing) {
    show_shorter_answer(state, state.held_shorter);
  }
}

bool screen_moves(const EditorState& state) {
  return state.player.playing || state.player.turn.active || state.solving.has_value() ||
         state.shorter_running || state.table_building || state.speed_tables_building ||
         state.effects.start_solve.has_value() || state.effects.cancel_solve ||
         state.effects.start_shorter.has_value() || state.effects.cancel_shorter ||
         state.effects.start_table_build.has_value() || state.effects.cancel_table_build ||
         state.effects.copy_text.has_value() || state.effects.read_clipboard.has_value() ||
         state.effects.quit || state.now < state.copied_until;
}

Stickers shown_stickers(const EditorState& state) {
  if (!playback::in_playback(state.player)) return state.stickers;
  return playback::after_steps(state.stickers, state.player.steps, state.player.step);
}

void follow_painting(EditorState& state) {
  if (state.answered_facelets.empty()) return;
  const bool same = painting_facelets(state.stickers) == state.answered_facelets;
  if (same && state.answer_outdated) {
    // The painting the answer solves is back (an undo, or the same cube pasted): the answer is
    // its own again, to play back and shorten.
    state.answer_outdated = false;
    playback::load_answer(state.player, state.result);
    return;
  }
  if (same || state.answer_outdated) return;
  // The answer no longer belongs to the painting: nothing to play back or shorten any more, and
  // the text under "Solution:" is marked as an earlier painting's.
  state.answer_outdated = true;
  state.held_shorter.clear();
  playback::leave_playback(state.player);
  if (state.shorter_running) state.effects.cancel_shorter = true;
}

void update(EditorState& state, const Action& action) {
  switch (action.kind) {
    case ActionKind::SelectColour:
      if (action.value >= 0 && action.value < kPaletteSize) state.selected = action.value;
      break;
    case ActionKind::Paint: {
      if (action.value < 0 || action.value >= 54) break;
      state.stroke_open = true;
      // A stroke shows the painting again, even one that paints a sticker its own colour.
      playback::back_to_painting(state.player);
      if (state.stickers[action.value] == state.selected) break;
      // The first change of a stroke opens its undo step; the rest of the stroke joins it.
      if (!state.stroke_recorded) {
        state.undo.push_back(state.stickers);
        if (state.undo.size() > kUndoSteps) state.undo.erase(state.undo.begin());
        state.redo.clear();
        state.stroke_recorded = true;
      }
      state.stickers[action.value] = static_cast<int8_t>(state.selected);
      painting_changed(state);
      break;
    }
    case ActionKind::EndStroke:
      state.stroke_open = false;
      state.stroke_recorded = false;
      break;
    case ActionKind::Solve:
      // With a shorter answer held back, Enter shows it (the painting's answer is in already).
      if (!state.held_shorter.empty() && answer_current(state)) {
        show_shorter_answer(state, state.held_shorter);
      } else {
        start_solve(state);
      }
      break;
    case ActionKind::CancelSolve:
      if (state.solving) {
        state.solving.reset();
        state.effects.cancel_solve = true;
      }
      break;
    case ActionKind::Escape:
      if (state.solving) {
        update(state, {ActionKind::CancelSolve});
      } else if (state.shorter_running) {
        state.effects.cancel_shorter = true;
      } else if (state.field_focused) {
        state.field_focused = false;
      } else {
        state.effects.quit = true;
      }
      break;
    case ActionKind::Undo:
    case ActionKind::Redo: {
      auto& from = action.kind == ActionKind::Undo ? state.undo : state.redo;
      auto& to = action.kind == ActionKind::Undo ? state.redo : state.undo;
      state.stroke_recorded = false;
      if (from.empty()) break;
      to.push_back(state.stickers);
      state.stickers = from.back();
      from.pop_back();
      painting_changed(state);
      break;
    }
    case ActionKind::NewPainting: {
      Stickers next = unpainted_stickers();
      for (int face = 0; face < 6; ++face) next[9 * face + 4] = kPaletteOfFace[face];
      replace_painting(state, next);
      break;
    }
    case ActionKind::SetPainting:
      // A cube given whole: the scramble field no longer names the painting.
      state.field_text.clear();
      replace_painting(state, stickers_of_facelets(action.text));
      break;
    case ActionKind::PasteRequest: state.effects.read_clipboard = action.value; break;
    case ActionKind::Paste: {
      const std::string& t = action.text;
      if (t.size() > kTextLimit) {
        refuse_long_text(state, "Paste");
      } else if (action.value == kPasteToField) {
        const std::string line = t.substr(0, t.find_first_of("\r\n"));
        if (state.field_text.size() + line.size() > kTextLimit) {
          refuse_long_text(state, "Paste");
        } else {
          update(state, {ActionKind::TypeText, 0, 0, line});
        }
      } else {
        if (apply_text(state, t, "Paste")) state.field_text.clear();
      }
      break;
    }
    case ActionKind::FocusField: state.field_focused = action.value != 0; break;
    case ActionKind::TypeText:
      // Typing that would not fit is refused whole: the field never holds a cut text.
      if (state.field_text.size() + action.text.size() > kTextLimit) {
        refuse_long_text(state, "Scramble");
        break;
      }
      // The field holds printable ASCII; an inverse-turn mark of pasted text becomes "'".
      for (size_t i = 0; i < action.text.size(); ++i) {
        const char c = action.text[i];
        if (const size_t mark = inverse_mark_length(std::string_view(action.text).substr(i))) {
          state.field_text += '\'';
          i += mark - 1;
        } else if (c >= 0x20 && c < 0x7F) {
          state.field_text += c;
        }
      }
      break;
    case ActionKind::Backspace:
      if (!state.field_text.empty()) state.field_text.pop_back();
      break;
    case ActionKind::ApplyField: apply_text(state, state.field_text, "Scramble"); break;
    case ActionKind::Play:
      if (answer_current(state)) {
        playback::play_command(state.player, static_cast<playback::PlayCommand>(action.value),
                               state.stickers);
      }
      break;
    case ActionKind::CopyAnswer:
      if (answer_current(state)) {
        if (auto steps = parse_answer(state.result)) {
          state.effects.copy_text = playback::moves_line(*steps);
          state.copied = "Copied the answer";
          state.copied_until = state.now + kCopiedSeconds;
        }
      } else {
        state.notice = state.answer_outdated ? kCopyOutdatedNotice : kCopyNoAnswerNotice;
      }
      break;
    case ActionKind::CopyFacelets:
      if (auto facelets = painting_facelets(state.stickers)) {
        state.effects.copy_text = std::move(facelets);
        state.copied = "Copied the painting";
        state.copied_until = state.now + kCopiedSeconds;
      } else {
        state.notice = "Ctrl+Shift+C copied nothing: " + invalid_cube_reason(state.stickers);
      }
      break;
    case ActionKind::Shorter:
      if (state.shorter_running) {
        state.effects.cancel_shorter = true;
      } else if (answer_current(state) && state.answer_optimal) {
        // Proven shortest already: nothing to search for.
        if (auto steps = parse_answer(state.result)) {
          state.shorter_status = std::to_string(steps->size()) + " moves, optimal: none is shorter";
        }
      } else if (answer_current(state) && !state.player.steps.empty()) {
        state.shorter_job_id = state.next_job_id++;
        state.effects.start_shorter =
            ShorterStart{state.shorter_job_id, state.answered_facelets, state.result};
        state.shorter_for_answer = state.answers_received;
        state.shorter_answers_shown = 0;
        state.table_offer = false;
      }
      break;
    case ActionKind::BuildTable:
      if (state.table_offer && !state.table_building) {
        state.table_offer = false;
        state.table_job_id = state.next_job_id++;
        state.effects.start_table_build = state.table_job_id;
      }
      break;
    case ActionKind::StopTableBuild:
      if (state.table_building) state.effects.cancel_table_build = true;
      break;
    case ActionKind::OrbitStart: state.orbiting = true; break;
    case ActionKind::Orbit:
      if (state.orbiting) {
        playback::orbit_by(state.orbit, static_cast<float>(action.value),
                           static_cast<float>(action.value2));
      }
      break;
    case ActionKind::OrbitEnd: state.orbiting = false; break;
    case ActionKind::ResetView: state.orbit = playback::Orbit{}; break;
    case ActionKind::PlayTo:
      if (answer_current(state)) playback::play_to(state.player, action.value, state.stickers);
      break;
    case ActionKind::TurnSpeed: playback::change_turn_speed(state.player, action.value); break;
  }
}
