// Every table the solver keeps in its cache directory, one row each: its file name, the size of
// its file, the table_digest() of the file's correct contents, its rough share of the time a
// build of its kind takes (for progress bars), and its kind. The modules that build and load
// the tables take these from here; each checks at compile time that its own layout has the
// size given here, where the size does not depend on the contents.
//
// Adding a table: a row here and its builder in the module of its kind. The table lifecycle
// (tables.h) loads, checks, builds and saves every kind: one of the twelve search tables needs
// only its builder row in coordcube.cpp; a speed table also takes its place in the speed
// tables' order in tables.cpp.
#ifndef QUORVEL_TABLE_REGISTRY_H
#define QUORVEL_TABLE_REGISTRY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "table_advice.h"
#include "table_layout.h"

enum class TableKind {
  Search,   // the twelve tables of the two-phase search, built in a fraction of a second
  Speed,    // the extra speed tables (symmetry_tables.h), built in seconds
  Optimal,  // the shortest-answer search's large table (optimal_table_index.h), built on request
};

struct TableInfo {
  const char* name;
  int64_t size;     // bytes of the file (speed and optimal tables: up to whole 2 MB pages)
  uint64_t digest;  // table_digest() of the correct file (XXH3-64: `xxhsum -H3 FILE`)
  double weight;    // share of the time a build of its kind takes, roughly, as measured
  TableKind kind;
};

// clang-format off
inline constexpr std::array<TableInfo, 17> TABLES = {{
    {"twistMove", TWIST_COUNT * MOVE_BYTES, 0x570191d349e351bdULL, 0.5, TableKind::Search},
    {"flipMove", FLIP_COUNT * MOVE_BYTES, 0xc862f390a429740cULL, 0.5, TableKind::Search},
    {"FRtoBR_Move", FRtoBR_COUNT * MOVE_BYTES, 0x61078f751fd3df32ULL, 0.5, TableKind::Search},
    {"URFtoDLF_Move", URFtoDLF_COUNT * MOVE_BYTES, 0xfc646d8d14feb316ULL, 0.5, TableKind::Search},
    {"URtoDF_Move", URtoDF_COUNT * MOVE_BYTES, 0x826ca7708a0232f4ULL, 0.5, TableKind::Search},
    {"URtoUL_Move", URtoUL_COUNT * MOVE_BYTES, 0x811d40feb6dfbd3eULL, 0.5, TableKind::Search},
    {"UBtoDF_Move", UBtoDF_COUNT * MOVE_BYTES, 0x811d40feb6dfbd3eULL, 0.5, TableKind::Search},
    {"MergeURtoULandUBtoDF", MERGE_BYTES, 0x04de59de38189182ULL, 0.5, TableKind::Search},
    {"Slice_URFtoDLF_Parity_Prun", SLICE_URFtoDLF_PARITY_PRUN_COUNT / 2, 0x8ec6877781adc2a1ULL,
     0.5, TableKind::Search},
    {"Slice_URtoDF_Parity_Prun", SLICE_URtoDF_PARITY_PRUN_COUNT / 2, 0x9fc2e579871be9e9ULL, 0.5,
     TableKind::Search},
    {"Slice_Twist_Prun", SLICE_TWIST_PRUN_COUNT / 2 + 1, 0xab7b239628517b79ULL, 0.5,
     TableKind::Search},
    {"Slice_Flip_Prun", SLICE_FLIP_PRUN_COUNT / 2, 0x373a230ecd450a4dULL, 0.5, TableKind::Search},
    // The small tables (symmetry classes, conjugation, a copy of the twelve above), the
    // phase-1 distances, the phase-2 marked lines and their distances (whose count the marked
    // lines give: the size is that of the correct table).
    {"SymmetryTables", 14680064, 0x815da81ff2eb4797ULL, 12, TableKind::Speed},
    {"Phase1_FlipSliceTwist_Dist3", 35651584, 0x04a93ce6a97f42afULL, 49, TableKind::Speed},
    {"Phase2_CornerUDEdge_Near", 16777216, 0x184a9c5040b77af0ULL, 32, TableKind::Speed},
    {"Phase2_CornerUDEdge_NearDepth", 2097152, 0xbe983cf37ad63aaaULL, 1, TableKind::Speed},
    // The distances of flip, twist, the slice edges' places and order and the corner parity.
    {"Optimal_SliceOrderParity_Dist3", 1692401664, 0x5356d8c63c47ce87ULL, 100, TableKind::Optimal},
}};
// clang-format on

// A cache file's path is built from at most 30 characters of its name.
static_assert(
    [] {
      for (const TableInfo& t : TABLES)
        if (std::string_view(t.name).size() > 30) return false;
      return true;
    }(),
    "every table's name fits a cache path");

// The row of a table; at compile time, a name that has none does not compile.
constexpr const TableInfo& table_info(std::string_view name) {
  for (const TableInfo& t : TABLES)
    if (name == t.name) return t;
  std::abort();
}

// The rows of one kind, in registry order.
template <TableKind kKind>
constexpr auto tables_of_kind() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const TableInfo& t : TABLES) n += t.kind == kKind;
    return n;
  }();
  std::array<TableInfo, count> rows{};
  std::size_t i = 0;
  for (const TableInfo& t : TABLES)
    if (t.kind == kKind) rows[i++] = t;
  return rows;
}

// The file of a table of tableBytes bytes that must be mappable on huge pages: the table, then
// zero bytes up to a whole number of huge pages (HUGE_PAGE_BYTES).
constexpr int64_t huge_page_file_bytes(int64_t tableBytes) {
  return (tableBytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}

#endif  // QUORVEL_TABLE_REGISTRY_H
