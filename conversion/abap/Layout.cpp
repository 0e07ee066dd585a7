#include "conversion/abap/Layout.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Lexer.h"
#include "conversion/abap/StatementReader.h"
#include "conversion/abap/Words.h"
#include "conversion/text/LineIndex.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// Where a token's bytes begin: the lexer points a field symbol, an escaped name and a pragma at
// their names.
std::size_t StartOf(const Token& t) noexcept {
  switch (t.kind) {
    case Token::FieldSymbol:
    case Token::EscapedName:
      return t.begin - 1;
    case Token::Pragma:
      return t.begin - 2;
    default:
      return t.begin;
  }
}

// Blanks before these are a template's literal text.
bool AfterTemplateText(Token::Kind kind) noexcept {
  return kind == Token::TemplateEnd || kind == Token::ExpressionStart;
}

// A line's tokens with their bytes: [start, end) from the line's start; a token's bytes run to
// the next one's, but for the blanks between them that are code.
template <typename Tok>
void SetEnds(std::vector<Tok>& toks, const char* line, std::size_t size) {
  for (std::size_t k = 0; k < toks.size(); ++k) {
    std::size_t end = k + 1 < toks.size() ? toks[k + 1].start : size;
    const bool text = k + 1 < toks.size() && AfterTemplateText(toks[k + 1].kind);
    if (!text && toks[k].kind != Token::Comment) {
      while (end > toks[k].start + 1 && lexer::IsBlank(line[end - 1])) --end;
    }
    toks[k].end = static_cast<std::uint32_t>(end);
  }
}

// What a token does in its statement, as the reader tells it.
enum class Role : std::uint8_t { Plain, Period, Colon, Comma };

struct Tok {
  std::uint32_t start;
  std::uint32_t end;
  Token::Kind kind;
  Role role = Role::Plain;
  bool head = false;            // its statement's first token
  std::uint16_t statement = 0;  // the first word of its statement, a word of the language
  char punct = 0;               // one byte of punctuation
  std::uint32_t serial = 0;     // its statement's number in the text
};

struct LineInfo {
  std::size_t number = 0;
  std::size_t begin = 0;  // in the text
  std::size_t end = 0;    // of its bytes, before the line end
  std::size_t next = 0;   // the next line's begin
  // Its tokens; of a line passed in skip mode (`passed`) only the first, until a rule looks at
  // the others (Pass::toksOf cuts them then).
  mutable std::vector<Tok> toks;
  mutable bool passed = false;
  Tok last;              // of a line passed: its last token (its role and statement, its end)
  bool foreign = false;  // another language's, or read twice: kept as it is
  bool read = false;     // lineRead came

  bool code() const noexcept {
    for (const Tok& t : toks) {
      if (t.kind != Token::Comment) return true;
    }
    return false;
  }
  bool blank() const noexcept { return toks.empty() && !foreign; }
  // Its last token, a comment?
  bool endsInComment() const noexcept {
    return !toks.empty() && toks.back().kind == Token::Comment;
  }
};

// The statements' kinds that the blank-line rules ask, by first word, from the rows.
struct Kinds {
  std::vector<std::uint8_t> of;  // by word
  enum : std::uint8_t {
    Opener = 1,   // begins a procedure: a block of strength 2 that no other event ends
    Closer = 2,   // ends one
    Section = 4,  // divides a class's definition
    Divider = 8,  // divides any block (WHEN, ELSE)
    Declares = 16,
  };
  static const Kinds& Get() {
    static const Kinds kinds;
    return kinds;
  }
  std::uint8_t operator()(std::uint16_t word) const noexcept {
    return word < of.size() ? of[word] : 0;
  }

 private:
  Kinds() {
    const Vocabulary& v = Vocabulary::Get();
    of.assign(v.names().size() + 1, 0);
    const auto set = [&](std::uint16_t word, std::uint8_t kind) {
      if (word < of.size()) of[word] |= kind;
    };
    for (const Vocabulary::StatementRow& row : v.statementRows()) {
      const RowRole& role = row.role;
      if (role.kind == RowRole::Opens && !role.event && !role.foreign &&
          v.blocks()[row.opens].strength == 2) {
        set(row.first, Opener);
      }
      if (role.kind == RowRole::Closes && row.strength == 2) set(row.first, Closer);
      if (role.kind == RowRole::Divides) set(row.first, row.strength >= 3 ? Section : Divider);
    }
    for (std::size_t w = 1; w < of.size(); ++w) {
      if ((v.roles(static_cast<std::uint16_t>(w)) & WordRole::Declaration) != 0) {
        of[w] |= Declares;
      }
    }
  }
};

// The reader's events for one line at a time, kept as the line's tokens and their roles.
struct Reading {
  LineInfo* line = nullptr;
  std::size_t cursor = 0;
  bool headNext = false;
  std::uint16_t statement = 0;
  std::uint32_t serial = 0;
  bool passing = false;  // the line is read in the reader's pass mode: its first token is kept

