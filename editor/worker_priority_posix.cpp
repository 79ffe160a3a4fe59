#include <sys/resource.h>
#include <unistd.h>

#include "worker_priority.h"

namespace {

constexpr int kWorkerNice = 10;

}  // namespace

void lower_this_thread_priority() {
  // On Linux a nice value belongs to a thread, and the threads it creates inherit it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
}
