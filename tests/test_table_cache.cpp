#include <fcntl.h>
#include <gtest/gtest.h>
#include <quorvel/messages.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "coordcube.h"
#include "table_cache.h"
#include "table_fixture.h"
#include "vectors.h"

namespace fs = std::filesystem;

namespace {

// Builds or loads the tables in a fresh process, as a user's first solve would.
process::Result initTables(const std::string& cacheDir) {
  return process::run({QUORVEL_INIT_TABLES, cacheDir});
}

std::string notFound(const std::string& dir, const char* name) {
  return "Cache table " + dir + "/" + name + " was not found. Recalculating.\n";
}

// A copy of the reference tables that a test may damage (writable: the cache's files are not).
std::string copyOfGoodCache() {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  fs::copy(table_fixture::tables_dir(), dir);
  for (const auto& entry : fs::directory_iterator(dir))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  return dir;
}

// Whether anyone may write the file (its permission bits).
bool writable(const fs::path& path) {
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (fs::status(path).permissions() & kWrite) != fs::perms::none;
}

// Every table byte for byte as the reference digests say, and nothing else in the directory.
void expectAllTablesCorrect(const std::string& dir) {
  const process::Result digests = vectors::check_cache_digests(dir);
  EXPECT_EQ(0, digests.status) << dir << "\n" << digests.out << digests.err;
  // Only the twelve tables (and the record of checked files): no temporary file is left.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != TABLE_IDENTITY_FILE) ++files;
  EXPECT_EQ(SEARCH_TABLE_COUNT, files);
}

TEST(TableCache, EmptyDirectoryBuildsAllTwelveInOrderThenASecondRunIsSilent) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  const process::Result first = initTables(dir);
  ASSERT_EQ(0, first.status);
  std::string expected;
  for (const SearchTable& t : SEARCH_TABLES) expected += notFound(dir, t.name);
  EXPECT_EQ(expected, first.err);
  EXPECT_EQ("1\n2\n3\n", first.out);
  expectAllTablesCorrect(dir);

  const process::Result second = initTables(dir);
  EXPECT_EQ(0, second.status);
  EXPECT_EQ("", second.err);
  EXPECT_EQ("", second.out);
}

TEST(TableCache, OnlyAMissingTableIsRebuilt) {
  const std::string dir = copyOfGoodCache();
  fs::remove(dir + "/flipMove");
  const process::Result run = initTables(dir);
  EXPECT_EQ(notFound(dir, "flipMove"), run.err);
  EXPECT_EQ("", run.out);  // the pruning tables were loaded
  expectAllTablesCorrect(dir);
}

TEST(TableCache, DamagedFilesAreTreatedAsMissingAndRewritten) {
  const struct {
    const char* what;
    const char* table;
    void (*damage)(const std::string& path);
  } cases[] = {
      {"truncated", "URFtoDLF_Move", [](const std::string& p) { fs::resize_file(p, 1000); }},
      {"empty", "twistMove", [](const std::string& p) { fs::resize_file(p, 0); }},
      {"over-long", "MergeURtoULandUBtoDF",
       [](const std::string& p) { std::ofstream(p, std::ios::app) << "x"; }},
      {"garbage of the right size", "Slice_Twist_Prun",
       [](const std::string& p) {
         std::string junk(fs::file_size(p), '\0');
         for (size_t i = 0; i < junk.size(); ++i) junk[i] = char(i * 131 + 7);
         std::ofstream(p, std::ios::binary | std::ios::trunc) << junk;
       }},
      {"one flipped bit", "Slice_URFtoDLF_Parity_Prun",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(123457);
         const char c = char(f.get());
         f.seekp(123457);
         f.put(char(c ^ 0x10));
       }},
      {"a FIFO in its place (opening it must not block)", "twistMove",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(0, mkfifo(p.c_str(), 0644));
       }},
      {"a directory in its place", "flipMove",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
  };
  for (const auto& c : cases) {
    const std::string dir = copyOfGoodCache();
    c.damage(dir + "/" + c.table);
    const process::Result run = initTables(dir);
    EXPECT_EQ(0, run.status) << c.what;
    EXPECT_EQ(notFound(dir, c.table), run.err.substr(0, notFound(dir, c.table).size())) << c.what;
    if (std::string(c.table) != "flipMove") {
      expectAllTablesCorrect(dir);
    } else {
      // The directory cannot be replaced by a file: the write fails, is reported, and the
      // table stays in memory.
      EXPECT_NE(std::string::npos, run.err.find("could not be written")) << run.err;
    }
  }
}

