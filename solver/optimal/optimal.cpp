#include "optimal.h"

#include <quorvel/messages.h>
#include <quorvel/system.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "coordcube.h"
#include "optimal_table_index.h"
#include "phase1_distance.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAxisCount = 3;
constexpr int kMaxLength = 30;

// The turn by a third about the URF-DBL axis: URF and DBL stay in place, the other corners and
// all edges go round in threes.
constexpr CubieCube kCornerAxisTurn = {
    {URF, DFR, DLF, UFL, UBR, DRB, DBL, ULB},
    {1, 2, 1, 2, 2, 1, 2, 1},
    {UF, FR, DF, FL, UB, BR, DB, BL, UR, DR, DL, UL},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1},
};

bool sameCube(const CubieCube& a, const CubieCube& b) {
  return std::memcmp(a.cp, b.cp, sizeof a.cp) == 0 && std::memcmp(a.co, b.co, sizeof a.co) == 0 &&
         std::memcmp(a.ep, b.ep, sizeof a.ep) == 0 && std::memcmp(a.eo, b.eo, sizeof a.eo) == 0;
}

// The three viewpoints: turn[a] = T^a for the corner-axis turn T, and what each move of the cube
// is as seen from there.
struct Axes {
  CubieCube turn[kAxisCount];
  CubieCube inverse[kAxisCount];
  int8_t move[kAxisCount][MOVE_COUNT];
};

CubieCube conjugated(const Axes& ax, const CubieCube& cube, int a) {
  CubieCube out = ax.turn[a];
  multiply(&out, &cube);
  multiply(&out, &ax.inverse[a]);
  return out;
}

Axes makeAxes() {
  Axes ax{};
  ax.turn[0] = solved_cubiecube();
  ax.turn[1] = kCornerAxisTurn;
  ax.turn[2] = kCornerAxisTurn;
  multiply(&ax.turn[2], &kCornerAxisTurn);
  for (int a = 0; a < kAxisCount; ++a) invCubieCube(&ax.turn[a], &ax.inverse[a]);
  CubieCube moves[MOVE_COUNT];
  for (int m = 0; m < MOVE_COUNT; ++m) {
    moves[m] = solved_cubiecube();
    apply_move(moves[m], m);
  }
  for (int a = 0; a < kAxisCount; ++a) {
    for (int m = 0; m < MOVE_COUNT; ++m) {
      const CubieCube seen = conjugated(ax, moves[m], a);
      int image = -1;
      for (int k = 0; k < MOVE_COUNT; ++k) {
        if (sameCube(seen, moves[k])) image = k;
      }
      if (image < 0) {
        // A wrong turn constant: no answer of this search could be trusted.
        library_message("quorvel: the optimal search's whole-cube turn is wrong\n");
        std::abort();
      }
      ax.move[a][m] = static_cast<int8_t>(image);
    }
  }
  return ax;
}

const Axes& axes() {
  static const Axes ax = makeAxes();
  return ax;
}

// The 48 symmetries of the cube (the 16 that keep the U-D axis, each after 0, 1 or 2 turns
// about the corner axis), and the move each makes of each move: g M_m g^-1 = M_k.
struct Symmetries {
  static constexpr int kCount = 3 * symmetry::SYM_COUNT;
  CubieCube cube[kCount];
  CubieCube inverse[kCount];
  std::array<int8_t, MOVE_COUNT> move[kCount];
};

const Symmetries& symmetries() {
  static const Symmetries made = [] {
    Symmetries sy{};
    const Axes& ax = axes();
    CubieCube moves[MOVE_COUNT];
    for (int m = 0; m < MOVE_COUNT; ++m) {
      moves[m] = solved_cubiecube();
      apply_move(moves[m], m);
    }
    for (int a = 0; a < kAxisCount; ++a) {
      for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
        const int g = a * symmetry::SYM_COUNT + s;
        sy.cube[g] = ax.turn[a];
        multiply(&sy.cube[g], &symmetry::symmetryCube(s));
        invCubieCube(&sy.cube[g], &sy.inverse[g]);
        for (int m = 0; m < MOVE_COUNT; ++m) {
          CubieCube seen = sy.cube[g];
          multiply(&seen, &moves[m]);
          multiply(&seen, &sy.inverse[g]);
          sy.move[g][m] = -1;
          for (int k = 0; k < MOVE_COUNT; ++k) {
            if (sameCube(seen, moves[k])) sy.move[g][m] = static_cast<int8_t>(k);
          }
          if (sy.move[g][m] < 0) {
            library_message("quorvel: the optimal search's symmetries are wrong\n");
            std::abort();
          }
        }
      }
    }
    return sy;
  }();
  return made;
}