  void lineRead(const Token* tokens, std::size_t count) {
    if (line->read) {
      line->foreign = true;  // read again from a '.' that opens another language's body
      return;
    }
    line->read = true;
    line->toks.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const Token& t = tokens[k];
      Tok& tok = line->toks.emplace_back();
      tok.start = static_cast<std::uint32_t>(StartOf(t));
      tok.kind = t.kind;
      tok.punct = t.kind == Token::Punctuation && t.length == 1 ? t.text[0] : '\0';
      if (t.kind == Token::Foreign) line->foreign = true;
    }
    cursor = 0;
  }
  void statementStart() {
    headNext = true;
    statement = 0;
    ++serial;
  }
  void statementEnd() { mark(Role::Period); }
  void chainStart() { mark(Role::Colon); }
  void chainElement() { mark(Role::Comma); }
  void token(const Token* tokens, std::size_t, std::size_t i) {
    if (tokens[i].kind == Token::Foreign) line->foreign = true;
    if (passing) {
      pass(tokens[i]);
      return;
    }
    if (!line->read || i >= line->toks.size()) return;
    cursor = i;
    if (headNext && tokens[i].kind != Token::Comment) {
      line->toks[i].head = true;
      statement = tokens[i].kind == Token::Word ? tokens[i].id : 0;
      headNext = false;
    }
    if (tokens[i].kind != Token::Comment) {
      line->toks[i].statement = statement;
      line->toks[i].serial = serial;
    }
    cursor = i + 1;
  }
  // A token of a line passed: the first is kept as the line's first and last token so far.
  void pass(const Token& t) {
    if (!line->toks.empty()) {
      line->last.role = Role::Plain;
      return;
    }
    Tok& tok = line->toks.emplace_back();
    tok.start = static_cast<std::uint32_t>(StartOf(t));
    tok.kind = t.kind;
    tok.punct = t.kind == Token::Punctuation && t.length == 1 ? t.text[0] : '\0';
    if (headNext) {
      tok.head = true;
      statement = t.kind == Token::Word ? t.id : 0;
      headNext = false;
    }
    tok.statement = statement;
    tok.serial = serial;
    line->last = tok;
  }
  void mark(Role role) {
    if (passing) {
      // Of what is passed, only a '.' that ends the statement at the line's end is looked at.
      line->last.role = role == Role::Period ? Role::Period : Role::Plain;
      headNext = false;
      line->last.statement = statement;
      line->last.serial = serial;
      return;
    }
    if (!line->read || cursor >= line->toks.size()) return;
    Tok& t = line->toks[cursor++];
    t.role = role;
    if (headNext) {
      t.head = true;
      headNext = false;
    }
    t.statement = statement;
    t.serial = serial;
  }
};

// How a line may be read. Most lines of code have only single blanks between their tokens, none
// before a '.' or ',', no literal, template, comment, pragma, macro placeholder or tab, no '.' but
// at their end, and none of ')', ']', '.', ',' and ':' at their start: no rule changes such a line
// (Pass), and the reader passes it after its first token. One that has runs of blanks too
// (Aligned) is passed as well, and its tokens are cut for the alignment rule. (No "%_" either:
// those words are cut as the table knows them.)
enum class ReadAs : std::uint8_t { Full, Aligned, Pass };

// `readable` bytes from `line` on may be read; `last` is set to the end of its last token.
// `runs`: runs of blanks matter (the rule that condenses them is on).
ReadAs HowToRead(const char* line, std::size_t size, std::size_t readable, bool runs,
                 std::size_t& last) noexcept {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; readable >= at + 16 && at < size; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    const unsigned others =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) ^
        0xFFFFu;
    if (others != 0) {
      at += static_cast<std::size_t>(__builtin_ctz(others));
      break;
    }
  }
  at = std::min(at, size);
#endif
  while (at < size && line[at] == ' ') ++at;
  if (at == size || line[0] == '*') return ReadAs::Full;
  switch (line[at]) {
    case ')':
    case ']':
    case '.':
    case ',':
    case ':':
    case '\'':
    case '`':
    case '"':
    case '|':
    case '{':
    case '}':
    case '\t':
      return ReadAs::Full;
    default:
      break;
  }
  last = size;
  while (line[last - 1] == ' ') --last;
  bool aligned = false;  // a run of blanks
  std::size_t i = at + 1;
#if defined(__SSE2__)
  const auto is = [](__m128i v, char x) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(x)); };
  for (; i < last && readable >= i + 16; i += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i - 1));
    __m128i bad =
        _mm_or_si128(_mm_or_si128(is(c, '\''), is(c, '`')), _mm_or_si128(is(c, '"'), is(c, '|')));
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(is(c, '{'), is(c, '}')), is(c, '\t')));
    const __m128i blankBefore = is(b, ' ');
    const __m128i period = is(c, '.');
    bad = _mm_or_si128(bad, _mm_and_si128(blankBefore, _mm_or_si128(is(c, ','), period)));
    bad = _mm_or_si128(bad, _mm_and_si128(is(b, '#'), is(c, '#')));
    bad = _mm_or_si128(bad, _mm_and_si128(is(b, '%'), is(c, '_')));
    const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    bad = _mm_or_si128(bad, _mm_and_si128(is(b, '&'), isDigit));
    const std::size_t n = std::min<std::size_t>(16, last - i);
    const unsigned in = n == 16 ? 0xFFFFu : (1u << n) - 1;
    // A '.' only as the last byte.
    const unsigned lastPeriod = i + n == last ? 1u << (n - 1) : 0u;
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(bad)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(period)) & ~lastPeriod);
    if ((hits & in) != 0) return ReadAs::Full;
    const unsigned blankRuns =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(blankBefore, is(c, ' '))));
    aligned |= (blankRuns & in) != 0;
  }
#else
  static_cast<void>(readable);
