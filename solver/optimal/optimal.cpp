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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUORVEL_OPTIMAL_LANES 1
#endif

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

// A node's children as far as the search has made them: the moves the canonical order allows
// (then those the bound keeps), the axes' coordinates of each child, and their table entries,
// whose bytes have been asked for.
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

// The first step: the children's moves and their tightest axis's coordinates, the class words
// asked for. (The entries follow in a later step, axisEntries(0, p), once the words have come.)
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

// The next step, once the tightest axis's entries have come: the children that axis keeps,
// and the other two axes' coordinates of those, their class words asked for (their entries
// follow in a later step). Returns how many table entries the node's children take: one each on
// the tightest axis, two more for each it keeps.
template <bool kLarge>
int advance(const Axes& ax, const Node& node, int remaining, Prepared& p) {
  const int children = p.count;
  keepByTightestAxis<kLarge>(node, remaining, p);
  axisCoordinates<kLarge>(ax, node, p.order[1], p);
  axisCoordinates<kLarge>(ax, node, p.order[2], p);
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

#if defined(QUORVEL_OPTIMAL_LANES)
// The same steps with the large table, a node's children side by side: one 16-lane vector holds
// one value of every child (a node has at most 15 children after its first move), so that a
// move-table row is read once and permuted into the children, and the distances are lifted and
// the children kept or dropped with a few instructions for all of them. (The class words,
// conjugates and table bytes are read one child at a time: a gather of 16 takes longer.) Each
// child's values are those of the steps above, and the children the bound keeps are the same,
// in the same order.
namespace lanes {

#if !defined(__clang__)
// (GCC takes the intrinsics' unset first operands for uninitialised values)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define QUORVEL_LANES_TARGET __attribute__((target("avx512f,avx512bw")))

constexpr int kLanes = 16;

bool supported() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }();
  return has;
}

// One axis's values of a node's children, lane i for child i.
struct alignas(64) AxisLanes {
  int32_t twist[kLanes];
  int32_t flip[kLanes];
  int32_t slice[kLanes];  // FRtoBR: the slice edges' places and order
  int32_t parity[kLanes];
  int32_t distance[kLanes];
  int32_t other[kLanes];
  // The child's table entry: its byte and the shift of its two bits there.
  int32_t byte[kLanes];
  int32_t shift[kLanes];
};

struct alignas(64) Children {
  int32_t live[kLanes];  // the children's moves
  int count;
  int order[kAxisCount];  // the axes, tightest first
  AxisLanes axis[kAxisCount];
};

// Each axis's view of the 18 moves in two vectors' worth.
struct Constants {
  alignas(64) int32_t seen[kAxisCount][2 * kLanes];
};

const Constants& constants() {
  static const Constants made = [] {
    Constants c{};
    const Axes& ax = axes();
    for (int a = 0; a < kAxisCount; ++a) {
      for (int m = 0; m < MOVE_COUNT; ++m) c.seen[a][m] = ax.move[a][m];
    }
    return c;
  }();
  return made;
}

// v / 24 for 0 <= v < FRtoBR_COUNT, as (v * 0xAAAB) >> 20.
constexpr bool kDivideBy24 = [] {
  for (int v = 0; v < FRtoBR_COUNT; ++v) {
    if ((v * 0xAAAB) >> 20 != v / SLICE_PERM_COUNT) return false;
  }
  return true;
}();
static_assert(kDivideBy24, "the slice edges' places by a multiplication");
static_assert(optimal_table::STRIDE % 4 == 0 && SLICE_PERM_COUNT == 24);
static_assert(symmetry::FLIPSLICE_CLASS_COUNT * int64_t{optimal_table::STRIDE / 4} < INT32_MAX,
              "a table byte's place fits a lane");

QUORVEL_LANES_TARGET inline __m512i at(const int32_t* lanes) {
  return _mm512_loadu_si512(lanes);
}

// Row `row` of a move table (MOVE_COUNT values) at the moves in m, kept below count.
QUORVEL_LANES_TARGET inline __m512i moved(const int16_t* row, __m512i m, int count) {
  const __m512i values = _mm512_maskz_loadu_epi16((1u << MOVE_COUNT) - 1, row);
  const __m512i words = _mm512_zextsi256_si512(_mm512_cvtepi32_epi16(m));
  const __m512i picked = _mm512_permutexvar_epi16(words, values);
  const __m512i wide = _mm512_cvtepi16_epi32(_mm512_castsi512_si256(picked));
  return _mm512_min_epu32(wide, _mm512_set1_epi32(count - 1));
}

