#include "coordcube.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "table_registry.h"

int16_t (*twistMove)[MOVE_COUNT];
int16_t (*flipMove)[MOVE_COUNT];
int16_t (*FRtoBR_Move)[MOVE_COUNT];
int16_t (*URFtoDLF_Move)[MOVE_COUNT];
int16_t (*URtoDF_Move)[MOVE_COUNT];
int16_t (*URtoUL_Move)[MOVE_COUNT];
int16_t (*UBtoDF_Move)[MOVE_COUNT];
int16_t (*MergeURtoULandUBtoDF)[MERGE_COUNT];

// clang-format off
const int16_t parityMove[PARITY_COUNT][MOVE_COUNT] = {
  {1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1},
  {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0},
};
// clang-format on

uint8_t* Slice_URFtoDLF_Parity_Prun;
uint8_t* Slice_URtoDF_Parity_Prun;
uint8_t* Slice_Twist_Prun;
uint8_t* Slice_Flip_Prun;

namespace {

// Fills one move table. Each value is set on a working cube and every face turned once; the
// coordinate after the turn is read off. The half and inverse turns are the quarter turn applied
// two and three times, which the finished quarter-turn column gives directly, because the
// coordinate after a turn depends only on the coordinate before it. URtoDF_Move is the exception:
// its rows hold only the phase-2 values, so a quarter turn of R, F, L or B can leave them, and
// every column is computed on the cube.
template <typename Set, typename Get>
void fillMoveTable(int16_t (*table)[MOVE_COUNT], int rows, bool corners, bool composable, Set set,
                   Get get) {
  const CubieCube* moves = get_moveCube();
  CubieCube* solved = get_cubiecube();
  CubieCube cube = *solved;
  free(solved);
  auto turn = [&](CubieCube* c, int face) {
    if (corners) {
      cornerMultiply(c, &moves[face]);
    } else {
      edgeMultiply(c, &moves[face]);
    }
  };
  for (int x = 0; x < rows; ++x) {
    set(&cube, x);
    for (int face = 0; face < 6; ++face) {
      CubieCube turned = cube;
      for (int power = 0; power < (composable ? 1 : 3); ++power) {
        turn(&turned, face);
        table[x][3 * face + power] = static_cast<int16_t>(get(&turned));
      }
    }
  }
  if (!composable) return;
  for (int x = 0; x < rows; ++x) {
    for (int face = 0; face < 6; ++face) {
      const int quarter = 3 * face;
      table[x][quarter + 1] = table[table[x][quarter]][quarter];
      table[x][quarter + 2] = table[table[x][quarter + 1]][quarter];
    }
  }
}

// Every phase-2 value of URtoDF comes from exactly one pair (URtoUL, UBtoDF) of values below
// 336, and every other pair collides: so enumerate the 20160 arrangements instead of merging
// all 112896 pairs.
void fillMergeTable() {
  memset(MergeURtoULandUBtoDF, 0xFF, MERGE_BYTES);  // -1 everywhere
  CubieCube cube{};
  for (int v = 0; v < URtoDF_COUNT; ++v) {
    setURtoDF(&cube, v);
    MergeURtoULandUBtoDF[getURtoUL(&cube)][getUBtoDF(&cube)] = static_cast<int16_t>(v);
  }
}

// Breadth-first fill of a pruning table from entry 0. Distances are gathered one byte per
// entry and packed at the end. Early depths expand the entries of the current depth; once a
// third of the entries are reached it is cheaper to look from each unreached entry for a
// neighbour at the current depth (every move set here holds each move's inverse, so both give
// the same distances). forEachNeighbour(i, visit) calls visit(j) for the neighbours of entry i
// until visit returns true. Each depth's end is reported under the table's name.
template <typename Neighbours>
void fillPruningTable(const char* name, uint8_t* packed, int count, Neighbours forEachNeighbour) {
  std::vector<uint8_t> dist(static_cast<size_t>(count), 0xFF);
  uint8_t* d = dist.data();
  d[0] = 0;
  int done = 1;
  uint8_t depth = 0;
  while (done < count) {
    const auto next = static_cast<uint8_t>(depth + 1);
    if (done < count / 3) {
      for (int i = 0; i < count; ++i) {
        if (d[i] != depth) continue;
        forEachNeighbour(i, [&](int j) {
          if (d[j] == 0xFF) {
            d[j] = next;
            ++done;
          }
          return false;
        });
      }
    } else {
      for (int i = 0; i < count; ++i) {
        if (d[i] != 0xFF) continue;
        forEachNeighbour(i, [&](int j) {
          if (d[j] != depth) return false;
          d[i] = next;
          ++done;
          return true;
        });
      }
    }
    depth = next;
    if (done < count) report_table_progress(name, static_cast<double>(done) / count);
  }
  // The unused high nibble of an odd-sized table's last byte stays 15.
  memset(packed, 0xFF, static_cast<size_t>(count + 1) / 2);
  for (int i = 0; i + 1 < count; i += 2)
    packed[i / 2] = static_cast<uint8_t>(d[i] | (d[i + 1] << 4));
  if (count % 2) packed[count / 2] = static_cast<uint8_t>(0xF0 | d[count - 1]);
}

// Phase-2 tables: entry 2 * (24 * x + FRtoBR) + parity, over the ten phase-2 moves.
void fillPhase2Pruning(const char* name, uint8_t* packed, const int16_t (*xMove)[MOVE_COUNT]) {
  fillPruningTable(name, packed, SLICE_URFtoDLF_PARITY_PRUN_COUNT, [&](int i, auto&& visit) {
    const int parity = i & 1;
    const int frToBr = (i >> 1) % SLICE_PERM_COUNT;
    const int x = i / (2 * SLICE_PERM_COUNT);
    for (int m : PHASE2_MOVES) {
      if (visit(phase2PruningIndex(xMove[x][m], FRtoBR_Move[frToBr][m], parityMove[parity][m])))
        return;
    }
  });
}

// Phase-1 tables: entry 495 * t + slice, over all 18 moves; the slice coordinate moves through
// the FRtoBR row of its edges in home order.
void fillPhase1Pruning(const char* name, uint8_t* packed, int count,
                       const int16_t (*tMove)[MOVE_COUNT]) {
  std::vector<int16_t> slices(SLICE_COUNT * MOVE_COUNT);
  for (int s = 0; s < SLICE_COUNT; ++s)
    for (int m = 0; m < MOVE_COUNT; ++m)
      slices[s * MOVE_COUNT + m] = static_cast<int16_t>(sliceMove(s, m));
  fillPruningTable(name, packed, count, [&](int i, auto&& visit) {
    const int slice = i % SLICE_COUNT;
    const int t = i / SLICE_COUNT;
    const int16_t* sm = &slices[slice * MOVE_COUNT];
    for (int m = 0; m < MOVE_COUNT; ++m) {
      if (visit(SLICE_COUNT * tMove[t][m] + sm[m])) return;
    }
  });
}

}  // namespace

