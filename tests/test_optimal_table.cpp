// The shortest-answer search's large table: its distances against an independent breadth-first
// count over the coordinates it stands for, the search's lengths with it against the true
// distances of cubes near solved, its three axes on turned cubes, and a damaged file refused
// and rebuilt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <quorvel/cube.h>
#include <quorvel/partial.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "child_process.h"
#include "coordcube.h"
#include "cube_testing.h"
#include "optimal.h"
#include "optimal_table_index.h"
#include "optimal_testing.h"
#include "partial/partial_cube.h"
#include "partial/partial_search.h"
#include "phase1_distance.h"
#include "symmetry_tables.h"
#include "table_fixture.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using namespace cube_testing;
using namespace optimal_testing;

namespace {

const std::string& sharedDir() {
  return table_fixture::shared_tables_dir();
}

class OptimalTable : public ::testing::Test {
 protected:
  void SetUp() override {
    sharedDir();
    ASSERT_TRUE(symmetry::ready());
    // Built once per build tree by the test run's set-up (quorvel-solve --build-tables
    // --optimal); built here when this program runs on its own.
    ASSERT_TRUE(optimal_table::build(sharedDir().c_str(), nullptr, nullptr));
  }
};

TEST_F(OptimalTable, DistancesAreExactNearTheGoalAndBoundTheRest) {
  // Breadth-first over the twist, flip, slice-edge and corner-parity coordinates themselves
  // (every value, no symmetry), through the move tables.
  constexpr int kDepth = 5;
  using Position = std::array<int, 4>;
  const auto key = [](const Position& p) {
    return ((int64_t{p[0]} * FLIP_COUNT + p[1]) * FRtoBR_COUNT + p[2]) * 2 + p[3];
  };
  std::unordered_map<int64_t, int> seen{{key({0, 0, 0, 0}), 0}};
  std::vector<Position> layer = {{0, 0, 0, 0}};
  for (int d = 1; d <= kDepth; ++d) {
    std::vector<Position> next;
    for (const auto& [t, f, o, p] : layer) {
      for (int m = 0; m < MOVE_COUNT; ++m) {
        const Position n = {twistMove[t][m], flipMove[f][m], FRtoBR_Move[o][m], p ^ (m % 3 != 1)};
        if (seen.emplace(key(n), d).second) next.push_back(n);
      }
    }
    layer = std::move(next);
  }
  int checked = 0;
  for (const auto& [k, d] : seen) {
    const int p = static_cast<int>(k % 2);
    const int o = static_cast<int>(k / 2 % FRtoBR_COUNT);
    const int f = static_cast<int>(k / 2 / FRtoBR_COUNT % FLIP_COUNT);
    const int t = static_cast<int>(k / 2 / FRtoBR_COUNT / FLIP_COUNT);
    ASSERT_EQ(optimal_table::exact_distance(t, f, o, p), d)
        << t << " " << f << " " << o << " " << p;
    ++checked;
  }
  EXPECT_GT(checked, 100000);
  // Anywhere else: a distance the table leads to the goal from, never below the phase-1
  // distance (whose goal is larger), and the same or one more with the other corner parity.
  std::mt19937_64 rng(17);
  for (int i = 0; i < 2000; ++i) {
    const int t = static_cast<int>(rng() % TWIST_COUNT);
    const int f = static_cast<int>(rng() % FLIP_COUNT);
    const int o = static_cast<int>(rng() % FRtoBR_COUNT);
    const int even = optimal_table::exact_distance(t, f, o, 0);
    const int odd = optimal_table::exact_distance(t, f, o, 1);
    ASSERT_GE(std::min(even, odd), phase1Distance(t, f, o / SLICE_PERM_COUNT))
        << t << " " << f << " " << o;
    ASSERT_LE(std::max(even, odd), optimal_table::MAX_DISTANCE);
    ASSERT_LE(std::abs(even - odd), 1) << t << " " << f << " " << o;
  }
}

TEST_F(OptimalTable, LengthsAreTheTrueDistancesOfCubesNearSolved) {
  std::mt19937_64 rng(20261217);
  OptimalRequest request;
  request.threads = 2;
  for (int length = 1; length <= 2 * kBallDepth; ++length) {
    for (int round = 0; round < 3; ++round) {
      const std::vector<int> scramble = randomMoves(rng, length);
      const CubieCube cube = cubeAfter(scramble);
      const int expected = trueDistance(cube);
      ASSERT_GE(expected, 0);
      const OptimalResult r = solve_optimal(cube, undoing(scramble), request);
      SCOPED_TRACE(moves_to_string(scramble));
      EXPECT_EQ(r.end, OptimalEnd::Proven);
      EXPECT_EQ(static_cast<int>(r.moves.size()), expected);
      CubieCube after = cube;
      apply_moves(after, r.moves);
      EXPECT_TRUE(same(after, solved())) << moves_to_string(r.moves);
    }
  }
}

TEST_F(OptimalTable, TurningTheCubeTurnsItsThreeAxes) {
  std::mt19937_64 rng(8);
  for (int i = 0; i < 20; ++i) {
    const CubieCube cube = random_cubie(rng);
    std::array<int, 3> axes = axis_large_table_distances(cube);
    std::array<int, 3> seen = axis_large_table_distances(turned(cube));
    const std::array<int, 3> phase1 = axis_phase1_distances(cube);
    for (int a = 0; a < 3; ++a) EXPECT_GE(axes[a], phase1[a]);
    std::sort(axes.begin(), axes.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(axes, seen);
    EXPECT_EQ(optimal_lower_bound(cube), optimal_lower_bound(turned(cube)));
  }
  // A half turn of R: the R-L axis's goal holds, the two others are a move away. A quarter turn
  // leaves the corners in odd order, a move from every axis's goal.
  EXPECT_EQ(axis_large_table_distances(cubeAfter(moves_of("R2"))), (std::array<int, 3>{1, 0, 1}));
  EXPECT_EQ(axis_large_table_distances(cubeAfter(moves_of("R"))), (std::array<int, 3>{1, 1, 1}));
}

// Whether two files hold the same bytes (read a piece at a time: the table is large).
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::ifstream x(a, std::ios::binary);
  std::ifstream y(b, std::ios::binary);
  std::vector<char> p(1 << 20), q(1 << 20);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin()))
      return false;
  }
  return x.eof() && y.eof();
}

