// The checks made of a cube before it is searched (length, letters, counts, pieces), and the
// line that says why a cube got no answer.
#ifndef QUORVEL_INPUT_CHECK_H
#define QUORVEL_INPUT_CHECK_H

#include <quorvel/search.h>

#include "cubiecube.h"

namespace twophase {

// Checks a facelet string of 54 readable characters; on success *cube receives its cubie cube
// (the caller frees it).
SolveStatus validate(const char* facelets, CubieCube** cube);

}  // namespace twophase

#endif  // QUORVEL_INPUT_CHECK_H
