// What the progress display needs to know of the terminal: one file per system
// (terminal_posix.cpp, terminal_windows.cpp).
#ifndef QUORVEL_CLI_TERMINAL_H
#define QUORVEL_CLI_TERMINAL_H

#include <cstddef>

namespace quorvel_cli {

// Whether descriptor fd is a terminal the status line may be drawn on (never on Windows).
bool is_terminal(int fd);
// Whether descriptors a and b are both that one terminal.
bool same_terminal(int a, int b);
// The terminal's width in columns, or 80 when it cannot be told.
std::size_t terminal_columns(int fd);

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_TERMINAL_H
