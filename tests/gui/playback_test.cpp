// Playing an answer back: stickers moved by the cube model's face turns, the steps from the
// painting, the step counter, and the stickers' places on the cube in space.
#include "playback.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "cube_testing.h"
#include "facecube.h"

namespace {

using playback::Stickers;

Stickers stickers_of(const std::string& facelets) {
  Stickers s{};
  for (int i = 0; i < 54; ++i) {
    s[i] = static_cast<int8_t>(std::string_view("URFDLB").find(facelets[i]));
  }
  return s;
}

std::string facelets_of(const Stickers& s) {
  std::string out(54, '?');
  for (int i = 0; i < 54; ++i) out[i] = s[i] >= 0 && s[i] < 6 ? "URFDLB"[s[i]] : '?';
  return out;
}

TEST(PlaybackMoves, EachMoveMovesStickersAsTheCubeModelTurnsTheCube) {
  std::mt19937_64 rng(13);
  for (int trial = 0; trial < 20; ++trial) {
    const std::string cube = cube_testing::random_facelets(rng);
    for (int move = 0; move < 18; ++move) {
      const std::string name = move_name(move);
      EXPECT_EQ(facelets_of(playback::apply_move(stickers_of(cube), move)),
                cube_testing::apply_moves(cube, name))
          << "move " << name << " on " << cube;
    }
  }
}

TEST(PlaybackMoves, UnpaintedStickersTravelAndCentresStay) {
  Stickers s{};
  for (int i = 0; i < 54; ++i) s[i] = static_cast<int8_t>(i % 9 == 4 ? i / 9 : -1);
  s[8] = 2;                                           // U9, the Up face's corner at Front and Right
  const Stickers after = playback::apply_move(s, 3);  // R
  for (int face = 0; face < 6; ++face) EXPECT_EQ(after[9 * face + 4], face);
  // R takes the up-front-right corner's top sticker to the back: B1.
  EXPECT_EQ(after[45], 2);
  int painted = 0;
  for (int v : after) painted += v != -1;
  EXPECT_EQ(painted, 7);
}

TEST(PlaybackAnswer, CopiedLineHasNoPhaseMark) {
  const auto steps = parse_answer("R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2 ");
  ASSERT_TRUE(steps);
  EXPECT_EQ(playback::moves_line(*steps), "R L U2 R L' B2 U2 R2 F2 L2 D2 L2 F2");
  EXPECT_EQ(playback::moves_line({}), "");
}

TEST(PlaybackAnswer, StepsFromThePaintingToTheSolvedCube) {
  // A scramble's inverse read as an answer: step k shows the scramble with k moves undone.
  const std::string solved = cube_testing::kSolved;
  const std::string painted = cube_testing::apply_moves(solved, "F R U2 B' L D");
  const auto steps = parse_answer("D' L' B . U2 R' F' ");
  ASSERT_TRUE(steps);
  const char* undone[] = {"F R U2 B' L D", "F R U2 B' L", "F R U2 B'", "F R U2", "F R", "F", ""};
  for (int k = 0; k <= 6; ++k) {
    EXPECT_EQ(facelets_of(playback::after_steps(stickers_of(painted), *steps, k)),
              cube_testing::apply_moves(solved, undone[k]))
        << "step " << k;
  }
  EXPECT_EQ(facelets_of(playback::after_steps(stickers_of(painted), *steps, 99)), solved);
  EXPECT_EQ(facelets_of(playback::after_steps(stickers_of(painted), *steps, -1)), painted);
}

TEST(PlaybackWords, CounterShowsTheStepAndTheAnswersLength) {
  EXPECT_EQ(playback::counter_text(12, 20), "12 / 20");
  EXPECT_EQ(playback::counter_text(0, 7), "0 / 7");
}

TEST(PlaybackPlaces, EveryPieceHoldsItsStickersOnOneCubieOnDifferentFaces) {
  std::set<std::pair<std::array<int, 3>, std::array<int, 3>>> seen;
  for (int f = 0; f < 54; ++f) {
    const playback::Place p = playback::sticker_place(f);
    EXPECT_TRUE(seen.insert({p.cubie, p.normal}).second) << "facelet " << f;
    // The sticker lies on the outside of its cubie, on its face's side.
    const auto n = playback::face_normal(f / 9);
    EXPECT_EQ(p.normal, n);
    EXPECT_TRUE(playback::in_layer(p.cubie, f / 9)) << "facelet " << f;
    if (f % 9 == 4) {
      EXPECT_EQ(p.cubie, n) << "centre of face " << f / 9;
    }
  }
  for (int i = 0; i < 8; ++i) {
    const auto a = playback::sticker_place(cornerFacelet[i][0]).cubie;
    EXPECT_EQ(playback::sticker_place(cornerFacelet[i][1]).cubie, a) << "corner " << i;
    EXPECT_EQ(playback::sticker_place(cornerFacelet[i][2]).cubie, a) << "corner " << i;
  }
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(playback::sticker_place(edgeFacelet[i][0]).cubie,
              playback::sticker_place(edgeFacelet[i][1]).cubie)
        << "edge " << i;
  }
}

