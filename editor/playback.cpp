/*
 * Steps a cube through an answer's moves and works out the geometry of the turning layer. The cube
 * at a step is recomputed from the painting and the moves, not stored, so the painting passed in
 * must be the one the answer belongs to. Step commands and play_tick move through go_to, which
 * changes the step at once and starts a turn animation that catches up with it. play_tick advances
 * that animation with the frame time and, while playing, takes the next step once the turn and the
 * pause are over.
 */
#include "playback.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace playback {

std::string moves_line(const std::vector<Step>& steps) {
  std::vector<int> moves;
  for (const Step& step : steps) moves.push_back(step.move);
  return moves_to_string(moves);
}

const Permutation& move_permutation(int move) {
  return facelet_permutation(move);
}

Stickers apply_move(const Stickers& stickers, int move) {
  const Permutation& from = move_permutation(move);
  Stickers after{};
  // Facelet i takes the sticker that was at from[i]. Writing into a second array matters: in
  // place, stickers still to be read would be overwritten.
  for (int i = 0; i < 54; ++i) after[i] = stickers[from[i]];
  return after;
}

Stickers after_steps(const Stickers& painted, const std::vector<Step>& steps, int k) {
  Stickers cube = painted;
  // A k below 0 gives the painting itself, and one past the end gives the cube after the last
  // move.
  const int n = std::clamp(k, 0, static_cast<int>(steps.size()));
  for (int i = 0; i < n; ++i) cube = apply_move(cube, steps[i].move);
  return cube;
}

std::string counter_text(int step, int total) {
  return std::to_string(step) + " / " + std::to_string(total);
}

// Degrees about the face's outward normal, where clockwise seen from outside is negative. The
// angle depends on move % 3 alone: 0 is a clockwise quarter, 1 a half turn, 2 a counter-clockwise
// quarter, so move 5 turns by 90.
int move_angle(int move) {
  constexpr int kAngles[3] = {-90, -180, 90};
  return kAngles[move % 3];
}

// The axes are x to the right, y up and z to the front, with faces in the order U, R, F, D, L, B.
std::array<int, 3> face_normal(int face) {
  constexpr std::array<int, 3> kNormals[6] = {{0, 1, 0},  {1, 0, 0},  {0, 0, 1},
                                              {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
  return kNormals[face];
}

// Stickers of one piece get the same cubie and differ in their normal. Facelets 8 (Up), 9 (Right)
// and 20 (Front) all give {1, 1, 1}, the corner where those three faces meet.
Place sticker_place(int facelet) {
  const int face = facelet / 9;
  const int row = facelet % 9 / 3;
  const int col = facelet % 3;
  // Each face is read row by row as seen from outside, with Up's top row at the back, Down's top
  // row at the front, and the four side faces upright.
  std::array<int, 3> cubie{};
  switch (face) {
    case 0: cubie = {col - 1, 1, row - 1}; break;
    case 1: cubie = {1, 1 - row, 1 - col}; break;
    case 2: cubie = {col - 1, 1 - row, 1}; break;
    case 3: cubie = {col - 1, -1, 1 - row}; break;
    case 4: cubie = {-1, 1 - row, col - 1}; break;
    default: cubie = {1 - col, 1 - row, -1}; break;
  }
  return Place{cubie, face_normal(face)};
}

bool in_layer(const std::array<int, 3>& cubie, int face) {
  const std::array<int, 3> n = face_normal(face);
  // The dot product is the cubie's coordinate along the face's axis: 1 in the face's own layer, 0
  // in the middle one and -1 in the opposite one.
  return cubie[0] * n[0] + cubie[1] * n[1] + cubie[2] * n[2] == 1;
}

std::array<int, 3> turn_clockwise(const std::array<int, 3>& v, int face) {
  // A rotation by -90 degrees about the unit axis n: v' = n (n.v) - n x v.
  const std::array<int, 3> n = face_normal(face);
  const int dot = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
  const std::array<int, 3> cross = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2],
                                    n[0] * v[1] - n[1] * v[0]};
  // For face Up, n is {0, 1, 0}; the front direction {0, 0, 1} has dot 0 and cross {1, 0, 0},
  // which gives {-1, 0, 0}: front goes to left.
  return {n[0] * dot - cross[0], n[1] * dot - cross[1], n[2] * dot - cross[2]};
}

float turn_seconds(int move, float quarter_seconds) {
  return quarter_seconds * static_cast<float>(std::abs(move_angle(move)) / 90);
}

void start_turn(TurnAnimation& turn, const Stickers& before, int move, float quarter_seconds) {
  turn.active = true;
  turn.before = before;
  turn.move = move;
  turn.elapsed = 0.0f;
  // The turn keeps the speed it started with, so a speed change midway applies from the next turn.
  turn.quarter_seconds = quarter_seconds;
}

