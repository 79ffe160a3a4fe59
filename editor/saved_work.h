// The work kept when the window closes: the painting with its undo and redo steps, the selected
// colour and the answer to the painting, saved in the user's state directory and shown again at
// the next start. The file is plain text, written whole under a temporary name and then renamed
// over the old one, so a crash while saving leaves the old file or the new one, never half of
// one; a file that is damaged or not this program's is ignored with a note.
#ifndef QUORVEL_EDITOR_SAVED_WORK_H
#define QUORVEL_EDITOR_SAVED_WORK_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor_state.h"

// The file's first line, naming the program and the format's version.
inline constexpr std::string_view kSavedWorkHeader = "quorvel saved work 1";
// The file, in the state directory.
inline constexpr const char* kSavedWorkFile = "last-painting.txt";
// A longer file is not read (undo's 200 steps take about 12 kB).
inline constexpr size_t kSavedWorkLimit = 64 * 1024;

inline constexpr const char* kWorkBackNote = "Your last painting is back; Ctrl+N starts a new one.";

struct SavedWork {
  int selected = 0;
  Stickers painting = unpainted_stickers();
  std::vector<Stickers> undo, redo;  // oldest first, as in EditorState
  // The answer shown and the painting's facelet string it answers; both empty when none.
  std::string answer, answered_facelets;
};

// What of the state is kept: the answer only while it answers the painting shown.
SavedWork saved_work_of(const EditorState& state);

// The file's text.
std::string saved_work_text(const SavedWork& work);

// The work in a file's text, or nullopt when the text is not a whole, well-formed file of this
// format (another program's file, a cut or changed one). An answer that does not solve the
// painting it names is dropped, the rest kept.
std::optional<SavedWork> read_saved_work(std::string_view text);

// Puts saved work into a state at start-up (nothing to solve or search yet), with the note that
// says so; a work without a single painted sticker and no steps restores nothing.
void restore_saved_work(EditorState& state, const SavedWork& work);

// Writes the file into dir (created with its parents): a temporary file beside it, renamed over
// the old file once it is complete. Returns an empty text, or what went wrong.
std::string save_work(const std::filesystem::path& dir, const SavedWork& work);

// The work saved in dir: restored into state (true), or the note that the file was ignored.
// No file, or no directory, is no work and no note.
bool load_work(const std::filesystem::path& dir, EditorState& state);

// The state directory: xdg_state_home/quorvel when xdg_state_home is an absolute path, else
// home/.local/state/quorvel; empty when neither is set. (Windows: local_app_data\quorvel.)
std::filesystem::path xdg_state_dir(const char* xdg_state_home, const char* home);

// The window's state directory from the environment (XDG_STATE_HOME and HOME, or LOCALAPPDATA on
// Windows); empty when there is none. Implemented per system (cache_location_*.cpp).
std::filesystem::path user_state_dir();

#endif  // QUORVEL_EDITOR_SAVED_WORK_H
