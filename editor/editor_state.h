// The editor's state as plain data, the actions a frame's input turns into, and the update step
// that applies them. Nothing here touches the window, so all of it is tested without one.
#ifndef QUORVEL_EDITOR_STATE_H
#define QUORVEL_EDITOR_STATE_H

#include <quorvel/limits.h>
#include <quorvel/search.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "live_check.h"
#include "painting.h"
#include "playback.h"
#include "shorter_search.h"
#include "solve_job.h"

// The solver call the window makes: the command line's default limits (24 moves, 30 seconds).
inline constexpr int kMaxLength = kDefaultMaxLength;
inline constexpr int kTimeLimit = kDefaultTimeLimit;

// Undo keeps this many steps; older ones are forgotten.
inline constexpr size_t kUndoSteps = 200;
// A paste, and the scramble field, take a text of at most this many bytes (about 350,000 moves);
// a longer one is refused whole, never cut.
inline constexpr size_t kTextLimit = 1 << 20;

inline constexpr int kPasteToPainting = 0;
inline constexpr int kPasteToField = 1;

// A solve handed to the worker: its job id and the painting it belongs to.
struct RunningSolve {
  int job_id = 0;
  std::string facelets;
  double started = 0;  // state.now when it started
};

// A search for shorter answers handed to a job: its id, and the answer it starts from.
struct ShorterStart {
  int job_id = 0;
  std::string facelets;
  std::string answer;
};

// What the frame decided to do once it has drawn (carried out by main, then cleared).
struct Effects {
  std::optional<RunningSolve> start_solve;
  bool cancel_solve = false;  // stop the running job; its result will be dropped
  std::optional<ShorterStart> start_shorter;
  bool cancel_shorter = false;           // stop the search for shorter answers
  std::optional<int> start_table_build;  // the job id of a build of the large table
  bool cancel_table_build = false;       // stop it (the cache is left as it was)
  std::optional<std::string> copy_text;  // put on the clipboard
  // Read the clipboard (in the background) and paste it: kPasteToPainting or kPasteToField.
  std::optional<int> read_clipboard;
  bool quit = false;
};

struct EditorState {
  int selected = 0;  // palette index
  Stickers stickers = unpainted_stickers();
  std::string result;  // the text under "Solution:"
  std::string reason;  // why the last fully painted cube got no answer; empty otherwise

  // Painting history: each stroke or other change of the painting is one step.
  std::vector<Stickers> undo, redo;
  bool stroke_open = false;      // the left button is held since a press
  bool stroke_recorded = false;  // this stroke's step is already on the undo list

  // The scramble text field.
  std::string field_text;
  bool field_focused = false;

  std::string notice;  // one line about the last paste or field entry that changed nothing
  // What the last copy put on the clipboard ("Copied: ..."), shown until copied_until (state.now).
  std::string copied;
  double copied_until = 0;
  Diagnosis diagnosis = diagnose(unpainted_stickers());  // of the painting as it is

  std::optional<RunningSolve> solving;  // the job whose answer is awaited
  int next_job_id = 1;
  double now = 0;  // seconds, set by the frame before its actions

  bool speed_tables_building = false;  // set by the frame from the library

  Effects effects;  // cleared by the frame after carrying them out

  // The painting that the answer in result belongs to; empty when result holds no answer.
  std::string answered_facelets;
  // result holds an answer to an earlier painting (the painting changed after it came). The
  // answer still belongs to answered_facelets: once that painting is back (an undo), it is the
  // painting's answer again, with its playback and its status under Shorter.
  bool answer_outdated = false;
  // The answer shown is proven shortest (or the cube is solved): Shorter has nothing to look for.
  bool answer_optimal = false;
  // A shorter answer that came while the person plays the shown one back: held until they are
  // back at the painting, or ask for it (Enter), so that their place in the answer stays.
  std::string held_shorter;
  // Answers of solves so far: the search for shorter answers, what it finds and how it ends
  // belong to the answer it was asked for, and a newer answer shows none of it.
  int answers_received = 0;
  int shorter_for_answer = 0;     // answers_received when the search was asked for
  int shorter_answers_shown = 0;  // the search's answers taken over so far
  // Playing the answer back on the grids and the 3D view.
  playback::Player player;
  playback::Orbit orbit;
  bool orbiting = false;  // the right button was pressed over the 3D view and is still held
  // The search for shorter answers: the job whose progress is copied in every frame, and
  // what it shows.
  int shorter_job_id = 0;
  int shorter_end_taken = 0;  // the shorter_job_id whose end was taken over
  bool shorter_running = false;
  std::string shorter_status;  // what the search is doing or how it ended; empty before one

  // The large table of the shortest-answer search: offered once a search proves without it,
  // and built as a job of its own when the offer is taken.
  bool table_offer = false;
  int table_offered_for = 0;  // the shorter_job_id that brought the offer
  int table_job_id = 0;
  bool table_building = false;
  std::string table_status;  // how the build goes or how it ended; empty before one
};

