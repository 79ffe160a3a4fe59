// The search for shorter answers and the proof of the shortest, run without a window on tables
// built for this process; and the jobs that run it for the window.
#include "shorter_search.h"

#include <gtest/gtest.h>
#include <quorvel/tables.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cube_testing.h"
#include "editor_state.h"
#include "solve_job.h"
#include "table_fixture.h"
#include "temp_files.h"

namespace {

// The cube after R U, whose shortest answer (U' R') has two moves.
const std::string kAfterRU = "UUUUUUFFFUBBRRRRRRRRRFFDFFDDDBDDBDDBFFDLLLLLLLLLUBBUBB";

// The large lower-bound table's file in a cache directory.
constexpr const char* kLargeTable = "Optimal_SliceOrderParity_Dist3";

// The proof needs the speed tables: the build tree's shared tables have them (without those, as
// in the Windows build, they are built for this process).
const std::string& proof_tables_dir() {
#ifdef QUORVEL_SHARED_TABLES
  return table_fixture::shared_tables_dir();
#else
  return table_fixture::tables_dir();
#endif
}

// The proofs run on the speed tables the build tree's tests share, which are built on Linux
// only; under Wine, on a fresh cache, the two-phase steps and the table build take minutes (one
// such run was seen to go on for more than ten). The code is the same on both systems.
#ifdef QUORVEL_SHARED_TABLES
#define REQUIRE_SHARED_TABLES() (void)0
#else
#define REQUIRE_SHARED_TABLES() GTEST_SKIP() << "the proofs run on the Linux build's shared tables"
#endif

// Runs the search to its end on this thread; every report is kept.
std::vector<ShorterProgress> run(const std::string& facelets, const std::string& shown,
                                 const std::function<bool(const ShorterProgress&)>& stop_at = {}) {
  std::vector<ShorterProgress> reports;
  std::atomic<bool> cancel{false};
  search_shorter(facelets, shown, proof_tables_dir(), cancel, [&](const ShorterProgress& p) {
    reports.push_back(p);
    if (stop_at && stop_at(p)) cancel = true;
  });
  return reports;
}

TEST(ShorterSearch, AnAnswerOfTheShownLengthIsNotShorterAndIsProvenOptimal) {
  REQUIRE_SHARED_TABLES();
  const std::vector<ShorterProgress> reports = run(kAfterRU, "U' . R' ");
  ASSERT_FALSE(reports.empty());
  const ShorterProgress& p = reports.back();
  EXPECT_EQ(p.end, ShorterEnd::Optimal);
  EXPECT_EQ(p.answers_found, 0);
  EXPECT_EQ(p.answer, "");
  EXPECT_EQ(p.shortest, 2);
  EXPECT_EQ(shorter_status_text(p), "2 moves, optimal");
}

// A long answer is replaced by shorter ones until the shortest, which is proven: the answer
// after R U F (three moves) shown as nine.
TEST(ShorterSearch, ALongAnswerEndsAtTheShortestProven) {
  REQUIRE_SHARED_TABLES();
  const std::string facelets = cube_testing::apply_moves(cube_testing::kSolved, "R U F");
  const std::vector<ShorterProgress> reports = run(facelets, "F' U' R' U2 U2 . R R' L L' ");
  ASSERT_FALSE(reports.empty());
  const ShorterProgress& p = reports.back();
  EXPECT_EQ(p.end, ShorterEnd::Optimal);
  EXPECT_EQ(p.shortest, 3);
  EXPECT_GT(p.answers_found, 0);
  EXPECT_EQ(cube_testing::apply_moves(facelets, p.answer), cube_testing::kSolved) << p.answer;
  EXPECT_EQ(shorter_status_text(p), "3 moves, optimal");
  bool proved = false;
  for (const ShorterProgress& r : reports) proved |= r.stage == ShorterStage::Proving;
  EXPECT_TRUE(proved) << "the end came without the shortest-answer search";
}

// With the large table at hand the search proves at once, without two-phase steps first, and
// still finds the shortest answer: the answer after R U F shown as nine moves.
TEST(ShorterSearch, WithTheLargeTableTheProofComesFirst) {
  REQUIRE_SHARED_TABLES();
  symmetry::wait_until_ready(proof_tables_dir().c_str());
  if (!optimal_table::load(proof_tables_dir().c_str())) {
    GTEST_SKIP() << "the large table is not built (quorvel_optimal_table_build builds it)";
  }
  const std::string facelets = cube_testing::apply_moves(cube_testing::kSolved, "R U F");
  const std::vector<ShorterProgress> reports = run(facelets, "F' U' R' U2 U2 . R R' L L' ");
  ASSERT_FALSE(reports.empty());
  for (const ShorterProgress& r : reports) {
    EXPECT_TRUE(r.stage != ShorterStage::TwoPhase || r.answers_found == 0)
        << "a two-phase answer came before the proof";
  }
  const ShorterProgress& p = reports.back();
  EXPECT_EQ(p.end, ShorterEnd::Optimal);
  EXPECT_EQ(p.shortest, 3);
  EXPECT_EQ(p.answers_found, 1);
  EXPECT_FALSE(p.without_large_table);
}

// Stopped while proving, the search says what was proven and never "optimal".
TEST(ShorterSearch, AProofStoppedHalfwaySaysWhatWasProven) {
  REQUIRE_SHARED_TABLES();
  const std::string facelets =
      cube_testing::apply_moves(cube_testing::kSolved, "R2 U' F B2 L D' R F2 U L' B D2");
  char* first = solution(facelets, 24, 30, 1, proof_tables_dir().c_str(), nullptr);
  ASSERT_NE(first, nullptr);
  const std::vector<ShorterProgress> reports = run(
      facelets, first, [](const ShorterProgress& p) { return p.stage == ShorterStage::Proving; });
  std::free(first);
  ASSERT_FALSE(reports.empty());
  const ShorterProgress& p = reports.back();
  EXPECT_EQ(p.end, ShorterEnd::Cancelled);
  ASSERT_GT(p.proven_below, 0);
  EXPECT_LT(p.proven_below, p.shortest);
  EXPECT_EQ(shorter_status_text(p), "none under " + std::to_string(p.proven_below) + " moves");
}

// A proof is released only on a large table known sound when it ended: the table rewritten in
// place after a first proof is found damaged before the next proof counts, which is then made
// again without it (and the window offers to build the table again).
TEST(ShorterSearch, AProofOnATableDamagedSinceItWasLoadedIsMadeAgainWithoutIt) {
  REQUIRE_SHARED_TABLES();
  namespace fs = std::filesystem;
  const fs::path shared = proof_tables_dir();
  if (!fs::exists(shared / kLargeTable))
    GTEST_SKIP() << "the large table is not built (quorvel_optimal_table_build builds it)";
  if (optimal_table::ready()) GTEST_SKIP() << "another test of this process loaded the table";
  const fs::path copy = temp_files::temp_dir();
  for (const fs::directory_entry& e : fs::directory_iterator(shared)) {
    if (e.is_regular_file() && e.path().filename().string().find(".tmp") == std::string::npos)
      fs::copy_file(e.path(), copy / e.path().filename());
  }
  std::atomic<bool> cancel{false};
  const auto search = [&] {
    ShorterProgress last;
    search_shorter(kAfterRU, "U' R' ", copy.string(), cancel,
                   [&](const ShorterProgress& p) { last = p; });
    return last;
  };
  const ShorterProgress sound = search();
  EXPECT_EQ(sound.end, ShorterEnd::Optimal);
  EXPECT_FALSE(sound.without_large_table);

  const fs::path table = copy / kLargeTable;
  fs::permissions(table, fs::perms::owner_write, fs::perm_options::add);
  {
    std::fstream out(table, std::ios::binary | std::ios::in | std::ios::out);
    out.seekg(777777);
    const char c = static_cast<char>(out.get());
    out.seekp(777777);
    out.put(static_cast<char>(c ^ 0x5a));
  }
  const ShorterProgress damaged = search();
  EXPECT_EQ(damaged.end, ShorterEnd::Optimal);
  EXPECT_EQ(damaged.shortest, 2);
  EXPECT_EQ(shorter_status_text(damaged), "2 moves, optimal");
  EXPECT_TRUE(damaged.without_large_table) << "a proof on the damaged table was released";
  EXPECT_FALSE(optimal_table::ready());
}

TEST(ShorterSearch, TheStatusLineSaysWhatTheSearchDoes) {
  struct Case {
    ShorterEnd end;
    ShorterStage stage;
    int trying, shortest, proven_below;
    double seconds;
    const char* want;
  };
  const Case cases[] = {
      {ShorterEnd::Running, ShorterStage::TwoPhase, 19, 20, 0, 3.7, "trying 19 moves: 3 s"},
      {ShorterEnd::Running, ShorterStage::Proving, 17, 18, 17, 12.2,
       "no answer under 17 moves so far; checking 17: 12 s"},
      {ShorterEnd::Optimal, ShorterStage::Proving, 17, 18, 18, 40.0, "18 moves, optimal"},
      {ShorterEnd::Cancelled, ShorterStage::Proving, 17, 18, 17, 40.0, "none under 17 moves"},
      {ShorterEnd::Cancelled, ShorterStage::TwoPhase, 19, 20, 0, 1.0, "stopped"},
      {ShorterEnd::Solved, ShorterStage::TwoPhase, 12, 0, 0, 1.0, "already solved"},
  };
  for (const Case& c : cases) {
    ShorterProgress p;
    p.started = true;
    p.end = c.end;
    p.stage = c.stage;
    p.trying = c.trying;
    p.shortest = c.shortest;
    p.proven_below = c.proven_below;
    p.seconds = c.seconds;
    EXPECT_EQ(shorter_status_text(p), c.want);
  }
}

// The window's jobs: a search stopped through its job ends as stopped; a table build runs as a
// job of its own and says how it ended.
TEST(WindowJobs, AStoppedSearchAndATableBuildReportTheirEnds) {
  REQUIRE_SHARED_TABLES();
  // A cube whose proof takes minutes: the stop comes long before the search's end.
  const std::string facelets = cube_testing::apply_moves(
      cube_testing::kSolved, "R2 U' F B2 L D' R F2 U L' B D2 F' R U2 L B'");
  char* first = solution(facelets, 24, 30, 1, proof_tables_dir().c_str(), nullptr);
  ASSERT_NE(first, nullptr);
  SolveJobs jobs;
  start_shorter_job(jobs, 1, facelets, first, proof_tables_dir());
  std::free(first);
  EXPECT_TRUE(shorter_progress(jobs, 1).started);
  cancel_jobs(jobs, JobKind::Shorter);
  ASSERT_TRUE(wait_for_jobs(jobs, JobKind::Shorter, std::chrono::seconds(10)));
  const ShorterProgress p = shorter_progress(jobs, 1);
  EXPECT_EQ(p.end, ShorterEnd::Cancelled);
  EXPECT_FALSE(shorter_progress(jobs, 2).started) << "another job's progress";

  // The build takes minutes where the large table is not there yet: stopped, it ends at once.
  start_table_job(jobs, 3, proof_tables_dir());
  cancel_jobs(jobs, JobKind::TableBuild);
  ASSERT_TRUE(wait_for_jobs(jobs, JobKind::TableBuild, std::chrono::seconds(60)));
  const TableBuildProgress t = table_progress(jobs, 3);
  EXPECT_TRUE(t.started);
  EXPECT_FALSE(t.running);
  EditorState state;
  follow_table_build(state, t);
  EXPECT_EQ(state.table_status, t.built ? "faster table ready: Shorter uses it"
                                        : "table build stopped: nothing was saved");
}

}  // namespace
