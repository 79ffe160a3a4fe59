// Choosing among answers: move sets, the exact membership of a cube in a move set's group, the
// small group's table, restricted answers, quarter-turn answers and lists, each against an
// independent count: breadth-first distances met in the middle, and plain enumeration of every
// canonical sequence.
#include <gtest/gtest.h>
#include <quorvel/choice.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "choice/group.h"
#include "choice/group_table.h"
#include "cube_testing.h"
#include "optimal_testing.h"
#include "scramble.h"
#include "table_fixture.h"

using namespace cube_testing;
using optimal_testing::Key;
using optimal_testing::KeyHash;
using optimal_testing::keyOf;

namespace {

uint32_t setOf(std::string_view text) {
  const std::optional<uint32_t> set = choice::parse_move_set(text);
  EXPECT_TRUE(set) << text;
  return set.value_or(0);
}

std::vector<int> movesIn(uint32_t set) {
  std::vector<int> moves;
  for (int m = 0; m < 18; ++m) {
    if ((set >> m & 1u) != 0) moves.push_back(m);
  }
  return moves;
}

int cost(int m, choice::Metric metric) {
  return metric == choice::Metric::QuarterTurns && m % 3 == 1 ? 2 : 1;
}

// Every cube within `radius` (in the metric) of solved with the moves of a set, and its
// distance: a plain breadth-first search by cost (Dijkstra on costs 1 and 2).
struct Ball {
  std::unordered_map<Key, int, KeyHash> distance;
  std::vector<std::pair<CubieCube, int>> cubes;
};
Ball ballOf(uint32_t set, choice::Metric metric, int radius) {
  Ball b;
  std::vector<std::vector<CubieCube>> byCost(static_cast<std::size_t>(radius + 3));
  byCost[0].push_back(solved());
  for (int d = 0; d <= radius; ++d) {
    for (std::size_t i = 0; i < byCost[d].size(); ++i) {
      const CubieCube c = byCost[d][i];
      if (!b.distance.emplace(keyOf(c), d).second) continue;
      b.cubes.emplace_back(c, d);
      for (const int m : movesIn(set)) {
        CubieCube n = c;
        apply_move(n, m);
        const int nd = d + cost(m, metric);
        if (nd <= radius && !b.distance.contains(keyOf(n))) byCost[nd].push_back(n);
      }
    }
  }
  return b;
}

// The distance of a cube within 2 * radius, met in the middle: cube * y is in the ball for some
// y of the ball (the inverse of y's moves are the answer's first part). -1 beyond.
int metDistance(const Ball& b, const CubieCube& cube) {
  int best = -1;
  for (const auto& [y, dy] : b.cubes) {
    CubieCube after = cube;
    multiply(&after, &y);
    const auto it = b.distance.find(keyOf(after));
    if (it != b.distance.end() && (best < 0 || dy + it->second < best)) best = dy + it->second;
  }
  return best;
}

std::vector<int> randomMovesOf(std::mt19937_64& rng, uint32_t set, int count) {
  const std::vector<int> moves = movesIn(set);
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(moves[rng() % moves.size()]);
  return out;
}

int lengthIn(const std::vector<int>& moves, choice::Metric metric) {
  int l = 0;
  for (const int m : moves) l += cost(m, metric);
  return l;
}

// Every canonical sequence of the set's moves of length (in the metric) at most `most` that
// solves the cube, by length, then in move order: a plain walk through all of them.
std::vector<std::vector<int>> enumerate(const CubieCube& cube, uint32_t set, choice::Metric metric,
                                        int most) {
  std::vector<std::vector<int>> found;
  std::vector<int> path;
  for (int length = 0; length <= most; ++length) {
    const auto walk = [&](auto&& self, const CubieCube& c, int last, int left) -> void {
      if (left == 0) {
        if (same(c, solved())) found.push_back(path);
        return;
      }
      for (const int m : movesIn(set)) {
        const int f = m / 3;
        if (f == last || f == last - 3 || cost(m, metric) > left) continue;
        CubieCube n = c;
        apply_move(n, m);
        path.push_back(m);
        self(self, n, f, left - cost(m, metric));
        path.pop_back();
      }
    };
    walk(walk, cube, -1, length);
  }
  return found;
}

TEST(MoveSets, ReadFacesAndTurns) {
  struct Case {
    const char* text;
    const char* shown;  // "" for text that is refused
  };
  const Case cases[] = {
      {"R U", "U R"},   {"RUF", "U R F"}, {"U D R2 L2 F2 B2", "U R2 F2 D L2 B2"},
      {"R U'", "U' R"}, {"U, R", "U R"},  {"", ""},
      {"R X", ""},      {"r", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<uint32_t> set = choice::parse_move_set(c.text, &error);
    if (*c.shown == '\0') {
      EXPECT_FALSE(set);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(set);
      EXPECT_EQ(choice::move_set_text(*set), c.shown);
    }
  }
}

TEST(MoveSets, GroupSizesAreExact) {
  EXPECT_EQ(choice::group_size(setOf("R U")), "73483200");
  EXPECT_EQ(choice::group_size(setOf("U D R2 L2 F2 B2")), "19508428800");
  EXPECT_EQ(choice::group_size(choice::kAllMoves), "43252003274489856000");
  EXPECT_EQ(choice::group_size(setOf("U")), "4");
  EXPECT_EQ(choice::group_size(setOf("R2 U2")), "12");
}

TEST(Membership, CubesInAndOutOfEachGroup) {
  std::mt19937_64 rng(361);
  const uint32_t ru = setOf("R U");
  const uint32_t halfTurns = setOf("U D R2 L2 F2 B2");
  const uint32_t ruf = setOf("R U F");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    for (const uint32_t set : {ru, halfTurns, ruf}) {
      CubieCube c = solved();
      apply_moves(c, randomMovesOf(rng, set, 40));
      EXPECT_TRUE(choice::check_membership(facelets_of(c), set).member);
    }
    // An R U cube after one more F: the F turn moves pieces R and U never reach (the flip of
    // the edges), and after an L turn, which takes corners to the L side.
    CubieCube c = solved();
    apply_moves(c, randomMovesOf(rng, ru, 40));
    CubieCube withF = c;
    apply_move(withF, 6);  // F
    const choice::Membership out = choice::check_membership(facelets_of(withF), ru);
    EXPECT_FALSE(out.member);
    EXPECT_NE(out.reason.find("the moves U R cannot solve this cube"), std::string::npos);
    EXPECT_TRUE(choice::check_membership(facelets_of(withF), ruf).member);
    // A half-turn cube after a quarter turn of R: out of U D R2 L2 F2 B2.
    CubieCube h = solved();
    apply_moves(h, randomMovesOf(rng, halfTurns, 40));
    apply_move(h, 3);  // R
    EXPECT_FALSE(choice::check_membership(facelets_of(h), halfTurns).member);
  }
}

TEST(Membership, TwoCornersExchangedAreOutOfTheGroupOfRAndU) {
  // R and U move six corners, but only in 120 of their 720 orders: no exchange of two corners
  // alone is among them. Exchanging URF and UFL (with UF and UL, for a solvable cube) after any
  // R U cube leaves every piece where R and U can take it and still out of their group; the
  // whole-cube search finds the cube solvable.
  std::mt19937_64 rng(362);
  const uint32_t ru = setOf("R U");
  for (int round = 0; round < 10; ++round) {
    CubieCube c = solved();
    apply_moves(c, randomMovesOf(rng, ru, 30));
    std::swap(c.cp[URF], c.cp[UFL]);
    std::swap(c.co[URF], c.co[UFL]);
    std::swap(c.ep[UF], c.ep[UL]);
    std::swap(c.eo[UF], c.eo[UL]);
    ASSERT_EQ(verify(&c), 0);
    const choice::Membership m = choice::check_membership(facelets_of(c), ru);
    EXPECT_FALSE(m.member);
    EXPECT_NE(m.reason.find("never make this arrangement"), std::string::npos) << m.reason;
  }
}

TEST(Slices, LengthsAndNotation) {
  struct Case {
    const char* moves;
    int face, quarter, slice;
    const char* notation;
  };
  const Case cases[] = {
      {"R L'", 2, 2, 1, "M"},     {"R' L", 2, 2, 1, "M'"},    {"R2 L2", 2, 4, 1, "M2"},
      {"U D'", 2, 2, 1, "E"},     {"F B'", 2, 2, 1, "S'"},    {"R L", 2, 2, 2, "R L"},
      {"R L' U", 3, 3, 2, "M F"}, {"U D' R", 3, 3, 2, "E B"}, {"R2 U F'", 3, 4, 3, "R2 U F'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    const std::vector<int> moves = moves_of(c.moves);
    const choice::AnswerLengths l = choice::answer_lengths(moves);
    EXPECT_EQ(l.face_turns, c.face);
    EXPECT_EQ(l.quarter_turns, c.quarter);
    EXPECT_EQ(l.slice_turns, c.slice);
    EXPECT_EQ(choice::slice_notation(moves), c.notation);
  }
}

// A cube of 54 stickers in space, apart from the cube model: each sticker has the place of its
// piece (coordinates -1, 0, 1 along R, U, F), the direction it faces, and its colour (the
// direction it faced when solved). A turn rotates one layer by a quarter turn clockwise as seen
// from the side of the axis given.
struct Sticker {
  std::array<int, 3> at, facing, colour;
};
using Axis = std::array<int, 3>;
std::array<int, 3> turnedClockwise(const Axis& a, const std::array<int, 3>& v) {
  // -90 degrees about a: (a.v) a - a x v
  const int dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
  const std::array<int, 3> cross = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2],
                                    a[0] * v[1] - a[1] * v[0]};
  return {dot * a[0] - cross[0], dot * a[1] - cross[1], dot * a[2] - cross[2]};
}
struct SpaceCube {
  std::vector<Sticker> stickers;
  SpaceCube() {
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        for (int z = -1; z <= 1; ++z)
          for (const Axis& n : {Axis{1, 0, 0}, Axis{-1, 0, 0}, Axis{0, 1, 0}, Axis{0, -1, 0},
                                Axis{0, 0, 1}, Axis{0, 0, -1}}) {
            const std::array<int, 3> at = {x, y, z};
            if (at[0] * n[0] + at[1] * n[1] + at[2] * n[2] == 1) stickers.push_back({at, n, n});
          }
  }
  // Turns the layer whose places p have p.axis == depth (1: the face, 0: the middle).
  void turn(const Axis& axis, int depth, int quarters) {
    for (int q = 0; q < quarters; ++q) {
      for (Sticker& s : stickers) {
        if (s.at[0] * axis[0] + s.at[1] * axis[1] + s.at[2] * axis[2] != depth) continue;
        s.at = turnedClockwise(axis, s.at);
        s.facing = turnedClockwise(axis, s.facing);
      }
    }
  }
  // A move's text: a face letter U R F D L B or a slice M E S, then nothing, 2 or '.
  void play(std::string_view text) {
    const std::string letters = "URFDLBMES";
    const Axis axes[9] = {{0, 1, 0},  {1, 0, 0},  {0, 0, 1},  {0, -1, 0}, {-1, 0, 0},
                          {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t k = letters.find(text[i]);
      if (k == std::string::npos) continue;
      int quarters = 1;
      if (i + 1 < text.size() && text[i + 1] == '2') quarters = 2;
      if (i + 1 < text.size() && text[i + 1] == '\'') quarters = 3;
      turn(axes[k], k < 6 ? 1 : 0, quarters);
    }
  }
  // How many stickers of each colour each side shows, sides and colours in face order.
  static int faceOf(const std::array<int, 3>& d) {
    const Axis order[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
    return static_cast<int>(std::find(order, order + 6, d) - order);
  }
  std::array<std::array<int, 6>, 6> colourCounts() const {
    std::array<std::array<int, 6>, 6> counts{};
    for (const Sticker& s : stickers) ++counts[faceOf(s.facing)][faceOf(s.colour)];
    return counts;
  }
  static std::array<std::array<int, 6>, 6> colourCounts(const std::string& facelets) {
    std::array<std::array<int, 6>, 6> counts{};
    for (int k = 0; k < 54; ++k) ++counts[k / 9][kFaceLetters.find(facelets[k])];
    return counts;
  }
  // Every side shows one colour (the cube may be held in another way).
  bool solvedAsHeld() const {
    std::map<std::array<int, 3>, std::array<int, 3>> seen;
    for (const Sticker& s : stickers) {
      const auto [it, added] = seen.emplace(s.facing, s.colour);
      if (!added && it->second != s.colour) return false;
    }
    return true;
  }
};

TEST(Slices, SliceNotationSolvesTheCubeHeldAnotherWay) {
  // Scrambles rich in turns of opposite faces; their undoing written with slices must still
  // solve a cube in space (whose face turns are checked against the cube model first).
  std::mt19937_64 rng(368);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> scramble;
    for (int i = 0; i < 6; ++i) {
      const int face = static_cast<int>(rng() % 3);
      const int power = static_cast<int>(rng() % 3);
      scramble.push_back(3 * face + power);
      if (rng() % 4 != 0) scramble.push_back(3 * (face + 3) + (rng() % 2 == 0 ? 2 - power : power));
    }
    const std::vector<int> answer = optimal_testing::undoing(scramble);
    SCOPED_TRACE(moves_to_string(scramble));
    SpaceCube plain;
    plain.play(moves_to_string(scramble));
    SpaceCube sliced = plain;
    plain.play(moves_to_string(answer));
    EXPECT_TRUE(plain.solvedAsHeld());
    // The cube in space agrees with the cube model on the face turns: each side shows as many
    // stickers of each colour.
    EXPECT_EQ(sliced.colourCounts(), SpaceCube::colourCounts(facelets_after_moves(scramble)));
    const std::string notation = choice::slice_notation(answer);
    sliced.play(notation);
    EXPECT_TRUE(sliced.solvedAsHeld()) << notation;
    EXPECT_EQ(choice::answer_lengths(answer).slice_turns,
              static_cast<int>(std::count(notation.begin(), notation.end(), ' ') + 1));
  }
}

class Choice : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = table_fixture::shared_tables_dir(); }
  choice::ChoiceResult solve(const CubieCube& cube, uint32_t set, choice::Metric metric,
                             int extra = 0, int count = 1, bool groupTable = true) {
    facelets_ = facelets_of(cube);
    choice::ChoiceRequest r;
    r.facelets = facelets_;
    r.moves = set;
    r.metric = metric;
    r.list = count > 1 || extra > 0;
    r.extra = extra;
    r.count = count;
    r.threads = 2;
    r.table_dir = dir_.c_str();
    r.group_table = groupTable;
    return choice::solve_choice(r);
  }
  std::string dir_;
  std::string facelets_;
};

