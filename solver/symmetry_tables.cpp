#include "symmetry_tables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coordcube.h"
#include "messages.h"
#include "platform.h"
#include "symmetric_distances.h"
#include "table_advice.h"
#include "table_cache.h"
#include "workers.h"

namespace symmetry {

const Tables* tables = nullptr;
const uint8_t* phase1Distance = nullptr;
const NearLine* phase2Near = nullptr;
const uint8_t* phase2NearDepth = nullptr;
uint64_t phase2NearCount = 1;

namespace {

const ExtraTable& kSmall = EXTRA_TABLES[0];
const ExtraTable& kPhase1 = EXTRA_TABLES[1];
const ExtraTable& kPhase2 = EXTRA_TABLES[2];
const ExtraTable& kPhase2Depth = EXTRA_TABLES[3];
constexpr int64_t kPhase1Bytes = PHASE1_ENTRIES / 4;
constexpr int64_t kPhase2Bytes = NEAR_LINES * int64_t{sizeof(NearLine)};

// A speed table's file: the table, then zero bytes up to a whole number of huge pages, so that
// the whole table can be mapped on huge pages (see Tables::searchTables).
constexpr int64_t fileBytes(int64_t tableBytes) {
  return (tableBytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}
constexpr int64_t kPhase1FileBytes = fileBytes(kPhase1Bytes);
constexpr int64_t kPhase2FileBytes = fileBytes(kPhase2Bytes);
static_assert(kPhase1FileBytes == table_info("Phase1_FlipSliceTwist_Dist3").size);
static_assert(kPhase2FileBytes == table_info("Phase2_CornerUDEdge_Near").size);

// Memory for a speed table being built, its padding zeroed.
void* allocateTable(int64_t tableBytes) {
  auto* table = static_cast<uint8_t*>(platform::allocate_large(fileBytes(tableBytes)));
  memset(table + tableBytes, 0, static_cast<size_t>(fileBytes(tableBytes) - tableBytes));
  return table;
}

// The three generating symmetries, as cubie cubes: a quarter turn of the whole cube about the
// U-D axis (clockwise seen from above), a half turn about the F-B axis, and the mirror image
// across the plane between L and R (orientation 3: mirrored, untwisted).
// clang-format off
constexpr CubieCube kRotU4 = {
  {UBR, URF, UFL, ULB, DRB, DFR, DLF, DBL}, {0, 0, 0, 0, 0, 0, 0, 0},
  {UB, UR, UF, UL, DB, DR, DF, DL, BR, FR, FL, BL}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}};
constexpr CubieCube kRotF2 = {
  {DLF, DFR, DRB, DBL, UFL, URF, UBR, ULB}, {0, 0, 0, 0, 0, 0, 0, 0},
  {DL, DF, DR, DB, UL, UF, UR, UB, FL, FR, BR, BL}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
constexpr CubieCube kMirrorLR = {
  {UFL, URF, UBR, ULB, DLF, DFR, DRB, DBL}, {3, 3, 3, 3, 3, 3, 3, 3},
  {UL, UF, UR, UB, DL, DF, DR, DB, FL, FR, BR, BL}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
// clang-format on

struct Symmetries {
  CubieCube cube[SYM_COUNT];
  int inverse[SYM_COUNT];
};

// Symmetry 8a + 2b + c is F2^a * U4^b * LR^c.
const Symmetries& symmetries() {
  static const Symmetries s = [] {
    Symmetries r{};
    CubieCube* identity = get_cubiecube();
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 2; ++c) {
          CubieCube x = *identity;
          for (int k = 0; k < a; ++k) multiply(&x, &kRotF2);
          for (int k = 0; k < b; ++k) multiply(&x, &kRotU4);
          for (int k = 0; k < c; ++k) multiply(&x, &kMirrorLR);
          r.cube[8 * a + 2 * b + c] = x;
        }
    for (int i = 0; i < SYM_COUNT; ++i)
      for (int j = 0; j < SYM_COUNT; ++j) {
        CubieCube x = r.cube[i];
        multiply(&x, &r.cube[j]);
        if (memcmp(&x, identity, sizeof x) == 0) r.inverse[i] = j;
      }
    free(identity);
    return r;
  }();
  return s;
}

CubieCube solvedCube() {
  CubieCube* c = get_cubiecube();
  CubieCube r = *c;
  free(c);
  return r;
}

// The order of the eight U/D edges, whatever the slice edges' order.
int udEdgeRank(const CubieCube& cube) {
  CubieCube c = cube;
  c.ep[FR] = FR;
  c.ep[FL] = FL;
  c.ep[BL] = BL;
  c.ep[BR] = BR;
  return getURtoBR(&c);
}

void turn(CubieCube* cube, int m) {
  const CubieCube* moves = get_moveCube();
  for (int k = 0; k <= m % 3; ++k) multiply(cube, &moves[m / 3]);
}

void buildSmallTables(Tables* t) {
  const Symmetries& sym = symmetries();
  const CubieCube solved = solvedCube();
  CubieCube x = solved;
  CubieCube y{};

  // Flip-slice classes, each named after its smallest member.
  memset(t->flipSliceClassSym, 0xFF, sizeof t->flipSliceClassSym);
  int classes = 0;
  for (int fs = 0; fs < FLIPSLICE_COUNT; ++fs) {
    if (t->flipSliceClassSym[fs] != 0xFFFFFFFF) continue;
    setFlip(&x, static_cast<int16_t>(fs % FLIP_COUNT));
    setFRtoBR(&x, static_cast<int16_t>(SLICE_PERM_COUNT * (fs / FLIP_COUNT)));
    t->flipSliceRep[classes] = static_cast<uint32_t>(fs);
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      const int image = FLIP_COUNT * (getFRtoBR(&y) / SLICE_PERM_COUNT) + getFlip(&y);
      if (t->flipSliceClassSym[image] == 0xFFFFFFFF)
        t->flipSliceClassSym[image] =
            static_cast<uint32_t>(classes) | static_cast<uint32_t>(sym.inverse[s]) << 16;
      if (image == fs) t->flipSliceStabiliser[classes] |= static_cast<uint16_t>(1u << s);
    }
    ++classes;
  }
  if (classes != FLIPSLICE_CLASS_COUNT) std::abort();

  x = solved;
  for (int tw = 0; tw < TWIST_COUNT; ++tw) {
    setTwist(&x, static_cast<int16_t>(tw));
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      t->twistConj[tw][s] = getTwist(&y);
    }
  }