namespace {

// The twelve tables, with where each is held and how it is computed (only when its file is not
// usable); their order, sizes and digests are the registry's.
struct SearchTableRow {
  const char* name;
  void** storage;
  bool needsMoveTables;
  void (*build)();
};
const std::array<SearchTableRow, SEARCH_TABLE_COUNT> kSearchTableRows = {{
    {"twistMove", reinterpret_cast<void**>(&twistMove), false,
     [] {
       fillMoveTable(
           twistMove, TWIST_COUNT, true, true,
           [](CubieCube* c, int x) { setTwist(c, static_cast<int16_t>(x)); }, getTwist);
     }},
    {"flipMove", reinterpret_cast<void**>(&flipMove), false,
     [] {
       fillMoveTable(
           flipMove, FLIP_COUNT, false, true,
           [](CubieCube* c, int x) { setFlip(c, static_cast<int16_t>(x)); }, getFlip);
     }},
    {"FRtoBR_Move", reinterpret_cast<void**>(&FRtoBR_Move), false,
     [] {
       fillMoveTable(
           FRtoBR_Move, FRtoBR_COUNT, false, true,
           [](CubieCube* c, int x) { setFRtoBR(c, static_cast<int16_t>(x)); }, getFRtoBR);
     }},
    {"URFtoDLF_Move", reinterpret_cast<void**>(&URFtoDLF_Move), false,
     [] {
       fillMoveTable(
           URFtoDLF_Move, URFtoDLF_COUNT, true, true,
           [](CubieCube* c, int x) { setURFtoDLF(c, static_cast<int16_t>(x)); }, getURFtoDLF);
     }},
    {"URtoDF_Move", reinterpret_cast<void**>(&URtoDF_Move), false,
     [] { fillMoveTable(URtoDF_Move, URtoDF_COUNT, false, false, setURtoDF, getURtoDF); }},
    {"URtoUL_Move", reinterpret_cast<void**>(&URtoUL_Move), false,
     [] {
       fillMoveTable(
           URtoUL_Move, URtoUL_COUNT, false, true,
           [](CubieCube* c, int x) { setURtoUL(c, static_cast<int16_t>(x)); }, getURtoUL);
     }},
    {"UBtoDF_Move", reinterpret_cast<void**>(&UBtoDF_Move), false,
     [] {
       fillMoveTable(
           UBtoDF_Move, UBtoDF_COUNT, false, true,
           [](CubieCube* c, int x) { setUBtoDF(c, static_cast<int16_t>(x)); }, getUBtoDF);
     }},
    {"MergeURtoULandUBtoDF", reinterpret_cast<void**>(&MergeURtoULandUBtoDF), false,
     fillMergeTable},
    {"Slice_URFtoDLF_Parity_Prun", reinterpret_cast<void**>(&Slice_URFtoDLF_Parity_Prun), true,
     [] {
       fillPhase2Pruning("Slice_URFtoDLF_Parity_Prun", Slice_URFtoDLF_Parity_Prun, URFtoDLF_Move);
     }},
    {"Slice_URtoDF_Parity_Prun", reinterpret_cast<void**>(&Slice_URtoDF_Parity_Prun), true,
     [] { fillPhase2Pruning("Slice_URtoDF_Parity_Prun", Slice_URtoDF_Parity_Prun, URtoDF_Move); }},
    {"Slice_Twist_Prun", reinterpret_cast<void**>(&Slice_Twist_Prun), true,
     [] {
       fillPhase1Pruning("Slice_Twist_Prun", Slice_Twist_Prun, SLICE_TWIST_PRUN_COUNT, twistMove);
     }},
    {"Slice_Flip_Prun", reinterpret_cast<void**>(&Slice_Flip_Prun), true,
     [] {
       fillPhase1Pruning("Slice_Flip_Prun", Slice_Flip_Prun, SLICE_FLIP_PRUN_COUNT, flipMove);
     }},
}};

std::array<SearchTable, SEARCH_TABLE_COUNT> searchTables() {
  constexpr auto rows = tables_of_kind<TableKind::Search>();
  static_assert(rows.size() == SEARCH_TABLE_COUNT);
  std::array<SearchTable, SEARCH_TABLE_COUNT> tables{};
  for (int i = 0; i < SEARCH_TABLE_COUNT; ++i) {
    const TableInfo& info = rows[i];
    const SearchTableRow* row = nullptr;
    for (const SearchTableRow& r : kSearchTableRows)
      if (std::string_view(r.name) == info.name) row = &r;
    if (row == nullptr) std::abort();  // a registry row without its builder here
    tables[i] = {info.name,   row->storage,         static_cast<int32_t>(info.size),
                 info.digest, row->needsMoveTables, row->build};
  }
  return tables;
}

}  // namespace

