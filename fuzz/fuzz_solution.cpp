// Feeds solution() arbitrary 54-byte facelet strings. Every answer must solve its cube, and a
// refusal must come with a reason.
#include <quorvel/search.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "batch.h"
#include "coordcube.h"
#include "cube_testing.h"
#include "symmetry_tables.h"

namespace {

// The tables of this run, in a directory of its own (removed at exit): runs at the same time
// must not write one cache together. Building the twelve tables takes a fraction of a second.
std::string cacheDir;

void removeCacheDir() {
  std::error_code ignored;
  std::filesystem::remove_all(cacheDir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/quorvel-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("fuzz_solution: cannot make a cache directory");
    std::abort();
  }
  cacheDir = pattern;
  std::atexit(removeCacheDir);
  set_table_progress_stream(nullptr);
  // The search runs on the twelve tables here; the extra speed tables are not built while
  // fuzzing (the search with them is checked against this one by the test suite).
  symmetry::set_background_build(false);
  initPruning(cacheDir.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pad with 'U' or cut to exactly 54 bytes.
  std::string facelets(reinterpret_cast<const char*>(data), size < 54 ? size : 54);
  facelets.resize(54, 'U');

  SolveStatus status = SolveStatus::BadArgument;
  char* answer = solution(std::string_view(facelets), 24, 1, 1, cacheDir.c_str(), &status);
  if (answer != nullptr) {
    // The solved cube answered under the time limit gets the empty answer.
    if (status != SolveStatus::Solved &&
        (status != SolveStatus::AlreadySolved || facelets != cube_testing::kSolved || *answer != 0))
      std::abort();
    if (quorvel_cli::check_cube(facelets) != SolveStatus::Solved) std::abort();
    // The answer is applied to the cube as the solver reads the letters into pieces.
    CubieCube cube = cube_testing::cubie_of(facelets);
    cube_testing::apply_moves(cube, answer);
    if (cube_testing::facelets_of(cube) != cube_testing::kSolved) std::abort();
    std::free(answer);
  } else {
    if (status == SolveStatus::Solved || status == SolveStatus::WrongLength ||
        status == SolveStatus::BadArgument)
      std::abort();
    // The refusal must agree with the check made without a search.
    const SolveStatus checked = quorvel_cli::check_cube(facelets);
    if (status != SolveStatus::MoveLimit && status != SolveStatus::TimeLimit && checked != status)
      std::abort();
    const std::string reason = describe_refusal(status, facelets, quorvel_cli::kFaceNames, 24, 1);
    if (reason.empty()) std::abort();
  }
  return 0;
}
