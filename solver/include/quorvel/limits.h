// The limits of a solve that the command line and the window share: the longest answer the
// search can give, and the limits both use unless told otherwise.
#ifndef QUORVEL_PUBLIC_LIMITS_H
#define QUORVEL_PUBLIC_LIMITS_H

// The longest answer the search gives: the levels of its record (LEVEL_COUNT, <quorvel/search.h>)
// run from 0 (the input cube) to this.
inline constexpr int kLongestAnswer = 30;
// The longest answer accepted, and the seconds a cube may take, unless told otherwise.
inline constexpr int kDefaultMaxLength = 24;
inline constexpr int kDefaultTimeLimit = 30;

#endif  // QUORVEL_PUBLIC_LIMITS_H
