/*
 * Builds the shortest-answer distance table and walks it to recover exact distances. `Space`
 * translates class and entry numbers into cube coordinates for `symmetry::fillDistances`, which
 * runs the breadth-first search, while `buildDistances` supplies the memory, the zero padding and
 * the progress figures. The build reads `symmetry::tables` and the move tables, so those must be
 * in place first. It takes the order conjugates straight from `order_conjugates()`, whereas
 * `exact_distance` goes through the published pointers `distances` and `orderConj` and needs both
 * set.
 */
#include <quorvel/messages.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "optimal_table_index.h"
#include "platform.h"
#include "symmetric_distances.h"
#include "workers.h"

namespace optimal_table {

const uint8_t* distances = nullptr;
const uint8_t (*orderConj)[symmetry::SYM_COUNT] = nullptr;

namespace {

// Four two-bit entries share a byte; the rest of the file, up to `DISTANCE_FILE.size`, is padding.
constexpr int64_t kDistanceBytes = ENTRIES / 4;
static_assert(huge_page_file_bytes(kDistanceBytes) == DISTANCE_FILE.size,
              "the registry has its size");
static_assert(DISTANCE_FILE.size < INT32_MAX, "a cache file's size fits the cache's writer");

uint8_t orderConjTable[FRtoBR_COUNT][symmetry::SYM_COUNT];

// Entry (c, e) of the table: the representative of flip-slice class c, with the slice edges in
// order e / 2 / 2187, twist e / 2 % 2187 and corner parity e % 2.
struct Space {
  const uint8_t (*conj)[symmetry::SYM_COUNT];
  static constexpr int kClasses = symmetry::FLIPSLICE_CLASS_COUNT;
  static constexpr int kStride = STRIDE;
  static constexpr int kValues = STRIDE;
  static constexpr std::array<int, MOVE_COUNT> kMoves = [] {
    std::array<int, MOVE_COUNT> all{};
    for (int m = 0; m < MOVE_COUNT; ++m) all[m] = m;
    return all;
  }();
  static constexpr int kMoveCount = MOVE_COUNT;
  static int repSlice(int c) {
    return static_cast<int>(symmetry::tables->flipSliceRep[c]) / FLIP_COUNT;
  }
  static void classNeighbour(int c, int m, int* c2, int* s) {
    const int fs = static_cast<int>(symmetry::tables->flipSliceRep[c]);
    // The representative is split into its two coordinates, each is moved on its own, and the
    // result is put together again as a flip-slice number to look up its class.
    const int image = FLIP_COUNT * sliceMove(fs / FLIP_COUNT, m) + flipMove[fs % FLIP_COUNT][m];
    const uint32_t cs = symmetry::tables->flipSliceClassSym[image];
    *c2 = static_cast<int>(cs & 0xFFFF);
    *s = static_cast<int>((cs >> 16) % symmetry::SYM_COUNT);
  }
  // The class is a parameter because the way a move reorders the slice edges depends on their
  // places, which only the class's representative tells. The move comes first, then conjugation by
  // the `s` from `classNeighbour`, so that the result is relative to the new class's
  // representative. Unpacking example: e = 104975 gives ot = 52487, order 23, twist 2186 and
  // parity 1.
  int valueNeighbour(int c, int e, int m, int s) const {
    const int ot = e / 2;
    const int order = ot / TWIST_COUNT;
    const int moved = FRtoBR_Move[SLICE_PERM_COUNT * repSlice(c) + order][m];
    return (conj[moved][s] * TWIST_COUNT +
            symmetry::tables->twistConj[twistMove[ot % TWIST_COUNT][m]][s]) *
               2 +
           parityAfter(e & 1, m);
  }
  // Conjugation keeps the corner parity, so the low bit passes through unchanged.
  int conjValue(int c, int e, int s) const {
    const int ot = e / 2;
    const int order = ot / TWIST_COUNT;
    return (conj[SLICE_PERM_COUNT * repSlice(c) + order][s] * TWIST_COUNT +
            symmetry::tables->twistConj[ot % TWIST_COUNT][s]) *
               2 +
           (e & 1);
  }
  static uint16_t stabiliser(int c) { return symmetry::tables->flipSliceStabiliser[c]; }
};

// How the build's time is shared out, measured on a two-core desktop: each breadth-first depth
// its part (the deepest two nearly all of it: they fill nine tenths of the entries).
constexpr std::array<double, MAX_DISTANCE + 1> kDepthWeight = {1.2, 1.2, 1.1, 1.2, 1.2, 1.5, 1.3,
                                                               1.5, 2.8, 12,  52,  104, 4,   0.5};
// The weights are relative and add up to 185.5, so depth 11 takes 104 / 185.5, about 0.56 of the
// bar. Depths past the table count as 0.
double depthShare(int depth) {
  double total = 0;
  for (double w : kDepthWeight) total += w;
  return depth <= MAX_DISTANCE ? kDepthWeight[depth] / total : 0;
}
// The part of the bar finished before this depth starts: for depth 11 it is 77 / 185.5, about
// 0.42. Halfway through that depth `buildDistances` therefore reports about 0.70.
double depthDone(int depth) {
  double done = 0;
  for (int d = 0; d < std::min(depth, MAX_DISTANCE + 1); ++d) done += depthShare(d);
  return done;
}

}  // namespace

const uint8_t (*order_conjugates())[symmetry::SYM_COUNT] {
  static std::once_flag once;
  std::call_once(once, [] {
    CubieCube* solved = get_cubiecube();
    CubieCube x = *solved;
    free(solved);
    CubieCube y{};
    for (int v = 0; v < FRtoBR_COUNT; ++v) {
      setFRtoBR(&x, static_cast<int16_t>(v));
      for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
        symmetry::conjugate(&x, s, &y);
        // Only the order is kept, as a number from 0 to 23 that fits a byte; the places of the
        // conjugated slice edges follow from the flip-slice class instead.
        orderConjTable[v][s] = static_cast<uint8_t>(getFRtoBR(&y) % SLICE_PERM_COUNT);
      }
    }
  });
  return orderConjTable;
}

