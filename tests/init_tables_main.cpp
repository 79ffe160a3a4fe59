// Loads or builds the solver's tables in the cache directory given as the first argument (the
// extra speed tables only when they are cached already).
//
// With table names after the directory it only checks those of the twelve tables, as a
// process loading them would, once its standard input has ended (a start signal, so that the
// cache tests can let several processes check files at the same moment); the exit status is 0
// when all of them were found correct.
#include <cstdio>
#include <cstring>
#include <vector>

#include "coordcube.h"
#include "symmetry_tables.h"
#include "table_cache.h"

namespace {

int checkTables(const char* dir, char** names, int count) {
  while (std::getchar() != EOF) {
  }
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const SearchTable* table = nullptr;
    for (const SearchTable& t : SEARCH_TABLES)
      if (std::strcmp(t.name, names[i]) == 0) table = &t;
    if (table == nullptr) {
      std::fprintf(stderr, "unknown table %s\n", names[i]);
      return 2;
    }
    std::vector<char> bytes(static_cast<size_t>(table->size));
    if (load_table(table->name, bytes.data(), table->size, table->digest, dir) != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: quorvel_init_tables CACHE_DIR [TABLE...]\n", stderr);
    return 2;
  }
  if (argc > 2) return checkTables(argv[1], argv + 2, argc - 2);
  symmetry::set_background_build(false);
  initPruning(argv[1]);
  return PRUNING_INITED.load() == 1 ? 0 : 1;
}