#endif
  for (; i < last; ++i) {
    const char c = line[i];
    const char before = line[i - 1];
    switch (c) {
      case '\'':
      case '`':
      case '"':
      case '|':
      case '{':
      case '}':
      case '\t':
        return ReadAs::Full;
      case ' ':
        aligned |= before == ' ';
        break;
      case ',':
        if (before == ' ') return ReadAs::Full;
        break;
      case '.':
        if (before == ' ' || i + 1 != last) return ReadAs::Full;
        break;
      case '#':
        if (before == '#') return ReadAs::Full;
        break;
      case '_':
        if (before == '%') return ReadAs::Full;
        break;
      default:
        if (before == '&' && c >= '0' && c <= '9') return ReadAs::Full;
        break;
    }
  }
  return aligned && runs ? ReadAs::Aligned : ReadAs::Pass;
}

bool SameBytes(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

class Pass {
 public:
  Pass(std::string_view text, const LayoutRules& rules, const Runs* allowed)
      : text_(text),
        rules_(rules),
        allowed_(allowed),
        kinds_(Kinds::Get()),
        reader_(Vocabulary::Get().words()) {}

  std::vector<LayoutEdit> run() {
    readLines(0, text_.size());
    return finish();
  }

  // Reads the lines from byte `from` to `to` (their starts) itself; `fresh`: with a reader that
  // begins anew there.
  void readLines(std::size_t from, std::size_t to, bool fresh = false) {
    if (from >= to) return;
    if (fresh) reader_ = StatementReader(Vocabulary::Get().words());
    const char* p = text_.data();
    const std::size_t size = text_.size();
    LineSplitter splitter(text_.substr(0, to), LineBreaks::Any, from);
    for (Line l{}; splitter.next(l);) {
      const std::size_t at = l.begin, end = l.end;
      beginLine(l, reader_.inForeignBody());
      std::size_t last = 0;
      const ReadAs how = current_.foreign || reader_.inExpression()
                             ? ReadAs::Full
                             : HowToRead(p + at, end - at, size - at, rules_.condense, last);
      if (how != ReadAs::Full) {
        current_.passed = true;
        reading_.passing = true;
        reader_.passLine(p + at, end - at, size - at, reading_);
        reading_.passing = false;
        // What the rules ask of its last token: whether it ends the statement, and where.
        current_.last.end = static_cast<std::uint32_t>(last);
        current_.last.start = static_cast<std::uint32_t>(last - 1);
        if (how == ReadAs::Aligned) toksOf(current_);
        arrive();
      } else {
        reader_.line(p + at, end - at, size - at, reading_);
        endLine();
      }
    }
  }

  // Fed by another's reading, line by line: `foreign`, the line begins inside another
  // language's body.
  void beginLine(const Line& l, bool foreign) {
    if (l.next > l.end) {
      endSize_ = l.next - l.end;
      end_[0] = text_[l.end];
      if (endSize_ > 1) end_[1] = text_[l.end + 1];
    }
    current_.number = number_++;
    current_.begin = l.begin;
    current_.end = l.end;
    current_.next = l.next;
    current_.toks.clear();
    current_.read = false;
    current_.passed = false;
    current_.foreign = foreign;
    reading_.line = &current_;
  }
  Reading& reading() noexcept { return reading_; }
  void endLine() {
    SetEnds(current_.toks, text_.data() + current_.begin, current_.end - current_.begin);
    arrive();
  }
  std::vector<LayoutEdit> finish() {
    closeRun(text_.size(), nullptr);
    if (pendingCode_) judge(pending_, havePrev_ ? &prev_ : nullptr, nullptr);
    std::stable_sort(edits_.begin(), edits_.end(), [](const LayoutEdit& a, const LayoutEdit& b) {
      return a.edit.at < b.edit.at;
    });
    return std::move(edits_);
  }

 private:
  bool allowed(std::size_t line) const noexcept {
    if (allowed_ == nullptr) return true;
    const auto it = std::upper_bound(
        allowed_->begin(), allowed_->end(), line,
        [](std::size_t l, const std::pair<std::size_t, std::size_t>& r) { return l < r.first; });
    return it != allowed_->begin() && std::prev(it)->second >= line;
  }
  // The tokens of a line, all of them: a line passed has them cut now, as the reader cuts them
  // (no literal, template or comment in it), with its statement's and its last token's roles;
  // the roles of a chain's ':' and ',' on it stay plain, which no rule on such a line asks.
  const std::vector<Tok>& toksOf(const LineInfo& line) const {
    if (!line.passed) return line.toks;
    const Tok first = line.toks[0];
    Cut(line, line.toks);
    line.toks[0].head = first.head;
    for (Tok& t : line.toks) {
      t.statement = first.statement;
      t.serial = first.serial;
    }
    line.toks.back().role = line.last.role;
    line.passed = false;
    return line.toks;
  }
  // The tokens of a line passed, with their kinds and bytes.
  void Cut(const LineInfo& line, std::vector<Tok>& toks) const {
    cutter_.line(text_.data() + line.begin, line.end - line.begin, text_.size() - line.begin, cut_);
    toks.clear();
    for (const Token& t : cut_) {
      Tok& tok = toks.emplace_back();
      tok.start = static_cast<std::uint32_t>(StartOf(t));
      tok.kind = t.kind;
      tok.punct = t.kind == Token::Punctuation && t.length == 1 ? t.text[0] : '\0';
    }
    SetEnds(toks, text_.data() + line.begin, line.end - line.begin);
  }
  // Whether a token of a line passed may begin in the column: a byte of its code stands there.
  bool mayBeginAt(const LineInfo& line, std::size_t column) const noexcept {
    return column < line.last.end && text_[line.begin + column] != ' ';
  }
  // A line's last token, and its last token of code (a line passed has no comment).
  static const Tok& Back(const LineInfo& line) noexcept {
    return line.passed ? line.last : line.toks.back();
  }
  std::string_view bytes(const LineInfo& line, const Tok& t) const noexcept {
    return text_.substr(line.begin + t.start, t.end - t.start);
  }
  // `of`: the line whose line end a new line break takes (the last one seen where it has none).
  void add(std::size_t at, std::size_t old, std::size_t blanks, std::size_t line,
           const LineInfo* of = nullptr, bool followsIndent = false) {
    LineEdit e{at, static_cast<std::uint32_t>(old), static_cast<std::uint32_t>(blanks)};
    if (of != nullptr) {
      e.breaks = 1;
      std::string_view end = text_.substr(of->end, of->next - of->end);
      if (end.empty()) {
        end = endSize_ == 0 ? std::string_view("\n") : std::string_view(end_, endSize_);
      }
      e.endSize = static_cast<std::uint8_t>(end.size());
      std::memcpy(e.end, end.data(), end.size());
    }
    edits_.push_back({e, line, followsIndent});
  }

  // A line read: what it closes and begins.
  void arrive() {
    LineInfo& line = current_;
    if (line.blank()) {
      blankSinceCode_ = true;
      // Only blanks: a line of a run.
      if (run_ == 0) runFirst_ = line.number, runBegin_ = line.begin;
      ++run_;
      return;
    }
    closeRun(line.begin, &line);
    if (!line.code()) {
      commentBlank(line);
      afterComment_ = true;
      return;
    }
    if (pendingCode_) {
      judge(pending_, havePrev_ ? &prev_ : nullptr, &line);
      if (!line.foreign) between(line);
      std::swap(prev_, pending_);
      havePrev_ = true;
    }
    std::swap(pending_, current_);
    pendingCode_ = true;
    afterComment_ = false;
    blankSinceCode_ = false;
    blanksBefore_ = 0;
  }

  // Blank lines from line runFirst_ (at byte runBegin_) up to `to`, the next line's begin (the
  // text's end when `after` is none).
  void closeRun(std::size_t to, const LineInfo* after) {
    const std::size_t count = run_;
    run_ = 0;
    blanksBefore_ = count;
    if (count == 0 || rules_.blankLines < 0) return;
    std::size_t keep = static_cast<std::size_t>(rules_.blankLines);
    const bool afterCode = pendingCode_ && !afterComment_ && pending_.number + 1 == runFirst_;
    if (afterCode && !pending_.foreign) {
      // Right after a procedure's first statement or a class section's: none.
      const Tok& last = lastCode(pending_);
      if (last.role == Role::Period && (kinds_(last.statement) & (Kinds::Opener | Kinds::Section)))
        keep = 0;
    }
    if (after != nullptr && after->code() && !after->foreign && after->toks[0].head &&
        (kinds_(after->toks[0].statement) & Kinds::Closer) != 0) {
      keep = 0;  // right before a procedure's end
    }
    if (count <= keep) return;
    // The lines from runFirst_ + keep on go.
    std::size_t first = runFirst_ + keep;
    for (std::size_t l = first; l < runFirst_ + count; ++l) {
      if (!allowed(l)) return;
    }
    std::size_t from = runBegin_;
    LineSplitter splitter(text_, LineBreaks::Any, runBegin_);
    for (Line l{}; keep > 0 && splitter.next(l); --keep) from = l.next;
    if (from < to) add(from, to - from, 0, first);
  }

  static const Tok& lastCode(const LineInfo& line) noexcept {
    if (line.passed) return line.last;
    std::size_t k = line.toks.size();
    while (k > 0 && line.toks[k - 1].kind == Token::Comment) --k;
    return line.toks[k == 0 ? 0 : k - 1];
  }

  // What goes between the code line before and the next one, `line`: the bracket that begins it,
  // a blank line between procedures or after the declarations.
  void between(LineInfo& line) {
    const LineInfo& before = pending_;
    const Tok& first = line.toks[0];
    const bool adjacent = before.number + 1 == line.number && !before.foreign;
    // Blank lines between them that all go come together with the join: the edit that takes
    // them (before the edits of the line before, which are judged after it) is replaced.
    auto blanks = edits_.end();
    if (!afterComment_ && !before.foreign && before.number + 1 + blanksBefore_ == line.number) {
      for (auto e = edits_.rbegin(); e != edits_.rend() && e->edit.at >= before.begin; ++e) {
        if (e->edit.at == before.next && e->edit.at + e->edit.old == line.begin) {
          blanks = std::prev(e.base());
          break;
        }
      }
    }
    if (rules_.bracketsAtLineEnd && (adjacent || blanks != edits_.end()) && !first.head &&
        !endsOpen(before) &&
        (first.punct == ')' || first.punct == ']' || first.role == Role::Period) &&
        allowed(before.number) && allowed(line.number)) {
      if (!adjacent) edits_.erase(blanks);
      const std::size_t at = before.begin + Back(before).end;
      add(at, line.begin + first.start - at, first.role == Role::Period ? 0 : 1, before.number);
      edits_.back().joins = true;
      return;
    }
    // A '.' or a chain's ',' alone on its line after the code's line, or after comment lines
    // that follow it, goes to the end of the code: the line goes.
    if (rules_.condense && line.toks.size() == 1 && !first.head &&
        (first.role == Role::Period || first.role == Role::Comma) && !before.foreign &&
        !endsOpen(before) && !blankSinceCode_ && allowed(line.number)) {
      bool open = true;
      for (std::size_t l = before.number; l <= line.number && open; ++l) open = allowed(l);
      if (open) {
        add(before.begin + Back(before).end, 0, 0, before.number);
        edits_.back().edit.mark = text_[line.begin + first.start];
        // The last line without a line end takes the one before it along.
        std::size_t from = line.begin;
        if (line.next == line.end && from > 0) {
          from -= EndLength(text_.substr(0, from));
        }
        add(from, line.next - from, 0, line.number);
        line.foreign = true;  // gone: nothing more of it
        return;
      }
    }
    if (rules_.blankLines >= 1 && blanksBefore_ == 0 && !afterComment_ && adjacent && first.head &&
        allowed(line.number)) {
      const Tok& last = lastCode(before);
      if (last.role == Role::Period && blankBetween(last.statement, first.statement)) {
        add(before.end, 0, 0, before.number, &before);
      }
    }
  }

  // Whether the line ends in what runs to its end: a comment, a literal or a template's text
  // left open (what came after it would be its text).
  bool endsOpen(const LineInfo& line) const noexcept {
    if (line.toks.empty()) return true;
    const Tok& last = Back(line);
    if (last.kind == Token::Comment || last.kind == Token::TemplateStart ||
        last.kind == Token::ExpressionEnd) {
      return true;
    }
    if (last.kind != Token::Literal) return false;
    const std::string_view b = bytes(line, last);
    if (b[0] != '\'' && b[0] != '`') return false;
    // Closed by an odd run of its delimiter: a doubled one stands for one.
    std::size_t run = 0;
    while (run + 1 < b.size() && b[b.size() - 1 - run] == b[0]) ++run;
    return run % 2 == 0;
  }

  // A whole-line '"' comment: its blank after the '"'.
  void commentBlank(const LineInfo& line) {
    if (!rules_.spaceMissing || line.foreign || !allowed(line.number)) return;
    for (const Tok& t : line.toks) addCommentBlank(line, t);
  }
  void addCommentBlank(const LineInfo& line, const Tok& t) {
    const std::string_view c = bytes(line, t);
    if (c.size() < 2 || c[0] != '"') return;
    const char second = c[1];
    if (lexer::IsBlank(second) || second == '!' || second == '#') return;
    if (c.find_first_not_of('"') == std::string_view::npos) return;
    add(line.begin + t.start + 1, 0, 1, line.number);
  }

  // Whether the token k of `line` stands in the column of the same token, or of a token after
  // the same one, on a line of code beside it.
  // Whether token k of `line` lines up with a line of code beside it, and whether what it lines
  // up with keeps its column there (no run of blanks before it on its line could go).
  enum class Column : std::uint8_t { None, Moving, Kept };
  Column aligned(const LineInfo& line, std::size_t k, const LineInfo* above,
                 const LineInfo* below) const {
    const Tok& t = line.toks[k];
    Column found = Column::None;
    for (const LineInfo* other : {above, below}) {
      if (other == nullptr || other->foreign) continue;
      if (other->passed && !mayBeginAt(*other, t.start)) continue;
      const std::vector<Tok>& o = toksOf(*other);
      // Lines of the same kind: statements with the same first word (assignments: a name),
      // or a line that goes on with a statement.
      if (line.toks[0].head && o[0].head && line.toks[0].statement != o[0].statement) continue;
      const auto j = static_cast<std::size_t>(
          std::lower_bound(o.begin(), o.end(), t.start,
                           [](const Tok& a, std::uint32_t s) { return a.start < s; }) -
          o.begin());
      if (j >= o.size() || o[j].start != t.start) continue;
      bool meant = false;
      if (j == 0) {
        // The start of a line that goes on with the statement: a chain's element, an operand.
        meant = !o[0].head && o[0].serial == t.serial;
      } else if (t.punct != ')' && t.punct != ']' &&
                 SameBytes(bytes(line, t), bytes(*other, o[j]))) {
        // (Closing brackets line up by chance: calls of one shape on lines beside each other.)
        meant = true;
      } else {
        // Padded: where the other line pads its token to the column too (a table's column), or
        // after the same token in the same column (values after a column of '=').
        const bool padded = t.start - line.toks[k - 1].end > 1;
        meant = padded && (o[j].start - o[j - 1].end > 1 ||
                           (o[j - 1].start == line.toks[k - 1].start &&
                            SameBytes(bytes(line, line.toks[k - 1]), bytes(*other, o[j - 1]))));
      }
      if (!meant) continue;
      bool kept = true;
      for (std::size_t i = 1; i + 1 <= j && kept; ++i) kept = o[i].start - o[i - 1].end <= 1;
      if (kept) return Column::Kept;
      found = Column::Moving;
    }
    return found;
  }

  // The edits inside a line of code, with its neighbours of code for the columns meant.
  void judge(const LineInfo& line, const LineInfo* above, const LineInfo* below) {
    if (line.passed) {
      // No rule changes it: what it does to the state. Its brackets are tracked when a line
      // after it in the statement asks (a literal glued to a call's bracket).
      headSeen(line.toks[0]);
      if (!rules_.spaceMissing) return;
      if (line.last.role == Role::Period) {
        untracked_.clear();
        calls_.clear();
      } else {
        untracked_.emplace_back(line.begin, line.end);
      }
      return;
    }
    if (rules_.spaceMissing && !untracked_.empty()) trackPassed();
    if (line.foreign || !allowed(line.number) || !mayChange(line)) {
      for (std::size_t k = 0; k < line.toks.size(); ++k) {
        if (rules_.spaceMissing) track(line.toks[k], isCall(line.toks, k));
        headSeen(line.toks[k]);
      }
      return;
    }
    const std::vector<Tok>& toks = line.toks;
    std::uint8_t firstKind = 0;
    if (!toks.empty() && toks[0].head) firstKind = kinds_(toks[0].statement);
    std::size_t statements = 0;
    // How far the edits so far have moved the rest of the line to the left: a token kept in its
    // column for the lines beside it takes up the difference in the blanks before it.
    long long shift = 0;
    bool split = false;
    for (std::size_t k = 0; k < toks.size(); ++k) {
      const Tok& t = toks[k];
      if (t.head) ++statements;
      const bool call = isCall(toks, k);
      if (k == 0) {
        track(t, call);
        headSeen(t);
        continue;
      }
      const Tok& before = toks[k - 1];
      const std::size_t gap = t.start - before.end;
      const std::size_t at = line.begin + before.end;
      if (AfterTemplateText(t.kind)) {
        track(t, call);
        continue;
      }
      if (t.kind == Token::Comment) {
        if (rules_.spaceMissing) {
          if (gap == 0) add(at, 0, 1, line.number);
          addCommentBlank(line, t);
        }
        continue;
      }
      // (Not a '*': in the first column it would make a comment of its line.)
      if (rules_.oneStatementPerLine && t.head && before.role == Role::Period &&
          text_[line.begin + t.start] != '*' &&
          !(rules_.keepDividerLines && statements == 2 && (firstKind & Kinds::Divider))) {
        add(at, gap, toks[0].start, line.number, &line, true);
        if (blankBetween(before.statement, t.statement)) edits_.back().edit.breaks = 2;
        track(t, call);
        headSeen(t);
        shift = 0;
        split = true;
        continue;
      }
      std::size_t blanks = gap;
      if (rules_.condense && (t.role == Role::Period || t.role == Role::Comma)) {
        blanks = 0;
      } else if (rules_.spaceMissing && gap == 0 && LiteralGlued(line, before, t)) {
        blanks = 1;
      } else if (rules_.condense && !split && (gap > 1 || (shift != 0 && gap > 0))) {
        switch (aligned(line, k, above, below)) {
          case Column::None:
            blanks = 1;
            break;
          case Column::Moving:
            break;  // as the column it lines up with moves
          case Column::Kept:
            blanks = static_cast<std::size_t>(std::max(1LL, static_cast<long long>(gap) + shift));
            break;
        }
      } else if (rules_.condense && split && gap > 1) {
        blanks = 1;  // a line of its own now: its columns were another line's
      }
      if (blanks != gap) add(at, gap, blanks, line.number);
      shift += static_cast<long long>(gap) - static_cast<long long>(blanks);
      track(t, call);
      headSeen(t);
    }
  }

  // Whether token k is a call's '(': glued to a name, a '#' or a call before it.
  static bool isCall(const std::vector<Tok>& toks, std::size_t k) noexcept {
    const Tok& t = toks[k];
    return k > 0 && t.punct == '(' && toks[k - 1].end == t.start &&
           (toks[k - 1].kind == Token::Word || toks[k - 1].punct == '#' ||
            toks[k - 1].punct == ')');
  }

  // Whether any rule may change the line: most lines of code have single blanks between their
  // tokens, no statement after another's '.', no comment and no literal.
  bool mayChange(const LineInfo& line) const noexcept {
    const std::vector<Tok>& toks = line.toks;
    for (std::size_t k = 0; k < toks.size(); ++k) {
      const Tok& t = toks[k];
      if (t.kind == Token::Comment || t.kind == Token::Literal) return true;
      if (k == 0 || AfterTemplateText(t.kind)) continue;
      if (t.head) return true;  // a statement after another's '.'
      const std::size_t gap = t.start - toks[k - 1].end;
      if (gap > 1 || (gap > 0 && (t.role == Role::Period || t.role == Role::Comma))) return true;
      if (gap == 0 && toks[k - 1].kind == Token::Literal) return true;
    }
    return false;
  }

  // A text literal glued to a word before it or to a call's bracket, or a call's ')' glued to
  // the literal before it.
  bool LiteralGlued(const LineInfo& line, const Tok& before, const Tok& t) const {
    const auto text = [&](const Tok& x) {
      if (x.kind != Token::Literal) return false;
      const char c = text_[line.begin + x.start];
      return c == '\'' || c == '`';
    };
    if (text(t)) {
      return before.kind == Token::Word ||
             (before.punct == '(' && !calls_.empty() && calls_.back());
    }
    return t.punct == ')' && text(before) && !calls_.empty() && calls_.back();
  }

  // The brackets of the lines of the statement passed so far.
  void trackPassed() {
    LineInfo line;
    std::vector<Tok> toks;
    for (const auto& [begin, end] : untracked_) {
      line.begin = begin;
      line.end = end;
      Cut(line, toks);
      for (std::size_t k = 0; k < toks.size(); ++k) track(toks[k], isCall(toks, k));
    }
    untracked_.clear();
  }

  // The brackets open in the statement: whether each is a call's.
  void track(const Tok& t, bool call) {
    if (t.punct == '(' || t.punct == '[') {
      calls_.push_back(call);
    } else if ((t.punct == ')' || t.punct == ']') && !calls_.empty()) {
      calls_.pop_back();
    } else if (t.role == Role::Period) {
      calls_.clear();
    }
  }

  // Whether a blank line goes between a statement that begins with `was` and the next, with
  // `is`: between procedures, and after a procedure's declarations where they stand apart.
  bool blankBetween(std::uint16_t was, std::uint16_t is) const noexcept {
    if (rules_.blankLines < 1) return false;
    const std::uint8_t a = kinds_(was);
    const std::uint8_t b = kinds_(is);
    if ((a & Kinds::Closer) && (b & Kinds::Opener)) return true;
    return rules_.declarationsApart && declarationsOnly_ && (a & Kinds::Declares) &&
           !(b & Kinds::Declares) && !(b & Kinds::Closer);
  }

  // Where the procedure's statements stand: declarations only so far, or more.
  void headSeen(const Tok& t) {
    if (!t.head) return;
    const std::uint8_t kind = kinds_(t.statement);
    if (kind & Kinds::Opener) {
      declarationsOnly_ = true;
    } else if (!(kind & Kinds::Declares)) {
      declarationsOnly_ = false;
    }
  }
  void updateState(const LineInfo& line) {
    for (const Tok& t : line.toks) headSeen(t);
  }

  std::string_view text_;
  LayoutRules rules_;
  const Runs* allowed_;
  const Kinds& kinds_;
  StatementReader reader_;
  Reading reading_;
  std::size_t number_ = 0;  // of the next line
  char end_[2] = {};        // the last line end seen
  std::size_t endSize_ = 0;
  LineInfo current_;
  LineInfo pending_;  // the last line of code, its own edits still to come
  bool pendingCode_ = false;
  LineInfo prev_;  // the line of code before it
  bool havePrev_ = false;
  bool afterComment_ = false;    // a comment line came since the last line of code
  bool blankSinceCode_ = false;  // and a blank line
  std::size_t run_ = 0;          // blank lines in a row so far
  std::size_t runFirst_ = 0;
  std::size_t runBegin_ = 0;
  std::size_t blanksBefore_ = 0;  // in the run that ended before the line arriving
  bool declarationsOnly_ = false;
  std::vector<bool> calls_;
  Runs untracked_;        // the lines passed since calls_ was last tracked: their bytes
  mutable Lexer cutter_;  // no word is looked up: the tokens' kinds and bytes are all it gives
  mutable std::vector<Token> cut_;
  std::vector<LayoutEdit> edits_;
};

// Whether the layout edits of a text's later lines are the same read from the statement that
// begins `line` (its bytes, without its line end, the statement's first token its first) as
// from the text's start: nothing the rules carry from statement to statement reaches past it (a
// procedure begins there, or a statement that declares nothing), as long as the lines read hold
// a statement before the lines asked and one after them.
// The first token of a line that a statement begins: false for a pragma or a comment.
bool FirstOf(std::string_view line, Token& t) {
  Lexer lexer(Vocabulary::Get().words());
  lexer.begin(line.data(), line.size(), line.size());
  // (A pragma before the statement's first word: not looked at further.)
  return lexer.next(t) && t.kind != Token::Pragma && t.kind != Token::Comment;
}
bool MayBeginAt(std::string_view line) {
  Token t;
  if (!FirstOf(line, t)) return false;
  const std::uint8_t kind = Kinds::Get()(t.kind == Token::Word ? t.id : 0);
  return (kind & Kinds::Opener) != 0 || (kind & Kinds::Declares) == 0;
}
// Whether a statement that begins `line` may open another language's body, whose end word begins
// the statement after it on the body's last line.
bool MayOpenForeign(std::string_view line);

}  // namespace