// The coordinates along axis a of the children in p (the node's values there: n).
QUORVEL_LANES_TARGET void axisChildren(const Node& n, int a, Children& p) {
  const Constants& k = constants();
  const AxisState& from = n[a];
  AxisLanes& to = p.axis[a];
  const __m512i m = _mm512_permutex2var_epi32(at(k.seen[a]), at(p.live), at(k.seen[a] + kLanes));
  const __m512i twist = moved(twistMove[from.twist], m, TWIST_COUNT);
  const __m512i flip = moved(flipMove[from.flip], m, FLIP_COUNT);
  const __m512i slice = moved(FRtoBR_Move[from.slice], m, FRtoBR_COUNT);
  const __m512i quarter = _mm512_and_si512(
      _mm512_srlv_epi32(_mm512_set1_epi32(optimal_table::kQuarterTurns), m), _mm512_set1_epi32(1));
  const __m512i parity = _mm512_xor_si512(quarter, _mm512_set1_epi32(from.parity & 1));
  _mm512_storeu_si512(to.twist, twist);
  _mm512_storeu_si512(to.flip, flip);
  _mm512_storeu_si512(to.slice, slice);
  _mm512_storeu_si512(to.parity, parity);
  // The flip and the slice edges' places as one index of the class words, held where the
  // entry's byte goes until the entry is made; the class words are asked for.
  const __m512i places =
      _mm512_srli_epi32(_mm512_mullo_epi32(slice, _mm512_set1_epi32(0xAAAB)), 20);
  static_assert(FLIP_COUNT == 1 << 11);
  _mm512_storeu_si512(to.byte, _mm512_add_epi32(_mm512_slli_epi32(places, 11), flip));
  for (int c = 0; c < p.count; ++c) prefetchClass(to.byte[c]);
}

// The children's table entries along axis a, once their class words have come, split into the
// byte and the two bits there (a class's entries start on a whole byte); the bytes are asked
// for.
inline void axisEntries(int a, Children& p) {
  AxisLanes& to = p.axis[a];
  const uint8_t* table = optimal_table::distances;
  for (int c = 0; c < p.count; ++c) {
    const int64_t e =
        optimal_table::indexByFlipSlice(to.twist[c], to.byte[c], to.slice[c], to.parity[c]);
    to.byte[c] = static_cast<int32_t>(e >> 2);
    to.shift[c] = static_cast<int32_t>((e & 3) * 2);
    __builtin_prefetch(&table[to.byte[c]]);
  }
}

