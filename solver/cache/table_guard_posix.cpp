#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "table_guard.h"

namespace {

// Every mapping of the process's tables, with its message written out in advance: the handler
// may only write and exit. Entries are added, never changed, and published by the count; a
// table mapped again gets a new entry, and the newest entry covering an address wins.
struct Guarded {
  uintptr_t begin = 0, end = 0;
  char message[768] = {};
  size_t length = 0;
};
constexpr int kMaxGuarded = 64;
Guarded guarded[kMaxGuarded];
std::atomic<int> guardedCount{0};
std::mutex guardMutex;
struct sigaction previous = {};

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (int i = guardedCount.load(std::memory_order_acquire) - 1; i >= 0; --i) {
    const Guarded& g = guarded[i];
    if (at < g.begin || at >= g.end) continue;
    (void)!write(STDERR_FILENO, g.message, g.length);
    _exit(TABLE_CUT_SHORT_STATUS);
  }
  // Not a table: as if this handler were not there.
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // The default: the faulting read is made again on return and ends the process.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
}

}  // namespace

void guard_mapped_table(const void* data, size_t size, const char* path, const char* remedy) {
  std::lock_guard<std::mutex> lock(guardMutex);
  const int n = guardedCount.load(std::memory_order_relaxed);
  if (n == kMaxGuarded || data == nullptr) return;
  if (n == 0) {
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, &previous) != 0) return;
  }
  Guarded& g = guarded[n];
  g.begin = reinterpret_cast<uintptr_t>(data);
  g.end = g.begin + size;
  const int length = snprintf(g.message, sizeof g.message,
                              "Cache table %s was cut short while in use (overwritten or "
                              "truncated): stopping. %s\n",
                              path, remedy);
  g.length = length < 0 ? 0 : std::min(static_cast<size_t>(length), sizeof g.message - 1);
  guardedCount.store(n + 1, std::memory_order_release);
}