TEST_F(Choice, RestrictedAnswersUseTheMovesAndHaveTheGroupDistance) {
  std::mt19937_64 rng(363);
  struct Group {
    const char* moves;
    bool table;  // the group's table answers (else the whole-cube search)
  };
  for (const Group g : {Group{"R U", true}, Group{"R U", false}, Group{"U D R2 L2 F2 B2", false},
                        Group{"R U F", false}}) {
    SCOPED_TRACE(g.moves);
    const uint32_t set = setOf(g.moves);
    const Ball b = ballOf(set, choice::Metric::FaceTurns, 5);
    for (int round = 0; round < 6; ++round) {
      const CubieCube cube = [&] {
        CubieCube c = solved();
        apply_moves(c, randomMovesOf(rng, set, 9));
        return c;
      }();
      const int expected = metDistance(b, cube);
      ASSERT_GE(expected, 0);
      const choice::ChoiceResult r = solve(cube, set, choice::Metric::FaceTurns, 0, 1, g.table);
      ASSERT_EQ(r.end, choice::ChoiceEnd::Proven);
      EXPECT_EQ(r.group_table, g.table);
      ASSERT_EQ(r.answers.size(), 1u);
      const std::vector<int>& a = r.answers[0];
      EXPECT_EQ(static_cast<int>(a.size()), expected);
      EXPECT_EQ(r.shortest, expected);
      for (const int m : a) EXPECT_NE(set >> m & 1u, 0u) << moves_to_string(a);
      CubieCube after = cube;
      apply_moves(after, a);
      EXPECT_TRUE(same(after, solved())) << moves_to_string(a);
    }
  }
}

