#include "search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "coordcube.h"
#include "cubiecube.h"
#include "facecube.h"
#include "symmetry_tables.h"

namespace {

constexpr int kMaxLevels = 31;  // the record holds levels 0..30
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

SolveStatus statusOfVerify(int code) {
  switch (code) {
    case -2: return SolveStatus::EdgeMissing;
    case -3: return SolveStatus::EdgeFlipped;
    case -4: return SolveStatus::CornerMissing;
    case -5: return SolveStatus::CornerTwisted;
    default: return SolveStatus::PiecesExchanged;
  }
}

inline int phase1Bound(int flip, int twist, int slice) {
  const int byFlip = getPruning(Slice_Flip_Prun, SLICE_COUNT * flip + slice);
  const int byTwist = getPruning(Slice_Twist_Prun, SLICE_COUNT * twist + slice);
  return byFlip > byTwist ? byFlip : byTwist;
}

// The cubes one move away from a level's cube, evaluated together (faster search only).
struct Children {
  bool ready;
  int16_t twist[MOVE_COUNT];
  int16_t flip[MOVE_COUNT];
  int16_t slice[MOVE_COUNT];
  int8_t bound[MOVE_COUNT];   // the pruning tables' bound
  bool inGroup[MOVE_COUNT];   // on the last level: the move reaches the phase-2 group
  int64_t index[MOVE_COUNT];  // entry in the phase-1 distance table, where it will be read
};

// What the faster search keeps per level besides the record: the whole corner permutation, the
// order of the U/D edges (phase 2 only), and the phase-1 bound before the cut marker replaces it.
struct ExtraLevels {
  int32_t cornerPerm[31];
  int32_t udEdge[31];
  int32_t phase1Exact[31];
  // Phase-2 coordinates carried through the phase-1 moves stay valid from one phase-2 call to
  // the next up to the first level whose move has changed since.
  int cornersValid;
  int edgesValid;
  int permValid;
  Children children[31];
};

// Phase-2 coordinates carried through the phase-1 moves up to level `to`: from level 0, or
// (faster search) from the first level whose move has changed since the last time.
void carryCorners(SearchRecord* r, ExtraLevels* x, int to) {
  for (int i = x ? std::exchange(x->cornersValid, to) : 0; i < to; ++i) {
    const int m = moveOf(r, i);
    r->URFtoDLF[i + 1] = URFtoDLF_Move[r->URFtoDLF[i]][m];
    r->FRtoBR[i + 1] = FRtoBR_Move[r->FRtoBR[i]][m];
    r->parity[i + 1] = parityMove[r->parity[i]][m];
  }
}

void carryEdges(SearchRecord* r, ExtraLevels* x, int to) {
  for (int i = x ? std::exchange(x->edgesValid, to) : 0; i < to; ++i) {
    const int m = moveOf(r, i);
    r->URtoUL[i + 1] = URtoUL_Move[r->URtoUL[i]][m];
    r->UBtoDF[i + 1] = UBtoDF_Move[r->UBtoDF[i]][m];
  }
}

void carryCornerPerm(const SearchRecord* r, ExtraLevels* x, int to) {
  for (int i = std::exchange(x->permValid, to); i < to; ++i)
    x->cornerPerm[i + 1] = symmetry::tables->cornerPermMove[x->cornerPerm[i]][moveOf(r, i)];
}

// The U/D edges' order follows from URtoDF and the parity of their permutation, which is the
// cube's permutation parity combined with that of the slice edges' order.
inline int udEdgeOf(int URtoDF, int parity, int FRtoBR) {
  return symmetry::tables
      ->udEdgeOfURtoDF[URtoDF][parity ^ symmetry::tables->slicePermParity[FRtoBR]];
}

// Before the last phase-1 level's moves are tried, start fetching what phase 2 will read for
// each of them that reaches the phase-2 group.
void prefetchPhase2(SearchRecord* r, ExtraLevels* x, int n, int from) {
  const Children& c = x->children[n];
  carryCorners(r, x, n);
  carryEdges(r, x, n);
  carryCornerPerm(r, x, n);
  for (int m = from; m < MOVE_COUNT; ++m) {
    if (!c.inGroup[m]) continue;
    const int urf = URFtoDLF_Move[r->URFtoDLF[n]][m];
    const int fr = FRtoBR_Move[r->FRtoBR[n]][m];
    const int parity = parityMove[r->parity[n]][m];
    __builtin_prefetch(&Slice_URFtoDLF_Parity_Prun[((24 * urf + fr) * 2 + parity) / 2]);
    const int urdf =
        MergeURtoULandUBtoDF[URtoUL_Move[r->URtoUL[n]][m]][UBtoDF_Move[r->UBtoDF[n]][m]];
    __builtin_prefetch(&Slice_URtoDF_Parity_Prun[((24 * urdf + fr) * 2 + parity) / 2]);
    const int64_t i = symmetry::phase2Index(symmetry::tables->cornerPermMove[x->cornerPerm[n]][m],
                                            udEdgeOf(urdf, parity, fr));
    __builtin_prefetch(&symmetry::phase2Near[i / symmetry::NEAR_LINE_ENTRIES]);
  }
}

// Fills x->children[n] for the cube at level n, starting every memory read before using any.
void evaluateChildren(SearchRecord* r, ExtraLevels* x, int n, int phase1_length) {
  Children& c = x->children[n];
  c.ready = true;
  const int firstAllowed = n > 0 ? firstFace(r->face[n - 1]) : 0;
  const int from = 3 * firstAllowed;
  for (int m = from; m < MOVE_COUNT; ++m) {
    c.flip[m] = flipMove[r->flip[n]][m];
    c.twist[m] = twistMove[r->twist[n]][m];
    c.slice[m] = static_cast<int16_t>(FRtoBR_Move[24 * r->slice[n]][m] / 24);
    c.inGroup[m] = (c.twist[m] | c.flip[m] | c.slice[m]) == 0;
    if (n == phase1_length - 1) continue;  // the last level needs no table
    __builtin_prefetch(&symmetry::tables->flipSliceClassSym[2048 * c.slice[m] + c.flip[m]]);
    __builtin_prefetch(&Slice_Flip_Prun[(SLICE_COUNT * c.flip[m] + c.slice[m]) / 2]);
    __builtin_prefetch(&Slice_Twist_Prun[(SLICE_COUNT * c.twist[m] + c.slice[m]) / 2]);
  }
  if (n == phase1_length - 1) {
    prefetchPhase2(r, x, n, from);
    return;
  }
  for (int m = from; m < MOVE_COUNT; ++m) {
    c.bound[m] = static_cast<int8_t>(phase1Bound(c.flip[m], c.twist[m], c.slice[m]));
    // Never read where the cheap bound decides; nor on the level before last, where a cube
    // one move from the group by the pruning tables practically always is.
    if (c.bound[m] >= phase1_length - n || n == phase1_length - 2) continue;
    c.index[m] = symmetry::phase1Index(c.twist[m], c.flip[m], c.slice[m]);
    __builtin_prefetch(&symmetry::phase1Distance[c.index[m] >> 2]);
  }
}

template <bool Fast>
int phase2Search(SearchRecord* r, int d1, int max_length, ExtraLevels* x, SearchStats* stats);

// The phase-1 distance table stores distances modulo 3. Along the search the parent's exact
// distance minus one, lifted to the child's remainder, is the child's exact distance (a move
// changes the distance by at most one); only the root's distance is found by walking towards
// the goal, one closer neighbour at a time.

inline int phase1Mod3(int twist, int flip, int slice) {
  return symmetry::distanceMod3(symmetry::phase1Distance,
                                symmetry::phase1Index(twist, flip, slice));
}

// Exact number of moves to the phase-2 group.
int phase1Distance(int twist, int flip, int slice) {
  int mod3 = phase1Mod3(twist, flip, slice);
  int steps = 0;
  while (twist != 0 || flip != 0 || slice != 0) {
    const int closer = (mod3 + 2) % 3;
    for (int m = 0; m < MOVE_COUNT; ++m) {
      const int t = twistMove[twist][m];
      const int f = flipMove[flip][m];
      const int s = FRtoBR_Move[24 * slice][m] / 24;
      if (phase1Mod3(t, f, s) == closer) {
        twist = t;
        flip = f;
        slice = s;
        mod3 = closer;
        break;
      }
    }
    ++steps;
  }
  return steps;
}

// The phase-1 search (iterative deepening over the phase-1 length). Level 0 of the record
// holds the input cube's coordinates. With Fast, the bounds also use the extra distance
// tables; the enumeration and every step rule are the same, so the answer is the same.
template <bool Fast>
char* phase1Search(SearchRecord* r, ExtraLevels* x, int max_length, int time_limit, int mark_phases,
                   SolveStatus* status, SearchStats* stats, const std::atomic<bool>* cancel) {
  const std::time_t start = std::time(nullptr);
  if constexpr (Fast) x->phase1Exact[0] = phase1Distance(r->twist[0], r->flip[0], r->slice[0]);
  int n = 0;
  int phase1_length = 1;
  r->face[0] = U;
  r->power[0] = 0;
  r->phase1_bound[1] = 1;
  for (;;) {
    // Choose the move at level n: descend when the bound leaves room, else the next power,
    // else the next face; a used-up level returns to the one above.
    if (phase1_length - n > r->phase1_bound[n + 1]) {
      r->face[n + 1] = firstFace(r->face[n]);
      r->power[n + 1] = 1;
      ++n;
    } else {
      for (;;) {
        if (++r->power[n] <= 3) break;
        r->power[n] = 1;
        ++r->face[n];
        if (n > 0)
          while (r->face[n] <= kLastFace && skipped(r->face[n], r->face[n - 1])) ++r->face[n];
        if (r->face[n] <= kLastFace) break;
        // Level used up. The clock and the caller's cancel flag are read only here.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
          *status = SolveStatus::Cancelled;
          return nullptr;
        }
        if (std::time(nullptr) - start > time_limit) {
          *status = SolveStatus::TimeLimit;
          return nullptr;
        }
        if (n > 0) {
          --n;  // the move of the level above gets its next power
          continue;
        }
        if (phase1_length >= max_length) {
          *status = SolveStatus::MoveLimit;
          return nullptr;
        }
        ++phase1_length;
        r->face[0] = U;
        r->power[0] = 1;
        if constexpr (Fast) x->children[0].ready = false;
        break;
      }
    }

    // Apply the move of level n.
    const int m = moveOf(r, n);
    if constexpr (Fast) {
      x->cornersValid = std::min(x->cornersValid, n);
      x->edgesValid = std::min(x->edgesValid, n);
      x->permValid = std::min(x->permValid, n);
    }
    if constexpr (Fast) {
      // All moves of a level are evaluated together when the level is first entered, so that
      // their reads of the big tables overlap instead of waiting for each other.
      if (!x->children[n].ready) evaluateChildren(r, x, n, phase1_length);
      const Children& c = x->children[n];
      x->children[n + 1].ready = false;
      r->flip[n + 1] = c.flip[m];
      r->twist[n + 1] = c.twist[m];
      r->slice[n + 1] = c.slice[m];
      if (n == phase1_length - 1) {
        // On the last level only reaching the phase-2 group matters.
        r->phase1_bound[n + 1] = (c.twist[m] | c.flip[m] | c.slice[m]) != 0;
      } else if (c.bound[m] < phase1_length - n && n < phase1_length - 2) {
        // The pruning tables' bound would let the search descend: the exact distance decides.
        x->phase1Exact[n + 1] = symmetry::liftMod3(
            x->phase1Exact[n] - 1, symmetry::distanceMod3(symmetry::phase1Distance, c.index[m]));
        r->phase1_bound[n + 1] = x->phase1Exact[n + 1];
      } else {
        r->phase1_bound[n + 1] = c.bound[m];
      }
    } else {
      r->flip[n + 1] = flipMove[r->flip[n]][m];
      r->twist[n + 1] = twistMove[r->twist[n]][m];
      r->slice[n + 1] = FRtoBR_Move[24 * r->slice[n]][m] / 24;
      r->phase1_bound[n + 1] = phase1Bound(r->flip[n + 1], r->twist[n + 1], r->slice[n + 1]);
    }
    if (stats) ++stats->phase1Nodes;

    // Evaluate level n + 1. A phase-2 cube reached in the last four levels is not extended;
    // only one reached at exactly the phase-1 length is handed to phase 2.
    if (r->phase1_bound[n + 1] != 0 || n < phase1_length - 5) continue;
    r->phase1_bound[n + 1] = kCutMarker;
    if (n != phase1_length - 1) continue;
    const int s = phase2Search<Fast>(r, phase1_length, max_length, x, stats);
    if (s < 0) continue;
    const int last1 = r->face[phase1_length - 1];
    const int first2 = r->face[phase1_length];
    if (s == phase1_length || (last1 != first2 && last1 != first2 + 3)) {
      *status = SolveStatus::Solved;
      return solutionToString(r, s, mark_phases ? phase1_length : -1);
    }
  }
}