// Every file the cache writes is read-only, so that a cp or a redirection onto a table in use is
// refused; a damaged read-only table is still replaced by its rebuilt file.
TEST(TableCache, FilesAreWrittenReadOnlyAndStillReplacedWhenDamaged) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  ASSERT_EQ(0, initTables(dir).status);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_FALSE(writable(entry.path())) << entry.path();

  const std::string path = dir + "/Slice_Flip_Prun";
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).put('\x33');
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
  const process::Result run = initTables(dir);
  EXPECT_EQ(notFound(dir, "Slice_Flip_Prun"), run.err);
  expectAllTablesCorrect(dir);
  EXPECT_FALSE(writable(path));
}

// A rebuilt table is a new file renamed over the old name, never the old file rewritten in
// place: a reader holding the old file (here a hard link made beforehand) keeps its bytes.
TEST(TableCache, RebuildReplacesTheFileInsteadOfRewritingIt) {
  const std::string dir = copyOfGoodCache();
  const std::string path = dir + "/Slice_Twist_Prun";
  const std::string junk(fs::file_size(path), '\x11');
  std::ofstream(path, std::ios::binary | std::ios::trunc) << junk;
  const std::string link = fs::path(dir).parent_path().string() + "/old-Slice_Twist_Prun";
  fs::create_hard_link(path, link);
  const process::Result run = initTables(dir);
  EXPECT_EQ(notFound(dir, "Slice_Twist_Prun"), run.err);
  expectAllTablesCorrect(dir);
  EXPECT_EQ(junk, table_fixture::read_file(link));
  EXPECT_EQ(1u, fs::hard_link_count(path));
}

// Leftover temporary files of interrupted saves are removed at the next start, but only where
// the writer is certainly gone: a locked file (a live writer) stays, and so does anything not
// named like a table's temporary file. A writer makes and locks its file under the directory's
// lock, so an unlocked one is a dead writer's however fresh (a build killed a moment ago).
TEST(TableCache, LeftoverTemporaryFilesOfDeadWritersAreRemoved) {
  const std::string dir = copyOfGoodCache();
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  auto make = [&](const std::string& name, bool aged) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << "partial";
    if (aged) fs::last_write_time(path, old);
    return path;
  };
  const std::string dead = make("Slice_Flip_Prun.tmp-a1B2c3", true);
  const std::string live = make("URtoDF_Move.tmp-Zz9yX8", true);
  const std::string fresh = make("twistMove.tmp-q1w2e3", false);
  const std::string other = make("notes.tmp-abc", true);
  const int lock = open(live.c_str(), O_RDONLY);
  ASSERT_EQ(0, flock(lock, LOCK_EX));
  const process::Result run = initTables(dir);
  close(lock);
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(other));
}

// An old table that a replacement moved aside (NAME.old-XXXXXX: Windows cannot replace a file
// that a process maps) is removed at the next start, however fresh; other names stay.
TEST(TableCache, OldTablesMovedAsideAreRemoved) {
  const std::string dir = copyOfGoodCache();
  const std::string aside = dir + "/Slice_Flip_Prun.old-a1B2c3";
  const std::string other = dir + "/notes.old-abc";
  std::ofstream(aside) << "old";
  std::ofstream(other) << "mine";
  const process::Result run = initTables(dir);
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_FALSE(fs::exists(aside));
  EXPECT_TRUE(fs::exists(other));
}

