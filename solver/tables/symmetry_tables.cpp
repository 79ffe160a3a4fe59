/*
 * Builds the symmetry tables of the two-phase search and the distance tables that rest on them.
 * Sixteen cube symmetries sort flip-slice and corner positions into classes, and conjugation
 * tables carry the other coordinates along when a position is turned onto its class's
 * representative. `buildSmallTables` comes first, after the search tables it copies are filled;
 * its result is handed to `buildPhase1Distances` and `buildPhase2Near`. Both leave that pointer in
 * the shared `source`, through which the space types answer the breadth-first fills. Phase 1 keeps
 * every distance modulo 3, while phase 2 keeps exact distances up to a limit, packed as marked
 * lines plus a list of nibbles.
 */
#include "symmetry_tables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "coordcube.h"
#include "platform.h"
#include "symmetric_distances.h"
#include "table_progress.h"
#include "workers.h"

namespace symmetry {

const Tables* tables = nullptr;
const uint8_t* phase1Distance = nullptr;
const NearLine* phase2Near = nullptr;
const uint8_t* phase2NearDepth = nullptr;
uint64_t phase2NearCount = 1;

namespace {

constexpr int64_t kPhase1Bytes = PHASE1_ENTRIES / 4;
constexpr int64_t kPhase2Bytes = NEAR_LINES * int64_t{sizeof(NearLine)};
static_assert(huge_page_file_bytes(kPhase1Bytes) == PHASE1_FILE.size, "the registry has its size");
static_assert(huge_page_file_bytes(kPhase2Bytes) == PHASE2_FILE.size, "the registry has its size");

// Memory for a speed table being built, its padding zeroed; nullptr when there is not enough.
void* allocateTable(int64_t tableBytes) {
  const int64_t fileBytes = huge_page_file_bytes(tableBytes);
  auto* table = static_cast<uint8_t*>(platform::allocate_large(fileBytes));
  if (table == nullptr) return nullptr;
  // Only the padding is cleared; the table's own bytes hold nothing defined until the caller fills
  // them.
  memset(table + tableBytes, 0, static_cast<size_t>(fileBytes - tableBytes));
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
  // The index j for which `cube[i]` times `cube[j]` is the solved cube.
  int inverse[SYM_COUNT];
};

// Symmetry 8a + 2b + c is F2^a * U4^b * LR^c.
const Symmetries& symmetries() {
  // A function-local static is initialised once even when several threads arrive together, and is
  // read-only afterwards.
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
          // Index 0 is the identity, which lets loops over a stabiliser start at 1. The last one,
          // a = 1, b = 3, c = 1, lands at 8 + 6 + 1 = 15.
          r.cube[8 * a + 2 * b + c] = x;
        }
    for (int i = 0; i < SYM_COUNT; ++i)
      for (int j = 0; j < SYM_COUNT; ++j) {
        // Inverses are found by trying all 256 products, with the match made byte for byte against
        // the solved cube.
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
  // The slice edges are written back to their home places on a copy, so two cubes that differ only
  // in slice order get the same rank. This needs the slice edges to be somewhere within the four
  // slice places already; otherwise the writes would overwrite a U/D edge.
  CubieCube c = cube;
  c.ep[FR] = FR;
  c.ep[FL] = FL;
  c.ep[BL] = BL;
  c.ep[BR] = BR;
  return getURtoBR(&c);
}

// Moves are numbered three to a face: m = 7 is face 2 with 7 % 3 = 1, so the loop applies two
// quarter turns, a half turn.
void turn(CubieCube* cube, int m) {
  const CubieCube* moves = get_moveCube();
  for (int k = 0; k <= m % 3; ++k) multiply(cube, &moves[m / 3]);
}

// Expects `*t` to be zeroed, because the stabiliser masks are built up with OR.
void buildClasses(Tables* t) {
  const Symmetries& sym = symmetries();
  const CubieCube solved = solvedCube();
  CubieCube x = solved;
  CubieCube y{};

  // Flip-slice classes, each named after its smallest member.
  memset(t->flipSliceClassSym, 0xFF, sizeof t->flipSliceClassSym);
  // Numbers are scanned upwards, so the first one without a class is the smallest member of a new
  // class. Position 0 thus becomes the representative of class 0, which the distance fills rely on
  // when they start from entry (0, 0).
  int classes = 0;
  for (int fs = 0; fs < FLIPSLICE_COUNT; ++fs) {
    if (t->flipSliceClassSym[fs] != 0xFFFFFFFF) continue;
    setFlip(&x, static_cast<int16_t>(fs % FLIP_COUNT));
    // A multiple of `SLICE_PERM_COUNT` sets the slice edges' places with their order at 0.
    setFRtoBR(&x, static_cast<int16_t>(SLICE_PERM_COUNT * (fs / FLIP_COUNT)));
    t->flipSliceRep[classes] = static_cast<uint32_t>(fs);
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      const int image = FLIP_COUNT * (getFRtoBR(&y) / SLICE_PERM_COUNT) + getFlip(&y);
      // The image was made from the representative by `s`, so the inverse of `s` is stored: it
      // leads back from the image to the representative. The class goes in the low 16 bits and the
      // symmetry above them. When several symmetries give the same image, the first is kept.
      if (t->flipSliceClassSym[image] == 0xFFFFFFFF)
        t->flipSliceClassSym[image] =
            static_cast<uint32_t>(classes) | static_cast<uint32_t>(sym.inverse[s]) << 16;
      // Bit s records that symmetry s leaves the representative unchanged. The identity sets bit 0
      // for every class, so a mask of exactly 1 means no other symmetry does, and `fillDistances`
      // skips its extra work then.
      if (image == fs) t->flipSliceStabiliser[classes] |= static_cast<uint16_t>(1u << s);
    }
    ++classes;
  }
  // The arrays and the distance files are sized by this constant, so another count means the cube
  // model or the symmetries are wrong and nothing built from them could be used.
  if (classes != FLIPSLICE_CLASS_COUNT) std::abort();

