// What a terminal shows after some output: its lines, each as overwritten by carriage returns
// and backspaces. Enough to see whether a status line redrawn in place leaves pieces of itself
// on the lines of other text.
#ifndef QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H
#define QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_screen {

// The visible lines, trailing blanks removed; the line the cursor is on comes last unless it is
// empty. No wrapping: the texts tested fit the terminal's width.
inline std::vector<std::string> lines(std::string_view output) {
  std::vector<std::string> shown(1);
  std::size_t column = 0;
  for (const char c : output) {
    std::string& line = shown.back();
    if (c == '\n') {
      shown.emplace_back();
      column = 0;
    } else if (c == '\r') {
      column = 0;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      if (column < line.size()) {
        line[column] = c;
      } else {
        line.append(column - line.size(), ' ');
        line += c;
      }
      ++column;
    }
  }
  for (std::string& line : shown)
    while (!line.empty() && line.back() == ' ') line.pop_back();
  if (shown.back().empty()) shown.pop_back();
  return shown;
}

// A terminal of a given width that wraps as terminals do: a character written past the last
// column goes to the start of the next line. A narrower terminal keeps only what fits of each
// line, and its cursor stays within the new width.
class Screen {
 public:
  explicit Screen(std::size_t width) : width_(width) {}

  void write(std::string_view output) {
    for (const char c : output) {
      if (c == '\n') {
        ++row_;
        column_ = 0;
      } else if (c == '\r') {
        column_ = 0;
      } else if (c == '\b') {
        column_ = std::min(column_, width_ - 1);
        if (column_ > 0) --column_;
      } else {
        if (column_ >= width_) {
          ++row_;
          column_ = 0;
        }
        std::string& line = at(row_);
        if (line.size() <= column_) line.resize(column_ + 1, ' ');
        line[column_++] = c;
      }
    }
  }

  void resize(std::size_t width) {
    width_ = width;
    for (std::string& line : shown_)
      if (line.size() > width) line.resize(width);
    column_ = std::min(column_, width - 1);
  }

  // The lines up to the cursor's, trailing blanks removed; the cursor's comes last unless it is
  // empty.
  std::vector<std::string> lines() {
    at(row_);
    std::vector<std::string> out(shown_.begin(), shown_.begin() + static_cast<long>(row_) + 1);
    for (std::string& line : out)
      while (!line.empty() && line.back() == ' ') line.pop_back();
    if (out.back().empty()) out.pop_back();
    return out;
  }

 private:
  std::string& at(std::size_t row) {
    if (shown_.size() <= row) shown_.resize(row + 1);
    return shown_[row];
  }

  std::size_t width_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  std::vector<std::string> shown_;
};

}  // namespace terminal_screen

#endif  // QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H
