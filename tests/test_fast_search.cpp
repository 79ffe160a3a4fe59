// The extra distance tables and the faster search: same answers as the plain search, and the
// tables hold true distances. All tests share one set of tables, built once per build tree.
#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <quorvel/search.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "coordcube.h"
#include "cube_testing.h"
#include "symmetry_tables.h"
#include "table_cache.h"
#include "table_fixture.h"
#include "vectors.h"

namespace fs = std::filesystem;

namespace {

const std::string& sharedDir() {
  return table_fixture::shared_tables_dir();
}

class FastSearch : public ::testing::Test {
 protected:
  void SetUp() override { sharedDir(); }
};

std::string answer(const std::string& cube, int maxLength, SearchKind kind,
                   SearchStats* stats = nullptr) {
  char* text = solve_cube(cube, maxLength, 60, 1, sharedDir().c_str(), nullptr, kind, stats);
  std::string s = text ? text : "null";
  free(text);
  return s;
}

struct SearchSetup {
  SearchKind kind;
  int threads;
};

// Both searches, on one thread and on two, give every reference answer, text for text.
class ReferenceAnswers : public ::testing::TestWithParam<SearchSetup> {
 protected:
  void SetUp() override { sharedDir(); }
};

TEST_P(ReferenceAnswers, EveryRowOfTheVectors) {
  const auto rows = vectors::read_tsv("solve.tsv");
  ASSERT_GT(rows.size(), 50u);
  const cube_testing::SplitEveryLength split;
  SearchStats stats;
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 4u);
    char* text = solve_cube(row[0], std::stoi(row[1]), 30, std::stoi(row[2]), sharedDir().c_str(),
                            nullptr, GetParam().kind, &stats, nullptr, GetParam().threads);
    EXPECT_EQ(row[3], text ? text : "null")
        << row[0] << " max_length " << row[1] << " (" << (row.size() > 4 ? row[4] : "") << ")";
    free(text);
  }
  if (GetParam().threads > 1 && std::thread::hardware_concurrency() > 1) {
    EXPECT_GT(stats.racedLengths, rows.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Search, ReferenceAnswers,
    ::testing::Values(SearchSetup{SearchKind::Plain, 1}, SearchSetup{SearchKind::Fast, 1},
                      SearchSetup{SearchKind::Plain, 2}, SearchSetup{SearchKind::Fast, 2}),
    [](const ::testing::TestParamInfo<SearchSetup>& setup) {
      return std::string(setup.param.kind == SearchKind::Plain ? "Plain" : "Fast") +
             (setup.param.threads > 1 ? "TwoThreads" : "");
    });

// The bounds only skip subtrees that hold no answer, so the first answer found is the same.
TEST_F(FastSearch, SameAnswersAsThePlainSearch) {
  const struct {
    int maxLength;
    int cubes;
  } runs[] = {{24, 200}, {21, 40}};
  std::mt19937_64 rng(4242);
  for (const auto& run : runs) {
    SearchStats plain, fast;
    for (int i = 0; i < run.cubes; ++i) {
      const std::string cube = cube_testing::random_facelets(rng);
      ASSERT_EQ(answer(cube, run.maxLength, SearchKind::Plain, &plain),
                answer(cube, run.maxLength, SearchKind::Fast, &fast))
          << cube << " max_length " << run.maxLength;
    }
    // The enumeration is the same: phase 2 is asked exactly as often.
    EXPECT_EQ(plain.phase2Calls, fast.phase2Calls);
    EXPECT_LT(fast.phase1Nodes * 10, plain.phase1Nodes);
  }
}

// Two threads give the one-thread answer (and status) on tables of cubes and move limits: random
// cubes at limits where answers are plentiful or scarce, and cubes scrambled with twelve moves
// searched with a limit of twelve, where answers are so rare that the part of a length holding
// the first one is often reached while an earlier part is still being searched.
TEST_F(FastSearch, TwoThreadsGiveTheOneThreadAnswers) {
  const struct {
    const char* cubes;
    int count;
    int maxLength;
    bool splitEveryLength;
  } runs[] = {
      {"random", 100, 24, true},    {"random", 30, 21, true},    {"random", 10, 20, false},
      {"scrambled", 30, 12, false}, {"scrambled", 15, 12, true},
  };
  std::mt19937_64 rng(1107);
  for (const auto& run : runs) {
    std::optional<cube_testing::SplitEveryLength> split;
    if (run.splitEveryLength) split.emplace();
    SearchStats one, two;
    for (int i = 0; i < run.count; ++i) {
      const std::string cube = std::string(run.cubes) == "random"
                                   ? cube_testing::random_facelets(rng)
                                   : cube_testing::scrambled_facelets(rng, run.maxLength);
      SolveStatus status1 = SolveStatus::Solved;
      SolveStatus status2 = SolveStatus::Cancelled;
      char* text1 = solve_cube(cube, run.maxLength, 600, 1, sharedDir().c_str(), &status1,
                               SearchKind::Fast, &one, nullptr, 1);
      char* text2 = solve_cube(cube, run.maxLength, 600, 1, sharedDir().c_str(), &status2,
                               SearchKind::Fast, &two, nullptr, 2);
      EXPECT_EQ(text1 ? text1 : "null", std::string(text2 ? text2 : "null"))
          << run.cubes << " " << cube << " max_length " << run.maxLength;
      EXPECT_EQ(status1, status2) << cube;
      free(text1);
      free(text2);
    }
    if (std::thread::hardware_concurrency() < 2) continue;
    EXPECT_GT(two.racedLengths, 0u) << run.cubes << " max_length " << run.maxLength;
    // A split length does at least the work of the one-thread search up to its answer (beyond
    // it only what the other thread had started).
    EXPECT_GE(two.phase1Nodes, one.phase1Nodes) << run.cubes << " max_length " << run.maxLength;
    EXPECT_EQ(0u, one.racedLengths);
    if (std::string(run.cubes) == "scrambled" && !run.splitEveryLength) {
      EXPECT_GT(two.answersOutOfOrder, 0u) << "no answer was found before an earlier part's end";
    }
  }
}

// Exact phase-1 distance by plain iterative deepening on the pruning tables.
bool reachesGroup(int twist, int flip, int slice, int depth) {
  if (twist == 0 && flip == 0 && slice == 0) return true;
  const int bound = std::max(getPruning(Slice_Twist_Prun, SLICE_COUNT * twist + slice),
                             getPruning(Slice_Flip_Prun, SLICE_COUNT * flip + slice));
  if (bound > depth || depth == 0) return false;
  for (int m = 0; m < MOVE_COUNT; ++m)
    if (reachesGroup(twistMove[twist][m], flipMove[flip][m], sliceMove(slice, m), depth - 1))
      return true;
  return false;
}

TEST_F(FastSearch, PhaseOneTableHoldsTrueDistancesModuloThree) {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 150; ++i) {
    CubieCube cube = cube_testing::random_cubie(rng);
    if (i % 3 == 0) {  // also cubes near the phase-2 group
      CubieCube* home = get_cubiecube();
      cube = *home;
      free(home);
      cube_testing::apply_moves(cube, i % 2 ? "R U2 F" : "L' D B2 R");
    }
    const int twist = getTwist(&cube), flip = getFlip(&cube), slice = getFRtoBR(&cube) / 24;
    int depth = 0;
    while (!reachesGroup(twist, flip, slice, depth)) ++depth;
    EXPECT_EQ(depth % 3, symmetry::distanceMod3(symmetry::phase1Distance,
                                                symmetry::phase1Index(twist, flip, slice)));
  }
}

