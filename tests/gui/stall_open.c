/* Preloaded into the window by the GUI tests: opening the cache file named by
   QUORVEL_TEST_STALL_TABLE never returns, as on a disk that stopped answering, so that a test
   can watch the window while its solve is stuck for as long as it likes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void stall_if_named(const char* path) {
  const char* name = getenv("QUORVEL_TEST_STALL_TABLE");
  if (name == NULL || *name == '\0' || path == NULL) return;
  const char* slash = strrchr(path, '/');
  if (strcmp(slash != NULL ? slash + 1 : path, name) != 0) return;
  for (;;) pause();
}

/* open() and open64() alike: stall on the named file, otherwise pass the call on. */
static int stalling_open(const char* symbol, const char* path, int flags, va_list args) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
  stall_if_named(path);
  int (*next)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
  return next(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = stalling_open("open", path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = stalling_open("open64", path, flags, args);
  va_end(args);
  return fd;
}
