/*
 * Swaps the racing threshold in one atomic step, returning the old.
 */
#include "search_race.h"

uint64_t set_race_threshold(uint64_t work) {
  return twophase::raceWork.exchange(work);
}
