#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "optimal_table_index.h"
#include "platform.h"
#include "symmetric_distances.h"
#include "table_advice.h"
#include "table_cache.h"

namespace optimal_table {

const uint8_t* distances = nullptr;
const uint8_t (*orderConj)[symmetry::SYM_COUNT] = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t fileBytes(int64_t tableBytes) {
  return (tableBytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}
constexpr int64_t kDistanceBytes = ENTRIES / 4;
constexpr int64_t kDistanceFileBytes = fileBytes(kDistanceBytes);
static_assert(kDistanceFileBytes == DISTANCE_FILE.size, "the registry has its size");
static_assert(kDistanceFileBytes < INT32_MAX, "a cache file's size fits the cache's writer");

std::mutex& stateMutex = *new std::mutex;  // never destroyed: a build may outlive main()
// Set while a build holds stateMutex: a load then says "not ready" at once instead of waiting
// minutes for the build (a search that asks whether the table is there must not hang on it).
std::atomic<bool> buildRunning{false};
std::atomic<bool> readyFlag{false};

uint8_t orderConjTable[FRtoBR_COUNT][symmetry::SYM_COUNT];

// The slice edges' order after each symmetry, for every place and order of theirs (a fraction
// of a second; needed by a build and by every lookup).
const uint8_t (*makeOrderConj())[symmetry::SYM_COUNT] {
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
        orderConjTable[v][s] = static_cast<uint8_t>(getFRtoBR(&y) % SLICE_PERM_COUNT);
      }
    }
  });
  return orderConjTable;
}

void publish(const uint8_t* table) {
  orderConj = makeOrderConj();
  distances = table;
  readyFlag.store(true, std::memory_order_release);
}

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
    const int image = FLIP_COUNT * sliceMove(fs / FLIP_COUNT, m) + flipMove[fs % FLIP_COUNT][m];
    const uint32_t cs = symmetry::tables->flipSliceClassSym[image];
    *c2 = static_cast<int>(cs & 0xFFFF);
    *s = static_cast<int>((cs >> 16) % symmetry::SYM_COUNT);
  }
  int valueNeighbour(int c, int e, int m, int s) const {
    const int ot = e / 2;
    const int order = ot / TWIST_COUNT;
    const int moved = FRtoBR_Move[SLICE_PERM_COUNT * repSlice(c) + order][m];
    return (conj[moved][s] * TWIST_COUNT +
            symmetry::tables->twistConj[twistMove[ot % TWIST_COUNT][m]][s]) *
               2 +
           ((e & 1) ^ (m % 3 != 1));
  }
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

// A freshly built table is saved and used only when it is right.
bool keepBuilt(const TableInfo& f, const void* data, int64_t size, const char* dir) {
  // The digest covers the padding as well as the table, so the bytes after the table must be
  // zeroed before this call.
  const uint64_t digest = table_digest(data, static_cast<size_t>(size));
  if (digest != f.digest) {
    fprintf(stderr, "Cache table %s/%s was built wrong; the search goes on without it.\n", dir,
            f.name);
    return false;
  }
  dump_to_file(data, static_cast<int32_t>(size), f.name, dir, f.digest);
  return true;
}

// The files of the table's first layout (class words of their own, 942 MB in all), which no
// version reads beside this one's: a build of this table removes them.
constexpr const char* kRetiredFiles[] = {"Optimal_FlipSliceOrderClasses",
                                         "Optimal_FlipSliceOrderTwist_Dist3"};

void removeRetired(const char* dir) {
  for (const char* name : kRetiredFiles) {
    char* path = join_path(dir, name);
    if (path == nullptr) continue;
    platform::remove_file(path);
    free(path);
  }
}

}  // namespace

int64_t bytes() {
  return kDistanceFileBytes;
}

int typical_build_seconds() {
  return 180;
}

bool ready() {
  return readyFlag.load(std::memory_order_acquire);
}

namespace {

// Maps one file when it is there and sound (digest checked the first time it is seen).
const void* mapFile(const TableInfo& f, int64_t size, const char* dir) {
  const void* map = map_table(f.name, size, f.digest, dir, false);
  if (map != nullptr) advise_read_soon(map, static_cast<size_t>(size));
  return map;
}

}  // namespace

bool load(const char* table_dir) {
  if (ready()) return true;
  if (!symmetry::ready()) return false;
  std::unique_lock<std::mutex> hold(stateMutex, std::defer_lock);
  while (!hold.try_lock()) {
    if (buildRunning.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (ready()) return true;
  const void* d = mapFile(DISTANCE_FILE, kDistanceFileBytes, table_dir);
  if (d == nullptr) return false;
  publish(static_cast<const uint8_t*>(d));
  return true;
}

bool build(const char* table_dir, const std::function<void(const BuildProgress&)>& progress,
           const std::atomic<bool>* cancel) {
  if (load(table_dir)) return true;
  if (!symmetry::wait_until_ready(table_dir, cancel) || !symmetry::ready()) return false;
  if (load(table_dir)) return true;
  std::lock_guard<std::mutex> hold(stateMutex);
  if (ready()) return true;
  buildRunning.store(true);
  struct Done {
    ~Done() { buildRunning.store(false); }
  } done;
  const Clock::time_point start = Clock::now();
  const auto tell = [&](double fraction) {
    if (!progress) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double left = fraction > 0.02 ? elapsed / fraction - elapsed : -1;
    progress({fraction, left});
  };
  tell(0);
  auto* built =
      static_cast<uint8_t*>(platform::allocate_large(static_cast<size_t>(kDistanceFileBytes)));
  memset(built + kDistanceBytes, 0, static_cast<size_t>(kDistanceFileBytes - kDistanceBytes));
  symmetry::FillWatch watch;
  watch.cancel = cancel;
  watch.report = [&](int depth, bool, double part, int64_t) {
    tell(depthDone(depth) + depthShare(depth) * part);
  };
  if (!symmetry::fillDistances(Space{makeOrderConj()}, built, DISTANCE_FILE.name, watch) ||
      !keepBuilt(DISTANCE_FILE, built, kDistanceFileBytes, table_dir)) {
    platform::free_large(built);
    return false;
  }
  removeRetired(table_dir);
  tell(1);
  publish(built);
  return true;
}

int exact_distance(int twist, int flip, int sliceOrder, int parity) {
  parity &= 1;
  int mod3 = distanceMod3(index(twist, flip, sliceOrder, parity));
  int steps = 0;
  while (twist != 0 || flip != 0 || sliceOrder != 0 || parity != 0) {
    if (steps == MAX_DISTANCE) return -1;
    const int closer = (mod3 + 2) % 3;
    bool found = false;
    for (int m = 0; m < MOVE_COUNT && !found; ++m) {
      const int t = below(twistMove[twist][m], TWIST_COUNT);
      const int f = below(flipMove[flip][m], FLIP_COUNT);
      const int o = below(FRtoBR_Move[sliceOrder][m], FRtoBR_COUNT);
      const int p = parity ^ (m % 3 != 1);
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
