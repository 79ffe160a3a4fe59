// The two-phase search: the public header <quorvel/search.h> (solver/include/quorvel/, installed);
// the solver's files and the tests include it by this name.
#include <quorvel/search.h>
