#include "partial/partial_search.h"

#include <quorvel/cube.h>
#include <quorvel/limits.h>
#include <quorvel/moves.h>
#include <quorvel/search.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "cubiecube.h"
#include "optimal_table_index.h"
#include "partial/masks.h"
#include "phase1_distance.h"
#include "tables.h"
#include "workers.h"

namespace partial {

namespace {

int stickers(Kind kind) {
  return kind == Kind::Corner ? 3 : 2;
}

// The position of a piece's only goal slot, or -1 when it has several.
int goal_position(const TrackedPiece& p) {
  if (__builtin_popcount(p.goal) != 1) return -1;
  return __builtin_ctz(p.goal) / stickers(p.kind);
}

// The faces a position lies on, as a bit set.
unsigned position_faces(Kind kind, int position) {
  unsigned faces = 0;
  if (kind == Kind::Corner) {
    for (int f : corner_facelets(position)) faces |= 1u << (f / 9);
  } else {
    for (int f : edge_facelets(position)) faces |= 1u << (f / 9);
  }
  return faces;
}

// The faces all of a piece's goal slots lie on.
unsigned goal_faces(const TrackedPiece& p) {
  unsigned faces = 0x3F;
  for (int s = 0; s < kSlots; ++s)
    if ((p.goal >> s) & 1) faces &= position_faces(p.kind, s / stickers(p.kind));
  return faces;
}

using Clock = std::chrono::steady_clock;

// The whole-cube bound. Along an axis (the painting turned so that the axis is U-D), the
// painting may fix the cube's twist, flip and slice edges (places and order): every corner has
// a painted U or D sticker or two painted stickers, every edge a painted U or D sticker or two,
// and the four slice edges are all painted. Every cube that solves such a painting has them
// solved (each of those stickers faces its colour), so the distance of the twist, flip and
// slice edges to solved, the least over the two corner parities the grey pieces leave open, is
// a lower bound: read from the large table when it is ready, else the phase-1 distance (which
// ignores the slice edges' order and the parity).
struct AxisView {
  int rotation = 0;  // takes the axis to U-D
  uint8_t move[18] = {};
};

struct AxisState {
  int16_t twist = 0, flip = 0, slice = 0;
  int8_t distance[2] = {0, 0};  // for corner parity 0 and 1
};

constexpr int kFaceU = 0, kFaceD = 3;

// The twist, flip and FRtoBR value the painting fixes along U-D, or false when it does not fix
// them.
bool fixed_coordinates(const std::string& facelets, AxisState& out) {
  CubieCube cube{};
  bool edgeUsed[12] = {}, edgeSet[12] = {};
  auto colour = [&](int f) {
    const char c = facelets[f];
    return c == kGrey ? -1 : static_cast<int>(kFaceLetters.find(c));
  };
  for (int p = 0; p < 8; ++p) {
    const std::array<int, 3> f = corner_facelets(p);
    int o = -1, painted = 0, grey = -1;
    for (int j = 0; j < 3; ++j) {
      const int c = colour(f[j]);
      if (c == kFaceU || c == kFaceD) o = j;
      if (c < 0) grey = j;
      painted += c >= 0;
    }
    if (o < 0 && painted == 2) o = grey;
    if (o < 0) return false;
    cube.co[p] = static_cast<int8_t>(o);
  }
  int sliceFound = 0;
  for (int p = 0; p < 12; ++p) {
    const std::array<int, 2> f = edge_facelets(p);
    const int c0 = colour(f[0]), c1 = colour(f[1]);
    if (c0 == kFaceU || c0 == kFaceD) {
      cube.eo[p] = 0;
    } else if (c1 == kFaceU || c1 == kFaceD) {
      cube.eo[p] = 1;
    } else if (c0 >= 0 && c1 >= 0) {
      int found = -1;
      for (int e = 8; e < 12; ++e) {
        const std::array<int, 2> home = edge_colours(e);
        if (home[0] == c0 && home[1] == c1) found = e, cube.eo[p] = 0;
        if (home[0] == c1 && home[1] == c0) found = e, cube.eo[p] = 1;
      }
      if (found < 0 || edgeUsed[found]) return false;
      edgeUsed[found] = true;
      cube.ep[p] = static_cast<Edge>(found);
      edgeSet[p] = true;
      ++sliceFound;
    } else {
      return false;
    }
  }
  if (sliceFound != 4) return false;
  // The other pieces anywhere: the coordinates do not depend on them.
  int nextEdge = 0;
  for (int p = 0; p < 12; ++p) {
    if (edgeSet[p]) continue;
    while (edgeUsed[nextEdge]) ++nextEdge;
    edgeUsed[nextEdge] = true;
    cube.ep[p] = static_cast<Edge>(nextEdge);
  }
  for (int p = 0; p < 8; ++p) cube.cp[p] = static_cast<Corner>(p);
  out.twist = getTwist(&cube);
  out.flip = getFlip(&cube);
  out.slice = getFRtoBR(&cube);
  return true;
}

// The painting turned by the rotation: each sticker moved, its colour renamed.
std::string rotate_painting(const std::string& facelets, int r) {
  std::string out(54, kGrey);
  for (int i = 0; i < 54; ++i) {
    const char c = facelets[i];
    out[rotations().facelet[r][i]] =
        c == kGrey ? kGrey : kFaceLetters[rotations().face[r][kFaceLetters.find(c)]];
  }
  return out;
}

// What the threads of one length's search share: the stop, the first task (in move order) that
// found an answer, and the node count.
struct Shared {
  std::atomic<bool> halt{false};
  std::atomic<int> end{static_cast<int>(OptimalEnd::Proven)};
  std::atomic<int> best{std::numeric_limits<int>::max()};
  std::atomic<uint64_t> nodes{0};
};

struct Searcher {
  const PartialRequest& request;
  Shared* shared = nullptr;  // null: one thread
  int task = 0;              // the task this thread searches, in move order
  bool reporter = true;      // this thread calls the progress function
  bool abandoned = false;    // a task before this one found an answer
  uint64_t flushed = 0;      // nodes already added to shared->nodes
  std::vector<GroupTable> tables;
  std::vector<AxisView> axes;
  bool large = false;  // the axes read the large table, not the phase-1 distances
  std::vector<Kind> kinds;
  std::vector<uint32_t> goals;
  int count = 0;
  Clock::time_point start;
  Clock::time_point last_report;
  uint64_t nodes = 0;
  bool stopped = false;
  OptimalEnd end = OptimalEnd::Proven;
  int length = 0;
  int path[32] = {};
  std::vector<std::vector<int>> found;
  std::size_t want = 1;

