// Figures of the shortest-answer search: each cube's optimal length, time and nodes, then the
// median, mean and slowest, and per optimal length the same with the nodes a second and (where
// the processor's counters can be read, Linux perf_event_open) the instructions a node. Cubes
// are a file of them, a fixed random set (count, seed), the short scrambles of a fixed seed, or
// superflip; the known answer each search starts from is the two-phase search's.
//
//   quorvel_optimal_bench CACHE_DIR file PATH [THREADS] [TIME_LIMIT]
//   quorvel_optimal_bench CACHE_DIR random COUNT [SEED] [THREADS] [TIME_LIMIT]
//   quorvel_optimal_bench CACHE_DIR scrambles COUNT [SEED] [THREADS]   # 1..12 random moves
//   quorvel_optimal_bench CACHE_DIR superflip [THREADS] [TIME_LIMIT]
//
// A file holds one cube a line, as a scramble (moves from the solved cube, "R U2 F'") or as 54
// facelet letters; what follows a '#' and empty lines are skipped. bench/optimal_positions.txt
// is the default set. THREADS 0: one per processor the process may use.
//
// The large table (optimal_table_index.h) is used when the cache holds it, unless
// QUORVEL_BENCH_SMALL is set in the environment (for figures of the phase-1 bound side by side).
#include <quorvel/moves.h>
#include <quorvel/search.h>
#include <quorvel/tables.h>

#ifdef __linux__
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "coordcube.h"
#include "optimal.h"
#include "scramble.h"
#include "symmetry_tables.h"

