// Breadth-first distance tables over a symmetry-reduced state space, stored modulo 3 in two
// bits per entry, built on several threads. Used for the speed tables' phase-1 distances and
// for the shortest-answer search's large table.
#ifndef QUORVEL_SYMMETRIC_DISTANCES_H
#define QUORVEL_SYMMETRIC_DISTANCES_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "coordcube.h"
#include "symmetry_tables.h"
#include "workers.h"

namespace symmetry {

// A symmetry-reduced state space: classes of one coordinate times every value of another.
// Entry (c, e) stands for the class representative of c together with value e. A space
// provides: kClasses, kStride (entries per class in the table, a multiple of 4), kValues,
// kMoves/kMoveCount, classNeighbour(c, m, &c2, &s) (the class after move m and the symmetry
// that takes the moved cube back to that class's representative), valueNeighbour(e, m, s)
// (the second coordinate after move m and conjugation by s), conjValue(e, s), stabiliser(c).
// A space whose second coordinate moves differently in each class takes the class as well:
// valueNeighbour(c, e, m, s) (c: the class moved from) and conjValue(c, e, s).
inline int readEntry(const uint8_t* table, int64_t i) {
  const uint8_t byte =
      std::atomic_ref<const uint8_t>(table[i >> 2]).load(std::memory_order_relaxed);
  return (byte >> ((i & 3) * 2)) & 3;
}

// Stores v into an empty (3) entry; true when this call filled it.
inline bool fillEntry(uint8_t* table, int64_t i, int v) {
  const int shift = static_cast<int>(i & 3) * 2;
  const auto mask = static_cast<uint8_t>(~(((~v) & 3) << shift));
  const uint8_t old =
      std::atomic_ref<uint8_t>(table[i >> 2]).fetch_and(mask, std::memory_order_relaxed);
  return ((old >> shift) & 3) == 3;
}

// What a long fill is watched by: a cancel flag, read between pieces of work (null: none), and
// a report called now and then from one of the workers with the depth being filled, whether
// that depth is filled forward (from the entries at the depth before), the part of the classes
// of this depth done (0 to 1), and the entries filled before this depth.
struct FillWatch {
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(int depth, bool forward, double part, int64_t filled)> report;
};

template <typename Sp>
inline int valueAfter(const Sp& sp, int c, int e, int m, int s) {
  if constexpr (requires { sp.valueNeighbour(c, e, m, s); }) {
    return sp.valueNeighbour(c, e, m, s);
  } else {
    return sp.valueNeighbour(e, m, s);
  }
}

template <typename Sp>
inline int valueConjugated(const Sp& sp, int c, int e, int s) {
  if constexpr (requires { sp.conjValue(c, e, s); }) {
    return sp.conjValue(c, e, s);
  } else {
    return sp.conjValue(e, s);
  }
}

// Breadth-first distances modulo 3 from entry (0, 0), over several threads. Early depths expand the
// entries of the current depth (and fill every entry that a symmetry of the class makes
// equal); later depths look from each empty entry for a neighbour at the current depth, which
// keeps each class's entries together in memory. False when cancelled (the table is then
// incomplete). workers: the threads that fill it.
template <typename Sp>
bool fillDistances(const Sp& sp, uint8_t* table, const char* name, const FillWatch& watch = {},
                   unsigned workers = table_worker_count()) {
  const int64_t bytes = int64_t{sp.kClasses} * sp.kStride / 4;
  memset(table, 0xFF, static_cast<size_t>(bytes));
  const int64_t total = int64_t{sp.kClasses} * sp.kValues;
  int64_t done = 0;
  const uint16_t goalStab = sp.stabiliser(0);
  fillEntry(table, 0, 0);
  ++done;
  for (int s = 0; s < SYM_COUNT; ++s)
    if (goalStab & (1u << s))
      if (fillEntry(table, valueConjugated(sp, 0, 0, s), 0)) ++done;

  int64_t lastFrontier = done;
  for (int depth = 0; done < total; ++depth) {
    const int here = depth % 3;
    const int next = (depth + 1) % 3;
    const int64_t empty = total - done;
    // Expanding the frontier costs a few probes per frontier entry; looking back from every
    // empty entry costs up to one probe per move for each: expand while the frontier is small.
    const bool forward = lastFrontier * 4 < empty;
    const auto hereBits = static_cast<uint8_t>(here * 0x55);
    std::atomic<int> nextClass{0};
    std::atomic<bool> cancelled{false};
    std::vector<int64_t> found(workers, 0);
    auto work = [&](unsigned w) {
      int c2[MOVE_COUNT];
      int sym[MOVE_COUNT];
      int64_t count = 0;
      int pieces = 0;
      for (int c; (c = nextClass.fetch_add(16)) < sp.kClasses;) {
        // Counted whether or not there is a cancel flag: the reports go by the same count.
        ++pieces;
        if (watch.cancel != nullptr && (pieces & 63) == 0 &&
            watch.cancel->load(std::memory_order_relaxed)) {
          cancelled.store(true);
          break;
        }
        if (w == 0 && watch.report && (pieces & 63) == 1)
          watch.report(depth, forward, static_cast<double>(c) / sp.kClasses, done);
        for (int cc = c; cc < std::min(c + 16, sp.kClasses); ++cc) {
          const int64_t base = int64_t{cc} * sp.kStride;
          bool neighboursKnown = false;
          for (int byte = 0; byte < sp.kStride / 4; ++byte) {
            const uint8_t bits =
                std::atomic_ref<uint8_t>(table[base / 4 + byte]).load(std::memory_order_relaxed);
            // One bit per two-bit field: fields holding `here` (forward) or empty (backward).
            uint8_t fields;
            if (forward) {
              const uint8_t x = bits ^ hereBits;
              fields = static_cast<uint8_t>(~(x | (x >> 1)) & 0x55);
            } else {
              fields = static_cast<uint8_t>(bits & (bits >> 1) & 0x55);
            }
            if (fields == 0) continue;
            if (!neighboursKnown) {
              for (int k = 0; k < sp.kMoveCount; ++k)
                sp.classNeighbour(cc, sp.kMoves[k], &c2[k], &sym[k]);
              neighboursKnown = true;
            }
            for (int f = 0; f < 4; ++f) {
              if (!(fields & (1u << (2 * f)))) continue;
              const int e = 4 * byte + f;
              if (e >= sp.kValues) break;
              if (forward) {
                for (int k = 0; k < sp.kMoveCount; ++k) {
                  const int e2 = valueAfter(sp, cc, e, sp.kMoves[k], sym[k]);
                  const int64_t target = int64_t{c2[k]} * sp.kStride;
                  if (readEntry(table, target + e2) != 3) continue;
                  if (fillEntry(table, target + e2, next)) ++count;
                  const uint16_t stab = sp.stabiliser(c2[k]);
                  if (stab == 1) continue;
                  for (int s = 1; s < SYM_COUNT; ++s)
                    if (stab & (1u << s))
                      if (fillEntry(table, target + valueConjugated(sp, c2[k], e2, s), next))
                        ++count;
                }
              } else {
                for (int k = 0; k < sp.kMoveCount; ++k) {
                  const int e2 = valueAfter(sp, cc, e, sp.kMoves[k], sym[k]);
                  if (readEntry(table, int64_t{c2[k]} * sp.kStride + e2) == here) {
                    if (fillEntry(table, base + e, next)) ++count;
                    break;
                  }
                }
              }
            }
          }
        }
      }
      found[w] = count;
    };
    run_table_workers(workers, work);
    if (cancelled.load()) return false;
    lastFrontier = 0;
    for (int64_t f : found) lastFrontier += f;
    done += lastFrontier;
    if (lastFrontier == 0) break;  // unreachable entries: cannot happen for these spaces
    if (done < total)
      report_table_progress(name, static_cast<double>(done) / static_cast<double>(total));
  }
  return true;
}

}  // namespace symmetry

#endif  // QUORVEL_SYMMETRIC_DISTANCES_H
