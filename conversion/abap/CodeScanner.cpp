#include "conversion/abap/CodeScanner.h"

#include "conversion/LineCase.h"
#include "conversion/abap/FindAny.h"
#include "conversion/abap/Literals.h"

namespace zindle::abap {

void CodeScanner::convertLine(char* line, std::size_t size) {
  struct Recase {
    char* line;
    CaseChoice choice;
    void code(std::size_t from, std::size_t to) const {
      RecaseCopy(line + from, line + from, to - from, choice);
    }
    void literal(std::size_t, std::size_t) const {}
    void templateStart(std::size_t) const {}
    void templateEnd(std::size_t) const {}
    void expressionStart(std::size_t) const {}
    void expressionEnd(std::size_t) const {}
    void comment(std::size_t) const {}
  } recase{line, choice_};
  WalkLine(line, size, open_, recase);
}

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

// The end of the line that `at` is in.
std::size_t LineEnd(const char* text, std::size_t size, std::size_t at) noexcept {
  return at + FindAny<'\r', '\n'>(text + at, size - at);
}

}  // namespace

bool CodeScanner::convertText(char* text, std::size_t size) {
  bool changed = false;
  std::size_t at = 0;
  bool lineStart = true;
  while (at < size) {
    if (lineStart) {
      lineStart = false;
      if (text[at] == '*') {
        at = LineEnd(text, size, at);
        continue;
      }
    }
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      const std::size_t stop = at + FindAny<'\\', '|', '{', '\r', '\n'>(text + at, size - at);
      if (stop == size) break;
      at = stop + 1;
      switch (text[stop]) {
        case '\\':
          // The escaped byte is text, unless it ends the line.
          if (at < size && text[at] != '\r' && text[at] != '\n') ++at;
          break;
        case '|':
          open_.pop_back();
          break;
        case '{':
          open_.push_back(Open::Expression);
          break;
        default:  // the line ends in the template's text: an error that the line keeps
          open_.clear();
          at = stop;
          break;
      }
      continue;
    }
    const std::size_t stop =
        at + FindAny<'\'', '`', '|', '"', '}', '\r', '\n'>(text + at, size - at);
    changed |= Recase(text + at, stop - at, choice_);
    if (stop == size) break;
    const char c = text[stop];
    at = stop + 1;
    switch (c) {
      case '\r':
      case '\n':
        if (c == '\r' && at < size && text[at] == '\n') ++at;
        lineStart = true;
        break;
      case '"':
        at = LineEnd(text, size, stop);
        break;
      case '\'':
      case '`':
        // To the closing delimiter; a doubled one stands for one, and the line end closes all.
        for (;;) {
          const std::size_t close = c == '\'' ? at + FindAny<'\'', '\r', '\n'>(text + at, size - at)
                                              : at + FindAny<'`', '\r', '\n'>(text + at, size - at);
          if (close == size || text[close] != c) {
            at = close;
            break;
          }
          at = close + 1;
          if (at < size && text[at] == c) {
            ++at;
            continue;
          }
          break;
        }
        break;
      case '|':
        open_.push_back(Open::TemplateText);
        break;
      default:  // '}'
        if (!open_.empty()) open_.pop_back();
        break;
    }
  }
  return changed;
}

}  // namespace zindle::abap