// Distances up to 10: the goal has 0, every other entry has a neighbour one closer and none
// closer still; an entry beyond reach (11) has no neighbour below 10.
TEST_F(FastSearch, PhaseTwoTableIsABreadthFirstDistance) {
  const symmetry::Tables* t = symmetry::tables;
  EXPECT_EQ(0, symmetry::phase2Distance(0, 0));
  std::mt19937_64 rng(7);
  const char* moves[] = {"U", "U2", "U'", "R2", "F2", "D", "D2", "D'", "L2", "B2"};
  int near = 0;
  for (int i = 0; i < 20000; ++i) {
    int cp, ud;
    if (i % 2) {  // a random state, mostly beyond reach
      cp = static_cast<int>(rng() % symmetry::CORNER_PERM_COUNT);
      ud = static_cast<int>(rng() % symmetry::UD_EDGE_PERM_COUNT);
    } else {  // a few phase-2 moves from solved
      CubieCube* c = get_cubiecube();
      for (int k = 0, n = static_cast<int>(rng() % 12); k < n; ++k)
        cube_testing::apply_moves(*c, moves[rng() % 10]);
      cp = getURFtoDLB(c);
      CubieCube edges = *c;  // the U/D edges' order alone: slice edges put home
      edges.ep[FR] = FR;
      edges.ep[FL] = FL;
      edges.ep[BL] = BL;
      edges.ep[BR] = BR;
      ud = getURtoBR(&edges);
      free(c);
    }
    const int d = symmetry::phase2Distance(cp, ud);
    if (cp == 0 && ud == 0) continue;
    int closest = 99;
    for (int m : PHASE2_MOVES)
      closest = std::min(closest,
                         symmetry::phase2Distance(t->cornerPermMove[cp][m], t->udEdgeMove[ud][m]));
    if (d <= symmetry::PHASE2_NEAR) {
      ++near;
      ASSERT_EQ(d - 1, closest) << cp << " " << ud;
    } else {
      ASSERT_GE(closest, symmetry::PHASE2_NEAR) << cp << " " << ud;
    }
  }
  EXPECT_GT(near, 5000);
}

