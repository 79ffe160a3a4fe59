// Where each move of the solution line stands on screen: the highlight of the move just made is
// drawn there, and a click there goes to that move.
#ifndef QUORVEL_EDITOR_ANSWER_LINE_H
#define QUORVEL_EDITOR_ANSWER_LINE_H

#include <quorvel/moves.h>

#include <string>

#include "layout.h"

// The box of one move of the answer text drawn at (x, y) in the font size, with a margin of a
// few pixels around its letters (the highlight's ground).
Box answer_move_box(const std::string& answer, const MoveAt& step, int x, int y);

#endif  // QUORVEL_EDITOR_ANSWER_LINE_H
