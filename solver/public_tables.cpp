// What <quorvel/tables.h> adds over the table modules. The rest of the header declares functions
// of coordcube.h, symmetry_tables.h and table_cache.h again (and those of optimal_table.cpp, which
// includes it); their headers are included here so that the declarations cannot drift apart.
#include <quorvel/tables.h>

#include <array>
#include <atomic>
#include <cstddef>

#include "coordcube.h"
#include "optimal_table.h"
#include "symmetry_tables.h"
#include "table_cache.h"
#include "table_registry.h"

namespace {

constexpr auto kSearchRows = tables_of_kind<TableKind::Search>();
constexpr auto kSpeedRows = tables_of_kind<TableKind::Speed>();

constexpr std::array<TableShare, kSearchRows.size() + kSpeedRows.size()> kSearchAndSpeed = [] {
  std::array<TableShare, kSearchRows.size() + kSpeedRows.size()> rows{};
  std::size_t i = 0;
  for (const TableInfo& t : kSearchRows) rows[i++] = {t.name, t.weight};
  for (const TableInfo& t : kSpeedRows) rows[i++] = {t.name, t.weight};
  return rows;
}();

}  // namespace

bool search_tables_ready() {
  return PRUNING_INITED.load(std::memory_order_acquire) != 0;
}

std::span<const TableShare> search_and_speed_tables() {
  return kSearchAndSpeed;
}
