/* A C program built against the installed solver through pkg-config: solves the cube given as
   its first argument with the tables in the directory given as its second, prints the answer. */
#include <quorvel/search.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: solve_c FACELETS TABLE_DIR\n");
    return 2;
  }
  char* answer = solution(argv[1], 24, 30, 1, argv[2]);
  if (answer == NULL) {
    fprintf(stderr, "solve_c: no answer\n");
    return 1;
  }
  printf("%s\n", answer);
  free(answer);
  return 0;
}
