// Benchmarks: building the tables into an empty cache directory, loading them from a warm one,
// solving random cubes with warm tables, and the command-line tool on a batch of cubes.
//
//   build/bin/quorvel_bench                       # everything
//   build/bin/quorvel_bench --benchmark_filter=Tables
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
#include "search.h"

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

const std::string& warmDir() {
  static const std::string dir = [] {
    const std::string d = freshDir() + "/cache";
    QuietStderr quiet;
    set_table_progress_stream(nullptr);
    PRUNING_INITED.store(0);
    initPruning(d.c_str());
    return d;
  }();
  return dir;
}

void BM_TablesBuildFromEmptyDir(benchmark::State& state) {
  set_table_progress_stream(nullptr);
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
BENCHMARK(BM_TablesBuildFromEmptyDir)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

void BM_TablesLoadFromWarmDir(benchmark::State& state) {
  const std::string& dir = warmDir();
  for (auto _ : state) {
    PRUNING_INITED.store(0);
    initPruning(dir.c_str());
  }
}
BENCHMARK(BM_TablesLoadFromWarmDir)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime();

std::vector<std::string> randomCubes(int count, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::string> cubes;
  for (int i = 0; i < count; ++i) cubes.push_back(cube_testing::random_facelets(rng));
  return cubes;
}

// Solves a fixed set of random cubes; reports the mean and median time per cube.
void BM_SolveRandomCubes(benchmark::State& state) {
  const int maxLength = static_cast<int>(state.range(0));
  const auto cubes = randomCubes(static_cast<int>(state.range(1)), 2026);
  const std::string& dir = warmDir();
  std::vector<double> perCube;
  for (auto _ : state) {
    for (const auto& cube : cubes) {
      const auto start = std::chrono::steady_clock::now();
      char* text = solution(cube.c_str(), maxLength, 30, 1, dir.c_str());
      perCube.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (text == nullptr) state.SkipWithError("a cube got no answer");
      free(text);
    }
  }
  std::sort(perCube.begin(), perCube.end());
  state.counters["mean_ms"] = std::accumulate(perCube.begin(), perCube.end(), 0.0) / double(perCube.size());
  state.counters["median_ms"] = perCube[perCube.size() / 2];
  state.counters["max_ms"] = perCube.back();
}
BENCHMARK(BM_SolveRandomCubes)->Args({24, 200})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

#ifdef QUORVEL_SOLVE_BIN
// The command-line tool end to end on a file of 1000 random cubes (warm cache), with N jobs.
void BM_CliBatch1000(benchmark::State& state) {
  const std::string dir = warmDir();
  const std::string input = freshDir() + "/cubes.txt";
  {
    std::ofstream out(input);
    for (const auto& c : randomCubes(1000, 99)) out << c << '\n';
  }
  const std::string command = std::string(QUORVEL_SOLVE_BIN) + " -j " + std::to_string(state.range(0)) +
                              " -c '" + dir + "' < '" + input + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("quorvel-solve failed");
  }
  state.counters["per_cube_ms"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert) ;
}
BENCHMARK(BM_CliBatch1000)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
