#include "conversion/abap/Layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
  std::uint32_t start;  // its column: once its line is judged, the one it will have
  std::uint32_t end;
  std::uint32_t from;  // where its bytes begin in its line
  Token::Kind kind;
  Role role = Role::Plain;
  bool head = false;            // its statement's first token
  std::uint16_t statement = 0;  // the first word of its statement, a word of the language
  char punct = 0;               // one byte of punctuation
  std::uint32_t serial = 0;     // its statement's number in the text
};

// A line's splitAt where no token of it begins a line of its own.
constexpr std::size_t kNoSplit = SIZE_MAX;

struct LineInfo {
  std::size_t number = 0;
  std::size_t begin = 0;  // in the text
  std::size_t end = 0;    // of its bytes, before the line end
  std::size_t next = 0;   // the next line's begin
  // Its tokens; of a line passed in skip mode (`passed`) only the first, until a rule looks at
  // the others (Pass::toksOf cuts them then).
  mutable std::vector<Tok> toks;
  mutable bool passed = false;
  Tok last;  // of a line passed: its last token (its role and statement, its end)
  // Of a line passed: the role the reader gave each of its ',' and ':' in turn (a chain's or none).
  std::vector<Role> marks;
  bool foreign = false;     // another language's, or read twice: kept as it is
  bool read = false;        // lineRead came
  bool joined = false;      // goes to the end of the line before
  bool gone = false;        // its '.' or ',' goes up to the code before: the line goes
  std::size_t row = 0;      // its number once this run's lines come and go, for lines beside
  std::size_t splitAt = 0;  // its first token that begins a line of its own, or kNoSplit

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
      tok.start = tok.from = static_cast<std::uint32_t>(StartOf(t));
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
      if (t.kind == Token::Punctuation && t.length == 1 && (t.text[0] == ',' || t.text[0] == ':')) {
        line->marks.push_back(Role::Plain);
      }
      return;
    }
    Tok& tok = line->toks.emplace_back();
    tok.start = tok.from = static_cast<std::uint32_t>(StartOf(t));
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
      if (role != Role::Period) line->marks.push_back(role);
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
        current_.last.start = current_.last.from = static_cast<std::uint32_t>(last - 1);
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
    current_.marks.clear();
    current_.joined = false;
    current_.gone = false;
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
    if (pendingCode_) judge(pending_, above(), nullptr);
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
  // (no literal, template or comment in it), with its statement's and its last token's roles,
  // and those of a chain's ':' and ',' (a column lines up with no chain's ',').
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
    std::size_t marked = 0;
    for (const Tok& t : line.toks) marked += t.punct == ',' || t.punct == ':';
    if (marked == line.marks.size()) {
      auto role = line.marks.begin();
      for (Tok& t : line.toks) {
        if (t.punct == ',' || t.punct == ':') t.role = *role++;
      }
    }
    line.passed = false;
    return line.toks;
  }
  // The tokens of a line passed, with their kinds and bytes.
  void Cut(const LineInfo& line, std::vector<Tok>& toks) const {
    cutter_.line(text_.data() + line.begin, line.end - line.begin, text_.size() - line.begin, cut_);
    toks.clear();
    for (const Token& t : cut_) {
      Tok& tok = toks.emplace_back();
      tok.start = tok.from = static_cast<std::uint32_t>(StartOf(t));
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
    return text_.substr(line.begin + t.from, t.end - t.start);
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
      // Only blanks: a line of a run.
      if (run_ == 0) runFirst_ = line.number, runBegin_ = line.begin;
      ++run_;
      return;
    }
    closeRun(line.begin, &line);
    line.row = static_cast<std::size_t>(static_cast<long long>(line.number) + rows_);
    if (!line.code()) {
      commentBlank(line);
      afterComment_ = true;
      return;
    }
    if (pendingCode_) {
      // First what goes between them: a line that joins the one before is no line beside it.
      if (!line.foreign) between(line);
      // A line gone is no line: the code before stays the line before the next one.
      if (line.gone) {
        ++gone_;
        goneTok_ = line.toks[0];
        return;
      }
      line.splitAt = firstSplit(line);
      added_ = 0;
      judge(pending_, above(), pending_.joined || line.joined ? nullptr : &line);
      // The lines its splits add come before this one.
      line.row += added_;
      rows_ += static_cast<long long>(added_);
      // A line of one word going on with its statement (EXPORTING, CHANGING) is passed as a
      // comment line is: the parameters under it line up with those before it.
      const Tok& t = pending_.toks[0];
      if (!(havePrev_ && !t.head && t.kind == Token::Word && prev_.toks[0].serial == t.serial &&
            oneToken(pending_))) {
        std::swap(prev_, pending_);
      }
      havePrev_ = true;
    }
    if (!pendingCode_) line.splitAt = firstSplit(line);
    std::swap(pending_, current_);
    gone_ = 0;
    pendingCode_ = true;
    afterComment_ = false;
    blankSinceCode_ = false;
    blanksBefore_ = 0;
  }

  // Whether a line of code holds one token only: a line passed has more where a blank stands
  // among its bytes, else its tokens are cut.
  bool oneToken(const LineInfo& line) const {
    if (!line.passed) return line.toks.size() == 1;
    const std::size_t from = line.begin + line.toks[0].from;
    const std::size_t to = line.begin + line.last.end;
    if (text_.substr(from, to - from).find(' ') != std::string_view::npos) return false;
    return toksOf(line).size() == 1;
  }

  // The line of code above the one judged: none where either joins the line before it, since
  // the columns that line shows are not the ones it will have.
  const LineInfo* above() const noexcept {
    return havePrev_ && !prev_.joined && !pending_.joined ? &prev_ : nullptr;
  }

  // Whether token k of `line` begins a line of its own: a statement after another's '.'.
  // (Not a '*': in the first column it would make a comment of its line. Nor after a '.' that
  // begins the line and stays there: alone on its line, condensing would take it up on a second
  // run.) `statements`: the heads up to k.
  bool splitsBefore(const LineInfo& line, std::size_t k, std::size_t statements) const noexcept {
    const std::vector<Tok>& toks = line.toks;
    const Tok& t = toks[k];
    if (!rules_.oneStatementPerLine || !t.head || toks[k - 1].role != Role::Period) return false;
    return text_[line.begin + t.from] != '*' && (k > 1 || toks[0].head || line.joined) &&
           !(rules_.keepDividerLines && statements == 2 && toks[0].head &&
             (kinds_(toks[0].statement) & Kinds::Divider));
  }
  // The first token of `line` that begins a line of its own, or kNoSplit. (A line passed has
  // none: a '.' stands only at its end.)
  std::size_t firstSplit(const LineInfo& line) const {
    const std::vector<Tok>& toks = line.toks;
    if (!rules_.oneStatementPerLine || line.foreign) return kNoSplit;
    std::size_t statements = toks.empty() || !toks[0].head ? 0 : 1;
    for (std::size_t k = 1; k < toks.size(); ++k) {
      if (!toks[k].head) continue;
      ++statements;
      if (AfterTemplateText(toks[k].kind) || toks[k].kind == Token::Comment) continue;
      if (splitsBefore(line, k, statements)) return allowed(line.number) ? k : kNoSplit;
    }
    return kNoSplit;
  }

  // Blank lines from line runFirst_ (at byte runBegin_) up to `to`, the next line's begin (the
  // text's end when `after` is none).
  void closeRun(std::size_t to, const LineInfo* after) {
    const std::size_t count = run_;
    run_ = 0;
    blanksBefore_ = count;
    if (count == 0) return;
    // A blank line stays since the code unless this rule takes all of the run.
    bool stays = true;
    const auto note = [&] { blankSinceCode_ = blankSinceCode_ || stays; };
    if (rules_.blankLines < 0) return note();
    std::size_t keep = static_cast<std::size_t>(rules_.blankLines);
    const bool afterCode =
        pendingCode_ && !afterComment_ && pending_.number + 1 + gone_ == runFirst_;
    if (afterCode && !pending_.foreign) {
      // Right after a procedure's first statement or a class section's: none. (Its '.' may
      // come up from a line gone.)
      const Tok& last = gone_ > 0 ? goneTok_ : lastCode(pending_);
      if (last.role == Role::Period && (kinds_(last.statement) & (Kinds::Opener | Kinds::Section)))
        keep = 0;
    }
    if (after != nullptr && after->code() && !after->foreign && after->toks[0].head &&
        (kinds_(after->toks[0].statement) & Kinds::Closer) != 0) {
      keep = 0;  // right before a procedure's end
    }
    if (count <= keep) return note();
    // The lines from runFirst_ + keep on go.
    std::size_t first = runFirst_ + keep;
    for (std::size_t l = first; l < runFirst_ + count; ++l) {
      if (!allowed(l)) return note();
    }
    stays = keep > 0;
    note();
    std::size_t from = runBegin_;
    LineSplitter splitter(text_, LineBreaks::Any, runBegin_);
    for (Line l{}; keep > 0 && splitter.next(l); --keep) from = l.next;
    if (from < to) {
      add(from, to - from, 0, first);
      rows_ -= static_cast<long long>(runFirst_ + count - first);
    }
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
    const bool adjacent = before.number + 1 + gone_ == line.number && !before.foreign;
    // Blank lines between them that all go come together with the join: the edit that takes
    // them (before the edits of the line before, which are judged after it) is replaced.
    auto blanks = edits_.end();
    if (!afterComment_ && !before.foreign &&
        before.number + 1 + gone_ + blanksBefore_ == line.number) {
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
      // The lines gone between them (their '.' or ',' before the join's) go with the join.
      if (gone_ > 0) {
        std::erase_if(edits_, [&](const LayoutEdit& e) {
          return e.edit.at > at && e.edit.at + e.edit.old <= line.begin && e.edit.blanks == 0 &&
                 e.edit.breaks == 0 && e.edit.mark == 0 && e.line > before.number;
        });
      }
      add(at, line.begin + first.start - at, first.role == Role::Period ? 0 : 1, before.number);
      edits_.back().joins = true;
      line.joined = true;
      --rows_;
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
        // Blank lines or a line gone right before it go with it, in one edit.
        std::size_t from = line.begin;
        std::size_t of = line.number;
        for (auto e = edits_.rbegin(); e != edits_.rend() && e->edit.at >= before.begin; ++e) {
          const LineEdit& g = e->edit;
          if (g.at + g.old == line.begin && g.blanks == 0 && g.breaks == 0 && g.mark == 0) {
            from = g.at;
            of = e->line;
            edits_.erase(std::prev(e.base()));
            break;
          }
        }
        // The last line without a line end takes the one before it along.
        if (line.next == line.end && from > 0) {
          from -= EndLength(text_.substr(0, from));
        }
        add(from, line.next - from, 0, of);
        line.foreign = true;  // gone: nothing more of it
        line.gone = true;
        --rows_;
        return;
      }
    }
    if (rules_.blankLines >= 1 && blanksBefore_ == 0 && !afterComment_ && adjacent && first.head &&
        allowed(line.number)) {
      // Its '.' may come up from a line gone.
      const Tok& last = gone_ > 0 ? goneTok_ : lastCode(before);
      // The line before is judged after this: its statements are counted here already.
      bool only = declarationsOnly_;
      for (const Tok& t : before.toks) only = declarationsOnlyAfter(only, t);
      if (last.role == Role::Period && blankBetween(last.statement, first.statement, only)) {
        add(before.end, 0, 0, before.number, &before);
        ++line.row;
        ++rows_;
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

  // The column token i of the line judged will have: those before the one judged are placed.
  std::uint32_t placed(const std::vector<Tok>& toks, std::size_t i) const noexcept {
    return static_cast<std::uint32_t>(toks[i].start - moves_[i]);
  }

  // Whether the column that token k of `line` shares with token j of `other` is chance. Where
  // `other` has its token in its natural place (one blank before it), the column is only what
  // the blanks on `line` made, and it must look meant: a column of the lines' own shape.
  bool byChance(const LineInfo& line, std::size_t k, const LineInfo& other, std::size_t j,
                const LineInfo* beside) const {
    const std::vector<Tok>& l = line.toks;
    const std::vector<Tok>& o = other.toks;
    const Tok& t = l[k];
    if (j == 0) {
      // A statement's first line padded to where its next line begins: for a token of that
      // line's shape only (the same token, or one followed by the same token: `a = 1` over
      // `b = 2`), not `TYPES:   BEGIN OF` over its components.
      if (!l[0].head || SameBytes(bytes(line, t), bytes(other, o[0]))) return false;
      return !(k + 1 < l.size() && o.size() > 1 && l[k + 1].kind != Token::Comment &&
               SameBytes(bytes(line, l[k + 1]), bytes(other, o[1])));
    }
    if (o[j].start - o[j - 1].end > 1) return false;  // both lines pad to it
    // One blank before it too: it stands there only by the blanks before it that go.
    if (t.start - l[k - 1].end == 1) return true;
    const auto cell = [](const std::vector<Tok>& v, std::size_t i) {
      while (i > 0 && v[i].start == v[i - 1].end) --i;  // glued: one cell
      return i;
    };
    // On the line judged, glued as it will stand: a blank put between them parts them.
    const auto own = [&](std::size_t i) {
      while (i > 0 && placed(l, i) == l[i - 1].end - moves_[i - 1]) --i;
      return i;
    };
    // A statement's line beside another statement's line that goes on: the cells before the
    // column begin in one column too (parameters of calls of one shape).
    if (l[0].head != o[0].head && l[0].serial != o[0].serial &&
        placed(l, own(k - 1)) != o[cell(o, j - 1)].start) {
      return true;
    }
    // Out of step: a token before it, as far back on both lines, is the same on both but in
    // another column (`LEFT DELETING LEADING   x` under `RIGHT DELETING TRAILING x`). Glued
    // tokens and closing brackets move with what they are glued to or close.
    for (std::size_t a = k > j ? k - j : 0; a < k; ++a) {
      const std::size_t b = a + j - k;
      if (placed(l, a) == o[b].start || own(a) != a || cell(o, b) != b || l[a].punct == ')' ||
          l[a].punct == ']') {
        continue;
      }
      if (SameBytes(bytes(line, l[a]), bytes(other, o[b]))) return true;
    }
    return pairOnly(line, k, other, beside);
  }

  // Whether `x`, right beside `a` on the side away from `pair`, shows that the column of a's
  // token k is a pair's only: x is of the pair's kind (of a's statement where the pair is,
  // else a statement of a's first word or a line going on with one; assignments to the same
  // structure) and has the same token, as far from where a begins, left of the column in its
  // natural place (with one blank before each token, as condensing leaves it).
  bool pairOnly(const LineInfo& a, std::size_t k, const LineInfo& pair, const LineInfo* x) const {
    if (x == nullptr || x->foreign) return false;
    if (x->row + 1 != a.row && a.row + 1 != x->row) return false;
    if (x->number < a.number && x->splitAt < x->toks.size()) return false;
    const std::vector<Tok>& l = a.toks;
    if (x->passed && !mayBeginAt(*x, l[0].start)) return false;
    const std::vector<Tok>& m = toksOf(*x);
    const auto i = static_cast<std::size_t>(
        std::lower_bound(m.begin(), m.end(), l[0].start,
                         [](const Tok& v, std::uint32_t s) { return v.start < s; }) -
        m.begin());
    if (i + k >= std::min(x->splitAt, m.size()) || m[i].start != l[0].start ||
        (i > 0 && m[i - 1].end == m[i].start)) {
      return false;
    }
    const bool own = m[i].serial == l[0].serial;
    if (own != (pair.toks[0].serial == l[0].serial)) return false;
    // Not past a bracket that closes between them: x's parameters are another call's.
    if (closes(x->number > a.number ? a : *x)) return false;
    if (!own &&
        (i != 0 || l[0].head != m[0].head || (l[0].head && l[0].statement != m[0].statement))) {
      return false;
    }
    if (!SameBytes(group(bytes(a, l[0])), group(bytes(*x, m[i])))) return false;
    const Tok& mt = m[i + k];
    if (!SameBytes(bytes(*x, mt), bytes(a, l[k]))) return false;
    // Where x's token stands once the runs of blanks before it go: where x has it padded to
    // another column, that column may go, and the pair's with it, on a second run.
    std::uint32_t natural = mt.start;
    for (std::size_t q = i + 1; q <= i + k; ++q) {
      const std::uint32_t gap = m[q].start - m[q - 1].end;
      if (gap > 1 && !AfterTemplateText(m[q].kind)) natural -= gap - 1;
    }
    return natural < l[k].start;
  }

  // Whether the line (its first piece, where it is split) closes a bracket it does not open.
  static bool closes(const LineInfo& line) noexcept {
    int depth = 0;
    const std::size_t n = std::min(line.splitAt, line.toks.size());
    for (std::size_t k = 0; k < n; ++k) {
      const Tok& t = line.toks[k];
      if (t.punct == '(' || t.punct == '[') ++depth;
      if ((t.punct == ')' || t.punct == ']') && --depth < 0) return true;
    }
    return false;
  }

  // The structure a name is a component of: `ls_a-b-c` → `ls_a-b`, `lo_a->b` → `lo_a-`;
  // empty for a plain name.
  static std::string_view group(std::string_view name) noexcept {
    const std::size_t cut = name.find_last_of("->");
    return cut == std::string_view::npos ? std::string_view() : name.substr(0, cut);
  }

  // Whether token j of `below`, a line not judged yet, keeps its column there: no run of blanks
  // before it (before the tokens before it) can go but where it lines up with a token of `line`
  // before k that keeps its own.
  bool steady(const LineInfo& line, std::size_t k, const LineInfo& below, std::size_t j) const {
    const std::vector<Tok>& o = below.toks;
    bool run = false;  // a run of blanks before it that could go
    for (std::size_t i = 1; i <= j; ++i) {
      const std::uint32_t gap = o[i].start - o[i - 1].end;
      if (AfterTemplateText(o[i].kind)) continue;
      // Glued to the token before it, it has no blanks to take up what goes before it; a
      // comment keeps the blanks before it.
      if (i == j && (gap == 0 || o[j].kind == Token::Comment) && run) return false;
      if (gap > 0 && (o[i].role == Role::Period || o[i].role == Role::Comma)) return false;
      if (gap == 0 && rules_.spaceMissing &&
          (o[i].kind == Token::Literal || o[i - 1].kind == Token::Literal)) {
        return false;
      }
      if (gap <= 1 || i == j) continue;  // its own blanks stay where it lines up
      run = true;
      bool held = false;
      for (std::size_t m = 0; m < k && !held; ++m) {
        held = line.toks[m].start == o[i].start && moves_[m] == 0;
      }
      if (!held) return false;
    }
    return true;
  }

  // Whether token k of `line` lines up with a line of code beside it: it keeps its column.
  // (Where runs of blanks before the other line's token could go, it keeps it too: were the
  // token to move by the blanks before it on its line that go, a second run would find the
  // column it took by chance.)
  bool aligned(const LineInfo& line, std::size_t k, const LineInfo* above,
               const LineInfo* below) const {
    const Tok& t = line.toks[k];
    for (const LineInfo* other : {above, below}) {
      if (other == nullptr || other->foreign) continue;
      // A line split: above, its last piece stands above; below, its first piece.
      if (other == above && other->splitAt < other->toks.size()) continue;
      if (other->passed && !mayBeginAt(*other, t.start)) continue;
      const std::vector<Tok>& o = toksOf(*other);
      // Lines of the same kind: statements with the same first word (assignments: a name),
      // or a line that goes on with a statement; a statement's first line and a line going on
      // with another statement right beside each other only (calls of one shape), not across
      // blank or comment lines.
      if (line.toks[0].head && o[0].head && line.toks[0].statement != o[0].statement) continue;
      if (line.toks[0].head != o[0].head && line.toks[0].serial != o[0].serial &&
          other->row + 1 != line.row && line.row + 1 != other->row) {
        continue;
      }
      const auto j = static_cast<std::size_t>(
          std::lower_bound(o.begin(), o.end(), t.start,
                           [](const Tok& a, std::uint32_t s) { return a.start < s; }) -
          o.begin());
      if (j >= std::min(other->splitAt, o.size()) || o[j].start != t.start) continue;
      // A '.' or a chain's ',' lines nothing up: the blanks before it go.
      if (o[j].role == Role::Period || o[j].role == Role::Comma) continue;
      if (other == below && !steady(line, k, *other, j)) continue;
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
        const bool padded = t.start - (line.toks[k - 1].end - moves_[k - 1]) > 1;
        meant = padded && (o[j].start - o[j - 1].end > 1 ||
                           (o[j - 1].start == placed(line.toks, k - 1) &&
                            SameBytes(bytes(line, line.toks[k - 1]), bytes(*other, o[j - 1]))));
      }
      if (meant && !byChance(line, k, *other, j, other == above ? below : above)) return true;
    }
    return false;
  }

  // The edits inside a line of code, with its neighbours of code for the columns meant.
  // Then the line's tokens take the columns they will have: the line above the next one
  // judged is one as it will stand.
  void judge(LineInfo& line, const LineInfo* above, const LineInfo* below) {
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
    if (line.foreign || !mayChange(line) || !allowed(line.number)) {
      for (std::size_t k = 0; k < line.toks.size(); ++k) {
        if (rules_.spaceMissing) track(line.toks[k], isCall(line.toks, k));
        headSeen(line.toks[k]);
      }
      return;
    }
    std::vector<Tok>& toks = line.toks;
    std::size_t statements = 0;
    // A line split: its first piece stands above the next piece, the line below below its last.
    LineInfo piece;
    if (line.splitAt < toks.size() && !line.joined) {
      piece = pieceAfterSplit(line);
      below = &piece;
    }
    std::size_t lastSplit = 0;
    moves_.assign(toks.size(), 0);
    added_ = 0;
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
      moves_[k] = shift;
      if (AfterTemplateText(t.kind)) {
        track(t, call);
        continue;
      }
      if (t.kind == Token::Comment) {
        if (rules_.spaceMissing) {
          if (gap == 0) add(at, 0, 1, line.number), --moves_[k];
          addCommentBlank(line, t);
        }
        continue;
      }
      if (splitsBefore(line, k, statements)) {
        add(at, gap, toks[0].start, line.number, &line, true);
        if (blankBetween(before.statement, t.statement)) edits_.back().edit.breaks = 2;
        added_ += edits_.back().edit.breaks;
        track(t, call);
        headSeen(t);
        // It begins its line in its statement's first column.
        shift = static_cast<long long>(t.start) - static_cast<long long>(toks[0].start);
        moves_[k] = shift;
        split = true;
        lastSplit = k;
        continue;
      }
      std::size_t blanks = gap;
      if (rules_.condense && (t.role == Role::Period || t.role == Role::Comma)) {
        blanks = 0;
      } else if (rules_.spaceMissing && gap == 0 && LiteralGlued(line, before, t)) {
        blanks = 1;
      } else if (rules_.condense && !split && (gap > 1 || (shift != 0 && gap > 0))) {
        blanks = aligned(line, k, above, below)
                     ? static_cast<std::size_t>(std::max(1LL, static_cast<long long>(gap) + shift))
                     : 1;
      } else if (rules_.condense && split && gap > 1) {
        blanks = 1;  // a line of its own now: its columns were another line's
      }
      if (blanks != gap) add(at, gap, blanks, line.number);
      shift += static_cast<long long>(gap) - static_cast<long long>(blanks);
      moves_[k] = shift;
      track(t, call);
      headSeen(t);
    }
    for (std::size_t k = 0; k < toks.size(); ++k) {
      toks[k].start = static_cast<std::uint32_t>(toks[k].start - moves_[k]);
      toks[k].end = static_cast<std::uint32_t>(toks[k].end - moves_[k]);
    }
    // Split: its last piece is the line above the next one.
    if (split) {
      toks.erase(toks.begin(), toks.begin() + static_cast<std::ptrdiff_t>(lastSplit));
      line.splitAt = kNoSplit;
      line.row += added_;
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
    return LiteralGlued(line, before, t, calls_);
  }
  bool LiteralGlued(const LineInfo& line, const Tok& before, const Tok& t,
                    const std::vector<bool>& calls) const {
    const auto text = [&](const Tok& x) {
      if (x.kind != Token::Literal) return false;
      const char c = text_[line.begin + x.from];
      return c == '\'' || c == '`';
    };
    if (text(t)) {
      return before.kind == Token::Word || (before.punct == '(' && !calls.empty() && calls.back());
    }
    return t.punct == ')' && text(before) && !calls.empty() && calls.back();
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
  void track(const Tok& t, bool call) { Track(calls_, t, call); }
  static void Track(std::vector<bool>& calls, const Tok& t, bool call) {
    if (t.punct == '(' || t.punct == '[') {
      calls.push_back(call);
    } else if ((t.punct == ')' || t.punct == ']') && !calls.empty()) {
      calls.pop_back();
    } else if (t.role == Role::Period) {
      calls.clear();
    }
  }

  // The line that the first split of `line` begins, as this run leaves it: its first statement's
  // column, then each token after the blanks the split line's rules leave before it (condensed
  // whole). The first piece is judged beside it, as a second run finds them.
  LineInfo pieceAfterSplit(const LineInfo& line) const {
    const std::vector<Tok>& toks = line.toks;
    LineInfo piece;
    piece.number = line.number + 1;
    piece.row = line.row + 1;  // with a blank line between where the split puts one
    bool only = declarationsOnly_;
    for (std::size_t k = 0; k < line.splitAt; ++k) only = declarationsOnlyAfter(only, toks[k]);
    if (blankBetween(toks[line.splitAt - 1].statement, toks[line.splitAt].statement, only)) {
      ++piece.row;
    }
    piece.begin = line.begin;
    std::vector<bool> calls = calls_;
    std::size_t statements = 0;
    for (std::size_t k = 0; k < toks.size(); ++k) {
      const Tok& t = toks[k];
      if (t.head) ++statements;
      const bool call = isCall(toks, k);
      if (k > line.splitAt && t.kind != Token::Comment && !AfterTemplateText(t.kind) &&
          splitsBefore(line, k, statements)) {
        break;
      }
      if (k >= line.splitAt) {
        Tok& p = piece.toks.emplace_back(t);
        if (k == line.splitAt) {
          p.start = toks[0].start;
        } else {
          const Tok& before = toks[k - 1];
          const std::size_t gap = t.start - before.end;
          std::size_t blanks = gap;
          if (t.kind == Token::Comment) {
            if (rules_.spaceMissing && gap == 0) blanks = 1;
          } else if (AfterTemplateText(t.kind)) {
          } else if (rules_.condense && (t.role == Role::Period || t.role == Role::Comma)) {
            blanks = 0;
          } else if (rules_.spaceMissing && gap == 0 && LiteralGlued(line, before, t, calls)) {
            blanks = 1;
          } else if (rules_.condense && gap > 1) {
            blanks = 1;
          }
          p.start = static_cast<std::uint32_t>(piece.toks[piece.toks.size() - 2].end + blanks);
        }
        p.end = p.start + (t.end - t.start);
      }
      if (t.kind != Token::Comment) Track(calls, t, call);
    }
    piece.splitAt = kNoSplit;
    return piece;
  }

  // Whether a blank line goes between a statement that begins with `was` and the next, with
  // `is`: between procedures, and after a procedure's declarations where they stand apart.
  bool blankBetween(std::uint16_t was, std::uint16_t is) const noexcept {
    return blankBetween(was, is, declarationsOnly_);
  }
  // `only`: whether the procedure has had declarations only so far.
  bool blankBetween(std::uint16_t was, std::uint16_t is, bool only) const noexcept {
    if (rules_.blankLines < 1) return false;
    const std::uint8_t a = kinds_(was);
    const std::uint8_t b = kinds_(is);
    if ((a & Kinds::Closer) && (b & Kinds::Opener)) return true;
    return rules_.declarationsApart && only && (a & Kinds::Declares) && !(b & Kinds::Declares) &&
           !(b & Kinds::Closer);
  }

  // Where the procedure's statements stand: declarations only so far, or more.
  void headSeen(const Tok& t) { declarationsOnly_ = declarationsOnlyAfter(declarationsOnly_, t); }
  bool declarationsOnlyAfter(bool only, const Tok& t) const noexcept {
    if (!t.head) return only;
    const std::uint8_t kind = kinds_(t.statement);
    if (kind & Kinds::Opener) return true;
    return only && (kind & Kinds::Declares) != 0;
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
  bool blankSinceCode_ = false;  // and a blank line that stays
  std::size_t run_ = 0;          // blank lines in a row so far
  std::size_t runFirst_ = 0;
  std::size_t runBegin_ = 0;
  std::size_t blanksBefore_ = 0;  // in the run that ended before the line arriving
  std::size_t gone_ = 0;          // lines gone since the line of code before
  Tok goneTok_{};                 // the '.' or ',' of the last of them
  long long rows_ = 0;            // lines this run adds, less those it takes, so far
  std::size_t added_ = 0;         // lines the splits of the line judged add
  bool declarationsOnly_ = false;
  std::vector<bool> calls_;
  std::vector<long long> moves_;  // how far each token of the line judged moves to the left
  Runs untracked_;                // the lines passed since calls_ was last tracked: their bytes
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
        tok.start = tok.from = static_cast<std::uint32_t>(tokens[i].begin);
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
