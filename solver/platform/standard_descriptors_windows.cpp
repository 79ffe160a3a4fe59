#include <fcntl.h>
#include <io.h>
#include <quorvel/system.h>

#include <cerrno>

bool open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) != -1 || errno != EBADF) continue;
    const int opened = _open("NUL", fd == 0 ? _O_WRONLY : _O_RDONLY);
    if (opened < 0) return false;
    if (opened != fd) {
      const bool moved = _dup2(opened, fd) == 0;
      _close(opened);
      if (!moved) return false;
    }
  }
  // Bytes in and out as on other systems: answers end in "\n" alone, and input is read as it is
  // (a "\r" before a line's end is blank space to the line reader).
  for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
  return true;
}
