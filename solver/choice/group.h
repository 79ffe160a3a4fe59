// The group that a set of moves makes of the 48 stickers that move (centres stay), held as a
// stabiliser chain (Schreier–Sims): membership is decided exactly by sifting, and the group's
// size is the product of its orbits' sizes.
#ifndef QUORVEL_CHOICE_GROUP_H
#define QUORVEL_CHOICE_GROUP_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cubiecube.h"

namespace choice {

inline constexpr int kStickerCount = 48;
// A state of the stickers: after it, sticker place i shows what place p[i] showed on the solved
// cube (places numbered 0..47: the facelets 0..53 without the six centres).
using StickerPerm = std::array<uint8_t, kStickerCount>;

StickerPerm sticker_perm(const CubieCube& cube);
StickerPerm move_perm(int move);

// A base and strong generating set: level k stabilises the places 0..k-1, and transversal[k][j]
// (when present) is an element of that stabiliser taking place k to place j.
class StickerGroup {
 public:
  explicit StickerGroup(uint32_t moves);
  bool contains(const StickerPerm& p) const;
  // The size, exactly, as a decimal number.
  std::string size() const;
  // Whether the size is at most `most`.
  bool size_at_most(uint64_t most) const;
  // The places the group can take place i to.
  const std::vector<bool>& orbit(int place) const { return orbits_[place]; }

 private:
  struct Level {
    std::vector<StickerPerm> generators;
    std::array<std::unique_ptr<StickerPerm>, kStickerCount> transversal;
  };
  bool sifts(int level, StickerPerm p) const;
  void insert(int level, const StickerPerm& g);
  void reach(int level, const StickerPerm& t);

  std::vector<Level> levels_;
  std::vector<std::vector<bool>> orbits_;
};

// The group of a move set, made once per set and kept (a few are ever asked for).
const StickerGroup& sticker_group(uint32_t moves);

// The name of the piece a sticker place belongs to and of the place's position ("UF", "DRB").
std::string piece_of_place(int place);

}  // namespace choice

#endif  // QUORVEL_CHOICE_GROUP_H
