/*
 * Gives exact face-turn distances for small groups of pieces, one byte for each arrangement of the
 * group. group_table() turns a group into a canonical list of goals, so that groups differing only
 * by a rotation of the cube or by how stickers are counted share one table. table_for() then looks
 * for that list in memory, next in the cache directory, and runs build() last. The GroupTable
 * handed back points at the shared distances and carries its own maps from the cube's slots to the
 * table's. One mutex guards the map of held tables.
 */
#include "partial/pattern_db.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "table_cache.h"
#include "workers.h"

namespace partial {

namespace {

// Raised whenever the layout or the meaning of the entries changes, so that old files are not
// taken for new ones.
constexpr uint64_t kLayoutVersion = 2;

uint32_t rotate_goal(int rotation, Kind kind, uint32_t goal) {
  uint32_t out = 0;
  for (int s = 0; s < kSlots; ++s)
    if ((goal >> s) & 1) out |= 1u << rotations().slot[rotation][static_cast<int>(kind)][s];
  return out;
}

int stickers(Kind kind);

// The slot with the piece's stickers counted from its sticker t instead of its first.
int shift_slot(Kind kind, int slot, int t) {
  // A slot is its position times n plus a turn, so only the turn wraps: corner slot 5 (position 1,
  // turn 2) with t = 2 gives 3 + 4 % 3 = 4.
  const int n = stickers(kind);
  return slot / n * n + (slot % n + t) % n;
}

uint32_t shift_goal(Kind kind, uint32_t goal, int t) {
  uint32_t out = 0;
  for (int s = 0; s < kSlots; ++s)
    if ((goal >> s) & 1) out |= 1u << shift_slot(kind, s, t);
  return out;
}

// The count to start from that gives the least goal.
int least_shift(Kind kind, uint32_t goal) {
  // On a tie the smallest count stays, so equal goals always get the same shift. An edge whose
  // only goal slot is 7 gives 1, which moves the goal to slot 6.
  int best = 0;
  for (int t = 1; t < stickers(kind); ++t)
    if (shift_goal(kind, goal, t) < shift_goal(kind, goal, best)) best = t;
  return best;
}

int stickers(Kind kind) {
  return kind == Kind::Corner ? 3 : 2;
}

int corner_count(const std::vector<PieceGoal>& goals) {
  int c = 0;
  for (const PieceGoal& g : goals) c += g.kind == Kind::Corner;
  return c;
}

// The slots of the entry's pieces (the inverse of group_index()).
void unrank(uint32_t index, int corners, int count, uint8_t* slots) {
  const int edges = count - corners;
  // The lowest bits hold one turn bit for each edge; above them come the edge places, the corner
  // turns and the corner places. This order must match group_index().
  uint32_t edgeTurn = index & ((1u << edges) - 1);
  index >>= edges;
  uint32_t edgePlaces = 1, cornerTurns = 1;
  for (int i = 0; i < edges; ++i) edgePlaces *= static_cast<uint32_t>(12 - i);
  for (int i = 0; i < corners; ++i) cornerTurns *= 3;
  uint32_t edgePlace = index % edgePlaces;
  index /= edgePlaces;
  uint32_t cornerTurn = index % cornerTurns;
  uint32_t cornerPlace = index / cornerTurns;
  auto places = [](uint32_t place, int first, int k, int n, uint8_t* out) {
    // Digit i counts the free positions to skip for piece i, in base n - i. With n = 12 and k = 2,
    // place 14 gives digits 1 and 3: the first piece takes position 1, the second skips 0, 2 and 3
    // and takes 4.
    int digit[kMaxGroup];
    for (int i = k - 1; i >= 0; --i) {
      digit[i] = static_cast<int>(place % static_cast<uint32_t>(n - i));
      place /= static_cast<uint32_t>(n - i);
    }
    unsigned used = 0;
    for (int i = 0; i < k; ++i) {
      int p = 0;
      for (int left = digit[i];; ++p) {
        if ((used >> p) & 1) continue;
        if (left-- == 0) break;
      }
      used |= 1u << p;
      out[first + i] = static_cast<uint8_t>(p);
    }
  };
  places(cornerPlace, 0, corners, 8, slots);
  places(edgePlace, corners, edges, 12, slots);
  // Turns come off last piece first, and each position becomes a slot in place.
  for (int i = corners - 1; i >= 0; --i) {
    slots[i] = static_cast<uint8_t>(3 * slots[i] + cornerTurn % 3);
    cornerTurn /= 3;
  }
  for (int i = count - 1; i >= corners; --i) {
    slots[i] = static_cast<uint8_t>(2 * slots[i] + (edgeTurn & 1));
    edgeTurn >>= 1;
  }
}

// Breadth-first from every goal arrangement at once, one distance at a time: the workers share
// out the entries, and each entry at the distance sets its unreached neighbours to the next.
std::vector<uint8_t> build(const std::vector<PieceGoal>& goals) {
  // The corners must come first in goals, because unrank() fills the corner slots before the edge
  // slots.
  const int count = static_cast<int>(goals.size());
  const int corners = corner_count(goals);
  const int64_t size = group_entries(corners, count - corners);
  std::vector<uint8_t> dist(static_cast<std::size_t>(size), kUnreached);
  // The goal arrangements: each piece in a goal slot, no two in one position.
  uint8_t slots[kMaxGroup] = {};
  auto place = [&](auto&& self, int i) -> void {
    if (i == count) {
      dist[group_index(corners, count, slots)] = 0;
      return;
    }
    // Tries each goal slot for piece i and recurses. Positions are compared only within a kind,
    // since corners and edges number theirs separately: corner slots 3 and 5 clash, both being
    // position 1.
    for (int s = 0; s < kSlots; ++s) {
      if (!((goals[i].goal >> s) & 1)) continue;
      bool taken = false;
      for (int j = 0; j < i; ++j)
        taken |= goals[j].kind == goals[i].kind &&
                 slots[j] / stickers(goals[j].kind) == s / stickers(goals[i].kind);
      if (taken) continue;
      slots[i] = static_cast<uint8_t>(s);
      self(self, i + 1);
    }
  };
  place(place, 0);
  const auto& moves = slot_moves();
  constexpr int64_t kChunk = 1 << 16;
  // Distances counted outwards from the goals are also distances to them, because the inverse of a
  // face turn is a face turn. The loop ends at the first depth that adds nothing; entries still
  // kUnreached then cannot reach a goal.
  for (uint8_t depth = 0;; ++depth) {
    std::atomic<int64_t> next{0};
    std::atomic<int64_t> added{0};
    const uint8_t child = static_cast<uint8_t>(depth + 1);
    const unsigned workers = size < (int64_t{1} << 20) ? 1u : requested_build_worker_count();
    run_pool_workers(workers, [&](unsigned) {
      int64_t mine = 0;
      uint8_t from[kMaxGroup], to[kMaxGroup];
      for (;;) {
        const int64_t begin = next.fetch_add(kChunk);
        if (begin >= size) break;
        const int64_t end = std::min(size, begin + kChunk);
        for (int64_t i = begin; i < end; ++i) {
          // Other workers may be writing this byte, hence the atomic access. An entry set during
          // this pass holds depth + 1, so it is not expanded before the next one.
          if (std::atomic_ref<uint8_t>(dist[static_cast<std::size_t>(i)])
                  .load(std::memory_order_relaxed) != depth)
            continue;
          unrank(static_cast<uint32_t>(i), corners, count, from);
          for (int m = 0; m < 18; ++m) {
            for (int k = 0; k < count; ++k)
              to[k] = moves[static_cast<int>(goals[k].kind)][m][from[k]];
            // Two workers can reach the same neighbour; the exchange lets one of them win, so the
            // entry is counted once. The plain load before it spares an exchange on entries
            // already reached.
            std::atomic_ref<uint8_t> entry(dist[group_index(corners, count, to)]);
            uint8_t was = kUnreached;
            if (entry.load(std::memory_order_relaxed) == kUnreached &&
                entry.compare_exchange_strong(was, child, std::memory_order_relaxed))
              ++mine;
          }
        }
      }
      added += mine;
    });
    if (added.load() == 0) break;
  }
  return dist;
}

// distance points into owned or into the mapped file, so owned must not change once distance is
// set.
struct Held {
  const uint8_t* distance;
  std::vector<uint8_t> owned;  // empty when mapped from the cache
  TableFacts facts;
};

std::mutex& held_mutex() {
  static std::mutex m;
  return m;
}

// Nothing is erased from this map, and each Held sits behind its own pointer, so distances handed
// out stay valid as the map grows. Use it only with held_mutex() locked.
std::map<std::vector<PieceGoal>, std::unique_ptr<Held>>& held() {
  static std::map<std::vector<PieceGoal>, std::unique_ptr<Held>> tables;
  return tables;
}

// The name depends only on the layout version and the canonical goals, so a later run finds the
// same file, and a raised version leads to another name.
std::string table_name(const std::vector<PieceGoal>& goals) {
  std::vector<uint32_t> words{static_cast<uint32_t>(kLayoutVersion)};
  for (const PieceGoal& g : goals) {
    words.push_back(static_cast<uint32_t>(g.kind));
    words.push_back(g.goal);
  }
  char name[40];
  std::snprintf(name, sizeof name, "Partial_%016llx",
                static_cast<unsigned long long>(table_digest(words.data(), words.size() * 4)));
  return name;
}

const Held& table_for(const std::vector<PieceGoal>& canonical, const char* table_dir) {
  // The lock is held through loading and building, so a second caller wanting the same table waits
  // and then finds it, instead of building it again.
  std::lock_guard lock(held_mutex());
  std::unique_ptr<Held>& slot = held()[canonical];
  if (slot) return *slot;
  slot = std::make_unique<Held>();
  Held& h = *slot;
  h.facts.name = table_name(canonical);
  const int corners = corner_count(canonical);
  h.facts.bytes = group_entries(corners, static_cast<int>(canonical.size()) - corners);
  const std::string digestName = h.facts.name + ".sum";
  uint64_t digest = 0;
  const void* mapped = nullptr;
  // The sum file is read first because map_table() takes the digest from it. If either step fails,
  // mapped stays null and the table is built.
  if (table_dir != nullptr &&
      load_table(digestName.c_str(), &digest, sizeof digest, 0, table_dir, false) == 0)
    mapped = map_table(h.facts.name.c_str(), h.facts.bytes, digest, table_dir, false);
  if (mapped != nullptr) {
    h.distance = static_cast<const uint8_t*>(mapped);
  } else {
    const auto start = std::chrono::steady_clock::now();
    h.owned = build(canonical);
    h.facts.build_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    h.facts.built = true;
    h.distance = h.owned.data();
    if (table_dir != nullptr) {
      digest = table_digest(h.owned.data(), h.owned.size());
      dump_to_file(h.owned.data(), static_cast<int32_t>(h.owned.size()), h.facts.name.c_str(),
                   table_dir, digest);
      dump_to_file(&digest, sizeof digest, digestName.c_str(), table_dir);
    }
  }
  for (int64_t i = 0; i < h.facts.bytes; ++i) h.facts.reached += h.distance[i] != kUnreached;
  return h;
}

}  // namespace

// Each further piece has one position fewer to choose from: two corners and one edge give 24 * 21
// * 24 = 12096 entries.
int64_t group_entries(int corners, int edges) {
  int64_t n = 1;
  for (int i = 0; i < corners; ++i) n *= 3 * (8 - i);
  for (int i = 0; i < edges; ++i) n *= 2 * (12 - i);
  return n;
}

GroupTable group_table(const std::vector<PieceGoal>& goals, const std::vector<int>& pieces,
                       const char* table_dir, TableFacts* facts) {
  // The least goal over the rotations, each piece's stickers counted from the one that gives
  // its least goal slots, the pieces sorted by their goals.
  struct Seen {
    PieceGoal goal;
    int piece;
    int shift;
    auto operator<=>(const Seen&) const = default;
  };
  std::vector<Seen> best;
  int bestRotation = 0;
  // Rotating the whole cube turns face turns into face turns, so distances stay the same and any
  // rotation may stand for the group.
  for (int r = 0; r < kRotations; ++r) {
    std::vector<Seen> seen;
    for (int p : pieces) {
      const uint32_t g = rotate_goal(r, goals[p].kind, goals[p].goal);
      const int t = least_shift(goals[p].kind, g);
      seen.push_back({{goals[p].kind, shift_goal(goals[p].kind, g, t)}, p, t});
    }
    std::sort(seen.begin(), seen.end());
    // The key leaves out piece numbers and shifts, which do not affect the table. Among rotations
    // with equal keys the first one is kept.
    auto key = [](const std::vector<Seen>& v) {
      std::vector<PieceGoal> k;
      for (const Seen& s : v) k.push_back(s.goal);
      return k;
    };
    if (best.empty() || key(seen) < key(best)) {
      best = seen;
      bestRotation = r;
    }
  }
  GroupTable t;
  t.count = static_cast<int>(pieces.size());
  for (const Seen& s : best) t.corners += s.goal.kind == Kind::Corner;
  std::vector<PieceGoal> canonical;
  for (int i = 0; i < t.count; ++i) {
    const Seen& s = best[i];
    canonical.push_back(s.goal);
    t.piece[i] = static_cast<uint8_t>(s.piece);
    // Rotates first and shifts second, as the goal was treated above; in the other order the slots
    // would not match the table's goals.
    for (int slot = 0; slot < kSlots; ++slot)
      t.slot[i][slot] = static_cast<uint8_t>(
          shift_slot(s.goal.kind,
                     rotations().slot[bestRotation][static_cast<int>(s.goal.kind)][slot], s.shift));
  }
  const Held& h = table_for(canonical, table_dir);
  t.distance = h.distance;
  // These facts tell how the table first came into memory, so built stays true on later calls that
  // merely find it there.
  if (facts != nullptr) *facts = h.facts;
  return t;
}

// Lists copies in the order of the canonical goals, not of loading, and waits for any build in
// progress.
std::vector<TableFacts> tables_in_memory() {
  std::lock_guard lock(held_mutex());
  std::vector<TableFacts> out;
  for (const auto& [key, h] : held()) out.push_back(h->facts);
  return out;
}

}  // namespace partial