TEST(Symmetries, SixteenDistinctSymmetriesThatMapFaceTurnsToFaceTurns) {
  const CubieCube* turns = get_moveCube();
  CubieCube* identity = get_cubiecube();
  for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
    for (int other = 0; other < s; ++other)
      EXPECT_NE(
          0, memcmp(&symmetry::symmetryCube(s), &symmetry::symmetryCube(other), sizeof(CubieCube)));
    CubieCube product = symmetry::symmetryCube(s);
    multiply(&product, &symmetry::symmetryCube(symmetry::inverseSymmetry(s)));
    EXPECT_EQ(0, memcmp(&product, identity, sizeof product)) << s;
    for (int face = 0; face < 6; ++face) {
      CubieCube image{};
      symmetry::conjugate(&turns[face], s, &image);
      bool isTurn = false;
      for (int m = 0; m < MOVE_COUNT; ++m) {
        CubieCube turned = *identity;
        for (int k = 0; k <= m % 3; ++k) multiply(&turned, &turns[m / 3]);
        isTurn |= memcmp(&turned, &image, sizeof image) == 0;
      }
      EXPECT_TRUE(isTurn) << "symmetry " << s << " face " << face;
    }
  }
  free(identity);
}

// Inverting a symmetry cube (mirrored ones included, whose corner orientations are 3..5) gives
// the symmetry's inverse: S * S^-1 and S^-1 * S are the identity.
TEST(Symmetries, InverseOfEverySymmetryCube) {
  CubieCube* identity = get_cubiecube();
  for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
    const CubieCube& cube = symmetry::symmetryCube(s);
    CubieCube inverse{};
    invCubieCube(&cube, &inverse);
    EXPECT_EQ(
        0, memcmp(&inverse, &symmetry::symmetryCube(symmetry::inverseSymmetry(s)), sizeof inverse))
        << s;
    CubieCube product = cube;
    multiply(&product, &inverse);
    EXPECT_EQ(0, memcmp(&product, identity, sizeof product)) << s;
    product = inverse;
    multiply(&product, &cube);
    EXPECT_EQ(0, memcmp(&product, identity, sizeof product)) << s;
  }
  free(identity);
}

// The class tables are built from a canonical cube per value; conjugating any cube must agree.
TEST(Symmetries, ConjugationActsOnTheCoordinatesAlone) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 300; ++i) {
    const CubieCube x = cube_testing::random_cubie(rng);
    CubieCube canonical{};
    CubieCube* home = get_cubiecube();
    canonical = *home;
    free(home);
    setFlip(&canonical, getFlip(&x));
    setFRtoBR(&canonical, static_cast<int16_t>(24 * (getFRtoBR(&x) / 24)));
    setTwist(&canonical, getTwist(&x));
    for (int s = 0; s < symmetry::SYM_COUNT; ++s) {
      CubieCube a{}, b{};
      symmetry::conjugate(&x, s, &a);
      symmetry::conjugate(&canonical, s, &b);
      ASSERT_EQ(getFlip(&a), getFlip(&b));
      ASSERT_EQ(getFRtoBR(&a) / 24, getFRtoBR(&b) / 24);
      ASSERT_EQ(getTwist(&a), getTwist(&b));
    }
  }
}

// Runs quorvel-solve with these arguments and standard input.
process::Result runSolver(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), QUORVEL_SOLVE_BIN);
  return process::run(args, input);
}

// A table the searches read: where it is, its size, and how a search is pointed at other bytes.
struct TableSlot {
  const void* bytes;
  size_t size;
  std::function<void(const void*)> point;
};

// A table swapped for a buffer of its size on the heap holding its bytes with the part
// [from, to) random, for as long as this lives: a read outside the table is then outside that
// buffer, where the sanitizer build sees it.
class RandomBytesTable {
 public:
  RandomBytesTable(const TableSlot& slot, size_t from, size_t to, uint64_t seed)
      : slot_(slot), bytes_(new uint8_t[slot.size]) {
    std::memcpy(bytes_.get(), slot.bytes, slot.size);
    std::mt19937_64 rng(seed);
    for (size_t i = from; i < to; ++i) bytes_[i] = static_cast<uint8_t>(rng());
    slot_.point(bytes_.get());
  }
  ~RandomBytesTable() { slot_.point(slot_.bytes); }
  RandomBytesTable(const RandomBytesTable&) = delete;
  RandomBytesTable& operator=(const RandomBytesTable&) = delete;

 private:
  TableSlot slot_;
  std::unique_ptr<uint8_t[]> bytes_;
};

