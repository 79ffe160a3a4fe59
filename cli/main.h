// quorvel-solve's program, called by the system's entry point (main_posix.cpp, main_windows.cpp).
#ifndef QUORVEL_CLI_MAIN_H
#define QUORVEL_CLI_MAIN_H

#include <string_view>
#include <vector>

// Runs quorvel-solve; args are the arguments after the program's name, in UTF-8. Returns the
// exit status.
int run_program(const std::vector<std::string_view>& args);

#endif  // QUORVEL_CLI_MAIN_H
