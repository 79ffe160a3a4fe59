// Move text: the public header <quorvel/moves.h> (solver/include/quorvel/, installed); the
// solver's files and the tests include it by this name.
#include <quorvel/moves.h>
