/*
 * Answers the progress display's questions about a descriptor with isatty, fstat and the
 * window-size ioctl.
 */
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "terminal.h"

namespace quorvel_cli {

bool is_terminal(int fd) {
  return isatty(fd) != 0;
}

bool same_terminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  // st_rdev names the device, so descriptors opened separately can still match.
  return isatty(a) && isatty(b) && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 &&
         sa.st_rdev == sb.st_rdev;
}

std::size_t terminal_columns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace quorvel_cli