// What the symmetries of the cube (those g other than the identity with g C g^-1 = C) make of
// the moves. Any such g turns an answer into an answer.
std::vector<std::array<int8_t, MOVE_COUNT>> symmetriesOf(const CubieCube& cube) {
  const Symmetries& sy = symmetries();
  std::vector<std::array<int8_t, MOVE_COUNT>> found;
  for (int g = 1; g < Symmetries::kCount; ++g) {
    CubieCube seen = sy.cube[g];
    multiply(&seen, &cube);
    multiply(&seen, &sy.inverse[g]);
    if (sameCube(seen, cube)) found.push_back(sy.move[g]);
  }
  return found;
}

// A cube as the bound sees it: along each axis its twist, flip and slice coordinates and its
// exact distance. The bound is one of two tables: the phase-1 distances (slice: where the slice
// edges are, 0..494), or the large table once it is ready (slice: FRtoBR, their places and
// their order). A search uses one of them throughout.
struct AxisState {
  int16_t twist;
  int16_t flip;
  int16_t slice;
  int16_t distance;
  // The large table only: the corners' permutation parity (the same on every axis), and the
  // distance the same position would have with the other parity. The phase-1 bound: unused, and
  // other == distance.
  int16_t parity;
  int16_t other;
  // The flip and where the slice edges are, as one index of the class table: made once for the
  // class word's prefetch and the entry.
  int32_t flipSlice;
};

template <bool kLarge>
inline int sliceAfter(int slice, int m) {
  if constexpr (kLarge) {
    return below(FRtoBR_Move[slice][m], FRtoBR_COUNT);
  } else {
    return sliceMove(slice, m);
  }
}

template <bool kLarge>
inline int flipSliceOf(int flip, int slice) {
  if constexpr (kLarge) {
    return FLIP_COUNT * (slice / SLICE_PERM_COUNT) + flip;
  } else {
    return FLIP_COUNT * slice + flip;
  }
}

// (c.flipSlice must be made)
template <bool kLarge>
inline int64_t boundIndex(const AxisState& c) {
  if constexpr (kLarge) {
    return optimal_table::indexByFlipSlice(c.twist, c.flipSlice, c.slice, c.parity);
  } else {
    return symmetry::phase1Index(c.twist, c.flip, c.slice);
  }
}

template <bool kLarge>
inline const uint8_t* boundTable() {
  if constexpr (kLarge) {
    return optimal_table::distances;
  } else {
    return symmetry::phase1Distance;
  }
}

inline void prefetchClass(int flipSlice) {
  __builtin_prefetch(&symmetry::tables->flipSliceClassSym[flipSlice]);
}
using Node = std::array<AxisState, kAxisCount>;

// The largest of the three distances, or one more than the distances without the corner parity
// (the smaller of the two parities') when those are equal and not zero: an answer's last move
// leaves the cube one turn from solved, on the goal of that turn's axis but for the parity.
inline int lowerBound(const Node& n) {
  const int most = std::max({n[0].distance, n[1].distance, n[2].distance});
  const int a = std::min(n[0].distance, n[0].other);
  const int b = std::min(n[1].distance, n[1].other);
  const int c = std::min(n[2].distance, n[2].other);
  return (a == b && b == c && a > 0) ? std::max(most, a + 1) : most;
}

// False when the table leads nowhere (a wrong table).
template <bool kLarge>
bool rootNode(const CubieCube& cube, Node& node) {
  const Axes& ax = axes();
  for (int a = 0; a < kAxisCount; ++a) {
    CubieCube seen = conjugated(ax, cube, a);
    AxisState& s = node[a];
    s.twist = getTwist(&seen);
    s.flip = getFlip(&seen);
    s.parity = static_cast<int16_t>(cornerParity(&seen));
    int d;
    if constexpr (kLarge) {
      s.slice = getFRtoBR(&seen);
      d = optimal_table::exact_distance(s.twist, s.flip, s.slice, s.parity);
      const int other = optimal_table::exact_distance(s.twist, s.flip, s.slice, s.parity ^ 1);
      if (other < 0) return false;
      s.other = static_cast<int16_t>(other);
    } else {
      s.slice = static_cast<int16_t>(getFRtoBR(&seen) / SLICE_PERM_COUNT);
      d = phase1Distance(s.twist, s.flip, s.slice);
    }
    if (d < 0) return false;
    s.flipSlice = flipSliceOf<kLarge>(s.flip, s.slice);
    s.distance = static_cast<int16_t>(d);
    if constexpr (!kLarge) s.other = s.distance;
  }
  return true;
}

