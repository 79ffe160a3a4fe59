// The editor's colour-letter to facelet-letter conversion.
#include "facelet_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct ColorCase {
  int letter;
  int face;
};

TEST(ColorToFacelet, MapsEachColourLetterInEitherCase) {
  const ColorCase cases[] = {
      {'W', 'U'}, {'Y', 'D'}, {'R', 'R'}, {'O', 'L'}, {'G', 'F'}, {'B', 'B'},
      {'w', 'U'}, {'y', 'D'}, {'r', 'R'}, {'o', 'L'}, {'g', 'F'}, {'b', 'B'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(color_to_facelet(c.letter), c.face)
        << "letter '" << static_cast<char>(c.letter) << "'";
  }
}

TEST(ColorToFacelet, RejectsEverythingElse) {
  // Face letters that are not colour letters, the ends of the lookup range and beyond it,
  // digits, blanks, punctuation, a NUL and bytes outside ASCII.
  const int rejected[] = {'U', 'F', 'D', 'L', 'u', 'f',  'd',  'l', 'A', 'a', 'C', 'E', 'X', 'x',
                          'Z', 'z', '0', '9', ' ', '\t', '\n', '?', '@', '[', 0,   200, 255, -1};
  for (int letter : rejected) {
    EXPECT_EQ(color_to_facelet(letter), '?') << "letter code " << letter;
  }
}

struct BuildCase {
  const char* name;
  const char* faces[6];  // up, right, front, down, left, back
  int expected_return;
  const char* expected_out;  // the 54 letters on success; nullptr when it fails
};

constexpr const char* kSolved[6] = {"WWWWWWWWW", "RRRRRRRRR", "GGGGGGGGG",
                                    "YYYYYYYYY", "OOOOOOOOO", "BBBBBBBBB"};

TEST(BuildFaceletString, AcceptsColourLettersInAnyMix) {
  const BuildCase cases[] = {
      {"solved colours, upper case",
       {kSolved[0], kSolved[1], kSolved[2], kSolved[3], kSolved[4], kSolved[5]},
       1,
       "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB"},
      {"solved colours, lower case",
       {"wwwwwwwww", "rrrrrrrrr", "ggggggggg", "yyyyyyyyy", "ooooooooo", "bbbbbbbbb"},
       1,
       "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB"},
      {"mixed case and mixed colours",
       {"WyRoGbwYr", "OgBWYROGB", "bgorywBGO", "RYWwyrogb", "GGGGGOOOO", "YRBWOGyrb"},
       1,
       "UDRLFBUDRLFBUDRLFBBFLRDUBFLRDUUDRLFBFFFFFLLLLDRBULFDRB"},
      {"54 white stickers: counts are not checked",
       {"WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW", "WWWWWWWWW"},
       1,
       "UUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUU"},
  };
  for (const auto& c : cases) {
    char out[64];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(build_facelet_string(c.faces[0], c.faces[1], c.faces[2], c.faces[3], c.faces[4],
                                   c.faces[5], out),
              c.expected_return)
        << c.name;
    EXPECT_EQ(std::string(out), c.expected_out) << c.name;
    EXPECT_EQ(out[55], '#') << c.name << ": wrote past the terminator";
  }
}

struct RejectCase {
  const char* name;
  int bad_face;      // 0..5: up, right, front, down, left, back
  const char* face;  // replaces the solved colours of that face
  int written;       // letters of the bad face converted before the bad one is met
};

TEST(BuildFaceletString, RejectsBadFacesAfterWritingTheGoodOnesBeforeThem) {
  const char early_zero[] = {'W', 'W', 'W', '\0', 'W', 'W', 'W', 'W', 'W', '\0'};
  const RejectCase cases[] = {
      {"8 letters", 0, "WWWWWWWW", 0},
      {"10 letters", 1, "RRRRRRRRRR", 0},
      {"empty", 2, "", 0},
      {"early zero byte", 3, early_zero, 0},
      {"E (inside B..Y, no colour)", 4, "OOOOEOOOO", 4},
      {"A (below B)", 5, "BBBBBBBBA", 8},
      {"Z (above Y)", 0, "ZWWWWWWWW", 0},
      {"digit", 1, "RRRR1RRRR", 4},
      {"blank", 2, "GGGG GGGG", 4},
      {"face letter U is no colour", 3, "YYYYYYYYU", 8},
      {"lower-case e", 4, "eOOOOOOOO", 0},
      {"byte above ASCII", 5,
       "BBBB\xc3\xa9"
       "BBB",
       4},
      {"only the back face is bad", 5, "BBBBBBBB?", 8},
  };
  const char* const solved_faces[6] = {"UUUUUUUUU", "RRRRRRRRR", "FFFFFFFFF",
                                       "DDDDDDDDD", "LLLLLLLLL", "BBBBBBBBB"};
  for (const auto& c : cases) {
    const char* faces[6];
    for (int i = 0; i < 6; ++i) faces[i] = i == c.bad_face ? c.face : kSolved[i];
    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(build_facelet_string(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5], out),
              0)
        << c.name;
    // Every face before the bad one has been written; nothing of the bad face past its first
    // bad letter, nothing after it, and no terminator.
    for (int i = 0; i < c.bad_face; ++i) {
      EXPECT_EQ(std::string(out + 9 * i, 9), solved_faces[i]) << c.name << ", face " << i;
    }
    for (int j = 0; j < c.written; ++j) {
      EXPECT_EQ(out[9 * c.bad_face + j], solved_faces[c.bad_face][0]) << c.name << ", letter " << j;
    }
    for (int j = 9 * c.bad_face + c.written; j < 64; ++j) {
      ASSERT_EQ(out[j], '#') << c.name << ": byte " << j << " written";
    }
    EXPECT_EQ(std::memchr(out, '\0', sizeof out), nullptr) << c.name << ": terminated";
  }
}

}  // namespace
