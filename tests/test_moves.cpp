// Move text: reading it (also as an answer, with where each move stands), writing it, and the
// plain words for a move.
#include <gtest/gtest.h>
#include <quorvel/moves.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(MoveText, ReadsMoveText) {
  const struct {
    std::string_view text;
    std::vector<int> moves;
  } cases[] = {
      {"", {}},
      {" \t\r\n", {}},
      {"R", {3}},
      {"R U' F2", {3, 2, 7}},
      {"RU'F2", {3, 2, 7}},
      {"  R   U'\tF2\n", {3, 2, 7}},
      {"U R U' R' . ", {0, 3, 2, 5}},
      {"R L U2 R L' . B2 U2 ", {3, 12, 1, 3, 14, 16, 1}},
      {"U.R", {0, 3}},
      {". .", {}},
      {"U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'",
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      // Pasted text: the typographic apostrophes U+2019 and U+2018 and the prime U+2032.
      {"R\u2019 U\u2018 F\u2032", {5, 2, 8}},
      {"R\u2019U2F\u2032", {5, 1, 8}},
  };
  for (const auto& c : cases) {
    std::vector<int> moves{99};
    std::size_t error_pos = 1234;
    EXPECT_TRUE(parse_moves(c.text, moves, &error_pos)) << '"' << c.text << '"';
    EXPECT_EQ(c.moves, moves) << '"' << c.text << '"';
    EXPECT_EQ(1234u, error_pos) << '"' << c.text << '"';
  }
}

TEST(MoveText, RefusesMoveTextAtTheFirstBadCharacter) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view text;
    std::size_t error_pos;
  } cases[] = {
      {"x", 0},
      {"r", 0},
      {"R u", 2},
      {"R2'", 2},
      {"R''", 2},
      {"R'2", 2},
      {"2R", 0},
      {"'", 0},
      {"R 2", 2},
      {"R3", 1},
      {"R U X F", 4},
      {"M", 0},
      {"(R U)", 0},
      {"R2,U", 2},
      {"R\u2019\u2019", 4},  // a typographic apostrophe is a power like "'"
      {"R\u2019'", 4},
      {"R\xE2\x80", 1},  // a cut UTF-8 sequence
      {"R\u201D", 1},    // a closing double quote
      {"\u2019", 0},
      {"R\0U"sv, 1},
      {"U R U' R' . Rw", 13},
  };
  for (const auto& c : cases) {
    std::vector<int> moves;
    std::size_t error_pos = 1234;
    EXPECT_FALSE(parse_moves(c.text, moves, &error_pos)) << '"' << c.text << '"';
    EXPECT_EQ(c.error_pos, error_pos) << '"' << c.text << '"';
  }
  std::vector<int> moves;
  EXPECT_FALSE(parse_moves("R x", moves));  // the position is optional
}

TEST(MoveText, WritesMovesAsTextThatReadsBack) {
  EXPECT_EQ("", moves_to_string({}));
  EXPECT_EQ("R U' F2", moves_to_string(std::vector<int>{3, 2, 7}));
  std::vector<int> all;
  for (int m = 0; m < 18; ++m) all.push_back(m);
  const std::string text = moves_to_string(all);
  EXPECT_EQ("U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'", text);
  std::vector<int> back;
  ASSERT_TRUE(parse_moves(text, back));
  EXPECT_EQ(all, back);
}

struct AnswerCase {
  const char* text;
  bool valid;
  std::vector<int> moves;
  std::vector<int> offsets;
};

TEST(MoveAnswer, ReadsMovesAndSkipsThePhaseMark) {
  const AnswerCase cases[] = {
      {"R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 ",
       true,
       {3, 12, 1, 3, 14, 16, 1, 4, 7, 13, 10, 13, 7},
       {0, 2, 4, 7, 9, 14, 17, 20, 23, 26, 29, 32, 35}},
      {"U' F . ", true, {2, 6}, {0, 3}},
      {"", true, {}, {}},
      {". ", true, {}, {}},
      {"D B2 L'", true, {9, 16, 14}, {0, 2, 5}},
      {"No solution!", false, {}, {}},
      {"Invalid cube!", false, {}, {}},
      {"R2'", false, {}, {}},
      {"RU", false, {}, {}},
      {"R.", false, {}, {}},
  };
  for (const AnswerCase& c : cases) {
    const auto steps = parse_answer(c.text);
    ASSERT_EQ(steps.has_value(), c.valid) << "'" << c.text << "'";
    if (!steps) continue;
    std::vector<int> moves, offsets;
    for (const auto& s : *steps) {
      moves.push_back(s.move);
      offsets.push_back(s.offset);
      EXPECT_EQ(std::string(c.text).substr(s.offset, s.length), move_name(s.move));
    }
    EXPECT_EQ(moves, c.moves) << "'" << c.text << "'";
    EXPECT_EQ(offsets, c.offsets) << "'" << c.text << "'";
  }
}

// Answer text with a typographic apostrophe or a prime (U+2019, U+2018, U+2032) for "'": each
// step spans the letter and the mark's three bytes.
TEST(MoveAnswer, ReadsPastedInverseMarks) {
  const auto steps = parse_answer("R\u2019 U\u2018 . F\u2032 L'");
  ASSERT_TRUE(steps.has_value());
  std::vector<int> moves, offsets, lengths;
  for (const auto& step : *steps) {
    moves.push_back(step.move);
    offsets.push_back(step.offset);
    lengths.push_back(step.length);
  }
  EXPECT_EQ(moves, (std::vector<int>{5, 2, 8, 14}));
  EXPECT_EQ(offsets, (std::vector<int>{0, 5, 12, 17}));
  EXPECT_EQ(lengths, (std::vector<int>{4, 4, 4, 2}));
}

TEST(MoveWords, SayWhichFaceAndWhichWayInPlainWords) {
  const std::pair<int, const char*> cases[] = {
      {3, "R: turn the right face a quarter turn clockwise, as you look at the right face"},
      {5, "R': turn the right face a quarter turn counterclockwise, as you look at the right face"},
      {4, "R2: turn the right face half a turn, as you look at the right face"},
      {0, "U: turn the top face a quarter turn clockwise, as you look at the top face"},
      {8, "F': turn the front face a quarter turn counterclockwise, as you look at the front face"},
      {10, "D2: turn the bottom face half a turn, as you look at the bottom face"},
      {12, "L: turn the left face a quarter turn clockwise, as you look at the left face"},
      {17, "B': turn the back face a quarter turn counterclockwise, as you look at the back face"},
  };
  for (const auto& [move, words] : cases) EXPECT_EQ(describe_move(move), words);
}

}  // namespace
