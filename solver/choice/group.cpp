/*
 * Decides whether a cube's stickers can be brought home with a given set of moves, and words the
 * reason when they cannot. Cubes and moves are both turned into permutations of the same 48
 * places, so a cube can be tested against a chain built from the moves alone. insert() and reach()
 * build that chain by calling each other, going one level deeper whenever a product lands on a
 * place already reached. check_membership() asks the chain first and uses the orbits only to
 * explain a refusal.
 */
#include "group.h"

#include <quorvel/choice.h>
#include <quorvel/cube.h>

#include <map>
#include <mutex>

#include "scramble.h"

namespace choice {

namespace {

constexpr bool isCentre(int facelet) {
  return facelet % 9 == 4;
}
// Closes the gaps the centres leave: facelet 5 becomes 5 - 0 - 1 = 4 and facelet 53 becomes 53 - 5
// - 1 = 47. A centre has no place of its own (facelet 4 would also give 4), so callers must keep
// centres out.
constexpr int placeOf(int facelet) {
  return facelet - facelet / 9 - (facelet % 9 > 4 ? 1 : 0);
}

// (a * b)[i] = a[b[i]]: b's state seen through a.
StickerPerm compose(const StickerPerm& a, const StickerPerm& b) {
  StickerPerm c;
  for (int i = 0; i < kStickerCount; ++i) c[i] = a[b[i]];
  return c;
}
StickerPerm inverse(const StickerPerm& a) {
  StickerPerm c;
  for (int i = 0; i < kStickerCount; ++i) c[a[i]] = static_cast<uint8_t>(i);
  return c;
}
StickerPerm identity() {
  StickerPerm p;
  for (int i = 0; i < kStickerCount; ++i) p[i] = static_cast<uint8_t>(i);
  return p;
}

}  // namespace

StickerPerm sticker_perm(const CubieCube& cube) {
  // As the facelet cube is made of the cubie cube: the piece at each position shows its home
  // stickers, turned by its orientation.
  StickerPerm p;
  for (int i = 0; i < 8; ++i) {
    for (int n = 0; n < 3; ++n) {
      // With orientation 1 the piece's sticker 2 is seen in slot (2 + 1) % 3 = 0 of the position.
      p[placeOf(cornerFacelet[i][(n + cube.co[i]) % 3])] =
          static_cast<uint8_t>(placeOf(cornerFacelet[cube.cp[i]][n]));
    }
  }
  for (int i = 0; i < 12; ++i) {
    for (int n = 0; n < 2; ++n) {
      p[placeOf(edgeFacelet[i][(n + cube.eo[i]) % 2])] =
          static_cast<uint8_t>(placeOf(edgeFacelet[cube.ep[i]][n]));
    }
  }
  return p;
}

StickerPerm move_perm(int move) {
  const std::array<int, 54>& from = facelet_permutation(move);
  StickerPerm p;
  for (int f = 0; f < 54; ++f) {
    if (!isCentre(f)) p[placeOf(f)] = static_cast<uint8_t>(placeOf(from[f]));
  }
  return p;
}

StickerGroup::StickerGroup(uint32_t moves) : levels_(kStickerCount) {
  // The identity must stand in each level before the first insert(): reach() grows the orbit from
  // it, sifts() needs it for a place already at home, and it keeps each orbit's size at 1 or more.
  for (int k = 0; k < kStickerCount; ++k) {
    levels_[k].transversal[k] = std::make_unique<StickerPerm>(identity());
  }
  for (int m = 0; m < 18; ++m) {
    if ((moves >> m & 1u) != 0) insert(0, move_perm(m));
  }
  orbits_.assign(kStickerCount, std::vector<bool>(kStickerCount, false));
  // The orbits of the whole group: closure of the generators' action.
  std::vector<StickerPerm> gens;
  for (int m = 0; m < 18; ++m) {
    if ((moves >> m & 1u) != 0) gens.push_back(move_perm(m));
  }
  for (int i = 0; i < kStickerCount; ++i) {
    std::vector<int> todo = {i};
    orbits_[i][i] = true;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      // Forward moves are enough: in a finite group a generator's inverse is one of its powers.
      for (const StickerPerm& g : gens) {
        if (!orbits_[i][g[at]]) {
          orbits_[i][g[at]] = true;
          todo.push_back(g[at]);
        }
      }
    }
  }
}

// Whether p, which fixes the places before `level`, is in that level's stabiliser.
bool StickerGroup::sifts(int level, StickerPerm p) const {
  for (int k = level; k < kStickerCount; ++k) {
    const StickerPerm* t = levels_[k].transversal[p[k]].get();
    if (t == nullptr) return false;
    // t also takes k to p[k], so undoing it brings k home, and the places before k stay fixed
    // because t fixes them. A permutation that passes the last level has become the identity.
    p = compose(inverse(*t), p);
  }
  return true;
}

