// Runs a program as a child process for a test: standard input from a text, standard output
// and error captured, an optional working directory, descriptors that should start closed, and
// a time limit after which the child is killed, so that a hanging program fails its test
// quickly instead of stalling the suite.
#ifndef QUORVEL_TESTS_PROCESS_H
#define QUORVEL_TESTS_PROCESS_H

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
  std::string work_dir;     // empty: the test's own
  std::vector<int> closed;  // descriptors (0, 1, 2) to leave closed in the child
  std::chrono::milliseconds timeout{60'000};
};

inline Result run(const std::vector<std::string>& args, const Options& options) {
  Result result;
  const std::string scratch = temp_files::temp_dir();
  const std::string in = scratch + "/stdin", out = scratch + "/stdout", err = scratch + "/stderr";
  temp_files::write_file(in, options.input);

  std::vector<std::string> argv_text = args;
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (const int fd : options.closed) posix_spawn_file_actions_addclose(&actions, fd);
  if (!options.work_dir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.work_dir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot start " + args[0];
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
      }
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.out = temp_files::read_file(out);
  result.err = temp_files::read_file(err);
  return result;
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

#endif  // QUORVEL_TESTS_PROCESS_H