TEST(PlaybackPlaces, TurningTheLayerInSpaceCarriesEachStickerWhereTheMoveSendsIt) {
  // A turn of the layer by the move's angle must bring the sticker from facelet from[i] onto
  // facelet i: the 3D view then turns each face the same way round as the grids change.
  for (int move = 0; move < 18; ++move) {
    const int face = move_face(move);
    const int quarters = (-playback::move_angle(move) / 90 + 4) % 4;
    const auto& from = playback::move_permutation(move);
    for (int i = 0; i < 54; ++i) {
      playback::Place p = playback::sticker_place(from[i]);
      if (playback::in_layer(p.cubie, face)) {
        for (int q = 0; q < quarters; ++q) {
          p.cubie = playback::turn_clockwise(p.cubie, face);
          p.normal = playback::turn_clockwise(p.normal, face);
        }
      }
      EXPECT_EQ(p, playback::sticker_place(i))
          << move_name(move) << ": facelet " << from[i] << " to " << i;
    }
  }
}

// The player on a scramble and its inverse as the answer.
struct PlayerFixture {
  Stickers painted = stickers_of(cube_testing::apply_moves(cube_testing::kSolved, "F R2 U'"));
  playback::Player player;
  PlayerFixture() { playback::load_answer(player, "U R2 . F' "); }
};

TEST(PlaybackPlayer, KeysStepOneMoveAtATimeAndJumpToEitherEnd) {
  using playback::PlayCommand;
  PlayerFixture f;
  auto& p = f.player;
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_FALSE(playback::in_playback(p));

  struct Case {
    PlayCommand command;
    int step;
    bool turning;
    int move;  // the turn the 3D view shows
  };
  const Case cases[] = {
      {PlayCommand::Back, 0, false, 0},   {PlayCommand::Forward, 1, true, 0},   // U
      {PlayCommand::Forward, 2, true, 4},                                       // R2
      {PlayCommand::Back, 1, true, 4},                                          // R2 undone
      {PlayCommand::End, 3, false, 0},    {PlayCommand::Forward, 3, false, 0},  // stays at the end
      {PlayCommand::Back, 2, true, 6},                                          // F' undone: F
      {PlayCommand::Home, 0, false, 0},
  };
  for (const Case& c : cases) {
    p.turn.active = false;
    playback::play_command(p, c.command, f.painted);
    EXPECT_EQ(p.step, c.step) << static_cast<int>(c.command);
    EXPECT_EQ(p.turn.active, c.turning) << "to step " << c.step;
    if (c.turning) {
      EXPECT_EQ(p.turn.move, c.move) << "to step " << c.step;
      // The turn starts from the cube shown before the key.
      const int before = c.command == PlayCommand::Forward ? c.step - 1 : c.step + 1;
      EXPECT_EQ(p.turn.before, playback::after_steps(f.painted, p.steps, before));
    }
  }
  playback::play_command(p, PlayCommand::End, f.painted);
  EXPECT_EQ(facelets_of(playback::after_steps(f.painted, p.steps, p.step)), cube_testing::kSolved);
  EXPECT_TRUE(playback::in_playback(p));
  playback::leave_playback(p);
  EXPECT_FALSE(playback::in_playback(p));
  EXPECT_TRUE(p.steps.empty());
}

