// The cube's vocabulary (colours, facelets, corners, edges) and the facelet-level cube.
//
// Facelets are numbered face by face in the order U, R, F, D, L, B, each face read row by row
// as seen from outside the cube. A facelet string holds the colour letter of each facelet.
#ifndef QUORVEL_FACECUBE_H
#define QUORVEL_FACECUBE_H

#include <quorvel/cube.h>

#include <cstdint>

struct CubieCube;

enum Color : uint32_t { U, R, F, D, L, B };

// clang-format off
enum Facelet : uint32_t {
  U1, U2, U3, U4, U5, U6, U7, U8, U9,
  R1, R2, R3, R4, R5, R6, R7, R8, R9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9,
  D1, D2, D3, D4, D5, D6, D7, D8, D9,
  L1, L2, L3, L4, L5, L6, L7, L8, L9,
  B1, B2, B3, B4, B5, B6, B7, B8, B9
};
// clang-format on

enum Corner : uint32_t { URF, UFL, ULB, UBR, DFR, DLF, DBL, DRB };
enum Edge : uint32_t { UR, UF, UL, UB, DR, DF, DL, DB, FR, FL, BL, BR };

// The three facelets of each corner position, U/D facelet first, then clockwise.
extern const Facelet cornerFacelet[8][3];
// The two facelets of each edge position, U/D (or F/B for the middle layer) facelet first.
extern const Facelet edgeFacelet[12][2];
// The colours of each corner and edge cubie, in the order of its home position's facelets.
extern const Color cornerColor[8][3];
extern const Color edgeColor[12][2];

// The facelet-level cube: f[k] is the colour seen on facelet k.
struct FaceCube {
  Color f[54];
};

// A new solved facelet cube; released by the caller with free().
FaceCube* get_facecube();
// A new facelet cube read from the first 54 characters of cube_string (exactly 54 are read);
// characters other than U, R, F, D, L, B read as U.
FaceCube* get_facecube_fromstring(const char* cube_string);
// Writes the 54 letters and a NUL into buf, which has room for at least 55 characters.
void to_String(const FaceCube* facecube, char* buf);
// Conversions between the facelet and the cubie level; the result is new and the caller's.
CubieCube* toCubieCube(const FaceCube* facecube);
FaceCube* toFaceCube(const CubieCube* cubiecube);

#endif  // QUORVEL_FACECUBE_H