  explicit Searcher(const PartialRequest& r) : request(r) {}

  int bound(const uint8_t* slots) const {
    int h = 0;
    for (const GroupTable& t : tables) h = std::max(h, table_distance(t, slots));
    return h;
  }

  // True when some table puts the slots farther than limit (the tables in turn, stopping at the
  // first that does).
  // A table that cuts moves one place forward, so that the tables that cut most are read first
  // (the order changes only the work, never the answer).
  bool exceeds(const uint8_t* slots, int limit) {
    for (std::size_t k = 0; k < tables.size(); ++k) {
      if (table_distance(tables[k], slots) > limit) {
        if (k > 0) std::swap(tables[k], tables[k - 1]);
        return true;
      }
    }
    return false;
  }

  // The child's axis state after move m (of the search's frame), from the parent's.
  void turn_axis(const AxisView& a, const AxisState& p, int m, AxisState& c) const {
    const int t = a.move[m];
    c.twist = static_cast<int16_t>(below(twistMove[p.twist][t], TWIST_COUNT));
    c.flip = static_cast<int16_t>(below(flipMove[p.flip][t], FLIP_COUNT));
    c.slice = static_cast<int16_t>(below(FRtoBR_Move[p.slice][t], FRtoBR_COUNT));
    if (large) {
      // A quarter turn changes the corner parity.
      const int q = optimal_table::parityAfter(0, t);
      const int64_t even = optimal_table::index(c.twist, c.flip, c.slice, 0);
      for (int k = 0; k < 2; ++k)
        c.distance[k] =
            static_cast<int8_t>(lift(p.distance[k ^ q], optimal_table::distanceMod3(even + k)));
    } else {
      const int d = lift(p.distance[0], phase1Mod3(c.twist, c.flip, c.slice / SLICE_PERM_COUNT));
      c.distance[0] = c.distance[1] = static_cast<int8_t>(d);
    }
  }

