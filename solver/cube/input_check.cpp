/*
 * Decides whether a facelet string passes as a real cube, and words the reason when a cube gets no
 * answer. The checks build on one another: length, letters, nine of each colour, then the cubies
 * found, and last a comparison of their colours with the stickers. The first failure decides the
 * status. The wording is made separately from the status and the text, which is scanned again to
 * name a stray character or the wrong counts.
 */
#include "input_check.h"

#include <quorvel/cube.h>
#include <quorvel/limits.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "facecube.h"

namespace {

// The default also takes 0, which means success, so the caller must rule that out first.
SolveStatus statusOfVerify(int code) {
  switch (code) {
    case -2: return SolveStatus::EdgeMissing;
    case -3: return SolveStatus::EdgeFlipped;
    case -4: return SolveStatus::CornerMissing;
    case -5: return SolveStatus::CornerTwisted;
    default: return SolveStatus::PiecesExchanged;
  }
}

}  // namespace

namespace twophase {

// *cube is written only on success; a refusal leaves it untouched and frees whatever was allocated
// here.
SolveStatus validate(const char* facelets, CubieCube** cube) {
  int count[6] = {};
  for (int i = 0; i < 54; ++i) {
    switch (facelets[i]) {
      case 'U': ++count[U]; break;
      case 'R': ++count[R]; break;
      case 'F': ++count[F]; break;
      case 'D': ++count[D]; break;
      case 'L': ++count[L]; break;
      case 'B': ++count[B]; break;
      default: return SolveStatus::BadCharacter;
    }
  }
  // The six counts add up to 54, so a wrong one never comes alone: a U sticker painted R gives 8
  // and 10.
  for (int c : count)
    if (c != 9) return SolveStatus::WrongCounts;

  // The letters are all known by now, so the reader's habit of taking anything else as U cannot
  // hide a stray character.
  FaceCube* fc = get_facecube_fromstring(facelets);
  CubieCube* cc = toCubieCube(fc);
  const int code = verify(cc);
  // A piece is recognised by two of its colours only; make sure the pieces found really show
  // the painted colours (a U and a D sticker exchanged between two corners would otherwise
  // pass as the solved cube). Centres are not compared: they only name the faces.
  bool faithful = true;
  if (code == 0) {
    FaceCube* back = toFaceCube(cc);
    // k % 9 is 4 at the centres (4, 13, 22, 31, 40, 49). toFaceCube paints those as solved
    // whatever the input showed.
    for (int k = 0; k < 54; ++k)
      if (k % 9 != 4 && back->f[k] != fc->f[k]) faithful = false;
    free(back);
  }
  free(fc);
  if (code != 0 || !faithful) {
    free(cc);
    return code != 0 ? statusOfVerify(code) : SolveStatus::UnknownPiece;
  }
  *cube = cc;
  // Solved here means that nothing was refused; the cube itself may well be scrambled.
  return SolveStatus::Solved;
}

}  // namespace twophase

SolveStatus check_facelets(std::string_view facelets) {
  // The length has to be settled first, because the copy and validate both read 54 characters
  // without looking for an end.
  if (facelets.size() != 54) return SolveStatus::WrongLength;
  char buffer[55];
  memcpy(buffer, facelets.data(), 54);
  buffer[54] = 0;
  CubieCube* cube = nullptr;
  const SolveStatus status = twophase::validate(buffer, &cube);
  // After a refusal cube is still null, which free accepts.
  free(cube);
  return status;
}

std::string describe_refusal(SolveStatus status, std::string_view facelets,
                             const char* const face_names[6], int max_length, int time_limit) {
  switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::WrongLength:
      return "expected exactly 54 letters, got " + std::to_string(facelets.size());
    case SolveStatus::BadCharacter: {
      // The whole text: a caller may name a stray byte of a longer line.
      for (size_t i = 0; i < facelets.size(); ++i) {
        // As an unsigned char, a byte such as 0xC3 stays positive, fails the printable test below
        // and is shown as "byte 0xC3". A space (0x20) is shown as a byte too, since it would be
        // hard to see between quotes.
        const auto c = static_cast<unsigned char>(facelets[i]);
        if (kFaceLetters.find(static_cast<char>(c)) != std::string_view::npos) continue;
        char shown[16];
        if (c >= 0x21 && c < 0x7F) {
          snprintf(shown, sizeof shown, "'%c'", c);
        } else {
          snprintf(shown, sizeof shown, "byte 0x%02X", c);
        }
        return std::string("character ") + shown + " at position " + std::to_string(i + 1) +
               " is not one of U R F D L B";
      }
      return "a character is not one of U R F D L B";
    }
    case SolveStatus::WrongCounts: {
      int count[6] = {};
      // Only the first 54 characters count, as in validate, and a shorter text ends the loop
      // early.
      for (size_t i = 0; i < facelets.size() && i < 54; ++i) {
        const size_t at = kFaceLetters.find(facelets[i]);
        if (at != std::string_view::npos) ++count[at];
      }
      std::string text;
      for (int k = 0; k < 6; ++k) {
        // Only the wrong colours are listed, each under its entry in face_names, which must
        // therefore follow the order of kFaceLetters.
        if (count[k] == 9) continue;
        if (!text.empty()) text += ", ";
        text += std::string(face_names[k]) + " " + std::to_string(count[k]) + "x";
      }
      return text + " (each must occur 9 times)";
    }
    case SolveStatus::EdgeMissing: return "an edge piece is missing and another appears twice";
    case SolveStatus::EdgeFlipped: return "an edge piece is flipped";
    case SolveStatus::CornerMissing: return "a corner piece is missing and another appears twice";
    case SolveStatus::CornerTwisted: return "a corner piece is twisted";
    case SolveStatus::PiecesExchanged: return "two pieces are exchanged";
    case SolveStatus::UnknownPiece: return "a corner or edge shows colours no real piece has";
    case SolveStatus::MoveLimit:
      return "no solution within " + std::to_string(max_length) +
             (max_length == 1 ? " move" : " moves");
    case SolveStatus::TimeLimit:
      return "no solution within " + std::to_string(time_limit) +
             (time_limit == 1 ? " second" : " seconds");
    case SolveStatus::BadArgument:
      return "the move limit must lie between 0 and " + std::to_string(kLongestAnswer);
    case SolveStatus::Cancelled: return "cancelled";
    case SolveStatus::TablesDamaged:
      return "the answer found does not solve the cube: the cache tables seem damaged "
             "(the next run checks and rebuilds them)";
    case SolveStatus::AlreadySolved: return "the cube is already solved";
    case SolveStatus::NotProven: return "the answer found is not proven shortest";
  }
  return "no solution";
}
