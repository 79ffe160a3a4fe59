#include "answer_line.h"

#include "raylib.h"

Box answer_move_box(const std::string& answer, const MoveAt& step, int x, int y) {
  const std::string before = answer.substr(0, static_cast<size_t>(step.offset));
  const std::string move =
      answer.substr(static_cast<size_t>(step.offset), static_cast<size_t>(step.length));
  // raylib puts a spacing of a tenth of the font size between characters.
  const int spacing = kFontSize / 10;
  const int left = x + (before.empty() ? 0 : MeasureText(before.c_str(), kFontSize) + spacing);
  return {left - 3, y - 2, MeasureText(move.c_str(), kFontSize) + 6, kFontSize + 4};
}