  // A child's exact distance from its parent's and its entry modulo 3.
  static int lift(int parent, int mod3) { return parent - 1 + (mod3 - parent + 301) % 3; }

  bool root_axis(const AxisView& a, const std::string& facelets, AxisState& s) const {
    if (!fixed_coordinates(rotate_painting(facelets, a.rotation), s)) return false;
    for (int k = 0; k < 2; ++k) {
      const int d = large ? optimal_table::exact_distance(s.twist, s.flip, s.slice, k)
                          : phase1Distance(s.twist, s.flip, s.slice / SLICE_PERM_COUNT);
      if (d < 0) return false;
      s.distance[k] = static_cast<int8_t>(d);
    }
    return true;
  }

  double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  void report() {
    const uint64_t total = shared != nullptr ? shared->nodes.load() : nodes;
    if (request.progress)
      request.progress(OptimalProgress{length, found.empty() ? -1 : length, total, seconds()});
    last_report = Clock::now();
  }

  void flush_nodes() {
    if (shared == nullptr) return;
    shared->nodes += nodes - flushed;
    flushed = nodes;
  }

  void halt(OptimalEnd why) {
    stopped = true;
    end = why;
    if (shared != nullptr) {
      shared->end = static_cast<int>(why);
      shared->halt = true;
    }
  }

  // Time, cancel and progress, looked at every few thousand nodes.
  void look_around() {
    if (shared != nullptr) {
      flush_nodes();
      if (shared->halt.load(std::memory_order_relaxed)) {
        stopped = true;
        end = static_cast<OptimalEnd>(shared->end.load());
        return;
      }
      if (want == 1 && shared->best.load(std::memory_order_relaxed) < task) {
        stopped = abandoned = true;
        return;
      }
    }
    if (request.cancel != nullptr && request.cancel->load(std::memory_order_relaxed)) {
      halt(OptimalEnd::Cancelled);
      return;
    }
    if (request.time_limit >= 0 && seconds() >= request.time_limit) {
      halt(OptimalEnd::TimeLimit);
      return;
    }
    if (reporter && request.progress && Clock::now() - last_report > std::chrono::milliseconds(100))
      report();
  }

  // The axes' states after move m: false when one of them puts the child farther than left.
  bool axes_allow(const AxisState* axis, int m, int left, AxisState* childAxis) const {
    for (std::size_t a = 0; a < axes.size(); ++a) {
      turn_axis(axes[a], axis[a], m, childAxis[a]);
      if (std::min(childAxis[a].distance[0], childAxis[a].distance[1]) > left) return false;
    }
    return true;
  }

  // A child of the node (slots, axis) by move m, with left moves to make after it: false when a
  // bound puts it farther.
  bool step(const uint8_t* slots, const AxisState* axis, int m, int left, uint8_t* child,
            AxisState* childAxis) {
    if (!axes_allow(axis, m, left, childAxis)) return false;
    const auto& moves = slot_moves();
    for (int i = 0; i < count; ++i) child[i] = moves[static_cast<int>(kinds[i])][m][slots[i]];
    return !exceeds(child, left);
  }

