// Partial cubes: the painting's check, the masks, and the shortest answer for what is painted,
// against breadth-first distances computed here on facelet strings alone.
#include <gtest/gtest.h>
#include <quorvel/cube.h>
#include <quorvel/moves.h>
#include <quorvel/partial.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "partial/masks.h"
#include "partial/partial_cube.h"
#include "partial/partial_search.h"
#include "partial/pattern_db.h"
#include "temp_files.h"

namespace {

const std::string kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

std::string after(std::string_view cube, const std::vector<int>& moves) {
  return partial::apply_moves(cube, moves);
}

std::vector<int> random_moves(std::mt19937_64& rng, int count) {
  std::vector<int> moves;
  for (int i = 0; i < count; ++i) moves.push_back(static_cast<int>(rng() % 18));
  return moves;
}

std::string masked(const std::string& cube, const std::string& mask) {
  std::string error;
  const std::string out = mask_cube(cube, mask, &error);
  EXPECT_EQ(error, "") << mask;
  return out;
}

TEST(PartialCube, RotationsTakeFaceTurnsToFaceTurns) {
  const partial::Rotations& r = partial::rotations();
  std::string labels(54, ' ');
  for (int i = 0; i < 54; ++i) labels[i] = static_cast<char>(' ' + i);
  auto rotate = [&](int n, const std::string& s) {
    std::string out = s;
    for (int i = 0; i < 54; ++i) out[r.facelet[n][i]] = s[i];
    return out;
  };
  std::vector<std::array<uint8_t, 54>> distinct;
  for (int n = 0; n < partial::kRotations; ++n) {
    distinct.push_back(r.facelet[n]);
    for (int m = 0; m < 18; ++m)
      EXPECT_EQ(rotate(n, after(labels, {m})), after(rotate(n, labels), {r.move[n][m]}))
          << "rotation " << n << " move " << m;
  }
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

TEST(PartialCube, SlotsFollowTheStickers) {
  // The tracked pieces' slots after random moves are in place exactly when the painted stickers
  // are, for paintings of every mask.
  std::mt19937_64 rng(5);
  for (const char* name : {"cross:D", "2x2x2:DLB", "oll:D", "f2l:U", "first-block:DL"}) {
    const std::string start = masked(kSolved, name);
    for (int round = 0; round < 200; ++round) {
      const std::vector<int> moves = random_moves(rng, static_cast<int>(rng() % 4));
      partial::PartialCube cube = partial::read_partial(start);
      for (int m : moves)
        for (auto& p : cube.pieces)
          p.slot = partial::slot_moves()[static_cast<int>(p.kind)][m][p.slot];
      EXPECT_EQ(partial::pieces_in_place(cube.pieces),
                partial::painted_part_solved(after(start, moves)))
          << name << " " << moves_to_string(moves);
    }
  }
}

TEST(PartialCube, MasksNameTheirParts) {
  struct Case {
    const char* name;
    std::vector<std::string> full;
    int painted;  // stickers kept, centres included
  };
  const Case cases[] = {
      {"cross", {"cross:D"}, 14},
      {"xcross", {"xcross:D:FR"}, 19},
      {"xcross:U:BL", {"xcross:U:BL"}, 19},
      {"xcross:F:any", {"xcross:F:UR", "xcross:F:UL", "xcross:F:DR", "xcross:F:DL"}, 19},
      {"f2l-pair:D:RF", {"f2l-pair:D:RF"}, 19},
      {"2x2x2:BDL", {"2x2x2:BDL"}, 15},
      {"2x2x3", {"2x2x3:DL"}, 22},
      {"first-block", {"first-block:DL"}, 18},
      {"f2l", {"f2l:D"}, 34},
      {"oll", {"oll:D"}, 42},
      {"ll:U", {"ll:U"}, 54},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(expand_mask_name(c.name, &error), c.full) << c.name << ": " << error;
    const std::array<bool, 54> keep = partial::mask_facelets(c.full[0]);
    EXPECT_EQ(std::count(keep.begin(), keep.end(), true), c.painted) << c.name;
  }
  std::string error;
  EXPECT_EQ(expand_mask_name("cross:any", &error).size(), 6u);
  EXPECT_EQ(expand_mask_name("xcross:any", &error).size(), 24u);
  EXPECT_EQ(expand_mask_name("2x2x2:any", &error).size(), 8u);
  EXPECT_EQ(expand_mask_name("2x2x3:any", &error).size(), 12u);
  EXPECT_EQ(expand_mask_name("first-block:any", &error).size(), 24u);
  for (const char* bad : {"crosss", "cross:Q", "xcross:D:UR", "2x2x2:DL", "cross:D:FR", "f2l:DU"}) {
    error.clear();
    EXPECT_TRUE(expand_mask_name(bad, &error).empty()) << bad;
    EXPECT_NE(error, "") << bad;
  }
}

TEST(PartialCube, MasksFollowThePieces) {
  // The cross of a scrambled cube, greyed, shows the D edges' stickers wherever they went: the
  // scramble's inverse solves it, and after it the greyed cube is the greyed solved cube.
  const std::vector<int> scramble = {4, 1, 9, 14, 3, 5, 16};
  std::vector<int> inverse;
  for (auto it = scramble.rbegin(); it != scramble.rend(); ++it)
    inverse.push_back(inverse_move(*it));
  for (const char* name : {"cross:D", "xcross:U:BL", "2x2x2:URF", "oll:D", "first-block:UF"}) {
    const std::string cube = masked(facelets_after_moves(scramble), name);
    EXPECT_EQ(after(cube, inverse), masked(kSolved, name)) << name;
  }
  std::string error;
  EXPECT_EQ(mask_cube("XUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB", "cross:D", &error),
            "");
  EXPECT_NE(error, "");
  // A pair on a solved cross: R U R' keeps the D cross and moves the FR pair; a cube whose
  // cross is not solved is refused, pointing to the xcross.
  const std::string pairOut = after(kSolved, {3, 0, 5});
  EXPECT_EQ(mask_cube(pairOut, "f2l-pair:D:FR", &error), masked(pairOut, "xcross:D:FR"));
  error.clear();
  EXPECT_EQ(mask_cube(after(kSolved, {6}), "f2l-pair:D:FR", &error), "");
  EXPECT_NE(error.find("cross on D is solved"), std::string::npos) << error;
  EXPECT_NE(error.find("xcross:D:FR"), std::string::npos) << error;
}

TEST(PartialCube, PaintingsNoCubeCanShowAreRefusedNamingTheStickers) {
  // Facelets: U1..U9 = 0..8, R 9..17, F 18..26, D 27..35, L 36..44, B 45..53.
  auto paint = [](std::string cube, std::initializer_list<std::pair<int, char>> stickers) {
    for (auto [f, c] : stickers) cube[f] = c;
    return cube;
  };
  const std::string grey = masked(kSolved, "cross:D");  // the D cross, the rest grey
  struct Case {
    std::string facelets;
    partial::Fault fault;
    std::vector<int> blamed;
  };
  const std::string whole = facelets_after_moves(std::vector<int>{3, 4});
  const Case cases[] = {
      {paint(grey, {{0, 'Q'}}), partial::Fault::BadCharacter, {0}},
      {paint(grey, {{4, 'X'}}), partial::Fault::CentreGrey, {4}},
      // UF edge painted U and D: no piece has two opposite colours.
      {paint(grey, {{7, 'U'}, {19, 'D'}}), partial::Fault::UnknownPiece, {7, 19}},
      // A second DF edge, painted on UF.
      {paint(grey, {{7, 'D'}, {19, 'F'}}), partial::Fault::PieceTwice, {7, 19, 25, 28}},
      // Five edges show only a U sticker: the cube has four such edges.
      {paint(grey, {{1, 'U'}, {3, 'U'}, {5, 'U'}, {7, 'U'}, {21, 'U'}}),
       partial::Fault::PieceTwice,
       {1, 3, 5, 7, 21}},
      // The URF corner turned in place.
      {paint(kSolved, {{8, 'R'}, {9, 'F'}, {20, 'U'}}), partial::Fault::CornerTwisted, {}},
      {paint(kSolved, {{7, 'F'}, {19, 'U'}}), partial::Fault::EdgeFlipped, {}},
      // UF and UR exchanged, everything else solved; then both flipped as well.
      {paint(kSolved, {{19, 'R'}, {10, 'F'}}), partial::Fault::PiecesExchanged, {}},
      {paint(kSolved, {{7, 'R'}, {19, 'U'}, {5, 'F'}, {10, 'U'}}),
       partial::Fault::PiecesExchanged,
       {}},
      // The same exchange with a corner sticker greyed: still no cube (two colours fix a corner).
      {paint(kSolved, {{19, 'R'}, {10, 'F'}, {8, 'X'}}), partial::Fault::PiecesExchanged, {}},
  };
  for (const Case& c : cases) {
    const partial::FitCheck check = partial::check_fit(c.facelets);
    EXPECT_EQ(check.fault, c.fault) << c.facelets << ": " << check.message;
    EXPECT_EQ(check.blamed, c.blamed) << c.facelets;
    EXPECT_NE(check.message, "") << c.facelets;
  }
  // A grey edge can take either flip, and two grey edges either order.
  for (const std::string& fits :
       {paint(kSolved, {{7, 'F'}, {19, 'U'}, {1, 'X'}, {46, 'X'}}),
        paint(kSolved, {{19, 'R'}, {10, 'F'}, {1, 'X'}, {46, 'X'}, {3, 'X'}, {37, 'X'}}),
        masked(whole, "oll:D"),
        std::string("XXXXUXXXXXXXXRXXXXXXXXFXXXXXXXXDXXXXXXXXLXXXXXXXXBXXXX")}) {
    EXPECT_EQ(partial::check_fit(fits).fault, partial::Fault::None) << fits;
  }
}

// Breadth-first distances over the facelet strings of a painting's positions, from every
// string whose painted stickers are all on their faces: independent of the slots and tables.
std::unordered_map<std::string, int> string_distances(const std::string& goal) {
  std::unordered_map<std::string, int> dist{{goal, 0}};
  std::vector<std::string> frontier{goal};
  for (int d = 1; !frontier.empty(); ++d) {
    std::vector<std::string> next;
    for (const std::string& s : frontier)
      for (int m = 0; m < 18; ++m) {
        std::string t = after(s, {m});
        if (dist.emplace(t, d).second) next.push_back(std::move(t));
      }
    frontier = std::move(next);
  }
  return dist;
}

TEST(PartialSearch, ShortestAnswersMatchBreadthFirstDistances) {
  const std::string dir = temp_files::temp_dir();
  // Masks whose solved painting is one string; the U-layer edges' U stickers are four pieces
  // painted alike, which may end in each other's places.
  std::string u_edges(54, 'X');
  for (int f : {1, 3, 5, 7, 4, 13, 22, 31, 40, 49}) u_edges[f] = kSolved[f];
  struct Case {
    std::string name;
    std::string goal;
  };
  const Case cases[] = {{"cross:D", masked(kSolved, "cross:D")},
                        {"2x2x2:DLB", masked(kSolved, "2x2x2:DLB")},
                        {"pair FR",
                         [] {
                           std::string s(54, 'X');
                           const std::string x = masked(kSolved, "xcross:D:FR");
                           const std::string c = masked(kSolved, "cross:D");
                           for (int i = 0; i < 54; ++i)
                             if (x[i] != c[i] || i % 9 == 4) s[i] = x[i];
                           return s;
                         }()},
                        {"U edges", u_edges}};
  std::mt19937_64 rng(11);
  for (const Case& c : cases) {
    const auto dist = string_distances(c.goal);
    for (int round = 0; round < 12; ++round) {
      const std::vector<int> scramble = random_moves(rng, 25);
      const std::string cube = after(c.goal, scramble);
      PartialRequest request;
      request.table_dir = dir.c_str();
      const PartialResult r = solve_partial(cube, request);
      ASSERT_TRUE(r.found) << c.name << " " << cube;
      EXPECT_EQ(static_cast<int>(r.moves.size()), dist.at(cube)) << c.name << " " << cube;
      EXPECT_TRUE(solves_painted_part(cube, r.moves)) << c.name;
      // The first shortest answer in move order: no earlier sequence of that length solves it.
      request.all_answers = 1000;
      const PartialResult all = solve_partial(cube, request);
      ASSERT_FALSE(all.all.empty());
      EXPECT_EQ(all.all.front(), r.moves) << c.name;
      EXPECT_TRUE(std::is_sorted(all.all.begin(), all.all.end())) << c.name;
      for (const auto& a : all.all) {
        EXPECT_EQ(a.size(), r.moves.size());
        EXPECT_TRUE(solves_painted_part(cube, a)) << c.name;
      }
    }
  }
}

TEST(PartialSearch, AnyNumberOfThreadsGivesTheSameAnswers) {
  // The first shortest answer in move order, and the list of every shortest answer, whatever
  // the number of threads.
  const std::string dir = temp_files::temp_dir();
  std::mt19937_64 rng(6);
  for (const char* mask : {"2x2x3:DL", "cross:D", "first-block:DL", "2x2x2:DLB"}) {
    for (int round = 0; round < 3; ++round) {
      const std::string cube = masked(after(kSolved, random_moves(rng, 25)), mask);
      std::vector<int> first;
      std::vector<std::vector<int>> every;
      for (int threads : {1, 2, 5}) {
        PartialRequest request;
        request.table_dir = dir.c_str();
        request.threads = threads;
        // Every length on the threads, however few nodes it takes.
        partial::SearchOptions options;
        options.parallel_after_nodes = 0;
        const partial::PartialCube painted = partial::read_partial(cube);
        const PartialResult r = partial::search_partial(painted, request, options);
        ASSERT_TRUE(r.found) << mask;
        request.all_answers = 50;
        const PartialResult all = partial::search_partial(painted, request, options);
        if (threads == 1) {
          first = r.moves;
          every = all.all;
          EXPECT_FALSE(every.empty());
        }
        EXPECT_EQ(r.moves, first) << mask << " on " << threads << " threads";
        EXPECT_EQ(all.all, every) << mask << " on " << threads << " threads";
      }
    }
  }
}

TEST(PartialSearch, ATimeLimitThatRunsOutGivesTheBestAnswerKnown) {
  // A time limit of 0 stops the search at its first look at the clock, long before the edges
  // of a scrambled cube are proven: the answer is then a whole cube's that shows the painting,
  // with the lengths below the one being searched proven impossible.
  const std::string dir = temp_files::temp_dir();
  std::mt19937_64 rng(8);
  for (int round = 0; round < 3; ++round) {
    const std::string scrambled = after(kSolved, random_moves(rng, 30));
    std::string cube = scrambled;
    for (int p = 0; p < 8; ++p)
      for (int f : corner_facelets(p)) cube[f] = 'X';
    const std::string whole = partial::fill_painting(cube);
    ASSERT_EQ(whole.size(), 54u);
    for (int i = 0; i < 54; ++i) {
      if (cube[i] != 'X') {
        EXPECT_EQ(whole[i], cube[i]) << i;
      }
    }
    EXPECT_TRUE(check_painting(whole).fits) << whole;
    PartialRequest request;
    request.table_dir = dir.c_str();
    request.time_limit = 0;
    const PartialResult r = solve_partial(cube, request);
    EXPECT_EQ(r.end, OptimalEnd::TimeLimit);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(solves_painted_part(cube, r.moves));
    EXPECT_GT(r.proven_below, 0);
    EXPECT_LE(r.proven_below, static_cast<int>(r.moves.size()));
  }
  EXPECT_EQ(partial::fill_painting(std::string(54, 'X')), "");
}

TEST(PartialSearch, CrossTableHoldsTheKnownDistribution) {
  // Over all 190,080 crosses the shortest cross averages 5.81 moves, 8 at most; one table serves
  // the cross of every face.
  const std::string dir = temp_files::temp_dir();
  const partial::PartialCube cube = partial::read_partial(masked(kSolved, "cross:D"));
  std::vector<partial::PieceGoal> goals;
  for (const auto& p : cube.pieces) goals.push_back({p.kind, p.goal});
  partial::TableFacts facts;
  const partial::GroupTable t = partial::group_table(goals, {0, 1, 2, 3}, dir.c_str(), &facts);
  EXPECT_EQ(facts.reached, 190080);
  int64_t sum = 0;
  int most = 0;
  for (int64_t i = 0; i < facts.bytes; ++i) {
    if (t.distance[i] == partial::kUnreached) continue;
    sum += t.distance[i];
    most = std::max(most, static_cast<int>(t.distance[i]));
  }
  EXPECT_EQ(most, 8);
  EXPECT_NEAR(static_cast<double>(sum) / 190080, 5.81, 0.005);
  for (const char* other : {"cross:U", "cross:F", "cross:L"}) {
    const partial::PartialCube o = partial::read_partial(masked(kSolved, other));
    std::vector<partial::PieceGoal> og;
    for (const auto& p : o.pieces) og.push_back({p.kind, p.goal});
    EXPECT_EQ(partial::group_table(og, {0, 1, 2, 3}, dir.c_str()).distance, t.distance) << other;
  }
}

TEST(PartialSearch, CrossAndPairTableHoldsTheKnownFacts) {
  // Over all 72,990,720 positions of a cross and one pair the shortest answer averages 7.98
  // moves, 10 at most; over random cubes (20,000, from a fixed seed) the best of the four slots
  // averages 7.34 moves and a fixed slot 7.98.
  const std::string dir = temp_files::temp_dir();
  auto table_of = [&](const std::string& painting, partial::TableFacts* facts,
                      std::vector<uint8_t>* slots) {
    const partial::PartialCube cube = partial::read_partial(painting);
    std::vector<partial::PieceGoal> goals;
    std::vector<int> all;
    for (const auto& p : cube.pieces) {
      goals.push_back({p.kind, p.goal});
      slots->push_back(p.slot);
      all.push_back(static_cast<int>(all.size()));
    }
    return partial::group_table(goals, all, dir.c_str(), facts);
  };
  partial::TableFacts facts;
  std::vector<uint8_t> solvedSlots;
  const partial::GroupTable t = table_of(masked(kSolved, "xcross:D:FR"), &facts, &solvedSlots);
  ASSERT_EQ(facts.bytes, 72990720);
  EXPECT_EQ(facts.reached, facts.bytes);
  int64_t sum = 0;
  int most = 0;
  for (int64_t i = 0; i < facts.bytes; ++i) {
    sum += t.distance[i];
    most = std::max(most, static_cast<int>(t.distance[i]));
  }
  EXPECT_EQ(most, 10);
  EXPECT_NEAR(static_cast<double>(sum) / static_cast<double>(facts.bytes), 7.98, 0.005);

  std::mt19937_64 rng(734);
  const int cubes = 20000;
  double best = 0, fixed = 0;
  for (int n = 0; n < cubes; ++n) {
    const std::string cube = random_facelets(rng);
    int shortest = 99;
    for (const std::string& name : expand_mask_name("xcross:D:any", nullptr)) {
      std::vector<uint8_t> slots;
      const partial::GroupTable slot = table_of(masked(cube, name), nullptr, &slots);
      EXPECT_EQ(slot.distance, t.distance) << "one table serves every slot";
      const int d = partial::table_distance(slot, slots.data());
      if (name == "xcross:D:FR") fixed += d;
      shortest = std::min(shortest, d);
    }
    best += shortest;
  }
  EXPECT_NEAR(best / cubes, 7.34, 0.02);
  EXPECT_NEAR(fixed / cubes, 7.98, 0.03);
}

}  // namespace
