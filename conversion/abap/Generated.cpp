#include "conversion/abap/Generated.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordStyle.h"
#include "conversion/abap/StatementReader.h"
#include "conversion/abap/Words.h"
#include "conversion/text/LineIndex.h"

namespace zindle::abap {

namespace {

using Word = Vocabulary::Word;

// Of a word's letters: some lower case and none upper, or the other way round.
bool AllLower(const char* word, std::size_t size) noexcept {
  bool lower = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (word[i] >= 'A' && word[i] <= 'Z') return false;
    lower = lower || (word[i] >= 'a' && word[i] <= 'z');
  }
  return lower;
}
bool AllUpper(const char* word, std::size_t size) noexcept {
  bool upper = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (word[i] >= 'a' && word[i] <= 'z') return false;
    upper = upper || (word[i] >= 'A' && word[i] <= 'Z');
  }
  return upper;
}

// Reads the statements (the statement reader's events) and keeps the lines of those the class
// builder wrote.
class Finder {
 public:
  Finder(const char* text, std::size_t size, std::vector<std::pair<std::size_t, std::size_t>>& out)
      : v_(Vocabulary::Get()), text_(text), size_(size), out_(out) {
    for (const Vocabulary::Block& b : v_.blocks()) outer_ = std::max(outer_, b.strength);
  }

  void beginLine(const char* line, std::size_t) noexcept { line_ = line; }
  void statementStart() noexcept {
    tokens_ = 0;
    head_ = 0;
    rowless_ = true;
    headLower_ = false;
    nameUpper_ = false;
    column_ = 0;
    seen_ = 0;
  }
  void statementEnd() noexcept {}
  void chainStart() noexcept {}
  void chainElement() noexcept {}
  void token(const Token* tokens, std::size_t, std::size_t i) noexcept {
    const Token& t = tokens[i];
    if (t.kind == Token::Comment || t.kind == Token::Foreign) return;
    const char* at = line_ + t.begin;
    if (++tokens_ == 1) {
      column_ = t.begin;
      head_ = t.kind == Token::Word ? t.id : 0;
      rowless_ = head_ == 0 || v_.rowsOf(head_).second == 0;
      headLower_ = t.kind == Token::Word && AllLower(at, t.size);
    } else if (tokens_ == 2) {
      nameUpper_ = t.kind == Token::Word && AllUpper(at, t.size);
    }
    if (t.kind == Token::Word && t.id != 0 && seen_ < kSeen) words_[seen_++] = t.id;
  }
  // Outside a class pool only a statement in lower case is read past its first word; each only
  // as far as the words that tell its row, and one with no row (an assignment, a call) only as
  // far as its second token, which tells the case of its name.
  Skip skip() const noexcept {
    if (rowless_ && tokens_ >= 2) return Skip::ToEnd;
    return (headLower_ || pool_) && tokens_ < kSeen ? Skip::None : Skip::ToEnd;
  }
  void statement(const Statement& s) {
    const Vocabulary::StatementRow* r = row();
    const RowRole::Kind kind = r == nullptr ? RowRole::None : r->role.kind;
    const bool opensOuter = kind == RowRole::Opens && v_.blocks()[r->opens].strength >= outer_;
    const bool closes = kind == RowRole::Closes;
    bool generated = false;
    switch (state_) {
      case State::Implementation:
        if (closes && In(r->blocks, block_)) {
          generated = column_ == 0;
          state_ = State::Outside;
          break;
        }
        if (kind == RowRole::Opens && !opensOuter) {
          state_ = State::Method;
          method_ = r->opens;
          frame_ = headLower_ && nameUpper_;
          body_ = false;
          bodyStarted_ = false;
          generated = frame_;
          break;
        }
        if (!opensOuter) break;
        state_ = State::Outside;
        [[fallthrough]];
      case State::Outside:
        if (opensOuter && headLower_ && column_ == 0 && BlankBefore(s)) {
          state_ = State::Definition;
          block_ = r->opens;
          intact_ = true;
          pool_ = true;
          generated = true;
        } else if (opensOuter && pool_) {
          // The builder writes the implementation's opener and end too, at column 0.
          state_ = State::Implementation;
          block_ = r->opens;
          generated = column_ == 0;
        }
        break;
      case State::Definition:
        if (closes && In(r->blocks, block_)) {
          generated = column_ == 0;
          state_ = State::Outside;
        } else if (kind == RowRole::Divides && In(r->blocks, block_)) {
          generated = intact_ && headLower_ && column_ == 0;
        } else {
          generated = intact_ && headLower_ && s.ended && (BlankBefore(s) || PragmaBefore(s));
        }
        intact_ = generated;
        break;
      case State::Method:
        if (closes && In(r->blocks, method_)) {
          generated = frame_ && headLower_;
          state_ = State::Implementation;
          break;
        }
        if (!bodyStarted_) {
          bodyStarted_ = true;
          body_ = frame_ && column_ == 0;
        }
        generated = body_;
        break;
    }
    if (!generated) {
      joined_ = false;
      return;
    }
    if (joined_ || (!out_.empty() && s.firstLine <= out_.back().second)) {
      out_.back().second = std::max<std::size_t>(out_.back().second, s.lastLine);
    } else {
      out_.emplace_back(s.firstLine, s.lastLine);
    }
    joined_ = true;
  }

