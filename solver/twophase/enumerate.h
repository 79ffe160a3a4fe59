// The two-phase search of one cube, from the coordinates at level 0 of its record: the first
// answer of the enumeration (enumerate.cpp), with one kind of bounds (bounds.h).
#ifndef QUORVEL_ENUMERATE_H
#define QUORVEL_ENUMERATE_H

#include <quorvel/search.h>

#include <functional>

#include "cubiecube.h"
#include "search_watch.h"

namespace twophase {

// Adds from's counters to to's, and zeroes from's.
void add_stats(SearchStats& to, SearchStats& from);

// The first answer with the pruning tables' bounds alone, as a new malloc'ed text (NULL, and
// *status says why, when there is none), its work added to *stats (may be null). The search
// uses up to `threads` workers, tells progress (when not empty) of each phase-1 length, and
// stops on the watch; begun is when the call started.
char* search_plain(const SearchRecord& start, int max_length, const Watch& watch, int mark_phases,
                   SolveStatus* status, SearchStats* stats, unsigned threads,
                   const std::function<void(const SolveProgress&)>& progress,
                   Clock::time_point begun);

// As search_plain(), with the exact distance tables too, the answer in *text; false, with
// nothing searched, when the phase-1 distance table proves wrong for the cube (a distance
// table that leads nowhere is not trusted).
bool search_fast(const SearchRecord& start, const CubieCube& cube, int max_length,
                 const Watch& watch, int mark_phases, SolveStatus* status, SearchStats* stats,
                 unsigned threads, const std::function<void(const SolveProgress&)>& progress,
                 Clock::time_point begun, char** text);

}  // namespace twophase

#endif  // QUORVEL_ENUMERATE_H