  memset(t->cornerClass, 0xFF, sizeof t->cornerClass);
  classes = 0;
  x = solved;
  for (int cp = 0; cp < CORNER_PERM_COUNT; ++cp) {
    if (t->cornerClass[cp] != 0xFFFF) continue;
    setURFtoDLB(&x, cp);
    t->cornerRep[classes] = static_cast<uint16_t>(cp);
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      const int image = getURFtoDLB(&y);
      if (t->cornerClass[image] == 0xFFFF) {
        t->cornerClass[image] = static_cast<uint16_t>(classes);
        t->cornerToRep[image] = static_cast<uint8_t>(sym.inverse[s]);
      }
      if (image == cp) t->cornerStabiliser[classes] |= static_cast<uint16_t>(1u << s);
    }
    ++classes;
  }
  if (classes != CORNER_CLASS_COUNT) std::abort();

  for (int cp = 0; cp < CORNER_PERM_COUNT; ++cp) {
    x = solved;
    setURFtoDLB(&x, cp);
    for (int m = 0; m < MOVE_COUNT; ++m) {
      y = x;
      turn(&y, m);
      t->cornerPermMove[cp][m] = static_cast<uint16_t>(getURFtoDLB(&y));
    }
  }

  for (int e = 0; e < UD_EDGE_PERM_COUNT; ++e) {
    x = solved;
    setURtoBR(&x, e);
    for (int m : PHASE2_MOVES) {
      y = x;
      turn(&y, m);
      t->udEdgeMove[e][m] = static_cast<uint16_t>(udEdgeRank(y));
    }
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      t->udEdgeConj[e][s] = static_cast<uint16_t>(udEdgeRank(y));
    }
  }

  for (int u = 0; u < URtoDF_COUNT; ++u) {
    x = solved;
    setURtoDF(&x, u);
    t->udEdgeOfURtoDF[u][edgeParity(&x)] = static_cast<uint16_t>(udEdgeRank(x));
    // The other order of DL and DB has the other parity.
    int first = -1;
    for (int i = 0; i < 8; ++i)
      if (x.ep[i] == DL || x.ep[i] == DB) {
        if (first < 0) {
          first = i;
        } else {
          std::swap(x.ep[first], x.ep[i]);
        }
      }
    t->udEdgeOfURtoDF[u][edgeParity(&x)] = static_cast<uint16_t>(udEdgeRank(x));
  }

  for (int p = 0; p < SLICE_PERM_COUNT; ++p) {
    x = solved;
    setFRtoBR(&x, static_cast<int16_t>(p));
    t->slicePermParity[p] = static_cast<uint8_t>(edgeParity(&x));
  }
}

