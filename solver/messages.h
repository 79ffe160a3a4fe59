// The library's messages: the public header <quorvel/messages.h> (solver/include/quorvel/,
// installed); the solver's files and the tests include it by this name.
#include <quorvel/messages.h>
