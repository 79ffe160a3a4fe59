// The bounds policies of the two-phase search: for each cube the enumeration (enumerate.cpp)
// moves to, its phase-1 bound and phase 2's bounds, from the pruning tables alone (PlainBounds)
// or with the exact distance tables too (FastBounds). Included by enumerate.cpp only.
#ifndef QUORVEL_BOUNDS_H
#define QUORVEL_BOUNDS_H

#include <quorvel/search.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "coordcube.h"
#include "cubiecube.h"
#include "phase1_distance.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace twophase {

// Only enumerate.cpp includes this file, and what it holds has internal linkage there, as when
// it was part of that file: the compiler inlines the hot functions called once (phase1Move()
// takes evaluateChildren() and prefetchPhase2() in) as it did then.
namespace {

constexpr int kCutMarker = 10;  // phase-1 bound that forbids descending from a cube
constexpr int kLastFace = 5;    // B

inline int moveOf(const SearchRecord* r, int n) {
  return 3 * r->face[n] + r->power[n] - 1;
}

// The first face tried at a new level, after a move on face f: U and D are followed by R.
inline int firstFace(int f) {
  return (f == U || f == D) ? R : U;
}

inline int phase1Bound(int flip, int twist, int slice) {
  const int byFlip = getPruning(Slice_Flip_Prun, SLICE_COUNT * flip + slice);
  const int byTwist = getPruning(Slice_Twist_Prun, SLICE_COUNT * twist + slice);
  return byFlip > byTwist ? byFlip : byTwist;
}

inline int phase2CornerBound(const SearchRecord* r, int n) {
  return getPruning(Slice_URFtoDLF_Parity_Prun,
                    phase2PruningIndex(r->URFtoDLF[n], r->FRtoBR[n], r->parity[n]));
}

inline int phase2EdgeBound(const SearchRecord* r, int n) {
  return getPruning(Slice_URtoDF_Parity_Prun,
                    phase2PruningIndex(r->URtoDF[n], r->FRtoBR[n], r->parity[n]));
}

// URtoDF of a phase-2 cube's URtoUL and UBtoDF (both below MERGE_COUNT there).
inline int mergedURtoDF(int URtoUL, int UBtoDF) {
  return below(MergeURtoULandUBtoDF[below(URtoUL, MERGE_COUNT)][below(UBtoDF, MERGE_COUNT)],
               URtoDF_COUNT);
}

// Phase-2 coordinates carried through the phase-1 moves, from level `from` up to level `to`.
void carryCorners(SearchRecord* r, int from, int to) {
  for (int i = from; i < to; ++i) {
    const int m = moveOf(r, i);
    r->URFtoDLF[i + 1] = below(URFtoDLF_Move[r->URFtoDLF[i]][m], URFtoDLF_COUNT);
    r->FRtoBR[i + 1] = below(FRtoBR_Move[r->FRtoBR[i]][m], FRtoBR_COUNT);
    r->parity[i + 1] = parityMove[r->parity[i]][m];
  }
}

void carryEdges(SearchRecord* r, int from, int to) {
  for (int i = from; i < to; ++i) {
    const int m = moveOf(r, i);
    r->URtoUL[i + 1] = below(URtoUL_Move[r->URtoUL[i]][m], URtoUL_COUNT);
    r->UBtoDF[i + 1] = below(UBtoDF_Move[r->UBtoDF[i]][m], UBtoDF_COUNT);
  }
}

// The bounds of the search. The enumeration (enumerate, phase2Search) is written once; a
// bounds policy fills in, for each cube the search moves to, its phase-1 bound (phase1Move) and
// may raise phase 2's bounds (phase2Root, phase2Move). Every policy gives the same answers: a
// bound may only cut subtrees that hold no accepted answer.
//
// PlainBounds: the pruning tables alone, each phase-2 call carrying its coordinates from level 0.
struct PlainBounds {
  bool start(const SearchRecord*, const CubieCube&) { return true; }
  void newPhase1Length() {}
  void phase1Move(SearchRecord* r, int n, int m, int /*phase1_length*/) {
    r->flip[n + 1] = below(flipMove[r->flip[n]][m], FLIP_COUNT);
    r->twist[n + 1] = below(twistMove[r->twist[n]][m], TWIST_COUNT);
    r->slice[n + 1] = sliceMove(r->slice[n], m);
    r->phase1_bound[n + 1] = phase1Bound(r->flip[n + 1], r->twist[n + 1], r->slice[n + 1]);
  }
  void cornersAt(SearchRecord* r, int to) { carryCorners(r, 0, to); }
  void edgesAt(SearchRecord* r, int to) { carryEdges(r, 0, to); }
  bool phase2Root(SearchRecord*, int /*d1*/, int /*limit*/) { return true; }
  void phase2Move(SearchRecord*, int /*n*/, int /*m*/, int /*budget*/) {}
};

// The cubes one move away from a level's cube, evaluated together (FastBounds).
struct Children {
  bool ready;
  int16_t twist[MOVE_COUNT];
  int16_t flip[MOVE_COUNT];
  int16_t slice[MOVE_COUNT];
  int8_t bound[MOVE_COUNT];   // the pruning tables' bound, where the distance is not read
  bool inGroup[MOVE_COUNT];   // the move reaches the phase-2 group
  int64_t index[MOVE_COUNT];  // entry in the phase-1 distance table, where it will be read
};

// Where the fast search reads the exact phase-1 distance of a child at level n + 1: on every
// level but the last two, for every child, without the pruning tables. Asking them first would
// spare the distance reads of the children they cut, at two more reads for every child; the
// search waits on memory, and reading only the distance table is faster (about 1.15x less
// processor time for a batch). On the level before last the pruning tables' bound is used, as a
// cube one move from the group by them practically always is; on the last level only reaching
// the group matters.
inline bool readsExactPhase1(int n, int phase1_length) {
  return n < phase1_length - 2;
}

// The U/D edges' order follows from URtoDF and the parity of their permutation, which is the
// cube's permutation parity combined with that of the slice edges' order.
inline int udEdgeOf(int URtoDF, int parity, int FRtoBR) {
  const int sliceParity = symmetry::tables->slicePermParity[below(FRtoBR, SLICE_PERM_COUNT)] & 1;
  return below(symmetry::tables->udEdgeOfURtoDF[URtoDF][parity ^ sliceParity],
               symmetry::UD_EDGE_PERM_COUNT);
}

// Where the cubies sit after a sequence of moves: only their places, which is all the phase-2
// coordinates depend on.
struct Cubies {
  uint8_t corner[8];  // corner cubie at each corner position
  uint8_t edge[12];   // edge cubie at each edge position
};

// The cubies' places after each of the 18 moves from the solved cube: a move m takes cubie
// at position move[m].corner[i] to position i.
const std::array<Cubies, MOVE_COUNT>& moveCubies() {
  static const std::array<Cubies, MOVE_COUNT> moves = [] {
    std::array<Cubies, MOVE_COUNT> list{};
    for (int m = 0; m < MOVE_COUNT; ++m) {
      const CubieCube& turned = move_cubes()[static_cast<size_t>(m)];
      Cubies& c = list[static_cast<size_t>(m)];
      for (int i = 0; i < 8; ++i) c.corner[i] = static_cast<uint8_t>(turned.cp[i]);
      for (int i = 0; i < 12; ++i) c.edge[i] = static_cast<uint8_t>(turned.ep[i]);
    }
    return list;
  }();
  return moves;
}

inline void applyMove(const Cubies& from, int m, Cubies& to) {
  const Cubies& move = moveCubies()[static_cast<size_t>(m)];
  for (int i = 0; i < 8; ++i) to.corner[i] = from.corner[move.corner[i]];
  for (int i = 0; i < 12; ++i) to.edge[i] = from.edge[move.edge[i]];
}

inline CubieCube cubieCubeOf(const Cubies& c) {
  CubieCube cube{};
  for (int i = 0; i < 8; ++i) cube.cp[i] = static_cast<Corner>(c.corner[i]);
  for (int i = 0; i < 12; ++i) cube.ep[i] = static_cast<Edge>(c.edge[i]);
  return cube;
}

// The levels low..high of a path whose carried coordinates are right for the path's current
// moves (none when high < low). Carrying them through a move costs a read of a move table that
// may wait on memory; far from the last level where they were right, they are worked out anew
// from the cubies' places instead, which costs no memory read.
struct CarriedLevels {
  static constexpr int kMostSteps = 1;  // table steps preferred to working out anew
  int low = 0;
  int high = 0;