// Calls f(table, offset) for each of the twelve search tables and its place in
// Tables::searchTables.
template <typename F>
void forEachSearchTableCopy(F f) {
  int64_t at = 0;
  for (const SearchTable& t : SEARCH_TABLES) {
    f(t, at);
    at += (int64_t{t.size} + 63) / 64 * 64;
  }
}

void copySearchTables(Tables* t) {
  forEachSearchTableCopy([t](const SearchTable& table, int64_t at) {
    memcpy(t->searchTables + at, *table.storage, static_cast<size_t>(table.size));
  });
}

// Points the search tables at their copy in the loaded tables (whose digest says the copy is
// right): read from there on huge pages.
void adoptSearchTables(const Tables* t) {
  forEachSearchTableCopy([t](const SearchTable& table, int64_t at) {
    *table.storage = const_cast<uint8_t*>(t->searchTables + at);
  });
}

const Tables* building = nullptr;  // the small tables while the distance tables are built

struct Phase1Space {
  static constexpr int kClasses = FLIPSLICE_CLASS_COUNT;
  static constexpr int kStride = PHASE1_STRIDE;
  static constexpr int kValues = TWIST_COUNT;
  static constexpr std::array<int, MOVE_COUNT> kMoves = [] {
    std::array<int, MOVE_COUNT> all{};
    for (int m = 0; m < MOVE_COUNT; ++m) all[m] = m;
    return all;
  }();
  static constexpr int kMoveCount = MOVE_COUNT;
  static void classNeighbour(int c, int m, int* c2, int* s) {
    const int fs = static_cast<int>(building->flipSliceRep[c]);
    const int flip = flipMove[fs % FLIP_COUNT][m];
    const int slice = sliceMove(fs / FLIP_COUNT, m);
    const int image = FLIP_COUNT * slice + flip;
    *c2 = static_cast<int>(building->flipSliceClassSym[image] & 0xFFFF);
    *s = static_cast<int>(building->flipSliceClassSym[image] >> 16);
  }
  static int valueNeighbour(int e, int m, int s) { return building->twistConj[twistMove[e][m]][s]; }
  static int conjValue(int e, int s) { return building->twistConj[e][s]; }
  static uint16_t stabiliser(int c) { return building->flipSliceStabiliser[c]; }
};

struct Phase2Space {
  static constexpr int kClasses = CORNER_CLASS_COUNT;
  static constexpr int kStride = UD_EDGE_PERM_COUNT;
  static constexpr int kValues = UD_EDGE_PERM_COUNT;
  static constexpr std::array<int, PHASE2_MOVE_COUNT> kMoves = PHASE2_MOVES;
  static constexpr int kMoveCount = PHASE2_MOVE_COUNT;
  static void classNeighbour(int c, int m, int* c2, int* s) {
    const int image = building->cornerPermMove[building->cornerRep[c]][m];
    *c2 = building->cornerClass[image];
    *s = building->cornerToRep[image];
  }
  static int valueNeighbour(int e, int m, int s) {
    return building->udEdgeConj[building->udEdgeMove[e][m]][s];
  }
  static int conjValue(int e, int s) { return building->udEdgeConj[e][s]; }
  static uint16_t stabiliser(int c) { return building->cornerStabiliser[c]; }
};

