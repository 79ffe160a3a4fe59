// What is wrong with a painting, found while it is painted: colour counts, and once all 54
// stickers are painted the solver's checks, said in plain words, with the stickers of any piece
// that can be blamed marked.
#ifndef QUORVEL_EDITOR_LIVE_CHECK_H
#define QUORVEL_EDITOR_LIVE_CHECK_H

#include <quorvel/search.h>

#include <array>
#include <string>
#include <vector>

#include "painting.h"

struct Diagnosis {
  std::array<int, kPaletteSize> counts{};    // painted stickers of each palette colour
  bool complete = false;                     // all 54 painted
  SolveStatus status = SolveStatus::Solved;  // the solver's checks of a complete painting
  bool solved_cube = false;                  // the painting is the solved cube
  std::vector<std::string> lines;            // what is wrong, in plain words
  std::array<bool, 54> marked{};             // stickers at fault, by facelet
};

Diagnosis diagnose(const Stickers& stickers);

#endif  // QUORVEL_EDITOR_LIVE_CHECK_H
