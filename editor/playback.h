// Playing an answer back on the painted cube: the answer's moves as steps, the stickers after
// any number of them, the words that tell a person what each move is, and where each sticker
// sits on a cube in space (for the 3D view). Plain data and functions; no window needed.
//
// Stickers are held in facelet order (U1..U9, R1..R9, F1..F9, D1..D9, L1..L9, B1..B9) as any
// small integers (the editor's palette indices, -1 when unpainted): a face turn only moves
// them, so an unpainted sticker travels like any other and the centres never move.
#ifndef QUORVEL_EDITOR_PLAYBACK_H
#define QUORVEL_EDITOR_PLAYBACK_H

#include <quorvel/moves.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace playback {

using Stickers = std::array<int8_t, 54>;

// One move of an answer, and where its text stands in the answer (parse_answer, <quorvel/moves.h>).
using Step = MoveAt;

// The answer's moves as one line without the phase mark, "R U' F2": what Ctrl+C copies.
std::string moves_line(const std::vector<Step>& steps);

// Facelet permutation of a move: after the move, facelet i shows what facelet from[i] showed.
using Permutation = std::array<int, 54>;
const Permutation& move_permutation(int move);

Stickers apply_move(const Stickers& stickers, int move);
// The stickers after the first k steps (k is clamped to 0..steps.size()).
Stickers after_steps(const Stickers& painted, const std::vector<Step>& steps, int k);

// "12 / 20": the current step and the answer's length.
std::string counter_text(int step, int total);

// The angle a move rotates its face's layer by, in degrees about the face's outward normal
// (right-handed: positive is counterclockwise as seen looking at the face): -90 for a quarter
// turn, 90 for its inverse, -180 for a half.
int move_angle(int move);

// A sticker on a cube in space: x to the right face, y to the up face, z to the front face
// (so seen from the corner between Up, Front and Right). cubie is the centre of the cubie the
// sticker lies on (each coordinate -1, 0 or 1); normal is the outward unit vector of its face.
struct Place {
  std::array<int, 3> cubie;
  std::array<int, 3> normal;
  bool operator==(const Place&) const = default;
};
Place sticker_place(int facelet);
// The outward normal of face 0..5 (U, R, F, D, L, B).
std::array<int, 3> face_normal(int face);
// Whether a cubie lies in the layer that a turn of face f moves.
bool in_layer(const std::array<int, 3>& cubie, int face);
// A vector turned a quarter turn clockwise about the outward normal of face f, as seen
// looking at that face.
std::array<int, 3> turn_clockwise(const std::array<int, 3>& v, int face);

// Seconds a quarter turn takes in the 3D view, slow enough to follow with a cube in hand; the
// speed control steps through kTurnSpeeds (seconds per quarter turn, slowest first).
inline constexpr float kDefaultQuarterSeconds = 0.35f;
inline constexpr float kTurnSpeeds[] = {1.0f, 0.7f, 0.5f, 0.35f, 0.25f, 0.15f};
inline constexpr int kTurnSpeedCount = 6;
inline constexpr int kDefaultTurnSpeed = 3;  // kTurnSpeeds[3] == kDefaultQuarterSeconds

// A face turn in progress in the 3D view: the stickers before it, the move, how far it got.
struct TurnAnimation {
  bool active = false;
  Stickers before{};
  int move = 0;
  float elapsed = 0.0f;  // seconds since it began
  float quarter_seconds = kDefaultQuarterSeconds;
};

// Seconds a move takes in the view: quarter_seconds per quarter turn.
float turn_seconds(int move, float quarter_seconds = kDefaultQuarterSeconds);
void start_turn(TurnAnimation& turn, const Stickers& before, int move,
                float quarter_seconds = kDefaultQuarterSeconds);
// Lets dt seconds pass; the animation ends (active false) when the turn is complete.
void advance_turn(TurnAnimation& turn, float dt);
// How far round the layer is, in degrees about the face's normal, eased in and out.
float turn_angle_now(const TurnAnimation& turn);

// Where the 3D view's camera looks from, in degrees: yaw about the vertical axis from the front
// face towards the right face, pitch above the horizontal plane.
struct Orbit {
  float yaw = 45.0f;
  float pitch = 32.0f;
};
// Turns the orbit by a mouse drag of (dx, dy) pixels; the pitch stays within -85..85 degrees.
void orbit_by(Orbit& orbit, float dx, float dy);

// The answer being played: its steps, the current step (0 is the painting), autoplay, and the
// turn the 3D view is showing.
struct Player {
  std::vector<Step> steps;  // empty: nothing to play
  int step = 0;
  bool playing = false;
  float wait = 0.0f;  // autoplay: seconds until the next step once the turn has ended
  TurnAnimation turn;
  int speed = kDefaultTurnSpeed;  // index into kTurnSpeeds; kept from one answer to the next
};

// The speed control: one step slower (-1) or faster (+1), within kTurnSpeeds.
void change_turn_speed(Player& player, int steps);
// "0.35 s": a quarter turn's time at the player's speed.
std::string turn_speed_text(const Player& player);
// Goes straight to step k (after the k-th move; 0 is the painting), as a click on a move of the
// solution line does: autoplay stops, and a single step forward or back is shown turning.
void play_to(Player& player, int k, const Stickers& painted);

// Seconds autoplay rests between two moves.
inline constexpr float kPauseBetweenMoves = 0.35f;

enum class PlayCommand { Forward, Back, Home, End, PlayPause };

// A new answer to play (an answer text without moves, such as "No solution!", gives nothing to
// play); back at the painting.
void load_answer(Player& player, std::string_view answer);
// The painting changed: nothing to play any more, the painting is shown again.
void leave_playback(Player& player);
// Shows the painting again (step 0, no autoplay, no turn); the answer can still be played.
void back_to_painting(Player& player);
// One key or button of the playback; painted is the painting the steps start from.
void play_command(Player& player, PlayCommand command, const Stickers& painted);
// Lets dt seconds pass: the turn goes on, and autoplay steps on after its pause.
void play_tick(Player& player, float dt, const Stickers& painted);
// Whether the grids show something other than the painting.
inline bool in_playback(const Player& player) {
  return !player.steps.empty() && player.step > 0;
}

}  // namespace playback

#endif  // QUORVEL_EDITOR_PLAYBACK_H