// The children's exact distances along axis a from the node's (n) and their table bytes, which
// must have been asked for; returns the children under `remaining` there.
QUORVEL_LANES_TARGET inline __mmask16 exactAxis(const Node& n, int a, int remaining, Children& p) {
  AxisLanes& to = p.axis[a];
  const __mmask16 used = static_cast<__mmask16>((1u << p.count) - 1);
  alignas(64) int32_t bytes[kLanes];
  const uint8_t* table = optimal_table::distances;
  for (int c = 0; c < p.count; ++c) bytes[c] = table[to.byte[c]];
  const __m512i word = _mm512_maskz_mov_epi32(used, at(bytes));
  const __m512i shift = at(to.shift);
  const __m512i three = _mm512_set1_epi32(3);
  const __m512i mod3 = _mm512_and_si512(_mm512_srlv_epi32(word, shift), three);
  const __m512i otherMod3 = _mm512_and_si512(
      _mm512_srlv_epi32(word, _mm512_xor_si512(shift, _mm512_set1_epi32(2))), three);
  // What each remainder makes of the parent's distances.
  const int d = n[a].distance;
  const int o = n[a].other;
  const __m512i lift =
      _mm512_setr_epi32(childDistance(d, 0), childDistance(d, 1), childDistance(d, 2),
                        childDistance(d, 3), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m512i liftOther =
      _mm512_setr_epi32(childDistance(o, 0), childDistance(o, 1), childDistance(o, 2),
                        childDistance(o, 3), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m512i distance = _mm512_permutexvar_epi32(mod3, lift);
  _mm512_storeu_si512(to.distance, distance);
  _mm512_storeu_si512(to.other, _mm512_permutexvar_epi32(otherMod3, liftOther));
  return _mm512_mask_cmplt_epi32_mask(used, distance, _mm512_set1_epi32(remaining));
}

QUORVEL_LANES_TARGET inline void squeeze(__mmask16 keep, int32_t* lanes) {
  _mm512_storeu_si512(lanes, _mm512_maskz_compress_epi32(keep, at(lanes)));
}

// Keeps the children of `keep` in p, in order: their moves and the values of `axes` axes in
// p's order (those made so far).
QUORVEL_LANES_TARGET inline void keepOnly(__mmask16 keep, int axes, Children& p) {
  squeeze(keep, p.live);
  for (int k = 0; k < axes; ++k) {
    AxisLanes& x = p.axis[p.order[k]];
    squeeze(keep, x.twist), squeeze(keep, x.flip), squeeze(keep, x.slice);
    squeeze(keep, x.parity), squeeze(keep, x.distance), squeeze(keep, x.other);
  }
  p.count = __builtin_popcount(keep);
}

struct Steps {
  using Children = lanes::Children;
  // Child i of p.
  static void child(const Children& p, int i, Node& c) {
    for (int a = 0; a < kAxisCount; ++a) {
      const AxisLanes& x = p.axis[a];
      AxisState& s = c[a];
      s.twist = static_cast<int16_t>(x.twist[i]), s.flip = static_cast<int16_t>(x.flip[i]);
      s.slice = static_cast<int16_t>(x.slice[i]), s.parity = static_cast<int16_t>(x.parity[i]);
      s.distance = static_cast<int16_t>(x.distance[i]);
      s.other = static_cast<int16_t>(x.other[i]);
    }
  }
  static int move(const Children& p, int i) { return p.live[i]; }

  QUORVEL_LANES_TARGET static void prepare(const Axes&, const MovesAfter& lists, const Node& n,
                                           int lastFace, Children& p) {
    const MoveList& moves = lists[lastFace + 1];
    p.count = moves.count;
    static_assert(MOVE_COUNT >= kLanes);
    _mm512_storeu_si512(p.live, _mm512_loadu_si512(moves.move.data()));
    int* order = p.order;
    order[0] = 0, order[1] = 1, order[2] = 2;
    if (n[order[1]].distance > n[order[0]].distance) std::swap(order[0], order[1]);
    if (n[order[2]].distance > n[order[1]].distance) std::swap(order[1], order[2]);
    if (n[order[1]].distance > n[order[0]].distance) std::swap(order[0], order[1]);
    axisChildren(n, order[0], p);
  }
  static void look(Children& p) { axisEntries(p.order[0], p); }

  QUORVEL_LANES_TARGET static int advance(const Axes&, const Node& n, int remaining, Children& p) {
    const int children = p.count;
    keepOnly(exactAxis(n, p.order[0], remaining, p), 1, p);
    if (p.count > 0) {
      axisChildren(n, p.order[1], p);
      axisChildren(n, p.order[2], p);
    }
    return children + 2 * p.count;
  }
  static void lookFurther(Children& p) {
    axisEntries(p.order[1], p);
    axisEntries(p.order[2], p);
  }

  QUORVEL_LANES_TARGET static int finish(const Node& n, int remaining, Children& p) {
    if (p.count == 0) return 0;
    const __mmask16 kept =
        exactAxis(n, p.order[1], remaining, p) & exactAxis(n, p.order[2], remaining, p);
    // lowerBound() of each child
    const __m512i d0 = at(p.axis[0].distance), d1 = at(p.axis[1].distance),
                  d2 = at(p.axis[2].distance);
    const __m512i most = _mm512_max_epi32(d0, _mm512_max_epi32(d1, d2));
    const __m512i a0 = _mm512_min_epi32(d0, at(p.axis[0].other));
    const __m512i a1 = _mm512_min_epi32(d1, at(p.axis[1].other));
    const __m512i a2 = _mm512_min_epi32(d2, at(p.axis[2].other));
    const __mmask16 level = _mm512_cmpeq_epi32_mask(a0, a1) & _mm512_cmpeq_epi32_mask(a1, a2) &
                            _mm512_cmpgt_epi32_mask(a0, _mm512_setzero_si512());
    const __m512i bound =
        _mm512_mask_max_epi32(most, level, most, _mm512_add_epi32(a0, _mm512_set1_epi32(1)));
    const __mmask16 keep = _mm512_mask_cmplt_epi32_mask(kept, bound, _mm512_set1_epi32(remaining));
    keepOnly(keep, kAxisCount, p);
    return p.count;
  }
};

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace lanes
#endif

// The steps of the search over a node's children one at a time, for either bound.
template <bool kLarge, bool kQuarter>
struct ChildSteps {
  using Children = Prepared;
  static void child(const Children& p, int i, Node& c) { c = p.kids[i]; }
  static int move(const Children& p, int i) { return p.live[i]; }
  static void prepare(const Axes& ax, const MovesAfter& lists, const Node& n, int lastFace,
                      Children& p) {
    ::prepare<kLarge>(ax, lists, n, lastFace, p);
  }
  static void look(Children& p) { axisEntries<kLarge>(0, p); }
  static int advance(const Axes& ax, const Node& n, int remaining, Children& p) {
    return ::advance<kLarge>(ax, n, remaining, p);
  }
  static void lookFurther(Children& p) {
    axisEntries<kLarge>(1, p);
    axisEntries<kLarge>(2, p);
  }
  static int finish(const Node& n, int remaining, Children& p) {
    return ::finish<kLarge, kQuarter>(n, remaining, p);
  }
};

// A node of the search below a task's prefix: its cube as the bound sees it, where it came from
// (its parent's place in the level above, and the move from there), and what is left of the
// length after that move.
struct LevelNode {
  Node node;
  int32_t parent;
  int16_t move;
  int16_t left;
};

// Searches a task's sequences in move order, a level at a time over runs of at most kRun nodes
// of one level (in move order). The five steps of a node's children (prepare, look, advance,
// lookFurther, finish) are taken kAhead nodes apart, so that while one node's children are
// finished the class words and table bytes of the next nodes' children are on their way: a
// wait on memory lasts as long as several nodes' work, and a search one node at a time has too
// few reads on their way to fill it where a node keeps one child or none (most of them). The
// children a run keeps form the level below, searched in order: the children with nothing
// left are checked where they stand, and those between them in runs. The sequences are met in
// the order of a search one child at a time, and so the first answer is the same; so are the
// nodes counted, but for the last run of a task with an answer (searched whole).
template <class Steps, bool kQuarter>
class Walker {
  using Children = typename Steps::Children;
  static constexpr int kRun = 256;
  static constexpr int kAhead = 2;  // nodes between a node's steps
  static constexpr int kRing = 4 * kAhead + 1;

 public:
  Walker(Round& round, int task) : round_(round), task_(task) {}

  // Searches the task's sequences; true with path() holding an answer.
  bool run() {
    const Task& t = round_.tasks[task_];
    for (int i = 0; i < t.length; ++i) path_[i] = t.moves[i];
    top_ = t.length;
    const int remaining = round_.depth - t.cost;
    bool hit = false;
    if (remaining == 0) {
      hit = solves(top_) && taken(top_);
    } else {
      const int last = t.length > 0 ? t.moves[t.length - 1] : -3;  // (face -1: any)
      levels_[top_].assign(
          1, {t.node, -1, static_cast<int16_t>(last), static_cast<int16_t>(remaining)});
      hit = searchRun(top_, 0, 1);
    }
    round_.nodes->fetch_add(pending_, std::memory_order_relaxed);
    round_.entries->fetch_add(entries_, std::memory_order_relaxed);
    if (round_.cap > 0) return round_.counted[task_] > 0;
    return hit && !abandoned_;
  }
  std::vector<int> path() const { return {path_.begin(), path_.begin() + length_}; }

 private:
  // The nodes [begin, begin + count) of level `at` (each with moves left); true when the search
  // is over (an answer, or stopped).
  bool searchRun(int at, int begin, int count) {
    pending_ += static_cast<uint64_t>(count);
    if (pending_ >= 4096) {
      round_.nodes->fetch_add(pending_, std::memory_order_relaxed);
      pending_ = 0;
      if (round_.stop->load(std::memory_order_relaxed) ||
          round_.found.load(std::memory_order_relaxed) < task_) {
        abandoned_ = true;
      }
    }
    if (abandoned_) return true;
    const LevelNode* nodes = levels_[at].data() + begin;
    std::vector<LevelNode>& below = levels_[at + 1];
    below.clear();
    for (int j = 0; j < count + 4 * kAhead; ++j) {
      if (j < count) {
        Steps::prepare(ax_, moves_, nodes[j].node, nodes[j].move / 3, ring_[j % kRing]);
      }
      if (const int l = j - kAhead; l >= 0 && l < count) Steps::look(ring_[l % kRing]);
      if (const int a = j - 2 * kAhead; a >= 0 && a < count) {
        entries_ += Steps::advance(ax_, nodes[a].node, nodes[a].left, ring_[a % kRing]);
      }
      if (const int l = j - 3 * kAhead; l >= 0 && l < count) Steps::lookFurther(ring_[l % kRing]);
      if (const int f = j - 4 * kAhead; f >= 0 && f < count) {
        Children& p = ring_[f % kRing];
        const int kept = Steps::finish(nodes[f].node, nodes[f].left, p);
        for (int i = 0; i < kept; ++i) {
          LevelNode& c = below.emplace_back();
          Steps::child(p, i, c.node);
          c.parent = begin + f;
          const int m = Steps::move(p, i);
          c.move = static_cast<int16_t>(m);
          c.left = static_cast<int16_t>(nodes[f].left - moveCost<kQuarter>(m));
        }
      }
    }
    // (levels_[at + 1] stays as it is while the levels below are searched)
    const int made = static_cast<int>(below.size());
    int run = 0;  // the first node of the run being gathered
    for (int i = 0; i <= made; ++i) {
      const bool leaf = i < made && below[i].left == 0;
      if (i < made && !leaf && i - run < kRun) continue;
      if (i > run && searchRun(at + 1, run, i - run)) return true;
      run = leaf ? i + 1 : i;
      if (leaf) {
        pathTo(at + 1, i);
        if (solves(at + 1) && taken(at + 1)) return true;
      }
    }
    return false;
  }

  // path_ up to level `at` for node i there.
  void pathTo(int at, int i) {
    for (int l = at; l > top_; --l) {
      const LevelNode& n = levels_[l][i];
      path_[l - 1] = n.move;
      i = n.parent;
    }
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
  int top_ = 0;
  std::array<int, kMaxLength> path_{};
  int length_ = 0;  // of the answer in path_
  std::vector<std::vector<LevelNode>> levels_ = std::vector<std::vector<LevelNode>>(kMaxLength + 2);
  Children ring_[kRing];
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

// Searches task i of the round; true with path holding its answer.
template <bool kLarge, bool kQuarter>
bool searchTask(Round& round, int i, std::vector<int>& path) {
#if defined(QUORVEL_OPTIMAL_LANES)
  // The children of a node side by side, where the processor has the instructions (and the
  // task has a first move: a node has 16 children at most after one).
  if constexpr (kLarge && !kQuarter) {
    if (lanes::supported() && round.tasks[i].length > 0) {
      Walker<lanes::Steps, false> walker(round, i);
      const bool hit = walker.run();
      if (hit) path = walker.path();
      return hit;
    }
  }
#endif
  Walker<ChildSteps<kLarge, kQuarter>, kQuarter> walker(round, i);
  const bool hit = walker.run();
  if (hit) path = walker.path();
  return hit;
}

template <bool kLarge, bool kQuarter>
void runWorker(Round& round) {
  for (;;) {
    const int i = round.next.fetch_add(1);
    if (i >= static_cast<int>(round.tasks.size()) || i > round.found.load() || round.stop->load()) {
      return;
    }
    std::vector<int> path;
    if (searchTask<kLarge, kQuarter>(round, i, path) && round.cap == 0) {
      std::lock_guard<std::mutex> hold(round.lock);
      if (i < round.found.load()) {
        round.found.store(i);
        round.answer = path;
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
