// solver/cube/: the cube model (facelets, cubies, moves, their text, scrambles, checks).
//
// The cubie-level cube: which corner and edge cubie sits at each position and how it is turned,
// the six face turns, multiplication, inversion, parity, the solvability test, and the integer
// coordinates that the search works on.
#ifndef QUORVEL_CUBIECUBE_H
#define QUORVEL_CUBIECUBE_H

#include <cstdint>

#include "facecube.h"

struct CubieCube {
  Corner cp[8];   // corner cubie at each corner position
  int8_t co[8];   // its orientation: 0..2 (3..5 only for a mirrored cube)
  Edge ep[12];    // edge cubie at each edge position
  int8_t eo[12];  // its orientation: 0 or 1
};

// Number of values of each coordinate.
inline constexpr int TWIST_COUNT = 2187;        // 3^7
inline constexpr int FLIP_COUNT = 2048;         // 2^11
inline constexpr int FRtoBR_COUNT = 11880;      // 495 * 24
inline constexpr int SLICE_COUNT = 495;         // C(12,4): where the four slice edges are
inline constexpr int SLICE_PERM_COUNT = 24;     // their order
inline constexpr int URFtoDLF_COUNT = 20160;    // 28 * 720
inline constexpr int URtoDF_COUNT = 20160;      // the values of phase 2
inline constexpr int URtoUL_COUNT = 1320;       // 220 * 6
inline constexpr int UBtoDF_COUNT = 1320;       // 220 * 6
inline constexpr int URFtoDLB_COUNT = 40320;    // 8!
inline constexpr int URtoBR_COUNT = 479001600;  // 12!
inline constexpr int PARITY_COUNT = 2;
inline constexpr int MERGE_COUNT = 336;  // URtoUL / UBtoDF values with edges in U and D

// A new solved cubie cube; released by the caller with free().
CubieCube* get_cubiecube();
// The six quarter turns U, R, F, D, L, B (clockwise seen from outside), as cubie cubes.
CubieCube* get_moveCube();

// The order of faces in a search's move sequences: a move on face f may not directly follow one
// on face g when f == g, or f is the opposite face taken in the wrong order (U after D, R after
// L, F after B).
inline bool face_skipped_after(int f, int g) {
  return f == g || f == g - 3;
}

// a becomes a*b: the state reached from a by the moves that lead from solved to b.
// b may be the same record as a.
void cornerMultiply(CubieCube* a, const CubieCube* b);
void edgeMultiply(CubieCube* a, const CubieCube* b);
void multiply(CubieCube* a, const CubieCube* b);
// d becomes the inverse of s; s and d must be different records.
void invCubieCube(const CubieCube* s, CubieCube* d);
int cornerParity(const CubieCube* cube);
int edgeParity(const CubieCube* cube);
// 0 when solvable, else -2 (edge missing/duplicated), -3 (edges flipped), -4 (corner
// missing/duplicated), -5 (corners twisted) or -6 (permutation parities differ).
int verify(const CubieCube* cube);

int Cnk(int n, int k);
void rotateLeft_corner(Corner* arr, int l, int r);
void rotateRight_corner(Corner* arr, int l, int r);
void rotateLeft_edge(Edge* arr, int l, int r);
void rotateRight_edge(Edge* arr, int l, int r);

// Coordinates: each get reads one array of the cube, each set overwrites that array only.
int16_t getTwist(const CubieCube* cube);
void setTwist(CubieCube* cube, int16_t twist);
int16_t getFlip(const CubieCube* cube);
void setFlip(CubieCube* cube, int16_t flip);
int16_t getFRtoBR(const CubieCube* cube);
void setFRtoBR(CubieCube* cube, int16_t idx);
int16_t getURFtoDLF(const CubieCube* cube);
void setURFtoDLF(CubieCube* cube, int16_t idx);
int32_t getURtoDF(const CubieCube* cube);
void setURtoDF(CubieCube* cube, int32_t idx);
int16_t getURtoUL(const CubieCube* cube);
void setURtoUL(CubieCube* cube, int16_t idx);
int16_t getUBtoDF(const CubieCube* cube);
void setUBtoDF(CubieCube* cube, int16_t idx);
int32_t getURFtoDLB(const CubieCube* cube);
void setURFtoDLB(CubieCube* cube, int32_t idx);
int32_t getURtoBR(const CubieCube* cube);
void setURtoBR(CubieCube* cube, int32_t idx);
// The URtoDF value of a cube whose UR, UF, UL lie as urToUl says and UB, DR, DF as ubToDf says
// (both 0..335), or -1 when the two groups would share a position.
int32_t getURtoDF_standalone(int16_t urToUl, int16_t ubToDf);

#endif  // QUORVEL_CUBIECUBE_H
