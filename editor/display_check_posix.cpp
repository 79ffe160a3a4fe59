// Kept in its own file: Xlib's names (Font, Color's neighbours...) clash with raylib's.
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "display_check.h"

namespace {

using namespace std::chrono_literals;

// How long the whole check may take, and the pause before another try of a connection that
// failed at once (a server in the middle of its reset refuses connections for a moment).
constexpr auto kDeadline = 4s;
constexpr auto kRetryPause = 200ms;
constexpr int kAttempts = 3;
// How long the window's own start may take (its connection, the graphics driver's set-up and a
// window manager's first answer): far longer than a loaded machine needs, so that only a server
// that stopped answering ends the program.
constexpr auto kWindowStartDeadline = 30s;

Display* g_display = nullptr;

// The watch over the window's start-up.
std::mutex g_start_mutex;
std::condition_variable g_start_changed;
bool g_start_done = false;
std::thread g_start_watch;

// XOpenDisplay on a helper thread, so that a server that never answers cannot hold up the
// program: past the deadline the thread is left behind, blocked, and ends with the process.
Display* open_display(const std::string& name, std::chrono::steady_clock::time_point deadline) {
  auto result = std::make_shared<std::promise<Display*>>();
  std::future<Display*> opened = result->get_future();
  std::thread([name, result] { result->set_value(XOpenDisplay(name.c_str())); }).detach();
  if (opened.wait_until(deadline) != std::future_status::ready) return nullptr;
  return opened.get();
}

}  // namespace

bool graphical_display_available() {
  // The first Xlib call of the program: the clipboard is read on a thread of its own.
  XInitThreads();
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return false;
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  for (int attempt = 0; attempt < kAttempts && g_display == nullptr; ++attempt) {
    if (attempt > 0) {
      if (std::chrono::steady_clock::now() + kRetryPause >= deadline) break;
      std::this_thread::sleep_for(kRetryPause);
    }
    g_display = open_display(name, deadline);
    if (g_display == nullptr && std::chrono::steady_clock::now() >= deadline) break;
  }
  return g_display != nullptr;
}

void release_display_check() {
  if (g_display != nullptr) XCloseDisplay(g_display);
  g_display = nullptr;
}

void watch_window_start() {
  g_start_watch = std::thread([] {
    std::unique_lock lock(g_start_mutex);
    if (g_start_changed.wait_for(lock, kWindowStartDeadline, [] { return g_start_done; })) return;
    // The main thread is stuck inside the display library: end the program from here.
    std::fputs(kNoDisplayMessage, stderr);
    std::fflush(stderr);
    _exit(1);
  });
}

void window_start_done() {
  {
    std::lock_guard lock(g_start_mutex);
    g_start_done = true;
  }
  g_start_changed.notify_all();
  if (g_start_watch.joinable()) g_start_watch.join();
}
