#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

// The offset of the first byte in text[0, size) that is one of `bytes`, or `size`: sixteen bytes
// at a time where the processor allows.
template <char... bytes>
inline std::size_t FindAny(const char* text, std::size_t size) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  while (size - at >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(bytes)))), ...);
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
      return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    at += 16;
  }
#endif
  for (; at < size; ++at) {
    if (((text[at] == bytes) || ...)) return at;
  }
  return size;
}

}  // namespace zindle::abap
