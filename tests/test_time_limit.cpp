// A time limit counts from when the search can start: reading the tables before it (from a slow
// disk, here a table file whose opening stalls until the test lets it go) does not use it up.
// Runs with the stalling fixture (tests/gui/stall_open.c) preloaded.
#include <gtest/gtest.h>
#include <quorvel/search.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "cube_testing.h"
#include "temp_files.h"

namespace {

namespace fs = std::filesystem;

TEST(TimeLimit, CountsFromWhenTheTablesAreRead) {
  // The twelve tables, saved by another process: this one opens their files in its first solve.
  const std::string cache = temp_files::temp_dir() + "/cache";
  ASSERT_EQ(process::run({QUORVEL_SOLVE_BIN, "-c", cache, "--plain", cube_testing::kSolved}).status,
            0);
  const std::string release = temp_files::temp_dir() + "/release";
  setenv("QUORVEL_TEST_STALL_TABLE", "twistMove", 1);
  setenv("QUORVEL_TEST_STALL_UNTIL", release.c_str(), 1);
  // The read is let go two seconds after it stalled: after the search's limit of one second.
  std::thread disk([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(release + ".stalled") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    temp_files::write_file(release, "");
  });
  const std::string cube = cube_testing::apply_moves(cube_testing::kSolved, "R U F D' L2");
  SolveStatus status = SolveStatus::Solved;
  char* answer = solution(cube, 24, 1, 0, cache.c_str(), &status);
  disk.join();
  unsetenv("QUORVEL_TEST_STALL_TABLE");
  EXPECT_TRUE(fs::exists(release + ".stalled")) << "the table's opening did not stall";
  ASSERT_NE(answer, nullptr) << "refused (" << static_cast<int>(status)
                             << "): the stalled read counted against the time limit";
  EXPECT_EQ(cube_testing::apply_moves(cube, answer), cube_testing::kSolved) << answer;
  std::free(answer);
}

}  // namespace
