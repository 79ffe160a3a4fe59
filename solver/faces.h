// The face letters (kFaceLetters): part of the public header <quorvel/cube.h>, which the solver's
// files include by this name.
#include <quorvel/cube.h>