// Failed: a table was built wrong; the search goes on without the extra tables.
enum class State { Idle, Building, Ready, Failed };

// Never destroyed: a background build may still be running while the process exits.
std::mutex& stateMutex = *new std::mutex;
std::condition_variable& stateChanged = *new std::condition_variable;
State state = State::Idle;
bool backgroundBuild = true;
bool rebuildUnusable = false;
std::atomic<bool> shortRun{false};
std::atomic<bool> readyFlag{false};

// Breadth-first distances up to maxDepth, four bits per entry (15: farther), expanding each
// depth's entries over both cores.
template <typename Sp>
void fillNearDistances(uint8_t* nibbles, int maxDepth, const char* name) {
  constexpr Sp sp{};
  const int64_t entries = int64_t{sp.kClasses} * sp.kStride;
  memset(nibbles, 0xFF, static_cast<size_t>(entries / 2));
  nibbles[0] = 0xF0;  // the goal, entry 0 (its class's symmetries all fix it)
  auto fill = [nibbles](int64_t i, int v) {
    const auto mask = static_cast<uint8_t>((i & 1) ? (v << 4) | 0x0F : 0xF0 | v);
    const uint8_t old =
        std::atomic_ref<uint8_t>(nibbles[i >> 1]).fetch_and(mask, std::memory_order_relaxed);
    return (((i & 1) ? old >> 4 : old) & 0x0F) == 0x0F;
  };
  auto read = [nibbles](int64_t i) {
    const uint8_t b = std::atomic_ref<uint8_t>(nibbles[i >> 1]).load(std::memory_order_relaxed);
    return ((i & 1) ? b >> 4 : b) & 0x0F;
  };
  for (int depth = 0; depth < maxDepth; ++depth) {
    std::atomic<int> nextClass{0};
    auto work = [&](unsigned) {
      int c2[MOVE_COUNT];
      int sym[MOVE_COUNT];
      for (int c; (c = nextClass.fetch_add(16)) < sp.kClasses;) {
        for (int cc = c; cc < std::min(c + 16, sp.kClasses); ++cc) {
          bool neighboursKnown = false;
          const int64_t base = int64_t{cc} * sp.kStride;
          for (int e = 0; e < sp.kValues; ++e) {
            if (read(base + e) != depth) continue;
            if (!neighboursKnown) {
              for (int k = 0; k < sp.kMoveCount; ++k)
                sp.classNeighbour(cc, sp.kMoves[k], &c2[k], &sym[k]);
              neighboursKnown = true;
            }
            for (int k = 0; k < sp.kMoveCount; ++k) {
              const int e2 = sp.valueNeighbour(e, sp.kMoves[k], sym[k]);
              const int64_t target = int64_t{c2[k]} * sp.kStride;
              if (read(target + e2) != 0x0F || !fill(target + e2, depth + 1)) continue;
              const uint16_t stab = sp.stabiliser(c2[k]);
              for (int s = 1; s < SYM_COUNT; ++s)
                if (stab & (1u << s)) fill(target + sp.conjValue(e2, s), depth + 1);
            }
          }
        }
      }
    };
    run_table_workers(table_worker_count(), work);
    // Deeper levels hold more entries and take longer: this counts levels, not time.
    report_table_progress(name, static_cast<double>(depth + 1) / (maxDepth + 1));
  }
}

int64_t nearCount(const NearLine* lines) {
  const NearLine& last = lines[NEAR_LINES - 1];
  int64_t count = static_cast<int64_t>(last.rank);
  for (uint64_t w : last.bits) count += __builtin_popcountll(w);
  return count;
}

