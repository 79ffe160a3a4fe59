// The exact distance table of a small move group (R and U: 73,483,200 positions), in face turns.
//
// The group's corners and edges are numbered apart: each part's positions are found by a
// breadth-first walk from solved with the group's moves (at most kMaxPartStates each), with a
// move table of its own. A position is the pair (corner state, edge state); the table holds
// 2 bits per pair, the distance modulo 3 (3: not in the group), filled breadth first. A move
// changes the distance by one at most, so a child's distance follows from its parent's and its
// entry, and the distance of any position from walking to solved. Saved in the cache directory
// as "MoveGroup_" and the move set's mask in hexadecimal, the table's bytes followed by their
// digest; a file whose size or digest is wrong is built again.
#ifndef QUORVEL_CHOICE_GROUP_TABLE_H
#define QUORVEL_CHOICE_GROUP_TABLE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cubiecube.h"

namespace choice {

inline constexpr int64_t kMaxPartStates = 1 << 22;
inline constexpr int64_t kMaxGroupPairs = int64_t{1} << 29;

class GroupTable {
 public:
  // The table of a move set, loaded from table_dir or built and saved there; null when the
  // group is too large for one. *built (when given) says whether it was built.
  static std::unique_ptr<GroupTable> make(uint32_t moves, const char* table_dir,
                                          bool* built = nullptr);
  // Whether the moves make a group small enough for a table (found without building it).
  static bool small_enough(uint32_t moves);

  // The exact distance of a cube in face turns of the group's moves; -1 outside the group.
  int distance(const CubieCube& cube) const;
  // The first shortest answer in move-number order (empty for the solved cube); the cube must
  // be in the group.
  std::vector<int> shortest(const CubieCube& cube) const;
  int64_t bytes() const { return static_cast<int64_t>(table_.size()); }

  struct Part;  // one part's states and move table

 private:
  GroupTable() = default;
  int64_t pairOf(const CubieCube& cube) const;  // -1 outside
  int entry(int64_t pair) const { return table_[pair >> 2] >> (2 * (pair & 3)) & 3; }
  int64_t after(int64_t pair, int k) const;  // the pair after the k-th move of the set
  int distanceOf(int64_t pair) const;

  uint32_t moves_ = 0;
  std::vector<int> moveList_;
  std::shared_ptr<const Part> corners_;
  std::shared_ptr<const Part> edges_;
  std::vector<uint8_t> table_;
};

}  // namespace choice

#endif  // QUORVEL_CHOICE_GROUP_TABLE_H
