// Holds a file open as some other programs do (a virus scanner, a backup, an editor): shared for
// reading only, so that nobody can rename or delete it meanwhile. Prints "held" once the file is
// open, then keeps it until its standard input ends. Used by tests/windows/run-under-wine.sh.
//
//   quorvel_hold_open.exe PATH
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: quorvel_hold_open PATH\n", stderr);
    return 2;
  }
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "quorvel_hold_open: cannot open the file (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseHandle(file);
  return 0;
}
