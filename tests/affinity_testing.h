// Runs a piece of code in a child process whose processor affinity is narrowed to some of the
// processors this one may use, and returns what it gives: the tests of the processor count that
// the library and the command line take their default threads from (Linux only).
#ifndef QUORVEL_TESTS_AFFINITY_TESTING_H
#define QUORVEL_TESTS_AFFINITY_TESTING_H

#ifdef __linux__
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace affinity_testing {

// How many processors this process's affinity allows.
inline int allowed_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// What count() returns in a child allowed only the first `processors` of this process's
// processors; -1 when that cannot be done (fewer allowed, or no child).
inline int in_narrowed_child(int processors, const std::function<int()>& count) {
  cpu_set_t allowed, narrowed;
  CPU_ZERO(&allowed);
  CPU_ZERO(&narrowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &narrowed), ++taken;
  }
  if (taken < processors) return -1;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    close(pipe_fds[0]);
    const int n = sched_setaffinity(0, sizeof narrowed, &narrowed) == 0 ? count() : -1;
    _exit(write(pipe_fds[1], &n, sizeof n) == sizeof n ? 0 : 1);
  }
  close(pipe_fds[1]);
  int n = -1;
  if (read(pipe_fds[0], &n, sizeof n) != sizeof n) n = -1;
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return n;
}

}  // namespace affinity_testing

#endif  // __linux__
#endif  // QUORVEL_TESTS_AFFINITY_TESTING_H