TEST_F(OptimalTable, PartialCubesBoundByItKeepTheirAnswers) {
  // A painting that fixes the twist, flip and slice edges along an axis (a last-layer case with
  // its first two layers painted, on any face; every U and D sticker with the slice edges) is
  // bounded by this table too: the first shortest answer stays the one found without it.
  const std::string solved = "UUUUUUUUURRRRRRRRRFFFFFFFFFDDDDDDDDDLLLLLLLLLBBBBBBBBB";
  std::string orientation(54, 'X');
  for (int i = 0; i < 54; ++i)
    if (solved[i] == 'U' || solved[i] == 'D' || i % 9 == 4) orientation[i] = solved[i];
  for (int e : {8, 9, 10, 11})
    for (int f : edge_facelets(e)) orientation[f] = solved[f];
  std::mt19937_64 rng(35);
  struct Case {
    std::string painting;
    int scramble;
  };
  std::vector<Case> cases;
  for (const char* mask : {"oll:D", "oll:R", "oll:F"}) {
    for (int round = 0; round < 3; ++round) {
      std::vector<int> moves;
      for (int i = 0; i < 7; ++i) moves.push_back(static_cast<int>(rng() % 18));
      cases.push_back({mask_cube(partial::apply_moves(solved, moves), mask, nullptr), 7});
    }
  }
  for (int round = 0; round < 3; ++round) {
    // A last layer of the top face's own moves: the first two layers stay solved.
    std::vector<int> moves;
    for (int i = 0; i < 12; ++i)
      moves.push_back(i % 2 == 0 ? static_cast<int>(rng() % 3) : 3 + static_cast<int>(rng() % 6));
    std::vector<int> undo;
    for (int i = 0; i < 12; i += 2) undo.push_back(moves[i + 1] / 3 * 3 + 2 - moves[i + 1] % 3);
    std::vector<int> both = moves;
    for (int i = static_cast<int>(undo.size()) - 1; i >= 0; --i) both.push_back(undo[i]);
    std::string cube = partial::apply_moves(solved, both);
    cases.push_back({mask_cube(cube, "oll:D", nullptr), 24});
  }
  for (int round = 0; round < 3; ++round) {
    std::vector<int> moves;
    for (int i = 0; i < 8; ++i) moves.push_back(static_cast<int>(rng() % 18));
    cases.push_back({partial::apply_moves(orientation, moves), 8});
  }
  PartialRequest request;
  request.table_dir = sharedDir().c_str();
  for (const Case& c : cases) {
    ASSERT_FALSE(c.painting.empty());
    ASSERT_TRUE(check_painting(c.painting).fits) << c.painting;
    const partial::PartialCube cube = partial::read_partial(c.painting);
    const PartialResult with = partial::search_partial(cube, request);
    partial::SearchOptions off;
    off.whole_cube_bound = false;
    const PartialResult without = partial::search_partial(cube, request, off);
    ASSERT_TRUE(with.found && without.found) << c.painting;
    EXPECT_EQ(with.moves, without.moves) << c.painting;
    EXPECT_LE(static_cast<int>(with.moves.size()), c.scramble) << c.painting;
    EXPECT_TRUE(solves_painted_part(c.painting, with.moves)) << c.painting;
    // The bound is read: it cuts nodes wherever there are some to cut.
    if (without.nodes > 1000) {
      EXPECT_LT(with.nodes, without.nodes) << c.painting;
    }
  }
}

