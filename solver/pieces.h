// Which piece each position of a painted cube shows (read_pieces): part of the public header
// <quorvel/cube.h>, which the solver's files include by this name.
#include <quorvel/cube.h>