// A child's exact distance from its parent's and the remainder mod 3 its table entry holds: a
// move changes a distance by at most one, so the child's is the one of parent - 1, parent and
// parent + 1 with that remainder. (Unsigned arithmetic on a sum kept positive, 301 being 1 mod
// 3, takes one multiplication where liftMod3's signed form takes two. No distance here comes
// near 300, even from a wrong table: each move adds at most one to the root's.)
inline int childDistance(int parent, int mod3) {
  static_assert(optimal_table::MAX_DISTANCE + kMaxLength < 300);
  return parent - 1 + static_cast<int>(static_cast<unsigned>(mod3 - parent + 301) % 3u);
}

// A child's exact distances from its parent's and the table's entry for it (a move changes a
// distance by at most one). The large table holds the other parity's entry in the same byte.
template <bool kLarge>
inline void liftDistances(const AxisState& p, AxisState& c, int64_t entry) {
  const uint8_t* table = boundTable<kLarge>();
  c.distance =
      static_cast<int16_t>(childDistance(p.distance, symmetry::distanceMod3(table, entry)));
  if constexpr (kLarge) {
    c.other =
        static_cast<int16_t>(childDistance(p.other, symmetry::distanceMod3(table, entry ^ 1)));
  } else {
    c.other = c.distance;
  }
}

// One axis's state after move m of the cube (the parent's distances must be exact).
template <bool kLarge>
inline AxisState axisChild(const AxisState& p, int m) {
  AxisState c;
  c.twist = static_cast<int16_t>(below(twistMove[p.twist][m], TWIST_COUNT));
  c.flip = static_cast<int16_t>(below(flipMove[p.flip][m], FLIP_COUNT));
  c.slice = static_cast<int16_t>(sliceAfter<kLarge>(p.slice, m));
  c.parity = static_cast<int16_t>(optimal_table::parityAfter(p.parity, m));
  c.flipSlice = flipSliceOf<kLarge>(c.flip, c.slice);
  liftDistances<kLarge>(p, c, boundIndex<kLarge>(c));
  return c;
}

template <bool kLarge>
inline Node child(const Node& p, int m) {
  const Axes& ax = axes();
  Node c;
  for (int a = 0; a < kAxisCount; ++a) c[a] = axisChild<kLarge>(p[a], ax.move[a][m]);
  return c;
}

// A move on face f may not follow one on face g when f == g, or when f is the first of two
// opposite faces and g the second (U after D, R after L, F after B). lastFace -1: any.
constexpr bool allowedAfter(int f, int lastFace) {
  return f != lastFace && f != lastFace - 3;
}

// The moves allowed after a move on each face (index lastFace + 1), in move order.
struct MoveList {
  int count = 0;
  std::array<int, MOVE_COUNT> move{};
};
using MovesAfter = std::array<MoveList, 7>;
constexpr MovesAfter movesAfter(uint32_t allowed) {
  MovesAfter lists{};
  for (int last = -1; last < 6; ++last) {
    MoveList& list = lists[last + 1];
    for (int m = 0; m < MOVE_COUNT; ++m) {
      if (allowedAfter(m / 3, last) && (allowed >> m & 1u) != 0) list.move[list.count++] = m;
    }
  }
  return lists;
}
constexpr uint32_t kEveryMove = (1u << MOVE_COUNT) - 1;
constexpr MovesAfter kMovesAfter = movesAfter(kEveryMove);

// What a move adds to an answer's length: one face turn, or in quarter turns two for a half
// turn.
template <bool kQuarter>
constexpr int moveCost(int m) {
  return kQuarter && m % 3 == 1 ? 2 : 1;
}

// A prefix of the sequences searched at one length, and the cube it leads to.
struct Task {
  std::array<int, 3> moves;
  int length;  // of the prefix: 0, 2 or 3
  Node node;
  int cost = 0;  // of the prefix, in the search's metric
};

// What the threads searching one length share.
struct Round {
  const CubieCube* cube;
  int depth;  // in the search's metric
  const MovesAfter* moves = &kMovesAfter;
  std::vector<Task> tasks;
  std::atomic<int> next{0};
  std::atomic<int> found{INT_MAX};  // the first task (in order) with an answer so far
  std::atomic<bool>* stop;
  std::atomic<uint64_t>* nodes;
  std::atomic<uint64_t>* entries;  // table entries read for the bound
  std::mutex lock;
  std::vector<int> answer;  // the answer of task `found`
  // Every answer rather than the first: each task's answers in its search order, at most `cap`,
  // and how many it found.
  int cap = 0;
  std::vector<std::vector<std::vector<int>>> every;
  std::vector<uint64_t> counted;
};