TEST_F(Choice, TheGroupTableAndTheWholeCubeSearchGiveTheSameFirstAnswer) {
  std::mt19937_64 rng(364);
  const uint32_t ru = setOf("R U");
  for (int round = 0; round < 8; ++round) {
    CubieCube c = solved();
    apply_moves(c, randomMovesOf(rng, ru, 10));
    const choice::ChoiceResult table = solve(c, ru, choice::Metric::FaceTurns, 0, 1, true);
    const choice::ChoiceResult search = solve(c, ru, choice::Metric::FaceTurns, 0, 1, false);
    EXPECT_EQ(table.answers, search.answers);
  }
}

TEST_F(Choice, RefusesACubeOutOfTheGroupAtOnce) {
  CubieCube c = solved();
  apply_moves(c, moves_of("R U R' F"));
  const choice::ChoiceResult r = solve(c, setOf("R U"), choice::Metric::FaceTurns);
  EXPECT_EQ(r.end, choice::ChoiceEnd::NotInGroup);
  EXPECT_TRUE(r.answers.empty());
  EXPECT_FALSE(r.reason.empty());
}

TEST_F(Choice, QuarterTurnLengthsAreTheQuarterTurnDistance) {
  std::mt19937_64 rng(365);
  const Ball b = ballOf(choice::kAllMoves, choice::Metric::QuarterTurns, 4);
  const Ball bru = ballOf(setOf("R U"), choice::Metric::QuarterTurns, 5);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // Up to 8 quarter turns: within twice the ball's radius.
    std::vector<int> scramble;
    while (lengthIn(scramble, choice::Metric::QuarterTurns) < 7) {
      scramble.push_back(static_cast<int>(rng() % 18));
    }
    const CubieCube cube = optimal_testing::cubeAfter(scramble);
    const int expected = metDistance(b, cube);
    ASSERT_GE(expected, 0);
    const choice::ChoiceResult r = solve(cube, choice::kAllMoves, choice::Metric::QuarterTurns);
    ASSERT_EQ(r.end, choice::ChoiceEnd::Proven);
    EXPECT_EQ(lengthIn(r.answers.at(0), choice::Metric::QuarterTurns), expected);
    EXPECT_EQ(r.shortest, expected);
    CubieCube after = cube;
    apply_moves(after, r.answers[0]);
    EXPECT_TRUE(same(after, solved()));

    // In the group of R and U, from its table.
    CubieCube ru = solved();
    apply_moves(ru, randomMovesOf(rng, setOf("R U"), 6));
    const choice::ChoiceResult q = solve(ru, setOf("R U"), choice::Metric::QuarterTurns);
    ASSERT_EQ(q.end, choice::ChoiceEnd::Proven);
    EXPECT_EQ(q.shortest, metDistance(bru, ru));
  }
}

