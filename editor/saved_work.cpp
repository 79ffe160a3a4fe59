/*
 * Turns an editor state into a line-based text file and back, and restores a state only from text
 * that passes every check. On the way out, saved_work_of picks what to keep, saved_work_text
 * formats it and save_work puts it on disk. On the way in, load_work reads the file,
 * read_saved_work parses it into a separate SavedWork, and restore_saved_work copies that into the
 * state, so a rejected file leaves the painting and its steps untouched. The writer and the parser
 * must change together, since an unknown key or a malformed value rejects the whole file.
 */
#include "saved_work.h"

#include <quorvel/moves.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define QUORVEL_GETPID _getpid
#else
#include <unistd.h>
#define QUORVEL_GETPID getpid
#endif

namespace fs = std::filesystem;

namespace {

// The answer keeps at most the result text's length.
constexpr size_t kAnswerLimit = 511;

// A painting as 54 characters: the palette letter of each sticker in facelet order, '.' for an
// unpainted one.
std::string painting_text(const Stickers& s) {
  std::string text;
  // The range test comes before the palette lookup, so an index outside the palette is written as
  // '.' and never reads past the array.
  for (int8_t k : s) text += k >= 0 && k < kPaletteSize ? kPalette[k].letter : '.';
  return text;
}

// Reverses painting_text; a wrong length or an unknown letter gives nullopt, not a partial
// painting.
std::optional<Stickers> painting_of(std::string_view text) {
  if (text.size() != 54) return std::nullopt;
  Stickers s = unpainted_stickers();
  for (size_t i = 0; i < 54; ++i) {
    if (text[i] == '.') continue;
    int found = -1;
    for (int k = 0; k < kPaletteSize; ++k) {
      if (kPalette[k].letter == text[i]) found = k;
    }
    if (found < 0) return std::nullopt;
    s[i] = static_cast<int8_t>(found);
  }
  return s;
}

// Whether the answer's moves turn the painting of the facelet string into the solved cube.
bool answer_solves(std::string_view answer, std::string_view facelets) {
  const std::optional<std::vector<MoveAt>> steps = parse_answer(answer);
  if (!steps || facelets.size() != 54) return false;
  const Stickers painted = stickers_of_facelets(facelets);
  // Unpainted stickers must be ruled out first, because a face left wholly unpainted would match
  // its own centre below and pass as solved.
  if (std::find(painted.begin(), painted.end(), kUnpainted) != painted.end()) return false;
  const Stickers end = playback::after_steps(painted, *steps, static_cast<int>(steps->size()));
  for (int f = 0; f < 54; ++f) {
    // Face turns never move centres, so each sticker is compared with the centre of its own face:
    // for f = 30, 9 * (30 / 9) + 4 = 31, the centre of the fourth face.
    if (end[f] != end[9 * (f / 9) + 4]) return false;
  }
  return true;
}

}  // namespace

SavedWork saved_work_of(const EditorState& state) {
  SavedWork work;
  work.selected = state.selected;
  work.painting = state.stickers;
  work.undo = state.undo;
  work.redo = state.redo;
  // The comparison with the current painting matters because the parser drops an answer whose
  // facelets differ from the painting saved with it.
  if (!state.answered_facelets.empty() && !state.answer_outdated &&
      painting_facelets(state.stickers) == state.answered_facelets) {
    work.answer = state.result;
    work.answered_facelets = state.answered_facelets;
  }
  return work;
}

std::string saved_work_text(const SavedWork& work) {
  std::string text(kSavedWorkHeader);
  // The header constant has no line end of its own, so the leading newline closes the first line.
  text += "\nselected " + std::to_string(work.selected) + "\n";
  text += "painting " + painting_text(work.painting) + "\n";
  // Steps are written front to back and read with push_back, so their order survives the round
  // trip.
  for (const Stickers& s : work.undo) text += "undo " + painting_text(s) + "\n";
  for (const Stickers& s : work.redo) text += "redo " + painting_text(s) + "\n";
  if (!work.answer.empty()) {
    text += "answered " + work.answered_facelets + "\n";
    text += "answer " + work.answer + "\n";
  }
  text += "end\n";
  return text;
}

