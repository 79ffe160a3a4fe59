/*
 * Draws the cube in two stages: the body cubies as black boxes, then each of the 54 stickers as a
 * thin slab on its cubie's face. Positions are in cubie units around the origin, which is also the
 * orbit's target and the pivot of a turn. A still cube takes one pass; a turning one takes two
 * over the same stickers, the second under a rotation. The arrow is separate 2D drawing in pixels
 * and shares only the move's angle with the 3D side.
 */
#include "cube_view.h"

#include <algorithm>
#include <cmath>

#include "rlgl.h"

namespace {

constexpr float kCameraDistance = 10.5f;
constexpr float kCubieSize = 0.97f;  // a little gap between cubies shows the layers
constexpr float kStickerSize = 0.84f;
constexpr float kStickerThickness = 0.02f;
constexpr Color kBodyColour = {22, 22, 22, 255};
constexpr Color kUnpaintedColour = {48, 48, 52, 255};

Vector3 to_vector(const std::array<int, 3>& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// The slab is centred on the body's surface, so half its thickness stands clear of it. For cubie
// (1,1,1) and normal (0,1,0) the centre is (1, 1.485, 1) and the size 0.84 x 0.02 x 0.84.
void draw_sticker(const playback::Place& place, Color colour) {
  const float half = kCubieSize / 2.0f;
  const Vector3 cubie = to_vector(place.cubie);
  const Vector3 normal = to_vector(place.normal);
  const Vector3 centre = {cubie.x + normal.x * half, cubie.y + normal.y * half,
                          cubie.z + normal.z * half};
  const Vector3 size = {place.normal[0] != 0 ? kStickerThickness : kStickerSize,
                        place.normal[1] != 0 ? kStickerThickness : kStickerSize,
                        place.normal[2] != 0 ? kStickerThickness : kStickerSize};
  DrawCubeV(centre, size, colour);
}

// Draws the cubies (and stickers) that lie in the turning layer, or those that do not.
void draw_cubies(const playback::Stickers& stickers, const Color palette[7], int layer_face,
                 bool in_layer) {
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      for (int z = -1; z <= 1; ++z) {
        if (x == 0 && y == 0 && z == 0) continue;
        const std::array<int, 3> cubie = {x, y, z};
        // With layer_face -1 the left side is false, so in_layer false draws the whole cube and
        // true draws nothing.
        if ((layer_face >= 0 && playback::in_layer(cubie, layer_face)) != in_layer) continue;
        DrawCube(to_vector(cubie), kCubieSize, kCubieSize, kCubieSize, kBodyColour);
      }
    }
  }
  for (int f = 0; f < 54; ++f) {
    const playback::Place place = playback::sticker_place(f);
    // Judged by the sticker's cubie, not its face, so the side stickers of a turning layer move
    // with it.
    if ((layer_face >= 0 && playback::in_layer(place.cubie, layer_face)) != in_layer) continue;
    const int k = stickers[f];
    draw_sticker(place, k >= 0 && k < 7 ? palette[k] : kUnpaintedColour);
  }
}

// A filled triangle whichever way round its corners are given.
void draw_triangle_any(Vector2 a, Vector2 b, Vector2 c, Color colour) {
  // raylib fills only triangles that run counterclockwise on screen. With y growing downwards that
  // is a negative cross product: (0,0), (0,10), (10,0) gives -100 and is drawn as given.
  const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (cross < 0) {
    DrawTriangle(a, b, c, colour);
  } else {
    DrawTriangle(a, c, b, colour);
  }
}

}  // namespace