TEST_F(OptimalTable, ADamagedFileIsRefusedAndRebuilt) {
  const fs::path copy = temp_files::temp_dir() + "/damaged";
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(sharedDir())) {
    if (e.is_regular_file() && e.path().filename().string().find(".tmp") == std::string::npos)
      fs::copy_file(e.path(), copy / e.path().filename());
  }
  const fs::path damaged = copy / optimal_table::DISTANCE_FILE.name;
  const fs::path good = fs::path(sharedDir()) / optimal_table::DISTANCE_FILE.name;
  fs::permissions(damaged, fs::perms::owner_write, fs::perm_options::add);
  {
    std::fstream out(damaged, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(12345);
    out.put('\x5a');
  }
  // The first layout's two files (942 MB), which a build of today's table removes.
  const std::vector<fs::path> retired = {copy / "Optimal_FlipSliceOrderClasses",
                                         copy / "Optimal_FlipSliceOrderTwist_Di"};
  for (const fs::path& f : retired) std::ofstream(f) << "old";
  const std::string solve = QUORVEL_SOLVE_BIN;
  const auto shortest = [&] {
    return process::run({solve, "-c", copy.string(), "--optimal", "--scramble", "R U F"});
  };
  const process::Result refused = shortest();
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.out, "F' U' R'\n");
  EXPECT_NE(refused.err.find("the optimal table is not built"), std::string::npos) << refused.err;

  const process::Result rebuilt = process::run(
      {solve, "-c", copy.string(), "--build-tables", "--optimal"}, "", std::chrono::minutes(10));
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_TRUE(sameBytes(damaged, good));
  for (const fs::path& f : retired) EXPECT_FALSE(fs::exists(f)) << f;
  const process::Result used = shortest();
  EXPECT_EQ(used.out, "F' U' R'\n");
  EXPECT_EQ(used.err, "");
}

// -O -n L gives the shortest answer when it has at most L moves, found by the search whatever
// the two-phase search finds within L (for this cube, nothing in its 30 s), and otherwise the
// proof that none has: no time limit stops either without -t.
TEST_F(OptimalTable, AMoveLimitIsTheShortestAnswersToHonour) {
  const std::string cube = "BULDUDFDFLRDBRFULRULUBFRDLRFBBUDFBUDUFRULDDBRFRLRBLBFL";
  const std::string answer = "U F R' B U B2 R2 D' F U' R B2 R' F2 D2 F' R' F'";
  const struct {
    const char* limit;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"18", 0, answer + "\n", ""},
      {"20", 0, answer + "\n", ""},
      {"17", 1, "\n", "quorvel-solve: argument 1: no answer has 17 moves or fewer (proven)\n"},
  };
  for (const auto& c : cases) {
    const process::Result r =
        process::run({QUORVEL_SOLVE_BIN, "-c", sharedDir(), "-O", "-n", c.limit, cube}, "",
                     std::chrono::minutes(10));
    EXPECT_EQ(r.status, c.status) << c.limit << r.err;
    EXPECT_EQ(r.out, c.out) << c.limit;
    EXPECT_EQ(r.err, c.err) << c.limit;
  }
}

