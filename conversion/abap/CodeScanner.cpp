#include "conversion/abap/CodeScanner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "conversion/LineCase.h"
#include "conversion/abap/StatementReader.h"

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

// The words of the statements that open and end another language's bodies, numbered as the
// vocabulary does: all that the statement reader needs to find those bodies.
const WordTable& ForeignWords() {
  static const WordTable words = [] {
    const Vocabulary& v = Vocabulary::Get();
    WordTable table;
    const auto add = [&](Vocabulary::Word w) { table.add(v.names()[w], w); };
    for (const Vocabulary::ForeignOpener& o : v.foreignOpeners()) {
      add(o.first);
      for (const std::vector<Vocabulary::Word>& need : o.needs) {
        for (const Vocabulary::Word w : need) add(w);
      }
      for (const Vocabulary::Word w : o.ends) add(w);
    }
    return table;
  }();
  return words;
}

// Another language's code in a text, as the reader gives it: each line's, by offsets, in order.
struct ForeignFinder {
  const char* text;
  const char* line = nullptr;
  std::vector<std::pair<std::size_t, std::size_t>> spans;

  Skip skip() const noexcept { return Skip::ToEnd; }
  void beginLine(const char* at, std::size_t) noexcept { line = at; }
  void statementStart() const noexcept {}
  void statementEnd() const noexcept {}
  void chainStart() const noexcept {}
  void chainElement() const noexcept {}
  void token(const Token* tokens, std::size_t, std::size_t i) {
    if (tokens[i].kind != Token::Foreign) return;
    const auto from = static_cast<std::size_t>(line - text) + tokens[i].begin;
    spans.emplace_back(from, from + tokens[i].size);
  }
};

}  // namespace

void CodeScanner::convertLine(char* line, std::size_t size) {
  lexer_.begin(line, size, size);
  lexer_.passCode([&](std::size_t from, std::size_t to) {
    RecaseCopy(line + from, line + from, to - from, choice_);
  });
}

bool CodeScanner::convertText(char* text, std::size_t size) {
  // Another language's code is not ABAP's: its case stays.
  ForeignFinder finder{text, nullptr, {}};
  StatementReader(ForeignWords()).text(text, size, finder);
  bool changed = false;
  if (finder.spans.empty()) {
    lexer_.passText(text, size, [&](std::size_t from, std::size_t to) {
      changed |= Recase(text + from, to - from, choice_);
    });
    return changed;
  }
  std::size_t next = 0;
  lexer_.passText(text, size, [&](std::size_t from, std::size_t to) {
    while (from < to) {
      while (next < finder.spans.size() && finder.spans[next].second <= from) ++next;
      const std::size_t stop = next < finder.spans.size() ? finder.spans[next].first : to;
      if (stop > from) changed |= Recase(text + from, std::min(stop, to) - from, choice_);
      if (stop >= to) return;
      from = finder.spans[next].second;
    }
  });
  return changed;
}

}  // namespace zindle::abap
