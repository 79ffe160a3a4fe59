// The standard descriptors made safe (open_standard_descriptors): part of the public header
// <quorvel/system.h>, which the solver's files include by this name.
#include <quorvel/system.h>
