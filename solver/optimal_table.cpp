#include "optimal_table.h"

namespace optimal_table {

int64_t bytes() {
  return 0;
}

int typical_build_seconds() {
  return 0;
}

bool ready() {
  return false;
}

bool load(const char*) {
  return false;
}

bool build(const char*, const std::function<void(const BuildProgress&)>&,
           const std::atomic<bool>*) {
  return false;
}

}  // namespace optimal_table
