// Benchmarks: building the tables into an empty cache directory, loading them from a warm one,
// solving random cubes with warm tables (the plain search and the fast one side by side; one
// cube's search on one thread and on two), the command-line tool on a batch of 1000 cubes with
// one and two jobs, and what a person waits for with a warm cache: one cube given as an argument
// (beside the bare start of the same program) and on a cache just copied or built, the per-cube
// time of a one-process batch of 300 cubes, and the window's first answer.
//
//   build/bin/quorvel_bench                                 # everything (about a minute)
//   build/bin/quorvel_bench --benchmark_filter=Tables       # table build and load
//   build/bin/quorvel_bench --benchmark_filter=Solve        # solve times, plain and fast
//   build/bin/quorvel_bench --benchmark_filter=TwoThreads   # one cube on two threads vs one
//   build/bin/quorvel_bench --benchmark_filter=Wait         # warm starts and the 300-cube batch
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <quorvel/search.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "coordcube.h"
#include "cube_testing.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace fs = std::filesystem;

namespace {

std::string freshDir() {
  std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Silences standard error (the cache messages) while it lives.
struct QuietStderr {
  QuietStderr() : saved(dup(2)) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
  }
  ~QuietStderr() {
    dup2(saved, 2);
    close(saved);
  }
  int saved;
};

// Runs a program (no shell) with standard input from inPath (or /dev/null) and its output
// dropped; returns the wall time in milliseconds, or -1 when it failed.
double spawnMs(const std::vector<std::string>& args, const std::string& inPath = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  if (started) waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!started || status != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double runSeconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A cache directory holding every table, extra ones included.
const std::string& warmDir() {
  static const std::string dir = [] {
    const std::string d = freshDir() + "/cache";
    runSeconds(std::string(QUORVEL_SOLVE_BIN) + " --build-tables -c '" + d + "' 2>/dev/null");
    QuietStderr quiet;
    set_table_progress_stream(nullptr);
    symmetry::set_background_build(false);
    initPruning(d.c_str());
    symmetry::wait_until_ready(d.c_str());
    return d;
  }();
  return dir;
}

// The twelve search tables from an empty directory (the extra tables are not built here).
void BM_TablesBuildFromEmptyDir(benchmark::State& state) {
  set_table_progress_stream(nullptr);
  symmetry::set_background_build(false);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string base = freshDir();
    state.ResumeTiming();
    {
      QuietStderr quiet;
      PRUNING_INITED.store(0);
      initPruning((base + "/cache").c_str());
    }
    state.PauseTiming();
    fs::remove_all(base);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TablesBuildFromEmptyDir)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The twelve search tables from a warm directory, in this process.
void BM_TablesLoadFromWarmDir(benchmark::State& state) {
  const std::string& dir = warmDir();
  for (auto _ : state) {
    PRUNING_INITED.store(0);
    initPruning(dir.c_str());
  }
}
// A fixed number of loads: each maps the files anew and the mappings are never undone, so an
// open-ended run would use up the process's mapping limit.
BENCHMARK(BM_TablesLoadFromWarmDir)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// Every table, extra ones included, loaded by a fresh process (time measured inside it).
void BM_AllTablesLoadInFreshProcess(benchmark::State& state) {
  const std::string& dir = warmDir();
  std::vector<double> ms;
  for (auto _ : state) {
    FILE* p = popen((std::string(QUORVEL_LOAD_TABLES_BIN) + " '" + dir + "'").c_str(), "r");
    double v = 0;
    if (p == nullptr || std::fscanf(p, "%lf", &v) != 1) state.SkipWithError("loader failed");
    if (p) pclose(p);
    ms.push_back(v);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["load_ms_median"] = ms[ms.size() / 2];
}
BENCHMARK(BM_AllTablesLoadInFreshProcess)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The extra speed tables built from a directory that holds only the twelve search tables.
void BM_ExtraTablesBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = freshDir() + "/cache";
    runSeconds(std::string(QUORVEL_SOLVE_BIN) + " --plain -c '" + dir + "' " +
               cube_testing::kSolved + " >/dev/null 2>&1");
    state.ResumeTiming();
    const double seconds =
        runSeconds(std::string(QUORVEL_SOLVE_BIN) + " --build-tables -c '" + dir + "' 2>/dev/null");
    state.counters["build_s"] = seconds;
    state.PauseTiming();
    fs::remove_all(fs::path(dir).parent_path());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ExtraTablesBuild)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Solves a fixed set of random cubes with one kind of search; reports the mean and median time
// per cube and the search's work per cube. Args: max_length, cubes, fast (1) or plain (0).
void BM_SolveRandomCubes(benchmark::State& state) {
  const int maxLength = static_cast<int>(state.range(0));
  const auto cubes = random_facelet_set(static_cast<std::size_t>(state.range(1)), 2026);
  const SearchKind kind = state.range(2) ? SearchKind::Fast : SearchKind::Plain;
  const std::string& dir = warmDir();
  std::vector<double> perCube;
  SearchStats stats;
  for (auto _ : state) {
    for (const auto& cube : cubes) {
      const auto start = std::chrono::steady_clock::now();
      char* text = solve_cube(cube, maxLength, 30, 1, dir.c_str(), nullptr, kind, &stats);
      perCube.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
      if (text == nullptr && maxLength >= 21) state.SkipWithError("a cube got no answer");
      free(text);
    }
  }
  std::sort(perCube.begin(), perCube.end());
  const double n = double(perCube.size());
  state.counters["mean_ms"] = std::accumulate(perCube.begin(), perCube.end(), 0.0) / n;
  state.counters["median_ms"] = perCube[perCube.size() / 2];
  state.counters["max_ms"] = perCube.back();
  state.counters["p1_nodes"] = double(stats.phase1Nodes) / n;
  state.counters["p2_calls"] = double(stats.phase2Calls) / n;
  state.counters["p2_nodes"] = double(stats.phase2Nodes) / n;
}
BENCHMARK(BM_SolveRandomCubes)
    ->ArgNames({"max_length", "cubes", "fast"})
    ->Args({24, 1000, 0})
    ->Args({24, 1000, 1})
    ->Args({20, 100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// One cube's search on two threads against one thread, side by side: each cube is solved both
// ways in turn (in alternating order, so that a change in the machine's load falls on both).
// Reports the slowest cube on each, the speed-up on the five cubes that take one thread longest
// (sum of their times on one thread over the sum on two), the share of cubes answered within
// the time limit, and the work per cube (phase-1 plus phase-2 nodes; two threads also count
// what the second one searched beyond the answer). Args: max_length, cubes, time limit in
// seconds, and whether to run one thread too (0: two threads only).
void BM_OneCubeOnTwoThreads(benchmark::State& state) {
  const int maxLength = static_cast<int>(state.range(0));
  const auto cubes = random_facelet_set(static_cast<std::size_t>(state.range(1)), 2026);
  const int timeLimit = static_cast<int>(state.range(2));
  const bool compare = state.range(3) != 0;
  const std::string& dir = warmDir();
  struct Run {
    double ms = 0;
    bool solved = false;
    uint64_t nodes = 0;
  };
  auto solve = [&](const std::string& cube, int threads) {
    SearchStats stats;
    const auto start = std::chrono::steady_clock::now();
    char* text = solve_cube(cube, maxLength, timeLimit, 1, dir.c_str(), nullptr, SearchKind::Fast,
                            &stats, nullptr, threads);
    Run r;
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.solved = text != nullptr;
    r.nodes = stats.phase1Nodes + stats.phase2Nodes;
    free(text);
    return r;
  };
  std::vector<Run> one(cubes.size()), two(cubes.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < cubes.size(); ++i) {
      if (compare && i % 2 == 0) one[i] = solve(cubes[i], 1);
      two[i] = solve(cubes[i], 2);
      if (compare && i % 2 == 1) one[i] = solve(cubes[i], 1);
    }
  }
  const double n = double(cubes.size());
  auto share = [&](const std::vector<Run>& runs) {
    return double(std::count_if(runs.begin(), runs.end(), [](const Run& r) { return r.solved; })) /
           n;
  };
  auto slowest = [](const std::vector<Run>& runs) {
    return std::max_element(runs.begin(), runs.end(),
                            [](const Run& a, const Run& b) { return a.ms < b.ms; })
        ->ms;
  };
  auto meanNodes = [&](const std::vector<Run>& runs) {
    return std::accumulate(runs.begin(), runs.end(), 0.0,
                           [](double sum, const Run& r) { return sum + double(r.nodes); }) /
           n;
  };
  state.counters["max_ms_two"] = slowest(two);
  state.counters["answered_two"] = share(two);
  state.counters["nodes_two"] = meanNodes(two);
  if (!compare) return;
  state.counters["max_ms_one"] = slowest(one);
  state.counters["answered_one"] = share(one);
  state.counters["nodes_one"] = meanNodes(one);
  std::vector<std::size_t> order(cubes.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return one[a].ms > one[b].ms; });
  double msOne = 0, msTwo = 0, nodesOne = 0, nodesTwo = 0;
  for (std::size_t k = 0; k < std::min<std::size_t>(5, order.size()); ++k) {
    msOne += one[order[k]].ms;
    msTwo += two[order[k]].ms;
    nodesOne += double(one[order[k]].nodes);
    nodesTwo += double(two[order[k]].nodes);
  }
  state.counters["hardest5_speedup"] = msOne / msTwo;
  state.counters["hardest5_nodes_one"] = nodesOne / 5;
  state.counters["hardest5_nodes_two"] = nodesTwo / 5;
}
BENCHMARK(BM_OneCubeOnTwoThreads)
    ->ArgNames({"max_length", "cubes", "time_limit", "compare"})
    ->Args({24, 200, 30, 1})
    ->Args({20, 30, 30, 1})
    ->Args({19, 20, 30, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The command-line tool end to end on a file of 1000 random cubes (warm cache), with N jobs.
void BM_CliBatch1000(benchmark::State& state) {
  const std::string dir = warmDir();
  const std::string input = freshDir() + "/cubes.txt";
  {
    std::ofstream out(input);
    for (const auto& c : random_facelet_set(1000, 99)) out << c << '\n';
  }
  const std::string command = std::string(QUORVEL_SOLVE_BIN) + " -j " +
                              std::to_string(state.range(0)) + " -c '" + dir + "' < '" + input +
                              "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("quorvel-solve failed");
  }
}
BENCHMARK(BM_CliBatch1000)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// One cube given as an argument with a warm cache, a whole process each time, alternating with
// the same program's bare start (--version): the difference is what the answer costs beyond
// starting a process. Counters: medians in milliseconds.
void BM_WaitOneCubeProcess(benchmark::State& state) {
  const std::string& dir = warmDir();
  const std::string cube = random_facelet_set(1, 5).front();
  const std::vector<std::string> solve = {QUORVEL_SOLVE_BIN, "-c", dir, cube};
  const std::vector<std::string> bare = {QUORVEL_SOLVE_BIN, "--version"};
  spawnMs(solve);  // records the files' identities, if not yet done
  std::vector<double> solveMs, bareMs;
  for (auto _ : state) {
    solveMs.push_back(spawnMs(solve));
    bareMs.push_back(spawnMs(bare));
    if (solveMs.back() < 0 || bareMs.back() < 0) state.SkipWithError("quorvel-solve failed");
  }
  state.counters["one_cube_ms"] = median(solveMs);
  state.counters["bare_start_ms"] = median(bareMs);
}
BENCHMARK(BM_WaitOneCubeProcess)->Iterations(41)->Unit(benchmark::kMillisecond)->UseRealTime();

// One cube given as an argument on a cache just made from the warm one: copied with cp -r (0) or
// written by --build-tables (1, seconds per iteration). Each a whole process: the first run, the
// second at once, and a run once the copy's files are on disk (the first that can read pages
// still on disk onto huge pages). Counters: medians in milliseconds.
void BM_WaitOneCubeFreshCache(benchmark::State& state) {
  const std::string& dir = warmDir();
  const std::string cube = random_facelet_set(1, 5).front();
  std::vector<double> first, second, onDisk;
  for (auto _ : state) {
    const std::string base = freshDir();
    const std::string fresh = base + "/cache";
    if (state.range(0) == 0) {
      runSeconds("cp -r '" + dir + "' '" + fresh + "'");
    } else {
      runSeconds(std::string(QUORVEL_SOLVE_BIN) + " --build-tables -c '" + fresh + "' 2>/dev/null");
    }
    const std::vector<std::string> solve = {QUORVEL_SOLVE_BIN, "-c", fresh, cube};
    first.push_back(spawnMs(solve));
    second.push_back(spawnMs(solve));
    for (const auto& entry : fs::directory_iterator(fresh)) {
      const int fd = open(entry.path().c_str(), O_RDONLY);
      if (fd >= 0) fsync(fd);
      if (fd >= 0) close(fd);
    }
    onDisk.push_back(spawnMs(solve));
    if (first.back() < 0 || second.back() < 0 || onDisk.back() < 0)
      state.SkipWithError("quorvel-solve failed");
    fs::remove_all(base);
  }
  state.counters["first_ms"] = median(first);
  state.counters["second_ms"] = median(second);
  state.counters["on_disk_ms"] = median(onDisk);
}
BENCHMARK(BM_WaitOneCubeFreshCache)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A one-process batch of 300 random cubes with -j 1 and a warm cache; counter: the median over
// the runs of the time per cube, in milliseconds.
void BM_WaitBatch300Jobs1(benchmark::State& state) {
  const std::string& dir = warmDir();
  const std::string input = freshDir() + "/cubes.txt";
  {
    std::ofstream out(input);
    for (const auto& c : random_facelet_set(300, 11)) out << c << '\n';
  }
  std::vector<double> perCube;
  for (auto _ : state) {
    const double ms = spawnMs({QUORVEL_SOLVE_BIN, "-j", "1", "-c", dir}, input);
    if (ms < 0) state.SkipWithError("quorvel-solve failed");
    perCube.push_back(ms / 300);
  }
  state.counters["per_cube_ms"] = median(perCube);
  fs::remove_all(fs::path(input).parent_path());
}
BENCHMARK(BM_WaitBatch300Jobs1)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QUORVEL_FIRST_ANSWER_BIN
// The window's first answer with a warm cache, each in a fresh process, through the window's
// own solve path (see first_answer_main.cpp); the window shows it with its next frame.
// Counters: median and slowest, in milliseconds.
void BM_WaitWindowFirstAnswer(benchmark::State& state) {
  const std::string& dir = warmDir();
  const std::string cube = random_facelet_set(1, 5).front();
  std::vector<double> ms;
  for (auto _ : state) {
    FILE* p =
        popen((std::string(QUORVEL_FIRST_ANSWER_BIN) + " '" + dir + "' " + cube).c_str(), "r");
    double v = 0;
    if (p == nullptr || std::fscanf(p, "%lf", &v) != 1) state.SkipWithError("no answer");
    if (p) pclose(p);
    ms.push_back(v);
  }
  state.counters["first_answer_ms"] = median(ms);
  state.counters["slowest_ms"] = *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_WaitWindowFirstAnswer)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
