// Loads or builds the solver's tables in the cache directory given as the first argument (the
// extra speed tables only when they are cached already).
#include <cstdio>

#include "coordcube.h"
#include "symmetry_tables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: quorvel_init_tables CACHE_DIR\n", stderr);
    return 2;
  }
  symmetry::set_background_build(false);
  initPruning(argv[1]);
  return PRUNING_INITED.load() == 1 ? 0 : 1;
}
