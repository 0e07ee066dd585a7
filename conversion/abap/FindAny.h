#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

// The offset of the first byte in text[0, size) that is one of `bytes`, or `size`: sixteen bytes
// at a time where the processor allows. Where `readable` bytes from `text` on may be read (the
// rest of a line's buffer), the last few bytes are looked at in one step too.
template <char... bytes>
inline std::size_t FindAny(const char* text, std::size_t size, std::size_t readable = 0) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  const auto hitsIn = [text](std::size_t from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  while (size - at >= 16) {
    if (const unsigned mask = hitsIn(at); mask != 0) {
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    at += 16;
  }
  if (at < size && readable >= at + 16) {
    const unsigned mask = hitsIn(at) & ((1u << (size - at)) - 1);
    return mask != 0 ? at + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
  }
#else
  static_cast<void>(readable);
#endif
  for (; at < size; ++at) {
    if (((text[at] == bytes) || ...)) return at;
  }
  return size;
}

}  // namespace zindle::abap
