// XXH3 compiled a second time, for processors with AVX2 (this file alone is built with -mavx2;
// table_digest() calls it only where the processor has AVX2). Hashing a copied cache's tables
// is most of that run's processor time, and AVX2 takes a third off it. Nothing else is in this
// file: an inline function of another header compiled here could be linked in place of its
// plain copy and run where AVX2 is missing.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstddef>
#include <cstdint>

uint64_t table_digest_avx2(const void* data, size_t size) {
  return XXH3_64bits(data, size);
}