// Checks a facelet string of 54 readable characters; on success *cube receives its cubie cube
// (the caller frees it).
SolveStatus validate(const char* facelets, CubieCube** cube) {
  int count[6] = {};
  for (int i = 0; i < 54; ++i) {
    switch (facelets[i]) {
      case 'U': ++count[U]; break;
      case 'R': ++count[R]; break;
      case 'F': ++count[F]; break;
      case 'D': ++count[D]; break;
      case 'L': ++count[L]; break;
      case 'B': ++count[B]; break;
      default: return SolveStatus::BadCharacter;
    }
  }
  for (int c : count)
    if (c != 9) return SolveStatus::WrongCounts;

  FaceCube* fc = get_facecube_fromstring(facelets);
  CubieCube* cc = toCubieCube(fc);
  const int code = verify(cc);
  // A piece is recognised by two of its colours only; make sure the pieces found really show
  // the painted colours (a U and a D sticker exchanged between two corners would otherwise
  // pass as the solved cube). Centres are not compared: they only name the faces.
  bool faithful = true;
  if (code == 0) {
    FaceCube* back = toFaceCube(cc);
    for (int k = 0; k < 54; ++k)
      if (k % 9 != 4 && back->f[k] != fc->f[k]) faithful = false;
    free(back);
  }
  free(fc);
  if (code != 0 || !faithful) {
    free(cc);
    return code != 0 ? statusOfVerify(code) : SolveStatus::UnknownPiece;
  }
  *cube = cc;
  return SolveStatus::Solved;
}