  x = solved;
  for (int tw = 0; tw < TWIST_COUNT; ++tw) {
    setTwist(&x, static_cast<int16_t>(tw));
    for (int s = 0; s < SYM_COUNT; ++s) {
      conjugate(&x, s, &y);
      t->twistConj[tw][s] = getTwist(&y);
    }
  }

  // The same method as for flip-slice, with 0xFFFF as the mark for "no class yet" and the class
  // and the symmetry kept in separate arrays.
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
    // Each move starts from a fresh copy of `x`, because `turn` changes the cube in place.
    for (int m = 0; m < MOVE_COUNT; ++m) {
      y = x;
      turn(&y, m);
      t->cornerPermMove[cp][m] = static_cast<uint16_t>(getURFtoDLB(&y));
    }
  }

  for (int e = 0; e < UD_EDGE_PERM_COUNT; ++e) {
    x = solved;
    setURtoBR(&x, e);
    // Just the phase-2 moves are entered, since they keep the slice edges in the slice as
    // `udEdgeRank` requires. The columns of the other moves keep the zeros from `buildSmallTables`
    // and must not be read as results.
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

  // This coordinate leaves open which of the last two places holds DL and which DB. The two
  // choices differ by one swap and so in parity, and the parity selects between them as the second
  // index.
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
          // `x` is changed in place, so the parity and the rank taken after the loop belong to the
          // swapped cube.
          std::swap(x.ep[first], x.ep[i]);
        }
      }
    t->udEdgeOfURtoDF[u][edgeParity(&x)] = static_cast<uint16_t>(udEdgeRank(x));
  }

  // Values below `SLICE_PERM_COUNT` have the slice edges in their home places, so p is the order
  // alone.
  for (int p = 0; p < SLICE_PERM_COUNT; ++p) {
    x = solved;
    setFRtoBR(&x, static_cast<int16_t>(p));
    t->slicePermParity[p] = static_cast<uint8_t>(edgeParity(&x));
  }
}

// The twelve search tables' bytes, each at its place in Tables::searchTables.
void copySearchTables(Tables* t) {
  for (int i = 0; i < SEARCH_TABLE_COUNT; ++i) {
    const SearchTable& table = SEARCH_TABLES[i];
    memcpy(t->searchTables + SEARCH_TABLE_COPY_AT[i], *table.storage,
           static_cast<size_t>(table.size));
  }
}

// Each builder sets it before its worker threads start, and the workers only read it.
const Tables* source = nullptr;  // the small tables the distance tables are built from

// The second coordinate is the twist. Its 2187 values do not fill whole bytes of four entries
// (2187 = 4 * 546 + 3), so the stride is larger than the value count, and the spare entries stay
// empty and are passed over by the fill.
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
    const int fs = static_cast<int>(source->flipSliceRep[c]);
    const int flip = flipMove[fs % FLIP_COUNT][m];
    const int slice = sliceMove(fs / FLIP_COUNT, m);
    const int image = FLIP_COUNT * slice + flip;
    *c2 = static_cast<int>(source->flipSliceClassSym[image] & 0xFFFF);
    *s = static_cast<int>(source->flipSliceClassSym[image] >> 16);
  }
  // The twist is moved first and then conjugated by the symmetry that `classNeighbour` returned
  // for the same move; the other order would give the entry of a different position.
  static int valueNeighbour(int e, int m, int s) { return source->twistConj[twistMove[e][m]][s]; }
  static int conjValue(int e, int s) { return source->twistConj[e][s]; }
  static uint16_t stabiliser(int c) { return source->flipSliceStabiliser[c]; }
};

