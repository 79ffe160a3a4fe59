// The standard descriptors 0, 1 and 2 of a process that was started with some of them closed.
#ifndef QUORVEL_STANDARD_DESCRIPTORS_H
#define QUORVEL_STANDARD_DESCRIPTORS_H

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the
// program opens later (a table's temporary file, say) can get one of them and receive what is
// meant for standard input, output or error. Call it first in main, before anything else opens
// a file or starts a thread. /dev/null is opened in the direction the descriptor is not used
// in (standard input for writing, standard output and error for reading): a program that
// writes to a closed standard output then sees its writes fail, as they would have, instead of
// reporting success for answers that went nowhere. Returns false when /dev/null cannot be
// opened; the descriptors are then as they were, and the caller should end. On Windows the
// same is done with NUL, and the three are also switched to binary mode, so that answers end in
// "\n" alone as they do elsewhere.
bool open_standard_descriptors();

#endif  // QUORVEL_STANDARD_DESCRIPTORS_H