// Both searches keep every read inside the tables they are handed, whatever bytes those hold:
// each of the twelve tables random, and parts of the speed tables (the small tables' phase-1
// part and their phase-2 part, so that the other part still lets the search run on them; half
// of the phase-1 distances; half of the phase-2 lines, whose count stays right as a load
// requires; all of their distances). Every cube then gets an answer that solves it, or none.
TEST_F(FastSearch, TablesOfRandomBytesAreNeverReadOutsideThem) {
  ASSERT_TRUE(symmetry::ready());
  using symmetry::Tables;
  struct Case {
    std::string what;
    TableSlot slot;
    size_t from, to;
  };
  std::vector<Case> cases;
  for (const SearchTable& t : SEARCH_TABLES) {
    const auto size = static_cast<size_t>(t.size);
    void** storage = t.storage;
    cases.push_back(
        {t.name,
         {*storage, size, [storage](const void* p) { *storage = const_cast<void*>(p); }},
         0,
         size});
  }
  const TableSlot small{symmetry::tables, sizeof(Tables),
                        [](const void* p) { symmetry::tables = static_cast<const Tables*>(p); }};
  constexpr size_t kPhase1Part = offsetof(Tables, flipSliceClassSym);
  constexpr size_t kPhase2Part = offsetof(Tables, cornerClass);
  cases.push_back({"small tables, phase-1 part", small, kPhase1Part, kPhase2Part});
  cases.push_back({"small tables, phase-2 part", small, kPhase2Part, sizeof(Tables)});
  const size_t phase1Bytes = symmetry::PHASE1_ENTRIES / 4;
  cases.push_back(
      {"phase-1 distances, second half",
       {symmetry::phase1Distance, phase1Bytes,
        [](const void* p) { symmetry::phase1Distance = static_cast<const uint8_t*>(p); }},
       phase1Bytes / 2,
       phase1Bytes});
  const size_t nearBytes = symmetry::NEAR_LINES * sizeof(symmetry::NearLine);
  cases.push_back(
      {"phase-2 lines, first half",
       {symmetry::phase2Near, nearBytes,
        [](const void* p) { symmetry::phase2Near = static_cast<const symmetry::NearLine*>(p); }},
       0,
       nearBytes / 2});
  const auto depthBytes = static_cast<size_t>((symmetry::phase2NearCount + 1) / 2);
  cases.push_back(
      {"phase-2 distances",
       {symmetry::phase2NearDepth, depthBytes,
        [](const void* p) { symmetry::phase2NearDepth = static_cast<const uint8_t*>(p); }},
       0,
       depthBytes});

  const std::vector<std::string> cubes = random_facelet_set(3, 41);
  uint64_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RandomBytesTable random(c.slot, c.from, c.to, ++seed);
    for (const SearchKind kind : {SearchKind::Fast, SearchKind::Plain})
      for (const std::string& cube : cubes) {
        // Stopped after a moment (bounds from random bytes may let it search for long): time
        // enough to read the tables all over.
        std::atomic<bool> cancel{false};
        std::promise<void> finished;
        std::thread stop([&cancel, done = finished.get_future()] {
          if (done.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout)
            cancel = true;
        });
        SolveStatus status = SolveStatus::Solved;
        char* text =
            solve_cube(cube, 24, 60, 0, sharedDir().c_str(), &status, kind, nullptr, &cancel);
        finished.set_value();
        stop.join();
        if (text != nullptr) {
          EXPECT_EQ(cube_testing::kSolved, cube_testing::apply_moves(cube, text)) << cube;
        } else {
          EXPECT_TRUE(status == SolveStatus::TablesDamaged || status == SolveStatus::MoveLimit ||
                      status == SolveStatus::Cancelled)
              << cube << ": status " << static_cast<int>(status);
        }
        free(text);
      }
  }
}

// The benchmark's answers never change unless the enumeration is meant to: the two-phase
// search's (its last line), and the shortest-answer search's on one thread with the phase-1
// bound, whose node count changes too when its bound or its order does.
TEST_F(FastSearch, BenchSignatureIsStable) {
  const auto run = runSolver({"--bench", "-c", sharedDir()});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string last = run.out.substr(run.out.rfind("signature:"));
  EXPECT_NE(std::string::npos, last.find(" answers 616e332f423c3904\n")) << run.out;
  EXPECT_NE(std::string::npos,
            run.out.find("shortest answers: cubes 16 (phase-1 bound, one thread), unproven 0\n"))
      << run.out;
  EXPECT_NE(std::string::npos,
            run.out.find("\nshortest-answer signature: nodes 348457 answers 651c3ecd3abb2a29\n"))
      << run.out;
}