bool LayoutMayReadFrom(std::string_view text, const LineIndex& index, const Runs& statements,
                       std::size_t line) {
  const auto k =
      static_cast<std::size_t>(std::lower_bound(statements.begin(), statements.end(), line,
                                                [](const std::pair<std::size_t, std::size_t>& s,
                                                   std::size_t l) { return s.first < l; }) -
                               statements.begin());
  return k == 0 || (statements[k - 1].second < line &&
                    !MayOpenForeign(index.content(text, statements[k - 1].first)));
}

namespace {

bool MayOpenForeign(std::string_view line) {
  Token t;
  if (!FirstOf(line, t)) return true;
  for (const Vocabulary::ForeignOpener& o : Vocabulary::Get().foreignOpeners()) {
    if (t.kind == Token::Word && o.first == t.id) return true;
  }
  return false;
}

}  // namespace

struct LayoutReading::Impl {
  Pass pass;
};

LayoutReading::LayoutReading(std::string_view text, const LayoutRules& rules, const Runs* allowed)
    : impl_(rules.any() ? new Impl{Pass(text, rules, allowed)} : nullptr) {}
LayoutReading::~LayoutReading() = default;
void LayoutReading::beginLine(std::size_t begin, std::size_t end, std::size_t next, bool foreign) {
  impl_->pass.beginLine(Line{origin_ + begin, origin_ + end, origin_ + next}, foreign);
}
void LayoutReading::readLines(std::size_t from, std::size_t to) {
  impl_->pass.readLines(from, to, true);
}
void LayoutReading::lineRead(const Token* tokens, std::size_t count) {
  impl_->pass.reading().lineRead(tokens, count);
}
void LayoutReading::statementStart() { impl_->pass.reading().statementStart(); }
void LayoutReading::statementEnd() { impl_->pass.reading().statementEnd(); }
void LayoutReading::chainStart() { impl_->pass.reading().chainStart(); }
void LayoutReading::chainElement() { impl_->pass.reading().chainElement(); }
void LayoutReading::token(const Token* tokens, std::size_t count, std::size_t i) {
  impl_->pass.reading().token(tokens, count, i);
}
void LayoutReading::endLine() { impl_->pass.endLine(); }
std::vector<LayoutEdit> LayoutReading::edits() {
  return impl_ == nullptr ? std::vector<LayoutEdit>{} : impl_->pass.finish();
}

