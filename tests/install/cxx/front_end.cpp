// What the window and the command line ask of the solver, asked through the installed headers
// only: moves read and written, a cube made from them and played back sticker by sticker, its
// pieces read, the tables made ready and followed, the shortest answer proven, a message through
// the program's sink. With the tables in the directory given as the only argument; prints "ok"
// or says what failed.
#include <quorvel/cube.h>
#include <quorvel/limits.h>
#include <quorvel/messages.h>
#include <quorvel/moves.h>
#include <quorvel/optimal.h>
#include <quorvel/search.h>
#include <quorvel/system.h>
#include <quorvel/tables.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int failures = 0;

void expect(bool fact, const char* what) {
  if (fact) return;
  std::fprintf(stderr, "front_end: %s\n", what);
  ++failures;
}

// The stickers of the solved cube after the moves, through each move's facelet permutation.
std::string played(const std::vector<int>& moves) {
  std::string cube(54, ' ');
  for (int i = 0; i < 54; ++i) cube[i] = kFaceLetters[i / 9];
  for (const int m : moves) {
    const std::string before = cube;
    for (int i = 0; i < 54; ++i) cube[i] = before[facelet_permutation(m)[i]];
  }
  return cube;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: front_end TABLE_DIR\n");
    return 2;
  }
  const char* tables = argv[1];
  expect(open_standard_descriptors(), "the standard descriptors could not be opened");

  std::vector<int> moves;
  expect(parse_moves("R U R' U'", moves) && moves_to_string(moves) == "R U R' U'",
         "move text did not read back as written");
  const std::string cube = facelets_after_moves(moves);
  expect(played(moves) == cube, "the facelet permutations do not make the cube the moves make");
  const PieceReading pieces = read_pieces(cube);
  for (int i = 0; i < 8; ++i) expect(pieces.corner[i] >= 0, "a corner of a real cube read as none");
  expect(corner_facelets(0)[0] == 8 && corner_colours(0)[0] == 0,
         "corner URF does not start at facelet U9 with the U colour");
  expect(check_facelets(cube) == SolveStatus::Solved, "a cube made by moves was refused");

  std::vector<std::string> said;
  set_message_sink([&](std::string_view bytes) { said.emplace_back(bytes); });
  library_message("front_end: a line of the program's own\n");
  set_message_sink({});
  expect(said.size() == 1, "the program's message did not reach its sink");

  set_table_progress_stream(nullptr);
  symmetry::set_background_build(false);
  initPruning(tables);
  expect(search_tables_ready(), "the search tables are not ready after initPruning()");
  symmetry::wait_until_ready(tables);
  expect(symmetry::ready() && !symmetry::building(), "the speed tables are not ready");
  double weights = 0;
  for (const TableShare& t : search_and_speed_tables()) weights += t.weight;
  expect(weights > 0, "the tables' shares of a build add up to nothing");
  expect(failed_table_saves().empty(), "a table could not be saved");
  expect(optimal_table::bytes() > 0 && optimal_table::typical_build_seconds() > 0,
         "the large table has no size or build time");

  SolveRequest request;
  request.facelets = cube;
  request.max_length = kDefaultMaxLength;
  request.table_dir = tables;
  const SolveResult answer = solve(request);
  expect(answer.answer && answer.status == SolveStatus::Solved, "the two-phase search refused");

  expect(optimal_lower_bound(cube) <= 4, "the lower bound exceeds an answer's length");
  const OptimalResult shortest = solve_optimal(cube, {}, OptimalRequest{});
  std::vector<int> back = moves;
  back.insert(back.end(), shortest.moves.begin(), shortest.moves.end());
  expect(shortest.end == OptimalEnd::Proven && shortest.moves.size() == 4 &&
             played(back) == played({}),
         "the shortest answer is not a proven four-move answer");

  if (failures != 0) return 1;
  const std::string ok = "ok\n";
  return platform::write_some(1, ok.data(), ok.size()) == static_cast<long>(ok.size()) ? 0 : 1;
}
