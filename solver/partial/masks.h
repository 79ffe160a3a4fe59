// Named parts of the cube: the stickers a mask keeps painted, named after where the part lies
// on the solved cube (faces as held: U up, F in front).
//
//   cross:F           the four edges of face F (default D)
//   xcross:F:E        cross:F and the pair of slot E: the middle-layer edge E and the corner
//                     between it and face F (default D:FR)
//   f2l-pair:F:E      the same stickers as xcross, for a cube whose cross on F is solved
//                     (every sticker of cross:F on its own face; apply_mask() refuses a
//                     cube whose cross is not, naming xcross:F:E instead)
//   2x2x2:C           the corner C and its three edges (default DLB)
//   2x2x3:E           the two 2x2x2 blocks on edge E: pieces beside both of its faces (default
//                     DL: the D and L layers' shared 2x2x3)
//   first-block:AB    the 1x2x3 block in layer B, on face A (default DL: the left block)
//   f2l:F             the first two layers on face F (default D)
//   oll:F             f2l:F and the last layer's own colour (the stickers of the face opposite F)
//   ll:F              f2l:F and the whole last layer: the whole cube
//
// Faces are the letters U R F D L B; edges and corners are named by their faces in any order
// (FR or RF, DLB or BDL). "any" in place of a face, slot, edge or corner stands for each of
// them in turn.
#ifndef QUORVEL_PARTIAL_MASKS_H
#define QUORVEL_PARTIAL_MASKS_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace partial {

// The full names a mask name stands for, defaults filled in and every "any" expanded, in a
// fixed order; empty with *error set when the name is unknown or a face or piece does not fit.
std::vector<std::string> expand_mask(std::string_view name, std::string* error);

// Which facelets of the solved cube a full mask name keeps painted (centres always).
std::array<bool, 54> mask_facelets(std::string_view full_name);

// The cube with every sticker greyed whose home (on the solved cube) the mask does not keep, so
// that the mask follows the pieces wherever they are. facelets must show a whole cube whose
// pieces are all real (every sticker painted); empty with *error set otherwise.
std::string apply_mask(std::string_view facelets, std::string_view full_name, std::string* error);

}  // namespace partial

#endif  // QUORVEL_PARTIAL_MASKS_H