 private:
  enum class State : std::uint8_t { Outside, Definition, Implementation, Method };
  static constexpr std::size_t kSeen = 8;

  static bool In(std::uint64_t blocks, std::uint8_t block) noexcept {
    return (blocks >> block & 1) != 0;
  }
  // A blank right before the statement's '.'.
  bool BlankBefore(const Statement& s) const noexcept {
    return s.ended && s.last > 0 && s.last < size_ && text_[s.last] == '.' &&
           (text_[s.last - 1] == ' ' || text_[s.last - 1] == '\t');
  }
  // A pragma right before it: `##NO_TEXT.`
  bool PragmaBefore(const Statement& s) const noexcept {
    if (!s.ended || s.last >= size_) return false;
    std::size_t at = s.last;
    while (at > 0 && IsWordByte(text_[at - 1])) --at;
    return at < s.last && at >= 2 && text_[at - 1] == '#' && text_[at - 2] == '#';
  }
  // The row of the statement read, as its words tell: the one whose words are all there, the
  // most of them; none for an opener that its other words keep from opening.
  const Vocabulary::StatementRow* row() const noexcept {
    if (head_ == 0) return nullptr;
    const auto [first, count] = v_.rowsOf(head_);
    const Word* begin = words_;
    const Word* end = words_ + seen_;
    const Vocabulary::StatementRow* best = nullptr;
    for (std::size_t i = first; i < first + count; ++i) {
      const Vocabulary::StatementRow& candidate = v_.statementRows()[i];
      const bool all = std::all_of(
          candidate.needs.begin(), candidate.needs.end(), [&](const Vocabulary::Requirement& q) {
            return std::any_of(q.words.begin(), q.words.end(),
                               [&](Word w) { return std::find(begin, end, w) != end; });
          });
      if (all && (best == nullptr || candidate.needs.size() > best->needs.size())) {
        best = &candidate;
      }
    }
    if (best != nullptr && best->role.kind == RowRole::Opens &&
        std::any_of(best->unless.begin(), best->unless.end(),
                    [&](Word w) { return std::find(begin, end, w) != end; })) {
      return nullptr;
    }
    return best;
  }

  const Vocabulary& v_;
  const char* text_;
  std::size_t size_;
  std::vector<std::pair<std::size_t, std::size_t>>& out_;
  int outer_ = 0;  // the strength of the strongest blocks: classes and interfaces

  const char* line_ = nullptr;
  // The statement being read.
  std::size_t tokens_ = 0;
  Word head_ = 0;
  bool rowless_ = true;  // no row begins with the statement's first word
  bool headLower_ = false;
  bool nameUpper_ = false;  // its second word is a name in upper case
  std::size_t column_ = 0;
  Word words_[kSeen] = {};
  std::size_t seen_ = 0;

  State state_ = State::Outside;
  std::uint8_t block_ = 0;   // the class's or interface's
  std::uint8_t method_ = 0;  // the method's
  bool pool_ = false;        // a generated definition has come
  bool intact_ = false;      // the definition's statements so far are all generated
  bool frame_ = false;       // the method's opener is generated
  bool body_ = false;        // and its body
  bool bodyStarted_ = false;
  bool joined_ = false;  // the statement before was generated
};

