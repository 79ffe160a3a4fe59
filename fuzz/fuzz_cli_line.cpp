// Feeds quorvel-solve's line splitter, cube check and option parser arbitrary bytes.
#include <quorvel/search.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "cube_testing.h"
#include "input_lines.h"
#include "options.h"

namespace {

using quorvel_cli::InputLine;

// A fixed solvable pattern.
const std::string kPattern = cube_testing::apply_moves(cube_testing::kSolved, "R U F'");

// Aborts, which the fuzzer reports as a crash, when a line breaks a rule: numbers follow on
// without gaps, the text holds the line's length up to kKeptBytes, and it neither starts with a
// blank nor contains a newline.
void check_line(const InputLine& line, std::uint64_t expected_number) {
  if (line.number != expected_number) std::abort();
  const size_t kept = line.length < InputLine::kKeptBytes ? line.length : InputLine::kKeptBytes;
  if (line.text.size() != kept) std::abort();
  if (!line.text.empty() &&
      (quorvel_cli::is_blank_byte(line.text.front()) || line.text.find('\n') != std::string::npos))
    std::abort();
  // Only a line kept whole must also be trimmed at its end: a cut can fall just after a blank.
  if (line.length == line.text.size() && quorvel_cli::trim(line.text) != line.text) std::abort();

  if (line.length != 54) return;
  const SolveStatus status = quorvel_cli::check_cube(line.text);
  // With 54 bytes the stickers may be refused, but not for their length, a search limit or a bad
  // argument.
  if (status == SolveStatus::WrongLength || status == SolveStatus::MoveLimit ||
      status == SolveStatus::TimeLimit || status == SolveStatus::BadArgument)
    std::abort();
  if (status != SolveStatus::Solved) return;
  // A solvable cube stays solvable in every pattern's frame.
  char out[55];
  patternize(line.text.c_str(), kPattern.c_str(), out);
  if (quorvel_cli::check_cube(std::string_view(out, 54)) != SolveStatus::Solved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as standard input.
  quorvel_cli::LineAssembler lines;
  std::uint64_t number = 0;
  // The number goes up before the check, so the first line must carry 1.
  for (char c : bytes)
    if (lines.push(c)) check_line(lines.line(), ++number);
  // A last line that no newline ended comes out here, numbered on from the loop's.
  if (lines.finish()) check_line(lines.line(), ++number);
  if (lines.finish()) std::abort();  // nothing is left after the end

  // The bytes as arguments, split at NUL bytes.
  std::vector<std::string_view> args;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    // The end counts as a separator, so the last piece is pushed too: "ab", NUL, "c" gives two
    // arguments, and empty input gives one empty argument. Testing i == size first keeps the read
    // inside the bytes.
    if (i == size || bytes[i] == '\0') {
      args.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  const auto parsed = quorvel_cli::parse_arguments(args);
  if (parsed.ok()) {
    const auto& o = parsed.options;
    // Whatever the parser accepts must already lie within its limits, and there can be no more
    // cubes than arguments.
    if (o.max_length < quorvel_cli::kMinMaxLength || o.max_length > quorvel_cli::kMaxMaxLength ||
        o.time_limit < 0 || o.jobs < 1 || o.jobs > quorvel_cli::kMaxJobs || o.cache_dir.empty() ||
        o.cubes.size() > args.size())
      std::abort();
    // An empty pattern passes; any other must be a solvable cube.
    if (!o.pattern.empty() && quorvel_cli::check_cube(o.pattern) != SolveStatus::Solved)
      std::abort();
  } else if (parsed.error.find('\n') != std::string::npos) {
    std::abort();  // a usage error is one line
  }
  return 0;
}
