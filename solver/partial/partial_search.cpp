#include "partial/partial_search.h"

#include <quorvel/cube.h>
#include <quorvel/limits.h>
#include <quorvel/moves.h>
#include <quorvel/search.h>

#include <algorithm>
#include <chrono>

#include "partial/masks.h"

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

struct Searcher {
  const PartialRequest& request;
  std::vector<GroupTable> tables;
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
  bool exceeds(const uint8_t* slots, int limit) const {
    for (const GroupTable& t : tables)
      if (table_distance(t, slots) > limit) return true;
    return false;
  }

  double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  void report() {
    if (request.progress)
      request.progress(OptimalProgress{length, found.empty() ? -1 : length, nodes, seconds()});
    last_report = Clock::now();
  }

  // Time, cancel and progress, looked at every few thousand nodes.
  void look_around() {
    if (request.cancel != nullptr && request.cancel->load(std::memory_order_relaxed)) {
      stopped = true;
      end = OptimalEnd::Cancelled;
      return;
    }
    if (request.time_limit >= 0 && seconds() >= request.time_limit) {
      stopped = true;
      end = OptimalEnd::TimeLimit;
      return;
    }
    if (request.progress && Clock::now() - last_report > std::chrono::milliseconds(100)) report();
  }

  // Depth first below the slots at depth, with left moves still to make.
  void descend(const uint8_t* slots, int depth, int left, int lastFace) {
    if (left == 0) {
      for (int i = 0; i < count; ++i)
        if (!((goals[i] >> slots[i]) & 1)) return;
      found.emplace_back(path, path + depth);
      return;
    }
    const auto& moves = slot_moves();
    uint8_t child[kMaxPieces];
    for (int m = 0; m < 18; ++m) {
      const int face = m / 3;
      if (face == lastFace || face + 3 == lastFace) continue;
      if ((++nodes & 0x3FFF) == 0) look_around();
      if (stopped) return;
      for (int i = 0; i < count; ++i) child[i] = moves[static_cast<int>(kinds[i])][m][slots[i]];
      if (exceeds(child, left - 1)) continue;
      path[depth] = m;
      descend(child, depth + 1, left - 1, face);
      if (stopped || found.size() >= want) return;
    }
  }

  static constexpr int kMaxPieces = 20;
};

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

PartialResult search_partial(const PartialCube& cube, const PartialRequest& request) {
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
  s.want = request.all_answers > 0 ? static_cast<std::size_t>(request.all_answers) : 1;

  PartialResult result;
  result.fits = true;
  result.check.fits = true;
  for (s.length = s.bound(slots); s.length <= kLongestAnswer; ++s.length) {
    s.report();
    s.descend(slots, 0, s.length, -1);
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