  // Depth first below the slots at depth, with left moves still to make.
  void descend(const uint8_t* slots, const AxisState* axis, int depth, int left, int lastFace) {
    if (left == 0) {
      for (int i = 0; i < count; ++i)
        if (!((goals[i] >> slots[i]) & 1)) return;
      found.emplace_back(path, path + depth);
      return;
    }
    // Every child's slots first, and the first tables' entries for them asked of memory, so
    // that the reads of the children overlap.
    uint8_t child[18][kMaxPieces];
    const auto& moves = slot_moves();
    for (int m = 0; m < 18; ++m) {
      const int face = m / 3;
      if (face == lastFace || face + 3 == lastFace) continue;
      for (int i = 0; i < count; ++i) child[m][i] = moves[static_cast<int>(kinds[i])][m][slots[i]];
      for (std::size_t k = 0; k < std::min<std::size_t>(tables.size(), kPrefetched); ++k)
        __builtin_prefetch(tables[k].distance + table_entry(tables[k], child[m]));
    }
    AxisState childAxis[3];
    for (int m = 0; m < 18; ++m) {
      const int face = m / 3;
      if (face == lastFace || face + 3 == lastFace) continue;
      if ((++nodes & 0x3FFF) == 0) look_around();
      if (stopped) return;
      if (!axes_allow(axis, m, left - 1, childAxis) || exceeds(child[m], left - 1)) continue;
      path[depth] = m;
      descend(child[m], childAxis, depth + 1, left - 1, face);
      if (stopped || found.size() >= want) return;
    }
  }

  static constexpr std::size_t kPrefetched = 2;