#ifdef __linux__
// The bytes of this process's file mappings on huge pages, from /proc/PID/smaps_rollup, in a
// run kept waiting for input after its first answer.
long long laterRunHugePageBytes(const std::string& dir) {
  process::Options options;
  options.input_pipe = true;
  process::Child later = process::start({QUORVEL_SOLVE_BIN, "-c", dir}, options);
  EXPECT_EQ("", later.failure);
  const std::string line = std::string(cube_testing::kSolved) + "\n";
  EXPECT_EQ(static_cast<ssize_t>(line.size()), write(later.input, line.data(), line.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (table_fixture::read_file(later.out_path).empty() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string rollup =
      table_fixture::read_file("/proc/" + std::to_string(later.pid) + "/smaps_rollup");
  later.close_input();
  const auto run = process::wait(later);
  EXPECT_EQ(0, run.status) << run.err;
  const auto at = rollup.find("FilePmdMapped:");
  EXPECT_NE(std::string::npos, at) << rollup;
  if (at == std::string::npos) return -1;
  return std::atoll(rollup.c_str() + at + strlen("FilePmdMapped:")) * 1024;
}

bool hugePagesNotedUnavailable(const std::string& dir) {
  return table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE).find("HugePagesUnavailable") !=
         std::string::npos;
}

// Takes out of dir's identities the note that huge pages failed there (a run on the shared
// tables, such as a benchmark by hand, may have left one), so that the copy starts as a cache that
// never tried.
void forgetHugePageFailure(const std::string& dir) {
  const std::string path = dir + "/" + TABLE_IDENTITY_FILE;
  if (!fs::exists(path)) return;
  std::istringstream in(table_fixture::read_file(path));
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("HugePagesUnavailable", 0) != 0) kept += line + "\n";
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  std::ofstream(path, std::ios::trunc) << kept;
}

// Waits until every file of dir is on disk.
void writeOut(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const int fd = open(entry.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    fsync(fd);
    close(fd);
  }
}

// A copied cache sits in the system's page cache on small pages (cp reads and writes it), where
// every run would start several times slower: a batch reads the tables again onto huge pages,
// for itself and every later run, once they are on disk (they cannot be dropped before). A run
// with a cube on its command line takes them as they are (reading them back would cost it more
// than it saves) and does not give up on huge pages. Skipped where the system maps no files on
// huge pages (the batch notes that in the identities file).
TEST_F(FastSearch, CopiedCacheIsReadBackOntoHugePages) {
  for (const bool onDiskFirst : {true, false}) {
    SCOPED_TRACE(onDiskFirst ? "copy on disk before the first run" : "first run on a fresh copy");
    const std::string dir = table_fixture::temp_dir() + "/cache";
    table_fixture::copy_shared_tables(dir);
    forgetHugePageFailure(dir);
    if (onDiskFirst) writeOut(dir);
    const auto first = runSolver({"-c", dir, cube_testing::kSolved});
    ASSERT_EQ(0, first.status) << first.err;
    EXPECT_FALSE(hugePagesNotedUnavailable(dir));
    writeOut(dir);
    const long long huge = laterRunHugePageBytes(dir);
    if (hugePagesNotedUnavailable(dir)) GTEST_SKIP() << "this system maps no files on huge pages";
    EXPECT_GE(huge, 48ll << 20);  // the tables hold 69 MB
    fs::remove_all(dir);
  }
}

// The bytes of a file that a fresh mapping asking for huge pages finds on them (the way the
// system's cache holds the file now).
long long fileBytesOnHugePages(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  struct stat st {};
  fstat(fd, &st);
  const auto size = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  EXPECT_NE(MAP_FAILED, map);
  madvise(map, size, MADV_HUGEPAGE);
  madvise(map, size, MADV_POPULATE_READ);
  std::istringstream smaps(table_fixture::read_file("/proc/self/smaps"));
  const auto start = reinterpret_cast<uintptr_t>(map);
  long long kilobytes = 0;
  bool inMap = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long from = 0, to = 0;
    if (sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2) inMap = from == start;
    if (inMap && line.rfind("FilePmdMapped:", 0) == 0) kilobytes = std::atoll(line.c_str() + 14);
  }
  munmap(map, size);
  return kilobytes * 1024;
}

// Reading a copied cache back onto huge pages costs more than a run with a cube on its command
// line (a drop and a read of 69 MB from disk: the second run after a copy took a third of a
// second and more processor time than the plain search): such a run leaves the system's cache
// as it finds it, on small pages.
TEST_F(FastSearch, ARunWithACubeOnItsCommandLineLeavesACopiedCacheOnItsPages) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  table_fixture::copy_shared_tables(dir);
  writeOut(dir);
  const std::string phase1 = dir + "/" + symmetry::EXTRA_TABLES[1].name;
  ASSERT_EQ(0, fileBytesOnHugePages(phase1));
  for (int run = 0; run < 2; ++run) {
    const auto solved = runSolver({"-c", dir, cube_testing::kSolved});
    ASSERT_EQ(0, solved.status) << solved.err;
  }
  EXPECT_EQ(0, fileBytesOnHugePages(phase1));
  fs::remove_all(dir);
}

// The identity files of dir's tables that the identities file records as checked: a line
// with the table's name and its file's inode.
std::vector<std::string> recordedTables(const std::string& dir) {
  std::vector<std::string> names;
  std::istringstream record(table_fixture::read_file(dir + "/" + TABLE_IDENTITY_FILE));
  std::string line;
  while (std::getline(record, line)) {
    std::istringstream fields(line);
    std::string name;
    unsigned long long device = 0, inode = 0;
    struct stat st {};
    if (fields >> name >> device >> inode && stat((dir + "/" + name).c_str(), &st) == 0 &&
        st.st_ino == inode)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The number of times the identities file of dir is written while run() runs.
int identityWrites(const std::string& dir, const std::function<void()>& run) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  run();
  int writes = 0;
  alignas(inotify_event) char events[1 << 14];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->len > 0 && strcmp(event->name, TABLE_IDENTITY_FILE) == 0) ++writes;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  close(watch);
  return writes;
}