// Packs the entries within reach into the marked lines and their distances.
void packNear(const uint8_t* nibbles, NearLine* lines, uint8_t** depths) {
  auto nibble = [nibbles](int64_t i) {
    return ((i & 1) ? nibbles[i >> 1] >> 4 : nibbles[i >> 1]) & 0x0F;
  };
  uint64_t rank = 0;
  for (int64_t line = 0; line < NEAR_LINES; ++line) {
    NearLine& l = lines[line];
    l = NearLine{};
    l.rank = rank;
    for (int64_t k = 0; k < NEAR_LINE_ENTRIES; ++k) {
      const int64_t i = line * NEAR_LINE_ENTRIES + k;
      if (i >= PHASE2_ENTRIES || nibble(i) == 0x0F) continue;
      l.bits[k / 64] |= uint64_t{1} << (k % 64);
      ++rank;
    }
  }
  const auto bytes = static_cast<int64_t>(rank + 1) / 2;
  auto* d = static_cast<uint8_t*>(allocateTable(bytes));
  memset(d, 0, static_cast<size_t>(bytes));
  uint64_t at = 0;
  for (int64_t i = 0; i < PHASE2_ENTRIES; ++i) {
    const int v = nibble(i);
    if (v == 0x0F) continue;
    d[at / 2] |= static_cast<uint8_t>(v << ((at & 1) * 4));
    ++at;
  }
  *depths = d;
}

struct Loaded {
  const Tables* small = nullptr;
  const uint8_t* phase1 = nullptr;
  const NearLine* near = nullptr;
  const uint8_t* nearDepth = nullptr;
  bool smallOk = false, phase1Ok = false, phase2Ok = false;
  // In EXTRA_TABLES order: hashed by mapAll() (a file not seen before), which read every page and
  // filled the mapping's page table entries on the way.
  std::array<bool, 4> hashed{};
};

// Maps what the cache holds, without reading it (but for a first digest check). report: the
// missing ones will be built now (each gets its not-found message, in the tables' order). A file
// not seen before (a cache just copied) is hashed in full before it is used: the phase-1 table,
// half of the bytes, is then checked on a second thread while this one checks the others, and
// the identities of all are recorded in one write.
Loaded mapAll(const char* dir, bool report) {
  Loaded l;
  {
    const TableRecordBatch batch;
    const auto mapPhase1 = [&l, dir] {
      l.phase1 = static_cast<const uint8_t*>(
          map_table(kPhase1.name, kPhase1FileBytes, kPhase1.digest, dir, false, &l.hashed[1]));
    };
    std::thread phase1Check;
    if (table_needs_hashing(kPhase1.name, kPhase1FileBytes, kPhase1.digest, dir)) {
      phase1Check = std::thread(mapPhase1);
    } else {
      mapPhase1();
    }
    l.small = static_cast<const Tables*>(
        map_table(kSmall.name, sizeof(Tables), kSmall.digest, dir, false, &l.hashed[0]));
    l.near = static_cast<const NearLine*>(
        map_table(kPhase2.name, kPhase2FileBytes, kPhase2.digest, dir, false, &l.hashed[2]));
    if (l.near != nullptr) {
      // The marked lines say how many distances follow.
      l.nearDepth = static_cast<const uint8_t*>(
          map_table(kPhase2Depth.name, fileBytes((nearCount(l.near) + 1) / 2), kPhase2Depth.digest,
                    dir, false, &l.hashed[3]));
    }
    if (phase1Check.joinable()) phase1Check.join();
  }
  if (report) {
    if (l.small == nullptr) report_table_not_found(kSmall.name, dir);
    if (l.phase1 == nullptr) report_table_not_found(kPhase1.name, dir);
    if (l.near == nullptr) report_table_not_found(kPhase2.name, dir);
    if (l.near != nullptr && l.nearDepth == nullptr) report_table_not_found(kPhase2Depth.name, dir);
  }
  if (l.nearDepth == nullptr) l.near = nullptr;
  l.smallOk = l.small != nullptr;
  l.phase1Ok = l.phase1 != nullptr;
  l.phase2Ok = l.near != nullptr;
  if (l.smallOk) report_table_progress(kSmall.name, 1);
  if (l.phase1Ok) report_table_progress(kPhase1.name, 1);
  if (l.phase2Ok) {
    report_table_progress(kPhase2.name, 1);
    report_table_progress(kPhase2Depth.name, 1);
  }
  return l;
}

