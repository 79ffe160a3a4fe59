// Draws a list of rectangles and texts with raylib, the way the editor draws its own, so the GUI
// tests can compare the editor's pixels with a rendering of what it should show.
//
//   quorvel_render_probe R,G,B ITEM...
//
// R,G,B is the background. Each ITEM is "T|x|y|size|r|g|b|text" (DrawText), "U|x|y|size|r|g|b|text"
// (the window's own font for the texts it adds, ui_font.h) or "R|x|y|w|h|r|g|b" (DrawRectangle).
// The window ("quorvel render probe", 1000x900) stays open until it is closed or the process is
// killed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raylib.h"
#include "ui_font.h"

namespace {

struct Item {
  bool is_text = false;
  bool ui_font = false;
  int x = 0, y = 0, w = 0, h = 0, size = 0;
  Color color{};
  std::string text;
};

bool parse_color(const char* s, Color* c) {
  int r, g, b;
  if (std::sscanf(s, "%d,%d,%d", &r, &g, &b) != 3) return false;
  *c = Color{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
             static_cast<unsigned char>(b), 255};
  return true;
}

bool parse_item(const char* s, Item* item) {
  int r, g, b, n = 0;
  if ((s[0] == 'T' || s[0] == 'U') && s[1] == '|' &&
      std::sscanf(s + 1, "|%d|%d|%d|%d|%d|%d|%n", &item->x, &item->y, &item->size, &r, &g, &b,
                  &n) == 6 &&
      n > 0) {
    item->is_text = true;
    item->ui_font = s[0] == 'U';
    ++n;
    item->text = s + n;
  } else if (s[0] == 'R' && std::sscanf(s, "R|%d|%d|%d|%d|%d|%d|%d", &item->x, &item->y, &item->w,
                                        &item->h, &r, &g, &b) == 7) {
    item->is_text = false;
  } else {
    return false;
  }
  item->color = Color{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                      static_cast<unsigned char>(b), 255};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Color background{};
  if (argc < 2 || !parse_color(argv[1], &background)) {
    std::fprintf(stderr, "usage: %s R,G,B [T|x|y|size|r|g|b|text | R|x|y|w|h|r|g|b]...\n", argv[0]);
    return 2;
  }
  std::vector<Item> items;
  for (int i = 2; i < argc; ++i) {
    Item item;
    if (!parse_item(argv[i], &item)) {
      std::fprintf(stderr, "%s: bad item '%s'\n", argv[0], argv[i]);
      return 2;
    }
    items.push_back(item);
  }

  SetTraceLogLevel(LOG_WARNING);
  InitWindow(1000, 900, "quorvel render probe");
  if (!IsWindowReady()) return 1;
  SetTargetFPS(67);
  while (!WindowShouldClose()) {
    BeginDrawing();
    ClearBackground(background);
    for (const Item& item : items) {
      if (item.is_text && item.ui_font) {
        draw_ui_text(item.text, item.x, item.y, item.size, item.color);
      } else if (item.is_text) {
        DrawText(item.text.c_str(), item.x, item.y, item.size, item.color);
      } else {
        DrawRectangle(item.x, item.y, item.w, item.h, item.color);
      }
    }
    EndDrawing();
  }
  unload_ui_fonts();
  CloseWindow();
  return 0;
}
