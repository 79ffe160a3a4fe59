// The exact number of moves from a cube's twist, flip and slice to the phase-2 group, read from
// the speed tables' phase-1 distance table (which must be ready: symmetry::ready()).
//
// The table stores distances modulo 3. Along a search the parent's exact distance minus one,
// lifted to the child's remainder, is the child's exact distance (a move changes the distance by
// at most one); only a root's distance is found by walking towards the goal, one closer
// neighbour at a time.
#ifndef QUORVEL_PHASE1_DISTANCE_H
#define QUORVEL_PHASE1_DISTANCE_H

#include "coordcube.h"
#include "symmetry_tables.h"

inline int phase1Mod3(int twist, int flip, int slice) {
  return symmetry::distanceMod3(symmetry::phase1Distance,
                                symmetry::phase1Index(twist, flip, slice));
}

// No cube is farther from the phase-2 group than this.
inline constexpr int kMaxPhase1Distance = 12;

// Exact number of moves to the phase-2 group, or -1 when the table leads nowhere (a wrong
// table: the walk must reach the group within kMaxPhase1Distance steps).
inline int phase1Distance(int twist, int flip, int slice) {
  int mod3 = phase1Mod3(twist, flip, slice);
  int steps = 0;
  while (twist != 0 || flip != 0 || slice != 0) {
    if (steps == kMaxPhase1Distance) return -1;
    const int closer = (mod3 + 2) % 3;
    bool found = false;
    for (int m = 0; m < MOVE_COUNT && !found; ++m) {
      const int t = below(twistMove[twist][m], TWIST_COUNT);
      const int f = below(flipMove[flip][m], FLIP_COUNT);
      const int s = sliceMove(slice, m);
      if (phase1Mod3(t, f, s) == closer) {
        twist = t;
        flip = f;
        slice = s;
        mod3 = closer;
        found = true;
      }
    }
    if (!found) return -1;
    ++steps;
  }
  return steps;
}

#endif  // QUORVEL_PHASE1_DISTANCE_H