TEST(PlaybackPlayer, SpacePlaysToTheEndWithAPauseBetweenMovesAndPausesAgain) {
  PlayerFixture f;
  auto& p = f.player;
  playback::play_command(p, playback::PlayCommand::PlayPause, f.painted);
  std::vector<float> arrivals;  // when each step was reached
  float now = 0.0f;
  const float dt = 1.0f / 67.0f;
  int last = 0;
  while (now < 5.0f) {
    playback::play_tick(p, dt, f.painted);
    now += dt;
    if (p.step != last) arrivals.push_back(now);
    last = p.step;
  }
  EXPECT_EQ(p.step, 3);
  EXPECT_FALSE(p.playing);
  ASSERT_EQ(arrivals.size(), 3u);
  // Each next move waits for the previous turn (0.35 s per quarter turn) and a pause.
  EXPECT_NEAR(arrivals[1] - arrivals[0], 0.35f + playback::kPauseBetweenMoves, 2 * dt);
  EXPECT_NEAR(arrivals[2] - arrivals[1], 0.7f + playback::kPauseBetweenMoves, 2 * dt);

  // Space in the middle pauses; Space at the end plays again from the painting.
  playback::play_command(p, playback::PlayCommand::PlayPause, f.painted);
  EXPECT_EQ(p.step, 0);
  playback::play_tick(p, dt, f.painted);
  EXPECT_EQ(p.step, 1);
  playback::play_command(p, playback::PlayCommand::PlayPause, f.painted);
  for (int i = 0; i < 200; ++i) playback::play_tick(p, dt, f.painted);
  EXPECT_EQ(p.step, 1);
}

TEST(PlaybackPlayer, TextsWithoutMovesGiveNothingToPlay) {
  for (const char* text : {"No solution!", "Invalid cube!", ""}) {
    playback::Player p;
    playback::load_answer(p, text);
    playback::play_command(p, playback::PlayCommand::End, {});
    playback::play_command(p, playback::PlayCommand::PlayPause, {});
    playback::play_tick(p, 1.0f, {});
    EXPECT_EQ(p.step, 0) << text;
    EXPECT_FALSE(p.playing) << text;
  }
}

TEST(PlaybackPlayer, ATurnEasesRoundToItsAngleAtItsSpeed) {
  for (const float quarter : {playback::kDefaultQuarterSeconds, 0.15f, 1.0f}) {
    playback::TurnAnimation t;
    playback::start_turn(t, {}, 5, quarter);  // R'
    EXPECT_FLOAT_EQ(playback::turn_angle_now(t), 0.0f);
    playback::advance_turn(t, quarter / 2);
    EXPECT_NEAR(playback::turn_angle_now(t), 45.0f, 0.01f) << quarter;
    playback::advance_turn(t, quarter / 2 + 0.001f);
    EXPECT_FALSE(t.active) << quarter;
    playback::start_turn(t, {}, 4, quarter);  // R2
    playback::advance_turn(t, 1.8f * quarter);
    EXPECT_TRUE(t.active) << quarter;
    EXPECT_LT(playback::turn_angle_now(t), -170.0f) << quarter;
  }
}

// The speed control steps between the slowest and the fastest turn and is kept from one answer
// to the next; a step's turn takes the time the control shows.
TEST(PlaybackPlayer, TheSpeedControlSetsHowLongATurnTakes) {
  PlayerFixture f;
  auto& p = f.player;
  EXPECT_EQ(playback::turn_speed_text(p), "0.35 s");
  playback::change_turn_speed(p, -1);
  EXPECT_EQ(playback::turn_speed_text(p), "0.50 s");
  playback::change_turn_speed(p, -10);
  EXPECT_EQ(playback::turn_speed_text(p), "1.00 s");
  playback::change_turn_speed(p, 10);
  EXPECT_EQ(playback::turn_speed_text(p), "0.15 s");
  playback::play_command(p, playback::PlayCommand::Forward, f.painted);
  EXPECT_FLOAT_EQ(p.turn.quarter_seconds, 0.15f);
  playback::load_answer(p, "R U ");
  EXPECT_EQ(playback::turn_speed_text(p), "0.15 s") << "a new answer keeps the speed";
}

// A click on a move goes straight to the cube after it; one move away it is shown turning.
TEST(PlaybackPlayer, PlayToGoesStraightToAStep) {
  PlayerFixture f;
  auto& p = f.player;
  playback::play_command(p, playback::PlayCommand::PlayPause, f.painted);
  playback::play_to(p, 3, f.painted);
  EXPECT_EQ(p.step, 3);
  EXPECT_FALSE(p.playing);
  EXPECT_FALSE(p.turn.active) << "three moves at once are not animated";
  playback::play_to(p, 2, f.painted);
  EXPECT_EQ(p.step, 2);
  EXPECT_TRUE(p.turn.active);
  playback::play_to(p, 99, f.painted);
  EXPECT_EQ(p.step, 3);
}

}  // namespace
