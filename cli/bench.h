// quorvel-solve --bench: a fixed set of cubes solved one after another, with timings and a
// signature that changes only when some answer does.
#ifndef QUORVEL_CLI_BENCH_H
#define QUORVEL_CLI_BENCH_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"

namespace quorvel_cli {

// The benchmark cubes: the first kBenchCubes random cubes of the seed kBenchSeed.
inline constexpr int kBenchCubes = 200;
inline constexpr std::uint64_t kBenchSeed = 20261215;
std::vector<std::string> bench_cubes();

// The shortest-answer search's benchmark cubes: kShortestBenchCubes cubes of the seed
// kShortestBenchSeed, each made by 11 to 14 random moves in turn, no face turned twice in a row
// nor the second of two opposite faces before the first (so that each is about as far from
// solved as its moves): their proofs take well under a second without the large table.
inline constexpr int kShortestBenchCubes = 16;
inline constexpr std::uint64_t kShortestBenchSeed = 20270103;
std::vector<std::string> shortest_bench_cubes();

// Solves the benchmark cubes (the tables must be initialised) and prints timings, then
// "signature: nodes <N> answers <hex digest>" as the last line. The digest is FNV-1a over the
// answers, one per line; the node count shows how much searching they took. Before them (not
// with --plain, whose search has no speed tables), the shortest answers of the other set on
// one thread, ending in "shortest-answer signature: nodes <N> answers <hex digest>" alike.
int run_bench(const Options& options, std::FILE* out);

}  // namespace quorvel_cli

#endif  // QUORVEL_CLI_BENCH_H
