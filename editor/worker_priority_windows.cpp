// Kept in its own file: <windows.h> names clash with raylib's.
#include <windows.h>

#include "worker_priority.h"

void lower_this_thread_priority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}
