// Parts of the cube: a facelet string with grey stickers ('X' or 'x': any colour), and the
// shortest answer for what is painted.
//
// A move sequence solves the painted part when afterwards every painted sticker lies on the
// face of its colour; grey stickers may end anywhere. Pieces whose painted stickers are alike
// are interchangeable: only the U sticker of each U-layer edge painted asks for every U edge
// sticker on top, in any order. Centres must be painted, in their own colours.
//
// Masks grey a whole cube down to a named part (cross:D, xcross:D:FR, f2l-pair:D:FR, 2x2x2:DLB,
// 2x2x3:DL, first-block:DL, f2l:D, oll:D, ll:D; "any" for each face, slot or piece in turn),
// following the pieces wherever they are. The masks' names are those of solver/partial/masks.h.
#ifndef QUORVEL_PUBLIC_PARTIAL_H
#define QUORVEL_PUBLIC_PARTIAL_H

#include <quorvel/optimal.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// True when the facelet string (its first 54 characters) has a grey sticker.
bool has_grey_stickers(std::string_view facelets);

// Whether a painting fits at least one real, solvable cube; when it does not, a message saying
// what is wrong and what to do, and the stickers to blame (facelet numbers 0..53, ascending;
// none for a fault of the whole such as a twisted corner).
struct PaintingCheck {
  bool fits = false;
  std::string message;
  std::vector<int> blamed;
};
PaintingCheck check_painting(std::string_view facelets);

// True when the moves solve the painted part of the painting.
bool solves_painted_part(std::string_view facelets, std::span<const int> moves);

// The full names a mask name stands for (defaults filled in, each "any" expanded, in a fixed
// order), or none with *error saying why the name is wrong.
std::vector<std::string> expand_mask_name(std::string_view name, std::string* error);
// The whole cube (54 letters, every piece real) greyed down to a mask of expand_mask_name(); an
// empty string with *error set when the cube is not whole.
std::string mask_cube(std::string_view facelets, std::string_view full_mask_name,
                      std::string* error);

struct PartialRequest {
  const char* table_dir = "cache";  // where the search's tables are kept
  double time_limit = -1;           // seconds from the call; negative: no limit
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread whenever a new length is searched and about ten times a second
  // in between. Empty: no calls.
  std::function<void(const OptimalProgress&)> progress;
  // More than 0: every shortest answer, at most this many, in move-number order.
  int all_answers = 0;
  // The search's threads; 0: one per processor. The answers are the same on any number.
  int threads = 1;
};

struct PartialResult {
  bool fits = false;  // false: the painting fits no real cube (see check)
  PaintingCheck check;
  OptimalEnd end = OptimalEnd::Proven;
  bool found = false;      // an answer is known (always when end is Proven)
  std::vector<int> moves;  // the shortest answer (the first in move-number order), or the
                           // best known when the search stopped first
  int proven_below = 0;    // no answer has fewer moves
  std::vector<std::vector<int>> all;  // every shortest answer, when asked for and proven
  uint64_t nodes = 0;
  double seconds = 0;
};

// The proven shortest answer in face turns for the painted part. When the time limit runs out
// first, the best answer known (the search's, or else the two-phase answer of a whole cube that
// shows the painting) with end TimeLimit and the length proven impossible below it. A painting with
// no grey sticker is a whole cube and gets the whole-cube search's answer (<quorvel/optimal.h>; it
// needs the speed tables, which it gets ready). Every answer is checked at sticker level before it
// is returned. Safe to call from several threads.
PartialResult solve_partial(std::string_view facelets, const PartialRequest& request);

#endif  // QUORVEL_PUBLIC_PARTIAL_H