// A node's children as far as they can be made before the table answers: the moves the
// canonical order allows, the tightest axis's coordinates of each child, and its table entry
// there, whose byte has been asked for.
struct Prepared {
  int count;
  int order[kAxisCount];
  int live[MOVE_COUNT];
  Node kids[MOVE_COUNT];
  int64_t entry[kAxisCount][MOVE_COUNT];
};

// The coordinates along axis a of every child in p, their class words asked for.
template <bool kLarge>
inline void axisCoordinates(const Axes& ax, const Node& node, int a, Prepared& p) {
  const AxisState& n = node[a];
  // The parent's rows of the move tables, and what it keeps, read once (the stores into p could
  // otherwise alias them).
  const int16_t* twists = twistMove[n.twist];
  const int16_t* flips = flipMove[n.flip];
  const int16_t* slices = FRtoBR_Move[kLarge ? n.slice : SLICE_PERM_COUNT * n.slice];
  const int parity = n.parity;
  const int8_t* seen = ax.move[a];
  const int count = p.count;
  for (int i = 0; i < count; ++i) {
    const int m = seen[p.live[i]];
    AxisState& c = p.kids[i][a];
    // (kept in range: a table damaged under a running search must not lead out of it)
    c.twist = static_cast<int16_t>(below(twists[m], TWIST_COUNT));
    c.flip = static_cast<int16_t>(below(flips[m], FLIP_COUNT));
    const int slice = below(slices[m], FRtoBR_COUNT);
    c.slice = static_cast<int16_t>(kLarge ? slice : slice / SLICE_PERM_COUNT);
    c.parity = static_cast<int16_t>(optimal_table::parityAfter(parity, m));
    c.flipSlice = flipSliceOf<kLarge>(c.flip, c.slice);
    prefetchClass(c.flipSlice);
  }
}

// The entries of the k-th axis in p's order for every child, their bytes asked for.
template <bool kLarge>
inline void axisEntries(int k, Prepared& p) {
  const uint8_t* table = boundTable<kLarge>();
  const int a = p.order[k];
  const int count = p.count;
  for (int i = 0; i < count; ++i) {
    p.entry[k][i] = boundIndex<kLarge>(p.kids[i][a]);
    __builtin_prefetch(&table[p.entry[k][i] >> 2]);
  }
}

template <bool kLarge>
void prepare(const Axes& ax, const MovesAfter& lists, const Node& node, int lastFace, Prepared& p) {
  const MoveList& moves = lists[lastFace + 1];
  p.count = moves.count;
  std::copy(moves.move.begin(), moves.move.end(), p.live);
  // The tightest axis first: it cuts the most children, and the other axes are then made and
  // looked up only for those it kept.
  int* order = p.order;
  order[0] = 0, order[1] = 1, order[2] = 2;
  if (node[order[1]].distance > node[order[0]].distance) std::swap(order[0], order[1]);
  if (node[order[2]].distance > node[order[1]].distance) std::swap(order[1], order[2]);
  if (node[order[1]].distance > node[order[0]].distance) std::swap(order[0], order[1]);
  axisCoordinates<kLarge>(ax, node, order[0], p);
  axisEntries<kLarge>(0, p);
}

// A child's exact distance along one axis from its parent's and its entry; false when that
// distance leaves no room within `remaining`. The other parity's distance is made only for the
// children kept: the others' is never read.
template <bool kLarge>
inline bool exactAxis(const AxisState& n, AxisState& c, int64_t entry, int remaining) {
  const uint8_t* table = boundTable<kLarge>();
  c.distance =
      static_cast<int16_t>(childDistance(n.distance, symmetry::distanceMod3(table, entry)));
  if (c.distance >= remaining) return false;
  if constexpr (kLarge) {
    c.other =
        static_cast<int16_t>(childDistance(n.other, symmetry::distanceMod3(table, entry ^ 1)));
  } else {
    c.other = c.distance;
  }
  return true;
}

// Keeps the children whose tightest axis is under `remaining`, their distances there made
// exact, in move order. (The children hold only that axis yet.)
template <bool kLarge>
inline void keepByTightestAxis(const Node& node, int remaining, Prepared& p) {
  const int a = p.order[0];
  int kept = 0;
  for (int i = 0; i < p.count; ++i) {
    if (!exactAxis<kLarge>(node[a], p.kids[i][a], p.entry[0][i], remaining)) continue;
    p.kids[kept][a] = p.kids[i][a];
    p.live[kept] = p.live[i];
    ++kept;
  }
  p.count = kept;
}

