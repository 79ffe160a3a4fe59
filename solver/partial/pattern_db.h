// Distance tables over the slots of a few tracked pieces (at most kMaxGroup): for each way the
// pieces can lie, the fewest face turns that put every one of them in one of its goal slots.
// The goal may be a set of arrangements (pieces painted alike may end in each other's slots),
// so a table is built by one breadth-first search from all of its goal arrangements at once.
//
// Layout: one byte per entry, index sum over i of slot[i] * 24^i, the pieces in the table's
// order (corners first); entries for two pieces in one position are never reached (0xFF).
//
// A table is named by its goal: the kinds and goal slots of its pieces, each piece's stickers
// counted from the one that gives the least set of goal slots (which sticker a slot counts
// from is the search's choice, not the goal's). The 24 rotations of the
// cube take the goal of a cross on U to that of a cross on D, so a table is built once for the
// least of its rotated goals and read through that rotation: one cross table serves all six
// faces, one pair table all 24 slots. Tables are kept for the process and in the cache
// directory under the cache's rules (table_cache.h): a file of the raw bytes, written under a
// temporary name and renamed, mapped read-only, with its digest in a second small file; a file
// that does not match its digest is built again.
#ifndef QUORVEL_PARTIAL_PATTERN_DB_H
#define QUORVEL_PARTIAL_PATTERN_DB_H

#include <cstdint>
#include <string>
#include <vector>

#include "partial/partial_cube.h"

namespace partial {

inline constexpr int kMaxGroup = 5;
inline constexpr uint8_t kUnreached = 0xFF;

struct PieceGoal {
  Kind kind;
  uint32_t goal;
  auto operator<=>(const PieceGoal&) const = default;
};

// A table in use: its entries and how a search reads it for its own pieces.
struct GroupTable {
  const uint8_t* distance = nullptr;
  int count = 0;
  uint8_t piece[kMaxGroup] = {};  // the search's piece numbers, in the table's order
  // The slot of each of those pieces as the table sees it: turned by the rotation that takes
  // the search's goal to the table's, and with the piece's stickers counted from the one the
  // table counts from.
  uint8_t slot[kMaxGroup][kSlots] = {};
};

struct TableFacts {
  std::string name;
  int64_t bytes = 0;
  int64_t reached = 0;       // entries with a distance
  double build_seconds = 0;  // 0 when it was loaded or already in memory
  bool built = false;
};

// The table for the given pieces (numbers into goals), loaded, mapped or built as needed.
// facts (may be null) tells what was done.
GroupTable group_table(const std::vector<PieceGoal>& goals, const std::vector<int>& pieces,
                       const char* table_dir, TableFacts* facts = nullptr);

// The distance the table gives for the pieces' slots.
inline int table_distance(const GroupTable& t, const uint8_t* slots) {
  uint32_t index = 0;
  for (int i = t.count - 1; i >= 0; --i) index = index * kSlots + t.slot[i][slots[t.piece[i]]];
  return t.distance[index];
}

// Every table this process has in memory, with what was done for it.
std::vector<TableFacts> tables_in_memory();

}  // namespace partial

#endif  // QUORVEL_PARTIAL_PATTERN_DB_H