  static constexpr int kMaxPieces = 20;
};

}  // namespace

namespace {

// One length on several threads: the sequences are split by their first moves into tasks, in
// move order, that the threads take in turn. The answer is the first found by the first task
// that has one, so it is the first in move order whatever the number of threads; a task after
// one that found an answer is given up.
void search_in_parallel(Searcher& s, const uint8_t* slots, const AxisState* axis, int threads) {
  struct Task {
    int moves[3];
    uint8_t slots[Searcher::kMaxPieces];
    AxisState axis[3];
    int lastFace;
  };
  const int prefix = s.length >= 9 ? 3 : 2;
  std::vector<Task> tasks;
  Task t{};
  auto make = [&](auto&& self, const uint8_t* at, const AxisState* ax, int depth,
                  int lastFace) -> void {
    if (depth == prefix) {
      std::copy(at, at + s.count, t.slots);
      std::copy(ax, ax + s.axes.size(), t.axis);
      t.lastFace = lastFace;
      tasks.push_back(t);
      return;
    }
    uint8_t child[Searcher::kMaxPieces];
    AxisState childAxis[3];
    for (int m = 0; m < 18; ++m) {
      const int face = m / 3;
      if (face == lastFace || face + 3 == lastFace) continue;
      ++s.nodes;
      if (!s.step(at, ax, m, s.length - depth - 1, child, childAxis)) continue;
      t.moves[depth] = m;
      self(self, child, childAxis, depth + 1, face);
    }
  };
  make(make, slots, axis, 0, -1);

  Shared shared;
  shared.nodes = s.nodes;
  std::vector<std::vector<std::vector<int>>> found(tasks.size());
  std::atomic<int> next{0};
  run_pool_workers(static_cast<unsigned>(threads), [&](unsigned worker) {
    Searcher w = s;
    w.shared = &shared;
    w.reporter = worker == 0;
    w.nodes = w.flushed = 0;
    for (;;) {
      const int i = next.fetch_add(1);
      if (i >= static_cast<int>(tasks.size()) || shared.halt.load()) break;
      if (w.want == 1 && i > shared.best.load()) break;
      w.task = i;
      w.found.clear();
      w.stopped = w.abandoned = false;
      std::copy(tasks[i].moves, tasks[i].moves + prefix, w.path);
      w.descend(tasks[i].slots, tasks[i].axis, prefix, s.length - prefix, tasks[i].lastFace);
      if (!w.found.empty() && !w.abandoned) {
        found[i] = w.found;
        int best = shared.best.load();
        while (i < best && !shared.best.compare_exchange_weak(best, i)) {
        }
      }
      if (w.stopped && !w.abandoned) break;
    }
    w.flush_nodes();
  });
  s.nodes = shared.nodes.load();
  if (shared.halt.load()) {
    s.stopped = true;
    s.end = static_cast<OptimalEnd>(shared.end.load());
  }
  for (const auto& f : found)
    for (const auto& answer : f)
      if (s.found.size() < s.want) s.found.push_back(answer);
}

}  // namespace

std::vector<std::vector<int>> choose_groups(const PartialCube& cube) {
  const int n = static_cast<int>(cube.pieces.size());
  std::vector<std::vector<int>> groups;
  if (n <= kMaxGroup) {
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[i] = i;
    groups.push_back(all);
    return groups;
  }
  std::vector<int> edges, corners;
  for (int i = 0; i < n; ++i) (cube.pieces[i].kind == Kind::Edge ? edges : corners).push_back(i);
  // By goal, so that a painting gets the same groups (and tables) wherever its pieces are.
  auto byGoal = [&cube](int a, int b) { return cube.pieces[a].goal < cube.pieces[b].goal; };
  std::stable_sort(edges.begin(), edges.end(), byGoal);
  std::stable_sort(corners.begin(), corners.end(), byGoal);
  // The base: up to four edges that end on one face (a cross), else the first pieces.
  std::vector<int> base;
  for (int f = 0; f < 6; ++f) {
    std::vector<int> on;
    for (int e : edges)
      if ((goal_faces(cube.pieces[e]) >> f) & 1) on.push_back(e);
    if (on.size() > base.size()) base = on;
  }
  if (base.size() > 4) base.resize(4);
  for (int e : edges)
    if (base.size() < 4 && std::find(base.begin(), base.end(), e) == base.end()) base.push_back(e);
  for (int c : corners)
    if (base.size() < 4) base.push_back(c);
  // The base with each other piece: a corner and the edge of its slot beside it together (a
  // cross and a pair), each other piece alone.
  std::vector<bool> grouped(static_cast<std::size_t>(n), false);
  for (int b : base) grouped[b] = true;
  for (int c : corners) {
    const int at = goal_position(cube.pieces[c]);
    if (at < 0 || base.size() + 2 > kMaxGroup) continue;
    const unsigned faces = position_faces(Kind::Corner, at);
    for (int e : edges) {
      const int e_at = goal_position(cube.pieces[e]);
      if (grouped[e] || e_at < 0 || (position_faces(Kind::Edge, e_at) & ~faces) != 0) continue;
      std::vector<int> g = base;
      g.push_back(c);
      g.push_back(e);
      groups.push_back(g);
      grouped[c] = grouped[e] = true;
      break;
    }
  }
  for (int i = 0; i < n; ++i) {
    if (grouped[i]) continue;
    std::vector<int> g = base;
    g.push_back(i);
    groups.push_back(g);
  }
  // Four placed corners with two of the placed edges outside the base, and four of those edges
  // with two of the corners: the pieces that the base leaves out, seen together.
  std::vector<int> placedCorners, placedEdges;
  for (int c : corners)
    if (goal_position(cube.pieces[c]) >= 0) placedCorners.push_back(c);
  for (int e : edges)
    if (goal_position(cube.pieces[e]) >= 0 && std::find(base.begin(), base.end(), e) == base.end())
      placedEdges.push_back(e);
  if (placedCorners.size() >= 4 && placedEdges.size() >= 4) {
    for (int k = 0; k < 2; ++k) {
      std::vector<int>& four = k == 0 ? placedCorners : placedEdges;
      std::vector<int>& other = k == 0 ? placedEdges : placedCorners;
      for (std::size_t at = 0; at + 1 < 4; at += 2) {
        std::vector<int> g(four.begin(), four.begin() + 4);
        g.push_back(other[at]);
        g.push_back(other[at + 1]);
        groups.push_back(g);
      }
    }
  }
  // Each corner placed in one slot with the placed edges beside it: a 2x2x2 block or a pair.
  for (int c : corners) {
    const int at = goal_position(cube.pieces[c]);
    if (at < 0) continue;
    const unsigned faces = position_faces(Kind::Corner, at);
    std::vector<int> g{c};
    for (int e : edges) {
      const int e_at = goal_position(cube.pieces[e]);
      if (e_at >= 0 && (position_faces(Kind::Edge, e_at) & ~faces) == 0 && g.size() < 4)
        g.push_back(e);
    }
    if (g.size() > 1) groups.push_back(g);
  }
  // Pieces painted alike, four at a time.
  for (int k = 0; k < 2; ++k) {
    std::vector<int> alike;
    for (int i = 0; i < n; ++i)
      if (static_cast<int>(cube.pieces[i].kind) == k && __builtin_popcount(cube.pieces[i].goal) > 1)
        alike.push_back(i);
    for (std::size_t at = 0; at + 1 < alike.size(); at += 4)
      groups.emplace_back(
          alike.begin() + static_cast<std::ptrdiff_t>(at),
          alike.begin() + static_cast<std::ptrdiff_t>(std::min(at + 4, alike.size())));
  }
  return groups;
}

PartialResult search_partial(const PartialCube& cube, const PartialRequest& request,
                             const SearchOptions& options) {
  Searcher s(request);
  s.start = Clock::now();
  s.last_report = s.start;
  s.count = static_cast<int>(cube.pieces.size());
  uint8_t slots[Searcher::kMaxPieces] = {};
  for (int i = 0; i < s.count; ++i) {
    s.kinds.push_back(cube.pieces[i].kind);
    s.goals.push_back(cube.pieces[i].goal);
    slots[i] = cube.pieces[i].slot;
  }
  std::vector<PieceGoal> goals;
  for (const TrackedPiece& p : cube.pieces) goals.push_back({p.kind, p.goal});
  // The larger tables first: they cut more often, so the others are read less.
  std::vector<std::pair<int64_t, GroupTable>> tables;
  for (const std::vector<int>& g : choose_groups(cube)) {
    TableFacts facts;
    const GroupTable t = group_table(goals, g, request.table_dir, &facts);
    tables.emplace_back(facts.bytes, t);
  }
  std::stable_sort(tables.begin(), tables.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [bytes, t] : tables) s.tables.push_back(t);
  // The whole-cube bound along each axis that the painting fixes.
  AxisState rootAxis[3];
  {
    std::vector<AxisView> views;
    for (int axis = 0; axis < 3; ++axis) {
      // The first rotation that takes U (axis 0), R (1) or F (2) to U.
      const int face = axis == 0 ? 0 : axis == 1 ? 1 : 2;
      for (int r = 0; r < kRotations; ++r) {
        if (rotations().face[r][face] != kFaceU) continue;
        AxisView v;
        v.rotation = r;
        for (int m = 0; m < 18; ++m) v.move[m] = rotations().move[r][m];
        AxisState probe;
        if (fixed_coordinates(rotate_painting(cube.facelets, r), probe)) views.push_back(v);
        break;
      }
    }
    if (!views.empty() && options.whole_cube_bound) {
      tables::prepare_search(request.table_dir);
      const tables::ShortestTables ready =
          tables::shortest_tables(request.table_dir, request.cancel);
      if (ready.speed) {
        s.large = ready.large;
        for (const AxisView& v : views)
          if (s.root_axis(v, cube.facelets, rootAxis[s.axes.size()])) s.axes.push_back(v);
      }
    }
  }
  s.want = request.all_answers > 0 ? static_cast<std::size_t>(request.all_answers) : 1;

  PartialResult result;
  result.fits = true;
  result.check.fits = true;
  int start = s.bound(slots);
  for (std::size_t a = 0; a < s.axes.size(); ++a)
    start = std::max(start, std::min<int>(rootAxis[a].distance[0], rootAxis[a].distance[1]));
  const int threads =
      request.threads > 0 ? request.threads : static_cast<int>(std::thread::hardware_concurrency());
  // A length goes on several threads once the one before took many nodes: short searches stay
  // on the calling thread, where they finish before threads could start.
  uint64_t before = 0;
  for (s.length = start; s.length <= kLongestAnswer; ++s.length) {
    s.report();
    const uint64_t previous = s.nodes - before;
    before = s.nodes;
    if (threads <= 1 || s.length < 5 ||
        (s.length > start && previous < options.parallel_after_nodes) ||
        (s.length == start && options.parallel_after_nodes > 0)) {
      s.descend(slots, rootAxis, 0, s.length, -1);
    } else {
      search_in_parallel(s, slots, rootAxis, std::clamp(threads, 1, 256));
    }
    if (s.stopped || !s.found.empty()) break;
  }
  result.nodes = s.nodes;
  result.seconds = s.seconds();
  result.proven_below = s.length;
  if (s.found.empty()) {
    result.end = s.stopped ? s.end : OptimalEnd::Proven;
    return result;
  }
  result.found = true;
  result.moves = s.found.front();
  result.proven_below = static_cast<int>(result.moves.size());
  result.end = OptimalEnd::Proven;
  // A search for every answer that was stopped part way gives the first one only.
  if (request.all_answers > 0 && !s.stopped) result.all = s.found;
  return result;
}

}  // namespace partial