void advance_turn(TurnAnimation& turn, float dt) {
  if (!turn.active) return;
  turn.elapsed += dt;
  if (turn.elapsed >= turn_seconds(turn.move, turn.quarter_seconds)) turn.active = false;
}

float turn_angle_now(const TurnAnimation& turn) {
  if (!turn.active) return 0.0f;
  // Eased in and out, so a turn starts and stops gently.
  const float t =
      std::clamp(turn.elapsed / turn_seconds(turn.move, turn.quarter_seconds), 0.0f, 1.0f);
  // The factor runs from 0 to 1 with no slope at either end: a quarter of the way through the time
  // it is 0.15625, so a -90 turn stands at about -14 degrees.
  return static_cast<float>(move_angle(turn.move)) * t * t * (3.0f - 2.0f * t);
}

void orbit_by(Orbit& orbit, float dx, float dy) {
  orbit.yaw -= dx * 0.4f;
  orbit.pitch = std::clamp(orbit.pitch + dy * 0.4f, -85.0f, 85.0f);
}

// Everything but the chosen speed is reset. An answer that cannot be parsed leaves no steps, and
// play_to and play_command then do nothing.
void load_answer(Player& player, std::string_view answer) {
  const int speed = player.speed;
  player = Player{};
  player.speed = speed;
  if (auto steps = parse_answer(answer)) player.steps = std::move(*steps);
}

void leave_playback(Player& player) {
  load_answer(player, "");
}

void change_turn_speed(Player& player, int steps) {
  player.speed = std::clamp(player.speed + steps, 0, kTurnSpeedCount - 1);
}

std::string turn_speed_text(const Player& player) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(kTurnSpeeds[player.speed]));
  return text;
}

// The steps are kept, so the same answer can be played again.
void back_to_painting(Player& player) {
  player.step = 0;
  player.playing = false;
  player.turn.active = false;
}

namespace {

// Goes to step k; a single step forward or back is shown turning in the 3D view.
void go_to(Player& player, int k, const Stickers& painted) {
  const int n = static_cast<int>(player.steps.size());
  // Forward at the end or back at the start clamps to the current step, which matches no branch
  // below and leaves a running turn alone.
  k = std::clamp(k, 0, n);
  const float quarter = kTurnSpeeds[player.speed];
  if (k == player.step + 1) {
    start_turn(player.turn, after_steps(painted, player.steps, player.step),
               player.steps[player.step].move, quarter);
  } else if (k == player.step - 1) {
    // Steps[k] led from step k to k + 1, so going back from 3 to 2 shows the inverse of steps[2],
    // starting from the cube at step 3.
    start_turn(player.turn, after_steps(painted, player.steps, player.step),
               inverse_move(player.steps[k].move), quarter);
  } else if (k != player.step) {
    // A jump of several steps has no single turn to show, so a running one is dropped.
    player.turn.active = false;
  }
  // This comes last because the branches above need the step being left.
  player.step = k;
}

}  // namespace

void play_to(Player& player, int k, const Stickers& painted) {
  if (player.steps.empty()) return;
  player.playing = false;
  go_to(player, k, painted);
}

void play_command(Player& player, PlayCommand command, const Stickers& painted) {
  if (player.steps.empty()) return;
  const int n = static_cast<int>(player.steps.size());
  if (command != PlayCommand::PlayPause) player.playing = false;
  switch (command) {
    case PlayCommand::Forward: go_to(player, player.step + 1, painted); break;
    case PlayCommand::Back: go_to(player, player.step - 1, painted); break;
    case PlayCommand::Home: go_to(player, 0, painted); break;
    case PlayCommand::End: go_to(player, n, painted); break;
    case PlayCommand::PlayPause:
      if (player.playing) {
        // A turn under way still finishes, since play_tick advances it before looking at playing.
        player.playing = false;
      } else {
        // From the end, play from the painting again.
        if (player.step == n) go_to(player, 0, painted);
        player.playing = true;
        // With no pause left, the first move starts on the next tick that finds no turn running.
        player.wait = 0.0f;
      }
      break;
  }
}

void play_tick(Player& player, float dt, const Stickers& painted) {
  // This runs even when paused, so single steps are animated too.
  advance_turn(player.turn, dt);
  if (!player.playing || player.turn.active) return;
  player.wait -= dt;
  if (player.wait > 0.0f) return;
  go_to(player, player.step + 1, painted);
  player.wait = kPauseBetweenMoves;
  // Playing ends as the last move begins; its turn runs on through later ticks.
  if (player.step == static_cast<int>(player.steps.size())) player.playing = false;
}

}  // namespace playback
