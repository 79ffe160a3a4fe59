// Feeds solution() arbitrary 54-byte facelet strings. Every answer must solve its cube, and a
// refusal must come with a reason.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "batch.h"
#include "coordcube.h"
#include "cube_testing.h"
#include "search.h"
#include "symmetry_tables.h"

namespace {
constexpr const char* kCacheDir = "/tmp/quorvel-fuzz-cache";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mkdir(kCacheDir, 0755);  // may exist already
  set_table_progress_stream(nullptr);
  // The search runs on the twelve tables here; the extra speed tables are not built while
  // fuzzing (the search with them is checked against this one by the test suite).
  symmetry::set_background_build(false);
  initPruning(kCacheDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pad with 'U' or cut to exactly 54 bytes.
  std::string facelets(reinterpret_cast<const char*>(data), size < 54 ? size : 54);
  facelets.resize(54, 'U');

  SolveStatus status = SolveStatus::BadArgument;
  char* answer = solution(std::string_view(facelets), 24, 1, 1, kCacheDir, &status);
  if (answer != nullptr) {
    if (status != SolveStatus::Solved) std::abort();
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
