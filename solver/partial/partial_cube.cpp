#include "partial/partial_cube.h"

#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <algorithm>
#include <cstdlib>

namespace partial {

namespace {

using Point = std::array<int, 3>;  // x to the right face, y to the up face, z to the front face

// Where a sticker is, at twice the scale of the pieces: 2 * (piece centre) + (face normal), so
// that every sticker has its own point. Each face is read row by row as seen from outside: U
// with B above it, D with F above it, the side faces with U above them.
Point sticker_point(int facelet) {
  const int face = facelet / 9;
  const int row = facelet % 9 / 3;
  const int col = facelet % 3;
  switch (face) {
    case 0: return {2 * (col - 1), 3, 2 * (row - 1)};    // U
    case 1: return {3, 2 * (1 - row), 2 * (1 - col)};    // R
    case 2: return {2 * (col - 1), 2 * (1 - row), 3};    // F
    case 3: return {2 * (col - 1), -3, 2 * (1 - row)};   // D
    case 4: return {-3, 2 * (1 - row), 2 * (col - 1)};   // L
    default: return {2 * (1 - col), 2 * (1 - row), -3};  // B
  }
}

int facelet_at(const Point& p) {
  for (int i = 0; i < 54; ++i)
    if (sticker_point(i) == p) return i;
  std::abort();  // every rotation of a sticker's point is a sticker's point
}

// Which corner or edge position a facelet belongs to, and which of its facelets it is.
struct FaceletPlace {
  int8_t kind = -1;  // -1: a centre
  int8_t position = 0;
  int8_t index = 0;
};

std::array<FaceletPlace, 54> make_places() {
  std::array<FaceletPlace, 54> places{};
  for (int p = 0; p < 8; ++p)
    for (int i = 0; i < 3; ++i)
      places[corner_facelets(p)[i]] = {0, static_cast<int8_t>(p), static_cast<int8_t>(i)};
  for (int p = 0; p < 12; ++p)
    for (int i = 0; i < 2; ++i)
      places[edge_facelets(p)[i]] = {1, static_cast<int8_t>(p), static_cast<int8_t>(i)};
  return places;
}

const std::array<FaceletPlace, 54>& places() {
  static const std::array<FaceletPlace, 54> table = make_places();
  return table;
}

int stickers_of(Kind kind) {
  return kind == Kind::Corner ? 3 : 2;
}

// The facelet of sticker j of a piece in slot s.
int slot_facelet(Kind kind, int slot, int j) {
  const int n = stickers_of(kind);
  const int position = slot / n;
  const int at = (slot % n + j) % n;
  return kind == Kind::Corner ? corner_facelets(position)[at] : edge_facelets(position)[at];
}

// The slot whose piece has its first sticker on facelet f.
int slot_of_facelet(int f) {
  const FaceletPlace& place = places()[f];
  return place.position * (place.kind == 0 ? 3 : 2) + place.index;
}

using SlotMoves = std::array<std::array<std::array<uint8_t, kSlots>, 18>, 2>;

SlotMoves make_slot_moves() {
  SlotMoves table{};
  for (int m = 0; m < 18; ++m) {
    const std::array<int, 54>& from = facelet_permutation(m);
    std::array<int, 54> to{};
    for (int i = 0; i < 54; ++i) to[from[i]] = i;
    for (int k = 0; k < 2; ++k)
      for (int s = 0; s < kSlots; ++s)
        table[k][m][s] =
            static_cast<uint8_t>(slot_of_facelet(to[slot_facelet(static_cast<Kind>(k), s, 0)]));
  }
  return table;
}

Rotations make_rotations() {
  Rotations r{};
  int count = 0;
  // Every signed permutation matrix of determinant +1.
  const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  std::array<std::array<int, 3>, 24> axes{};
  std::array<std::array<int, 3>, 24> signs{};
  for (int p = 0; p < 6; ++p) {
    for (int s = 0; s < 8; ++s) {
      const int sx = s & 1 ? -1 : 1, sy = s & 2 ? -1 : 1, sz = s & 4 ? -1 : 1;
      const int permSign = p < 3 ? 1 : -1;
      if (permSign * sx * sy * sz != 1) continue;
      // The identity first.
      axes[count] = {perms[p][0], perms[p][1], perms[p][2]};
      signs[count] = {sx, sy, sz};
      ++count;
    }
  }
  for (int n = 0; n < kRotations; ++n) {
    for (int i = 0; i < 54; ++i) {
      const Point p = sticker_point(i);
      const Point q = {signs[n][0] * p[axes[n][0]], signs[n][1] * p[axes[n][1]],
                       signs[n][2] * p[axes[n][2]]};
      r.facelet[n][i] = static_cast<uint8_t>(facelet_at(q));
    }
    for (int f = 0; f < 6; ++f) r.face[n][f] = static_cast<uint8_t>(r.facelet[n][9 * f + 4] / 9);
    for (int k = 0; k < 2; ++k)
      for (int s = 0; s < kSlots; ++s)
        r.slot[n][k][s] = static_cast<uint8_t>(
            slot_of_facelet(r.facelet[n][slot_facelet(static_cast<Kind>(k), s, 0)]));
    for (int m = 0; m < 18; ++m)
      r.move[n][m] = static_cast<uint8_t>(3 * r.face[n][move_face(m)] + m % 3);
  }
  return r;
}

bool is_grey(char c) {
  return c == 'X' || c == 'x';
}

int colour_of(char c) {
  const std::size_t at = kFaceLetters.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The painted colours (or -1) of the position's stickers, in the order of its facelets.
std::array<int, 3> painted(const std::string& facelets, Kind kind, int position) {
  std::array<int, 3> c{-1, -1, -1};
  for (int j = 0; j < stickers_of(kind); ++j) {
    const int f = slot_facelet(kind, stickers_of(kind) * position, j);
    c[j] = is_grey(facelets[f]) ? -1 : colour_of(facelets[f]);
  }
  return c;
}

// Which cubies, turned how, a position may hold: bit 3 * cubie + o (corners) or 2 * cubie + o
// (edges) when cubie turned by o shows the painted colours there.
uint64_t candidates(const std::string& facelets, Kind kind, int position) {
  const int n = stickers_of(kind);
  const std::array<int, 3> c = painted(facelets, kind, position);
  uint64_t bits = 0;
  for (int cubie = 0; cubie < (kind == Kind::Corner ? 8 : 12); ++cubie) {
    for (int o = 0; o < n; ++o) {
      bool fits = true;
      for (int i = 0; i < n && fits; ++i) {
        // The cubie's sticker j lands on facelet (j + o) mod n of the position.
        const int j = (i - o + n) % n;
        const int colour = kind == Kind::Corner ? corner_colours(cubie)[j] : edge_colours(cubie)[j];
        fits = c[i] < 0 || c[i] == colour;
      }
      if (fits) bits |= uint64_t{1} << (n * cubie + o);
    }
  }
  return bits;
}

// The (parity, orientation sum) pairs that some arrangement of the cubies over the positions
// gives, as bits 2 * sum + parity, by a pass over the positions that keeps the set of cubies
// used so far.
uint32_t reachable_sums(const std::vector<uint64_t>& cand, int n) {
  const int count = static_cast<int>(cand.size());
  const int states = 1 << count;
  std::vector<uint32_t> reach(static_cast<std::size_t>(states), 0);  // bit 2 * sum + parity
  reach[0] = 1;
  for (int used = 0; used < states; ++used) {
    if (reach[used] == 0) continue;
    const int position = __builtin_popcount(static_cast<unsigned>(used));
    if (position == count) continue;
    for (int cubie = 0; cubie < count; ++cubie) {
      if ((used >> cubie) & 1) continue;
      // Cubies placed before this one that are greater: the inversions it adds.
      const int above = __builtin_popcount(static_cast<unsigned>(used >> (cubie + 1)));
      for (int o = 0; o < n; ++o) {
        if (!((cand[position] >> (n * cubie + o)) & 1)) continue;
        uint32_t next = 0;
        for (int sum = 0; sum < n; ++sum)
          for (int parity = 0; parity < 2; ++parity)
            if ((reach[used] >> (2 * sum + parity)) & 1)
              next |= 1u << (2 * ((sum + o) % n) + ((parity + above) & 1));
        reach[used | (1 << cubie)] |= next;
      }
    }
  }
  return reach[states - 1];
}

void blame_position(const std::string& facelets, Kind kind, int position, std::vector<int>& out) {
  for (int j = 0; j < stickers_of(kind); ++j) {
    const int f = slot_facelet(kind, stickers_of(kind) * position, j);
    if (!is_grey(facelets[f])) out.push_back(f);
  }
}

const char* kind_name(Kind kind) {
  return kind == Kind::Corner ? "corner" : "edge";
}

}  // namespace

const SlotMoves& slot_moves() {
  static const SlotMoves table = make_slot_moves();
  return table;
}

const Rotations& rotations() {
  static const Rotations table = make_rotations();
  return table;
}

FitCheck check_fit(std::string_view text) {
  FitCheck check;
  auto fail = [&check](Fault fault, std::string message) {
    check.fault = fault;
    check.message = std::move(message);
    std::sort(check.blamed.begin(), check.blamed.end());
    return check;
  };
  if (text.size() != 54)
    return fail(Fault::WrongLength,
                "expected exactly 54 letters, got " + std::to_string(text.size()));
  std::string facelets(text);
  for (int i = 0; i < 54; ++i) {
    if (is_grey(facelets[i])) {
      facelets[i] = kGrey;
    } else if (colour_of(facelets[i]) < 0) {
      check.blamed.push_back(i);
      return fail(Fault::BadCharacter,
                  "character " + std::to_string(i + 1) +
                      " is not a face letter (U R F D L B) or X for a grey sticker");
    }
  }
  for (int f = 0; f < 6; ++f)
    if (facelets[9 * f + 4] != kFaceLetters[f]) check.blamed.push_back(9 * f + 4);
  if (!check.blamed.empty())
    return fail(Fault::CentreGrey,
                "a centre is grey or not its face's colour: paint each centre with the letter "
                "of its face (U R F D L B, in this order)");

  struct KindFacts {
    Kind kind;
    int count;
    int n;
    std::vector<uint64_t> cand;
  };
  KindFacts kinds[2] = {{Kind::Corner, 8, 3, {}}, {Kind::Edge, 12, 2, {}}};
  for (KindFacts& k : kinds) {
    for (int p = 0; p < k.count; ++p) {
      k.cand.push_back(candidates(facelets, k.kind, p));
      if (k.cand.back() == 0) blame_position(facelets, k.kind, p, check.blamed);
    }
  }
  if (!check.blamed.empty())
    return fail(Fault::UnknownPiece,
                "the ringed stickers match no real piece of the cube (two opposite colours, a "
                "colour twice, or a corner's colours in mirrored order): repaint them");

  // More positions than pieces for one painting: the positions whose cubies all lie among the
  // cubies another position allows.
  for (KindFacts& k : kinds) {
    std::vector<uint64_t> cubies(k.cand.size());
    for (int p = 0; p < k.count; ++p)
      for (int c = 0; c < k.count; ++c)
        if ((k.cand[p] >> (k.n * c)) & ((1u << k.n) - 1)) cubies[p] |= uint64_t{1} << c;
    for (int p = 0; p < k.count; ++p) {
      std::vector<int> within;
      for (int q = 0; q < k.count; ++q)
        if ((cubies[q] & ~cubies[p]) == 0) within.push_back(q);
      if (static_cast<int>(within.size()) > __builtin_popcountll(cubies[p])) {
        for (int q : within) blame_position(facelets, k.kind, q, check.blamed);
        check.blamed.erase(
            std::unique((std::sort(check.blamed.begin(), check.blamed.end()), check.blamed.begin()),
                        check.blamed.end()),
            check.blamed.end());
        return fail(Fault::PieceTwice, std::string("the ringed ") + kind_name(k.kind) +
                                           "s show more copies of a piece than the cube has: "
                                           "repaint one of them");
      }
    }
  }

  uint32_t sums[2];
  for (int i = 0; i < 2; ++i) sums[i] = reachable_sums(kinds[i].cand, kinds[i].n);
  for (int i = 0; i < 2; ++i) {
    if (sums[i] == 0) {
      for (int p = 0; p < kinds[i].count; ++p)
        blame_position(facelets, kinds[i].kind, p, check.blamed);
      return fail(Fault::NoArrangement, std::string("the painted ") + kind_name(kinds[i].kind) +
                                            "s cannot all be real pieces at once: repaint them");
    }
  }
  if ((sums[0] & 3) == 0)
    return fail(Fault::CornerTwisted,
                "a corner is twisted: the painted corner twists cannot add up to a whole turn; "
                "turn one corner's stickers back");
  if ((sums[1] & 3) == 0)
    return fail(Fault::EdgeFlipped,
                "an edge is flipped: an odd number of the painted edges is flipped; swap the two "
                "stickers of one edge");
  if ((sums[0] & sums[1] & 3) == 0)
    return fail(Fault::PiecesExchanged,
                "two pieces are exchanged: no real cube has these corners and edges together; "
                "swap two corners or two edges");
  return check;
}

std::string fill_painting(std::string_view text) {
  if (check_fit(text).fault != Fault::None) return {};
  std::string facelets(text.substr(0, 54));
  for (char& c : facelets)
    if (is_grey(c)) c = kGrey;
  // Each kind: a cubie and a turn for every position, depth first in position order, with the
  // turns adding up to whole turns and the permutation of the parity asked for.
  struct Placement {
    std::array<int, 12> cubie{};
    std::array<int, 12> turn{};
  };
  auto place = [&](Kind kind, int parity, Placement& out) {
    const int n = stickers_of(kind);
    const int count = kind == Kind::Corner ? 8 : 12;
    std::vector<uint64_t> cand;
    for (int p = 0; p < count; ++p) cand.push_back(candidates(facelets, kind, p));
    unsigned used = 0;
    auto fill = [&](auto&& self, int p, int sum) -> bool {
      if (p == count) {
        int inversions = 0;
        for (int i = 0; i < count; ++i)
          for (int j = i + 1; j < count; ++j) inversions += out.cubie[i] > out.cubie[j];
        return sum % n == 0 && inversions % 2 == parity;
      }
      for (int c = 0; c < count; ++c) {
        if ((used >> c) & 1) continue;
        for (int o = 0; o < n; ++o) {
          if (!((cand[p] >> (n * c + o)) & 1)) continue;
          used |= 1u << c;
          out.cubie[p] = c;
          out.turn[p] = o;
          if (self(self, p + 1, sum + o)) return true;
          used &= ~(1u << c);
        }
      }
      return false;
    };
    return fill(fill, 0, 0);
  };
  Placement corners, edges;
  bool found = false;
  for (int parity = 0; parity < 2 && !found; ++parity)
    found = place(Kind::Corner, parity, corners) && place(Kind::Edge, parity, edges);
  if (!found) return {};
  std::string out = facelets;
  for (int p = 0; p < 8; ++p)
    for (int j = 0; j < 3; ++j)
      out[corner_facelets(p)[(j + corners.turn[p]) % 3]] =
          kFaceLetters[corner_colours(corners.cubie[p])[j]];
  for (int p = 0; p < 12; ++p)
    for (int j = 0; j < 2; ++j)
      out[edge_facelets(p)[(j + edges.turn[p]) % 2]] =
          kFaceLetters[edge_colours(edges.cubie[p])[j]];
  return out;
}

PartialCube read_partial(std::string_view text) {
  PartialCube cube;
  cube.facelets = std::string(text.substr(0, 54));
  for (char& c : cube.facelets)
    if (is_grey(c)) c = kGrey;
  for (int k = 0; k < 2; ++k) {
    const Kind kind = static_cast<Kind>(k);
    const int n = stickers_of(kind);
    for (int p = 0; p < (kind == Kind::Corner ? 8 : 12); ++p) {
      const std::array<int, 3> c = painted(cube.facelets, kind, p);
      if (c[0] < 0 && c[1] < 0 && c[2] < 0) continue;
      TrackedPiece piece{kind, static_cast<uint8_t>(n * p), 0, {-1, -1, -1}};
      for (int j = 0; j < n; ++j) piece.colour[j] = static_cast<int8_t>(c[j]);
      for (int s = 0; s < kSlots; ++s) {
        bool fits = true;
        for (int j = 0; j < n && fits; ++j) fits = c[j] < 0 || slot_facelet(kind, s, j) / 9 == c[j];
        if (fits) piece.goal |= 1u << s;
      }
      cube.pieces.push_back(piece);
    }
  }
  return cube;
}

std::string apply_moves(std::string_view facelets, std::span<const int> moves) {
  std::string cube(facelets.substr(0, 54));
  for (int m : moves) {
    const std::array<int, 54>& from = facelet_permutation(m);
    std::string next = cube;
    for (int i = 0; i < 54; ++i) next[i] = cube[from[i]];
    cube = std::move(next);
  }
  return cube;
}

bool painted_part_solved(std::string_view facelets) {
  for (int i = 0; i < 54; ++i)
    if (!is_grey(facelets[i]) && colour_of(facelets[i]) != i / 9) return false;
  return true;
}

}  // namespace partial