// The first words, in lower case, of the statements that open the strongest blocks (a class's or
// an interface's definition), as the rows give them.
const std::vector<std::string>& OuterOpeners() {
  static const std::vector<std::string> words = [] {
    const Vocabulary& v = Vocabulary::Get();
    int outer = 0;
    for (const Vocabulary::Block& b : v.blocks()) outer = std::max(outer, b.strength);
    std::vector<std::string> found;
    for (const Vocabulary::StatementRow& row : v.statementRows()) {
      if (row.role.kind != RowRole::Opens || v.blocks()[row.opens].strength < outer) continue;
      std::string word = v.names()[row.first];
      for (char& c : word) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (std::find(found.begin(), found.end(), word) == found.end()) found.push_back(word);
    }
    return found;
  }();
  return words;
}

// Whether the word stands at `from` by itself.
bool WordAt(std::string_view text, std::size_t from, const std::string& word) noexcept {
  const std::size_t to = from + word.size();
  return text.compare(from, word.size(), word) == 0 && (to == text.size() || !IsWordByte(text[to]));
}

}  // namespace

// Sixteen bytes a step, for a line end with one of the words' first letters after it.
bool MayHoldGenerated(std::string_view text) {
  const std::vector<std::string>& words = OuterOpeners();
  const auto startsHere = [&](std::size_t from) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return WordAt(text, from, w); });
  };
  if (text.empty()) return false;
  if (startsHere(0)) return true;
  const std::size_t last = text.size() - 1;  // a line end before the last byte can begin a line
  std::size_t at = 0;
#if defined(__SSE2__)
  const char* data = text.data();
  // A search for a byte pair (a line end, a word's first letter), not a line split.
  // The words' distinct first letters.
  std::string letters;
  for (const std::string& w : words) {
    if (letters.find(w[0]) == std::string::npos) letters += w[0];
  }
  if (letters.size() <= 2) {
    const char a = letters.empty() ? '\n' : letters[0];
    const char b = letters.size() < 2 ? a : letters[1];
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; last - at >= 16; at += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf), _mm_cmpeq_epi8(here, cr));
      const __m128i starts =
          _mm_or_si128(_mm_cmpeq_epi8(next, first), _mm_cmpeq_epi8(next, second));
      auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ends, starts)));
      for (; mask != 0; mask &= mask - 1) {
        if (startsHere(at + static_cast<std::size_t>(__builtin_ctz(mask)) + 1)) return true;
      }
    }
  }
#endif
  // The rest, from where the search stopped: a line start at the text's end holds no word.
  LineSplitter rest(text, LineBreaks::Any, at);
  for (Line line{}; rest.next(line) && line.next <= last;) {
    if (startsHere(line.next)) return true;
  }
  return false;
}

std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(const char* text,
                                                                std::size_t size) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  if (!MayHoldGenerated({text, size})) return lines;
  Finder finder(text, size, lines);
  StatementReader reader(Vocabulary::Get().words());
  reader.text(text, size, finder);
  return lines;
}

std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(
    const char* text, std::size_t size, Indenter& indenter, std::vector<MacroDefinition>* macros) {
  // The indenter's words are enough: every word that begins or decides a row is among them.
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  Finder finder(text, size, lines);
  if (macros == nullptr) {
    indenter.scanWith(text, size, finder);
    return lines;
  }
  MacroFinder definitions;
  Alongside<Finder, MacroFinder> both(finder, definitions);
  indenter.scanWith(text, size, both);
  *macros = std::move(definitions.found);
  return lines;
}

std::vector<std::pair<std::size_t, std::size_t>> GeneratedLines(
    const char* text, std::size_t size, std::vector<MacroDefinition>* macros) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  Finder finder(text, size, lines);
  if (macros == nullptr) {
    StatementReader(Vocabulary::Get().words()).text(text, size, finder);
    return lines;
  }
  MacroFinder definitions;
  Alongside<Finder, MacroFinder> both(finder, definitions);
  StatementReader(Vocabulary::Get().words()).text(text, size, both);
  *macros = std::move(definitions.found);
  return lines;
}

}  // namespace zindle::abap