Camera3D orbit_camera(const playback::Orbit& orbit) {
  const float yaw = orbit.yaw * DEG2RAD;
  const float pitch = orbit.pitch * DEG2RAD;
  Camera3D camera{};
  // Yaw 0 and pitch 0 put the camera on +z. At a pitch of 90 degrees the view would run along the
  // up vector and have no defined roll.
  camera.position = {kCameraDistance * std::cos(pitch) * std::sin(yaw),
                     kCameraDistance * std::sin(pitch),
                     kCameraDistance * std::cos(pitch) * std::cos(yaw)};
  camera.target = {0.0f, 0.0f, 0.0f};
  camera.up = {0.0f, 1.0f, 0.0f};
  // Half of this is 15 degrees. The cube's corners lie about 2.57 from the centre, which at 10.5
  // spans some 14.2 degrees, so no orbit or turn clips them in a view at least as wide as high.
  camera.fovy = 30.0f;
  camera.projection = CAMERA_PERSPECTIVE;
  return camera;
}

void render_cube_view(RenderTexture2D target, const playback::Orbit& orbit,
                      const playback::Stickers& shown, const playback::TurnAnimation& turn,
                      const Color palette[7], Color background) {
  BeginTextureMode(target);
  ClearBackground(background);
  BeginMode3D(orbit_camera(orbit));
  if (!turn.active) {
    draw_cubies(shown, palette, -1, false);
  } else {
    // The cube as it was before the move, with the moving layer turned part of the way.
    const int face = move_face(turn.move);
    const float angle = playback::turn_angle_now(turn);
    const Vector3 axis = to_vector(playback::face_normal(face));
    draw_cubies(turn.before, palette, face, false);
    rlPushMatrix();
    // Degrees about an axis through the origin, so the layer spins in place; the push and pop keep
    // the rotation off later drawing.
    rlRotatef(angle, axis.x, axis.y, axis.z);
    draw_cubies(turn.before, palette, face, true);
    rlPopMatrix();
  }
  EndMode3D();
  EndTextureMode();
}

void draw_turn_arrow(Vector2 centre, int move) {
  constexpr float kRadius = 58.0f;
  constexpr float kStart = -150.0f;  // degrees; raylib's angles grow clockwise on screen
  constexpr float kEnd = 60.0f;
  const Color outline = BLACK;
  const Color fill = WHITE;
  DrawRing(centre, kRadius - 5.0f, kRadius + 5.0f, kStart, kEnd, 48, outline);
  DrawRing(centre, kRadius - 2.0f, kRadius + 2.0f, kStart + 1.0f, kEnd - 1.0f, 48, fill);

  // The head sits at the end the layer turns towards.
  const bool clockwise = playback::move_angle(move) < 0;
  const float at = (clockwise ? kEnd : kStart) * DEG2RAD;
  const float sign = clockwise ? 1.0f : -1.0f;
  const Vector2 radial = {std::cos(at), std::sin(at)};
  // The ring's tangent at the head, pointing towards growing angles for clockwise. Flipping it
  // mirrors the head and reverses its corner order, hence draw_triangle_any.
  const Vector2 forward = {-std::sin(at) * sign, std::cos(at) * sign};
  const Vector2 base = {centre.x + radial.x * kRadius, centre.y + radial.y * kRadius};
  auto point = [&](float along, float out) {
    return Vector2{base.x + forward.x * along + radial.x * out,
                   base.y + forward.y * along + radial.y * out};
  };
  draw_triangle_any(point(18.0f, 0.0f), point(-4.0f, 13.0f), point(-4.0f, -13.0f), outline);
  draw_triangle_any(point(13.0f, 0.0f), point(-2.0f, 8.5f), point(-2.0f, -8.5f), fill);

  if (playback::move_angle(move) == -180) {
    // Half a turn: "x2" in the ring's opening, clear of the cells' middles.
    const char* label = "x2";
    const int width = MeasureText(label, 20);
    const int x = static_cast<int>(centre.x) - 24 - width / 2;
    const int y = static_cast<int>(centre.y) + 44;
    DrawRectangle(x - 3, y - 2, width + 6, 24, BLACK);
    DrawText(label, x, y, 20, WHITE);
  }
}