  void moved(int n) { high = std::min(high, n); }

  // The level to carry from up to `to`, or -1 when the coordinates at `to` are to be worked out
  // from the cubies. Afterwards the levels up to `to` count as right.
  int from(int to) {
    if (low <= to && to <= high) return to;
    if (low <= high && high < to && to - high <= kMostSteps) return std::exchange(high, to);
    low = high = to;
    return -1;
  }
};

// FastBounds: also the exact distance tables. Besides the record it keeps per level the whole
// corner permutation, the order of the U/D edges (phase 2 only) and the exact phase-1 distance
// (before the cut marker replaces the bound), and the cubies' places along the phase-1 moves.
// The phase-2 coordinates are needed only at the last phase-1 level and the one after it: when
// the last level is entered they are worked out from the cubies' places there, and carried one
// move on through the move tables. Carrying them along the whole path instead would be a chain
// of table reads each waiting on the one before, from the first level whose move has changed
// (about ten reads, most of them misses, for each time the last level is entered). All moves of a
// level are evaluated together when the level is first entered, so that their reads of the big
// tables overlap instead of waiting for each other.
struct FastBounds {
  int32_t cornerPerm[LEVEL_COUNT];
  int32_t udEdge[LEVEL_COUNT];
  int32_t phase1Exact[LEVEL_COUNT];
  Cubies cubies[LEVEL_COUNT];
  int cubiesValid = 0;  // levels 0..cubiesValid of cubies are right
  CarriedLevels corners, edges, perm;
  Children children[LEVEL_COUNT];