char* solve(const char* facelets, int max_length, int time_limit, int mark_phases,
            const char* table_dir, SolveStatus* status, SearchKind kind, SearchStats* stats,
            const std::atomic<bool>* cancel) {
  if (max_length > kMaxLevels - 1) {
    *status = SolveStatus::BadArgument;
    return nullptr;
  }
  if (!PRUNING_INITED.load(std::memory_order_acquire)) initPruning(table_dir);

  CubieCube* cc = nullptr;
  *status = validate(facelets, &cc);
  if (*status != SolveStatus::Solved) return nullptr;
  CoordCube* c = get_coordcube(cc);
  ExtraLevels extra{};
  extra.cornerPerm[0] = getURFtoDLB(cc);
  free(cc);

  SearchRecord record{};
  record.twist[0] = c->twist;
  record.flip[0] = c->flip;
  record.parity[0] = c->parity;
  record.FRtoBR[0] = c->FRtoBR;
  record.URFtoDLF[0] = c->URFtoDLF;
  record.URtoUL[0] = c->URtoUL;
  record.UBtoDF[0] = c->UBtoDF;
  record.slice[0] = c->FRtoBR / 24;
  free(c);
  if (kind == SearchKind::Fast && !symmetry::wait_until_ready(table_dir, cancel)) {
    *status = SolveStatus::Cancelled;
    return nullptr;
  }
  if (kind != SearchKind::Plain && symmetry::ready())
    return phase1Search<true>(&record, &extra, max_length, time_limit, mark_phases, status, stats,
                              cancel);
  return phase1Search<false>(&record, &extra, max_length, time_limit, mark_phases, status, stats,
                             cancel);
}

