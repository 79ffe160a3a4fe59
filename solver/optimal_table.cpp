/*
 * Maps the two table files into memory, or builds whichever is missing, and makes them available
 * through two global pointers. A build first groups the flip-slice-order coordinates into symmetry
 * classes, then passes them through Space to the shared breadth-first fill, which computes a
 * distance for each class and twist. A built array must match its registered digest before it is
 * saved or used. Loads and builds take turns on one mutex, while readers look only at an atomic
 * flag set after both pointers. The symmetry tables must be ready before either path can work.
 */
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

// Both pointers stay null until publish() sets them, so check ready() before reading through them.
const uint32_t* classSym = nullptr;
const uint8_t* distances = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// The classes of the flip-slice-order coordinate, each named after its smallest member.
struct Classes {
  // Indexed by FLIP_COUNT * order + flip. The low 24 bits hold the class and the top 8 the
  // symmetry that carries the coordinate to its representative: 0x03000005 means class 5, symmetry
  // 3.
  uint32_t classSym[FLIP_SLICE_ORDER_COUNT];
  uint32_t rep[CLASS_COUNT];
  uint16_t stabiliser[CLASS_COUNT];  // symmetries that fix the representative
};

// Rounds up to whole huge pages: one byte over a page takes two pages, an exact multiple stays as
// it is.
constexpr int64_t fileBytes(int64_t tableBytes) {
  return (tableBytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}
constexpr int64_t kClassFileBytes = fileBytes(sizeof(Classes));
// Two bits an entry, so four entries share a byte.
constexpr int64_t kDistanceBytes = ENTRIES / 4;
constexpr int64_t kDistanceFileBytes = fileBytes(kDistanceBytes);
static_assert(kClassFileBytes == CLASS_FILE.size && kDistanceFileBytes == DISTANCE_FILE.size,
              "the registry has their sizes");
// keepBuilt() narrows the size to int32_t for the writer, so a larger file would be cut short
// without this check.
static_assert(kDistanceFileBytes < INT32_MAX, "a cache file's size fits the cache's writer");

std::mutex& stateMutex = *new std::mutex;  // never destroyed: a build may outlive main()
// Set while a build holds stateMutex: a load then says "not ready" at once instead of waiting
// minutes for the build (a search that asks whether the table is there must not hang on it).
std::atomic<bool> buildRunning{false};
std::atomic<bool> readyFlag{false};

// Both callers hold stateMutex. The pointers must be written before the release store: a thread
// that sees the flag through the acquire load in ready() then sees them too.
void publish(const Classes* classes, const uint8_t* table) {
  classSym = classes->classSym;
  distances = table;
  readyFlag.store(true, std::memory_order_release);
}

// Fills classes; false when cancelled.
bool buildClasses(Classes* cl, const std::atomic<bool>* cancel,
                  const std::function<void(double)>& part) {
  // All bits set marks a coordinate that no class has claimed yet.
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
    // Coordinates are visited in rising order and each new class claims all its images at once, so
    // the first unclaimed one is the smallest member of its class.
    if (cl->classSym[fso] != 0xFFFFFFFF) continue;
    if (classes == CLASS_COUNT) std::abort();  // a wrong class count: a fault in this builder
    setFlip(&x, static_cast<int16_t>(fso % FLIP_COUNT));
    setFRtoBR(&x, static_cast<int16_t>(fso / FLIP_COUNT));
    cl->rep[classes] = static_cast<uint32_t>(fso);
    for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
      symmetry::conjugate(&x, s, &y);
      const int image = FLIP_COUNT * getFRtoBR(&y) + getFlip(&y);
      // Symmetry s leads from the representative to the image, so its inverse, which leads back,
      // is stored. When several symmetries reach the same image, the first one found is kept.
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

// Describes the table to symmetry::fillDistances: classes as rows, twists as the values within a
// row, and every face turn as a move.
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
  // Turns the representative of class c by move m, then looks up the class c2 it lands in and the
  // symmetry s that takes the result to c2's representative.
  void classNeighbour(int c, int m, int* c2, int* s) const {
    const int fso = static_cast<int>(cl->rep[c]);
    const int flip = flipMove[fso % FLIP_COUNT][m];
    const int order = FRtoBR_Move[fso / FLIP_COUNT][m];
    const uint32_t cs = cl->classSym[FLIP_COUNT * order + flip];
    *c2 = static_cast<int>(cs & 0xFFFFFF);
    *s = static_cast<int>(cs >> 24);
  }
  // The twist must go through the same s that classNeighbour() returned, or the two halves of the
  // position would be seen from different viewpoints.
  static int valueNeighbour(int e, int m, int s) {
    return symmetry::tables->twistConj[twistMove[e][m]][s];
  }
  static int conjValue(int e, int s) { return symmetry::tables->twistConj[e][s]; }
  uint16_t stabiliser(int c) const { return cl->stabiliser[c]; }
};

// How the build's time is shared out, measured on a two-core desktop: the classes take 3 %,
// and each breadth-first depth its part of the rest (the deepest two nearly all of it: they
// fill nine tenths of the entries).
constexpr double kClassesShare = 0.03;
// Indexed by depth; the weights sum to 122. Halfway through depth 10, the depths before it count
// 19/122 and this one 25/122, so about 0.36 of the fill is done.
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

}  // namespace

