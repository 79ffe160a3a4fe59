#include "live_check.h"

#include <quorvel/cube.h>
#include <quorvel/limits.h>

#include "turned_face.h"

namespace {

// The grid of each face letter U, R, F, D, L, B.
constexpr const char* kGridOfFace[6] = {"Up", "Right", "Front", "Down", "Left", "Back"};
constexpr std::string_view kSolved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";

std::string corner_name(int cubie) {
  const std::array<int, 3> c = corner_colours(cubie);
  return std::string(kColourOfFace[c[0]]) + "-" + kColourOfFace[c[1]] + "-" + kColourOfFace[c[2]] +
         " corner";
}

std::string edge_name(int cubie) {
  const std::array<int, 2> c = edge_colours(cubie);
  return std::string(kColourOfFace[c[0]]) + "-" + kColourOfFace[c[1]] + " edge";
}

// "a", "a and b", "a, b and c".
std::string join_words(const std::vector<std::string>& words) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text;
}

// Centres that do not show their grid's colour: say which, and how the cube is held.
bool check_centres(std::string_view facelets, Diagnosis& d) {
  std::vector<std::string> off;
  for (int face = 0; face < 6; ++face) {
    const size_t shown = kFaceLetters.find(facelets[9 * face + 4]);
    if (shown == static_cast<size_t>(face)) continue;
    d.marked[9 * face + 4] = true;
    off.push_back(std::string("the ") + kGridOfFace[face] + " centre is " + kColourOfFace[shown] +
                  " (should be " + kColourOfFace[face] + ")");
  }
  if (off.empty()) return false;
  std::string line = join_words(off) + ".";
  line[0] = 'T';
  d.lines.push_back(line);
  d.lines.push_back(
      "Hold the cube with white on top and green in front, and paint each face into the grid "
      "of its name.");
  return true;
}

void check_counts(Diagnosis& d) {
  std::vector<std::string> wrong;
  for (int k = 0; k < kPaletteSize; ++k) {
    if (d.counts[k] != 9) wrong.push_back(std::to_string(d.counts[k]) + " " + kPalette[k].name);
  }
  if (!wrong.empty()) {
    d.lines.push_back("Each colour needs nine stickers; painted: " + join_words(wrong) + ".");
  }
}

// One kind of piece of a reading, its corners or its edges (piece[i]: the cubie that position i
// shows, -1 for none): marks the positions that show no real piece and those whose piece occurs
// twice, and names the pieces seen twice, and those not seen at all when every position of the
// kind shows a real piece (a piece that cannot be read may be any of them, so none is known to
// be missing then). Returns how many show no real piece.
template <std::size_t N, typename Facelets, typename Name>
int check_kind(const int8_t (&piece)[N], Facelets facelets_of, Name name_of, Diagnosis& d,
               std::vector<std::string>& twice, std::vector<std::string>& missing) {
  const int count = static_cast<int>(N);
  int unknown = 0;
  for (int i = 0; i < count; ++i) {
    if (piece[i] >= 0) continue;
    ++unknown;
    for (int f : facelets_of(i)) d.marked[f] = true;
  }
  for (int j = 0; j < count; ++j) {
    int seen = 0;
    for (int i = 0; i < count; ++i) seen += piece[i] == j;
    if (seen == 0 && unknown == 0) missing.push_back("the " + name_of(j));
    if (seen < 2) continue;
    twice.push_back("the " + name_of(j));
    for (int i = 0; i < count; ++i) {
      if (piece[i] == j) {
        for (int f : facelets_of(i)) d.marked[f] = true;
      }
    }
  }
  return unknown;
}

// Pieces whose colours no real piece has, and pieces that occur twice: marked and named.
void check_pieces(std::string_view facelets, Diagnosis& d) {
  const PieceReading r = read_pieces(facelets);
  std::vector<std::string> twice, missing;
  const int unknown_corners = check_kind(r.corner, corner_facelets, corner_name, d, twice, missing);
  const int unknown_edges = check_kind(r.edge, edge_facelets, edge_name, d, twice, missing);
  const int unknown = unknown_corners + unknown_edges;
  if (unknown == 1) {
    d.lines.push_back(std::string("The marked ") + (unknown_corners == 1 ? "corner" : "edge") +
                      " shows colours that no real piece has: one of its stickers is wrong.");
  } else if (unknown > 1) {
    d.lines.push_back("The " + std::to_string(unknown) +
                      " marked pieces show colours that no real piece has.");
  }
  if (!twice.empty()) {
    std::string line =
        join_words(twice) + (twice.size() == 1 ? " occurs" : " occur") + " twice (marked)";
    if (!missing.empty()) line += "; missing: " + join_words(missing);
    line[0] = 'T';
    d.lines.push_back(line + ".");
  }
}

}  // namespace

Diagnosis diagnose(const Stickers& stickers) {
  Diagnosis d;
  d.complete = true;
  for (int8_t k : stickers) {
    if (k >= 0 && k < kPaletteSize) {
      ++d.counts[k];
    } else {
      d.complete = false;
    }
  }
  if (!d.complete) return d;

  const std::string facelets = painting_facelets(stickers).value_or(std::string(54, '?'));
  d.status = check_facelets(facelets);
  d.solved_cube = facelets == kSolved;
  if (check_centres(facelets, d)) return d;
  if (d.status == SolveStatus::Solved) return d;
  // One face painted turned rings six pieces and a duplicate; the turn is the one thing to say.
  if (const std::optional<TurnedFace> turned = find_turned_face(facelets)) {
    d.lines.push_back(turned_face_line(*turned));
    for (int cell = 0; cell < 9; ++cell) d.marked[9 * turned->face + cell] = cell != 4;
    return d;
  }

  if (d.status == SolveStatus::WrongCounts) check_counts(d);
  check_pieces(facelets, d);
  if (!d.lines.empty()) return d;
  switch (d.status) {
    case SolveStatus::CornerTwisted:
      d.lines.push_back(
          "One corner is twisted: every piece is real, but a corner's colours are turned in its "
          "place. Check the corners' stickers.");
      break;
    case SolveStatus::EdgeFlipped:
      d.lines.push_back(
          "One edge is flipped: every piece is real, but an edge shows its two colours the "
          "wrong way round. Check the edges' stickers.");
      break;
    case SolveStatus::PiecesExchanged:
      d.lines.push_back(
          "Two pieces are exchanged: every piece is real, but two corners or two edges have "
          "swapped places, which no real cube can show.");
      break;
    default:
      d.lines.push_back(describe_refusal(d.status, facelets, kColourOfFace.data(),
                                         kDefaultMaxLength, kDefaultTimeLimit));
  }
  return d;
}
