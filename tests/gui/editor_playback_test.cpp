// The update step's playback, copying and shorter-answer actions, driven as the window's input
// would drive them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cube_testing.h"
#include "editor_state.h"

namespace {

using playback::PlayCommand;

// Palette index of each face letter's colour (U white, R red, F green, D yellow, L orange,
// B blue).
Stickers painting_of(const std::string& facelets) {
  const std::string palette_faces = "UDRLFB";  // palette order: W Y R O G B
  Stickers s{};
  for (int i = 0; i < 54; ++i) s[i] = static_cast<int8_t>(palette_faces.find(facelets[i]));
  return s;
}

// A painted scramble with the solver's answer in place (the inverse of the scramble).
struct Answered {
  std::string facelets = cube_testing::apply_moves(cube_testing::kSolved, "R U' F2");
  EditorState state;
  Answered() {
    state.stickers = painting_of(facelets);
    update(state, {ActionKind::Solve});
    finish_solve(state, state.solving->job_id, facelets, "F2 U . R' ", SolveStatus::Solved);
  }
  Action play(PlayCommand c) const { return {ActionKind::Play, static_cast<int>(c)}; }
};

TEST(EditorPlayback, StepsShowTheCubeAfterEachMoveAndTheGridsReturnToThePainting) {
  Answered a;
  EXPECT_EQ(shown_stickers(a.state), a.state.stickers);
  update(a.state, a.play(PlayCommand::Forward));
  EXPECT_EQ(shown_stickers(a.state), painting_of(cube_testing::apply_moves(a.facelets, "F2")));
  update(a.state, a.play(PlayCommand::End));
  EXPECT_EQ(shown_stickers(a.state), painting_of(cube_testing::kSolved));
  EXPECT_EQ(a.state.stickers, painting_of(a.facelets)) << "the painting itself is kept";
  update(a.state, a.play(PlayCommand::Home));
  EXPECT_EQ(shown_stickers(a.state), a.state.stickers);
}

TEST(EditorPlayback, AStrokeShowsThePaintingAndAChangeDropsTheAnswer) {
  Answered a;
  update(a.state, a.play(PlayCommand::End));
  // The sticker's own colour: the painting again, still playable.
  update(a.state, {ActionKind::SelectColour, a.state.stickers[0]});
  update(a.state, {ActionKind::Paint, 0});
  advance_time(a.state, 0.02f);
  EXPECT_EQ(shown_stickers(a.state), a.state.stickers);
  update(a.state, a.play(PlayCommand::Forward));
  EXPECT_EQ(a.state.player.step, 1);
  // Another colour: nothing to play any more, nothing to copy or shorten; the text stays.
  update(a.state, {ActionKind::SelectColour, (a.state.stickers[0] + 1) % 6});
  update(a.state, {ActionKind::Paint, 0});
  advance_time(a.state, 0.02f);
  update(a.state, a.play(PlayCommand::End));
  EXPECT_EQ(shown_stickers(a.state), a.state.stickers);
  update(a.state, {ActionKind::CopyAnswer});
  EXPECT_FALSE(a.state.effects.copy_text);
  update(a.state, {ActionKind::Shorter});
  EXPECT_FALSE(a.state.effects.start_shorter);
  EXPECT_EQ(a.state.result, "F2 U . R' ");
}

TEST(EditorPlayback, AnyChangeOfThePaintingEndsPlaybackOnTheNextFrame) {
  Answered a;
  update(a.state, a.play(PlayCommand::End));
  a.state.stickers[10] = 0;  // as an undo or a paste would change it
  advance_time(a.state, 0.02f);
  EXPECT_EQ(shown_stickers(a.state), a.state.stickers);
  EXPECT_TRUE(a.state.player.steps.empty());
}

TEST(EditorPlayback, CopyGivesTheMovesWithoutTheMarkOrTheFaceletString) {
  Answered a;
  update(a.state, {ActionKind::CopyAnswer});
  EXPECT_EQ(a.state.effects.copy_text, "F2 U R'");
  a.state.effects = Effects{};
  update(a.state, {ActionKind::CopyFacelets});
  EXPECT_EQ(a.state.effects.copy_text, a.facelets);
  // Nothing to copy: no answer, or a painting with unpainted stickers.
  EditorState empty;
  update(empty, {ActionKind::CopyAnswer});
  update(empty, {ActionKind::CopyFacelets});
  EXPECT_FALSE(empty.effects.copy_text);
}

TEST(EditorPlayback, ShorterAsksForASearchAndAgainToStopIt) {
  Answered a;
  update(a.state, {ActionKind::Shorter});
  EXPECT_TRUE(a.state.effects.start_shorter);
  a.state.effects = Effects{};
  a.state.shorter_running = true;
  update(a.state, {ActionKind::Shorter});
  EXPECT_TRUE(a.state.effects.cancel_shorter);
  // A shorter answer replaces the shown one and plays from the painting.
  update(a.state, a.play(PlayCommand::End));
  show_shorter_answer(a.state, "F2 . U R' ");
  EXPECT_EQ(a.state.result, "F2 . U R' ");
  EXPECT_EQ(a.state.player.step, 0);
  EXPECT_EQ(a.state.player.steps.size(), 3u);
}

// The search for shorter answers reports about the answer it was asked for: once another answer
// is shown (of another painting, or the same painting solved again), its status and any late
// answer of it are not shown beside the new one.
TEST(EditorPlayback, TheShorterStatusBelongsToTheAnswerItWasAskedFor) {
  struct Case {
    const char* label;
    std::string next_painting;  // painted before the next solve; "" keeps the painting
  };
  const Case cases[] = {
      {"another painting solved", cube_testing::apply_moves(cube_testing::kSolved, "L D2 B")},
      {"the same painting solved again", ""},
  };
  for (const Case& c : cases) {
    Answered a;
    update(a.state, {ActionKind::Shorter});
    ASSERT_TRUE(a.state.effects.start_shorter) << c.label;
    ShorterProgress p;
    p.started = true;
    p.trying = 2;
    follow_shorter_search(a.state, p);
    EXPECT_EQ(a.state.shorter_status, "trying 2 moves: 0 s") << c.label;
    p.end = ShorterEnd::Optimal;
    p.shortest = 3;
    follow_shorter_search(a.state, p);
    EXPECT_EQ(a.state.shorter_status, "3 moves, optimal") << c.label;

    const std::string facelets = c.next_painting.empty() ? a.facelets : c.next_painting;
    if (!c.next_painting.empty()) update(a.state, {ActionKind::SetPainting, 0, 0, facelets});
    update(a.state, {ActionKind::Solve});
    ASSERT_TRUE(a.state.solving.has_value()) << c.label;
    finish_solve(a.state, a.state.solving->job_id, facelets, "B' D2 . L' ", SolveStatus::Solved);
    for (int frame = 0; frame < 2; ++frame) {
      follow_shorter_search(a.state, p);
      EXPECT_EQ(a.state.shorter_status, "") << c.label << ", frame " << frame;
      p.answers_found = 1;  // a late answer of the old search
      p.answer = "U . R ";
    }
    EXPECT_EQ(a.state.result, "B' D2 . L' ") << c.label;
    EXPECT_FALSE(a.state.shorter_running) << c.label;
  }
}

// A proof without the large table brings the offer to build it, once per search: taking it
// starts the build job and hides the offer, and the search's later reports do not bring it back.
TEST(EditorPlayback, AProofWithoutTheLargeTableOffersToBuildItOnce) {
  Answered a;
  update(a.state, {ActionKind::BuildTable});
  EXPECT_FALSE(a.state.effects.start_table_build) << "no offer, no build";
  update(a.state, {ActionKind::Shorter});
  ASSERT_TRUE(a.state.effects.start_shorter);
  ShorterProgress p;
  p.started = true;
  follow_shorter_search(a.state, p);
  EXPECT_FALSE(a.state.table_offer) << "offered before the proof";
  p.stage = ShorterStage::Proving;
  p.without_large_table = true;
  follow_shorter_search(a.state, p);
  EXPECT_TRUE(a.state.table_offer);
  update(a.state, {ActionKind::BuildTable});
  ASSERT_TRUE(a.state.effects.start_table_build);
  EXPECT_FALSE(a.state.table_offer);
  follow_shorter_search(a.state, p);
  EXPECT_FALSE(a.state.table_offer) << "offered again by the same search";
  TableBuildProgress t;
  t.started = true;
  t.running = true;
  t.fraction = 0.425;
  t.seconds_left = 150;
  follow_table_build(a.state, t);
  EXPECT_EQ(a.state.table_status, "building table: 42%, about 3 min left");
  t.seconds_left = 40;
  follow_table_build(a.state, t);
  EXPECT_EQ(a.state.table_status, "building table: 42%, less than a minute left");
  // The offer's place is the build's Stop button.
  update(a.state, {ActionKind::StopTableBuild});
  EXPECT_TRUE(a.state.effects.cancel_table_build);
  t.running = false;
  t.cancelled = true;
  follow_table_build(a.state, t);
  EXPECT_EQ(a.state.table_status, "table build stopped: nothing was saved");
  a.state.effects = Effects{};
  update(a.state, {ActionKind::StopTableBuild});
  EXPECT_FALSE(a.state.effects.cancel_table_build) << "nothing to stop";
  t.cancelled = false;
  follow_table_build(a.state, t);
  EXPECT_EQ(a.state.table_status, "table build failed");
  t.built = true;
  follow_table_build(a.state, t);
  EXPECT_EQ(a.state.table_status, "faster table ready: Shorter uses it");
  // The offer's size in megabytes of 10^6 bytes, rounded; its time in minutes, rounded up.
  EXPECT_EQ(table_offer_text(832'600'000, 301), "Build faster table (833 MB, about 6 min)");
  EXPECT_EQ(table_offer_text(1'400'000'000, 240), "Build faster table (1400 MB, about 4 min)");
  EXPECT_EQ(table_offer_text(1'692'401'664, 24),
            "Build faster table (1692 MB, less than a minute)");
}

// After the painting changes, the old answer stays where it is but is marked as an earlier
// painting's, and Ctrl+C says why it copies nothing; the next answer clears both.
TEST(EditorPlayback, AnAnswerToAnEarlierPaintingIsMarkedAndCopiesNothing) {
  struct Case {
    const char* label;
    std::vector<Action> change;
  };
  const Case cases[] = {
      {"a stroke",
       {{ActionKind::SelectColour, 5}, {ActionKind::Paint, 0}, {ActionKind::EndStroke}}},
      {"a random cube", {{ActionKind::SetPainting, 0, 0, cube_testing::kSolved}}},
      {"a paste", {{ActionKind::Paste, kPasteToPainting, 0, "F2 D"}}},
      {"a scramble", {{ActionKind::TypeText, 0, 0, "B"}, {ActionKind::ApplyField}}},
      {"a new painting", {{ActionKind::NewPainting}}},
  };
  for (const Case& c : cases) {
    Answered a;
    EXPECT_FALSE(a.state.answer_outdated) << c.label;
    for (const Action& action : c.change) update(a.state, action);
    advance_time(a.state, 0.02f);
    EXPECT_EQ(a.state.result, "F2 U . R' ") << c.label;
    EXPECT_TRUE(a.state.answer_outdated) << c.label;
    update(a.state, {ActionKind::CopyAnswer});
    EXPECT_FALSE(a.state.effects.copy_text) << c.label;
    EXPECT_EQ(a.state.notice, kCopyOutdatedNotice) << c.label;

    update(a.state, {ActionKind::SetPainting, 0, 0, a.facelets});
    update(a.state, {ActionKind::CopyAnswer});
    update(a.state, {ActionKind::Solve});
    finish_solve(a.state, a.state.solving->job_id, a.facelets, "F2 U . R' ", SolveStatus::Solved);
    EXPECT_FALSE(a.state.answer_outdated) << c.label;
    EXPECT_EQ(a.state.notice, "") << c.label;
  }
  EditorState fresh;
  update(fresh, {ActionKind::CopyAnswer});
  EXPECT_FALSE(fresh.effects.copy_text);
  EXPECT_EQ(fresh.notice, kCopyNoAnswerNotice);
}

// An answer belongs to the painting it solves: while another painting is shown its status under
// Shorter is hidden and it cannot be played; once that painting is back (undo, or the same cube
// given again) it is the painting's answer again, status and all.
TEST(EditorPlayback, AnAnswerIsThePaintingsOwnWheneverThatPaintingIsBack) {
  const std::string other = cube_testing::apply_moves(cube_testing::kSolved, "L D2 B");
  struct Case {
    const char* label;
    std::vector<Action> away, back;
    bool field_cleared;  // the scramble field no longer names the painting
  };
  const Case cases[] = {
      {"a stroke, then undo",
       {{ActionKind::SelectColour, 5}, {ActionKind::Paint, 0}, {ActionKind::EndStroke}},
       {{ActionKind::Undo}},
       false},
      {"a random cube, then undo",
       {{ActionKind::SetPainting, 0, 0, other}},
       {{ActionKind::Undo}},
       true},
      {"a paste, then the same cube pasted",
       {{ActionKind::Paste, kPasteToPainting, 0, "F2 D"}},
       {{ActionKind::Paste, kPasteToPainting, 0, "R U' F2"}},
       true},
  };
  for (const Case& c : cases) {
    Answered a;
    a.state.field_text = "R U' F2";
    update(a.state, {ActionKind::Shorter});
    ShorterProgress p;
    p.started = true;
    p.end = ShorterEnd::Optimal;
    p.shortest = 3;
    follow_shorter_search(a.state, p);
    ASSERT_EQ(a.state.shorter_status, "3 moves, optimal") << c.label;
    for (const Action& action : c.away) update(a.state, action);
    advance_time(a.state, 0.02f);
    EXPECT_TRUE(a.state.answer_outdated) << c.label;
    EXPECT_FALSE(shorter_available(a.state)) << c.label;
    EXPECT_EQ(a.state.field_text.empty(), c.field_cleared) << c.label;
    for (const Action& action : c.back) update(a.state, action);
    advance_time(a.state, 0.02f);
    EXPECT_FALSE(a.state.answer_outdated) << c.label;
    EXPECT_EQ(a.state.shorter_status, "3 moves, optimal") << c.label;
    update(a.state, a.play(PlayCommand::Forward));
    EXPECT_EQ(a.state.player.step, 1) << c.label << ": the answer plays again";
  }
}

// Once an answer is proven shortest Shorter has nothing to do: it starts no search and says so.
TEST(EditorPlayback, AProvenAnswerLeavesShorterNothingToDo) {
  Answered a;
  EXPECT_TRUE(shorter_available(a.state));
  update(a.state, {ActionKind::Shorter});
  ASSERT_TRUE(a.state.effects.start_shorter);
  a.state.effects = Effects{};
  ShorterProgress p;
  p.started = true;
  p.end = ShorterEnd::Optimal;
  p.shortest = 3;
  follow_shorter_search(a.state, p);
  EXPECT_FALSE(shorter_available(a.state));
  update(a.state, {ActionKind::Shorter});
  EXPECT_FALSE(a.state.effects.start_shorter);
  follow_shorter_search(a.state, p);  // the next frame copies the same end again
  EXPECT_EQ(a.state.shorter_status, "3 moves, optimal: none is shorter");
  // A new answer (here the same painting solved again) may be shortened again.
  update(a.state, {ActionKind::Solve});
  finish_solve(a.state, a.state.solving->job_id, a.facelets, "F2 U . R' ", SolveStatus::Solved);
  EXPECT_TRUE(shorter_available(a.state));
}

// A shorter answer that comes while the person plays the answer back does not take their place
// away: it is offered, and shown when they ask (Enter) or are back at the painting. At the
// painting it is shown at once.
TEST(EditorPlayback, AShorterAnswerDuringPlaybackWaitsForThePerson) {
  const std::string shorter = "F2 . U R' ";  // same length, but stands for a shorter one here
  struct Case {
    const char* label;
    int steps_taken;           // before the answer comes
    std::vector<Action> then;  // what the person does next
    bool shown;
    int step_after;
  };
  const Case cases[] = {
      {"at the painting", 0, {}, true, 0},
      {"in the middle, stepping on",
       2,
       {{ActionKind::Play, static_cast<int>(PlayCommand::Forward)}},
       false,
       3},
      {"in the middle, Enter", 2, {{ActionKind::Solve}}, true, 0},
      {"in the middle, back Home",
       2,
       {{ActionKind::Play, static_cast<int>(PlayCommand::Home)}},
       true,
       0},
  };
  for (const Case& c : cases) {
    Answered a;
    update(a.state, {ActionKind::Shorter});
    for (int i = 0; i < c.steps_taken; ++i) update(a.state, a.play(PlayCommand::Forward));
    ShorterProgress p;
    p.started = true;
    p.answers_found = 1;
    p.answer = shorter;
    follow_shorter_search(a.state, p);
    advance_time(a.state, 0.02f);
    if (c.steps_taken > 0) {
      EXPECT_EQ(a.state.result, "F2 U . R' ") << c.label;
      EXPECT_EQ(a.state.player.step, c.steps_taken) << c.label;
      EXPECT_EQ(held_shorter_offer(a.state), "a 3-move answer is ready: Enter shows it") << c.label;
    }
    for (const Action& action : c.then) update(a.state, action);
    advance_time(a.state, 0.02f);
    EXPECT_EQ(a.state.result, c.shown ? shorter : "F2 U . R' ") << c.label;
    EXPECT_EQ(a.state.player.step, c.step_after) << c.label;
    EXPECT_EQ(held_shorter_offer(a.state).empty(), c.shown) << c.label;
    EXPECT_FALSE(a.state.solving.has_value()) << c.label << ": Enter solved again";
  }
  EXPECT_EQ(moves_with_article(18), "an 18-move");
  EXPECT_EQ(moves_with_article(8), "an 8-move");
  EXPECT_EQ(moves_with_article(11), "an 11-move");
  EXPECT_EQ(moves_with_article(17), "a 17-move");
  EXPECT_EQ(moves_with_article(1), "a 1-move");
}

TEST(EditorPlayback, RightDragTurnsTheViewAndADoubleClickResetsIt) {
  EditorState s;
  update(s, {ActionKind::Orbit, 50, 0});  // no drag started over the view
  EXPECT_EQ(s.orbit.yaw, playback::Orbit{}.yaw);
  update(s, {ActionKind::OrbitStart});
  update(s, {ActionKind::Orbit, 50, -20});
  EXPECT_NE(s.orbit.yaw, playback::Orbit{}.yaw);
  EXPECT_NE(s.orbit.pitch, playback::Orbit{}.pitch);
  update(s, {ActionKind::OrbitEnd});
  update(s, {ActionKind::ResetView});
  EXPECT_EQ(s.orbit.yaw, playback::Orbit{}.yaw);
  EXPECT_EQ(s.orbit.pitch, playback::Orbit{}.pitch);
}

}  // namespace