uint8_t* buildDistances(const std::atomic<bool>* cancel, const std::function<void(double)>& part) {
  auto* built = static_cast<uint8_t*>(platform::allocate_large(DISTANCE_FILE.size));
  if (built == nullptr) {
    library_printf(
        "Not enough memory to build the optimal table (%lld MB): shortest answers are searched "
        "without it. Free memory or raise the limit on it (ulimit -v), then run "
        "--build-tables --optimal again.\n",
        static_cast<long long>((DISTANCE_FILE.size + 500000) / 1000000));
    return nullptr;
  }
  // `fillDistances` writes just the first `kDistanceBytes`, so the padding has to be cleared here.
  memset(built + kDistanceBytes, 0, static_cast<size_t>(DISTANCE_FILE.size - kDistanceBytes));
  symmetry::FillWatch watch;
  watch.cancel = cancel;
  watch.report = [&](int depth, bool, double p, int64_t) {
    if (part) part(depthDone(depth) + depthShare(depth) * p);
  };
  // A false result means the fill was cancelled and the table is incomplete, so its memory is
  // released and the caller gets null, as when memory runs out. On success the caller owns the
  // block.
  if (symmetry::fillDistances(Space{order_conjugates()}, built, DISTANCE_FILE.name, watch,
                              requested_build_worker_count()))
    return built;
  platform::free_large(built);
  return nullptr;
}

int64_t bytes() {
  return DISTANCE_FILE.size;
}

// At 30 threads the division gives 12, and the floor of 20 seconds applies.
int typical_build_seconds() {
  // About six processor-minutes, shared out nearly evenly among the build's threads: measured
  // 186 s on two cores, 29 s on fifteen.
  return std::max(20, static_cast<int>(360 / requested_build_worker_count()));
}

int exact_distance(int twist, int flip, int sliceOrder, int parity) {
  parity &= 1;
  int mod3 = distanceMod3(index(twist, flip, sliceOrder, parity));
  int steps = 0;
  while (twist != 0 || flip != 0 || sliceOrder != 0 || parity != 0) {
    if (steps == MAX_DISTANCE) return -1;
    // A move changes the distance by at most one, so a neighbour with this remainder is exactly
    // one move closer. From distance 7 (remainder 1) neighbours lie at 6, 7 or 8, with remainders
    // 0, 1 and 2, and the walk takes the first with 0. The step limit above ends a walk that would
    // otherwise circle in a wrong table.
    const int closer = (mod3 + 2) % 3;
    bool found = false;
    for (int m = 0; m < MOVE_COUNT && !found; ++m) {
      const int t = below(twistMove[twist][m], TWIST_COUNT);
      const int f = below(flipMove[flip][m], FLIP_COUNT);
      const int o = below(FRtoBR_Move[sliceOrder][m], FRtoBR_COUNT);
      const int p = parityAfter(parity, m);
      if (distanceMod3(index(t, f, o, p)) == closer) {
        twist = t;
        flip = f;
        sliceOrder = o;
        parity = p;
        mod3 = closer;
        found = true;
      }
    }
    if (!found) return -1;
    ++steps;
  }
  return steps;
}

}  // namespace optimal_table
