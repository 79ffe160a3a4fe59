#include "group_table.h"

#include <quorvel/messages.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "group.h"
#include "scramble.h"
#include "table_cache.h"

namespace choice {

// One part of the cube (corners or edges) as the group moves it: its states, packed 5 bits a
// piece (the cubie, then its orientation), numbered in the order the walk found them.
struct GroupTable::Part {
  std::vector<uint64_t> states;
  std::unordered_map<uint64_t, int32_t> number;
  std::vector<int32_t> move;  // move[state * moveCount + k]
};

namespace {

uint64_t cornerKey(const CubieCube& c) {
  uint64_t key = 0;
  for (int i = 0; i < 8; ++i) key = key << 5 | static_cast<uint64_t>(c.cp[i]) << 2 | c.co[i];
  return key;
}
uint64_t edgeKey(const CubieCube& c) {
  uint64_t key = 0;
  for (int i = 0; i < 12; ++i) key = key << 5 | static_cast<uint64_t>(c.ep[i]) << 1 | c.eo[i];
  return key;
}
void setCorners(CubieCube& c, uint64_t key) {
  for (int i = 7; i >= 0; --i, key >>= 5) {
    c.cp[i] = static_cast<Corner>(key >> 2 & 7);
    c.co[i] = static_cast<int8_t>(key & 3);
  }
}
void setEdges(CubieCube& c, uint64_t key) {
  for (int i = 11; i >= 0; --i, key >>= 5) {
    c.ep[i] = static_cast<Edge>(key >> 1 & 15);
    c.eo[i] = static_cast<int8_t>(key & 1);
  }
}

// The part's states reachable from solved with the moves; null when there are more than the
// limit.
template <bool kCorners>
std::shared_ptr<GroupTable::Part> walkPart(const std::vector<int>& moves, int64_t limit) {
  auto part = std::make_shared<GroupTable::Part>();
  const CubieCube solved = solved_cubiecube();
  const uint64_t start = kCorners ? cornerKey(solved) : edgeKey(solved);
  part->states.push_back(start);
  part->number[start] = 0;
  const int count = static_cast<int>(moves.size());
  for (std::size_t i = 0; i < part->states.size(); ++i) {
    CubieCube c = solved;
    if constexpr (kCorners) {
      setCorners(c, part->states[i]);
    } else {
      setEdges(c, part->states[i]);
    }
    for (int k = 0; k < count; ++k) {
      CubieCube next = c;
      apply_move(next, moves[k]);
      const uint64_t key = kCorners ? cornerKey(next) : edgeKey(next);
      auto [it, added] = part->number.emplace(key, static_cast<int32_t>(part->states.size()));
      if (added) {
        if (static_cast<int64_t>(part->states.size()) >= limit) return nullptr;
        part->states.push_back(key);
      }
      part->move.push_back(it->second);
    }
  }
  return part;
}

std::vector<int> movesOf(uint32_t set) {
  std::vector<int> moves;
  for (int m = 0; m < 18; ++m) {
    if ((set >> m & 1u) != 0) moves.push_back(m);
  }
  return moves;
}

std::string fileName(uint32_t moves) {
  char name[32];
  std::snprintf(name, sizeof name, "MoveGroup_%05x", static_cast<unsigned>(moves));
  return name;
}

}  // namespace

bool GroupTable::small_enough(uint32_t moves) {
  // The group's size first (at once): its parts are walked only when it may fit.
  if (!sticker_group(moves).size_at_most(static_cast<uint64_t>(kMaxGroupPairs))) return false;
  const std::vector<int> list = movesOf(moves);
  const auto corners = walkPart<true>(list, kMaxPartStates);
  if (!corners) return false;
  const auto edges = walkPart<false>(list, kMaxPartStates);
  return edges && static_cast<int64_t>(corners->states.size()) *
                          static_cast<int64_t>(edges->states.size()) <=
                      kMaxGroupPairs;
}

std::unique_ptr<GroupTable> GroupTable::make(uint32_t moves, const char* table_dir, bool* built) {
  if (built != nullptr) *built = false;
  if (!sticker_group(moves).size_at_most(static_cast<uint64_t>(kMaxGroupPairs))) return nullptr;
  std::unique_ptr<GroupTable> t(new GroupTable());
  t->moves_ = moves;
  t->moveList_ = movesOf(moves);
  t->corners_ = walkPart<true>(t->moveList_, kMaxPartStates);
  if (!t->corners_) return nullptr;
  t->edges_ = walkPart<false>(t->moveList_, kMaxPartStates);
  if (!t->edges_) return nullptr;
  const int64_t pairs = static_cast<int64_t>(t->corners_->states.size()) *
                        static_cast<int64_t>(t->edges_->states.size());
  if (pairs > kMaxGroupPairs) return nullptr;
  const int64_t size = (pairs + 3) / 4;
  const std::string name = fileName(moves);
  // The file: the table, then its digest (8 bytes, little-endian).
  std::vector<uint8_t> file(static_cast<std::size_t>(size + 8));
  if (load_table(name.c_str(), file.data(), static_cast<int32_t>(file.size()), 0, table_dir,
                 false) == 0) {
    uint64_t stored = 0;
    for (int i = 7; i >= 0; --i) stored = stored << 8 | file[static_cast<std::size_t>(size + i)];
    if (stored == table_digest(file.data(), static_cast<std::size_t>(size))) {
      file.resize(static_cast<std::size_t>(size));
      t->table_ = std::move(file);
      return t;
    }
  }
  // Breadth first from solved, with the positions of the last distance as a bit set: 3 marks a
  // pair not reached yet.
  std::vector<uint8_t>& table = t->table_;
  table.assign(static_cast<std::size_t>(size), 0xff);
  std::vector<uint64_t> frontier(static_cast<std::size_t>((pairs + 63) / 64), 0);
  std::vector<uint64_t> next(frontier.size(), 0);
  const auto set = [&](int64_t pair, int value) {
    uint8_t& byte = table[static_cast<std::size_t>(pair >> 2)];
    const int shift = static_cast<int>(2 * (pair & 3));
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | value << shift);
  };
  set(0, 0);  // both parts' solved states are numbered 0
  frontier[0] = 1;
  const int count = static_cast<int>(t->moveList_.size());
  for (int depth = 0;; ++depth) {
    bool any = false;
    for (std::size_t w = 0; w < frontier.size(); ++w) {
      for (uint64_t bits = frontier[w]; bits != 0; bits &= bits - 1) {
        const int64_t pair = static_cast<int64_t>(w * 64) + __builtin_ctzll(bits);
        for (int k = 0; k < count; ++k) {
          const int64_t child = t->after(pair, k);
          if (t->entry(child) != 3) continue;
          set(child, (depth + 1) % 3);
          next[static_cast<std::size_t>(child >> 6)] |= uint64_t{1} << (child & 63);
          any = true;
        }
      }
    }
    if (!any) break;
    frontier.swap(next);
    std::fill(next.begin(), next.end(), 0);
  }
  std::vector<uint8_t> out(table);
  const uint64_t digest = table_digest(table.data(), table.size());
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(digest >> (8 * i)));
  dump_to_file(out.data(), static_cast<int32_t>(out.size()), name.c_str(), table_dir);
  if (built != nullptr) *built = true;
  return t;
}

