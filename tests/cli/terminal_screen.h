// What a terminal shows after some output: its lines, each as overwritten by carriage returns
// and backspaces. Enough to see whether a status line redrawn in place leaves pieces of itself
// on the lines of other text.
#ifndef QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H
#define QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H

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

}  // namespace terminal_screen

#endif  // QUORVEL_TESTS_CLI_TERMINAL_SCREEN_H