  // False when the distance table proves wrong for this cube.
  bool start(const SearchRecord* r, const CubieCube& cube) {
    cornerPerm[0] = getURFtoDLB(&cube);
    for (int i = 0; i < 8; ++i) cubies[0].corner[i] = static_cast<uint8_t>(cube.cp[i]);
    for (int i = 0; i < 12; ++i) cubies[0].edge[i] = static_cast<uint8_t>(cube.ep[i]);
    phase1Exact[0] = phase1Distance(r->twist[0], r->flip[0], r->slice[0]);
    return phase1Exact[0] >= 0;
  }

  void newPhase1Length() { children[0].ready = false; }

  void phase1Move(SearchRecord* r, int n, int m, int phase1_length) {
    cubiesValid = std::min(cubiesValid, n);
    corners.moved(n);
    edges.moved(n);
    perm.moved(n);
    if (!children[n].ready) evaluateChildren(r, n, phase1_length);
    const Children& c = children[n];
    children[n + 1].ready = false;
    r->flip[n + 1] = c.flip[m];
    r->twist[n + 1] = c.twist[m];
    r->slice[n + 1] = c.slice[m];
    if (n == phase1_length - 1) {
      r->phase1_bound[n + 1] = !c.inGroup[m];
    } else if (readsExactPhase1(n, phase1_length)) {
      phase1Exact[n + 1] = symmetry::liftMod3(
          phase1Exact[n] - 1, symmetry::distanceMod3(symmetry::phase1Distance, c.index[m]));
      r->phase1_bound[n + 1] = phase1Exact[n + 1];
    } else {
      r->phase1_bound[n + 1] = c.bound[m];
    }
  }

  const Cubies& cubiesAt(const SearchRecord* r, int to) {
    for (; cubiesValid < to; ++cubiesValid)
      applyMove(cubies[cubiesValid], moveOf(r, cubiesValid), cubies[cubiesValid + 1]);
    return cubies[to];
  }

  void cornersAt(SearchRecord* r, int to) {
    if (const int from = corners.from(to); from >= 0) {
      carryCorners(r, from, to);
      return;
    }
    const CubieCube cube = cubieCubeOf(cubiesAt(r, to));
    r->URFtoDLF[to] = getURFtoDLF(&cube);
    r->FRtoBR[to] = getFRtoBR(&cube);
    r->parity[to] = cornerParity(&cube);
  }

  void edgesAt(SearchRecord* r, int to) {
    if (const int from = edges.from(to); from >= 0) {
      carryEdges(r, from, to);
      return;
    }
    const CubieCube cube = cubieCubeOf(cubiesAt(r, to));
    r->URtoUL[to] = getURtoUL(&cube);
    r->UBtoDF[to] = getUBtoDF(&cube);
  }

  void carryCornerPerm(const SearchRecord* r, int to) {
    if (const int from = perm.from(to); from >= 0) {
      for (int i = from; i < to; ++i)
        cornerPerm[i + 1] = below(symmetry::tables->cornerPermMove[cornerPerm[i]][moveOf(r, i)],
                                  symmetry::CORNER_PERM_COUNT);
      return;
    }
    const CubieCube cube = cubieCubeOf(cubiesAt(r, to));
    cornerPerm[to] = getURFtoDLB(&cube);
  }

