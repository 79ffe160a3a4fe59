// How the search reads a mapped table, told to the system so that the first solve of a process
// waits less. Both are hints: where the system has no such advice they do nothing, and a table
// reads the same either way.
#ifndef QUORVEL_TABLE_ADVICE_H
#define QUORVEL_TABLE_ADVICE_H

#include <cstddef>
#include <cstdint>

// The size of a huge page on the systems we map tables on (x86-64 and arm64 with 4 kB pages).
inline constexpr int64_t HUGE_PAGE_BYTES = int64_t{2} << 20;

// A table the search reads all over from its first cube on (the twelve tables and the speed
// tables): its page table entries are filled at once, in one call, instead of one fault at a
// time during the first search.
void advise_read_soon(const void* table, size_t size);

// A large table read at random (the speed tables): on huge pages where the system can map
// files so. The hint is given before the first read, so pages read from disk in this process
// are read in huge blocks; with small pages nearly every read of the search would also miss
// the TLB.
void advise_huge_pages(const void* table, size_t size);

// How many bytes of this process's file mappings sit on huge pages, or -1 where the system does
// not say (only Linux does, in /proc/self/smaps_rollup; reading it costs a fraction of a
// millisecond).
int64_t file_bytes_on_huge_pages();

#endif  // QUORVEL_TABLE_ADVICE_H
