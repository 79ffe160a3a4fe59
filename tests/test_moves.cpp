// Move text: reading it (also as an answer, with where each move stands), writing it, and the
// plain words for a move.
#include <gtest/gtest.h>
#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A move number is face * 3 + turn, with the faces in the order U R F D L B and the turn 0 for
// clockwise, 1 for a half turn and 2 for counterclockwise. So U' is 0 * 3 + 2 = 2 and F2 is 2 * 3
// + 1 = 7. Blanks and dots add no move, and text without any move reads as an empty list.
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
    // Both outputs start with values no case expects: the 99 must be gone afterwards, so old
    // contents are replaced rather than appended to, and 1234 must survive, since a successful
    // read leaves the position alone.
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
    // Counted in bytes, not characters: in the case with two typographic apostrophes, R is byte 0
    // and the first mark fills bytes 1 to 3, so the second is refused at 4. The case with an
    // embedded NUL needs the sv suffix, because a plain literal would end at the NUL and read as a
    // valid R.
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
  // Six faces with three turns each give the numbers 0 to 17, so each move is written and read
  // back once.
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
  // Byte position of each move's letter in text, parallel to moves. Refused cases leave both lists
  // empty, and the loop never compares them.
  std::vector<int> offsets;
};

// Answers are read more strictly than typed moves: "RU" and "R." are refused here, though
// parse_moves takes moves and dots without blanks between them. The mark yields no step but still
// takes up room: in the first case L' starts at 9, the dot is at 12 and B2 starts at 14.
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
    // A refused answer holds no steps, so the optional must not be dereferenced below.
    if (!steps) continue;
    std::vector<int> moves, offsets;
    for (const auto& s : *steps) {
      moves.push_back(s.move);
      offsets.push_back(s.offset);
      // The slice equals the move's name only because these cases use the plain apostrophe; the
      // pasted marks are checked by length in the next test.
      EXPECT_EQ(std::string(c.text).substr(s.offset, s.length), move_name(s.move));
    }
    EXPECT_EQ(moves, c.moves) << "'" << c.text << "'";
    EXPECT_EQ(offsets, c.offsets) << "'" << c.text << "'";
  }
}

// Answer text with a typographic apostrophe or a prime (U+2019, U+2018, U+2032) for "'": each
// step spans the letter and the mark's three bytes.
TEST(MoveAnswer, ReadsPastedInverseMarks) {
  // R and its mark fill bytes 0 to 3 and a blank is at 4, so U starts at 5; the dot at 10 moves F
  // on to 12. The plain L' at the end stays two bytes long.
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
  // Each face appears at least once. Half turns name no direction, as both ways end the same.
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

// Move text as people paste it: each text makes the cube that face turns alone make (read by
// parse_moves), held the standard way, and says whether the whole cube had to be turned back.
TEST(PastedMoveText, MakesTheCubeItsTurnsMake) {
  const struct {
    std::string_view text;
    std::string_view face_turns;  // the same cube, held the standard way
    bool turned_whole;
  } cases[] = {
      {"U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'",
       "U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'", false},
      {"R2' R3 U1", "R2 R' U", false},
      {"R\u2019 U\u2018", "R' U'", false},
      // Wide turns in both spellings: a face and the middle layer, which leaves the centres
      // turned as after the opposite face's turn and a whole-cube turn.
      {"r", "L", true},
      {"Rw", "L", true},
      {"Rw2", "L2", true},
      {"r'", "L'", true},
      {"u d f b l", "D U B F R", true},
      {"Uw", "D", true},
      {"Fw'", "B'", true},
      {"Lw2", "R2", true},
      {"Dw Bw", "U L", true},  // after Dw the left face is in front: Bw turns it
      // Slices: M as L, E as D, S as F.
      {"M", "R L'", true},
      {"M'", "R' L", true},
      {"E2", "U2 D2", true},
      {"S", "F' B", true},
      {"x y z x2 y' z'", "", true},
      // A turn after a whole-cube turn turns the face that is now there.
      {"y R U R'", "B U B'", true},
      {"x U", "F", true},
      {"z U", "L", true},
      // Back where they were: no whole turn was needed.
      {"r U r'", "L F L'", false},
      {"x x'", "", false},
      // Groups: repeated, inverted, nested.
      {"(R U R' U')3", "R U R' U' R U R' U' R U R' U'", false},
      {"(R U)2'", "U' R' U' R'", false},
      {"((R)2 U)2", "R2 U R2 U", false},
      {"(R U R' U')9999", "R U R' U' R U R' U' R U R' U'", false},  // order 6
      {"((R U R' U')9999)9999", "R U R' U' R U R' U' R U R' U'", false},
      // Comments and separators.
      {"R U [the first pair] F {pair} B // a note R\nD", "R U F B D", false},
      {"R U . F, B", "R U F B", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    const MoveTextReading r = read_move_text(c.text);
    ASSERT_TRUE(r.ok) << '"' << c.text << "\": '" << c.text.substr(r.error_pos, 1) << "' "
                      << r.problem;
    std::vector<int> moves;
    ASSERT_TRUE(parse_moves(c.face_turns, moves)) << c.face_turns;
    EXPECT_EQ(r.facelets, facelets_after_moves(moves)) << '"' << c.text << '"';
    EXPECT_EQ(r.turned_whole, c.turned_whole) << '"' << c.text << '"';
  }
}

TEST(PastedMoveText, RefusesAtTheCharacterAtFaultAndSaysWhy) {
  const struct {
    std::string_view text;
    std::size_t error_pos;
    std::string_view problem;
  } cases[] = {
      {"R U q", 4, "is no move"},
      {"2R", 0, "is no move"},
      {"Mw", 1, "is no move"},
      {"R U W", 4, "is no move"},
      {"(R U", 0, "opens a group that is never closed"},
      {"((R U) F", 0, "opens a group that is never closed"},
      {"R)", 1, "closes no group"},
      {"R [the end", 2, "opens a comment that is never closed"},
      {"R {x", 2, "opens a comment that is never closed"},
      {"R12345", 1, "is a count over 9999"},
      {"(R)10000", 3, "is a count over 9999"},
  };
  for (const auto& c : cases) {
    const MoveTextReading r = read_move_text(c.text);
    EXPECT_FALSE(r.ok) << '"' << c.text << '"';
    EXPECT_EQ(r.error_pos, c.error_pos) << '"' << c.text << '"';
    EXPECT_EQ(r.problem, c.problem) << '"' << c.text << '"';
  }
}

}  // namespace
