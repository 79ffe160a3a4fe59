// The work kept across runs: its file written and read back whole, every damaged or foreign
// file refused without harm, and the file replaced only once the new one is complete.
#include "saved_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";
constexpr int kMoveR = 3, kMoveU = 0;

// A state as a person leaves it: the solved cube turned by R, then U (two undo steps, one of
// them undone so that it can be redone), solved by the answer "R' ".
EditorState worked_state() {
  EditorState state;
  const Stickers solved = stickers_of_facelets(kSolved);
  const Stickers turned = playback::apply_move(solved, kMoveR);
  update(state, {ActionKind::SetPainting, 0, 0, *painting_facelets(solved)});
  update(state, {ActionKind::SetPainting, 0, 0, *painting_facelets(turned)});
  update(state,
         {ActionKind::SetPainting, 0, 0, *painting_facelets(playback::apply_move(turned, kMoveU))});
  update(state, {ActionKind::Undo});
  update(state, {ActionKind::SelectColour, 4});
  update(state, {ActionKind::Solve});
  const RunningSolve solve = *state.solving;
  finish_solve(state, solve.job_id, solve.facelets, "R' ", SolveStatus::Solved);
  return state;
}

TEST(SavedWork, WhatIsSavedComesBackAtTheNextStart) {
  const EditorState before = worked_state();
  ASSERT_EQ(before.result, "R' ");
  ASSERT_EQ(before.undo.size(), 2u);
  ASSERT_EQ(before.redo.size(), 1u);

  const std::optional<SavedWork> read = read_saved_work(saved_work_text(saved_work_of(before)));
  ASSERT_TRUE(read.has_value());
  EditorState after;
  restore_saved_work(after, *read);
  EXPECT_EQ(after.stickers, before.stickers);
  EXPECT_EQ(after.undo, before.undo);
  EXPECT_EQ(after.redo, before.redo);
  EXPECT_EQ(after.selected, 4);
  EXPECT_EQ(after.notice, kWorkBackNote);
  // The answer is back with its playback, as after a solve.
  EXPECT_EQ(after.result, "R' ");
  EXPECT_EQ(after.answered_facelets, before.answered_facelets);
  EXPECT_EQ(after.player.steps.size(), 1u);
  EXPECT_FALSE(after.solving.has_value());
  // Undo goes on where it stopped.
  update(after, {ActionKind::Undo});
  EXPECT_EQ(after.stickers, before.undo.back());
  EXPECT_TRUE(after.notice.empty()) << "the note goes with the first change";
}

TEST(SavedWork, AnAnswerToAnotherPaintingIsNotKept) {
  EditorState state = worked_state();
  update(state, {ActionKind::Paint, 0});  // the answer is now an earlier painting's
  ASSERT_TRUE(state.answer_outdated);
  EXPECT_TRUE(saved_work_of(state).answer.empty());

  // A file whose answer does not solve its painting keeps the painting, not the answer.
  SavedWork work = saved_work_of(worked_state());
  work.answer = "U2 ";
  const std::optional<SavedWork> read = read_saved_work(saved_work_text(work));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->answer.empty());
  EXPECT_EQ(read->painting, work.painting);
}