std::vector<std::string> searchTableNames() {
  std::vector<std::string> names;
  for (const SearchTable& t : SEARCH_TABLES) names.push_back(t.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> everyTableName() {
  std::vector<std::string> names = searchTableNames();
  for (const symmetry::ExtraTable& t : symmetry::EXTRA_TABLES) names.push_back(t.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The first run on a copied cache hashes the tables it has not seen and records them, in one
// write of the identities file rather than one per table (sixteen renames were a tenth of that
// run): a batch every table (the speed tables' largest on a second thread). A run with a cube on
// its command line hashes only the twelve search tables: it takes the speed tables unchecked,
// and records them only once a search on them gave no answer and had them checked after all.
TEST_F(FastSearch, AFirstRunOnACopiedCacheRecordsWhatItCheckedInOneWrite) {
  const std::string cube = random_facelet_set(1, 21)[0];
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::vector<std::string> recorded;
    int writes;
  };
  const Case cases[] = {
      {"a batch", {}, cube + "\n", 0, everyTableName(), 1},
      {"a cube as an argument", {cube}, "", 0, searchTableNames(), 1},
      {"a cube as an argument without an answer in 5 moves",
       {"-n", "5", cube},
       "",
       1,
       everyTableName(),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = table_fixture::temp_dir() + "/cache";
    table_fixture::copy_shared_tables(dir);
    fs::remove(dir + "/" + TABLE_IDENTITY_FILE);
    std::vector<std::string> args = {"-c", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const int writes = identityWrites(dir, [&] {
      const auto run = runSolver(args, c.input);
      EXPECT_EQ(c.status, run.status) << run.err;
    });
    EXPECT_EQ(c.writes, writes);
    EXPECT_EQ(c.recorded, recordedTables(dir));
    fs::remove_all(dir);
  }
}

// A copied speed table with one byte changed is found damaged by a batch (the phase-1 table on
// the second thread too) and is neither used nor recorded; the others are recorded. --plain:
// nothing is rebuilt.
TEST_F(FastSearch, ADamagedSpeedTableInACopiedCacheIsNeverRecorded) {
  for (const symmetry::ExtraTable& damaged : symmetry::EXTRA_TABLES) {
    SCOPED_TRACE(damaged.name);
    const std::string dir = table_fixture::temp_dir() + "/cache";
    table_fixture::copy_shared_tables(dir);
    const std::string path = dir + "/" + damaged.name;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekg(4096);
      const char byte = static_cast<char>(file.get() ^ 1);
      file.seekp(4096);
      file.put(byte);
    }
    const auto run = runSolver({"--plain", "-c", dir}, std::string(cube_testing::kSolved) + "\n");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("damaged")) << run.err;
    // The phase-2 depths are read (and checked) only after the phase-2 table they belong to.
    const auto& tables = symmetry::EXTRA_TABLES;
    const bool depthsUnread = &damaged == &tables[2];
    const std::vector<std::string> recorded = recordedTables(dir);
    for (const symmetry::ExtraTable& t : tables)
      EXPECT_EQ(&t != &damaged && !(depthsUnread && &t == &tables[3]),
                std::count(recorded.begin(), recorded.end(), t.name) == 1)
          << t.name;
    fs::remove_all(dir);
  }
}

// A run with a cube on its command line searches on speed tables it has not seen checked (a
// copied cache) without hashing them first, whatever bytes they hold: random bytes over a whole
// file, over its first half, or over its last quarter (the small tables' phase-2 part, past what
// the phase-1 distance needs), with the identities file as the copy left it. Every read of them
// stays in range (the sanitizer build runs this too), the answer is right (a search on them that
// finds none has them checked, and searches again without them), and no file is recorded as
// checked unless it holds its right bytes (a rebuilt one does).
TEST_F(FastSearch, ACubeOnTheCommandLineIsAnsweredRightOnSpeedTablesOfAnyBytes) {
  struct Damage {
    const char* what;
    double from, to;  // the part of the file, as fractions of its size
  };
  const Damage damages[] = {
      {"whole file", 0, 1}, {"first half", 0, 0.5}, {"last quarter", 0.75, 1}};
  const std::vector<std::string> cubes = random_facelet_set(std::size(damages) * 4, 31);
  size_t next = 0;
  for (const symmetry::ExtraTable& table : symmetry::EXTRA_TABLES)
    for (const Damage& damage : damages) {
      const std::string& cube = cubes[next++];
      SCOPED_TRACE(std::string(table.name) + ", " + damage.what + ", " + cube);
      const std::string dir = table_fixture::temp_dir() + "/cache";
      table_fixture::copy_shared_tables(dir);
      const std::string path = dir + "/" + table.name;
      fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
      const auto size = static_cast<double>(fs::file_size(path));
      const auto from = static_cast<off_t>(size * damage.from);
      std::string junk(static_cast<size_t>(size * damage.to) - static_cast<size_t>(from), '\0');
      std::mt19937_64 rng(next);
      for (char& c : junk) c = static_cast<char>(rng());
      const int fd = open(path.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(static_cast<ssize_t>(junk.size()), pwrite(fd, junk.data(), junk.size(), from));
      close(fd);

      const auto run = runSolver({"-c", dir, cube});
      EXPECT_EQ(0, run.signal);
      EXPECT_EQ(0, run.status) << run.err;
      const auto answers = process::lines_of(run.out);
      ASSERT_EQ(1u, answers.size()) << run.out << run.err;
      EXPECT_EQ(cube_testing::kSolved, cube_testing::apply_moves(cube, answers[0]));
      for (const std::string& name : recordedTables(dir)) {
        const std::string bytes = table_fixture::read_file(dir + "/" + name);
        EXPECT_EQ(expected_table_digest(name.c_str()), table_digest(bytes.data(), bytes.size()))
            << name << " is recorded as checked";
      }
      fs::remove_all(dir);
    }
}

// The first run after --build-tables finds the tables on huge pages, also where the writes put
// them on small pages (the builder reads them back). Skipped where the system maps no files on
// huge pages.
TEST_F(FastSearch, BuiltTablesStartOnHugePages) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  table_fixture::copy_shared_tables(dir);
  for (const symmetry::ExtraTable& t : symmetry::EXTRA_TABLES) fs::remove(dir + "/" + t.name);
  process::Options options;
  options.timeout = std::chrono::minutes(15);  // seconds, but minutes on a loaded machine
  const auto build = process::run({QUORVEL_SOLVE_BIN, "--build-tables", "-c", dir}, options);
  ASSERT_EQ(0, build.status) << build.err;
  if (hugePagesNotedUnavailable(dir)) GTEST_SKIP() << "this system maps no files on huge pages";
  EXPECT_GE(laterRunHugePageBytes(dir), 48ll << 20);
}
#endif

// Many workers asking for the tables at once on an empty cache: each table is built once.
TEST(TableInit, ConcurrentFirstSolvesBuildEachTableOnce) {
  std::mt19937_64 rng(1);
  std::string input;
  for (int i = 0; i < 24; ++i) input += cube_testing::random_facelets(rng) + "\n";
  const std::string dir = table_fixture::temp_dir() + "/cache";
  const auto run = runSolver({"-j", "8", "--plain", "-c", dir}, input);
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ(24, std::count(run.out.begin(), run.out.end(), '\n'));
  for (const char* name : {"twistMove", "MergeURtoULandUBtoDF", "Slice_Flip_Prun"}) {
    const std::string message = "Cache table " + dir + "/" + name + " was not found.";
    const auto first = run.err.find(message);
    EXPECT_NE(std::string::npos, first) << name;
    EXPECT_EQ(std::string::npos, run.err.find(message, first + 1)) << name;
  }
}

// A batch that ends while the extra tables are still being built in the background: the process
// ends at once and cleanly, and leaves only complete tables behind, no temporary files.
TEST(TableInit, ExitDuringTheBackgroundBuildLeavesOnlyCompleteTables) {
  for (int round = 0; round < 3; ++round) {
    const std::string dir = table_fixture::temp_dir() + "/cache";
    const auto run = runSolver({"-c", dir}, std::string(cube_testing::kSolved) + "\n");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2\n", run.out);
    EXPECT_EQ(std::string::npos, run.err.find("terminate")) << run.err;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name == TABLE_IDENTITY_FILE) continue;
      const uint64_t expected = expected_table_digest(name.c_str());
      ASSERT_NE(0u, expected) << "unexpected file " << name;
      const std::string bytes = table_fixture::read_file(entry.path().string());
      EXPECT_EQ(expected, table_digest(bytes.data(), bytes.size())) << name;
      ++files;
    }
    EXPECT_GE(files, 12);
  }
}

// Every table built from scratch in a fresh process, compared with the digest of its correct
// contents: a warm cache (as sharedDir() usually is) never runs the builders.
TEST(TableInit, EveryTableBuiltFromScratchIsCorrect) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  // Building every table takes a minute or more under the sanitizers.
  process::Options options;
  options.timeout = std::chrono::minutes(15);
  const auto run = process::run({QUORVEL_SOLVE_BIN, "--build-tables", "-c", dir}, options);
  EXPECT_EQ(0, run.status) << run.err;
  std::vector<std::string> names;
  for (const SearchTable& t : SEARCH_TABLES) names.emplace_back(t.name);
  for (const symmetry::ExtraTable& t : symmetry::EXTRA_TABLES) names.emplace_back(t.name);
  for (const std::string& name : names) {
    const std::string bytes = table_fixture::read_file(dir + "/" + name);
    EXPECT_EQ(expected_table_digest(name.c_str()), table_digest(bytes.data(), bytes.size()))
        << name;
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != TABLE_IDENTITY_FILE) ++files;
  EXPECT_EQ(names.size(), files);
}

