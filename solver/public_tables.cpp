// What <quorvel/tables.h> adds over the table modules. The rest of the header is implemented by
// tables.cpp, table_progress.cpp, table_cache.cpp and optimal_table.cpp, whose headers include it.
#include <quorvel/tables.h>

#include <array>
#include <atomic>
#include <cstddef>

#include "table_registry.h"
#include "tables.h"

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
