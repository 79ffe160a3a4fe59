// Where the window keeps its tables: the working directory's cache when it can be written, else
// the user's cache directory.
#include "cache_location.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CacheLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quorvel-cache-location-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    std::ofstream(root_ / "a-file") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(CacheLocationTest, ChoosesTheFirstDirectoryThatTakesFiles) {
  struct Case {
    const char* label;
    std::string preferred;  // relative to the test's root
    std::string xdg;        // "" unset; a leading '/' is replaced by the root
    std::string home;       // likewise
    std::string expected;   // relative to the root; "=" for the preferred path unchanged
    bool note;
  };
  const Case cases[] = {
      {"new cache in a writable directory", "work/cache", "/xdg", "/home", "=", false},
      {"existing cache directory", "work", "/xdg", "/home", "=", false},
      {"cache name taken by a file", "a-file", "/xdg", "/home", "xdg/quorvel", true},
      {"no room for the cache under a file", "a-file/cache", "/xdg", "/home", "xdg/quorvel", true},
      {"XDG_CACHE_HOME unset: ~/.cache", "a-file/cache", "", "/home", "home/.cache/quorvel", true},
      {"relative XDG_CACHE_HOME is ignored", "a-file/cache", "rel", "/home", "home/.cache/quorvel",
       true},
      {"nowhere to go: keep the preferred", "a-file/cache", "", "", "=", false},
      {"fallback not writable either", "a-file/cache", "/a-file/x", "/a-file/y", "=", false},
  };
  for (const Case& c : cases) {
    auto absolute = [&](const std::string& v) {
      return !v.empty() && v[0] == '/' ? (root_ / v.substr(1)).string() : v;
    };
    const std::string xdg = absolute(c.xdg), home = absolute(c.home);
    const fs::path preferred = root_ / c.preferred;
    const CacheLocation where = choose_cache_location(
        preferred, xdg.empty() ? nullptr : xdg.c_str(), home.empty() ? nullptr : home.c_str());
    const std::string expected =
        c.expected == "=" ? preferred.string() : (root_ / c.expected).make_preferred().string();
    EXPECT_EQ(where.dir, expected) << c.label;
    EXPECT_EQ(!where.note.empty(), c.note) << c.label << ": " << where.note;
    if (c.note) {
      EXPECT_NE(where.note.find(expected), std::string::npos) << c.label << ": " << where.note;
      EXPECT_TRUE(fs::is_directory(expected)) << c.label;
    }
    // Only the chosen directory is created, and no probe file is left in it.
    if (fs::is_directory(where.dir)) {
      for (const auto& entry : fs::directory_iterator(where.dir)) {
        EXPECT_EQ(entry.path().filename().string().rfind(".quorvel-write-test", 0),
                  std::string::npos)
            << c.label;
      }
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "rel")) << "a relative XDG_CACHE_HOME was used";
}

#ifndef _WIN32
// A working directory that is not the user's own (the root directory, also for root, or another
// user's directory) gets no "cache": the tables go to the user's cache directory.
TEST_F(CacheLocationTest, AWorkingDirectoryNotTheUsersOwnKeepsNoTables) {
  const bool root_dir_had_cache = fs::exists("/cache");
  fs::create_directories(root_ / "theirs");
  const bool can_give_away = geteuid() == 0 && chown((root_ / "theirs").c_str(), 65534, 65534) == 0;
  struct Case {
    const char* label;
    fs::path preferred;
  };
  std::vector<Case> cases = {{"the root directory", "/cache"}};
  if (can_give_away) cases.push_back({"another user's directory", root_ / "theirs" / "cache"});
  for (const Case& c : cases) {
    const std::string xdg = (root_ / "xdg").string();
    const CacheLocation where = choose_cache_location(c.preferred, xdg.c_str(), nullptr);
    EXPECT_EQ(where.dir, (root_ / "xdg" / "quorvel").string()) << c.label;
    EXPECT_NE(where.note.find("is not your own directory"), std::string::npos)
        << c.label << ": " << where.note;
  }
  EXPECT_FALSE(fs::exists(root_ / "theirs" / "cache"));
  if (!root_dir_had_cache) {
    EXPECT_FALSE(fs::exists("/cache")) << "a cache was made in the root directory";
    std::error_code ec;
    fs::remove_all("/cache", ec);
  }
}
#endif

// On Windows the fallback is %LOCALAPPDATA%\quorvel, under the same rule.
TEST_F(CacheLocationTest, WindowsFallsBackToLocalAppData) {
  struct Case {
    const char* label;
    std::string preferred;       // relative to the test's root
    std::string local_app_data;  // "" unset; a leading '/' is replaced by the root
    std::string expected;        // relative to the root; "=" for the preferred path unchanged
  };
  const Case cases[] = {
      {"writable working directory", "work/cache", "/local", "="},
      {"cache name taken by a file", "a-file", "/local", "local/quorvel"},
      {"LOCALAPPDATA created with its parents", "a-file/cache", "/new/local", "new/local/quorvel"},
      {"LOCALAPPDATA unset", "a-file/cache", "", "="},
      {"relative LOCALAPPDATA is ignored", "a-file/cache", "rel", "="},
      {"LOCALAPPDATA not writable", "a-file/cache", "/a-file/local", "="},
  };
  for (const Case& c : cases) {
    const fs::path local = !c.local_app_data.empty() && c.local_app_data[0] == '/'
                               ? (root_ / c.local_app_data.substr(1)).make_preferred()
                               : fs::path(c.local_app_data);
    const fs::path preferred = root_ / c.preferred;
    const CacheLocation where = choose_cache_location(preferred, windows_cache_dir(local));
    const std::string expected =
        c.expected == "=" ? preferred.string() : (root_ / c.expected).make_preferred().string();
    EXPECT_EQ(where.dir, expected) << c.label;
    EXPECT_EQ(!where.note.empty(), c.expected != "=") << c.label << ": " << where.note;
    EXPECT_TRUE(fs::is_directory(where.dir) || c.expected == "=") << c.label;
  }
  EXPECT_FALSE(fs::exists(root_ / "rel")) << "a relative LOCALAPPDATA was used";
}

}  // namespace