inline int phase2CornerBound(const SearchRecord* r, int n) {
  return getPruning(Slice_URFtoDLF_Parity_Prun,
                    (24 * r->URFtoDLF[n] + r->FRtoBR[n]) * 2 + r->parity[n]);
}

inline int phase2EdgeBound(const SearchRecord* r, int n) {
  return getPruning(Slice_URtoDF_Parity_Prun,
                    (24 * r->URtoDF[n] + r->FRtoBR[n]) * 2 + r->parity[n]);
}

template <bool Fast>
int phase2Search(SearchRecord* r, int d1, int max_length, ExtraLevels* x, SearchStats* stats) {
  if (stats) ++stats->phase2Calls;
  const int phase2_limit = max_length - d1 < 10 ? max_length - d1 : 10;

  // Carry the corner coordinates through the phase-1 moves and try the cheaper bound first.
  carryCorners(r, Fast ? x : nullptr, d1);
  const int cornerBound = phase2CornerBound(r, d1);
  if (cornerBound > phase2_limit) return -1;

  carryEdges(r, Fast ? x : nullptr, d1);
  r->URtoDF[d1] = MergeURtoULandUBtoDF[r->URtoUL[d1]][r->UBtoDF[d1]];
  const int edgeBound = phase2EdgeBound(r, d1);
  if (edgeBound > phase2_limit) return -1;

  r->phase2_bound[d1] = cornerBound > edgeBound ? cornerBound : edgeBound;
  if constexpr (Fast) {
    carryCornerPerm(r, x, d1);
    x->udEdge[d1] = udEdgeOf(r->URtoDF[d1], r->parity[d1], r->FRtoBR[d1]);
    r->phase2_bound[d1] =
        std::max(r->phase2_bound[d1], symmetry::phase2Distance(x->cornerPerm[d1], x->udEdge[d1]));
    if (r->phase2_bound[d1] > phase2_limit) return -1;
  }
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
    r->URFtoDLF[n + 1] = URFtoDLF_Move[r->URFtoDLF[n]][m];
    r->FRtoBR[n + 1] = FRtoBR_Move[r->FRtoBR[n]][m];
    r->parity[n + 1] = parityMove[r->parity[n]][m];
    r->URtoDF[n + 1] = URtoDF_Move[r->URtoDF[n]][m];
    const int byEdges = phase2EdgeBound(r, n + 1);
    const int byCorners = phase2CornerBound(r, n + 1);
    r->phase2_bound[n + 1] = byEdges > byCorners ? byEdges : byCorners;
    if constexpr (Fast) {
      // As in phase 1, read the big table only where the other bounds let the search descend.
      x->cornerPerm[n + 1] = symmetry::tables->cornerPermMove[x->cornerPerm[n]][m];
      x->udEdge[n + 1] = symmetry::tables->udEdgeMove[x->udEdge[n]][m];
      if (r->phase2_bound[n + 1] < (d1 + phase2_length) - n)
        r->phase2_bound[n + 1] =
            std::max(r->phase2_bound[n + 1],
                     symmetry::phase2Distance(x->cornerPerm[n + 1], x->udEdge[n + 1]));
    }
    if (stats) ++stats->phase2Nodes;
    if (r->phase2_bound[n + 1] == 0) return d1 + phase2_length;
  }
}

}  // namespace