// The second step, once the tightest axis's entries have come: the children that axis keeps,
// and the other two axes' coordinates and entries of those, asked for. Returns how many table
// entries the node's children take: one each on the tightest axis, two more for each it keeps.
template <bool kLarge>
int advance(const Axes& ax, const Node& node, int remaining, Prepared& p) {
  const int children = p.count;
  keepByTightestAxis<kLarge>(node, remaining, p);
  axisCoordinates<kLarge>(ax, node, p.order[1], p);
  axisCoordinates<kLarge>(ax, node, p.order[2], p);
  axisEntries<kLarge>(1, p);
  axisEntries<kLarge>(2, p);
  return children + 2 * p.count;
}

// The last step: the children of a node with `remaining` moves left that the bound keeps, with
// their exact distances, in move order, at the front of p; returns how many. In quarter turns a
// half turn leaves one less for the rest than the tightest axis's first cut allowed for.
template <bool kLarge, bool kQuarter>
int finish(const Node& node, int remaining, Prepared& p) {
  const int a1 = p.order[1];
  const int a2 = p.order[2];
  int kept = 0;
  for (int i = 0; i < p.count; ++i) {
    Node& c = p.kids[i];
    const int room = remaining + 1 - moveCost<kQuarter>(p.live[i]);
    if constexpr (kQuarter) {
      if (c[p.order[0]].distance >= room) continue;
    }
    if (!exactAxis<kLarge>(node[a1], c[a1], p.entry[1][i], room) ||
        !exactAxis<kLarge>(node[a2], c[a2], p.entry[2][i], room) || lowerBound(c) >= room) {
      continue;
    }
    if (kept != i) {
      p.kids[kept] = c;
      p.live[kept] = p.live[i];
    }
    ++kept;
  }
  p.count = kept;
  return kept;
}

template <bool kLarge, bool kQuarter>
class Walker {
 public:
  Walker(Round& round, int task) : round_(round), task_(task) {}

  // Searches the task's sequences; true with path() holding an answer.
  bool run() {
    const Task& t = round_.tasks[task_];
    for (int i = 0; i < t.length; ++i) path_[i] = t.moves[i];
    const int lastFace = t.length > 0 ? t.moves[t.length - 1] / 3 : -1;
    const int remaining = round_.depth - t.cost;
    Prepared first;
    if (remaining > 0) {
      prepare<kLarge>(ax_, moves_, t.node, lastFace, first);
      entries_ += advance<kLarge>(ax_, t.node, remaining, first);
    }
    const bool hit = search(t.node, first, t.length, remaining);
    round_.nodes->fetch_add(pending_, std::memory_order_relaxed);
    round_.entries->fetch_add(entries_, std::memory_order_relaxed);
    if (round_.cap > 0) return round_.counted[task_] > 0;
    return hit && !abandoned_;
  }
  std::vector<int> path() const { return {path_.begin(), path_.begin() + length_}; }

 private:
  // p: the node's children, prepared and advanced (when remaining > 0). The children the bound
  // keeps are searched in move order, and the next two are made ready while one is searched, a
  // step each: the search waits on memory, and so the table bytes it needs next are on their
  // way a whole subtree ahead.
  bool search(const Node& node, Prepared& p, int level, int remaining) {
    if (remaining == 0) return solves(level) && taken(level);
    if ((++pending_ & 4095) == 0) {
      round_.nodes->fetch_add(pending_, std::memory_order_relaxed);
      pending_ = 0;
      if (round_.stop->load(std::memory_order_relaxed) ||
          round_.found.load(std::memory_order_relaxed) < task_) {
        abandoned_ = true;
      }
    }
    if (abandoned_) return false;
    const int count = finish<kLarge, kQuarter>(node, remaining, p);
    if (count == 0) return false;
    Prepared next[3];
    // What is left after child i's move (children with nothing left are not expanded).
    const auto left = [&](int i) { return remaining - moveCost<kQuarter>(p.live[i]); };
    const auto ready = [&](int i) -> Prepared& { return next[i % 3]; };
    const auto expand = [&](int i) {
      if (left(i) > 0) prepare<kLarge>(ax_, moves_, p.kids[i], p.live[i] / 3, ready(i));
    };
    const auto further = [&](int i) {
      if (left(i) > 0) entries_ += advance<kLarge>(ax_, p.kids[i], left(i), ready(i));
    };
    expand(0);
    if (count > 1) expand(1);
    further(0);
    for (int i = 0; i < count; ++i) {
      if (i + 2 < count) expand(i + 2);
      if (i + 1 < count) further(i + 1);
      path_[level] = p.live[i];
      if (search(p.kids[i], ready(i), level + 1, left(i))) return true;
      if (abandoned_) return false;
    }
    return false;
  }

