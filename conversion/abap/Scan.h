#pragma once

#include <cstddef>

#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

#if defined(__SSE2__)
// Which of 16 bytes lie from `first` to `last`, as 0xFF: an unsigned compare made signed.
inline __m128i Within(__m128i x, char first, char last) noexcept {
  const __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-128 - first)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (last - first + 1))));
}

// A mask of the first n of 16 bytes.
inline __m128i Prefix(std::size_t n) noexcept {
  alignas(16) static constexpr signed char kOnes[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1};
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 16 - n));
}
#endif

// Past the blanks from `at`: indentation makes runs of them, taken sixteen at a time.
inline std::size_t SkipBlanks(const char* line, std::size_t at, std::size_t to) noexcept {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  while (to - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space))) ^ 0xFFFFu;
    if (blanks != 0) {
      at += static_cast<std::size_t>(__builtin_ctz(blanks));
      break;
    }
    at += 16;
  }
#endif
  while (at < to && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at;
}

// The word from `at`, parts joined by '-' (sy-subrc, ls_x-field), into `key`; gives its end.
// `limit` is as far as the line's bytes may be read, sixteen at a time.
inline std::size_t ScanWord(const char* line, std::size_t at, std::size_t to,
                            [[maybe_unused]] std::size_t limit, WordKey& key) noexcept {
  std::size_t end = at;
  std::size_t kept = 0;
  for (;;) {
#if defined(__SSE2__)
    if (limit - end >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + end));
      const __m128i lower = Within(bytes, 'a', 'z');
      const __m128i upperCase = Within(bytes, 'A', 'Z');
      const __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
      const __m128i word =
          _mm_or_si128(_mm_or_si128(_mm_or_si128(lower, upperCase), Within(bytes, '0', '9')),
                       _mm_or_si128(underscore, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
      const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word));
      std::size_t run = static_cast<std::size_t>(__builtin_ctz(others | 0x10000u));
      if (run > to - end) run = to - end;
      const unsigned inWord = (1u << run) - 1;
      if ((static_cast<unsigned>(_mm_movemask_epi8(lower)) & inWord) != 0) key.cases |= 1;
      if ((static_cast<unsigned>(_mm_movemask_epi8(upperCase)) & inWord) != 0) key.cases |= 2;
      if ((static_cast<unsigned>(_mm_movemask_epi8(underscore)) & inWord) != 0) key.cases |= 4;
      if (kept < WordKey::kLongest) {
        const __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key.bytes + kept),
                         _mm_and_si128(upper, Prefix(run)));
      }
      kept += run;
      end += run;
      if (run == 16) continue;
    } else
#endif
    {
      for (char upper; end < to && (upper = UpperWordByte(line[end])) != '\0'; ++end) {
        if (line[end] != upper) {
          key.cases |= 1;
        } else if (upper >= 'A' && upper <= 'Z') {
          key.cases |= 2;
        } else if (upper == '_') {
          key.cases |= 4;
        }
        if (kept < WordKey::kLongest) key.bytes[kept] = upper;
        ++kept;
      }
    }
    if (end + 1 < to && line[end] == '-' && IsWordByte(line[end + 1])) {
      if (kept < WordKey::kLongest) key.bytes[kept] = '-';
      ++kept;
      ++end;
      continue;
    }
    key.length = end - at;
    return end;
  }
}

// Puts the letters of text[0, length) into upper or lower case; gives whether any changed.
// `readable` bytes from `text` on may be read and written back unchanged, sixteen at a time.
inline bool SetCase(char* text, std::size_t length, [[maybe_unused]] std::size_t readable,
                    bool upper) noexcept {
  const unsigned char first = upper ? 'a' : 'A';
  bool changed = false;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i caseBit = _mm_set1_epi8(0x20);
  while (i < length && readable - i >= 16) {
    auto* at = reinterpret_cast<__m128i*>(text + i);
    const __m128i bytes = _mm_loadu_si128(at);
    const std::size_t n = length - i < 16 ? length - i : 16;
    const __m128i flips = _mm_and_si128(
        _mm_and_si128(upper ? Within(bytes, 'a', 'z') : Within(bytes, 'A', 'Z'), Prefix(n)),
        caseBit);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(flips, caseBit)) != 0) {
      changed = true;
      _mm_storeu_si128(at, _mm_xor_si128(bytes, flips));
    }
    i += n;
  }
#endif
  for (; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (static_cast<unsigned char>(c - first) < 26) {
      text[i] = static_cast<char>(c ^ 0x20);
      changed = true;
    }
  }
  return changed;
}

}  // namespace zindle::abap
