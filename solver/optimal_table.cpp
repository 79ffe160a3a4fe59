#include <array>
#include <cstdlib>
#include <cstring>

#include "optimal_table_index.h"
#include "platform.h"
#include "symmetric_distances.h"

namespace optimal_table {

const uint32_t* classSym = nullptr;
const uint8_t* distances = nullptr;

namespace {

constexpr int64_t kDistanceBytes = ENTRIES / 4;
static_assert(huge_page_file_bytes(sizeof(Classes)) == CLASS_FILE.size &&
                  huge_page_file_bytes(kDistanceBytes) == DISTANCE_FILE.size,
              "the registry has their sizes");
static_assert(DISTANCE_FILE.size < INT32_MAX, "a cache file's size fits the cache's writer");

// Fills classes; false when cancelled.
bool fillClasses(Classes* cl, const std::atomic<bool>* cancel,
                 const std::function<void(double)>& part) {
  memset(cl->classSym, 0xFF, sizeof cl->classSym);
  memset(cl->stabiliser, 0, sizeof cl->stabiliser);
  CubieCube* solved = get_cubiecube();
  CubieCube x = *solved;
  free(solved);
  CubieCube y{};
  int classes = 0;
  for (int fso = 0; fso < FLIP_SLICE_ORDER_COUNT; ++fso) {
    if ((fso & 0xFFFF) == 0) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
      if (part) part(static_cast<double>(fso) / FLIP_SLICE_ORDER_COUNT);
    }
    if (cl->classSym[fso] != 0xFFFFFFFF) continue;
    if (classes == CLASS_COUNT) std::abort();  // a wrong class count: a fault in this builder
    setFlip(&x, static_cast<int16_t>(fso % FLIP_COUNT));
    setFRtoBR(&x, static_cast<int16_t>(fso / FLIP_COUNT));
    cl->rep[classes] = static_cast<uint32_t>(fso);
    for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
      symmetry::conjugate(&x, s, &y);
      const int image = FLIP_COUNT * getFRtoBR(&y) + getFlip(&y);
      if (cl->classSym[image] == 0xFFFFFFFF)
        cl->classSym[image] = static_cast<uint32_t>(classes) |
                              static_cast<uint32_t>(symmetry::inverseSymmetry(s)) << 24;
      if (image == fso) cl->stabiliser[classes] |= static_cast<uint16_t>(1u << s);
    }
    ++classes;
  }
  if (classes != CLASS_COUNT) std::abort();
  return true;
}

struct Space {
  const Classes* cl;
  static constexpr int kClasses = CLASS_COUNT;
  static constexpr int kStride = STRIDE;
  static constexpr int kValues = TWIST_COUNT;
  static constexpr std::array<int, MOVE_COUNT> kMoves = [] {
    std::array<int, MOVE_COUNT> all{};
    for (int m = 0; m < MOVE_COUNT; ++m) all[m] = m;
    return all;
  }();
  static constexpr int kMoveCount = MOVE_COUNT;
  void classNeighbour(int c, int m, int* c2, int* s) const {
    const int fso = static_cast<int>(cl->rep[c]);
    const int flip = flipMove[fso % FLIP_COUNT][m];
    const int order = FRtoBR_Move[fso / FLIP_COUNT][m];
    const uint32_t cs = cl->classSym[FLIP_COUNT * order + flip];
    *c2 = static_cast<int>(cs & 0xFFFFFF);
    *s = static_cast<int>(cs >> 24);
  }
  static int valueNeighbour(int e, int m, int s) {
    return symmetry::tables->twistConj[twistMove[e][m]][s];
  }
  static int conjValue(int e, int s) { return symmetry::tables->twistConj[e][s]; }
  uint16_t stabiliser(int c) const { return cl->stabiliser[c]; }
};

// How the distances' build time is shared out over the breadth-first depths, measured on a
// two-core desktop (the deepest two take nearly all of it: they fill nine tenths of the
// entries).
constexpr std::array<double, MAX_DISTANCE + 1> kDepthWeight = {1, 1, 1, 1,  1,  1, 1,
                                                               1, 2, 9, 50, 52, 1};
double depthShare(int depth) {
  double total = 0;
  for (double w : kDepthWeight) total += w;
  return depth <= MAX_DISTANCE ? kDepthWeight[depth] / total : 0;
}
double depthDone(int depth) {
  double done = 0;
  for (int d = 0; d < std::min(depth, MAX_DISTANCE + 1); ++d) done += depthShare(d);
  return done;
}

}  // namespace

Classes* buildClasses(const std::atomic<bool>* cancel, const std::function<void(double)>& part) {
  auto* built = static_cast<Classes*>(platform::allocate_large(CLASS_FILE.size));
  memset(reinterpret_cast<uint8_t*>(built) + sizeof(Classes), 0,
         static_cast<size_t>(CLASS_FILE.size - int64_t{sizeof(Classes)}));
  if (fillClasses(built, cancel, part)) return built;
  platform::free_large(built);
  return nullptr;
}

uint8_t* buildDistances(const Classes* classes, const std::atomic<bool>* cancel,
                        const std::function<void(double)>& part) {
  auto* built = static_cast<uint8_t*>(platform::allocate_large(DISTANCE_FILE.size));
  memset(built + kDistanceBytes, 0, static_cast<size_t>(DISTANCE_FILE.size - kDistanceBytes));
  symmetry::FillWatch watch;
  watch.cancel = cancel;
  watch.report = [&](int depth, bool, double p, int64_t) {
    if (part) part(depthDone(depth) + depthShare(depth) * p);
  };
  if (symmetry::fillDistances(Space{classes}, built, DISTANCE_FILE.name, watch)) return built;
  platform::free_large(built);
  return nullptr;
}

int64_t bytes() {
  return CLASS_FILE.size + DISTANCE_FILE.size;
}

int typical_build_seconds() {
  return 120;
}

int exact_distance(int twist, int flip, int sliceOrder) {
  int mod3 = distanceMod3(index(twist, flip, sliceOrder));
  int steps = 0;
  while (twist != 0 || flip != 0 || sliceOrder != 0) {
    if (steps == MAX_DISTANCE) return -1;
    const int closer = (mod3 + 2) % 3;
    bool found = false;
    for (int m = 0; m < MOVE_COUNT && !found; ++m) {
      const int t = below(twistMove[twist][m], TWIST_COUNT);
      const int f = below(flipMove[flip][m], FLIP_COUNT);
      const int o = below(FRtoBR_Move[sliceOrder][m], FRtoBR_COUNT);
      if (distanceMod3(index(t, f, o)) == closer) {
        twist = t;
        flip = f;
        sliceOrder = o;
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
