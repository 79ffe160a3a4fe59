// Loads or builds every table in the cache directory given as the first argument.
#include <cstdio>

#include "coordcube.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: quorvel_init_tables CACHE_DIR\n", stderr);
    return 2;
  }
  initPruning(argv[1]);
  return PRUNING_INITED.load() == 1 ? 0 : 1;
}
