#include "hidden_view.h"

#include <optional>

#include "cube_view.h"
#include "raylib.h"

namespace {

std::optional<RenderTexture2D> g_target;

}  // namespace

void render_hidden_view(const EditorState& state, const Layout& layout, const Color palette[6],
                        Color background) {
  const Box v = layout.hidden_view;
  if (!g_target) g_target = LoadRenderTexture(v.w, v.h);
  // The opposite corner of the main view's: turned half way round and seen from below.
  playback::Orbit behind = state.orbit;
  behind.yaw += 180.0f;
  behind.pitch = -behind.pitch;
  render_cube_view(*g_target, behind, shown_stickers(state), state.player.turn, palette,
                   background);
}

void draw_hidden_view(const Layout& layout) {
  if (!g_target) return;
  const Box v = layout.hidden_view;
  // Render textures are stored upside down.
  DrawTextureRec(g_target->texture,
                 Rectangle{0, 0, static_cast<float>(v.w), -static_cast<float>(v.h)},
                 Vector2{static_cast<float>(v.x), static_cast<float>(v.y)}, WHITE);
}

void unload_hidden_view() {
  if (g_target) UnloadRenderTexture(*g_target);
  g_target.reset();
}