// Corner permutation classes times the order of the U/D edges. The slice edges' order is left out,
// so a distance here is a lower bound on the moves phase 2 needs.
struct Phase2Space {
  static constexpr int kClasses = CORNER_CLASS_COUNT;
  static constexpr int kStride = UD_EDGE_PERM_COUNT;
  static constexpr int kValues = UD_EDGE_PERM_COUNT;
  static constexpr std::array<int, PHASE2_MOVE_COUNT> kMoves = PHASE2_MOVES;
  static constexpr int kMoveCount = PHASE2_MOVE_COUNT;
  static void classNeighbour(int c, int m, int* c2, int* s) {
    const int image = source->cornerPermMove[source->cornerRep[c]][m];
    *c2 = source->cornerClass[image];
    *s = source->cornerToRep[image];
  }
  static int valueNeighbour(int e, int m, int s) {
    return source->udEdgeConj[source->udEdgeMove[e][m]][s];
  }
  static int conjValue(int e, int s) { return source->udEdgeConj[e][s]; }
  static uint16_t stabiliser(int c) { return source->cornerStabiliser[c]; }
};

// Breadth-first distances up to maxDepth, four bits per entry (15: farther), expanding each
// depth's entries over both cores.
template <typename Sp>
void fillNearDistances(uint8_t* nibbles, int maxDepth, const char* name) {
  constexpr Sp sp{};
  const int64_t entries = int64_t{sp.kClasses} * sp.kStride;
  memset(nibbles, 0xFF, static_cast<size_t>(entries / 2));
  // Entry 0 is the low nibble of byte 0 and gets distance 0; entry 1 in the high nibble stays at
  // 15.
  nibbles[0] = 0xF0;  // the goal, entry 0 (its class's symmetries all fix it)
  auto fill = [nibbles](int64_t i, int v) {
    // An AND can only clear bits, which is enough because an empty nibble has all four set. For v
    // = 5 at an odd index the mask is 0x5F: the high nibble becomes 5 and its neighbour is
    // untouched. Threads that fill the same entry in one level write the same value, and the old
    // byte tells which came first.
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
            // Entries filled during this level hold depth + 1, so they are not expanded until the
            // next one.
            if (read(base + e) != depth) continue;
            // The class neighbours are the same for every e, so they are worked out once, and only
            // for a class that has an entry at this depth.
            if (!neighboursKnown) {
              for (int k = 0; k < sp.kMoveCount; ++k)
                sp.classNeighbour(cc, sp.kMoves[k], &c2[k], &sym[k]);
              neighboursKnown = true;
            }
            for (int k = 0; k < sp.kMoveCount; ++k) {
              const int e2 = sp.valueNeighbour(e, sp.kMoves[k], sym[k]);
              const int64_t target = int64_t{c2[k]} * sp.kStride;
              // The read must come before the fill: an AND on an entry that already has a smaller
              // distance could spoil it, as 3 & 4 gives 0.
              if (read(target + e2) != 0x0F || !fill(target + e2, depth + 1)) continue;
              // Symmetries that fix the target's representative turn e2 into other values at the
              // same distance. They are filled now, because a move reaches just one of these equal
              // entries through the stored symmetry.
              const uint16_t stab = sp.stabiliser(c2[k]);
              for (int s = 1; s < SYM_COUNT; ++s)
                if (stab & (1u << s)) fill(target + sp.conjValue(e2, s), depth + 1);
            }
          }
        }
      }
    };
    // All workers have to finish a level before the next begins, otherwise an entry could be given
    // too large a distance.
    run_table_workers(table_worker_count(), work);
    // Deeper levels hold more entries and take longer: this counts levels, not time.
    report_table_progress(name, static_cast<double>(depth + 1) / (maxDepth + 1));
  }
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
    // The number of marked entries before this line, so `nearRank` needs to count bits in a single
    // line only.
    l.rank = rank;
    for (int64_t k = 0; k < NEAR_LINE_ENTRIES; ++k) {
      const int64_t i = line * NEAR_LINE_ENTRIES + k;
      // The last line may reach past the end of the entries; the bound is tested first so that the
      // nibble array is not read beyond its end.
      if (i >= PHASE2_ENTRIES || nibble(i) == 0x0F) continue;
      l.bits[k / 64] |= uint64_t{1} << (k % 64);
      ++rank;
    }
  }
  // Two distances share a byte, rounded up: 7 entries take 4 bytes.
  const auto bytes = static_cast<int64_t>(rank + 1) / 2;
  auto* d = static_cast<uint8_t*>(allocateTable(bytes));
  memset(d, 0, static_cast<size_t>(bytes));
  uint64_t at = 0;
  // The entries are visited in the same order as in the first pass, so `at` equals the rank
  // counted there. The entry with rank 5 goes to the high nibble of byte 2.
  for (int64_t i = 0; i < PHASE2_ENTRIES; ++i) {
    const int v = nibble(i);
    if (v == 0x0F) continue;
    d[at / 2] |= static_cast<uint8_t>(v << ((at & 1) * 4));
    ++at;
  }
  *depths = d;
}

}  // namespace

