#include <quorvel/system.h>

#include <string>

#include "main.h"

// The arguments as typed, in UTF-16, turned into UTF-8 as every text inside the program is: the
// ANSI arguments of main() lose what the code page lacks (a cache directory in a profile folder
// named after its user). Built with -municode.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> utf8;
  for (int i = 1; i < argc; ++i) utf8.push_back(platform::utf8_from_utf16(argv[i]));
  return run_program(std::vector<std::string_view>(utf8.begin(), utf8.end()));
}
