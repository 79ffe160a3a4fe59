/*
 * Writes a cube whose solution takes the given cube to the pattern instead of to the solved state.
 */
#include <quorvel/search.h>

#include <cstdlib>

#include "cubiecube.h"
#include "facecube.h"

extern "C" void patternize(const char* facelets, const char* pattern, char* out) {
  FaceCube* cubeFaces = get_facecube_fromstring(facelets);
  FaceCube* patternFaces = get_facecube_fromstring(pattern);
  CubieCube* cube = toCubieCube(cubeFaces);
  CubieCube* patternCube = toCubieCube(patternFaces);
  CubieCube* result = get_cubiecube();
  invCubieCube(patternCube, result);
  // With pattern P and cube C this makes inverse(P) * C; moves S that solve it satisfy C * S = P.
  multiply(result, cube);
  FaceCube* resultFaces = toFaceCube(result);
  to_String(resultFaces, out);
  free(cubeFaces);
  free(patternFaces);
  free(cube);
  free(patternCube);
  free(result);
  free(resultFaces);
}