// --build-tables says which tables it could not save, and why, and fails.
TEST_F(FastSearch, BuildTablesReportsTablesItCouldNotSave) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  table_fixture::copy_shared_tables(dir);
  fs::remove(dir + "/twistMove");
  fs::create_directory(dir + "/twistMove");
  const auto run = runSolver({"--build-tables", "-c", dir});
  EXPECT_EQ(1, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("not saved: " + dir + "/twistMove: Is a directory"))
      << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("every table is ready")) << run.err;
}

// Extra tables that a run with cubes as arguments finds unusable (damaged, or written by a
// version with another layout) are rebuilt in that run once its answers are out, without the
// not-found messages of a first build: the next run finds them ready and says nothing.
TEST_F(FastSearch, UnusableExtraTableInAnArgumentRunIsRebuiltOnce) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  table_fixture::copy_shared_tables(dir);
  fs::resize_file(dir + "/Phase2_CornerUDEdge_NearDepth", 100);
  const auto run = runSolver({"-c", dir, cube_testing::kSolved});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("R L U2 R L' . B2 U2 R2 F2 L2 D2 L2 F2\n", run.out);
  EXPECT_EQ(std::string::npos, run.err.find("Recalculating")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("damaged")) << run.err;
  EXPECT_TRUE(table_fixture::read_file(sharedDir() + "/Phase2_CornerUDEdge_NearDepth") ==
              table_fixture::read_file(dir + "/Phase2_CornerUDEdge_NearDepth"));

  const auto later = runSolver({"-c", dir, cube_testing::kSolved});
  EXPECT_EQ(0, later.status) << later.err;
  EXPECT_EQ(run.out, later.out);
  EXPECT_EQ("", later.err);
}

