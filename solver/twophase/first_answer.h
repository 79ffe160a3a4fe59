// The first answer of the two-phase search for one cube: the cube read and checked, the tables
// it is searched on chosen, the answer checked.
#ifndef QUORVEL_FIRST_ANSWER_H
#define QUORVEL_FIRST_ANSWER_H

#include <quorvel/search.h>

namespace twophase {

// The first answer of a cube of 54 readable characters (facelets), as a new malloc'ed text, or
// NULL with *status saying why; the request's facelets are not read. The work is added to
// *stats (may be null).
char* first_answer(const char* facelets, const SolveRequest& request, SolveStatus* status,
                   SearchStats* stats);

}  // namespace twophase

#endif  // QUORVEL_FIRST_ANSWER_H
