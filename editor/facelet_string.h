// Turning the painted sticker colours of the editor into the solver's facelet string.
#ifndef QUORVEL_EDITOR_FACELET_STRING_H
#define QUORVEL_EDITOR_FACELET_STRING_H

#ifdef __cplusplus
extern "C" {
#endif

// The face letter (U, R, F, D, L, B) of a colour letter, case-insensitive:
// W -> U, R -> R, G -> F, Y -> D, O -> L, B -> B. Anything else gives '?'.
int color_to_facelet(int letter);

// Writes the 54-letter facelet string of six faces of colour letters (in the order up, right,
// front, down, left, back; nine letters each) and a terminating NUL into out (room for 55).
// Returns 1 on success. Returns 0 at the first face that is not exactly nine characters long
// or holds a character that is no colour letter; the faces before it are already written then,
// and out is not terminated. How often each colour occurs is not checked here.
int build_facelet_string(const char* up, const char* right, const char* front, const char* down,
                         const char* left, const char* back, char* out);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // QUORVEL_EDITOR_FACELET_STRING_H
