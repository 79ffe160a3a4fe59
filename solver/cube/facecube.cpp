/*
 * Converts a cube between a 54-letter string, the colour seen on each facelet, and the cubies with
 * their orientations. The tables join the last two forms: the facelet tables say where a
 * position's stickers lie, the colour tables which colours a cubie carries, and both conversions
 * walk them in the same order. No function here reports an error, so a caller that needs a real
 * cube has to check the result itself.
 */
#include "facecube.h"

#include <cstdlib>

#include "cubiecube.h"

// clang-format off
const Facelet cornerFacelet[8][3] = {
  {U9, R1, F3}, {U7, F1, L3}, {U1, L1, B3}, {U3, B1, R3},
  {D3, F9, R7}, {D1, L9, F7}, {D7, B9, L7}, {D9, R9, B7},
};
const Facelet edgeFacelet[12][2] = {
  {U6, R2}, {U8, F2}, {U4, L2}, {U2, B2}, {D6, R8}, {D2, F8},
  {D4, L8}, {D8, B8}, {F6, R4}, {F4, L6}, {B6, L4}, {B4, R6},
};
const Color cornerColor[8][3] = {
  {U, R, F}, {U, F, L}, {U, L, B}, {U, B, R}, {D, F, R}, {D, L, F}, {D, B, L}, {D, R, B},
};
const Color edgeColor[12][2] = {
  {U, R}, {U, F}, {U, L}, {U, B}, {D, R}, {D, F},
  {D, L}, {D, B}, {F, R}, {F, L}, {B, L}, {B, R},
};
// clang-format on

namespace {

// The solved facelet cube, from which new facelet cubes are filled.
constexpr auto kSolvedFacelets = [] {
  struct Solved {
    Color f[54];
  } s{};
  // Facelets run nine to a face in Color order, so k / 9 is the face's colour: facelet 22, the
  // centre of the front face, gives 2, which is F.
  for (int k = 0; k < 54; ++k) s.f[k] = static_cast<Color>(k / 9);
  return s;
}();

}  // namespace

FaceCube* get_facecube() {
  auto* result = static_cast<FaceCube*>(calloc(1, sizeof(FaceCube)));
  for (int k = 0; k < 54; ++k) result->f[k] = kSolvedFacelets.f[k];
  return result;
}

FaceCube* get_facecube_fromstring(const char* cube_string) {
  auto* result = static_cast<FaceCube*>(calloc(1, sizeof(FaceCube)));
  for (int k = 0; k < 54; ++k) {
    switch (cube_string[k]) {
      case 'U': result->f[k] = U; break;
      case 'R': result->f[k] = R; break;
      case 'F': result->f[k] = F; break;
      case 'D': result->f[k] = D; break;
      case 'L': result->f[k] = L; break;
      case 'B': result->f[k] = B; break;
      default: break;  // anything else stays U
    }
  }
  return result;
}

void to_String(const FaceCube* facecube, char* buf) {
  for (int k = 0; k < 54; ++k) {
    // A value above B has no letter, so its place in buf is left as it was.
    if (facecube->f[k] <= B) buf[k] = kFaceLetters[facecube->f[k]];
  }
  buf[54] = 0;
}

CubieCube* toCubieCube(const FaceCube* facecube) {
  // Zero-filled: a position whose cubie cannot be identified keeps cubie 0, orientation 0.
  auto* cc = static_cast<CubieCube*>(calloc(1, sizeof(CubieCube)));
  const Color* f = facecube->f;
  for (int i = 0; i < 8; ++i) {
    // ori becomes the place of the U/D colour. If position URF shows F, U, R, the U is at place 1,
    // so col1 is R (place 2) and col2 is F (place 0): cubie URF with orientation 1.
    int ori = 0;
    while (ori < 3 && f[cornerFacelet[i][ori]] != U && f[cornerFacelet[i][ori]] != D) ++ori;
    // Only the two colours after the U/D facelet identify the cubie; ori 3 (no U/D colour)
    // reads places 1 and 2.
    const Color col1 = f[cornerFacelet[i][(ori + 1) % 3]];
    const Color col2 = f[cornerFacelet[i][(ori + 2) % 3]];
    for (int j = 0; j < 8; ++j) {
      if (col1 == cornerColor[j][1] && col2 == cornerColor[j][2]) {
        cc->cp[i] = static_cast<Corner>(j);
        // ori is 3 when no U/D colour was found; the modulo stores that as 0.
        cc->co[i] = static_cast<int8_t>(ori % 3);
        break;
      }
    }
  }
  for (int i = 0; i < 12; ++i) {
    const Color a = f[edgeFacelet[i][0]];
    const Color b = f[edgeFacelet[i][1]];
    for (int j = 0; j < 12; ++j) {
      if (a == edgeColor[j][0] && b == edgeColor[j][1]) {
        cc->ep[i] = static_cast<Edge>(j);
        cc->eo[i] = 0;
        break;
      }
      if (a == edgeColor[j][1] && b == edgeColor[j][0]) {
        cc->ep[i] = static_cast<Edge>(j);
        cc->eo[i] = 1;
        break;
      }
    }
  }
  return cc;
}

FaceCube* toFaceCube(const CubieCube* cubiecube) {
  // The solved cube supplies the six centres, which no table row names; the loops below overwrite
  // the other 48 facelets.
  FaceCube* fc = get_facecube();
  for (int i = 0; i < 8; ++i) {
    const int j = static_cast<int>(cubiecube->cp[i]);
    const int ori = cubiecube->co[i];
    for (int n = 0; n < 3; ++n) fc->f[cornerFacelet[i][(n + ori) % 3]] = cornerColor[j][n];
  }
  for (int i = 0; i < 12; ++i) {
    const int j = static_cast<int>(cubiecube->ep[i]);
    const int ori = cubiecube->eo[i];
    for (int n = 0; n < 2; ++n) fc->f[edgeFacelet[i][(n + ori) % 2]] = edgeColor[j][n];
  }
  return fc;
}
