#include "conversion/abap/CodeScanner.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/LineCase.h"
#include "conversion/abap/StatementReader.h"
#include "conversion/text/LineIndex.h"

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

// A word that a statement opening another language's body needs, with the statement's first
// word: the first of its row's of three letters or more, rarer than the first word.
struct ForeignKey {
  std::string key;    // lower case
  std::string first;  // lower case
};

std::string Lower(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

const std::vector<ForeignKey>& ForeignKeys() {
  static const std::vector<ForeignKey> keys = [] {
    const Vocabulary& v = Vocabulary::Get();
    std::vector<ForeignKey> out;
    for (const Vocabulary::ForeignOpener& o : v.foreignOpeners()) {
      std::string key;
      for (const std::vector<Vocabulary::Word>& need : o.needs) {
        if (key.size() < 3 && need.size() == 1) key = v.names()[need[0]];
      }
      if (key.size() < 2) key = v.names()[o.first];
      ForeignKey k{Lower(key), Lower(v.names()[o.first])};
      if (std::find_if(out.begin(), out.end(), [&](const ForeignKey& x) {
            return x.key == k.key && x.first == k.first;
          }) == out.end()) {
        out.push_back(std::move(k));
      }
    }
    return out;
  }();
  return keys;
}

// Whether the word at `at` (any case) is `lower` whole.
bool WordAt(const char* text, std::size_t size, std::size_t at, std::string_view lower) noexcept {
  if (at + lower.size() > size || (at > 0 && IsWordByte(text[at - 1]))) return false;
  if (at + lower.size() < size && IsWordByte(text[at + lower.size()])) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if ((text[at + i] | 0x20) != lower[i]) return false;
  }
  return true;
}

// Of the code of a line (bytes [begin, end), read by the lexer as the reader reads it) before
// byte `before`: the last '.' and the last `first` word, npos for none; whether a word of code
// begins at `before`.
struct LineCode {
  std::size_t stop = std::string_view::npos;
  std::size_t first = std::string_view::npos;
  bool wordAt = false;
};
LineCode ReadLine(const char* text, std::size_t size, std::size_t begin, std::size_t end,
                  std::size_t before, std::string_view first) {
  std::vector<Token> tokens;
  Lexer().line(text + begin, end - begin, size - begin, tokens);
  LineCode out;
  for (const Token& t : tokens) {
    const std::size_t at = begin + t.begin;
    if (at >= before) {
      out.wordAt = at == before && t.kind == Token::Word;
      break;
    }
    if (t.is('.')) {
      out.stop = at;
    } else if (t.kind == Token::Word && t.size == first.size() && WordAt(text, size, at, first)) {
      out.first = at;
    }
  }
  return out;
}

// Whether a key word at `at` may stand in its opening statement: a word of code, with the
// statement's first word before it and no '.' between; each line is read by itself.
bool MayOpen(const char* text, std::size_t size, std::size_t at, const ForeignKey& k) {
  if (!WordAt(text, size, at, k.key)) return false;
  const std::string_view all(text, size);
  const Line own = LineAround(all, at);
  std::size_t begin = own.begin;
  LineCode line = ReadLine(text, size, begin, own.end, at, k.first);
  if (!line.wordAt) return false;
  for (;;) {
    if (line.first != std::string_view::npos &&
        (line.stop == std::string_view::npos || line.stop < line.first)) {
      return true;
    }
    if (line.stop != std::string_view::npos || begin == 0) return false;
    const std::size_t end = begin - EndLength(all.substr(0, begin));
    begin = LineStartBefore(all, end);
    line = ReadLine(text, size, begin, end, end, k.first);
  }
}

// The first key word in the code run [from, to) that may stand in its opening statement, npos
// for none: most texts hold no other language, and a search for the words an opener needs, in
// the bytes about to be re-cased, costs a fraction of reading the statements.
std::size_t OpeningIn(const char* text, std::size_t size, std::size_t from, std::size_t to) {
  std::size_t found = std::string_view::npos;
  for (const ForeignKey& k : ForeignKeys()) {
    const std::size_t last = k.key.size() - 1;
    const std::size_t end = std::min(to, found);
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i lowerBit = _mm_set1_epi8(0x20);
    const __m128i c0 = _mm_set1_epi8(k.key[0]);
    const __m128i c1 = _mm_set1_epi8(k.key[1]);
    const __m128i cl = _mm_set1_epi8(k.key[last]);
    const auto at = [&](std::size_t a) {
      return _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + a)), lowerBit);
    };
    bool hit = false;
    // Sixteen positions at a time, reading on past the run where the text goes on.
    for (; !hit && i + last < end && i + last + 16 <= size; i += 16) {
      const __m128i hits =
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(at(i), c0), _mm_cmpeq_epi8(at(i + 1), c1)),
                        _mm_cmpeq_epi8(at(i + last), cl));
      auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (const std::size_t within = end - last - i; within < 16) bits &= (1u << within) - 1;
      for (; bits != 0; bits &= bits - 1) {
        const std::size_t a = i + static_cast<std::size_t>(__builtin_ctz(bits));
        if (MayOpen(text, size, a, k)) {
          found = a;
          hit = true;
          break;
        }
      }
    }
    if (hit) continue;
#endif
    for (; i + last < end; ++i) {
      if ((text[i] | 0x20) == k.key[0] && MayOpen(text, size, i, k)) {
        found = i;
        break;
      }
    }
  }
  return found;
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
  // Another language's code is not ABAP's: its case stays. Up to the first statement that may
  // open a body, the text is re-cased as it is read; from there on, again with the bodies apart.
  // Most texts hold none: one search of the whole text for the words an opener needs costs less
  // than asking it of every run of code.
  bool changed = false;
  if (OpeningIn(text, size, 0, size) == std::string_view::npos) {
    lexer_.passText(text, size, [&](std::size_t from, std::size_t to) {
      changed |= Recase(text + from, to - from, choice_);
    });
    return changed;
  }
  const Lexer start = lexer_;
  bool opening = false;
  lexer_.passText(text, size, [&](std::size_t from, std::size_t to) {
    if (opening) return;
    const std::size_t hit = OpeningIn(text, size, from, to);
    if (hit != std::string_view::npos) {
      opening = true;
      to = hit;
    }
    changed |= Recase(text + from, to - from, choice_);
  });
  if (!opening) return changed;
  ForeignFinder finder{text, nullptr, {}};
  StatementReader(ForeignWords()).text(text, size, finder);
  lexer_ = start;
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
