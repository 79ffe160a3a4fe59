#include "editor_state.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kResultLimit = 511;  // the result text keeps at most this many characters

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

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

// Text that is a facelet string or a move sequence becomes the painting; anything else leaves
// it and says why in one line.
void apply_text(EditorState& state, std::string_view text, const char* what) {
  const std::string_view t = trim(text);
  if (t.empty()) {
    state.notice = std::string(what) + ": there is no text to read.";
    return;
  }
  const bool facelet_letters = t.size() == 54 && t.find_first_not_of(kFaceLetters) == t.npos;
  if (facelet_letters) {
    replace_painting(state, stickers_of_facelets(t));
    return;
  }
  std::vector<int> moves;
  size_t bad = 0;
  if (parse_moves(t, moves, &bad)) {
    replace_painting(state, stickers_of_facelets(facelets_after_moves(moves)));
    return;
  }
  const auto c = static_cast<unsigned char>(t[bad]);
  char shown[32] = "a special character";
  if (c >= 0x21 && c < 0x7F) std::snprintf(shown, sizeof shown, "'%c'", c);
  char line[160];
  std::snprintf(line, sizeof line,
                "%s: neither a 54-letter facelet string nor moves (%s at position %zu is no "
                "move).",
                what, shown, bad + 1);
  state.notice = line;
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
    state.reason = invalid_cube_reason(state.stickers);
    state.answer_outdated = false;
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
  // Answers count only while the painting is the one searched for.
  if (p.answers_found > state.shorter_answers_shown && !state.answered_facelets.empty()) {
    show_shorter_answer(state, p.answer);
  }
  state.shorter_answers_shown = p.answers_found;
  state.shorter_status = shorter_status_text(p);
}

void follow_table_build(EditorState& state, const TableBuildProgress& p) {
  if (!p.started) return;
  state.table_building = p.running;
  char line[64] = "";
  if (p.running) {
    const int percent = static_cast<int>(100.0 * p.fraction);
    if (p.seconds_left >= 0) {
      const int minutes = static_cast<int>(std::ceil(p.seconds_left / 60.0));
      std::snprintf(line, sizeof line, "building table: %d%%, %d min left", percent, minutes);
    } else {
      std::snprintf(line, sizeof line, "building table: %d%%", percent);
    }
  } else if (!p.built) {
    std::snprintf(line, sizeof line, "table build failed");
  }
  state.table_status = line;
}

std::string table_offer_text(int64_t bytes, int build_seconds) {
  // Megabytes of 10^6 bytes, rounded; minutes rounded up.
  const long long megabytes = std::llround(static_cast<double>(bytes) / 1e6);
  const int minutes = (build_seconds + 59) / 60;
  return "Build faster table (" + std::to_string(megabytes) + " MB, about " +
         std::to_string(minutes) + " min)";
}

void show_shorter_answer(EditorState& state, const std::string& answer) {
  state.result = answer.substr(0, kResultLimit);
  playback::load_answer(state.player, state.result);
}

void advance_time(EditorState& state, float dt) {
  follow_painting(state);
  playback::play_tick(state.player, dt, state.stickers);
}

bool screen_moves(const EditorState& state) {
  return state.player.playing || state.player.turn.active || state.solving.has_value() ||
         state.shorter_running || state.table_building || state.speed_tables_building ||
         state.effects.start_solve.has_value() || state.effects.cancel_solve ||
         state.effects.start_shorter.has_value() || state.effects.cancel_shorter ||
         state.effects.start_table_build.has_value() || state.effects.copy_text.has_value() ||
         state.effects.read_clipboard.has_value() || state.effects.quit ||
         state.now < state.copied_until;
}

Stickers shown_stickers(const EditorState& state) {
  if (!playback::in_playback(state.player)) return state.stickers;
  return playback::after_steps(state.stickers, state.player.steps, state.player.step);
}

void follow_painting(EditorState& state) {
  if (state.answered_facelets.empty() ||
      painting_facelets(state.stickers) == state.answered_facelets) {
    return;
  }
  // The answer no longer belongs to the painting: nothing to play back or shorten any more, and
  // the text under "Solution:" is marked as an earlier painting's.
  state.answered_facelets.clear();
  state.answer_outdated = true;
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
    case ActionKind::Solve: start_solve(state); break;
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
    case ActionKind::SetPainting: replace_painting(state, stickers_of_facelets(action.text)); break;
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
        apply_text(state, t, "Paste");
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
      if (!state.answered_facelets.empty()) {
        playback::play_command(state.player, static_cast<playback::PlayCommand>(action.value),
                               state.stickers);
      }
      break;
    case ActionKind::CopyAnswer:
      if (!state.answered_facelets.empty()) {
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
      } else if (!state.answered_facelets.empty() && !state.player.steps.empty()) {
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
    case ActionKind::OrbitStart: state.orbiting = true; break;
    case ActionKind::Orbit:
      if (state.orbiting) {
        playback::orbit_by(state.orbit, static_cast<float>(action.value),
                           static_cast<float>(action.value2));
      }
      break;
    case ActionKind::OrbitEnd: state.orbiting = false; break;
    case ActionKind::ResetView: state.orbit = playback::Orbit{}; break;
  }
}
