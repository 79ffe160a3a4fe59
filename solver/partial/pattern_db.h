// Distance tables over the slots of a few tracked pieces (at most kMaxGroup): for each way the
// pieces can lie, the fewest face turns that put every one of them in one of its goal slots.
// The goal may be a set of arrangements (pieces painted alike may end in each other's slots),
// so a table is built by one breadth-first search from all of its goal arrangements at once.
//
// Layout: one byte per entry, every entry a way the pieces can lie (no two in one position).
// The pieces are in the table's order, corners first; the index is that of the corners'
// positions (as an arrangement of c of the 8 corner positions, the first piece's position the
// most significant digit), then their turns (base 3, the first piece's the most significant),
// then the edges' positions among the 12 and their flips likewise: a cross has 11880 * 16 =
// 190,080 entries, a cross and one pair 72,990,720.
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

inline constexpr int kMaxGroup = 6;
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
  int corners = 0;                // the first pieces that are corners; the rest are edges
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

// The number of entries of a table of the given corners and edges.
int64_t group_entries(int corners, int edges);

// The entry of a table of the given corners and edges (their slots in the table's order,
// corners first, as the table sees them).
inline uint32_t group_index(int corners, int count, const uint8_t* slots) {
  const unsigned c = static_cast<unsigned>(corners) % (kMaxGroup + 1);
  const unsigned e = static_cast<unsigned>(count - corners) % (kMaxGroup + 1);
  uint32_t place = 0, turn = 0;
  unsigned used = 0;
  for (unsigned i = 0; i < c; ++i) {
    const unsigned p = slots[i] / 3u;
    place =
        place * (8 - i) + (p - static_cast<unsigned>(__builtin_popcount(used & ((1u << p) - 1))));
    used |= 1u << p;
    turn = turn * 3 + slots[i] % 3u;
  }
  uint32_t index = place;
  for (unsigned i = 0; i < c; ++i) index *= 3;
  index += turn;
  place = 0;
  turn = 0;
  used = 0;
  const uint8_t* edge = slots + c;
  for (unsigned i = 0; i < e; ++i) {
    const unsigned p = edge[i] / 2u;
    place =
        place * (12 - i) + (p - static_cast<unsigned>(__builtin_popcount(used & ((1u << p) - 1))));
    used |= 1u << p;
    turn = turn * 2 + (edge[i] & 1u);
    index *= 12 - i;
  }
  return ((index + place) << e) + turn;
}

// The entry of the table for the pieces' slots.
inline uint32_t table_entry(const GroupTable& t, const uint8_t* slots) {
  uint8_t seen[kMaxGroup];
  for (int i = 0; i < t.count; ++i) seen[i] = t.slot[i][slots[t.piece[i]]];
  return group_index(t.corners, t.count, seen);
}

// The distance the table gives for the pieces' slots.
inline int table_distance(const GroupTable& t, const uint8_t* slots) {
  return t.distance[table_entry(t, slots)];
}

// Every table this process has in memory, with what was done for it.
std::vector<TableFacts> tables_in_memory();

}  // namespace partial

#endif  // QUORVEL_PARTIAL_PATTERN_DB_H