enum class ActionKind {
  SelectColour,  // value: palette index
  Paint,         // value: facelet number; paints it with the selected colour
  EndStroke,     // the left button was released
  Solve,
  CancelSolve,
  Escape,  // cancels a running solve or search for shorter answers, else leaves the field, else
           // closes the window
  Undo,
  Redo,
  NewPainting,   // only the six centres, in their standard colours
  SetPainting,   // text: a facelet string (a random cube drawn by the input step)
  PasteRequest,  // value: where the clipboard's text goes (kPasteToPainting, kPasteToField)
  Paste,  // value: where; text: the clipboard's text (a facelet string or moves for the painting;
          // its first line for the field)
  FocusField,      // value: 1 to give the scramble field the focus, 0 to take it away
  TypeText,        // text: characters typed into the field
  Backspace,       // deletes the field's last character
  ApplyField,      // the field's text, read as Paste reads text
  Play,            // value: a playback::PlayCommand
  CopyAnswer,      // the answer as one line of moves
  CopyFacelets,    // the painting's 54-letter facelet string
  Shorter,         // look for shorter answers, or stop looking
  BuildTable,      // take the offer to build the large table
  StopTableBuild,  // stop that build
  OrbitStart,      // the right button was pressed over the 3D view
  Orbit,           // value, value2: the mouse moved this far with the right button held
  OrbitEnd,
  ResetView,  // a double click of the right button over the 3D view
  PlayTo,     // value: the step to show (a click on a move of the solution line)
  TurnSpeed,  // value: -1 slower, +1 faster turns in the 3D view
};

struct Action {
  ActionKind kind;
  int value = 0;
  int value2 = 0;
  std::string text = {};
};

void update(EditorState& state, const Action& action);

// Whether the text under "Solution:" is an answer to the painting as it is now.
bool answer_current(const EditorState& state);

// Whether Shorter (or Shift+Enter) has something to do: stop a search, or start one for an
// answer not yet proven shortest.
bool shorter_available(const EditorState& state);

// The offer of a shorter answer held back during playback ("an 18-move answer is ready: Enter
// shows it"); empty when none is held.
std::string held_shorter_offer(const EditorState& state);

// "a 17-move" or "an 18-move": the article that a number of moves takes when spoken.
std::string moves_with_article(int moves);

// Drops the answer (and so playback and the search for shorter ones) once the painting is no
// longer the one it answers, whatever changed it.
void follow_painting(EditorState& state);

// Lets dt seconds pass (once a frame): the painting is followed, a turn in the 3D view goes on,
// autoplay steps on.
void advance_time(EditorState& state, float dt);

// Whether something on screen changes without input: a turn animating, playback, a solve's
// seconds, the search for shorter answers, a table build, the speed tables' note, or work the frame
// has just asked for. While nothing does, the window may sleep until input arrives.
bool screen_moves(const EditorState& state);

// What the grids and the 3D view show: the painting, or during playback the cube after the
// current step.
Stickers shown_stickers(const EditorState& state);

// A shorter answer found in the background replaces the shown one (playback starts over). The
// search's answers go through follow_shorter_search, which holds them back during playback.
void show_shorter_answer(EditorState& state, const std::string& answer);

// Takes over what the search for shorter answers reports (once a frame): whether it runs, and,
// while the answer it was asked for is the one shown, its answers and its status line.
void follow_shorter_search(EditorState& state, const ShorterProgress& progress);

// Takes over what a build of the large table reports (once a frame).
void follow_table_build(EditorState& state, const TableBuildProgress& progress);

// The caption of the offer to build the large table, with its size and build time
// (optimal_table::bytes() and optimal_table::typical_build_seconds(); a build beside a running
// proof shares the processors with it and takes about twice as long).
std::string table_offer_text(int64_t bytes, int build_seconds);
// The time a build takes in words: "less than a minute", "about 3 min".
std::string build_time_text(double seconds);
// The caption of the button that stops a running build.
inline constexpr const char* kStopTableBuildCaption = "Stop building the table";

// Why a painting is no cube the solver can take (the reason under "Invalid cube!"): how many
// stickers are not painted yet; empty when all are.
std::string invalid_cube_reason(const Stickers& stickers);

// Under an answer to an earlier painting, in the line a refusal's reason takes.
inline constexpr const char* kOutdatedAnswerNote =
    "This answer is for an earlier painting: click Solve Cube to solve this one.";

// How long "Copied" shows after a copy, in seconds.
inline constexpr double kCopiedSeconds = 2.0;

// The one-line notices of a Ctrl+C that found nothing to copy.
inline constexpr const char* kCopyOutdatedNotice =
    "Ctrl+C copied nothing: the answer shown is for an earlier painting; solve this one first.";
inline constexpr const char* kCopyNoAnswerNotice =
    "Ctrl+C copied nothing: there is no answer to copy; solve the cube first.";

// The answer of a solve job (answer null: refused, with status saying why). An answer that
// does not belong to the awaited job (cancelled, or of an older painting) is dropped.
void finish_solve(EditorState& state, int job_id, const std::string& facelets, const char* answer,
                  SolveStatus status);

#endif  // QUORVEL_EDITOR_STATE_H
