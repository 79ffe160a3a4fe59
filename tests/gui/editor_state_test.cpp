// The editor's update step, driven with actions as the window's input would produce them.
#include "editor_state.h"

#include <gtest/gtest.h>

#include <string>

#include "layout.h"

namespace {

constexpr int kWhite = 0, kRed = 2, kBlue = 5;
const std::string kSolvedFacelets = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

// Palette index of each face letter's colour (U white, R red, F green, D yellow, L orange,
// B blue).
int8_t palette_of(char face_letter) {
  switch (face_letter) {
    case 'U': return 0;
    case 'D': return 1;
    case 'R': return 2;
    case 'L': return 3;
    case 'F': return 4;
    default: return 5;
  }
}

Stickers stickers_of(const std::string& facelets) {
  Stickers s{};
  for (int i = 0; i < 54; ++i) s[i] = palette_of(facelets[i]);
  return s;
}

TEST(EditorUpdate, SelectingAndPaintingChangeOnlyWhatTheyName) {
  EditorState state;
  update(state, {ActionKind::SelectColour, kRed});
  update(state, {ActionKind::Paint, 20});
  update(state, {ActionKind::Paint, 21});
  update(state, {ActionKind::SelectColour, 9});  // no such swatch: ignored
  update(state, {ActionKind::Paint, 54});        // no such cell: ignored
  EXPECT_EQ(state.selected, kRed);
  for (int i = 0; i < 54; ++i) {
    EXPECT_EQ(state.stickers[i], i == 20 || i == 21 ? kRed : kUnpainted) << "facelet " << i;
  }
  EXPECT_TRUE(state.stroke_open);
  update(state, {ActionKind::EndStroke});
  EXPECT_FALSE(state.stroke_open);
}

TEST(EditorUpdate, SolveOfAnIncompletePaintingSaysInvalidAndAsksNothing) {
  EditorState state;
  state.stickers = stickers_of(kSolvedFacelets);
  state.stickers[53] = kUnpainted;
  state.reason = "old reason";
  update(state, {ActionKind::Solve});
  EXPECT_EQ(state.result, "Invalid cube!");
  EXPECT_EQ(state.reason, "");
  EXPECT_FALSE(state.solve_request.has_value());
}

TEST(EditorUpdate, SolveOfAFullPaintingAsksForItsFaceletString) {
  EditorState state;
  // Ten white stickers: still a full painting, the solver is the one to refuse it.
  std::string facelets = kSolvedFacelets;
  facelets[18] = 'U';
  state.stickers = stickers_of(facelets);
  update(state, {ActionKind::Solve});
  ASSERT_TRUE(state.solve_request.has_value());
  EXPECT_EQ(*state.solve_request, facelets);
}

TEST(EditorUpdate, FinishedSolveShowsTheAnswerOrTheRefusal) {
  EditorState state;
  finish_solve(state, kSolvedFacelets, "R L U2 ", SolveStatus::Solved);
  EXPECT_EQ(state.result, "R L U2 ");
  EXPECT_EQ(state.reason, "");

  std::string facelets = kSolvedFacelets;
  facelets[18] = 'U';
  finish_solve(state, facelets, nullptr, SolveStatus::WrongCounts);
  EXPECT_EQ(state.result, "No solution!");
  EXPECT_NE(state.reason, "");

  const std::string long_answer(600, 'R');
  finish_solve(state, kSolvedFacelets, long_answer.c_str(), SolveStatus::Solved);
  EXPECT_EQ(state.result, long_answer.substr(0, 511));
}

TEST(EditorLayout, CellsFollowTheirGridsInFaceletOrder) {
  const Layout layout = make_layout(900);
  // U1 is the top-left cell of the Up grid, F5 the centre of Front, B9 the bottom right of Back.
  EXPECT_EQ(layout.cells[0].x, 400);
  EXPECT_EQ(layout.cells[0].y, 100);
  EXPECT_EQ(layout.cells[22].x, 450);
  EXPECT_EQ(layout.cells[22].y, 350);
  EXPECT_EQ(layout.cells[53].x, 300);
  EXPECT_EQ(layout.cells[53].y, 400);
  EXPECT_EQ(layout.swatches[kBlue].x, 350);
  EXPECT_EQ(layout.swatches[kWhite].y, 780);
  for (int f = 0; f < 54; ++f) {
    const GridCell gc = grid_cell_of(f);
    EXPECT_EQ(kFaceGrids[gc.grid].face, f / 9);
    EXPECT_EQ(gc.cell, f % 9);
  }
}

}  // namespace