// The mapped bytes of each table, in EXTRA_TABLES order (0 where not mapped).
std::array<int64_t, 4> mappedBytes(const Loaded& l) {
  return {l.small != nullptr ? int64_t{sizeof(Tables)} : 0,
          l.phase1 != nullptr ? kPhase1FileBytes : 0, l.phase2Ok ? kPhase2FileBytes : 0,
          l.phase2Ok ? fileBytes((nearCount(l.near) + 1) / 2) : 0};
}

std::array<const void*, 4> mappedTables(const Loaded& l) {
  return {l.small, l.phase1, l.phase2Ok ? l.near : nullptr, l.phase2Ok ? l.nearDepth : nullptr};
}

// Fills every page table entry at once (map_table() has asked for huge pages): on huge pages
// that is a few dozen entries for the three large tables, filled in one call for less than the
// faults of one cube's search cost. A table just hashed has them already (on small pages, the
// walk over them again would cost a copied cache's first run a few milliseconds).
void populate(const Loaded& l) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const std::array<const void*, 4> mapped = mappedTables(l);
  for (size_t i = 0; i < mapped.size(); ++i)
    if (!l.hashed[i]) advise_read_soon(mapped[i], static_cast<size_t>(bytes[i]));
}

// True when a tenth or more of the mapped tables sits on small pages, where the system says.
// Each file is a whole number of huge pages, so all of it can be on huge pages; only this
// process's file mappings are counted (those on huge pages before the tables were mapped, given
// as hugeBefore, aside), and the tables are nearly all of them. Even a partial split costs: a
// third of the tables on small pages doubles the time to a first answer.
bool partlyOnSmallPages(const Loaded& l, int64_t hugeBefore = 0) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const int64_t total = bytes[0] + bytes[1] + bytes[2] + bytes[3];
  const int64_t huge = file_bytes_on_huge_pages();
  return huge >= 0 && hugeBefore >= 0 && huge - hugeBefore < total - total / 10;
}

void unmapAll(const Loaded& l) {
  const std::array<int64_t, 4> bytes = mappedBytes(l);
  const std::array<const void*, 4> mapped = mappedTables(l);
  for (size_t i = 0; i < mapped.size(); ++i)
    if (mapped[i] != nullptr) platform::unmap_file(mapped[i], static_cast<size_t>(bytes[i]));
}

// The files' pages in the system's cache stay as they were first read or written: pages read
// before a process asked for huge pages (a file read with read()), written when the system had
// no whole huge page free, or split later under memory pressure leave the search on small
// pages, several times slower to start and to search. This drops the tables' cached pages
// (written out first where they are not on disk yet: a cache just copied or built) and reads
// them again through fresh mappings that ask for huge pages, once; when that does not help
// either, the identities file says so and no process tries again for an hour.
Loaded readAgainOntoHugePages(const Loaded& l, const char* dir, bool report, int64_t hugeBefore) {
  unmapAll(l);
  for (const ExtraTable& t : EXTRA_TABLES) drop_cached_table(t.name, dir);
  Loaded again = mapAll(dir, report);
  populate(again);
  if (partlyOnSmallPages(again, hugeBefore)) note_huge_pages_unavailable(dir);
  return again;
}

// Maps the cache's tables and fills their page table entries, first bringing them onto huge
// pages when a tenth or more is not (see readAgainOntoHugePages). Not in a run that finds their
// pages not yet on disk (a cache just copied): writing them out would keep this run waiting
// for the disk, so the system is only asked to start, and a later run reads them back.
// A short run (set_short_run()) takes them on whatever pages they are, and leaves their page
// table entries to the faults of its search: on small pages (a cache just copied) filling them
// all took 5 ms here, twice its whole search, and on huge pages it saved nothing measurable.
Loaded loadAll(const char* dir, bool report) {
  Loaded l = mapAll(dir, report);
  if (!shortRun.load()) populate(l);
  const bool all = l.smallOk && l.phase1Ok && l.phase2Ok;
  if (!all || shortRun.load() || !partlyOnSmallPages(l) || !huge_page_retry_allowed(dir)) return l;
  bool unwritten = false;
  for (const ExtraTable& t : EXTRA_TABLES)
    unwritten = start_writing_out_table(t.name, dir) || unwritten;
  if (unwritten) return l;
  return readAgainOntoHugePages(l, dir, report, 0);
}