int totalDepth(SearchRecord* record, int phase1_length, int max_length) {
  return phase2Search<false>(record, phase1_length, max_length, nullptr, nullptr);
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

extern "C" char* solution(const char* facelets, int max_length, int time_limit, int mark_phases,
                          const char* table_dir) {
  SolveStatus status = SolveStatus::Solved;
  return solve(facelets, max_length, time_limit, mark_phases, table_dir, &status, SearchKind::Auto,
               nullptr, nullptr);
}

char* solution(std::string_view facelets, int max_length, int time_limit, int mark_phases,
               const char* table_dir, SolveStatus* status) {
  return solve_cube(facelets, max_length, time_limit, mark_phases, table_dir, status,
                    SearchKind::Auto, nullptr);
}

char* solve_cube(std::string_view facelets, int max_length, int time_limit, int mark_phases,
                 const char* table_dir, SolveStatus* status, SearchKind kind, SearchStats* stats,
                 const std::atomic<bool>* cancel) {
  SolveStatus local = SolveStatus::Solved;
  if (status == nullptr) status = &local;
  if (facelets.size() != 54) {
    *status = SolveStatus::WrongLength;
    return nullptr;
  }
  // Copy into a terminated buffer of our own: the view need not be terminated.
  char buffer[55];
  memcpy(buffer, facelets.data(), 54);
  buffer[54] = 0;
  return solve(buffer, max_length, time_limit, mark_phases, table_dir, status, kind, stats, cancel);
}

SolveStatus check_facelets(std::string_view facelets) {
  if (facelets.size() != 54) return SolveStatus::WrongLength;
  char buffer[55];
  memcpy(buffer, facelets.data(), 54);
  buffer[54] = 0;
  CubieCube* cube = nullptr;
  const SolveStatus status = validate(buffer, &cube);
  free(cube);
  return status;
}

extern "C" void patternize(const char* facelets, const char* pattern, char* out) {
  FaceCube* cubeFaces = get_facecube_fromstring(facelets);
  FaceCube* patternFaces = get_facecube_fromstring(pattern);
  CubieCube* cube = toCubieCube(cubeFaces);
  CubieCube* patternCube = toCubieCube(patternFaces);
  CubieCube* result = get_cubiecube();
  invCubieCube(patternCube, result);
  multiply(result, cube);
  FaceCube* resultFaces = toFaceCube(result);
  to_String(resultFaces, out);
  free(cubeFaces);
  free(patternFaces);
  free(cube);
  free(patternCube);
  free(result);
  free(resultFaces);
}

std::string describe_refusal(SolveStatus status, std::string_view facelets,
                             const char* const face_names[6], int max_length, int time_limit) {
  switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::WrongLength:
      return "expected exactly 54 letters, got " + std::to_string(facelets.size());
    case SolveStatus::BadCharacter: {
      for (size_t i = 0; i < facelets.size() && i < 54; ++i) {
        const auto c = static_cast<unsigned char>(facelets[i]);
        if (strchr("URFDLB", c) != nullptr && c != 0) continue;
        char shown[16];
        if (c >= 0x21 && c < 0x7F) {
          snprintf(shown, sizeof shown, "'%c'", c);
        } else {
          snprintf(shown, sizeof shown, "byte 0x%02X", c);
        }
        return std::string("character ") + shown + " at position " + std::to_string(i + 1) +
               " is not one of U R F D L B";
      }
      return "a character is not one of U R F D L B";
    }
    case SolveStatus::WrongCounts: {
      static constexpr char kLetters[] = "URFDLB";
      int count[6] = {};
      for (size_t i = 0; i < facelets.size() && i < 54; ++i) {
        const char* at = strchr(kLetters, facelets[i]);
        if (at != nullptr && *at != 0) ++count[at - kLetters];
      }
      std::string text;
      for (int k = 0; k < 6; ++k) {
        if (count[k] == 9) continue;
        if (!text.empty()) text += ", ";
        text += std::string(face_names[k]) + " " + std::to_string(count[k]) + "x";
      }
      return text + " (each must occur 9 times)";
    }
    case SolveStatus::EdgeMissing: return "an edge piece is missing and another appears twice";
    case SolveStatus::EdgeFlipped: return "an edge piece is flipped";
    case SolveStatus::CornerMissing: return "a corner piece is missing and another appears twice";
    case SolveStatus::CornerTwisted: return "a corner piece is twisted";
    case SolveStatus::PiecesExchanged: return "two pieces are exchanged";
    case SolveStatus::UnknownPiece: return "a corner or edge shows colours no real piece has";
    case SolveStatus::MoveLimit:
      return "no solution within " + std::to_string(max_length) +
             (max_length == 1 ? " move" : " moves");
    case SolveStatus::TimeLimit:
      return "no solution within " + std::to_string(time_limit) +
             (time_limit == 1 ? " second" : " seconds");
    case SolveStatus::BadArgument: return "the move limit must lie between 0 and 30";
    case SolveStatus::Cancelled: return "cancelled";
  }
  return "no solution";
}
