/* Preloaded into the window by the GUI tests: opening the cache file named by
   QUORVEL_TEST_STALL_TABLE never returns, as on a disk that stopped answering, so that a test
   can watch the window while its solve is stuck for as long as it likes; the stalled thread is
   named "stalled". With
   QUORVEL_TEST_STALL_UNTIL naming a file, the opening returns once that file exists, as on a slow
   disk, and the file named by it with ".stalled" added is made when the stall begins. With
   QUORVEL_TEST_STALL_SECOND_DISPLAY set, the first display connection opens as usual and every
   later one never returns, as with an X server that stopped answering after the first. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

static void stall_if_named(const char* path) {
  const char* name = getenv("QUORVEL_TEST_STALL_TABLE");
  if (name == NULL || *name == '\0' || path == NULL) return;
  const char* slash = strrchr(path, '/');
  if (strcmp(slash != NULL ? slash + 1 : path, name) != 0) return;
  const char* until = getenv("QUORVEL_TEST_STALL_UNTIL");
  if (until == NULL || *until == '\0') {
    /* The thread says it is stalled (in /proc/PID/task/TID/comm), so a test can find it. */
    prctl(PR_SET_NAME, "stalled", 0, 0, 0);
    for (;;) pause();
  }
  if (access(until, F_OK) == 0) return;
  char mark[4096];
  snprintf(mark, sizeof mark, "%s.stalled", until);
  int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  const int fd = real_open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  while (access(until, F_OK) != 0) usleep(10000);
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

/* Xlib's XOpenDisplay, without its headers: the display is only passed on. */
void* XOpenDisplay(const char* name) {
  static atomic_int calls = 0;
  const char* stall = getenv("QUORVEL_TEST_STALL_SECOND_DISPLAY");
  if (stall != NULL && *stall != '\0' && atomic_fetch_add(&calls, 1) > 0) {
    for (;;) pause();
  }
  void* (*next)(const char*) = (void* (*)(const char*))dlsym(RTLD_NEXT, "XOpenDisplay");
  return next(name);
}
