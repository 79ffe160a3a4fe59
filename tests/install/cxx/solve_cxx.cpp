// Solves the cube given as the first argument with the tables in the directory given as the
// second and prints the answer; a cube with one corner twisted must be refused with the reason.
#include <quorvel/search.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: solve_cxx FACELETS TABLE_DIR\n");
    return 2;
  }
  std::string twisted = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";
  // Corner URF turned once in place: U9 R1 F3 show R F U.
  twisted[8] = 'R';
  twisted[9] = 'F';
  twisted[20] = 'U';
  SolveStatus refused = SolveStatus::Solved;
  char* none = solution(std::string_view(twisted), 24, 30, 1, argv[2], &refused);
  if (none != nullptr || refused != SolveStatus::CornerTwisted) {
    std::fprintf(stderr, "solve_cxx: a twisted corner was not refused as such\n");
    std::free(none);
    return 1;
  }
  SolveStatus status = SolveStatus::Solved;
  char* answer = solution(std::string_view(argv[1]), 24, 30, 1, argv[2], &status);
  if (answer == nullptr) {
    std::fprintf(stderr, "solve_cxx: no answer (status %d)\n", static_cast<int>(status));
    return 1;
  }
  std::printf("%s\n", answer);
  std::free(answer);
  return 0;
}
