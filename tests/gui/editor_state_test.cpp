// The editor's update step, driven with actions as the window's input would produce them.
#include "editor_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout.h"
#include "painting_text.h"
#include "scramble.h"

namespace {

// Indexes into the palette, whose order is W Y R O G B. This differs from the face order U R F D L
// B of facelet strings, so red is 2 although R is face 1. Orange, 3, has no name here because no
// test below paints with it.
constexpr int kWhite = 0, kYellow = 1, kRed = 2, kGreen = 4, kBlue = 5;
// Nine letters a face in the order U R F D L B, so facelet f lies on face f / 9 at cell f % 9.
// Index 18 is the first Front sticker and 53 the last Back one.
const std::string kSolvedFacelets = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";
// The cube after R U (a facelet string and its moves).
const std::string kAfterRU = "UUUUUUFFFUBBRRRRRRRRRFFDFFDDDBDDBDDBFFDLLLLLLLLLUBBUBB";

// Goes through update, so the painting is itself an undo step. A test that counts or inspects
// steps has to clear state.undo afterwards.
EditorState painted(const std::string& facelets) {
  EditorState state;
  update(state, {ActionKind::SetPainting, 0, 0, facelets});
  return state;
}

// Builds the expected cube straight from the move parser, without the editor, so a paste can be
// compared with it. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failed parse the helper still returns a string.
std::string after_moves(const std::string& text) {
  std::vector<int> moves;
  EXPECT_TRUE(parse_moves(text, moves)) << text;
  return facelets_after_moves(moves);
}

// One whole drag: pick the colour, cross the cells, let go. EndStroke is what separates this
// call's undo step from the next one's, and the colour stays selected afterwards.
void stroke(EditorState& state, int colour, const std::vector<int>& facelets) {
  update(state, {ActionKind::SelectColour, colour});
  for (int f : facelets) update(state, {ActionKind::Paint, f});
  update(state, {ActionKind::EndStroke});
}

TEST(EditorUpdate, SelectingAndPaintingChangeOnlyWhatTheyName) {
  EditorState state;
  update(state, {ActionKind::SelectColour, kRed});
  update(state, {ActionKind::Paint, 20});
  update(state, {ActionKind::Paint, 21});
  update(state, {ActionKind::SelectColour, 9});  // no such swatch: ignored
  update(state, {ActionKind::Paint, 54});        // no such cell: ignored
  EXPECT_EQ(state.selected, kRed);
  // Checks all 54 cells, so a paint that spilled over, or the ignored colour 9 or cell 54 having
  // an effect, would show up as a wrong sticker.
  for (int i = 0; i < 54; ++i) {
    EXPECT_EQ(state.stickers[i], i == 20 || i == 21 ? kRed : kUnpainted) << "facelet " << i;
  }
  // The ignored cell 54 does not close the stroke; it stays open until EndStroke arrives.
  EXPECT_TRUE(state.stroke_open);
  update(state, {ActionKind::EndStroke});
  EXPECT_FALSE(state.stroke_open);
  EXPECT_EQ(state.diagnosis.counts[kRed], 2);
}

TEST(EditorUpdate, EachStrokeIsOneUndoStepAndRedoBringsItBack) {
  EditorState state;
  stroke(state, kRed, {0, 1, 2});
  // Overlaps the first stroke at facelet 2, so undoing it has to bring back red there and not an
  // unpainted sticker, while facelet 3 becomes unpainted again.
  stroke(state, kBlue, {2, 3});
  const Stickers after_both = state.stickers;

  update(state, {ActionKind::Undo});
  EXPECT_EQ(state.stickers[2], kRed);
  EXPECT_EQ(state.stickers[3], kUnpainted);
  update(state, {ActionKind::Undo});
  EXPECT_EQ(state.stickers, unpainted_stickers());
  update(state, {ActionKind::Undo});  // nothing left: no change
  EXPECT_EQ(state.stickers, unpainted_stickers());

  update(state, {ActionKind::Redo});
  update(state, {ActionKind::Redo});
  EXPECT_EQ(state.stickers, after_both);

  // A new change after an undo forgets what could have been redone.
  update(state, {ActionKind::Undo});
  // Paints a cell that neither earlier stroke touched. If the undone blue stroke could still be
  // redone, facelet 3 would turn blue, which the last check rules out.
  stroke(state, kGreen, {10});
  update(state, {ActionKind::Redo});
  EXPECT_EQ(state.stickers[10], kGreen);
  EXPECT_EQ(state.stickers[3], kUnpainted);
}

// Had the second stroke been recorded, the single Undo would go back only to the red sticker and
// the painting would not be empty.
TEST(EditorUpdate, AStrokeThatChangesNothingIsNoStep) {
  EditorState state;
  stroke(state, kRed, {5});
  stroke(state, kRed, {5});  // the same colour again
  update(state, {ActionKind::Undo});
  EXPECT_EQ(state.stickers, unpainted_stickers());
}

TEST(EditorUpdate, UndoKeepsTwoHundredSteps) {
  EditorState state;
  // The colours alternate so that each stroke really changes facelet 0; repeating one colour would
  // record no step. Of the 250 steps, the history keeps 200.
  for (int i = 0; i < 250; ++i) stroke(state, i % 2 == 0 ? kRed : kBlue, {0});
  int undone = 0;
  while (!state.undo.empty()) {
    update(state, {ActionKind::Undo});
    ++undone;
  }
  EXPECT_EQ(undone, 200);
}

// Builds four steps of different kinds (stroke, facelet paste, new painting, move paste), walks
// back through three of them and then forward again. The painting is compared after each Undo, so
// a change that recorded no step, or two, would put the later checks out of line.
TEST(EditorUpdate, PastesAndOtherChangesAreStepsAmongStrokes) {
  EditorState state;
  stroke(state, kYellow, {4});
  update(state, {ActionKind::Paste, 0, 0, "  " + kSolvedFacelets + "\n"});
  update(state, {ActionKind::NewPainting});
  update(state, {ActionKind::Paste, 0, 0, "R U"});
  EXPECT_EQ(painting_facelets(state.stickers), kAfterRU);

  update(state, {ActionKind::Undo});
  Stickers centres = unpainted_stickers();
  // NewPainting leaves the six centres painted and the rest blank. Cell 4 is the middle of a face,
  // so face 2 has its centre at 9 * 2 + 4 = 22.
  for (int face = 0; face < 6; ++face) centres[9 * face + 4] = kPaletteOfFace[face];
  EXPECT_EQ(state.stickers, centres);
  update(state, {ActionKind::Undo});
  EXPECT_EQ(painting_facelets(state.stickers), kSolvedFacelets);
  update(state, {ActionKind::Undo});
  // Facelet 4 is the Up centre, white in both the solved cube and a new painting. Yellow there can
  // come only from the first stroke.
  EXPECT_EQ(state.stickers[4], kYellow);
  update(state, {ActionKind::Redo});
  update(state, {ActionKind::Redo});
  update(state, {ActionKind::Redo});
  EXPECT_EQ(painting_facelets(state.stickers), kAfterRU);
}

// A new painting given whole ends what could have been redone, as a stroke does, also when it
// equals the painting the undo went back to.
TEST(EditorUpdate, APasteNewOrRandomEndsTheRedoHistory) {
  Stickers centres = unpainted_stickers();
  for (int face = 0; face < 6; ++face) centres[9 * face + 4] = kPaletteOfFace[face];
  struct Case {
    const char* name;
    Stickers before;  // the painting before a stroke that is then undone
    Action action;
  };
  const Case cases[] = {
      {"paste of the same facelets",
       stickers_of_facelets(kSolvedFacelets),
       {ActionKind::Paste, kPasteToPainting, 0, kSolvedFacelets}},
      {"paste of moves making the same cube",
       stickers_of_facelets(kAfterRU),
       {ActionKind::Paste, kPasteToPainting, 0, "R U"}},
      {"paste of another cube", centres, {ActionKind::Paste, kPasteToPainting, 0, "R U"}},
      {"new on the centres", centres, {ActionKind::NewPainting}},
      {"random giving the same cube",
       stickers_of_facelets(kAfterRU),
       {ActionKind::SetPainting, 0, 0, kAfterRU}},
  };
  for (const Case& c : cases) {
    EditorState state;
    // Set directly and not through an action, so the history starts empty and the stroke below is
    // its one step.
    state.stickers = c.before;
    // Facelet 0 is white or unpainted in each case, so painting it red is a real change and the
    // Undo leaves something to redo.
    stroke(state, kRed, {0});
    update(state, {ActionKind::Undo});
    ASSERT_EQ(state.stickers, c.before) << c.name;
    update(state, c.action);
    // In several cases the action leaves the painting as it was, so the painting alone cannot show
    // that the redo history ended. That shows when Redo leaves this copy unchanged.
    const Stickers after = state.stickers;
    update(state, {ActionKind::Redo});
    EXPECT_EQ(state.stickers, after) << c.name << ": Redo went back past it";
  }
}

// A facelet string in the palette's colour letters.
std::string colour_letters(const std::string& facelets) {
  std::string colours = facelets;
  // The colours are listed by face, U R F D L B, not in palette order: 'D' is at index 3 and
  // becomes 'Y'.
  for (char& c : colours) c = "WRGYOB"[kFaceLetters.find(c)];
  return colours;
}

// An empty facelets field marks a text that must be refused. notice_part is compared whole for an
// accepted paste, so its default demands that no notice appears, but is only searched for within
// the notice of a refused one.
struct PasteCase {
  std::string text;
  std::string facelets;  // the painting afterwards; empty: unchanged, with a notice
  std::string notice_part = "";
};

// In the "r u" case, r equals L plus a turn of the whole cube that brings the Back face to the
// bottom. The u that follows equals D plus another whole turn, and so turns what was Back. Held
// the standard way again, the cube is the one L B makes. Positions in the notices count from 1:
// the X of "R X U" is at 3.
TEST(EditorUpdate, PasteReadsFaceletStringsAndMovesAndSaysWhyNot) {
  const PasteCase cases[] = {
      {"UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB", kSolvedFacelets},
      {" \tUUUUUUFFFUBBRRRRRRRRRFFDFFDDDBDDBDDBFFDLLLLLLLLLUBBUBB\r\n", kAfterRU},
      {"R U", kAfterRU},
      {"RU", kAfterRU},
      {"R . U\n", kAfterRU},
      {"R U U\u2019 U", kAfterRU},  // a typographic apostrophe from a web page
      {"(R U)1 [a comment]", kAfterRU},
      // The palette's colour letters, face by face as a facelet string.
      {"WWWWWWWWWRRRRRRRRRGGGGGGGGGYYYYYYYYYOOOOOOOOOBBBBBBBBB", kSolvedFacelets},
      {colour_letters(kAfterRU), kAfterRU},
      // Turns that move the centres: the cube is held the standard way again, and said so.
      {"r u", after_moves("L B"), kTurnedWholeNote},
      {"R X U", "", "'X' at position 3 is no move"},
      {"(R U", "", "'(' at position 1 opens a group that is never closed"},
      {"WWWWWWWWWRRRRRRRRRGGGGGGGGGYYYYYYYYYOOOOOOOOOBBBBBBBBX", "",
       "'W' at position 1 is no move"},
      {"   ", "", "no text"},
      {"", "", "no text"},
  };
  for (const PasteCase& c : cases) {
    EditorState state = painted(kSolvedFacelets);
    // Drops the step made by painted, so that an empty history after a refused paste proves the
    // paste added none.
    state.undo.clear();
    update(state, {ActionKind::Paste, 0, 0, c.text});
    if (!c.facelets.empty()) {
      EXPECT_EQ(painting_facelets(state.stickers), c.facelets) << "paste '" << c.text << "'";
      EXPECT_EQ(state.notice, c.notice_part) << "paste '" << c.text << "'";
    } else {
      EXPECT_EQ(painting_facelets(state.stickers), kSolvedFacelets) << "paste '" << c.text << "'";
      EXPECT_NE(state.notice.find(c.notice_part), std::string::npos)
          << "paste '" << c.text << "' says: " << state.notice;
      EXPECT_EQ(state.notice.find('\n'), std::string::npos);
      EXPECT_TRUE(state.undo.empty()) << "a refused paste is no step";
    }
  }
}

// A text that does not fit is refused whole with a notice; the field never holds a cut text.
TEST(EditorUpdate, ATextOverTheLimitIsRefusedWhole) {
  // One byte under the limit. With "U" added it is exactly kTextLimit, which fits by itself but
  // not after the "F" already in the field. The refusals into the field therefore depend on the
  // combined length, while the paste to the painting is too long on its own.
  const std::string fits(kTextLimit - 1, 'R');
  struct Case {
    const char* name;
    Action action;
  };
  const Case cases[] = {
      {"paste", {ActionKind::Paste, kPasteToPainting, 0, std::string(kTextLimit + 1, 'R')}},
      {"paste into the field", {ActionKind::Paste, kPasteToField, 0, fits + "U"}},
      {"typing", {ActionKind::TypeText, 0, 0, fits + "U"}},
  };
  for (const Case& c : cases) {
    EditorState state = painted(kSolvedFacelets);
    update(state, {ActionKind::TypeText, 0, 0, "F"});
    update(state, c.action);
    // The field keeps its old "F", so neither the whole text nor a cut piece of it was added.
    EXPECT_EQ(state.field_text, "F") << c.name;
    EXPECT_EQ(painting_facelets(state.stickers), kSolvedFacelets) << c.name;
    EXPECT_NE(state.notice.find("too long; the limit is 1,048,576 bytes"), std::string::npos)
        << c.name << " says: " << state.notice;
  }
  // Up to the limit the field takes it all.
  EditorState state;
  update(state, {ActionKind::TypeText, 0, 0, "F"});
  // The line break is dropped, so "F" plus kTextLimit - 1 letters makes exactly kTextLimit, which
  // is still accepted.
  update(state, {ActionKind::Paste, kPasteToField, 0, fits + "\n"});
  EXPECT_EQ(state.field_text.size(), kTextLimit);
  EXPECT_EQ(state.notice, "");
}

TEST(EditorUpdate, AMovePasteMakesTheCubeTheMovesMake) {
  EditorState state;
  update(state, {ActionKind::Paste, 0, 0, "R U R' U' F2 D B' L2"});
  EXPECT_EQ(painting_facelets(state.stickers), after_moves("R U R' U' F2 D B' L2"));
}

TEST(EditorUpdate, TheScrambleFieldTypesAndAppliesLikeAPaste) {
  EditorState state;
  update(state, {ActionKind::FocusField, 1});
  update(state, {ActionKind::TypeText, 0, 0, "R U2"});
  // Takes off the 2, leaving "R U". Typed text is added at the end, so the later " Q" makes "R U
  // Q".
  update(state, {ActionKind::Backspace});
  update(state, {ActionKind::ApplyField});
  EXPECT_EQ(state.field_text, "R U");
  EXPECT_EQ(painting_facelets(state.stickers), kAfterRU);
  update(state, {ActionKind::TypeText, 0, 0, " Q"});
  update(state, {ActionKind::ApplyField});
  EXPECT_EQ(painting_facelets(state.stickers), kAfterRU);
  EXPECT_NE(state.notice.find("'Q'"), std::string::npos) << state.notice;
  EXPECT_EQ(state.field_text, "R U Q");  // the field keeps its text
  // With the field focused, Escape leaves the field and does not close the window.
  update(state, {ActionKind::Escape});
  EXPECT_FALSE(state.field_focused);
  EXPECT_FALSE(state.effects.quit);
}

TEST(EditorUpdate, APasteAsksForTheClipboardAndItsTextGoesWhereAsked) {
  EditorState state;
  // The update step does not read the clipboard itself. It asks through effects and names the
  // target, and the text comes back as a separate Paste action carrying that target.
  update(state, {ActionKind::PasteRequest, kPasteToField});
  EXPECT_EQ(state.effects.read_clipboard, kPasteToField);
  update(state, {ActionKind::Paste, kPasteToField, 0, "R U\nF D\n"});
  EXPECT_EQ(state.field_text, "R U");  // only the first line
  // The field shows ASCII: pasted typographic apostrophes and primes become "'".
  update(state, {ActionKind::Paste, kPasteToField, 0, " F\u2019 D\u2018 L\u2032\u00E9"});
  EXPECT_EQ(state.field_text, "R U F' D' L'");
  EXPECT_EQ(state.stickers, unpainted_stickers());
  update(state, {ActionKind::Paste, kPasteToPainting, 0, "R U\nF D\n"});  // moves on two lines
  EXPECT_EQ(painting_facelets(state.stickers), after_moves("R U F D"));
}

// An unpainted sticker is caught before the solver: the result and reason are set at once, no job
// starts, and the reason left from earlier is replaced.
TEST(EditorUpdate, SolveOfAnIncompletePaintingSaysInvalidAndWhyAndAsksNothing) {
  EditorState state = painted(kSolvedFacelets);
  state.stickers[53] = kUnpainted;
  state.reason = "old reason";
  update(state, {ActionKind::Solve});
  EXPECT_EQ(state.result, "Invalid cube!");
  EXPECT_EQ(state.reason, "1 sticker is not painted yet.");
  EXPECT_FALSE(state.effects.start_solve.has_value());
  EXPECT_FALSE(state.solving.has_value());
  // The first cell of each face, six more besides facelet 53, which makes seven and brings the
  // plural wording.
  for (int f : {0, 9, 18, 27, 36, 45}) state.stickers[f] = kUnpainted;
  update(state, {ActionKind::Solve});
  EXPECT_EQ(state.reason, "7 stickers are not painted yet.");
  // Ctrl+Shift+C says the same when it finds no cube to copy.
  update(state, {ActionKind::CopyFacelets});
  EXPECT_FALSE(state.effects.copy_text.has_value());
  EXPECT_EQ(state.notice, "Ctrl+Shift+C copied nothing: 7 stickers are not painted yet.");
}

TEST(EditorUpdate, ACopySaysCopiedForAWhile) {
  EditorState state = painted(kSolvedFacelets);
  // The note's time is measured against state.now, so the test moves the clock by hand. At exactly
  // kCopiedSeconds after the copy the note no longer keeps the screen redrawing.
  state.now = 100.0;
  update(state, {ActionKind::CopyFacelets});
  EXPECT_EQ(state.effects.copy_text, std::optional<std::string>(kSolvedFacelets));
  EXPECT_EQ(state.copied, "Copied the painting");
  state.effects = Effects{};
  EXPECT_TRUE(screen_moves(state)) << "the note must go away without input";
  state.now = 100.0 + kCopiedSeconds;
  EXPECT_FALSE(screen_moves(state));
}

// Solving takes two halves: update issues a job with an id and a start time, and finish_solve
// delivers the outcome. An outcome with another id leaves both the result and the awaited job
// alone.
TEST(EditorUpdate, ASolveIsAJobWhoseAnswerIsShownOnlyWhileAwaited) {
  std::string facelets = kSolvedFacelets;
  facelets[18] = 'U';  // ten white stickers: a full painting, the solver refuses it
  EditorState state = painted(facelets);
  state.now = 5;
  update(state, {ActionKind::Solve});
  ASSERT_TRUE(state.effects.start_solve.has_value());
  EXPECT_EQ(state.effects.start_solve->facelets, facelets);
  ASSERT_TRUE(state.solving.has_value());
  const int first = state.solving->job_id;
  EXPECT_EQ(state.solving->started, 5);
  // Asking again for the unchanged painting keeps the running job, so its id still matches when
  // the answer comes.
  update(state, {ActionKind::Solve});  // already solving this painting
  EXPECT_EQ(state.solving->job_id, first);

  finish_solve(state, first + 7, facelets, "R ", SolveStatus::Solved);  // not this job
  EXPECT_EQ(state.result, "");
  // A refusal carries no answer text, so the pointer is null and the status alone leads to "No
  // solution!".
  finish_solve(state, first, facelets, nullptr, SolveStatus::WrongCounts);
  EXPECT_EQ(state.result, "No solution!");
  EXPECT_FALSE(state.solving.has_value());
}

// Why a cube gets no answer is said once: a fault of the painting by the live check's line under
// the solution line, a limit of the search (which the check cannot see) by the reason line.
TEST(EditorUpdate, ARefusalIsExplainedOnceAndInPlainWords) {
  std::string ten_white = kSolvedFacelets;
  ten_white[18] = 'U';
  std::string twisted = kSolvedFacelets;  // the URF corner turned in its place
  // Facelets 8, 9 and 20 are the three stickers of that corner. Their colours move round by one
  // place, U R F becoming R F U, so each colour still has nine stickers and the count check finds
  // nothing wrong.
  twisted[8] = 'R';
  twisted[9] = 'F';
  twisted[20] = 'U';
  // A cube that moves can reach, so the live check has no line for it. The solver does not run
  // here; the test hands in each status itself.
  const std::string scrambled = after_moves("R U F' L2 D B' R2 U' F D2 L B");
  struct Case {
    const char* label;
    std::string facelets;
    SolveStatus status;
    std::string check_line;  // the live check's first line; "" for none
    bool reason_line;
  };
  const Case cases[] = {
      {"ten white stickers", ten_white, SolveStatus::WrongCounts,
       "Each colour needs nine stickers; painted: 10 white and 8 green.", false},
      {"a twisted corner", twisted, SolveStatus::CornerTwisted,
       "One corner is twisted: every piece is real, but a corner's colours are turned in its "
       "place. Check the corners' stickers.",
       false},
      {"too many moves needed", scrambled, SolveStatus::MoveLimit, "", true},
      {"out of time", scrambled, SolveStatus::TimeLimit, "", true},
  };
  for (const Case& c : cases) {
    EditorState state = painted(c.facelets);
    update(state, {ActionKind::Solve});
    ASSERT_TRUE(state.solving.has_value()) << c.label;
    finish_solve(state, state.solving->job_id, c.facelets, nullptr, c.status);
    EXPECT_EQ(state.result, "No solution!") << c.label;
    const std::vector<std::string> lines = state.diagnosis.lines;
    EXPECT_EQ(lines.empty() ? "" : lines.front(), c.check_line) << c.label;
    // In these cases a reason must appear exactly when the check line is empty; both together
    // would explain the refusal twice.
    EXPECT_EQ(!state.reason.empty(), c.reason_line) << c.label << ": " << state.reason;
  }
}

TEST(EditorUpdate, AnAnswerForAnOlderPaintingIsDropped) {
  EditorState state = painted(kSolvedFacelets);
  update(state, {ActionKind::Solve});
  const int job = state.solving->job_id;
  // Cleared so that the cancel request seen below can come only from the stroke.
  state.effects = {};
  stroke(state, kRed, {0});  // the painting changes while the solver works
  EXPECT_TRUE(state.effects.cancel_solve);
  EXPECT_FALSE(state.solving.has_value());
  // The id is the one that was issued, but the stroke ended the wait for it, so even a solved
  // answer is not shown.
  finish_solve(state, job, kSolvedFacelets, "R L U2 ", SolveStatus::Solved);
  EXPECT_EQ(state.result, "");
}

TEST(EditorUpdate, EscapeCancelsARunningSolveBeforeItCloses) {
  EditorState state = painted(kSolvedFacelets);
  update(state, {ActionKind::Solve});
  const int job = state.solving->job_id;
  update(state, {ActionKind::Escape});
  EXPECT_TRUE(state.effects.cancel_solve);
  EXPECT_FALSE(state.effects.quit);
  // The solver's own report of the cancelled job leaves the result empty and does not count as "No
  // solution!".
  finish_solve(state, job, kSolvedFacelets, nullptr, SolveStatus::Cancelled);
  EXPECT_EQ(state.result, "");
  update(state, {ActionKind::Escape});
  EXPECT_TRUE(state.effects.quit);
}

TEST(EditorUpdate, EscapeStopsASearchForShorterAnswersBeforeItCloses) {
  EditorState state = painted(kSolvedFacelets);
  state.shorter_running = true;  // as the frame copies it from a running search
  state.field_focused = true;
  update(state, {ActionKind::Escape});
  EXPECT_TRUE(state.effects.cancel_shorter);
  EXPECT_FALSE(state.effects.quit);
  // One Escape does one thing: stopping the search comes before leaving the field, so the focus is
  // kept for the next press.
  EXPECT_TRUE(state.field_focused);
}

TEST(EditorUpdate, FinishedSolveShowsAtMost511Characters) {
  EditorState state = painted(kSolvedFacelets);
  update(state, {ActionKind::Solve});
  // Longer than the limit, so the shown result must be its first 511 characters, cut without a
  // failure.
  const std::string long_answer(600, 'R');
  finish_solve(state, state.solving->job_id, kSolvedFacelets, long_answer.c_str(),
               SolveStatus::Solved);
  EXPECT_EQ(state.result, long_answer.substr(0, 511));
}

TEST(EditorLayout, CellsFollowTheirGridsInFaceletOrder) {
  const Layout layout = make_layout(900);
  // U1 is the top-left cell of the Up grid, F5 the centre of Front, B9 the bottom right of Back.
  EXPECT_EQ(layout.cells[0].x, 400);
  EXPECT_EQ(layout.cells[0].y, 100);
  // Cell 22 is 9 * 2 + 4, the middle of face 2 (Front), and 53 is 9 * 5 + 8, the last cell of face
  // 5 (Back).
  EXPECT_EQ(layout.cells[22].x, 450);
  EXPECT_EQ(layout.cells[22].y, 350);
  EXPECT_EQ(layout.cells[53].x, 300);
  EXPECT_EQ(layout.cells[53].y, 400);
  EXPECT_EQ(layout.swatches[kBlue].x, 350);
  EXPECT_EQ(layout.swatches[kWhite].y, 780);
  for (int f = 0; f < 54; ++f) {
    const GridCell gc = grid_cell_of(f);
    // The grids need not be stored in face order, so the face is looked up through kFaceGrids and
    // gc.grid is not compared directly. Facelet 22 must give a grid whose face is 2, and cell 4.
    EXPECT_EQ(kFaceGrids[gc.grid].face, f / 9);
    EXPECT_EQ(gc.cell, f % 9);
  }
}

}  // namespace