const std::array<SearchTable, SEARCH_TABLE_COUNT> SEARCH_TABLES = searchTables();

void setPruning(uint8_t* table, int32_t index, uint8_t value) {
  if (index & 1) {
    table[index / 2] &= static_cast<uint8_t>((value << 4) | 0x0F);
  } else {
    table[index / 2] &= static_cast<uint8_t>(value | 0xF0);
  }
}

uint64_t expected_table_digest(const char* name) {
  for (const TableInfo& t : TABLES)
    if (strcmp(t.name, name) == 0) return t.digest;
  return 0;
}

CoordCube* get_coordcube(const CubieCube* cubie) {
  auto* result = static_cast<CoordCube*>(calloc(1, sizeof(CoordCube)));
  result->twist = getTwist(cubie);
  result->flip = getFlip(cubie);
  result->parity = static_cast<int16_t>(cornerParity(cubie));
  result->FRtoBR = getFRtoBR(cubie);
  result->URFtoDLF = getURFtoDLF(cubie);
  result->URtoUL = getURtoUL(cubie);
  result->UBtoDF = getUBtoDF(cubie);
  result->URtoDF = getURtoDF(cubie);
  return result;
}

void move(CoordCube* coord, int32_t m, const char* table_dir) {
  if (!PRUNING_INITED.load(std::memory_order_acquire)) initPruning(table_dir);
  coord->twist = twistMove[coord->twist][m];
  coord->flip = flipMove[coord->flip][m];
  coord->parity = parityMove[coord->parity][m];
  coord->FRtoBR = FRtoBR_Move[coord->FRtoBR][m];
  coord->URFtoDLF = URFtoDLF_Move[coord->URFtoDLF][m];
  coord->URtoUL = URtoUL_Move[coord->URtoUL][m];
  coord->UBtoDF = UBtoDF_Move[coord->UBtoDF][m];
  if (coord->URtoUL < MERGE_COUNT && coord->UBtoDF < MERGE_COUNT)
    coord->URtoDF = MergeURtoULandUBtoDF[coord->URtoUL][coord->UBtoDF];
}