// Adds g (fixing the places before `level`) to the level's generators, unless it is in the
// stabiliser already; extends the level's orbit and passes the Schreier generators down.
void StickerGroup::insert(int level, const StickerPerm& g) {
  if (sifts(level, g)) return;
  Level& l = levels_[level];
  // Stored before reach() runs, so that elements newly found there are multiplied by g as well.
  l.generators.push_back(g);
  std::vector<StickerPerm> known;
  // Copied first because reach() fills the transversal; what it adds is extended there and need
  // not be visited here.
  for (const auto& t : l.transversal) {
    if (t) known.push_back(*t);
  }
  for (const StickerPerm& t : known) reach(level, compose(g, t));
}

void StickerGroup::reach(int level, const StickerPerm& t) {
  Level& l = levels_[level];
  const int j = t[level];
  if (const StickerPerm* u = l.transversal[j].get(); u != nullptr) {
    // u and t both take this level's place to j, so u's inverse after t fixes that place too and
    // belongs one level down. Past the last level sifts() has nothing left to check and returns
    // true, which ends the recursion before levels_ is indexed out of range.
    insert(level + 1, compose(inverse(*u), t));
    return;
  }
  l.transversal[j] = std::make_unique<StickerPerm>(t);
  const std::vector<StickerPerm> gens = l.generators;
  for (const StickerPerm& g : gens) reach(level, compose(g, t));
}

bool StickerGroup::contains(const StickerPerm& p) const {
  return sifts(0, p);
}

std::string StickerGroup::size() const {
  // A product of up to 48 orbit sizes, each at most 48: in decimal digits, least first.
  std::vector<int> digits = {1};
  // Multiplied digit by digit because the group of all the moves is larger than 64 bits hold. From
  // {1}, an orbit of 24 leaves digit 4 and carry 2, giving {4, 2}, read backwards as 24.
  for (const Level& l : levels_) {
    int orbit = 0;
    for (const auto& t : l.transversal) orbit += t ? 1 : 0;
    int carry = 0;
    for (int& d : digits) {
      const int v = d * orbit + carry;
      d = v % 10;
      carry = v / 10;
    }
    while (carry > 0) {
      digits.push_back(carry % 10);
      carry /= 10;
    }
  }
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
  return text;
}

bool StickerGroup::size_at_most(uint64_t most) const {
  uint64_t size = 1;
  for (const Level& l : levels_) {
    uint64_t orbit = 0;
    for (const auto& t : l.transversal) orbit += t ? 1 : 0;
    // Dividing first avoids an overflowing product: with most 100, size 24 and orbit 5, 24 > 100 /
    // 5 = 20 already settles it.
    if (size > most / orbit) return false;
    size *= orbit;
  }
  return size <= most;
}

// The lock is held while a group is built, so two threads never build the same one. Entries are
// never removed, so the returned reference stays valid.
const StickerGroup& sticker_group(uint32_t moves) {
  static std::mutex lock;
  static std::map<uint32_t, std::unique_ptr<StickerGroup>> made;
  std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<StickerGroup>& g = made[moves];
  if (!g) g = std::make_unique<StickerGroup>(moves);
  return *g;
}

// Corners give three letters and edges two, which check_membership() relies on to tell them apart.
std::string piece_of_place(int place) {
  const auto facesOf = [](const auto& facelets) {
    std::string name;
    for (const auto f : facelets) name += kFaceLetters[static_cast<int>(f) / 9];
    return name;
  };
  for (int i = 0; i < 8; ++i) {
    for (const auto f : cornerFacelet[i]) {
      if (placeOf(static_cast<int>(f)) == place) return facesOf(cornerFacelet[i]);
    }
  }
  for (int i = 0; i < 12; ++i) {
    for (const auto f : edgeFacelet[i]) {
      if (placeOf(static_cast<int>(f)) == place) return facesOf(edgeFacelet[i]);
    }
  }
  return "?";
}

Membership check_membership(std::string_view facelets, uint32_t moves) {
  const StickerGroup& group = sticker_group(moves & kAllMoves);
  const StickerPerm p = sticker_perm(cubiecube_of(facelets));
  Membership result;
  if (group.contains(p)) {
    result.member = true;
    return result;
  }
  const std::string set = move_set_text(moves);
  for (int place = 0; place < kStickerCount; ++place) {
    // p[place] is the home of the sticker now seen at place; if the group can join the two, this
    // sticker alone proves nothing. The first one that fails names the piece.
    if (group.orbit(p[place])[place]) continue;
    const std::string piece = piece_of_place(p[place]);
    const std::string kind = piece.size() == 3 ? "corner" : "edge";
    const std::string where = piece_of_place(place);
    // The same piece name for home and position means that the piece sits in its own position but
    // twisted or flipped.
    result.reason = "the moves " + set + " cannot solve this cube: the " + piece + " " + kind +
                    (where == piece ? " is turned in a way they never turn it"
                                    : " is at " + where + ", where they never take it");
    return result;
  }
  // Reached when each sticker passes alone but the whole does not, as when two pieces are swapped
  // and the moves only make even permutations of them.
  result.reason = "the moves " + set +
                  " cannot solve this cube: each piece is where they can take it, but they "
                  "never make this arrangement of the pieces together (check the pieces' order "
                  "and turns)";
  return result;
}

std::string group_size(uint32_t moves) {
  return sticker_group(moves & kAllMoves).size();
}

}  // namespace choice
