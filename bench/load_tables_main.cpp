// Times loading every table (the twelve search tables and the extra speed tables) from a warm
// cache directory in a fresh process, and prints the milliseconds taken.
#include <chrono>
#include <cstdio>

#include "coordcube.h"
#include "symmetry_tables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quorvel_load_tables CACHE_DIR\n", stderr);
    return 2;
  }
  symmetry::set_background_build(false);
  const auto start = std::chrono::steady_clock::now();
  initPruning(argv[1]);
  const auto end = std::chrono::steady_clock::now();
  if (!symmetry::ready()) {
    std::fputs("the extra tables are not in the cache directory\n", stderr);
    return 1;
  }
  std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  return 0;
}
