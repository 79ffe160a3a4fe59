/*
 * Names the piece shown at each corner and edge position of a facelet string, without judging the
 * cube as a whole. A corner must match in all three colours, where toCubieCube looks at only two,
 * and a position that fits no piece gets -1. Positions are read independently, so one piece may be
 * reported twice.
 */
#include <quorvel/cube.h>

#include "facecube.h"

namespace {

// The -1 for a foreign letter equals no colour, so a position showing one stays unmatched.
int colour_at(std::string_view facelets, Facelet f) {
  const size_t at = kFaceLetters.find(facelets[f]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

PieceReading read_pieces(std::string_view facelets) {
  PieceReading r{};
  for (int i = 0; i < 8; ++i) {
    r.corner[i] = -1;
    r.cornerTwist[i] = 0;
    // The break below leaves only the twist loop; the test on r.corner[i] ends this one.
    for (int j = 0; j < 8 && r.corner[i] < 0; ++j) {
      for (int twist = 0; twist < 3; ++twist) {
        // Cubie j turned by twist shows its colour n on facelet (n + twist) mod 3.
        bool match = true;
        for (int n = 0; n < 3; ++n) {
          match = match && colour_at(facelets, cornerFacelet[i][(n + twist) % 3]) ==
                               static_cast<int>(cornerColor[j][n]);
        }
        if (match) {
          r.corner[i] = static_cast<int8_t>(j);
          r.cornerTwist[i] = static_cast<int8_t>(twist);
          break;
        }
      }
    }
  }
  for (int i = 0; i < 12; ++i) {
    r.edge[i] = -1;
    r.edgeFlip[i] = 0;
    const int a = colour_at(facelets, edgeFacelet[i][0]);
    const int b = colour_at(facelets, edgeFacelet[i][1]);
    for (int j = 0; j < 12; ++j) {
      const int c0 = static_cast<int>(edgeColor[j][0]), c1 = static_cast<int>(edgeColor[j][1]);
      if (a == c0 && b == c1) {
        r.edge[i] = static_cast<int8_t>(j);
        break;
      }
      if (a == c1 && b == c0) {
        r.edge[i] = static_cast<int8_t>(j);
        r.edgeFlip[i] = 1;
        break;
      }
    }
  }
  return r;
}
