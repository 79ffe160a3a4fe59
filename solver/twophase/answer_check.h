// The check of every two-phase answer against its cube, before anyone sees it.
#ifndef QUORVEL_ANSWER_CHECK_H
#define QUORVEL_ANSWER_CHECK_H

#include "cubiecube.h"

namespace twophase {

// Whether the answer's moves (solution()'s text) take the cube to the solved cube.
bool solves(const CubieCube& cube, const char* answer);

}  // namespace twophase

#endif  // QUORVEL_ANSWER_CHECK_H
