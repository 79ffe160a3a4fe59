// The number of processors the library and the command line take their default threads from:
// the process's affinity, and a control group's quota where one is set.
#include <gtest/gtest.h>
#include <quorvel/system.h>

#include <algorithm>
#include <string>

#include "affinity_testing.h"
#include "platform.h"

namespace {

#ifdef __linux__
TEST(UsableProcessors, FollowTheProcessorAffinity) {
  const unsigned here = platform::usable_processors();
  ASSERT_GE(here, 1u);
  const auto usable = [] { return static_cast<int>(platform::usable_processors()); };
  EXPECT_EQ(affinity_testing::in_narrowed_child(1, usable), 1);
  if (affinity_testing::allowed_processors() >= 3) {
    // (a quota may allow fewer than the affinity)
    EXPECT_EQ(affinity_testing::in_narrowed_child(3, usable), static_cast<int>(std::min(3u, here)));
  }
}
#endif

#ifndef _WIN32
TEST(UsableProcessors, AQuotaIsRoundedUpToWholeProcessors) {
  const struct {
    const char* cpu_max;
    unsigned processors;
  } cases[] = {
      {"max 100000", 0},      {"max 100000\n", 0},   {"150000 100000", 2}, {"50000 100000", 1},
      {"100000 100000\n", 1}, {"200000 100000", 2},  {"1 100000", 1},      {"400001 100000", 5},
      {"-1 100000", 0},       {"100000 0", 0},       {"100000", 0},        {"", 0},
      {"lots 100000", 0},     {"100000 100000x", 0}, {"350000 50000", 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::cpu_max_processors(c.cpu_max), c.processors) << "'" << c.cpu_max << "'";
  }
  // cgroup v1: cpu.cfs_quota_us and cpu.cfs_period_us, each a number and a line end.
  EXPECT_EQ(platform::quota_processors("-1\n", "100000\n"), 0u);
  EXPECT_EQ(platform::quota_processors("250000\n", "100000\n"), 3u);
  EXPECT_EQ(platform::quota_processors("", "100000\n"), 0u);
}

TEST(UsableProcessors, TheControlGroupOfEachHierarchy) {
  const std::string v2 = "0::/user.slice/session-2.scope\n";
  const std::string v1 =
      "12:pids:/a\n4:cpu,cpuacct:/docker/abc\n3:cpuset:/docker/abc\n1:name=systemd:/x\n0::/\n";
  EXPECT_EQ(platform::cgroup_path(v2, ""), "/user.slice/session-2.scope");
  EXPECT_EQ(platform::cgroup_path(v2, "cpu"), "");
  EXPECT_EQ(platform::cgroup_path(v1, "cpu"), "/docker/abc");
  EXPECT_EQ(platform::cgroup_path(v1, "cpuacct"), "/docker/abc");
  EXPECT_EQ(platform::cgroup_path(v1, "cpus"), "");
  EXPECT_EQ(platform::cgroup_path(v1, ""), "/");
  EXPECT_EQ(platform::cgroup_path("garbage\n::\n", ""), "");
}
#endif

}  // namespace
