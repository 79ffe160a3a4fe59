#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "worker_priority.h"

namespace {

constexpr int kWorkerNice = 10;  // below the window's own priority by this much
constexpr int kLowestNice = 19;

}  // namespace

void lower_this_thread_priority() {
  // On Linux a nice value belongs to a thread, and the threads it creates inherit it. Counted
  // from the thread's own: a window started with nice 10 still keeps its workers below it.
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (errno != 0) return;
  setpriority(PRIO_PROCESS, self, std::min(now + kWorkerNice, kLowestNice));
}
