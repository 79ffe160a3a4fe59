// Benchmarks: building the tables into an empty cache directory, loading them from a warm one,
// solving random cubes with warm tables (the plain search and the fast one side by side), and
// the command-line tool on a batch of 1000 cubes with one and two jobs.
//
//   build/bin/quorvel_bench                                 # everything (about a minute)
//   build/bin/quorvel_bench --benchmark_filter=Tables       # table build and load
//   build/bin/quorvel_bench --benchmark_filter=Solve        # solve times, plain and fast
#include <benchmark/benchmark.h>
#include <fcntl.h>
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
#include "search.h"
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
BENCHMARK(BM_TablesLoadFromWarmDir)
    ->Unit(benchmark::kMillisecond)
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

}  // namespace

BENCHMARK_MAIN();
