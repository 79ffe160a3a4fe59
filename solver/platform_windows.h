// UTF-8 and UTF-16 text for the Windows code (platform_windows.cpp): part of the public header
// <quorvel/system.h>, which the solver's files include by this name.
#include <quorvel/system.h>