// Damage that leaves the file's identity alone (bit rot: the identity record still matches) is
// found by the hash made at every start: the answer is proven without the table, standard error
// says it is damaged, and --build-tables --optimal builds it again. Damage written while a batch
// runs is found before the next proof is released.
TEST_F(OptimalTable, ADamagedTableIsNeverTrusted) {
  const fs::path copy = temp_files::temp_dir() + "/rotten";
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(sharedDir())) {
    if (e.is_regular_file() && e.path().filename().string().find(".tmp") == std::string::npos)
      fs::copy_file(e.path(), copy / e.path().filename());
  }
  const fs::path table = copy / optimal_table::DISTANCE_FILE.name;
  const std::string solve = QUORVEL_SOLVE_BIN;
  const std::string cube = apply_moves(kSolved, "R U F D L B R2 U2 F' D'");
  const std::string answer = "D F U2 R2 B' L' D' F' U' R'\n";
  const std::string damaged = "Cache table " + table.string() + " is damaged";
  const auto shortest = [&] { return process::run({solve, "-c", copy.string(), "-O", cube}); };
  ASSERT_EQ(shortest().out, answer);  // the copy's identity is recorded as checked

  // Bytes changed, then the record made to match the file as it is now.
  fs::permissions(table, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(copy / "TableIdentities", fs::perms::owner_write, fs::perm_options::add);
  const auto flip = [&](int64_t offset) {
    std::fstream out(table, std::ios::binary | std::ios::in | std::ios::out);
    out.seekg(offset);
    const char c = static_cast<char>(out.get());
    out.seekp(offset);
    out.put(static_cast<char>(c ^ 0x5a));
  };
  flip(12345);
  struct stat st {};
  ASSERT_EQ(stat(table.c_str(), &st), 0);
  std::string record;
  {
    std::ifstream in(copy / "TableIdentities");
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::vector<std::string> f;
      for (std::string w; fields >> w;) f.push_back(w);
      if (f.size() == 7 && f[0] == optimal_table::DISTANCE_FILE.name) {
        f[4] = std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
        f[5] = std::to_string(st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec);
        line = f[0];
        for (size_t i = 1; i < f.size(); ++i) line += " " + f[i];
      }
      record += line + "\n";
    }
  }
  std::ofstream(copy / "TableIdentities", std::ios::trunc) << record;

  const process::Result rotten = shortest();
  EXPECT_EQ(rotten.status, 0) << rotten.err;
  EXPECT_EQ(rotten.out, answer);
  EXPECT_NE(rotten.err.find(damaged), std::string::npos) << rotten.err;
  EXPECT_NE(rotten.err.find("quorvel-solve: the optimal table is damaged and not used"),
            std::string::npos)
      << rotten.err;

  const process::Result rebuilt = process::run(
      {solve, "-c", copy.string(), "--build-tables", "--optimal"}, "", std::chrono::minutes(10));
  EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
  EXPECT_TRUE(sameBytes(table, fs::path(sharedDir()) / optimal_table::DISTANCE_FILE.name));

  // Overwritten in place under a running batch, after its first answer.
  process::Options options;
  options.input_pipe = true;
  options.timeout = std::chrono::minutes(10);
  process::Child child = process::start({solve, "-c", copy.string(), "-O"}, options);
  ASSERT_GT(child.pid, 0) << child.failure;
  const auto send = [&](const std::string& line) {
    ASSERT_EQ(write(child.input, line.data(), line.size()), ssize_t(line.size()));
  };
  send(cube + "\n");
  while (temp_files::read_file(child.out_path).size() < answer.size())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  fs::permissions(table, fs::perms::owner_write, fs::perm_options::add);
  flip(54321);
  send(cube + "\n");
  child.close_input();
  const process::Result during = process::wait(child);
  EXPECT_EQ(during.status, 0) << during.err;
  EXPECT_EQ(during.out, answer + answer);
  EXPECT_NE(during.err.find(damaged), std::string::npos) << during.err;
}