std::vector<LayoutEdit> LayoutEdits(std::string_view text, const LayoutRules& rules,
                                    const Runs* allowed) {
  if (!rules.any() || text.empty()) return {};
  return Pass(text, rules, allowed).run();
}

// Each run from the start of a line where a statement before it begins that no statement before
// ends on and that MayBeginAt, to the end of the first statement that begins after it; runs whose
// readings overlap read as one.
std::vector<LayoutEdit> LayoutEditsAround(std::string_view text, const LineIndex& index,
                                          const Runs& statements, const LayoutRules& rules,
                                          const Runs& allowed) {
  std::vector<LayoutEdit> edits;
  if (allowed.empty()) return edits;
  const auto since = [&](std::size_t line) {  // the first statement that begins at `line` or after
    return static_cast<std::size_t>(
        std::lower_bound(statements.begin(), statements.end(), line,
                         [](const std::pair<std::size_t, std::size_t>& s, std::size_t l) {
                           return s.first < l;
                         }) -
        statements.begin());
  };
  const auto windowOf = [&](const std::pair<std::size_t, std::size_t>& run) {
    std::size_t from = 0;
    // A statement that begins its line, after one that does too and opens no other language's
    // body (whose end word begins the line of the statement after it).
    const auto clean = [&](std::size_t k) {
      return k == 0 || statements[k - 1].second < statements[k].first;
    };
    for (std::size_t k = since(run.first); k-- > 0;) {
      const std::pair<std::size_t, std::size_t>& s = statements[k];
      if (clean(k) &&
          (k == 0 ||
           (clean(k - 1) && !MayOpenForeign(index.content(text, statements[k - 1].first)))) &&
          MayBeginAt(index.content(text, s.first))) {
        from = s.first;
        break;
      }
    }
    const std::size_t after = since(run.second + 1);
    // Without a statement after the run among those known: on to the text's end.
    const std::size_t to = after < statements.size() && statements[after].second + 1 < index.lines()
                               ? statements[after].second
                               : std::string_view::npos;
    return std::pair{from, to};
  };
  constexpr std::size_t kEnd = std::string_view::npos;
  for (std::size_t r = 0; r < allowed.size();) {
    auto [from, to] = windowOf(allowed[r]);
    Runs inside;
    for (; r < allowed.size(); ++r) {
      if (!inside.empty() && to != kEnd) {
        const auto [first, last] = windowOf(allowed[r]);
        if (first > to) break;
        to = last == kEnd ? kEnd : std::max(to, last);
      }
      inside.emplace_back(allowed[r].first - from, allowed[r].second - from);
    }
    const std::size_t begin = index.start(from);
    const std::size_t end = to == kEnd ? text.size() : index.start(to + 1);
    for (LayoutEdit e : LayoutEdits(text.substr(begin, end - begin), rules, &inside)) {
      e.edit.at += begin;
      e.line += from;
      edits.push_back(e);
    }
    if (to == kEnd) break;
  }
  return edits;
}

