// Move text as people paste it, read sticker by sticker: every turn (face, wide, slice, whole
// cube) is a permutation of the 54 stickers, centres included, made from the geometry of the
// cube, and a text is the product of its turns. Repeats multiply permutations rather than
// spelling the moves out, so "((R U)99)99" costs no more than a few turns.
#include <quorvel/cube.h>
#include <quorvel/moves.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Vec = std::array<int, 3>;
// After the turn, sticker j shows what sticker from[j] showed before.
using Perm = std::array<int, 54>;

constexpr Vec kNormals[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};

// Where a sticker lies: the centre of its cubie and the outward normal of its face (x towards
// the right face, y towards the up face, z towards the front face). Each face is read row by
// row as seen from outside: Up's top row at the back, Down's top row at the front.
struct Place {
  Vec cubie, normal;
  bool operator==(const Place&) const = default;
};

Place place_of(int facelet) {
  const int face = facelet / 9, row = facelet % 9 / 3, col = facelet % 3;
  Vec c{};
  switch (face) {
    case 0: c = {col - 1, 1, row - 1}; break;
    case 1: c = {1, 1 - row, 1 - col}; break;
    case 2: c = {col - 1, 1 - row, 1}; break;
    case 3: c = {col - 1, -1, 1 - row}; break;
    case 4: c = {-1, 1 - row, col - 1}; break;
    default: c = {1 - col, 1 - row, -1}; break;
  }
  return {c, kNormals[face]};
}