TEST(SavedWork, DamagedOrForeignFilesAreRefusedWhole) {
  const std::string good = saved_work_text(saved_work_of(worked_state()));
  ASSERT_TRUE(read_saved_work(good).has_value());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* label;
    std::string text;
  };
  const std::string painting_line = good.substr(good.find("painting "), 64);
  const Case cases[] = {
      {"empty", ""},
      {"another program's file", "[Desktop Entry]\nName=Something\n"},
      {"a later format", replaced("saved work 1", "saved work 2")},
      {"no end line", replaced("end\n", "")},
      {"text after the end", good + "painting " + std::string(54, '.') + "\n"},
      {"an unknown line", replaced("end\n", "colour W\nend\n")},
      {"a sticker letter outside the palette", replaced("painting ", "painting X")},
      {"a painting too short", replaced(painting_line, "painting WWW\n")},
      {"two paintings", replaced("end\n", painting_line + "end\n")},
      {"a colour outside the palette", replaced("selected 4", "selected 9")},
      {"Windows line ends", replaced("\n", "\r\n")},
      {"a zero byte", replaced("selected", std::string("sel\0cted", 8))},
  };
  for (const Case& c : cases) EXPECT_FALSE(read_saved_work(c.text).has_value()) << c.label;
  // Cut anywhere short of its end (a disk that filled up, a copy broken off).
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(read_saved_work(good.substr(0, n)).has_value()) << "cut after " << n;
  }
  // More undo steps than undo keeps.
  std::string many =
      std::string(kSavedWorkHeader) + "\nselected 0\npainting " + std::string(54, 'W') + "\n";
  for (size_t i = 0; i <= kUndoSteps; ++i) many += "undo " + std::string(54, '.') + "\n";
  EXPECT_FALSE(read_saved_work(many + "end\n").has_value());
  // Bytes changed at random never crash the reader, and what it takes from such a file is well
  // formed: written again, it reads back the same.
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    std::string junk = good;
    for (int k = 0; k < 3; ++k) junk[rng() % junk.size()] = static_cast<char>(rng() % 256);
    if (const std::optional<SavedWork> read = read_saved_work(junk)) {
      const std::string again = saved_work_text(*read);
      const std::optional<SavedWork> reread = read_saved_work(again);
      ASSERT_TRUE(reread.has_value()) << junk;
      EXPECT_EQ(saved_work_text(*reread), again);
    }
  }
}

class SavedWorkFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quorvel-saved-work-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(SavedWorkFile, IsWrittenWholeAndReplacedWhole) {
  const fs::path dir = root_ / "state" / "quorvel";  // made with its parents
  const EditorState worked = worked_state();
  ASSERT_EQ(save_work(dir, saved_work_of(worked)), "");
  EditorState fresh;
  update(fresh, {ActionKind::Paint, 7});
  ASSERT_EQ(save_work(dir, saved_work_of(fresh)), "");
  // One file, the newer work; no temporary file left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
  EditorState loaded;
  EXPECT_TRUE(load_work(dir, loaded));
  EXPECT_EQ(loaded.stickers, fresh.stickers);
  EXPECT_EQ(loaded.notice, kWorkBackNote);
}

TEST_F(SavedWorkFile, ADamagedFileIsIgnoredWithANoteAndNoFileIsNoNote) {
  const fs::path dir = root_ / "quorvel";
  EditorState none;
  EXPECT_FALSE(load_work(dir, none));
  EXPECT_TRUE(none.notice.empty());

  fs::create_directories(dir);
  std::ofstream(dir / kSavedWorkFile, std::ios::binary) << "\x89PNG\r\n\x1a\n binary junk";
  EditorState damaged;
  EXPECT_FALSE(load_work(dir, damaged));
  EXPECT_EQ(damaged.stickers, unpainted_stickers());
  EXPECT_NE(damaged.notice.find("could not be read"), std::string::npos) << damaged.notice;

  // A directory where the file should be is read as no work, with the note.
  fs::remove(dir / kSavedWorkFile);
  fs::create_directories(dir / kSavedWorkFile);
  EditorState odd;
  EXPECT_FALSE(load_work(dir, odd));
  EXPECT_EQ(odd.stickers, unpainted_stickers());
  // ... and saving over it fails with a reason, not a crash.
  EXPECT_NE(save_work(dir, saved_work_of(worked_state())), "");
}

#ifndef _WIN32
TEST(SavedWork, TheStateDirectoryFollowsTheXdgRules) {
  EXPECT_EQ(xdg_state_dir("/x/state", "/home/a"), fs::path("/x/state/quorvel"));
  EXPECT_EQ(xdg_state_dir("relative", "/home/a"), fs::path("/home/a/.local/state/quorvel"));
  EXPECT_EQ(xdg_state_dir("", "/home/a"), fs::path("/home/a/.local/state/quorvel"));
  EXPECT_EQ(xdg_state_dir(nullptr, "/home/a"), fs::path("/home/a/.local/state/quorvel"));
  EXPECT_EQ(xdg_state_dir(nullptr, nullptr), fs::path());
}
#endif

}  // namespace