TokenSequence TokensOf(std::string_view text, bool commentBlank) {
  TokenSequence sequence;
  struct Collect {
    LineInfo* line;
    Reading reading;
    void lineRead(const Token* t, std::size_t n) { reading.lineRead(t, n); }
    void statementStart() {}
    void statementEnd() {}
    void chainStart() {}
    void chainElement() {}
    void token(const Token* tokens, std::size_t, std::size_t i) {
      if (tokens[i].kind == Token::Foreign && !line->read) {
        Tok& tok = line->toks.emplace_back();
        tok.start = tokens[i].begin;
        tok.kind = Token::Foreign;
      }
    }
  };
  LineInfo line;
  Collect collect{&line, {}};
  collect.reading.line = &line;
  StatementReader reader(Vocabulary::Get().words());
  const char* p = text.data();
  LineSplitter splitter(text);
  for (Line l{}; splitter.next(l);) {
    const std::size_t at = l.begin, end = l.end;
    line.toks.clear();
    line.read = false;
    reader.line(p + at, end - at, text.size() - at, collect);
    SetEnds(line.toks, p + at, end - at);
    for (const Tok& t : line.toks) {
      std::string_view b = text.substr(at + t.start, t.end - t.start);
      if (t.kind == Token::Comment) {
        if (commentBlank && b.size() > 1 && b[0] == '"' && b[1] == ' ') {
          sequence.comments.push_back(std::string(1, '"').append(b.substr(2)));
        } else {
          sequence.comments.emplace_back(b);
        }
      } else if (t.kind == Token::Foreign) {
        // Another language's code: its bytes but for blanks at its ends.
        while (!b.empty() && lexer::IsBlank(b.back())) b.remove_suffix(1);
        sequence.code.emplace_back(b);
      } else {
        sequence.code.emplace_back(b);
      }
    }
  }
  return sequence;
}

}  // namespace zindle::abap