// After this process has saved speed tables: brings their pages in the system's cache onto huge
// pages now, so that the next process (the first run after --build-tables) starts on them.
// Writing puts a table on huge pages only where the system has whole huge pages free at that
// moment, and written pages must be on disk before they can be dropped: the later run would
// wait for that.
void settleSaved(const char* dir) {
  const int64_t hugeBefore = file_bytes_on_huge_pages();
  Loaded l = mapAll(dir, false);
  populate(l);
  if (l.smallOk && l.phase1Ok && l.phase2Ok && partlyOnSmallPages(l, hugeBefore) &&
      huge_page_retry_allowed(dir))
    l = readAgainOntoHugePages(l, dir, false, hugeBefore);
  unmapAll(l);
}

bool allFilesPresent(const char* dir) {
  for (const ExtraTable& t : EXTRA_TABLES) {
    char* path = join_path(dir, t.name);
    const bool present = path != nullptr && platform::can_read(path);
    free(path);
    if (!present) return false;
  }
  return true;
}

void publish(const Loaded& l) {
  tables = l.small;
  phase1Distance = l.phase1;
  phase2Near = l.near;
  phase2NearDepth = l.nearDepth;
  phase2NearCount = static_cast<uint64_t>(nearCount(l.near));
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Ready;
  }
  readyFlag.store(true, std::memory_order_release);
  stateChanged.notify_all();
}

// A freshly built table is saved and used only when it is right: a fault in a builder must
// reach neither the search (a wrong distance table could lead it astray) nor the cache.
bool keepBuilt(const ExtraTable& t, const void* data, int64_t size, const std::string& dir) {
  if (table_digest(data, static_cast<size_t>(size)) != t.digest) {
    library_printf("Cache table %s/%s was built wrong; the search goes on without it.\n",
                   dir.c_str(), t.name);
    return false;
  }
  dump_to_file(data, static_cast<int32_t>(size), t.name, dir.c_str(), t.digest);
  report_table_progress(t.name, 1);
  return true;
}

void fail() {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Failed;
  }
  stateChanged.notify_all();
}

void buildMissing(Loaded l, const std::string& dir) {
  if (!l.smallOk) {
    auto* small = static_cast<Tables*>(platform::allocate_large(sizeof(Tables)));
    memset(small, 0, sizeof(Tables));
    report_table_progress(kSmall.name, 0);
    buildSmallTables(small);
    copySearchTables(small);
    if (!keepBuilt(kSmall, small, sizeof(Tables), dir)) return fail();
    l.small = small;
  }
  building = l.small;
  if (!l.phase2Ok) {
    // Built first: its work buffer is released before the phase-1 table is filled.
    auto* nibbles = static_cast<uint8_t*>(platform::allocate_large(PHASE2_ENTRIES / 2));
    report_table_progress(kPhase2.name, 0);
    fillNearDistances<Phase2Space>(nibbles, PHASE2_NEAR, kPhase2.name);
    auto* near = static_cast<NearLine*>(allocateTable(kPhase2Bytes));
    uint8_t* depth = nullptr;
    packNear(nibbles, near, &depth);
    platform::free_large(nibbles);
    if (!keepBuilt(kPhase2, near, kPhase2FileBytes, dir) ||
        !keepBuilt(kPhase2Depth, depth, fileBytes((nearCount(near) + 1) / 2), dir))
      return fail();
    l.near = near;
    l.nearDepth = depth;
  }
  if (!l.phase1Ok) {
    auto* phase1 = static_cast<uint8_t*>(allocateTable(kPhase1Bytes));
    report_table_progress(kPhase1.name, 0);
    fillDistances(Phase1Space{}, phase1, kPhase1.name);
    if (!keepBuilt(kPhase1, phase1, kPhase1FileBytes, dir)) return fail();
    l.phase1 = phase1;
  }
  publish(l);
  settleSaved(dir.c_str());
}

}  // namespace