  // An answer ends the task, unless every answer is wanted: then it is counted, kept while the
  // task has fewer than `cap`, and the search goes on.
  bool taken(int length) {
    length_ = length;
    if (round_.cap == 0) return true;
    ++round_.counted[task_];
    std::vector<std::vector<int>>& mine = round_.every[task_];
    if (static_cast<int>(mine.size()) < round_.cap) mine.push_back(path());
    return false;
  }

  // All three axes are in their phase-2 groups: the whole cube decides.
  bool solves(int length) const {
    CubieCube c = *round_.cube;
    apply_moves(c, std::span<const int>(path_.data(), length));
    return sameCube(c, solved_cubiecube());
  }

  Round& round_;
  const Axes& ax_ = axes();
  const MovesAfter& moves_ = *round_.moves;
  const int task_;
  std::array<int, kMaxLength> path_{};
  int length_ = 0;  // of the answer in path_
  uint64_t pending_ = 0;
  uint64_t entries_ = 0;
  bool abandoned_ = false;
};

// The prefixes of the sequences of length depth from the root, in move-number order: all
// canonical pairs of first moves (one move, or none, for the shortest lengths), less those whose
// cube is already too far for the rest of the length.
//
// A cube with symmetries (g C g^-1 = C) has, with each answer A, the answer g A g^-1, move by
// move. The first answer in move order, A, is therefore never after the canonical form of any
// g A g^-1, and so its first move is never after g's image of it (a canonical form reorders
// only two moves on one axis, which puts a smaller move first), nor, where g keeps the first
// move, its second move after g's image of that. Pairs that a symmetry maps to a smaller pair in
// this way are left out: they hold no answer that comes first. (Not when every answer is
// wanted.)
//
// Every sequence of the length has as many moves as the prefixes: in quarter turns, where a move
// may count two, the prefixes are shorter for the shorter lengths.
template <bool kLarge, bool kQuarter>
std::vector<Task> tasksFor(const Node& root, int depth, const MovesAfter& lists,
                           const std::vector<std::array<int8_t, MOVE_COUNT>>& syms) {
  std::vector<Task> tasks;
  const int fewest = kQuarter ? (depth + 1) / 2 : depth;  // moves of a sequence of this length
  if (fewest < 2) {
    tasks.push_back({{0, 0, 0}, 0, root, 0});
    return tasks;
  }
  const MoveList& firsts = lists[0];
  for (int i1 = 0; i1 < firsts.count; ++i1) {
    const int m1 = firsts.move[i1];
    if (std::any_of(syms.begin(), syms.end(), [&](const auto& g) { return g[m1] < m1; })) continue;
    const int c1 = moveCost<kQuarter>(m1);
    const Node n1 = child<kLarge>(root, m1);
    if (lowerBound(n1) > depth - c1) continue;
    const MoveList& seconds = lists[m1 / 3 + 1];
    for (int i2 = 0; i2 < seconds.count; ++i2) {
      const int m2 = seconds.move[i2];
      if (std::any_of(syms.begin(), syms.end(),
                      [&](const auto& g) { return g[m1] == m1 && g[m2] < m2; }))
        continue;
      const int c2 = c1 + moveCost<kQuarter>(m2);
      const Node n2 = child<kLarge>(n1, m2);
      if (lowerBound(n2) > depth - c2) continue;
      if (fewest < 3) {
        tasks.push_back({{m1, m2, 0}, 2, n2, c2});
        continue;
      }
      // Three moves a task: small enough that no thread is left alone with a large one at
      // the end of a length.
      const MoveList& thirds = lists[m2 / 3 + 1];
      for (int i3 = 0; i3 < thirds.count; ++i3) {
        const int m3 = thirds.move[i3];
        const int c3 = c2 + moveCost<kQuarter>(m3);
        const Node n3 = child<kLarge>(n2, m3);
        if (lowerBound(n3) > depth - c3) continue;
        tasks.push_back({{m1, m2, m3}, 3, n3, c3});
      }
    }
  }
  return tasks;
}

template <bool kLarge, bool kQuarter>
void runWorker(Round& round) {
  for (;;) {
    const int i = round.next.fetch_add(1);
    if (i >= static_cast<int>(round.tasks.size()) || i > round.found.load() || round.stop->load()) {
      return;
    }
    Walker<kLarge, kQuarter> walker(round, i);
    if (walker.run() && round.cap == 0) {
      std::lock_guard<std::mutex> hold(round.lock);
      if (i < round.found.load()) {
        round.found.store(i);
        round.answer = walker.path();
      }
    }
  }
}

}  // namespace

