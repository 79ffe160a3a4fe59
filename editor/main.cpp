// quorvel: paint the 54 stickers of a cube with the mouse, click "Solve Cube", read the turns.
//
// Six 3x3 grids (one per face) are painted from a six-colour palette: click a swatch to pick a
// colour, then press or drag over cells. The painted colours become a facelet string (white is
// the up face, red right, green front, yellow down, orange left, blue back), which the solver
// answers with a sequence of face turns, or the window says why there is none.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "display_check.h"
#include "facelet_string.h"
#include "raylib.h"
#include "search.h"

namespace {

constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 900;
constexpr int kFontSize = 20;

// Neighbour labels: small, grey, out of the way of the names and grids.
constexpr int kHintFontSize = 10;
constexpr Color kHintColor = {170, 170, 170, 255};
// Why the solver refused a fully painted cube, one line under the result.
constexpr Color kReasonColor = {255, 161, 0, 255};
constexpr int kReasonY = 615;
constexpr int kTextX = 120;

constexpr Color kPalette[6] = {
    {255, 255, 255, 255},  // white
    {253, 249, 0, 255},    // yellow
    {230, 41, 55, 255},    // red
    {255, 161, 0, 255},    // orange
    {0, 228, 48, 255},     // green
    {0, 121, 241, 255},    // blue
};
constexpr char kPaletteLetters[6] = {'W', 'Y', 'R', 'O', 'G', 'B'};

struct FaceGrid {
  const char* name;
  Vector2 origin;
  // The faces bordering this grid's top row and its left column, seen as the cube is held
  // for the facelet layout the solver reads.
  const char* top_neighbour;
  const char* left_neighbour;
};

constexpr FaceGrid kFaces[6] = {
    {"Left", {200, 100}, "Up", "Back"},   {"Up", {400, 100}, "Back", "Left"},
    {"Right", {600, 100}, "Up", "Front"}, {"Back", {200, 300}, "Up", "Right"},
    {"Front", {400, 300}, "Up", "Left"},  {"Down", {600, 300}, "Front", "Left"},
};

// Grids in the order the facelet string wants them: Up, Right, Front, Down, Left, Back.
constexpr int kFaceletOrder[6] = {1, 2, 4, 5, 0, 3};

// Colour words for the face letters U, R, F, D, L, B in the solver's refusals.
const char* const kColourNames[6] = {"white", "red", "green", "yellow", "orange", "blue"};

constexpr Rectangle kSolveButton = {100, 500, 150, 50};
constexpr int kMaxLength = 24;
constexpr int kTimeLimit = 30;
constexpr const char* kTableDir = "cache";

constexpr int kGridSize = 148;  // three 48-pixel cells, 50 pixels apart

// "top: Back" above the right end of a grid, and "left: Left" turned to read upwards along the
// left side of the grid, centred on it. Both sit in the empty strips around the grids.
void draw_neighbour_hints(const FaceGrid& face) {
  const Font font = GetFontDefault();
  const float spacing = static_cast<float>(kHintFontSize) / 10.0f;

  char top[32];
  std::snprintf(top, sizeof top, "top: %s", face.top_neighbour);
  const int top_width = MeasureText(top, kHintFontSize);
  DrawText(top, static_cast<int>(face.origin.x) + kGridSize - top_width,
           static_cast<int>(face.origin.y) - kHintFontSize - 4, kHintFontSize, kHintColor);

  char left[32];
  std::snprintf(left, sizeof left, "left: %s", face.left_neighbour);
  const Vector2 size = MeasureTextEx(font, left, static_cast<float>(kHintFontSize), spacing);
  const Vector2 position = {face.origin.x - kHintFontSize - 4,
                            face.origin.y + kGridSize / 2.0f + size.x / 2.0f};
  DrawTextPro(font, left, position, Vector2{0, 0}, -90.0f, static_cast<float>(kHintFontSize),
              spacing, kHintColor);
}

bool same_rgb(Color a, Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

int main() {
  if (!graphical_display_available()) {
    std::fputs(
        "quorvel: no graphical display found (DISPLAY is not set or cannot be opened); run it "
        "on a desktop session or under Xvfb.\n",
        stderr);
    return 1;
  }

  InitWindow(kWindowWidth, kWindowHeight, "Quorvel's Cube Solver");
  if (!IsWindowReady()) {
    std::fputs("quorvel: the window could not be opened.\n", stderr);
    return 1;
  }
  SetTargetFPS(67);

  int selected = 0;
  Color stickers[6][9];
  for (auto& face : stickers) {
    for (auto& sticker : face) sticker = Color{0, 0, 0, 0};
  }
  char result[512] = {0};
  std::string reason;  // why the last fully painted cube got no answer; empty otherwise

  while (true) {
    if (WindowShouldClose()) break;

    // One mouse position per frame: every hit test below uses it.
    const Vector2 mouse = GetMousePosition();

    BeginDrawing();
    ClearBackground(Color{80, 80, 80, 255});

    DrawText("Palette:", 50, GetScreenHeight() - 150, kFontSize, WHITE);
    for (int k = 0; k < 6; ++k) {
      const int h = GetScreenHeight();
      const Rectangle swatch = {static_cast<float>(50 + 60 * k), static_cast<float>(h - 120), 50,
                                50};
      DrawRectangle(50 + 60 * k, h - 120, 50, 50, kPalette[k]);
      if (k == selected) DrawRectangleLines(50 + 60 * k, h - 120, 50, 50, BLACK);
      DrawText(TextFormat("%c", kPaletteLetters[k]), 65 + 60 * k, h - 50, kFontSize, WHITE);
      if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && CheckCollisionPointRec(mouse, swatch)) {
        selected = k;
      }
    }

    for (int f = 0; f < 6; ++f) {
      const FaceGrid& face = kFaces[f];
      const int ox = static_cast<int>(face.origin.x);
      const int oy = static_cast<int>(face.origin.y);
      DrawText(face.name, ox, oy - 30, kFontSize, WHITE);
      draw_neighbour_hints(face);
      for (int cell = 0; cell < 9; ++cell) {
        const int row = cell / 3;
        const int col = cell % 3;
        const Rectangle rect = {static_cast<float>(ox + 50 * col),
                                static_cast<float>(oy + 50 * row), 48, 48};
        DrawRectangle(ox + 50 * col, oy + 50 * row, 48, 48, stickers[f][cell]);
        DrawRectangleLines(ox + 50 * col, oy + 50 * row, 48, 48, BLACK);
        if (IsMouseButtonDown(MOUSE_BUTTON_LEFT) && CheckCollisionPointRec(mouse, rect)) {
          stickers[f][cell] = kPalette[selected];
        }
      }
    }

    DrawRectangleRec(kSolveButton, Color{200, 200, 200, 255});
    DrawRectangleLinesEx(kSolveButton, 2.0f, BLACK);
    DrawText("Solve Cube", 118, 515, kFontSize, BLACK);

    DrawText("Solution:", kTextX, 570, kFontSize, WHITE);
    DrawText(result, kTextX, 590, kFontSize, Color{0, 228, 48, 255});
    if (!reason.empty()) {
      // A long explanation drops to the small font rather than run off the window.
      const int size = MeasureText(reason.c_str(), kFontSize) <= kWindowWidth - kTextX - 10
                           ? kFontSize
                           : kHintFontSize;
      DrawText(reason.c_str(), kTextX, kReasonY, size, kReasonColor);
    }

    EndDrawing();

    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT) && CheckCollisionPointRec(mouse, kSolveButton)) {
      reason.clear();
      char faces[6][10];
      std::memset(faces, 0, sizeof faces);
      for (int f = 0; f < 6; ++f) {
        for (int cell = 0; cell < 9; ++cell) {
          for (int k = 0; k < 6; ++k) {
            if (same_rgb(stickers[f][cell], kPalette[k])) {
              faces[f][cell] = kPaletteLetters[k];
              break;
            }
          }
        }
      }
      char facelets[55];
      if (!build_facelet_string(faces[kFaceletOrder[0]], faces[kFaceletOrder[1]],
                                faces[kFaceletOrder[2]], faces[kFaceletOrder[3]],
                                faces[kFaceletOrder[4]], faces[kFaceletOrder[5]], facelets)) {
        std::strcpy(result, "Invalid cube!");
      } else {
        const std::string_view cube(facelets, 54);
        SolveStatus status = SolveStatus::Solved;
        char* answer = solution(cube, kMaxLength, kTimeLimit, 1, kTableDir, &status);
        if (answer != nullptr) {
          std::strncpy(result, answer, 511);
          result[511] = '\0';
          std::free(answer);
        } else {
          std::strcpy(result, "No solution!");
          reason = describe_refusal(status, cube, kColourNames, kMaxLength, kTimeLimit);
        }
      }
    }
  }

  CloseWindow();
  return 0;
}
