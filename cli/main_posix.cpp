/*
 * Passes on the arguments after argv[0]; the result becomes the exit status.
 */
#include "main.h"

int main(int argc, char** argv) {
  return run_program(std::vector<std::string_view>(argv + 1, argv + argc));
}