// A save that fails is recorded with its reason, for a caller that must report it.
TEST(TableCache, FailedSavesAreRecorded) {
  const std::string base = table_fixture::temp_dir();
  std::ofstream(base + "/file") << "in the way";
  const char data[5] = {1, 2, 3, 4, 5};
  testing::internal::CaptureStderr();
  dump_to_file(data, 5, "extra", (base + "/file/cache").c_str());
  testing::internal::GetCapturedStderr();
  const std::vector<std::string> failed = failed_table_saves();
  ASSERT_FALSE(failed.empty());
  EXPECT_EQ(base + "/file/cache/extra: cannot create the directory: Not a directory",
            failed.back());
}

// A file found correct once is trusted while its identity is unchanged, and checked in full
// again after any change, even one that keeps its size and modification time. A damaged record
// of checked files only costs a full check.
TEST(TableCache, ACheckedFileThatChangesIsCheckedAgain) {
  const std::string dir = copyOfGoodCache();
  EXPECT_EQ("", initTables(dir).err);
  ASSERT_TRUE(fs::exists(dir + "/" + TABLE_IDENTITY_FILE));
  EXPECT_EQ("", initTables(dir).err);

  const std::string path = dir + "/Slice_Flip_Prun";
  const auto mtime = fs::last_write_time(path);
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4242);
    f.put('\x77');
  }
  fs::last_write_time(path, mtime);
  EXPECT_EQ(notFound(dir, "Slice_Flip_Prun"), initTables(dir).err);
  expectAllTablesCorrect(dir);

  std::ofstream(dir + "/" + TABLE_IDENTITY_FILE, std::ios::trunc) << "twistMove 1 2 x\n\x01\n";
  EXPECT_EQ("", initTables(dir).err);
  expectAllTablesCorrect(dir);
}

// Processes starting at once on one cache each check some of the files and record them: every
// record survives the others' writes (each used to write only what it knew, and the last writer
// won), so later runs trust every file.
TEST(TableCache, ProcessesCheckingFilesAtOnceKeepEveryIdentity) {
  const std::string dir = copyOfGoodCache();
  fs::remove(dir + "/" + TABLE_IDENTITY_FILE);
  process::Options options;
  options.input_pipe = true;
  std::vector<process::Child> children;
  for (const SearchTable& t : SEARCH_TABLES)
    children.push_back(process::start({QUORVEL_INIT_TABLES, dir, t.name}, options));
  for (process::Child& child : children) child.close_input();  // all of them start now
  for (process::Child& child : children) {
    const process::Result r = process::wait(child);
    EXPECT_EQ(0, r.status) << r.err;
  }
  std::vector<std::string> recorded;
  for (const std::string& line :
       process::lines_of(table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE)))
    recorded.push_back(line.substr(0, line.find(' ')));
  std::vector<std::string> expected;
  for (const SearchTable& t : SEARCH_TABLES) expected.emplace_back(t.name);
  std::sort(recorded.begin(), recorded.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, recorded);
  expectAllTablesCorrect(dir);
}

