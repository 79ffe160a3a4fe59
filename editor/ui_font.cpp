/*
 * Draws, measures and wraps text with fonts made on first use from the embedded bytes and kept by
 * frame size. Drawing and measuring take their font from the same cache, so a measured width fits
 * the text later drawn at that size. The cache and its scale are globals without a lock, and
 * loading a font creates a texture, so calls belong on the thread that holds the window's graphics
 * context. Changing the scale empties the cache, and later calls fill it again.
 */
#include "ui_font.h"

#include <cmath>
#include <map>

// The font file's bytes (generated from the Debian package fonts-dejavu-core, see
// editor/CMakeLists.txt).
extern const unsigned char kUiFontData[];
extern const unsigned long kUiFontData_size;

namespace {

float g_scale = 1.0f;
std::map<int, Font> g_fonts;  // by size in the frame

const Font& font_of(int size) {
  auto found = g_fonts.find(size);
  if (found != g_fonts.end()) return found->second;
  // Printable ASCII: every text the window writes is ASCII.
  const int pixels = std::max(6, static_cast<int>(std::lround(static_cast<float>(size) * g_scale)));
  // At scale 1.5 a size of 17 is rasterised at 26 pixels (25.5 rounded) but kept under 17, the
  // size the callers lay out and draw with.
  Font font = LoadFontFromMemory(".ttf", kUiFontData, static_cast<int>(kUiFontData_size), pixels,
                                 nullptr, 95);
  if (font.texture.id == 0)
    font = GetFontDefault();
  else
    SetTextureFilter(font.texture, TEXTURE_FILTER_BILINEAR);
  // A map's entries stay where they are when others are added, so the reference holds until the
  // fonts are unloaded.
  return g_fonts.emplace(size, font).first->second;
}

}  // namespace

void set_ui_font_scale(float frame_scale) {
  if (frame_scale == g_scale) return;
  // The key holds no scale, so glyphs left from the old one would still be found.
  unload_ui_fonts();
  g_scale = frame_scale;
}

void unload_ui_fonts() {
  for (auto& [size, font] : g_fonts) {
    // The default font belongs to raylib, so it is only dropped from the map.
    if (font.texture.id != GetFontDefault().texture.id) UnloadFont(font);
  }
  g_fonts.clear();
}

void draw_ui_text(const std::string& text, int x, int y, int size, Color colour) {
  DrawTextEx(font_of(size), text.c_str(), Vector2{static_cast<float>(x), static_cast<float>(y)},
             static_cast<float>(size), 0.0f, colour);
}

void draw_ui_text_up(const std::string& text, int x, int y, int size, Color colour) {
  DrawTextPro(font_of(size), text.c_str(), Vector2{static_cast<float>(x), static_cast<float>(y)},
              Vector2{0, 0}, -90.0f, static_cast<float>(size), 0.0f, colour);
}

int measure_ui_text(const std::string& text, int size) {
  const Vector2 v = MeasureTextEx(font_of(size), text.c_str(), static_cast<float>(size), 0.0f);
  return static_cast<int>(std::ceil(v.x));
}

std::vector<std::string> wrap_ui_text(const std::string& text, int width, int size) {
  std::vector<std::string> rows;
  std::string row;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    // Blanks in a row give empty words, so they shrink to one.
    if (word.empty()) continue;
    const std::string longer = row.empty() ? word : row + " " + word;
    if (row.empty() || measure_ui_text(longer, size) <= width) {
      row = longer;
    } else {
      rows.push_back(row);
      row = word;
    }
  }
  if (!row.empty()) rows.push_back(row);
  return rows;
}