int dot(const Vec& a, const Vec& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// v turned a quarter turn clockwise about n, as seen looking at the face n points out of:
// v' = n (n.v) - n x v.
Vec turn_clockwise(const Vec& v, const Vec& n) {
  const int d = dot(n, v);
  const Vec cross = {n[1] * v[2] - n[2] * v[1], n[2] * v[0] - n[0] * v[2],
                     n[0] * v[1] - n[1] * v[0]};
  return {n[0] * d - cross[0], n[1] * d - cross[1], n[2] * d - cross[2]};
}

Perm identity() {
  Perm p{};
  for (int i = 0; i < 54; ++i) p[i] = i;
  return p;
}

// First a, then b.
Perm then(const Perm& a, const Perm& b) {
  Perm p{};
  for (int j = 0; j < 54; ++j) p[j] = a[b[j]];
  return p;
}

Perm inverse(const Perm& a) {
  Perm p{};
  for (int j = 0; j < 54; ++j) p[a[j]] = j;
  return p;
}

Perm power(const Perm& a, long n) {
  Perm result = identity(), base = a;
  for (; n > 0; n >>= 1) {
    if (n & 1) result = then(result, base);
    base = then(base, base);
  }
  return result;
}

// A quarter turn clockwise (seen from face f) of the layers whose distance along f's normal is
// at least `from` (1: the face's layer; 0: it and the middle one; -1: the whole cube), or exactly
// 0 for the middle layer alone (middle_only).
Perm quarter_turn(int f, int from, bool middle_only) {
  const Vec n = kNormals[f];
  std::array<Place, 54> places{};
  for (int i = 0; i < 54; ++i) places[i] = place_of(i);
  Perm p = identity();
  for (int i = 0; i < 54; ++i) {
    const int layer = dot(places[i].cubie, n);
    if (middle_only ? layer != 0 : layer < from) continue;
    const Place to{turn_clockwise(places[i].cubie, n), turn_clockwise(places[i].normal, n)};
    for (int j = 0; j < 54; ++j) {
      if (places[j] == to) p[j] = i;
    }
  }
  return p;
}

// What a letter turns: the face whose clockwise quarter turn it follows, and which layers.
struct Turn {
  int face;
  int from;
  bool middle_only;
};

constexpr std::string_view kWideLetters = "urfdlb";

// The turn a letter names, or none. wide: a "w" follows a face letter.
bool turn_of(char letter, bool wide, Turn& turn) {
  if (const size_t f = kFaceLetters.find(letter); f != std::string_view::npos) {
    turn = {static_cast<int>(f), wide ? 0 : 1, false};
    return true;
  }
  if (wide) return false;
  if (const size_t f = kWideLetters.find(letter); f != std::string_view::npos) {
    turn = {static_cast<int>(f), 0, false};
    return true;
  }
  switch (letter) {
    case 'M': turn = {4, 0, true}; return true;    // as L
    case 'E': turn = {3, 0, true}; return true;    // as D
    case 'S': turn = {2, 0, true}; return true;    // as F
    case 'x': turn = {1, -1, false}; return true;  // as R
    case 'y': turn = {0, -1, false}; return true;  // as U
    case 'z': turn = {2, -1, false}; return true;  // as F
    default: return false;
  }
}

// The quarter turn a letter names (wide: "w" follows it), made once per letter.
const Perm& letter_turn(char letter, bool wide) {
  static const auto tables = [] {
    std::array<Perm, 256 * 2> t{};
    for (int c = 0; c < 256; ++c) {
      for (int w = 0; w < 2; ++w) {
        Turn turn{};
        t[2 * c + w] = turn_of(static_cast<char>(c), w != 0, turn)
                           ? quarter_turn(turn.face, turn.from, turn.middle_only)
                           : identity();
      }
    }
    return t;
  }();
  return tables[2 * static_cast<unsigned char>(letter) + (wide ? 1 : 0)];
}

constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A repeat count or a turn's power may not exceed this (a larger number is a typing slip).
constexpr long kMaxCount = 9999;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  MoveTextReading read() {
    MoveTextReading r;
    Perm p = identity();
    if (!sequence(p, 0)) {
      r.error_pos = error_pos_;
      r.problem = problem_;
      return r;
    }
    r.ok = true;
    held_standard(p, r);
    return r;
  }

 private:
  bool fail(size_t at, const char* problem) {
    error_pos_ = at;
    problem_ = problem;
    return false;
  }

  // A number after a move or a group (none: 1), then an inverse mark; applies both to p.
  bool suffix(Perm& p) {
    long count = 1;
    if (i_ < text_.size() && is_digit(text_[i_])) {
      const size_t start = i_;
      count = 0;
      while (i_ < text_.size() && is_digit(text_[i_])) {
        count = count * 10 + (text_[i_] - '0');
        if (count > kMaxCount) return fail(start, "is a count over 9999");
        ++i_;
      }
    }
    if (const size_t mark = inverse_mark_length(text_.substr(i_)); mark != 0) {
      p = inverse(p);
      i_ += mark;
    }
    p = power(p, count);
    return true;
  }

  // Reads until the end (depth 0) or the ")" that closes the group (depth > 0).
  bool sequence(Perm& p, int depth) {
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (is_blank(c) || c == '.' || c == ',') {
        ++i_;
      } else if (c == '(') {
        const size_t open = i_++;
        Perm group = identity();
        if (!sequence(group, depth + 1)) return false;
        if (i_ >= text_.size()) return fail(open, "opens a group that is never closed");
        ++i_;  // the ")"
        if (!suffix(group)) return false;
        p = then(p, group);
      } else if (c == ')') {
        if (depth == 0) return fail(i_, "closes no group");
        return true;
      } else if (c == '[' || c == '{') {
        const char close = c == '[' ? ']' : '}';
        const size_t end = text_.find(close, i_);
        if (end == std::string_view::npos) return fail(i_, "opens a comment that is never closed");
        i_ = end + 1;
      } else if (c == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '/') {
        const size_t end = text_.find('\n', i_);
        i_ = end == std::string_view::npos ? text_.size() : end;
      } else {
        const size_t at = i_;
        const bool wide = i_ + 1 < text_.size() && text_[i_ + 1] == 'w' &&
                          kFaceLetters.find(c) != std::string_view::npos;
        Turn turn{};
        if (!turn_of(c, wide, turn)) return fail(at, "is no move");
        i_ += wide ? 2 : 1;
        Perm move = letter_turn(c, wide);
        if (!suffix(move)) return false;
        p = then(p, move);
      }
    }
    return true;
  }

  // The stickers the turns make from the solved cube, turned whole so that the white centre is
  // on top and the green one in front.
  static void held_standard(const Perm& p, MoveTextReading& r) {
    std::array<int, 54> colour{};
    for (int j = 0; j < 54; ++j) colour[j] = p[j] / 9;
    const Perm &x = letter_turn('x', false), &y = letter_turn('y', false),
               &z = letter_turn('z', false);
    for (int a = 0; a < 4; ++a) {
      for (int c = 0; c < 4; ++c) {
        for (int b = 0; b < 4; ++b) {
          const Perm whole = then(then(power(x, a), power(z, c)), power(y, b));
          std::array<int, 54> held{};
          for (int j = 0; j < 54; ++j) held[j] = colour[whole[j]];
          if (held[4] != 0 || held[22] != 2) continue;
          r.turned_whole = a + b + c != 0;
          r.facelets.resize(54);
          for (int j = 0; j < 54; ++j) r.facelets[j] = kFaceLetters[held[j]];
          return;
        }
      }
    }
  }

  std::string_view text_;
  size_t i_ = 0;
  size_t error_pos_ = 0;
  const char* problem_ = "";
};

}  // namespace

MoveTextReading read_move_text(std::string_view text) {
  return Reader(text).read();
}