// A try to bring the tables onto huge pages that did not help is recorded with the identities:
// no process tries again within the hour, and the record outlives later updates of the file.
TEST(TableCache, FailedHugePageTryIsRememberedForAnHour) {
  const long long now = static_cast<long long>(std::time(nullptr));
  const struct {
    const char* record;  // the identities file's last line
    long long age;       // of the failed try, in seconds
    bool allowed;
  } cases[] = {
      {"", 0, true},
      {"HugePagesUnavailable", 10, false},
      {"HugePagesUnavailable", HUGE_PAGE_RETRY_SECONDS + 1, true},
      {"HugePagesUnavailable", -10, true},  // a clock set back: never blocked for long
      {"HugePagesUnavailable x", 0, true},
  };
  for (const auto& c : cases) {
    const std::string dir = table_fixture::temp_dir();
    std::ofstream(dir + "/" + TABLE_IDENTITY_FILE)
        << "twistMove 1 2 3 4 5 6\n"
        << c.record << (c.age != 0 ? " " + std::to_string(now - c.age) : "") << "\n";
    EXPECT_EQ(c.allowed, huge_page_retry_allowed(dir.c_str())) << c.record << " " << c.age;
  }

  const std::string dir = copyOfGoodCache();
  note_huge_pages_unavailable(dir.c_str());
  EXPECT_FALSE(huge_page_retry_allowed(dir.c_str()));
  const std::string before = table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE);
  // Another process checks a touched file again and rewrites the identities.
  fs::last_write_time(dir + "/Slice_Flip_Prun", fs::file_time_type::clock::now());
  EXPECT_EQ("", initTables(dir).err);
  const std::string record = table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE);
  EXPECT_NE(before, record);
  EXPECT_NE(std::string::npos, record.find("\nHugePagesUnavailable ")) << record;
}

// The identities file's line for the table file dir/name as it is now, recorded under digest.
std::string identityLine(const std::string& dir, const char* name, uint64_t digest) {
  struct stat st {};
  EXPECT_EQ(0, stat((dir + "/" + name).c_str(), &st)) << name;
  auto ns = [](const timespec& t) { return std::to_string(t.tv_sec * 1000000000LL + t.tv_nsec); };
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return std::string(name) + " " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
         " " + std::to_string(st.st_size) + " " + ns(st.st_mtim) + " " + ns(st.st_ctim) + " " +
         hex + "\n";
}

// A table saved with its digest is recorded as checked under the identity its file has after
// the rename, so the next process maps it without hashing it (a fresh cache starts as quickly
// as one checked before); bytes that do not have the digest, or a save without one, are not.
TEST(TableCache, ASavedTableIsRecordedAsChecked) {
  const char data[5] = {1, 2, 3, 4, 5};
  const uint64_t digest = table_digest(data, sizeof data);
  const struct {
    const char* name;
    uint64_t digest;
    bool recorded;
  } cases[] = {
      {"right", digest, true},
      {"wrong", digest + 1, false},
      {"none", 0, false},
  };
  const std::string dir = table_fixture::temp_dir();
  for (const auto& c : cases) dump_to_file(data, sizeof data, c.name, dir.c_str(), c.digest);
  const std::string record = table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE);
  for (const auto& c : cases) {
    const std::string line = identityLine(dir, c.name, c.digest);
    EXPECT_EQ(c.recorded, record.find(line) != std::string::npos) << c.name << "\n" << record;
    EXPECT_EQ(c.recorded, record.find(std::string(c.name) + " ") != std::string::npos) << c.name;
  }
}

// An identity recorded under another digest (by a program whose tables, or whose digest, were
// different) vouches for nothing: the file is hashed again and used only when it is right, and
// then recorded under today's digest, so that the runs after it trust it without hashing.
TEST(TableCache, AnIdentityRecordedUnderAnotherDigestIsCheckedAgain) {
  const std::string right = "\x01\x02\x03\x04\x05";
  const uint64_t digest = table_digest(right.data(), right.size());
  const uint64_t other = digest ^ 0x8000000000000001ULL;
  const struct {
    const char* contents;
    bool usable;
  } cases[] = {{"\x01\x02\x03\x04\x05", true}, {"\x01\x02\x03\x04\x06", false}};
  for (const auto& c : cases) {
    const std::string dir = table_fixture::temp_dir();
    temp_files::write_file(dir + "/table", c.contents);
    const std::string recorded = identityLine(dir, "table", other);
    temp_files::write_file(dir + "/" + TABLE_IDENTITY_FILE, recorded);
    bool hashed = false;
    const void* map = map_table("table", 5, digest, dir.c_str(), false, &hashed);
    EXPECT_TRUE(hashed) << c.contents;
    EXPECT_EQ(c.usable, map != nullptr) << c.contents;
    EXPECT_EQ(c.usable ? identityLine(dir, "table", digest) : recorded,
              table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE));
    if (!c.usable) continue;
    EXPECT_NE(nullptr, map_table("table", 5, digest, dir.c_str(), false, &hashed));
    EXPECT_FALSE(hashed);
  }
}