// GCC on x86-64 builds two versions, with and without the popcount instruction, and the
// dynamic loader picks one for the processor where the system can (QUORVEL_HAVE_TARGET_CLONES:
// solver/CMakeLists.txt); elsewhere the compiler's own choice stands.
#if defined(QUORVEL_HAVE_TARGET_CLONES) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__POPCNT__)
__attribute__((target_clones("popcnt", "default")))
#endif
uint64_t
nearRank(const NearLine& line, int offset) {
  const int word = offset / 64;
  uint64_t rank = line.rank + static_cast<uint64_t>(__builtin_popcountll(
                                  line.bits[word] & ((uint64_t{1} << (offset % 64)) - 1)));
  for (int w = 0; w < word; ++w) rank += static_cast<uint64_t>(__builtin_popcountll(line.bits[w]));
  return rank;
}

bool ready() {
  return readyFlag.load(std::memory_order_acquire);
}

bool building() {
  std::lock_guard<std::mutex> lock(stateMutex);
  return state == State::Building;
}

void set_background_build(bool enabled) {
  std::lock_guard<std::mutex> lock(stateMutex);
  backgroundBuild = enabled;
}

void set_rebuild_unusable(bool enabled) {
  std::lock_guard<std::mutex> lock(stateMutex);
  rebuildUnusable = enabled;
}

void set_short_run(bool enabled) {
  shortRun.store(enabled);
}

bool start(const char* table_dir) {
  bool build;
  bool rebuild;
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (state != State::Idle) return false;
    state = State::Building;
    build = backgroundBuild;
    rebuild = rebuildUnusable;
  }
  if (!build && !allFilesPresent(table_dir)) {
    // Nothing to build now, and nothing complete to load: say nothing.
    std::lock_guard<std::mutex> lock(stateMutex);
    state = State::Idle;
    return false;
  }
  Loaded l = loadAll(table_dir, build);
  if (l.smallOk && l.phase1Ok && l.phase2Ok) {
    adoptSearchTables(l.small);
    publish(l);
    return true;
  }
  if (build) {
    std::thread(buildMissing, l, std::string(table_dir)).detach();
    return false;
  }
  // Speed tables written by an older build (another layout, so another digest) land here too:
  // without a rebuild every later run would find them unusable again.
  if (rebuild) {
    library_printf(
        "Cache tables in %s are damaged or from another version: the speed tables are being "
        "rebuilt (this run ends once they are saved).\n",
        table_dir);
    std::thread(buildMissing, l, std::string(table_dir)).detach();
    return false;
  }
  // Not building now: wait_until_ready() may still build them later.
  library_printf(
      "Cache tables in %s are damaged or from another version: the search runs without its "
      "speed tables in this run "
      "(a batch from standard input or --build-tables rebuilds them).\n",
      table_dir);
  std::lock_guard<std::mutex> lock(stateMutex);
  state = State::Idle;
  return false;
}

void wait_until_ready(const char* table_dir) {
  wait_until_ready(table_dir, nullptr);
}

bool wait_until_ready(const char* table_dir, const std::atomic<bool>* cancel) {
  std::unique_lock<std::mutex> lock(stateMutex);
  if (state == State::Idle) {
    state = State::Building;
    lock.unlock();
    Loaded l = loadAll(table_dir, true);
    if (l.smallOk && l.phase1Ok && l.phase2Ok) {
      publish(l);
    } else if (cancel == nullptr) {
      buildMissing(l, table_dir);  // on this thread
    } else {
      std::thread(buildMissing, l, std::string(table_dir)).detach();
    }
    lock.lock();
  }
  while (state != State::Ready && state != State::Failed) {
    if (cancel == nullptr) {
      stateChanged.wait(lock);
    } else {
      if (cancel->load(std::memory_order_relaxed)) return false;
      stateChanged.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  return true;
}

const CubieCube& symmetryCube(int s) {
  return symmetries().cube[s];
}
int inverseSymmetry(int s) {
  return symmetries().inverse[s];
}

void conjugate(const CubieCube* x, int s, CubieCube* out) {
  const Symmetries& sym = symmetries();
  *out = sym.cube[s];
  multiply(out, x);
  multiply(out, &sym.cube[sym.inverse[s]]);
}

}  // namespace symmetry
