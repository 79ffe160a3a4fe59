#include "partial/masks.h"

#include <quorvel/cube.h>

#include <algorithm>
#include <cstdlib>

namespace partial {

namespace {

using Coord = std::array<int, 3>;  // a piece's centre: x to R, y to U, z to F, each -1..1

// The axis and sign of each face's outward direction.
constexpr int kAxis[6] = {1, 0, 2, 1, 0, 2};
constexpr int kSign[6] = {1, 1, 1, -1, -1, -1};

// The piece centre of a facelet.
Coord piece_of(int facelet) {
  const int face = facelet / 9;
  const int row = facelet % 9 / 3 - 1;
  const int col = facelet % 3 - 1;
  switch (face) {
    case 0: return {col, 1, row};
    case 1: return {1, -row, -col};
    case 2: return {col, -row, 1};
    case 3: return {col, -1, -row};
    case 4: return {-1, -row, col};
    default: return {-col, -row, -1};
  }
}

int zeros(const Coord& c) {
  return (c[0] == 0) + (c[1] == 0) + (c[2] == 0);
}

// The centre of the piece on the given faces (one face: its centre), or nothing when two of
// them are the same or opposite.
bool faces_coord(std::string_view letters, Coord& out) {
  out = {0, 0, 0};
  for (char l : letters) {
    const std::size_t f = kFaceLetters.find(l);
    if (f == std::string_view::npos) return false;
    if (out[kAxis[f]] != 0) return false;
    out[kAxis[f]] = kSign[f];
  }
  return true;
}

struct MaskKind {
  const char* name;
  const char* defaults[2];  // the default of each argument
  int pieces[2];            // each argument's count of face letters: 1 face, 2 edge, 3 corner
};

const MaskKind kMasks[] = {
    {"cross", {"D", nullptr}, {1, 0}},  {"xcross", {"D", "FR"}, {1, 2}},
    {"f2l-pair", {"D", "FR"}, {1, 2}},  {"2x2x2", {"DLB", nullptr}, {3, 0}},
    {"2x2x3", {"DL", nullptr}, {2, 0}}, {"first-block", {"DL", nullptr}, {2, 0}},
    {"f2l", {"D", nullptr}, {1, 0}},    {"oll", {"D", nullptr}, {1, 0}},
    {"ll", {"D", nullptr}, {1, 0}},
};

// Every name of count faces (in canonical letter order) for "any".
std::vector<std::string> all_of(int count) {
  std::vector<std::string> out;
  if (count == 1) {
    for (char c : kFaceLetters) out.emplace_back(1, c);
  } else if (count == 2) {
    for (int e = 0; e < 12; ++e) {
      std::string name;
      for (int f : edge_colours(e)) name += kFaceLetters[f];
      out.push_back(name);
    }
  } else {
    for (int c = 0; c < 8; ++c) {
      std::string name;
      for (int f : corner_colours(c)) name += kFaceLetters[f];
      out.push_back(name);
    }
  }
  return out;
}

// Whether the arguments of a mask fit each other (an xcross slot must be a middle-layer edge of
// its face; a first block's two faces, bottom then side, must be adjacent, which the edge
// spelling already says).
bool arguments_fit(const MaskKind& kind, const std::vector<Coord>& args) {
  if (kind.pieces[1] == 2) {
    const Coord& face = args[0];
    const Coord& edge = args[1];
    for (int a = 0; a < 3; ++a)
      if (face[a] != 0 && edge[a] != 0) return false;
  }
  return true;
}

bool in_mask(std::string_view full_name, const Coord& c, int facelet) {
  const std::size_t colon = full_name.find(':');
  const std::string_view kind = full_name.substr(0, colon);
  std::string_view rest = full_name.substr(colon + 1);
  const std::size_t colon2 = rest.find(':');
  const std::string_view a1 = rest.substr(0, colon2);
  const std::string_view a2 = colon2 == std::string_view::npos ? "" : rest.substr(colon2 + 1);
  Coord p1{}, p2{};
  faces_coord(a1, p1);
  faces_coord(a2, p2);
  const bool edge = zeros(c) == 1;
  const int z = zeros(c);
  if (z >= 2) return true;  // centres stay painted
  auto within = [&](const Coord& block, int axis) {
    return c[axis] == block[axis] || c[axis] == 0;
  };
  if (kind == "cross") {
    const int a = kAxis[kFaceLetters.find(a1[0])];
    return edge && c[a] == p1[a];
  }
  if (kind == "xcross" || kind == "f2l-pair") {
    const int a = kAxis[kFaceLetters.find(a1[0])];
    if (edge && c[a] == p1[a]) return true;
    if (c == p2) return true;
    Coord corner = p2;
    corner[a] = p1[a];
    return c == corner;
  }
  if (kind == "2x2x2") return within(p1, 0) && within(p1, 1) && within(p1, 2);
  if (kind == "2x2x3") {
    for (int a = 0; a < 3; ++a)
      if (p1[a] != 0 && !within(p1, a)) return false;
    return true;
  }
  if (kind == "first-block") {
    // a1 is two letters: the bottom face, then the side face whose layer holds the block.
    const int bottom = static_cast<int>(kFaceLetters.find(a1[0]));
    const int side = static_cast<int>(kFaceLetters.find(a1[1]));
    return c[kAxis[side]] == kSign[side] &&
           (c[kAxis[bottom]] == kSign[bottom] || c[kAxis[bottom]] == 0);
  }
  const int face = static_cast<int>(kFaceLetters.find(a1[0]));
  const int a = kAxis[face];
  const bool firstTwo = c[a] == kSign[face] || c[a] == 0;
  if (kind == "f2l") return firstTwo;
  if (kind == "oll") return firstTwo || facelet / 9 == (face + 3) % 6;
  return true;  // ll
}

}  // namespace

std::vector<std::string> expand_mask(std::string_view name, std::string* error) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = name.find(':', start);
    parts.push_back(name.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  const MaskKind* kind = nullptr;
  for (const MaskKind& k : kMasks)
    if (parts[0] == k.name) kind = &k;
  auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return std::vector<std::string>{};
  };
  if (kind == nullptr)
    return fail("unknown mask '" + std::string(parts[0]) +
                "' (expects cross, xcross, f2l-pair, 2x2x2, 2x2x3, first-block, f2l, oll or ll)");
  const int argCount = kind->pieces[1] != 0 ? 2 : 1;
  if (static_cast<int>(parts.size()) > argCount + 1)
    return fail("mask '" + std::string(name) + "' has too many parts");
  // Each argument's choices: the given one, the default, or all of them for "any".
  std::vector<std::vector<std::string>> choices;
  bool anyBefore = false;  // after an "any", a missing argument is "any" too
  for (int a = 0; a < argCount; ++a) {
    const std::string given = a + 1 < static_cast<int>(parts.size()) ? std::string(parts[a + 1])
                              : anyBefore                            ? "any"
                                                                     : kind->defaults[a];
    anyBefore |= given == "any";
    if (given == "any") {
      if (kind->name == std::string_view("first-block")) {
        // Every bottom face with every side face beside it.
        std::vector<std::string> both;
        for (char b : kFaceLetters)
          for (char s : kFaceLetters) {
            Coord c;
            if (faces_coord(std::string{b, s}, c)) both.push_back(std::string{b, s});
          }
        choices.push_back(both);
      } else {
        choices.push_back(all_of(kind->pieces[a]));
      }
      continue;
    }
    Coord c;
    if (static_cast<int>(given.size()) != kind->pieces[a] || !faces_coord(given, c)) {
      const char* what = kind->pieces[a] == 1   ? "a face letter (U R F D L B)"
                         : kind->pieces[a] == 2 ? "an edge, two face letters such as FR"
                                                : "a corner, three face letters such as DLB";
      return fail("mask '" + std::string(name) + "': '" + given + "' is not " + what + " or any");
    }
    choices.push_back({given});
  }
  std::vector<std::string> out;
  auto emit = [&](const std::vector<std::string>& args) {
    std::vector<Coord> coords;
    for (const std::string& a : args) {
      Coord c;
      faces_coord(a, c);
      coords.push_back(c);
    }
    if (!arguments_fit(*kind, coords)) return;
    std::string full = kind->name;
    for (const std::string& a : args) full += ":" + a;
    out.push_back(full);
  };
  for (const std::string& a : choices[0]) {
    if (argCount == 1) {
      emit({a});
    } else {
      for (const std::string& b : choices[1]) emit({a, b});
    }
  }
  if (out.empty())
    return fail("mask '" + std::string(name) +
                "': the slot must be an edge of the middle layer beside the face, such as D:FR");
  return out;
}

