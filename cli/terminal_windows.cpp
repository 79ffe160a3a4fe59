#include "terminal.h"

namespace quorvel_cli {

// On Windows no status is drawn: standard error is never taken for a terminal here.
bool is_terminal(int) {
  return false;
}

bool same_terminal(int, int) {
  return false;
}

std::size_t terminal_columns(int) {
  return 80;
}

}  // namespace quorvel_cli