int64_t GroupTable::after(int64_t pair, int k) const {
  const int64_t edgeCount = static_cast<int64_t>(edges_->states.size());
  const int count = static_cast<int>(moveList_.size());
  const int64_t c = pair / edgeCount;
  const int64_t e = pair % edgeCount;
  return static_cast<int64_t>(corners_->move[static_cast<std::size_t>(c * count + k)]) * edgeCount +
         edges_->move[static_cast<std::size_t>(e * count + k)];
}

int64_t GroupTable::pairOf(const CubieCube& cube) const {
  const auto c = corners_->number.find(cornerKey(cube));
  const auto e = edges_->number.find(edgeKey(cube));
  if (c == corners_->number.end() || e == edges_->number.end()) return -1;
  const int64_t pair =
      static_cast<int64_t>(c->second) * static_cast<int64_t>(edges_->states.size()) + e->second;
  return entry(pair) == 3 ? -1 : pair;
}

int GroupTable::distanceOf(int64_t pair) const {
  // Down to solved: each step takes a move to the entry one less (mod 3), which is one nearer.
  int distance = 0;
  const int count = static_cast<int>(moveList_.size());
  while (pair != 0) {
    const int nearer = (entry(pair) + 2) % 3;
    int k = 0;
    while (k < count && entry(after(pair, k)) != nearer) ++k;
    if (k == count) return -1;  // a damaged table: no way down
    pair = after(pair, k);
    ++distance;
  }
  return distance;
}

int GroupTable::distance(const CubieCube& cube) const {
  const int64_t pair = pairOf(cube);
  return pair < 0 ? -1 : distanceOf(pair);
}

std::vector<int> GroupTable::shortest(const CubieCube& cube) const {
  // The first move nearer at each step, in move order: no shortest answer comes before it, and
  // it is in canonical order (D U would be beaten by U D, and a face twice is never shortest).
  std::vector<int> answer;
  int64_t pair = pairOf(cube);
  if (pair < 0) return answer;
  const int count = static_cast<int>(moveList_.size());
  while (pair != 0) {
    const int nearer = (entry(pair) + 2) % 3;
    int k = 0;
    while (k < count && entry(after(pair, k)) != nearer) ++k;
    if (k == count) return {};
    answer.push_back(moveList_[static_cast<std::size_t>(k)]);
    pair = after(pair, k);
  }
  return answer;
}

}  // namespace choice