Tables* buildSmallTables() {
  auto* t = static_cast<Tables*>(platform::allocate_large(sizeof(Tables)));
  if (t == nullptr) return nullptr;
  // `buildClasses` depends on these zeros: it adds stabiliser bits with OR and leaves some move
  // columns unwritten.
  memset(t, 0, sizeof(Tables));
  buildClasses(t);
  copySearchTables(t);
  return t;
}

// `*near` is null when memory runs out, and `*depth` is not written in that case, so callers must
// look at `*near` first.
void buildPhase2Near(const Tables* small, NearLine** near, uint8_t** depth) {
  source = small;
  // Four bits per entry while the breadth-first fill runs; released once packed.
  auto* nibbles = static_cast<uint8_t*>(platform::allocate_large(PHASE2_ENTRIES / 2));
  *near = nullptr;
  if (nibbles == nullptr) return;
  fillNearDistances<Phase2Space>(nibbles, PHASE2_NEAR, PHASE2_FILE.name);
  *near = static_cast<NearLine*>(allocateTable(kPhase2Bytes));
  // Packing runs only after the fill is complete, since the ranks count every entry within reach;
  // the nibbles are released either way.
  if (*near != nullptr) packNear(nibbles, *near, depth);
  platform::free_large(nibbles);
}

uint8_t* buildPhase1Distances(const Tables* small) {
  source = small;
  auto* phase1 = static_cast<uint8_t*>(allocateTable(kPhase1Bytes));
  if (phase1 == nullptr) return nullptr;
  // The result needs no check: without a cancel flag in the watch the fill cannot return false.
  fillDistances(Phase1Space{}, phase1, PHASE1_FILE.name);
  return phase1;
}

int64_t nearCount(const NearLine* lines) {
  // The last line's rank covers all the lines before it, so adding its own marked bits gives the
  // total.
  const NearLine& last = lines[NEAR_LINES - 1];
  int64_t count = static_cast<int64_t>(last.rank);
  for (uint64_t w : last.bits) count += __builtin_popcountll(w);
  return count;
}

// GCC on x86-64 builds two versions, with and without the popcount instruction, and the
// dynamic loader picks one for the processor where the system can (QUORVEL_HAVE_TARGET_CLONES:
// solver/CMakeLists.txt); elsewhere the compiler's own choice stands.
#if defined(QUORVEL_HAVE_TARGET_CLONES) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__POPCNT__)
__attribute__((target_clones("popcnt", "default")))
#endif
uint64_t
nearRank(const NearLine& line, int offset) {
  // Counts the marked entries before `offset`, not the one at it. For offset 70 that is word 1
  // under the mask 63 (entries 64 to 69) plus all of word 0. When the entry itself is marked, the
  // result is its place in the packed distances.
  const int word = offset / 64;
  uint64_t rank = line.rank + static_cast<uint64_t>(__builtin_popcountll(
                                  line.bits[word] & ((uint64_t{1} << (offset % 64)) - 1)));
  for (int w = 0; w < word; ++w) rank += static_cast<uint64_t>(__builtin_popcountll(line.bits[w]));
  return rank;
}

const CubieCube& symmetryCube(int s) {
  return symmetries().cube[s];
}
int inverseSymmetry(int s) {
  return symmetries().inverse[s];
}

// Computes S * x * S^-1. `out` must not be the same cube as `x`, because it is overwritten with S
// before `x` is read.
void conjugate(const CubieCube* x, int s, CubieCube* out) {
  const Symmetries& sym = symmetries();
  *out = sym.cube[s];
  multiply(out, x);
  multiply(out, &sym.cube[sym.inverse[s]]);
}

}  // namespace symmetry