const CubieCube& corner_axis_turn() {
  return kCornerAxisTurn;
}

std::array<int, 3> axis_phase1_distances(const CubieCube& cube) {
  Node n{};
  if (!rootNode<false>(cube, n)) return {-1, -1, -1};
  return {n[0].distance, n[1].distance, n[2].distance};
}

std::array<int, 3> axis_large_table_distances(const CubieCube& cube) {
  Node n{};
  if (!optimal_table::ready() || !rootNode<true>(cube, n)) return {-1, -1, -1};
  return {n[0].distance, n[1].distance, n[2].distance};
}

int optimal_lower_bound(const CubieCube& cube) {
  Node n{};
  if (optimal_table::ready()) return rootNode<true>(cube, n) ? lowerBound(n) : -1;
  return rootNode<false>(cube, n) ? lowerBound(n) : -1;
}

namespace {

template <bool kQuarter>
int lengthOf(const std::vector<int>& moves) {
  int length = 0;
  for (const int m : moves) length += moveCost<kQuarter>(m);
  return length;
}

template <bool kLarge, bool kQuarter>
OptimalResult solveWith(const CubieCube& cube, const std::vector<int>& known,
                        const OptimalRequest& request) {
  const Clock::time_point start = Clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  OptimalResult result;
  result.moves = known;
  const bool solved = sameCube(cube, solved_cubiecube());
  const int knownLength = lengthOf<kQuarter>(known);
  int limit =
      known.empty() && !solved ? std::clamp(request.max_length, 0, kMaxLength) + 1 : knownLength;
  if (solved) result.moves.clear(), limit = 0;
  // Listing every answer needs the search of the known answer's length too, and of the longer
  // ones asked for.
  const bool every = request.all_answers > 0;
  const int extra = every ? std::clamp(request.extra_length, 0, kMaxLength) : 0;
  if (every && !known.empty()) limit = std::min(knownLength + 1 + extra, kMaxLength + 1);
  Node root{};
  if (!rootNode<kLarge>(cube, root)) {
    // Wrong tables give no bound: nothing is proven beyond what is known.
    result.end = OptimalEnd::NoBound;
    result.seconds = elapsed();
    return result;
  }
  int threads =
      request.threads > 0 ? request.threads : static_cast<int>(platform::usable_processors());
  threads = std::clamp(threads, 1, 256);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> nodes{0};
  std::atomic<uint64_t> entries{0};
  const uint32_t allowed = request.allowed_moves & kEveryMove;
  const MovesAfter lists = movesAfter(allowed);
  // A symmetry of the cube leaves out prefixes only where it maps the allowed moves onto
  // themselves: otherwise the answer it stands for may use a move that is not allowed.
  std::vector<std::array<int8_t, MOVE_COUNT>> syms;
  if (!every) {
    for (const auto& g : symmetriesOf(cube)) {
      bool keeps = true;
      for (int m = 0; m < MOVE_COUNT; ++m) {
        if ((allowed >> m & 1u) != 0 && (allowed >> g[m] & 1u) == 0) keeps = false;
      }
      if (keeps) syms.push_back(g);
    }
  }
  const auto report = [&](int depth) {
    if (request.progress) {
      request.progress({depth, lengthOf<kQuarter>(result.moves), nodes.load(), elapsed()});
    }
  };
  const auto outOfTime = [&] {
    if (request.cancel && request.cancel->load()) return OptimalEnd::Cancelled;
    if (request.time_limit >= 0 && elapsed() >= request.time_limit) return OptimalEnd::TimeLimit;
    return OptimalEnd::Proven;
  };
  // The length of the first answers listed, once found.
  int shortest = -1;
  const auto listed = [&](OptimalEnd end) {
    result.moves = result.all.front();
    result.proven_below = shortest;
    result.end = end;
    result.seconds = elapsed();
    return result;
  };

  // Every quarter turn is an odd permutation of the corners and a half turn an even one, so in
  // quarter turns an answer's length has the parity of the cube's corners: the other lengths
  // hold no answer and are passed over.
  const int parity = cornerParity(&cube);
  for (int depth = lowerBound(root); depth < limit; ++depth) {
    if (shortest < 0) result.proven_below = depth;
    if (kQuarter && (depth - parity) % 2 != 0) {
      if (shortest >= 0 && depth >= shortest + extra) return listed(OptimalEnd::Proven);
      continue;
    }
    if (const OptimalEnd end = outOfTime(); end != OptimalEnd::Proven) {
      result.nodes = nodes.load();
      result.entries = entries.load();
      if (shortest >= 0) return listed(end);
      result.end = end;
      result.seconds = elapsed();
      return result;
    }
    report(depth);
    Round round;
    round.cube = &cube;
    round.depth = depth;
    round.moves = &lists;
    round.tasks = tasksFor<kLarge, kQuarter>(root, depth, lists, syms);
    round.stop = &stop;
    round.nodes = &nodes;
    round.entries = &entries;
    if (every) {
      round.cap = request.all_answers;
      round.every.resize(round.tasks.size());
      round.counted.resize(round.tasks.size());
    }
    // The workers search; this thread watches the clock and the cancel flag, and reports.
    const int count = std::min<int>(threads, static_cast<int>(round.tasks.size()));
    std::mutex doneLock;
    std::condition_variable doneSignal;
    int running = count;
    std::vector<std::thread> pool;
    const auto work = [&] {
      runWorker<kLarge, kQuarter>(round);
      std::lock_guard<std::mutex> hold(doneLock);
      if (--running == 0) doneSignal.notify_all();
    };
    for (int t = 0; t < count; ++t) {
      try {
        pool.emplace_back(work);
      } catch (const std::system_error&) {
        // Out of threads (a limit on processes, or on memory): the workers started share the
        // round's tasks; with none, this thread searches them, and the clock and the cancel
        // flag are looked at only once it is done.
        std::lock_guard<std::mutex> hold(doneLock);
        running -= count - t;
        break;
      }
    }
    if (pool.empty()) {
      running = 1;
      work();
    }
    {
      std::unique_lock<std::mutex> hold(doneLock);
      while (!doneSignal.wait_for(hold, std::chrono::milliseconds(100),
                                  [&] { return running == 0; })) {
        if (outOfTime() != OptimalEnd::Proven) stop.store(true);
        hold.unlock();
        report(depth);
        hold.lock();
      }
    }
    for (std::thread& t : pool) t.join();
    result.nodes = nodes.load();
    result.entries = entries.load();
    if (every && !stop.load()) {
      for (std::size_t t = 0; t < round.every.size(); ++t) {
        result.found += round.counted[t];
        for (const std::vector<int>& a : round.every[t]) {
          if (static_cast<int>(result.all.size()) < request.all_answers) result.all.push_back(a);
        }
      }
      if (shortest < 0 && result.found > 0) shortest = depth;
      if (shortest >= 0 && depth >= shortest + extra) return listed(OptimalEnd::Proven);
      continue;
    }
    if (round.found.load() != INT_MAX) {
      // Every shorter length was searched in full, and the tasks before this one too.
      result.moves = round.answer;
      result.proven_below = depth;
      result.end = OptimalEnd::Proven;
      result.seconds = elapsed();
      return result;
    }
    if (stop.load()) {
      OptimalEnd end = outOfTime();
      if (end == OptimalEnd::Proven) end = OptimalEnd::TimeLimit;
      if (shortest >= 0) return listed(end);
      result.end = end;
      result.seconds = elapsed();
      return result;
    }
  }
  result.nodes = nodes.load();
  result.entries = entries.load();
  if (shortest >= 0) return listed(OptimalEnd::Proven);
  // Every length below the limit is searched: the known answer is a shortest one, or (none
  // known) no answer fits within the request's longest length.
  result.proven_below = result.moves.empty() && !solved ? limit : lengthOf<kQuarter>(result.moves);
  result.end = OptimalEnd::Proven;
  if (every && (solved || !result.moves.empty())) {
    result.all = {result.moves};  // (the solved cube: its one answer, no move)
    result.found = 1;
  }
  result.seconds = elapsed();
  return result;
}

}  // namespace

OptimalResult solve_optimal(const CubieCube& cube, const std::vector<int>& known,
                            const OptimalRequest& request) {
  // A large table that gives no bound is wrong there: the speed tables may still give one.
  if (request.quarter_turns) {
    if (optimal_table::ready()) {
      OptimalResult r = solveWith<true, true>(cube, known, request);
      if (r.end != OptimalEnd::NoBound) return r;
    }
    return solveWith<false, true>(cube, known, request);
  }
  if (optimal_table::ready()) {
    OptimalResult r = solveWith<true, false>(cube, known, request);
    if (r.end != OptimalEnd::NoBound) return r;
  }
  return solveWith<false, false>(cube, known, request);
}