  bool phase2Root(SearchRecord* r, int d1, int limit) {
    carryCornerPerm(r, d1);
    udEdge[d1] = udEdgeOf(r->URtoDF[d1], r->parity[d1], r->FRtoBR[d1]);
    r->phase2_bound[d1] =
        std::max(r->phase2_bound[d1], symmetry::phase2Distance(cornerPerm[d1], udEdge[d1]));
    return r->phase2_bound[d1] <= limit;
  }

  // As in phase 1, the big table is read only where the other bounds let the search descend.
  void phase2Move(SearchRecord* r, int n, int m, int budget) {
    cornerPerm[n + 1] =
        below(symmetry::tables->cornerPermMove[cornerPerm[n]][m], symmetry::CORNER_PERM_COUNT);
    udEdge[n + 1] = below(symmetry::tables->udEdgeMove[udEdge[n]][m], symmetry::UD_EDGE_PERM_COUNT);
    if (r->phase2_bound[n + 1] < budget)
      r->phase2_bound[n + 1] = std::max(r->phase2_bound[n + 1],
                                        symmetry::phase2Distance(cornerPerm[n + 1], udEdge[n + 1]));
  }

  // Before the last phase-1 level's moves are tried, start fetching what phase 2 will read for
  // each of them that reaches the phase-2 group.
  void prefetchPhase2(SearchRecord* r, int n, int from) {
    const Children& c = children[n];
    cornersAt(r, n);
    edgesAt(r, n);
    carryCornerPerm(r, n);
    for (int m = from; m < MOVE_COUNT; ++m) {
      if (!c.inGroup[m]) continue;
      const int urf = below(URFtoDLF_Move[r->URFtoDLF[n]][m], URFtoDLF_COUNT);
      const int fr = below(FRtoBR_Move[r->FRtoBR[n]][m], FRtoBR_COUNT);
      const int parity = parityMove[r->parity[n]][m];
      __builtin_prefetch(&Slice_URFtoDLF_Parity_Prun[phase2PruningIndex(urf, fr, parity) / 2]);
      const int urdf = mergedURtoDF(URtoUL_Move[r->URtoUL[n]][m], UBtoDF_Move[r->UBtoDF[n]][m]);
      __builtin_prefetch(&Slice_URtoDF_Parity_Prun[phase2PruningIndex(urdf, fr, parity) / 2]);
      const int64_t i = symmetry::phase2Index(
          below(symmetry::tables->cornerPermMove[cornerPerm[n]][m], symmetry::CORNER_PERM_COUNT),
          udEdgeOf(urdf, parity, fr));
      __builtin_prefetch(&symmetry::phase2Near[i / symmetry::NEAR_LINE_ENTRIES]);
    }
  }

  // Fills children[n] for the cube at level n, starting every memory read before using any.
  void evaluateChildren(SearchRecord* r, int n, int phase1_length) {
    Children& c = children[n];
    c.ready = true;
    const int from = 3 * (n > 0 ? firstFace(r->face[n - 1]) : 0);
    const bool last = n == phase1_length - 1;  // the last level needs no table
    const bool exact = readsExactPhase1(n, phase1_length);
    for (int m = from; m < MOVE_COUNT; ++m) {
      c.flip[m] = static_cast<int16_t>(below(flipMove[r->flip[n]][m], FLIP_COUNT));
      c.twist[m] = static_cast<int16_t>(below(twistMove[r->twist[n]][m], TWIST_COUNT));
      c.slice[m] = static_cast<int16_t>(sliceMove(r->slice[n], m));
      c.inGroup[m] = (c.twist[m] | c.flip[m] | c.slice[m]) == 0;
      if (last) continue;
      if (exact) {
        __builtin_prefetch(
            &symmetry::tables->flipSliceClassSym[FLIP_COUNT * c.slice[m] + c.flip[m]]);
        continue;
      }
      __builtin_prefetch(&Slice_Flip_Prun[(SLICE_COUNT * c.flip[m] + c.slice[m]) / 2]);
      __builtin_prefetch(&Slice_Twist_Prun[(SLICE_COUNT * c.twist[m] + c.slice[m]) / 2]);
    }
    if (last) {
      prefetchPhase2(r, n, from);
      return;
    }
    for (int m = from; m < MOVE_COUNT; ++m) {
      if (!exact) {
        c.bound[m] = static_cast<int8_t>(phase1Bound(c.flip[m], c.twist[m], c.slice[m]));
        continue;
      }
      c.index[m] = symmetry::phase1Index(c.twist[m], c.flip[m], c.slice[m]);
      __builtin_prefetch(&symmetry::phase1Distance[c.index[m] >> 2]);
    }
  }
};

}  // namespace

}  // namespace twophase

#endif  // QUORVEL_BOUNDS_H