namespace {

struct Figure {
  int length;
  double seconds;
  unsigned long long nodes;
  bool proven;
  std::optional<unsigned long long> instructions;  // of the search's threads, in user space
};

// The instructions retired by this thread and the threads it starts while counting (the
// search's workers, joined before it returns), where the system lets a program count them.
class InstructionCounter {
 public:
  InstructionCounter() {
#ifdef __linux__
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.inherit = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) why_ = std::string("perf_event_open: ") + std::strerror(errno);
#else
    why_ = "no instruction counter on this system";
#endif
  }
  ~InstructionCounter() {
#ifdef __linux__
    if (fd_ >= 0) close(fd_);
#endif
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  bool available() const {
    return fd_ >= 0;
  }
  const std::string& why_not() const {
    return why_;
  }
  void start() {
#ifdef __linux__
    if (fd_ < 0) return;
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
#endif
  }
  std::optional<unsigned long long> stop() {
#ifdef __linux__
    if (fd_ < 0) return std::nullopt;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    uint64_t count = 0;
    if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return std::nullopt;
    return count;
#else
    return std::nullopt;
#endif
  }

 private:
  int fd_ = -1;
  std::string why_;
};

InstructionCounter& counter() {
  static InstructionCounter made;
  return made;
}

Figure solveOne(const std::string& facelets, const char* dir, int threads, double limit) {
  char* text = solution(facelets.c_str(), 24, 60, 0, dir);
  std::vector<int> known;
  if (text) parse_moves(text, known);
  std::free(text);
  OptimalRequest request;
  request.threads = threads;
  request.time_limit = limit;
  int shown = -1;
  request.progress = [&shown](const OptimalProgress& p) {
    if (p.length == shown) return;
    shown = p.length;
    std::fprintf(stderr, "  searching %d moves at %.2f s, %llu nodes\n", p.length, p.seconds,
                 static_cast<unsigned long long>(p.nodes));
  };
  const CubieCube cube = cubiecube_of(facelets);
  counter().start();
  const OptimalResult r = solve_optimal(cube, known, request);
  const std::optional<unsigned long long> instructions = counter().stop();
  CubieCube check = cubiecube_of(facelets);
  apply_moves(check, r.moves);
  if (facelets_of(check) != facelets_of(solved_cubiecube())) {
    std::fprintf(stderr, "WRONG ANSWER for %s\n", facelets.c_str());
    std::exit(1);
  }
  return {static_cast<int>(r.moves.size()), r.seconds, static_cast<unsigned long long>(r.nodes),
          r.end == OptimalEnd::Proven, instructions};
}

// Nodes a second and instructions a node of a group of figures.
std::string rates(const std::vector<Figure>& group) {
  double seconds = 0;
  unsigned long long nodes = 0, instructions = 0;
  bool counted = true;
  for (const Figure& f : group) {
    seconds += f.seconds;
    nodes += f.nodes;
    counted = counted && f.instructions.has_value();
    if (f.instructions) instructions += *f.instructions;
  }
  char text[96];
  std::snprintf(text, sizeof text, "  nodes/s %.3g", seconds > 0 ? double(nodes) / seconds : 0.0);
  std::string line = text;
  if (counted && nodes > 0) {
    std::snprintf(text, sizeof text, "  instructions/node %.0f",
                  double(instructions) / double(nodes));
    line += text;
  }
  return line;
}

void summary(std::vector<Figure> figures) {
  if (figures.empty()) return;
  std::map<int, std::vector<Figure>> byLength;
  double total = 0;
  for (const Figure& f : figures) {
    byLength[f.length].push_back(f);
    total += f.seconds;
  }
  const auto bySeconds = [](const Figure& a, const Figure& b) { return a.seconds < b.seconds; };
  std::sort(figures.begin(), figures.end(), bySeconds);
  std::printf("cubes %zu  median %.3f s  mean %.3f s  slowest %.3f s%s\n", figures.size(),
              figures[figures.size() / 2].seconds, total / static_cast<double>(figures.size()),
              figures.back().seconds, rates(figures).c_str());
  for (auto& [length, group] : byLength) {
    std::sort(group.begin(), group.end(), bySeconds);
    double sum = 0;
    for (const Figure& f : group) sum += f.seconds;
    std::printf("  length %2d: %3zu cubes  median %.3f s  mean %.3f s  slowest %.3f s%s\n", length,
                group.size(), group[group.size() / 2].seconds,
                sum / static_cast<double>(group.size()), group.back().seconds,
                rates(group).c_str());
  }
  if (!counter().available()) {
    std::printf("instructions/node: not counted (%s)\n", counter().why_not().c_str());
  }
}

// The cubes of a file: one a line, a scramble or 54 facelets, '#' to the end of a line skipped.
// Exits with a message on a line that is neither.
std::vector<std::string> cubesOfFile(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "quorvel_optimal_bench: cannot read %s: %s\n", path, std::strerror(errno));
    std::exit(2);
  }
  std::vector<std::string> cubes;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    std::vector<int> moves;
    if (line.size() == 54 && line.find(' ') == std::string::npos) {
      cubes.push_back(line);
    } else if (parse_moves(line, moves)) {
      cubes.push_back(facelets_after_moves(moves));
    } else {
      std::fprintf(stderr,
                   "quorvel_optimal_bench: %s line %d is neither moves nor 54 facelets: %s (write "
                   "one cube a line: moves such as R U2 F', or the 54 facelet letters)\n",
                   path, number, line.c_str());
      std::exit(2);
    }
  }
  return cubes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: quorvel_optimal_bench CACHE_DIR file|random|scrambles|superflip ...\n",
               stderr);
    return 2;
  }
  const char* dir = argv[1];
  const std::string what = argv[2];
  const auto arg = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
  initPruning(dir);
  symmetry::wait_until_ready(dir);
  const bool large = std::getenv("QUORVEL_BENCH_SMALL") == nullptr && optimal_table::load(dir);
  std::printf("bound: %s\n", large ? "large table" : "phase-1 distances");
  std::vector<Figure> figures;
  if (what == "superflip") {
    CubieCube c = solved_cubiecube();
    for (int i = 0; i < 12; ++i) c.eo[i] = 1;
    const Figure f = solveOne(facelets_of(c), dir, static_cast<int>(arg(3, 0)), arg(4, -1));
    std::printf("superflip: %d moves%s, %.3f s, %llu nodes\n", f.length,
                f.proven ? " (optimal)" : " (not proven)", f.seconds, f.nodes);
    return 0;
  }
  std::printf("instructions: %s\n",
              counter().available() ? "counted" : counter().why_not().c_str());
  const bool fromFile = what == "file";
  if (fromFile && argc < 4) {
    std::fputs("usage: quorvel_optimal_bench CACHE_DIR file PATH [THREADS] [TIME_LIMIT]\n", stderr);
    return 2;
  }
  const int count = fromFile ? 0 : static_cast<int>(arg(3, 10));
  const auto seed = static_cast<unsigned long long>(fromFile ? 0 : arg(4, 1));
  const int threads = static_cast<int>(arg(fromFile ? 4 : 5, 0));
  const double limit = arg(fromFile ? 5 : 6, -1);
  std::vector<std::string> cubes;
  if (fromFile) {
    cubes = cubesOfFile(argv[3]);
  } else if (what == "random") {
    cubes = random_facelet_set(count, seed);
  } else {
    std::mt19937_64 rng(seed);
    for (int i = 0; i < count; ++i) {
      std::vector<int> moves(1 + i % 12);
      for (int& m : moves) m = static_cast<int>(rng() % 18);
      cubes.push_back(facelets_after_moves(moves));
    }
  }
  for (const std::string& cube : cubes) {
    const Figure f = solveOne(cube, dir, threads, limit);
    std::printf("%s  %2d moves%s  %8.3f s  %12llu nodes\n", cube.c_str(), f.length,
                f.proven ? "" : " (not proven)", f.seconds, f.nodes);
    std::fflush(stdout);
    figures.push_back(f);
  }
  summary(figures);
  return 0;
}
