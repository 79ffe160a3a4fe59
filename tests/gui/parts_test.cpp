// Parts of the cube and lists of answers in the editor's update step: greying a painting down
// to a part, solving the painted part, the live check of a partial painting, and picking an
// answer from a list.
#include <gtest/gtest.h>
#include <quorvel/moves.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor_state.h"
#include "layout.h"
#include "scramble.h"

namespace {

const std::string kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

EditorState painted(const std::string& facelets) {
  EditorState state;
  update(state, {ActionKind::SetPainting, 0, 0, facelets});
  return state;
}

std::vector<int> moves_of(const std::string& text) {
  std::vector<int> moves;
  EXPECT_TRUE(parse_moves(text, moves)) << text;
  return moves;
}

// The painting after undoing the scramble: where each kept sticker's piece is at home.
Stickers unscrambled(const Stickers& s, const std::string& scramble) {
  std::vector<int> moves = moves_of(scramble);
  std::reverse(moves.begin(), moves.end());
  Stickers out = s;
  for (int m : moves) out = playback::apply_move(out, inverse_move(m));
  return out;
}

std::set<int> painted_facelets(const Stickers& s) {
  std::set<int> out;
  for (int f = 0; f < 54; ++f) {
    if (s[f] != kGrey && f % 9 != 4) out.insert(f);
  }
  return out;
}

std::set<int> rows_of(std::initializer_list<int> faces, std::initializer_list<int> cells) {
  std::set<int> out;
  for (int face : faces) {
    for (int cell : cells) {
      if (cell != 4) out.insert(9 * face + cell);
    }
  }
  return out;
}
std::set<int> joined(std::set<int> a, const std::set<int>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

constexpr int U = 0, R = 1, F = 2, D = 3, L = 4, B = 5;

// The stickers each mask keeps, counted on the solved cube by hand (facelets as numbered U1..B9,
// centres left out): the part follows its pieces wherever a scramble took them.
TEST(PaintedParts, GreyAllButKeepsThePartsPiecesWhereverTheyAre) {
  const std::set<int> down_edges = {28, 30, 32, 34, 25, 16, 43, 52};  // D2 D4 D6 D8 F8 R8 L8 B8
  const std::set<int> f2l =
      joined(rows_of({D}, {0, 1, 2, 3, 5, 6, 7, 8}), rows_of({R, F, L, B}, {3, 4, 5, 6, 7, 8}));
  const std::set<int> oll = joined(f2l, rows_of({U}, {0, 1, 2, 3, 5, 6, 7, 8}));
  // xcross:D:FR adds the FR edge (F6 R4) and the DFR corner (D3 F9 R7).
  const std::set<int> xcross = joined(down_edges, {23, 12, 29, 26, 15});
  std::set<int> all;
  for (int f = 0; f < 54; ++f) {
    if (f % 9 != 4) all.insert(f);
  }
  struct Case {
    int mask;
    std::set<int> kept;
  };
  const Case cases[] = {{0, down_edges}, {1, xcross}, {6, f2l}, {7, oll}, {8, all}};
  for (const char* scramble : {"", "R U F' D2 L B' U2 R' F D L2", "F2 D' L B R2 U'"}) {
    const Stickers whole = stickers_of_facelets(facelets_after_moves(moves_of(scramble)));
    for (const Case& c : cases) {
      std::string error;
      const std::optional<Stickers> greyed = grey_all_but(whole, kMaskNames[c.mask], &error);
      ASSERT_TRUE(greyed) << kMaskNames[c.mask] << ": " << error;
      // What stays painted keeps its colour; the rest is grey, the centres always painted.
      for (int f = 0; f < 54; ++f) {
        if ((*greyed)[f] != kGrey) {
          EXPECT_EQ((*greyed)[f], whole[f]) << kMaskNames[c.mask];
        }
        if (f % 9 == 4) {
          EXPECT_NE((*greyed)[f], kGrey);
        }
      }
      EXPECT_EQ(painted_facelets(unscrambled(*greyed, scramble)), c.kept)
          << kMaskNames[c.mask] << " after '" << scramble << "'";
    }
  }
  // Only a whole cube has pieces to follow.
  Stickers holed = stickers_of_facelets(kSolved);
  holed[0] = kUnpainted;
  std::string error;
  EXPECT_FALSE(grey_all_but(holed, "cross", &error));
  EXPECT_NE(error.find("paint every sticker"), std::string::npos) << error;
}

// Greying is one undo step; Solve Cube refuses grey stickers, Solve painted part takes them.
TEST(PaintedParts, SolveCubeRefusesGreyAndSolvePaintedPartAsksForThePart) {
  const std::string scrambled = facelets_after_moves(moves_of("R U F' D2 L B'"));
  EditorState state = painted(scrambled);
  update(state, {ActionKind::GreyAllBut, 0});
  const std::optional<std::string> part = partial_facelets(state.stickers);
  ASSERT_TRUE(part);
  EXPECT_EQ(std::count(part->begin(), part->end(), 'X'), 54 - 6 - 8);

  update(state, {ActionKind::Solve});
  EXPECT_EQ(state.result, "Invalid cube!");
  EXPECT_NE(state.reason.find("40 stickers are grey"), std::string::npos) << state.reason;
  EXPECT_FALSE(state.effects.start_solve);

  update(state, {ActionKind::SolvePart});
  ASSERT_TRUE(state.effects.start_solve);
  EXPECT_TRUE(state.effects.start_solve->partial);
  EXPECT_EQ(state.effects.start_solve->facelets, *part);
  // Its answer is proven shortest: it plays back, and Shorter has nothing to add.
  finish_partial_solve(state, state.solving->job_id, *part, "D R2 F", true, "");
  EXPECT_EQ(state.result, "D R2 F");
  EXPECT_TRUE(answer_current(state));
  EXPECT_EQ(state.player.steps.size(), 3u);
  EXPECT_FALSE(shorter_available(state));

  update(state, {ActionKind::Undo});
  EXPECT_EQ(painting_facelets(state.stickers), scrambled);
  EXPECT_FALSE(answer_current(state));

  // Greying a painting that is no whole cube changes nothing and says why.
  EditorState holed = painted(kSolved);
  update(holed, {ActionKind::SelectColour, kGrey});
  EXPECT_EQ(holed.selected, kGrey);
  update(holed, {ActionKind::Paint, 0});
  update(holed, {ActionKind::EndStroke});
  const Stickers before = holed.stickers;
  update(holed, {ActionKind::GreyAllBut, 2});
  EXPECT_EQ(holed.stickers, before);
  EXPECT_NE(holed.notice.find("Grey all but f2l-pair"), std::string::npos) << holed.notice;
}

// The live check takes a partial painting and rings only what no real cube can show.
TEST(PaintedParts, TheLiveCheckOfAPartialPaintingRingsOnlyImpossiblePieces) {
  struct Case {
    const char* what;
    std::string facelets;
    bool fits;
  };
  std::string cross = std::string(54, 'X');
  for (int f : {4, 13, 22, 31, 40, 49, 28, 30, 32, 34, 25, 16, 43, 52}) cross[f] = kSolved[f];
  std::string two_whites = cross;
  two_whites[8] = 'U';  // U9 and R1 of the URF corner both white
  two_whites[9] = 'U';
  std::string twice = cross;
  twice[7] = 'D';  // the D-F edge a second time, at UF
  twice[19] = 'F';
  const Case cases[] = {{"a cross", cross, true},
                        {"a corner with two white stickers", two_whites, false},
                        {"an edge painted twice", twice, false}};
  for (const Case& c : cases) {
    const Diagnosis d = diagnose(stickers_of_facelets(c.facelets));
    EXPECT_EQ(d.lines.empty(), c.fits) << c.what;
    const bool any_marked = std::find(d.marked.begin(), d.marked.end(), true) != d.marked.end();
    EXPECT_EQ(any_marked, !c.fits) << c.what;
  }
}

// A click on a list row plays that answer, as long as the list belongs to the painting.
TEST(PaintedParts, AClickOnAListedAnswerShowsItForPlayback) {
  const Layout layout = make_layout(kWindowHeight);
  const std::string scrambled = facelets_after_moves(moves_of("R U"));
  EditorState base = painted(scrambled);
  update(base, {ActionKind::MoreAnswers});
  ASSERT_TRUE(base.effects.start_list);
  EXPECT_EQ(base.effects.start_list->second.facelets, scrambled);
  ListProgress done;
  done.started = true;
  done.answers = {{"U' R'", 2}, {"U' L R' L'", 4}, {"U' R L R2 L'", 5}};
  done.found = 3;
  follow_list(base, done);
  EXPECT_FALSE(base.listing);
  EXPECT_NE(base.list_status.find("3 answers of 2-5 moves"), std::string::npos) << base.list_status;

  // A painting no cube can show (a twisted corner) is not listed, and the window says why.
  std::string twisted = scrambled;
  // The URF corner (U9, R1, F3) turned in its place.
  twisted[8] = scrambled[9];
  twisted[9] = scrambled[20];
  twisted[20] = scrambled[8];
  EditorState wrong = painted(twisted);
  update(wrong, {ActionKind::MoreAnswers});
  EXPECT_FALSE(wrong.effects.start_list);
  EXPECT_NE(wrong.list_status.find("no cube that can be solved"), std::string::npos);

  // A point inside row i, dx and dy from its top-left corner.
  const auto at = [&](int i, int dx, int dy) {
    return std::pair{static_cast<float>(layout.list_rows[i].x + dx),
                     static_cast<float>(layout.list_rows[i].y + dy)};
  };
  struct Case {
    const char* what;
    std::pair<float, float> point;
    bool repaint;       // the painting changed after the list came
    std::string shown;  // the answer then shown; empty: none
  };
  const Case cases[] = {
      {"the second row", at(1, 10, 5), false, "U' L R' L'"},
      {"the first row, far right", at(0, 460, 1), false, "U' R'"},
      {"a row past the list", at(3, 10, 5), false, ""},
      {"a row of an earlier painting's list", at(1, 10, 5), true, ""},
  };
  for (const Case& c : cases) {
    EditorState state = base;
    if (c.repaint) {
      update(state, {ActionKind::SelectColour, kGrey});
      update(state, {ActionKind::Paint, 9});
      update(state, {ActionKind::EndStroke});
    }
    const int row =
        list_row_at(layout, static_cast<int>(state.listed.size()), c.point.first, c.point.second);
    if (row >= 0) update(state, {ActionKind::PickAnswer, row});
    if (c.shown.empty()) {
      EXPECT_FALSE(answer_current(state)) << c.what;
      continue;
    }
    EXPECT_EQ(state.result, c.shown) << c.what;
    ASSERT_TRUE(answer_current(state)) << c.what;
    EXPECT_EQ(playback::moves_line(state.player.steps), c.shown) << c.what;
    // The answer plays to the solved cube.
    update(state, {ActionKind::Play, static_cast<int>(playback::PlayCommand::End)});
    EXPECT_EQ(painting_facelets(shown_stickers(state)), kSolved) << c.what;
  }
}

}  // namespace
