// Runs a program as a child process for a test: standard input from a text (or a pipe the
// test writes), standard output and error captured, an optional working directory, descriptors
// that should start closed, and a time limit after which the child is killed, so that a hanging
// program fails its test quickly instead of stalling the suite.
// (Named child_process.h, not process.h: Windows C runtime headers include a <process.h> of
// their own, which a tests/process.h on the include path would hide.)
#ifndef QUORVEL_TESTS_CHILD_PROCESS_H
#define QUORVEL_TESTS_CHILD_PROCESS_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "temp_files.h"

extern char** environ;

namespace process {

struct Result {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // killed after the time limit
  std::string out;
  std::string err;
};

struct Options {
  std::string input;        // standard input
  bool input_pipe = false;  // standard input a pipe that Child::input writes instead
  std::string work_dir;     // empty: the test's own
  std::vector<int> closed;  // descriptors (0, 1, 2) to leave closed in the child
  std::chrono::milliseconds timeout{60'000};
};

// A started program: wait() ends it and collects what it wrote.
struct Child {
  pid_t pid = -1;
  int input = -1;  // the write end of its standard input, with Options::input_pipe
  std::string out_path, err_path;
  std::chrono::milliseconds timeout{};
  std::string failure;  // why it could not be started

  // Closes the child's standard input (the pipe's write end).
  void close_input() {
    if (input >= 0) ::close(input);
    input = -1;
  }
};

inline Child start(const std::vector<std::string>& args, const Options& options) {
  Child child;
  child.timeout = options.timeout;
  const std::string scratch = temp_files::temp_dir();
  const std::string in = scratch + "/stdin";
  child.out_path = scratch + "/stdout";
  child.err_path = scratch + "/stderr";
  temp_files::write_file(in, options.input);

  std::vector<std::string> argv_text = args;
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  if (options.input_pipe && pipe2(pipe_fds, O_CLOEXEC) != 0) {
    child.failure = "cannot make a pipe";
    return child;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input_pipe)
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, child.out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, child.err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (const int fd : options.closed) posix_spawn_file_actions_addclose(&actions, fd);
  if (!options.work_dir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.work_dir.c_str());
  // Its own process group, so that a time-out also ends whatever it started (a shell's pipeline).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned =
      posix_spawnp(&child.pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (options.input_pipe) {
    ::close(pipe_fds[0]);
    child.input = pipe_fds[1];
  }
  if (spawned != 0) {
    child.pid = -1;
    child.close_input();
    child.failure = "cannot start " + args[0];
  }
  return child;
}

// Waits for the child to end, killing it once its time limit has passed since this call.
inline Result wait(Child& child) {
  Result result;
  if (child.pid < 0) {
    result.err = child.failure;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + child.timeout;
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(child.pid, &wstatus, WNOHANG);
    if (done == child.pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-child.pid, SIGKILL);
      while (waitpid(child.pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  child.close_input();
  child.pid = -1;
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.out = temp_files::read_file(child.out_path);
  result.err = temp_files::read_file(child.err_path);
  return result;
}

inline Result run(const std::vector<std::string>& args, const Options& options) {
  Child child = start(args, options);
  child.close_input();
  return wait(child);
}

inline Result run(const std::vector<std::string>& args, const std::string& input = "",
                  std::chrono::milliseconds timeout = Options{}.timeout) {
  Options options;
  options.input = input;
  options.timeout = timeout;
  return run(args, options);
}

// The lines of a text, without their '\n'.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace process

#endif  // QUORVEL_TESTS_CHILD_PROCESS_H
