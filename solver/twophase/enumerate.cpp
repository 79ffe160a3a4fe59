#include <quorvel/search.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "coordcube.h"
#include "cubiecube.h"
#include "input_check.h"
#include "phase1_distance.h"
#include "scramble.h"
#include "search_race.h"
#include "search_watch.h"
#include "shortest.h"
#include "symmetry_tables.h"
#include "tables.h"
#include "workers.h"

namespace {

using namespace twophase;

constexpr int kCutMarker = 10;  // phase-1 bound that forbids descending from a cube
constexpr int kLastFace = 5;    // B

// A move on face f may not directly follow one on face g when f == g, or f is the opposite
// face taken in the wrong order (U after D, R after L, F after B).
inline bool skipped(int f, int g) {
  return f == g || f == g - 3;
}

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
    const CubieCube* faces = get_moveCube();
    for (int f = 0; f < 6; ++f) {
      CubieCube turned = faces[f];
      for (int power = 0; power < 3; ++power) {
        Cubies& c = list[static_cast<size_t>(3 * f + power)];
        for (int i = 0; i < 8; ++i) c.corner[i] = static_cast<uint8_t>(turned.cp[i]);
        for (int i = 0; i < 12; ++i) c.edge[i] = static_cast<uint8_t>(turned.ep[i]);
        multiply(&turned, &faces[f]);
      }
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

// Finishes the phase-1 moves at levels 0..d1-1 with the shortest phase-2 sequence in
// min(PHASE2_MAX_LENGTH, max_length - d1) moves: the total length, or -1.
template <typename Bounds>
int phase2Search(SearchRecord* r, int d1, int max_length, Bounds& b, SearchStats* stats) {
  if (stats) ++stats->phase2Calls;
  const int phase2_limit = std::min(max_length - d1, PHASE2_MAX_LENGTH);

  // Carry the corner coordinates through the phase-1 moves and try the cheaper bound first.
  b.cornersAt(r, d1);
  const int cornerBound = phase2CornerBound(r, d1);
  if (cornerBound > phase2_limit) return -1;

  b.edgesAt(r, d1);
  r->URtoDF[d1] = mergedURtoDF(r->URtoUL[d1], r->UBtoDF[d1]);
  const int edgeBound = phase2EdgeBound(r, d1);
  if (edgeBound > phase2_limit) return -1;

  r->phase2_bound[d1] = std::max(cornerBound, edgeBound);
  if (!b.phase2Root(r, d1, phase2_limit)) return -1;
  if (r->phase2_bound[d1] == 0) return d1;

  // Iterative deepening over the phase-2 length in the moves U, U2, U', R2, F2, D, D2, D', L2,
  // B2 (faces U and D take every power, the others only half turns).
  int n = d1;
  int phase2_length = 1;
  r->face[d1] = U;
  r->power[d1] = 0;
  r->phase2_bound[d1 + 1] = 1;
  for (;;) {
    if ((d1 + phase2_length) - n > r->phase2_bound[n + 1]) {
      const bool upOrDown = r->face[n] == U || r->face[n] == D;
      r->face[n + 1] = upOrDown ? R : U;
      r->power[n + 1] = upOrDown ? 2 : 1;
      ++n;
    } else {
      for (;;) {
        r->power[n] += (r->face[n] == U || r->face[n] == D) ? 1 : 2;
        if (r->power[n] <= 3) break;
        // Next face; the first phase-2 move is not checked against the last phase-1 move here.
        do {
          ++r->face[n];
          r->power[n] = (r->face[n] == U || r->face[n] == D) ? 1 : 2;
        } while (n > d1 && r->face[n] <= kLastFace && skipped(r->face[n], r->face[n - 1]));
        if (r->face[n] <= kLastFace) break;
        if (n > d1) {
          --n;
          continue;
        }
        if (phase2_length >= phase2_limit) return -1;
        ++phase2_length;
        r->face[d1] = U;
        r->power[d1] = 1;
        break;
      }
    }

    const int m = moveOf(r, n);
    r->URFtoDLF[n + 1] = below(URFtoDLF_Move[r->URFtoDLF[n]][m], URFtoDLF_COUNT);
    r->FRtoBR[n + 1] = below(FRtoBR_Move[r->FRtoBR[n]][m], FRtoBR_COUNT);
    r->parity[n + 1] = parityMove[r->parity[n]][m];
    r->URtoDF[n + 1] = below(URtoDF_Move[r->URtoDF[n]][m], URtoDF_COUNT);
    const int byEdges = phase2EdgeBound(r, n + 1);
    const int byCorners = phase2CornerBound(r, n + 1);
    r->phase2_bound[n + 1] = byEdges > byCorners ? byEdges : byCorners;
    b.phase2Move(r, n, m, (d1 + phase2_length) - n);
    if (stats) ++stats->phase2Nodes;
    if (r->phase2_bound[n + 1] == 0) return d1 + phase2_length;
  }
}

// A cube of the phase-2 group reached at level n + 1 in the last four levels gets the cut
// marker, so the search does not descend from it; one reached earlier is searched on like any
// other. True when marked.
inline bool markLateGroupCube(SearchRecord* r, int n, int phase1_length) {
  if (r->phase1_bound[n + 1] != 0 || n < phase1_length - 5) return false;
  r->phase1_bound[n + 1] = kCutMarker;
  return true;
}

// The rule at the junction of the phases: the first phase-2 move may follow the last phase-1
// move by the skip rule, unless phase 2 needed no move at all.
inline bool joinsPhases(const SearchRecord* r, int phase1_length, int total) {
  const int last1 = r->face[phase1_length - 1];
  const int first2 = r->face[phase1_length];
  return total == phase1_length || (last1 != first2 && last1 != first2 + 3);
}

// Enumerates the phase-1 sequences of length phase1_length that agree with the record's moves at
// levels 0..top-1 and whose move at level top is the record's move there or a later one; those
// levels below top are applied and evaluated already, and the move at level top is not. Returns
// when level top is used up, at the first accepted answer (left in the record), or when the
// watch says stop.
template <typename Bounds>
Outcome enumerate(SearchRecord* r, Bounds& b, int top, int phase1_length, int max_length,
                  const Watch& watch, SearchStats* stats) {
  int n = top;
  int clockCountdown = 1;  // the first used-up level reads the clock
  for (;;) {
    // Apply the move of level n.
    b.phase1Move(r, n, moveOf(r, n), phase1_length);
    ++stats->phase1Nodes;

    // Evaluate level n + 1: only a cube reached at exactly the phase-1 length is handed to
    // phase 2.
    if (markLateGroupCube(r, n, phase1_length) && n == phase1_length - 1) {
      const int s = phase2Search(r, phase1_length, max_length, b, stats);
      if (s >= 0 && joinsPhases(r, phase1_length, s)) return {Ended::Found, s};
    }

    // Choose the next move: descend when the bound leaves room, else the next power, else the
    // next face; a used-up level returns to the one above, whose move gets its next power.
    if (phase1_length - n > r->phase1_bound[n + 1]) {
      r->face[n + 1] = firstFace(r->face[n]);
      r->power[n + 1] = 1;
      ++n;
      continue;
    }
    for (;;) {
      if (++r->power[n] <= 3) break;
      r->power[n] = 1;
      ++r->face[n];
      if (n > 0)
        while (r->face[n] <= kLastFace && skipped(r->face[n], r->face[n - 1])) ++r->face[n];
      if (r->face[n] <= kLastFace) break;
      // Level used up. The clock and the caller's cancel flag are read only here.
      const bool readClock = --clockCountdown == 0;
      if (readClock) clockCountdown = Watch::kClockEvery;
      if (const Ended stop = watch.check(readClock); stop != Ended::UsedUp) return {stop};
      if (n == top) return {Ended::UsedUp};
      --n;
    }
  }
}

// All sequences of one phase-1 length, on the calling thread.
template <typename Bounds>
Outcome searchLength(SearchRecord* r, Bounds& b, int phase1_length, int max_length,
                     const Watch& watch, SearchStats* stats) {
  r->face[0] = U;
  r->power[0] = 1;
  b.newPhase1Length();
  return enumerate(r, b, 0, phase1_length, max_length, watch, stats);
}

// One part of a raced length: the sequences that begin with the same first kPartDepth moves.
// The parts, listed in the enumeration order, cover it in the same order.
constexpr int kPartDepth = 2;

struct Part {
  int8_t move[kPartDepth];
  int8_t newFrom;  // the first level whose move differs from the previous part's
};

// Every sequence of kPartDepth moves that the skip rule allows, in the enumeration order: faces
// U to B, powers 1 to 3 within a face (a level's first face, firstFace(), is the first allowed).
const std::vector<Part>& partList() {
  static const std::vector<Part> parts = [] {
    std::vector<Part> list;
    Part part{};
    auto add = [&](auto&& self, int level) -> void {
      if (level == kPartDepth) {
        list.push_back(part);
        part.newFrom = kPartDepth;
        return;
      }
      for (int m = 0; m < MOVE_COUNT; ++m) {
        if (level > 0 && skipped(m / 3, part.move[level - 1] / 3)) continue;
        part.move[level] = static_cast<int8_t>(m);
        part.newFrom = std::min<int8_t>(part.newFrom, static_cast<int8_t>(level));
        self(self, level + 1);
      }
    };
    add(add, 0);
    return list;
  }();
  return parts;
}

// Searches one part: applies its moves as the enumeration would reach them (a bound that stops
// the descent on the way leaves the part empty), then enumerates below them. Nodes above the
// part's newFrom level were counted by the part before it, so the raced length counts each
// node the one-thread enumeration visits once.
template <typename Bounds>
Outcome searchPart(SearchRecord* r, Bounds& b, const Part& part, int phase1_length, int max_length,
                   const Watch& watch, SearchStats* stats) {
  b.newPhase1Length();
  for (int i = 0; i < kPartDepth; ++i) {
    r->face[i] = part.move[i] / 3;
    r->power[i] = part.move[i] % 3 + 1;
    b.phase1Move(r, i, part.move[i], phase1_length);
    if (i >= part.newFrom) ++stats->phase1Nodes;
    markLateGroupCube(r, i, phase1_length);
    if (phase1_length - i <= r->phase1_bound[i + 1]) return {Ended::UsedUp};
  }
  r->face[kPartDepth] = firstFace(r->face[kPartDepth - 1]);
  r->power[kPartDepth] = 1;
  return enumerate(r, b, kPartDepth, phase1_length, max_length, watch, stats);
}

// The work done so far, to judge whether the next length is worth racing.
inline uint64_t workOf(const SearchStats& s) {
  return s.phase1Nodes + s.phase2Nodes;
}

void addStats(SearchStats& to, SearchStats& from) {
  to.phase1Nodes += std::exchange(from.phase1Nodes, 0);
  to.phase2Calls += std::exchange(from.phase2Calls, 0);
  to.phase2Nodes += std::exchange(from.phase2Nodes, 0);
  to.racedLengths += std::exchange(from.racedLengths, 0);
  to.answersSetAside += std::exchange(from.answersSetAside, 0);
  to.answersOutOfOrder += std::exchange(from.answersOutOfOrder, 0);
}

// The phase-1 search: iterative deepening over the phase-1 length. Level 0 of the root's record
// holds the input cube's coordinates. With threads > 1, lengths worth it are raced. progress,
// when not empty, hears of each length as it starts (start: when the call started).
template <typename Bounds>
char* phase1Search(Searcher<Bounds>& root, int max_length, const Watch& watch, int mark_phases,
                   SolveStatus* status, unsigned threads,
                   const std::function<void(const SolveProgress&)>& progress,
                   Clock::time_point start) {
  std::vector<std::unique_ptr<Searcher<Bounds>>> helpers;
  std::vector<Searcher<Bounds>*> searchers{&root};
  uint64_t lastWork = 0;
  for (int phase1_length = 1;; ++phase1_length) {
    const uint64_t before = workOf(root.stats);
    if (progress)
      progress(
          {phase1_length, before, std::chrono::duration<double>(Clock::now() - start).count()});
    const bool race = threads > 1 && phase1_length > kPartDepth &&
                      lastWork >= raceWork.load(std::memory_order_relaxed);
    if (race && helpers.empty()) {
      for (unsigned w = 1; w < threads; ++w) {
        helpers.push_back(std::make_unique<Searcher<Bounds>>(root));
        helpers.back()->stats = SearchStats{};
        searchers.push_back(helpers.back().get());
      }
    }
    unsigned winner = 0;
    const Outcome o =
        race ? raceLength(
                   searchers.data(), threads, static_cast<int>(partList().size()), watch, &winner,
                   [&](Searcher<Bounds>& s, int j, const Watch& mine) {
                     return searchPart(&s.record, s.bounds, partList()[static_cast<size_t>(j)],
                                       phase1_length, max_length, mine, &s.stats);
                   })
             : searchLength(&root.record, root.bounds, phase1_length, max_length, watch,
                            &root.stats);
    for (const auto& h : helpers) addStats(root.stats, h->stats);
    lastWork = workOf(root.stats) - before;
    switch (o.ended) {
      case Ended::Found:
        *status = SolveStatus::Solved;
        return solutionToString(&searchers[winner]->record, o.length,
                                mark_phases ? phase1_length : -1);
      case Ended::Cancelled: *status = SolveStatus::Cancelled; return nullptr;
      case Ended::TimeLimit: *status = SolveStatus::TimeLimit; return nullptr;
      case Ended::TablesDamaged: *status = SolveStatus::TablesDamaged; return nullptr;
      case Ended::UsedUp:
      case Ended::Overtaken: break;
    }
    if (phase1_length >= max_length) {
      *status = SolveStatus::MoveLimit;
      return nullptr;
    }
  }
}

// The 18 moves as cubie cubes, made once by the cube model.
const std::array<CubieCube, MOVE_COUNT>& moveCubes() {
  static const std::array<CubieCube, MOVE_COUNT> cubes = [] {
    std::array<CubieCube, MOVE_COUNT> list{};
    for (int m = 0; m < MOVE_COUNT; ++m) {
      list[static_cast<size_t>(m)] = solved_cubiecube();
      apply_move(list[static_cast<size_t>(m)], m);
    }
    return list;
  }();
  return cubes;
}

// Whether the answer's moves take the cube to the solved cube. The tables were checked when they
// were loaded, but a cache file rewritten under the running process changes what the search
// reads, and then its answers: each one is checked before anyone sees it. The moves are applied
// as the cube model's multiply() does, without its cases for mirror images (no cube here is
// one), which makes the check a small part of even the quickest search.
bool solves(const CubieCube& cube, const char* answer) {
  std::vector<int> moves;
  if (!parse_moves(answer, moves)) return false;
  CubieCube turned = cube;
  for (const int m : moves) {
    const CubieCube& move = moveCubes()[static_cast<size_t>(m)];
    CubieCube next;
    for (int i = 0; i < 8; ++i) {
      next.cp[i] = turned.cp[move.cp[i]];
      next.co[i] = static_cast<int8_t>((turned.co[move.cp[i]] + move.co[i]) % 3);
    }
    for (int i = 0; i < 12; ++i) {
      next.ep[i] = turned.ep[move.ep[i]];
      next.eo[i] = static_cast<int8_t>(turned.eo[move.ep[i]] ^ move.eo[i]);
    }
    turned = next;
  }
  static const CubieCube solved = solved_cubiecube();
  return memcmp(&turned, &solved, sizeof turned) == 0;
}

// The length of the solved cube's answer: the first the enumeration accepts for it (the
// search's tests pin it).
constexpr int kSolvedCubeAnswerLength = 13;

// How long a search on speed tables taken unchecked runs before they are checked after all:
// hashing them costs about 5.5 ms here, so a search that runs this long pays at most about a
// quarter more for the check, and a cube's search usually ends in a few milliseconds.
constexpr auto kUncheckedSearchTime = std::chrono::milliseconds(20);

// The answer of the solved cube where its usual one is not given: no moves.
char* emptyAnswer(SolveStatus* status) {
  auto* text = static_cast<char*>(calloc(1, 1));
  if (text != nullptr) *status = SolveStatus::AlreadySolved;
  return text;
}

bool isSolved(const CubieCube& cube) {
  const CubieCube solved = solved_cubiecube();
  return std::equal(cube.cp, cube.cp + 8, solved.cp) &&
         std::equal(cube.co, cube.co + 8, solved.co) &&
         std::equal(cube.ep, cube.ep + 12, solved.ep) &&
         std::equal(cube.eo, cube.eo + 12, solved.eo);
}

// Runs the phase-1 search with one kind of bounds and adds its work to *stats (may be null).
template <typename Bounds>
char* searchWith(const Bounds& bounds, const SearchRecord& start, int max_length,
                 const Watch& watch, int mark_phases, SolveStatus* status, SearchStats* stats,
                 unsigned threads, const std::function<void(const SolveProgress&)>& progress,
                 Clock::time_point begun) {
  Searcher<Bounds> root{start, bounds, {}};
  char* text = phase1Search(root, max_length, watch, mark_phases, status, threads, progress, begun);
  if (stats != nullptr) addStats(*stats, root.stats);
  return text;
}

// The first answer of a cube of 54 readable characters (facelets); the request's facelets are
// not read.
char* firstAnswer(const char* facelets, const SolveRequest& request, SolveStatus* status,
                  SearchStats* stats) {
  const int max_length = request.max_length;
  const int mark_phases = request.mark_phases ? 1 : 0;
  const char* table_dir = request.table_dir;
  const SearchKind kind = request.kind;
  const std::atomic<bool>* cancel = request.cancel;
  // The time limit counts from the start of the call, on a clock that only moves forward.
  const Clock::time_point begun = Clock::now();
  const Watch watch{begun + std::chrono::seconds(request.time_limit), cancel};
  if (max_length > LEVEL_COUNT - 1) {
    *status = SolveStatus::BadArgument;
    return nullptr;
  }
  tables::prepare_search(table_dir);

  CubieCube* cc = nullptr;
  *status = validate(facelets, &cc);
  if (*status != SolveStatus::Solved) return nullptr;
  CoordCube* c = get_coordcube(cc);
  const CubieCube cube = *cc;
  free(cc);

  SearchRecord record{};
  record.twist[0] = c->twist;
  record.flip[0] = c->flip;
  record.parity[0] = c->parity;
  record.FRtoBR[0] = c->FRtoBR;
  record.URFtoDLF[0] = c->URFtoDLF;
  record.URtoUL[0] = c->URtoUL;
  record.UBtoDF[0] = c->UBtoDF;
  record.slice[0] = c->FRtoBR / SLICE_PERM_COUNT;
  free(c);
  // The search starts at phase-1 length 1, so the solved cube's usual answer has
  // kSolvedCubeAnswerLength moves (stored answers rely on it). Below that limit it is no
  // refusal, nor some shorter sequence that leads back to it: it gets the empty answer.
  if (max_length < kSolvedCubeAnswerLength && isSolved(cube)) return emptyAnswer(status);
  const tables::SpeedTables speed =
      tables::speed_tables(table_dir, kind == SearchKind::Fast, cancel);
  if (speed == tables::SpeedTables::Cancelled) {
    *status = SolveStatus::Cancelled;
    return nullptr;
  }
  const unsigned workers = std::min(search_worker_count(request.threads), kMaxSearchWorkers);
  // Speed tables taken unchecked (a short run on a cache just copied, tables.cpp) are not
  // hashed before this search: any bytes they hold keep its reads in range, and its answer is
  // checked below like every answer. A search on them that gives no checked answer, or that
  // runs past kUncheckedSearchTime, has them checked; found damaged, they are set aside and the
  // cube is searched again without them, as a run that had checked them first would have.
  bool onUnchecked = false;
  const auto search = [&](tables::SpeedTables in_place) -> char* {
    char* text = [&] {
      if (kind != SearchKind::Plain &&
          (in_place == tables::SpeedTables::Ready || in_place == tables::SpeedTables::Unchecked)) {
        FastBounds fast{};
        // A distance table that leads nowhere is not trusted: the plain bounds give the answer.
        if (fast.start(&record, cube)) {
          Watch checking = watch;
          if (in_place == tables::SpeedTables::Unchecked) {
            onUnchecked = true;
            checking.checkTablesAt = begun + kUncheckedSearchTime;
            checking.tablesDamaged = tables::unchecked_speed_tables_damaged;
          }
          return searchWith(fast, record, max_length, checking, mark_phases, status, stats, workers,
                            request.progress, begun);
        }
      }
      return searchWith(PlainBounds{}, record, max_length, watch, mark_phases, status, stats,
                        workers, request.progress, begun);
    }();
    // Under a time limit that stops the search before the solved cube's usual answer, the
    // solved cube is still no refusal either.
    if (text == nullptr && *status == SolveStatus::TimeLimit && isSolved(cube))
      return emptyAnswer(status);
    if (text != nullptr && !solves(cube, text)) {
      free(text);
      *status = SolveStatus::TablesDamaged;
      return nullptr;
    }
    return text;
  };
  char* text = search(speed);
  if (text == nullptr && onUnchecked && *status != SolveStatus::Cancelled &&
      tables::unchecked_speed_tables_damaged())
    text = search(tables::speed_tables(table_dir, kind == SearchKind::Fast, cancel));
  return text;
}

}  // namespace

int totalDepth(SearchRecord* record, int phase1_length, int max_length) {
  PlainBounds plain;
  return phase2Search(record, phase1_length, max_length, plain, nullptr);
}

char* solutionToString(const SearchRecord* record, int length, int boundary) {
  auto* text = static_cast<char*>(calloc(static_cast<size_t>(3 * length + 5), 1));
  if (text == nullptr) return nullptr;
  static constexpr char kFaces[] = "URFDLB";
  static constexpr char kPieces[] = "2 ' . ";  // "2 ", "' " and the phase mark ". "
  char* out = text;
  for (int i = 0; i < length; ++i) {
    *out++ = kFaces[record->face[i]];
    switch (record->power[i]) {
      case 1: *out++ = ' '; break;
      case 2:
        *out++ = kPieces[0];
        *out++ = kPieces[1];
        break;
      case 3:
        *out++ = kPieces[2];
        *out++ = kPieces[3];
        break;
      default: break;
    }
    if (i == boundary - 1) {
      *out++ = kPieces[4];
      *out++ = kPieces[5];
    }
  }
  return text;
}

SolveResult solve(const SolveRequest& request) {
  if (request.goal == SolveGoal::Shortest) return solve_shortest(request);
  SolveResult result;
  if (request.facelets.size() != 54) {
    result.status = SolveStatus::WrongLength;
    return result;
  }
  // Copy into a terminated buffer of our own: the view need not be terminated.
  char buffer[55];
  memcpy(buffer, request.facelets.data(), 54);
  buffer[54] = 0;
  char* text = firstAnswer(buffer, request, &result.status, &result.stats);
  if (text != nullptr) {
    result.answer.emplace(text);
    free(text);
  }
  return result;
}

namespace {

// The text of a result's answer for the C entry points: a new malloc'ed copy, or NULL.
char* answerText(const SolveResult& result) {
  if (!result.answer) return nullptr;
  auto* text = static_cast<char*>(malloc(result.answer->size() + 1));
  if (text != nullptr) memcpy(text, result.answer->c_str(), result.answer->size() + 1);
  return text;
}

}  // namespace

extern "C" char* solution(const char* facelets, int max_length, int time_limit, int mark_phases,
                          const char* table_dir) {
  SolveRequest request;
  request.facelets = std::string_view(facelets, 54);
  request.max_length = max_length;
  request.time_limit = time_limit;
  request.mark_phases = mark_phases != 0;
  request.table_dir = table_dir;
  return answerText(solve(request));
}

char* solution(std::string_view facelets, int max_length, int time_limit, int mark_phases,
               const char* table_dir, SolveStatus* status) {
  return solve_cube(facelets, max_length, time_limit, mark_phases, table_dir, status,
                    SearchKind::Auto, nullptr);
}

char* solve_cube(std::string_view facelets, int max_length, int time_limit, int mark_phases,
                 const char* table_dir, SolveStatus* status, SearchKind kind, SearchStats* stats,
                 const std::atomic<bool>* cancel, int threads) {
  SolveRequest request;
  request.facelets = facelets;
  request.max_length = max_length;
  request.time_limit = time_limit;
  request.mark_phases = mark_phases != 0;
  request.table_dir = table_dir;
  request.kind = kind;
  request.cancel = cancel;
  request.threads = threads;
  SolveResult result = solve(request);
  if (status != nullptr) *status = result.status;
  if (stats != nullptr) addStats(*stats, result.stats);
  return answerText(result);
}

bool speed_tables_building() {
  return symmetry::building();
}