// A sound table that cannot be mapped (a limit on the address space below its size) is said to
// be just that: not "not built", not damaged, and not built again by --build-tables --optimal.
// The answers stay the same.
TEST_F(OptimalTable, ATableThatCannotBeMappedIsSaidSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no prlimit";
  const fs::path table = fs::path(sharedDir()) / optimal_table::DISTANCE_FILE.name;
  const auto written = fs::last_write_time(table);
  const std::string cube = apply_moves(kSolved, "R U F D L B R2 U2 F' D'");
  const std::string space =
      "cannot be mapped into memory (not enough address space for its 1692 MB: is a limit such "
      "as ulimit -v set?)";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"-O", cube},
       0,
       "D F U2 R2 B' L' D' F' U' R'\n",
       "quorvel-solve: the optimal table " + space +
           ", so shortest answers take longer; raise the limit to use it\n"},
      {{"--build-tables", "--optimal"},
       1,
       "",
       "quorvel-solve: the optimal table in " + sharedDir() + " " + space +
           ": raise the limit and run again\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"prlimit", "--as=1000000000", "--", QUORVEL_SOLVE_BIN,
                                     "-c",      sharedDir()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const process::Result r = process::run(argv, "", std::chrono::minutes(5));
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
  }
  EXPECT_EQ(fs::last_write_time(table), written) << "built again";
}

// Two builds of the table in one cache directory at once: the second waits for the first and
// takes its table instead of building it again (3.4 GB of memory for two). The first builder
// here is this test, holding the build's lock until it has put the table in place.
TEST_F(OptimalTable, ASecondBuilderWaitsForTheFirstAndUsesItsTable) {
  const fs::path copy = temp_files::temp_dir() + "/cache";
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(sharedDir())) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.find(".tmp") == std::string::npos &&
        name != optimal_table::DISTANCE_FILE.name && name != "TableIdentities" &&
        name != "OptimalBuild.lock")
      fs::copy_file(e.path(), copy / name);
  }
  const fs::path lock_path = copy / "OptimalBuild.lock";
  const int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);  // not the child's
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  process::Options options;
  options.timeout = std::chrono::minutes(10);
  process::Child second = process::start(
      {QUORVEL_SOLVE_BIN, "-c", copy.string(), "--build-tables", "--optimal"}, options);
  ASSERT_GT(second.pid, 0) << second.failure;
  const std::string waiting = "Another process is building the optimal table in " + copy.string() +
                              ": waiting for it to finish, then using its table.\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (temp_files::read_file(second.err_path).find(waiting) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The table the first builder saves: the shared one, linked in (no second copy of it).
  const fs::path table = copy / optimal_table::DISTANCE_FILE.name;
  std::error_code linked;
  fs::create_hard_link(fs::path(sharedDir()) / optimal_table::DISTANCE_FILE.name, table, linked);
  if (linked) fs::copy_file(fs::path(sharedDir()) / optimal_table::DISTANCE_FILE.name, table);
  struct stat placed {};
  ASSERT_EQ(stat(table.c_str(), &placed), 0);
  close(lock);

  const process::Result r = process::wait(second);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(waiting), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quorvel-solve: every table is ready in " + copy.string()),
            std::string::npos)
      << r.err;
  struct stat after {};
  ASSERT_EQ(stat(table.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, placed.st_ino) << "built again";
}

// A search that asks for the table while another thread builds it gets "not there" at once,
// rather than waiting minutes for the build; the build says how far it is, and stopped, it
// leaves no file.
TEST(OptimalTableBuild, ALoadDuringABuildDoesNotWaitForIt) {
  sharedDir();
  ASSERT_TRUE(symmetry::ready());
  if (optimal_table::ready()) GTEST_SKIP() << "the table is loaded already in this process";
  // A cache with the speed tables but not the large table.
  const fs::path dir = temp_files::temp_dir() + "/building";
  fs::create_directories(dir);
  for (const fs::directory_entry& e : fs::directory_iterator(sharedDir())) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.find(".tmp") == std::string::npos &&
        name.rfind("Optimal_", 0) != 0)
      fs::copy_file(e.path(), dir / name);
  }
  std::atomic<bool> cancel{false};
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> moving{false};  // a report between the start and the end came
  std::thread builder([&] {
    optimal_table::build(
        dir.c_str(),
        [&](const optimal_table::BuildProgress& p) {
          started = true;
          if (p.fraction > 0 && p.fraction < 1) moving = true;
        },
        &cancel);
    finished = true;
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(optimal_table::load(dir.c_str()));
  EXPECT_FALSE(finished) << "the load waited for the build";
  // A build that can be stopped reports how far it is, as one that cannot does.
  while (!moving && !finished) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(moving) << "the build said nothing between its start and its end";
  cancel = true;
  builder.join();
  EXPECT_FALSE(optimal_table::ready());
  EXPECT_FALSE(fs::exists(dir / optimal_table::DISTANCE_FILE.name)) << "a cancelled build saved";
}

}  // namespace