std::optional<SavedWork> read_saved_work(std::string_view text) {
  if (text.size() > kSavedWorkLimit) return std::nullopt;
  SavedWork work;
  bool header = false, painting = false, selected = false, end = false;
  size_t start = 0;
  while (start < text.size()) {
    const size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) return std::nullopt;  // cut short: no last line end
    const std::string_view line = text.substr(start, stop - start);
    start = stop + 1;
    if (end) return std::nullopt;  // nothing may follow the end
    if (!header) {
      if (line != kSavedWorkHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (line == "end") {
      end = true;
      continue;
    }
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    // Only the first blank splits the line, so "answer R U' F2" gives the key "answer" and the
    // value "R U' F2".
    const std::string_view key = line.substr(0, blank), value = line.substr(blank + 1);
    if (key == "selected") {
      // The colour is a single digit below kPaletteSize; a second "selected" line is refused too.
      if (selected || value.size() != 1 || value[0] < '0' || value[0] >= '0' + kPaletteSize) {
        return std::nullopt;
      }
      work.selected = value[0] - '0';
      selected = true;
    } else if (key == "painting" || key == "undo" || key == "redo") {
      const std::optional<Stickers> s = painting_of(value);
      if (!s) return std::nullopt;
      if (key == "painting") {
        if (painting) return std::nullopt;
        work.painting = *s;
        painting = true;
      } else {
        std::vector<Stickers>& steps = key == "undo" ? work.undo : work.redo;
        // Checked before the push, so each list holds at most kUndoSteps entries.
        if (steps.size() >= kUndoSteps) return std::nullopt;
        steps.push_back(*s);
      }
    } else if (key == "answered") {
      // A non-empty string doubles as the mark that this line was already seen, so a repeat is
      // refused.
      if (!work.answered_facelets.empty() || value.size() != 54) return std::nullopt;
      work.answered_facelets = std::string(value);
    } else if (key == "answer") {
      if (!work.answer.empty() || value.empty() || value.size() > kAnswerLimit) {
        return std::nullopt;
      }
      work.answer = std::string(value);
    } else {
      return std::nullopt;
    }
  }
  // These three lines are required; undo, redo and the answer pair may be absent.
  if (!end || !painting || !selected) return std::nullopt;
  // The answer counts only with the painting it answers, and only when it solves it.
  if (work.answer.empty() != work.answered_facelets.empty() ||
      (!work.answer.empty() && (painting_facelets(work.painting) != work.answered_facelets ||
                                !answer_solves(work.answer, work.answered_facelets)))) {
    work.answer.clear();
    work.answered_facelets.clear();
  }
  return work;
}

void restore_saved_work(EditorState& state, const SavedWork& work) {
  const bool painted = std::any_of(work.painting.begin(), work.painting.end(),
                                   [](int8_t k) { return k != kUnpainted; });
  // Returns before anything is assigned, so the state keeps its own selection and notice.
  if (!painted && work.undo.empty() && work.redo.empty()) return;
  state.selected = work.selected;
  state.stickers = work.painting;
  state.undo = work.undo;
  state.redo = work.redo;
  // The diagnosis is not in the file, so it is worked out again from the restored stickers.
  state.diagnosis = diagnose(state.stickers);
  if (!work.answer.empty()) {
    // Taken in as the answer of a solve of this painting.
    const int job_id = state.next_job_id++;
    state.solving = RunningSolve{job_id, work.answered_facelets, state.now};
    finish_solve(state, job_id, work.answered_facelets, work.answer.c_str(), SolveStatus::Solved);
  }
  // Set after finish_solve, so this note is the one that stands.
  state.notice = kWorkBackNote;
}

std::string save_work(const fs::path& dir, const SavedWork& work) {
  if (dir.empty()) return "there is no state directory (HOME is not set)";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  const fs::path target = dir / kSavedWorkFile;
  // The process id keeps two running editors from writing to the same temporary file.
  const fs::path temporary =
      dir / (std::string(kSavedWorkFile) + ".new-" + std::to_string(QUORVEL_GETPID()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << saved_work_text(work);
    // Flushing first makes a failed write of buffered text show in the stream's state tested next.
    out.flush();
    if (!out) {
      // Closed before removal because Windows does not normally delete a file that is still open.
      out.close();
      fs::remove(temporary, ec);
      return "cannot write " + temporary.string();
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    // The message is built before the removal, which overwrites ec.
    const std::string why = "cannot replace " + target.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return why;
  }
  return {};
}

bool load_work(const fs::path& dir, EditorState& state) {
  if (dir.empty()) return false;
  const fs::path file = dir / kSavedWorkFile;
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  std::string text;
  // The size is checked before reading, so an oversized file is never loaded into memory.
  const auto size = fs::file_size(file, ec);
  if (!ec && size <= kSavedWorkLimit) {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // If the file could not be opened, text is empty and the parser rejects it for lacking an end
  // line, which leads to the same notice as damage.
  const std::optional<SavedWork> work =
      ec || size > kSavedWorkLimit ? std::nullopt : read_saved_work(text);
  if (!work) {
    state.notice =
        "The saved painting could not be read (damaged, or not this program's): "
        "the window starts with empty grids.";
    return false;
  }
  restore_saved_work(state, *work);
  return true;
}

fs::path xdg_state_dir(const char* xdg_state_home, const char* home) {
  // A relative or empty value is passed over: "state" with home "/home/u" gives
  // "/home/u/.local/state/quorvel".
  if (xdg_state_home != nullptr && xdg_state_home[0] != '\0' &&
      fs::path(xdg_state_home).is_absolute()) {
    return fs::path(xdg_state_home) / "quorvel";
  }
  if (home != nullptr && home[0] != '\0') return fs::path(home) / ".local" / "state" / "quorvel";
  return {};
}
