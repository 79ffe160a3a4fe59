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

static int forward(const char* symbol, const char* path, int flags, mode_t mode) {
  int (*next)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
  return next(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  stall_if_named(path);
  return forward("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = (mode_t)va_arg(args, int);
    va_end(args);
  }
  stall_if_named(path);
  return forward("open64", path, flags, mode);
}