TEST(TableCache, UncreatableDirectoryStillGivesWorkingTables) {
  const std::string base = table_fixture::temp_dir();
  std::ofstream(base + "/file") << "in the way";
  const std::string dir = base + "/file/cache";
  const process::Result run = initTables(dir);
  EXPECT_EQ(0, run.status);
  std::string expected;
  for (const SearchTable& t : SEARCH_TABLES) expected += notFound(dir, t.name);
  for (int k = 0; k < SEARCH_TABLE_COUNT; ++k) expected += "cannot create cache tables directory\n";
  // Messages of the not-found kind come first, in table order; each computed table then
  // reports the failed directory creation.
  EXPECT_EQ(expected, run.err);
}

TEST(TableCache, PathBuilding) {
  const struct {
    std::string dir;
    const char* name;
    const char* expected;
  } cases[] = {
      {"cache", "twistMove", "cache/twistMove"},
      {"a/b/c", "flipMove", "a/b/c/flipMove"},
      {"cache/", "flipMove", "cache//flipMove"},
      {"", "twistMove", "/twistMove"},
      {"d", "0123456789012345678901234567890123456789", "d/012345678901234567890123456789"},
  };
  for (const auto& c : cases) {
    char* path = join_path(c.dir.c_str(), c.name);
    ASSERT_NE(nullptr, path);
    EXPECT_STREQ(c.expected, path);
    free(path);
  }
  const std::string longest(499, 'd');
  char* path = join_path(longest.c_str(), "twistMove");
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(longest + "/twistMove", path);
  free(path);
  EXPECT_EQ(nullptr, join_path(std::string(500, 'd').c_str(), "twistMove"));
}

TEST(TableCache, TooLongDirectoryIsRefusedWithItsMessage) {
  const std::string dir(500, 'd');
  char table[4];
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, check_cached_table("twistMove", table, sizeof table, dir.c_str()));
  dump_to_file(table, sizeof table, "twistMove", dir.c_str());
  const std::string err = testing::internal::GetCapturedStderr();
  // The save fails at its first step: a directory of that name cannot be made either.
  EXPECT_EQ(0u, err.find("Path to cache tables is too long\n")) << err;
}

TEST(TableCache, UnknownTablesAreCheckedByLengthOnly) {
  const std::string dir = table_fixture::temp_dir();
  const char data[5] = {1, 2, 3, 4, 5};
  dump_to_file(data, 5, "extra", dir.c_str());
  char back[5] = {};
  EXPECT_EQ(0, check_cached_table("extra", back, 5, dir.c_str()));
  EXPECT_EQ(0, memcmp(data, back, 5));
  char longer[6];
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, check_cached_table("extra", longer, 6, dir.c_str()));
  EXPECT_EQ(notFound(dir, "extra"), testing::internal::GetCapturedStderr());
}

// A program that installs its own sink (the command line's progress display) gets each library
// message whole, byte for byte, and standard error gets nothing.
TEST(TableCache, MessagesGoWholeToTheInstalledSink) {
  const std::string dir = table_fixture::temp_dir();
  std::vector<std::string> received;
  set_message_sink([&](std::string_view bytes) { received.emplace_back(bytes); });
  char table[4];
  testing::internal::CaptureStderr();
  EXPECT_EQ(1, check_cached_table("twistMove", table, sizeof table, dir.c_str()));
  const std::string err = testing::internal::GetCapturedStderr();
  set_message_sink(nullptr);
  EXPECT_EQ(received, std::vector<std::string>{notFound(dir, "twistMove")});
  EXPECT_EQ(err, "");
}

}  // namespace