// The public face.

bool has_grey_stickers(std::string_view facelets) {
  for (char c : facelets.substr(0, 54))
    if (c == 'X' || c == 'x') return true;
  return false;
}

PaintingCheck check_painting(std::string_view facelets) {
  const partial::FitCheck fit = partial::check_fit(facelets);
  return PaintingCheck{fit.fault == partial::Fault::None, fit.message, fit.blamed};
}

bool solves_painted_part(std::string_view facelets, std::span<const int> moves) {
  return partial::painted_part_solved(partial::apply_moves(facelets, moves));
}

std::vector<std::string> expand_mask_name(std::string_view name, std::string* error) {
  return partial::expand_mask(name, error);
}

std::string mask_cube(std::string_view facelets, std::string_view full_mask_name,
                      std::string* error) {
  return partial::apply_mask(facelets, full_mask_name, error);
}

PartialResult solve_partial(std::string_view facelets, const PartialRequest& request) {
  PartialResult result;
  result.check = check_painting(facelets);
  if (!result.check.fits) return result;
  result.fits = true;
  if (!has_grey_stickers(facelets)) {
    // A whole cube: the whole-cube search, with its own tables.
    SolveRequest whole;
    whole.facelets = facelets.substr(0, 54);
    whole.goal = SolveGoal::Shortest;
    whole.table_dir = request.table_dir;
    whole.time_limit = request.time_limit < 0 ? -1 : static_cast<int>(request.time_limit + 0.999);
    whole.cancel = request.cancel;
    whole.all_answers = request.all_answers;
    whole.threads = request.threads;
    if (request.progress)
      whole.progress = [&request](const SolveProgress& p) {
        request.progress(OptimalProgress{p.length, -1, p.nodes, p.seconds});
      };
    const SolveResult r = solve(whole);
    if (r.answer) {
      parse_moves(*r.answer, result.moves);
      result.found = true;
      result.proven_below =
          r.stopped == ProofStop::None ? static_cast<int>(result.moves.size()) : r.proven_below;
      result.end = r.stopped == ProofStop::Cancelled   ? OptimalEnd::Cancelled
                   : r.stopped == ProofStop::TimeLimit ? OptimalEnd::TimeLimit
                                                       : OptimalEnd::Proven;
      for (const std::string& a : r.all) {
        std::vector<int> moves;
        parse_moves(a, moves);
        result.all.push_back(moves);
      }
    }
    if (!result.found || !solves_painted_part(facelets, result.moves)) {
      result.found = false;
      result.moves.clear();
      result.all.clear();
    }
    return result;
  }
  result = partial::search_partial(partial::read_partial(facelets), request);
  result.check.fits = true;
  if (!result.found && result.end == OptimalEnd::TimeLimit) {
    // Out of time with no answer yet: the best known is the two-phase answer of a whole cube
    // that shows the painting (it solves every sticker, the painted ones among them).
    const std::string whole = partial::fill_painting(facelets);
    SolveRequest two;
    two.facelets = whole;
    two.table_dir = request.table_dir;
    two.cancel = request.cancel;
    two.threads = request.threads;
    const SolveResult r = solve(two);
    std::vector<int> moves;
    if (r.answer && parse_moves(*r.answer, moves) && solves_painted_part(facelets, moves)) {
      result.found = true;
      result.moves = moves;
    }
  }
  // Every answer is checked sticker by sticker against the painting.
  if (result.found && !solves_painted_part(facelets, result.moves)) {
    result.found = false;
    result.moves.clear();
    result.end = OptimalEnd::Cancelled;
  }
  std::erase_if(result.all,
                [&](const std::vector<int>& a) { return !solves_painted_part(facelets, a); });
  return result;
}
