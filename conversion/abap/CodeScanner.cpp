#include "conversion/abap/CodeScanner.h"

#include "conversion/LineCase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

namespace {

// Re-cases in place and tells whether anything changed.
bool Recase(char* text, std::size_t size, CaseChoice choice) noexcept {
  const unsigned char first = choice == CaseChoice::Upper ? 'a' : 'A';
  unsigned char flipped = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // The letters of the range converted from, found by one signed compare after a shift.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(-128 - first));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8(0x20);
  __m128i any = _mm_setzero_si128();
  for (; size - i >= 16; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(text + i);
    const __m128i bytes = _mm_loadu_si128(at);
    const __m128i flips = _mm_and_si128(_mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit), caseBit);
    any = _mm_or_si128(any, flips);
    _mm_storeu_si128(at, _mm_xor_si128(bytes, flips));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) flipped = 0x20;
#endif
  for (; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const unsigned char flip = static_cast<unsigned char>(c - first) < 26 ? 0x20 : 0;
    flipped |= flip;
    text[i] = static_cast<char>(c ^ flip);
  }
  return flipped != 0;
}

}  // namespace

void CodeScanner::convertLine(char* line, std::size_t size) {
  lexer_.begin(line, size, size);
  lexer_.passCode([&](std::size_t from, std::size_t to) {
    RecaseCopy(line + from, line + from, to - from, choice_);
  });
}

bool CodeScanner::convertText(char* text, std::size_t size) {
  bool changed = false;
  lexer_.passText(text, size, [&](std::size_t from, std::size_t to) {
    changed |= Recase(text + from, to - from, choice_);
  });
  return changed;
}

}  // namespace zindle::abap
