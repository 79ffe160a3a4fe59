// The search for shorter answers, run without a window on tables built for this process.
#include "shorter_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "table_fixture.h"

namespace {

// The cube after R U, whose shortest answer (U' R') has two moves.
const std::string kAfterRU = "UUUUUUFFFUBBRRRRRRRRRFFDFFDDDBDDBDDBFFDLLLLLLLLLUBBUBB";

ShorterProgress wait_for_end(ShorterSearch& search) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (search.running() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return search.progress();
}

TEST(ShorterSearch, AnAnswerOfTheShownLengthIsNotShorter) {
  ShorterSearch search;
  search.start(kAfterRU, 2, 30, table_fixture::tables_dir());
  const ShorterProgress p = wait_for_end(search);
  EXPECT_EQ(p.end, ShorterEnd::NoneShorter);
  EXPECT_EQ(p.answers_found, 0);
  EXPECT_EQ(p.answer, "");
  EXPECT_EQ(p.trying, 1);
}

}  // namespace
