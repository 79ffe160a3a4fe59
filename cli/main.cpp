// quorvel-solve: solves cubes given as arguments or read line by line from standard input.
#include "main.h"

#include <quorvel/messages.h>
#include <quorvel/system.h>
#include <quorvel/tables.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "batch.h"
#include "options.h"
#include "progress.h"

#ifndef QUORVEL_VERSION
#error "QUORVEL_VERSION must be defined by the build"
#endif

namespace {

// The last resort for memory or threads that the system refuses where nothing could fall back
// (on any thread): a line that says what ran out and what to do, and status 1, instead of a
// bare abort.
[[noreturn]] void on_terminate() {
  std::string line = std::string(quorvel_cli::kProgramName) + ": ";
  try {
    if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    line += "stopped by an internal error";
  } catch (const std::bad_alloc&) {
    line += "out of memory: free memory or raise the limit on it (ulimit -v) and run again";
  } catch (const std::system_error& e) {
    line += std::string("the system refused a thread or memory (") + e.what() +
            "): raise the limit on processes (ulimit -u) or on memory (ulimit -v), or run with "
            "fewer jobs (-j)";
  } catch (const std::exception& e) {
    line += std::string("stopped by an internal error (") + e.what() + ")";
  } catch (...) {
    line += "stopped by an internal error";
  }
  line += "\n";
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;
  std::_Exit(1);
}

}  // namespace

int run_program(const std::vector<std::string_view>& args) {
  std::set_terminate(on_terminate);
  // Before anything opens a file: a closed standard descriptor must not be handed out again.
  if (!open_standard_descriptors()) return 1;

  // Standard output carries answers only: the table builder's progress lines go to standard
  // error, with the library's messages.
  set_table_progress_stream(stderr);

  const quorvel_cli::ParseResult parsed = quorvel_cli::parse_arguments(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
                 quorvel_cli::kProgramName, parsed.error.c_str(), quorvel_cli::kProgramName);
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(quorvel_cli::help_text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (parsed.options.version) {
    std::printf("%s %s\n", quorvel_cli::kProgramName, QUORVEL_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  // Progress on the terminal of standard error. Every other line for standard error, the
  // library's messages included, then goes through the display, which takes the status line
  // away before it. The display is never destroyed (and held by a static, so it is not lost):
  // the speed tables' background build may still write while the program exits.
  static quorvel_cli::ProgressDisplay* progress = nullptr;
  const quorvel_cli::ProgressKind kind =
      quorvel_cli::progress_kind(parsed.options, quorvel_cli::current_terminals());
  if (kind != quorvel_cli::ProgressKind::None) {
    progress = new quorvel_cli::ProgressDisplay(kind, STDERR_FILENO);
    set_message_sink([](std::string_view bytes) { progress->message(bytes); });
  }

  // run() checks its own writes to standard output and reports a failed one.
  const int status = quorvel_cli::run(parsed.options, stdin, stdout, stderr, progress);
  if (progress != nullptr) progress->finish();
  return status;
}