int64_t bytes() {
  return kClassFileBytes + kDistanceFileBytes;
}

int typical_build_seconds() {
  return 120;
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
  // Polling instead of blocking lets a waiting load notice a build that starts meanwhile and give
  // up.
  while (!hold.try_lock()) {
    if (buildRunning.load()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Another thread may have published the table while this one waited for the lock.
  if (ready()) return true;
  const void* cl = mapFile(CLASS_FILE, kClassFileBytes, table_dir);
  const void* d = cl == nullptr ? nullptr : mapFile(DISTANCE_FILE, kDistanceFileBytes, table_dir);
  if (d == nullptr) {
    // A class file is of no use without its distances, so its mapping is given back.
    if (cl != nullptr) platform::unmap_file(cl, static_cast<size_t>(kClassFileBytes));
    return false;
  }
  publish(static_cast<const Classes*>(cl), static_cast<const uint8_t*>(d));
  return true;
}

bool build(const char* table_dir, const std::function<void(const BuildProgress&)>& progress,
           const std::atomic<bool>* cancel) {
  if (load(table_dir)) return true;
  if (!symmetry::wait_until_ready(table_dir, cancel) || !symmetry::ready()) return false;
  // Waiting for the speed tables can take long, and another thread may have finished the table by
  // then. load() takes stateMutex itself, so it must be called before the lock below.
  if (load(table_dir)) return true;
  std::lock_guard<std::mutex> hold(stateMutex);
  if (ready()) return true;
  buildRunning.store(true);
  // Declared after the lock and so destroyed before it: the flag is cleared on every return while
  // the mutex is still held.
  struct Done {
    ~Done() { buildRunning.store(false); }
  } done;
  const Clock::time_point start = Clock::now();
  const auto tell = [&](double fraction) {
    if (!progress) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Assumes a steady pace: 30 s at a fraction of 0.25 gives 120 s in total, so 90 s left. Below
    // 2 % the estimate would be too rough, and -1 says there is none.
    const double left = fraction > 0.02 ? elapsed / fraction - elapsed : -1;
    progress({fraction, left});
  };
  tell(0);
  // Each file that is there and sound is kept: a damaged class file alone costs seconds.
  const auto* cl = static_cast<const Classes*>(mapFile(CLASS_FILE, kClassFileBytes, table_dir));
  // Kept distances still fit rebuilt classes, because the digest admits only one exact class
  // numbering.
  const auto* table =
      static_cast<const uint8_t*>(mapFile(DISTANCE_FILE, kDistanceFileBytes, table_dir));
  // With the distances already there, the classes are the whole job and fill the progress range
  // alone.
  const double classesShare = table != nullptr ? 1 : kClassesShare;
  Classes* builtClasses = nullptr;  // freed again when the distances cannot be had
  if (cl == nullptr) {
    auto* built =
        static_cast<Classes*>(platform::allocate_large(static_cast<size_t>(kClassFileBytes)));
    memset(reinterpret_cast<uint8_t*>(built) + sizeof(Classes), 0,
           static_cast<size_t>(kClassFileBytes - int64_t{sizeof(Classes)}));
    if (!buildClasses(built, cancel, [&](double part) { tell(classesShare * part); }) ||
        !keepBuilt(CLASS_FILE, built, kClassFileBytes, table_dir)) {
      platform::free_large(built);
      return false;
    }
    cl = builtClasses = built;
  }
  if (table == nullptr) {
    auto* built =
        static_cast<uint8_t*>(platform::allocate_large(static_cast<size_t>(kDistanceFileBytes)));
    memset(built + kDistanceBytes, 0, static_cast<size_t>(kDistanceFileBytes - kDistanceBytes));
    symmetry::FillWatch watch;
    watch.cancel = cancel;
    watch.report = [&](int depth, bool, double part, int64_t) {
      tell(kClassesShare + (1 - kClassesShare) * (depthDone(depth) + depthShare(depth) * part));
    };
    if (!symmetry::fillDistances(Space{cl}, built, DISTANCE_FILE.name, watch) ||
        !keepBuilt(DISTANCE_FILE, built, kDistanceFileBytes, table_dir)) {
      platform::free_large(built);
      if (builtClasses != nullptr) platform::free_large(builtClasses);
      return false;
    }
    table = built;
  }
  tell(1);
  // Arrays built here are handed over to the global pointers and must not be freed from now on.
  publish(cl, table);
  return true;
}

// Walks to the goal one move at a time and counts the steps. One move changes the distance by at
// most 1, so the remainder modulo 3 tells closer from equal or farther: at distance 9 (remainder
// 0) a neighbour with remainder 2 is at 8, while 10 would give 1. Returns 0 for the goal itself,
// and -1 when no neighbour is closer or the walk exceeds MAX_DISTANCE.
int exact_distance(int twist, int flip, int sliceOrder) {
  int mod3 = distanceMod3(index(twist, flip, sliceOrder));
  int steps = 0;
  while (twist != 0 || flip != 0 || sliceOrder != 0) {
    // Checked only while the goal is not reached, so a walk of exactly MAX_DISTANCE moves still
    // succeeds.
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