#ifdef __linux__
// Random bytes written in place into a speed table under a running batch (its mapping then reads
// them): no value read from it indexes outside the tables, so the process does not crash, and
// no answer the damaged tables lead to is printed unless it solves its cube.
TEST_F(FastSearch, SpeedTableOverwrittenUnderABatchNeitherCrashesNorAnswersWrong) {
  const std::vector<std::string> cubes = random_facelet_set(12, 8);
  for (const char* name : {"SymmetryTables", "Phase2_CornerUDEdge_Near"}) {
    SCOPED_TRACE(name);
    const std::string dir = table_fixture::temp_dir() + "/cache";
    table_fixture::copy_shared_tables(dir);
    process::Options options;
    options.input_pipe = true;
    process::Child batch =
        process::start({QUORVEL_SOLVE_BIN, "-c", dir, "-j", "2", "-t", "1"}, options);
    ASSERT_EQ("", batch.failure);
    auto send = [&](const std::string& cube) {
      const std::string line = cube + "\n";
      ASSERT_EQ(static_cast<ssize_t>(line.size()), write(batch.input, line.data(), line.size()));
    };
    send(cubes[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (table_fixture::read_file(batch.out_path).empty() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const std::string path = dir + "/" + name;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::string junk(fs::file_size(path), '\0');
    std::mt19937_64 rng(99);
    for (char& c : junk) c = static_cast<char>(rng());
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(junk.size()), pwrite(fd, junk.data(), junk.size(), 0));
    close(fd);

    for (size_t i = 1; i < cubes.size(); ++i) send(cubes[i]);
    batch.close_input();
    const auto run = process::wait(batch);
    EXPECT_EQ(0, run.signal);
    EXPECT_FALSE(run.timed_out);
    const auto answers = process::lines_of(run.out);
    EXPECT_EQ(cubes.size(), answers.size()) << run.out << run.err;
    for (size_t i = 0; i < std::min(cubes.size(), answers.size()); ++i) {
      if (answers[i].empty()) continue;
      EXPECT_EQ(cube_testing::kSolved, cube_testing::apply_moves(cubes[i], answers[i]))
          << "line " << i + 1;
    }
  }
}
#endif

// A damaged extra table is rebuilt like the others, and the answers stay the same.
TEST_F(FastSearch, DamagedExtraTableIsRebuilt) {
  const std::string dir = table_fixture::temp_dir() + "/cache";
  table_fixture::copy_shared_tables(dir);
  {
    std::fstream f(dir + "/Phase2_CornerUDEdge_NearDepth",
                   std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1000);
    f.put('\x5a');
  }
  const auto run = runSolver({"--build-tables", "-c", dir});
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos,
            run.err.find("Cache table " + dir + "/Phase2_CornerUDEdge_NearDepth was not found."))
      << run.err;
  EXPECT_TRUE(table_fixture::read_file(sharedDir() + "/Phase2_CornerUDEdge_NearDepth") ==
              table_fixture::read_file(dir + "/Phase2_CornerUDEdge_NearDepth"));
}

}  // namespace