TEST_F(Choice, ListsHoldEverySequenceUpToTheLengthInOrder) {
  std::mt19937_64 rng(366);
  struct Case {
    uint32_t set;
    choice::Metric metric;
    bool table;
  };
  const Case cases[] = {
      {choice::kAllMoves, choice::Metric::FaceTurns, false},
      {choice::kAllMoves, choice::Metric::QuarterTurns, false},
      {setOf("R U"), choice::Metric::FaceTurns, true},
      {setOf("R U"), choice::Metric::FaceTurns, false},
      {setOf("R U"), choice::Metric::QuarterTurns, true},
      {setOf("U D R2 L2 F2 B2"), choice::Metric::FaceTurns, false},
  };
  for (const Case& c : cases) {
    for (int extra = 0; extra <= 2; ++extra) {
      SCOPED_TRACE(choice::move_set_text(c.set) + (c.table ? " table" : "") + " extra " +
                   std::to_string(extra) +
                   (c.metric == choice::Metric::QuarterTurns ? " qtm" : " ftm"));
      CubieCube cube = solved();
      apply_moves(cube, randomMovesOf(rng, c.set, 3));
      const choice::ChoiceResult r = solve(cube, c.set, c.metric, extra, 100000, c.table);
      ASSERT_EQ(r.end, choice::ChoiceEnd::Proven);
      ASSERT_GE(r.shortest, 0);
      const std::vector<std::vector<int>> all =
          enumerate(cube, c.set, c.metric, r.shortest + extra);
      EXPECT_EQ(r.answers, all);
      EXPECT_EQ(r.found, all.size());
      ASSERT_FALSE(all.empty());
      EXPECT_EQ(lengthIn(all.front(), c.metric), r.shortest);
      // The cap keeps the first ones, and the count stays that of all.
      const choice::ChoiceResult capped = solve(cube, c.set, c.metric, extra, 2, c.table);
      EXPECT_EQ(capped.found, all.size());
      EXPECT_EQ(capped.answers,
                std::vector<std::vector<int>>(all.begin(),
                                              all.begin() + std::min<std::size_t>(2, all.size())));
    }
  }
}

TEST_F(Choice, QuickAnswersImproveOnEachOther) {
  const std::string cube = random_facelet_set(1, 367)[0];
  const std::vector<std::vector<int>> answers = choice::quick_answers(cube, 3, 2.0, dir_.c_str());
  ASSERT_FALSE(answers.empty());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    CubieCube c = cubie_of(cube);
    apply_moves(c, answers[i]);
    EXPECT_TRUE(same(c, solved()));
    if (i > 0) {
      EXPECT_LT(answers[i - 1].size(), answers[i].size());
    }
  }
}

}  // namespace
