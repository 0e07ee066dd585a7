#include "conversion/abap/CodeScanner.h"

#include <array>

#include "conversion/LineCase.h"
#include "conversion/abap/FindAny.h"

namespace zindle::abap {

namespace {

// Bytes that can end a run of code: the delimiters of literals and comments, and the braces that
// close an embedded expression.
constexpr std::array<bool, 256> kCodeStops = [] {
  std::array<bool, 256> stops{};
  for (const unsigned char c : {'\'', '`', '|', '"', '}'}) stops[c] = true;
  return stops;
}();

std::size_t SkipQuoted(const char* line, std::size_t size, std::size_t at, char delimiter) {
  // `at` is just past the opening delimiter; a doubled delimiter stands for one.
  while (at < size) {
    if (line[at] == delimiter) {
      if (at + 1 < size && line[at + 1] == delimiter) {
        at += 2;
        continue;
      }
      return at + 1;
    }
    ++at;
  }
  return size;
}

}  // namespace

void CodeScanner::convertLine(char* line, std::size_t size) {
  if (size > 0 && line[0] == '*') return;
  std::size_t at = 0;
  while (at < size) {
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      // Literal text up to the template's end or an embedded expression.
      while (at < size) {
        const char c = line[at];
        if (c == '\\') {
          at += 2;
          continue;
        }
        if (c == '|') {
          open_.pop_back();
          ++at;
          break;
        }
        if (c == '{') {
          open_.push_back(Open::Expression);
          ++at;
          break;
        }
        ++at;
      }
      if (at >= size) break;
      continue;
    }
    // Code: re-cased up to the next byte that may change what follows.
    std::size_t stop = at;
    while (stop < size && !kCodeStops[static_cast<unsigned char>(line[stop])]) ++stop;
    RecaseCopy(line + at, line + at, stop - at, choice_);
    if (stop == size) return;
    const char c = line[stop];
    at = stop + 1;
    switch (c) {
      case '"':
        return;  // the comment runs to the line end
      case '\'':
      case '`':
        at = SkipQuoted(line, size, at, c);
        break;
      case '|':
        open_.push_back(Open::TemplateText);
        break;
      case '}':
        // Ends the embedded expression; outside one it is an ordinary byte.
        if (!open_.empty()) open_.pop_back();
        break;
      default:
        break;
    }
  }
  // Only an embedded expression goes on over a line break; an open template text is an error
  // that the line keeps.
  if (!open_.empty() && open_.back() == Open::TemplateText) open_.clear();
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