std::array<bool, 54> mask_facelets(std::string_view full_name) {
  std::array<bool, 54> keep{};
  for (int i = 0; i < 54; ++i) keep[i] = in_mask(full_name, piece_of(i), i);
  return keep;
}

std::string apply_mask(std::string_view facelets, std::string_view full_name, std::string* error) {
  auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return std::string{};
  };
  if (facelets.size() < 54) return fail("a mask needs a whole cube of 54 letters");
  const PieceReading reading = read_pieces(facelets);
  const std::array<bool, 54> keep = mask_facelets(full_name);
  if (full_name.rfind("f2l-pair:", 0) == 0) {
    // A pair is inserted on a solved cross: the cross's stickers must all face their colours.
    const std::string face(full_name.substr(9, 1));
    const std::array<bool, 54> cross = mask_facelets("cross:" + face);
    for (int i = 0; i < 54; ++i)
      if (cross[i] && facelets[i] != kFaceLetters[i / 9])
        return fail(std::string(full_name) + " is for a cube whose cross on " + face +
                    " is solved, and this cube's is not: solve the cross first, or ask for "
                    "xcross:" +
                    std::string(full_name.substr(9)) + " (the cross and the pair together)");
  }
  std::string out(facelets.substr(0, 54));
  for (int p = 0; p < 8; ++p) {
    if (reading.corner[p] < 0)
      return fail("a mask needs a whole cube whose pieces are all real; corner " +
                  std::to_string(p + 1) + " is not");
    for (int i = 0; i < 3; ++i) {
      const int j = (i - reading.cornerTwist[p] + 3) % 3;
      if (!keep[corner_facelets(reading.corner[p])[j]]) out[corner_facelets(p)[i]] = 'X';
    }
  }
  for (int p = 0; p < 12; ++p) {
    if (reading.edge[p] < 0)
      return fail("a mask needs a whole cube whose pieces are all real; edge " +
                  std::to_string(p + 1) + " is not");
    for (int i = 0; i < 2; ++i) {
      const int j = (i - reading.edgeFlip[p] + 2) % 2;
      if (!keep[edge_facelets(reading.edge[p])[j]]) out[edge_facelets(p)[i]] = 'X';
    }
  }
  return out;
}

}  // namespace partial
