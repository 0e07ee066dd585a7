#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/abap/Lexer.h"
#include "conversion/text/LineIndex.h"

namespace zindle::abap {

// One statement as the reader streams it, once its '.' (or the text's end) is read: a record of
// fixed size, so that a reader over a file of any length holds one.
struct Statement {
  std::uint64_t first;      // offset in the text of its first token
  std::uint64_t last;       // of its last token read: its '.', where it has one
  std::uint64_t firstLine;  // from 0
  std::uint64_t lastLine;
  std::uint16_t head;   // its first word's id in the word table; 0 for a name or no word
  std::uint16_t parts;  // the elements of its chain; 0 without a ':'
  std::uint8_t depth;   // brackets left open at its end
  bool ended;           // by its '.'
  bool skipped;         // the consumer let the reader pass some of it unread: `parts` and `depth`
                        // count what was read
};
static_assert(sizeof(Statement) == 40, "a statement record stays small");

// How far a consumer lets the reader pass a statement unread: not at all, to its end ('.'), or
// also to the next ',' or ':' (where the elements of a chain begin).
enum class Skip : std::uint8_t { None, ToEnd, ToSeparator };

// Reads tokens into statements, across lines: where a statement begins (after '.'), where a
// chain begins (':') and where each of its elements begins (','), and how deep in brackets a
// token stands. It tells `Consumer` each of these and hands it every other token with the rest of
// the code of its line to look ahead in (comments come as tokens of their own, in no statement):
//   statementStart(), statementEnd() at its '.', chainStart(), chainElement(),
//   token(tokens, count, i)
// and, where the consumer has them, lineRead(tokens, count) with all of a line's tokens before
// their events (separators included), statement(const Statement&) after each statement's end, and
// Skip skip() before each token of a statement: a consumer that has decided the statement lets
// the reader jump over what it does not need, in the lexer's skip mode (then its tokens come one
// at a time, count 1, with no line to look ahead in).
// After a statement that opens another language's body (a row's withForeignBody), the text up to
// the body's end word comes as Foreign tokens, a line's at a time, in no statement: the reader
// decides it by the rows' words, in the table's numbers, so `words` numbers words as the
// vocabulary does.
class StatementReader {
 public:
  explicit StatementReader(const WordTable& words)
      : lexer_(words), words_(&words), openers_(&Vocabulary::Get().foreignOpeners()) {}

  template <typename Consumer>
  void line(const char* line, std::size_t size, std::size_t readable, Consumer& consumer) {
    if (base_ == nullptr) {
      base_ = line;
    } else {
      ++line_;
    }
    // As integers: the lines of one text lie in it; lines handed in apart get offsets that mean
    // nothing, and harm nothing.
    offset_ = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(line) -
                                       reinterpret_cast<std::uintptr_t>(base_));
    if constexpr (requires { consumer.skip(); }) {
      lexer_.begin(line, size, readable);
      stream<false>(consumer);
    } else {
      lexer_.begin(line, size, readable);
      lineTokens(line, size, readable, consumer);
    }
  }

  // A line of which the consumer needs only its first token and the statement's structure: read
  // in skip mode after that token, stopping only where the structure changes: at a '.', ':' or
  // ',', handed one at a time (count 1) with its event, and at brackets, which are counted; in
  // full where a statement may open another language's body. The consumer has made sure the line
  // holds no literal, template or comment, and that no embedded expression is open before it.
  template <typename Consumer>
  void passLine(const char* line, std::size_t size, std::size_t readable, Consumer& consumer) {
    if (base_ == nullptr) {
      base_ = line;
    } else {
      ++line_;
    }
    offset_ = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(line) -
                                       reinterpret_cast<std::uintptr_t>(base_));
    lexer_.begin(line, size, readable);
    for (bool first = true;; first = false) {
      Token t;
      if (!ends_.empty()) {
        bool ended = false;
        if (lexer_.template foreign<false>(t, ends_.data(), ends_.size(), ended)) {
          consumer.token(&t, 1, 0);
        }
        if (!ended) return;
        ends_.clear();
      }
      if (first || atStart_ || opener_ != nullptr) {
        if (!lexer_.template next<false>(t)) return;
      } else {
        if (!lexer_.template skip<false, '.', ':', ',', '(', ')', '[', ']'>()) return;
        lexer_.stopToken(t);
        if (t.text[0] == '(' || t.text[0] == '[') {
          ++depth_;
          continue;
        }
        if (t.text[0] == ')' || t.text[0] == ']') {
          if (depth_ > 0) --depth_;
          continue;
        }
      }
      take(&t, 1, 0, false, consumer);
    }
  }

  // After the last line: a statement left without its '.' ends there.
  template <typename Consumer>
  void finish(Consumer& consumer) {
    if (atStart_) return;
    atStart_ = true;
    record_.lastLine = line_;
    record_.ended = false;
    emit(consumer);
  }

  // A whole text whose lines end in LF, CR LF or CR, for a consumer that skips:
  // consumer.beginLine(line, size) before each line, where `size` runs to the text's end (the line
  // ends at its first CR or LF: it is found in the same search as the rest), then its events;
  // then finish.
  template <typename Consumer>
  void text(const char* text, std::size_t size, Consumer& consumer) {
    if (size > 0) {
      lexer_.beginText(text, size);
      base_ = text;
      for (bool first = true;; first = false) {
        if (!first) ++line_;
        offset_ = lexer_.lineBegin();
        consumer.beginLine(text + offset_, size - offset_);
        stream<true>(consumer);
        if (!lexer_.nextLine()) break;
      }
    }
    finish(consumer);
  }

  // Brackets open in the statement.
  int depth() const noexcept { return depth_; }
  // Whether the next line begins inside another language's body.
  bool inForeignBody() const noexcept { return !ends_.empty(); }
  // Whether the next line begins inside an embedded expression.
  bool inExpression() const noexcept { return templates_ > 0 || lexer_.insideExpression(); }
  // The statement's first word, where it is a word of the language (its keyword, mostly).
  std::uint16_t head() const noexcept { return record_.head; }

 private:
  // The rest of the line from the lexer's position, all its tokens cut first, for a consumer
  // that looks ahead on the line.
  template <typename Consumer>
  void lineTokens(const char* line, std::size_t size, std::size_t readable, Consumer& consumer) {
    tokens_.clear();
    if (!ends_.empty()) {
      Token& t = tokens_.emplace_back();
      bool ended = false;
      if (!lexer_.template foreign<false>(t, ends_.data(), ends_.size(), ended)) tokens_.pop_back();
      if (!ended) {
        for (std::size_t i = 0; i < tokens_.size(); ++i) consumer.token(tokens_.data(), 1, i);
        return;
      }
      ends_.clear();
    }
    lexer_.cut(tokens_);
    if constexpr (requires { consumer.lineRead(tokens_.data(), tokens_.size()); }) {
      consumer.lineRead(tokens_.data(), tokens_.size());
    }
    const Token* tokens = tokens_.data();
    const std::size_t count = tokens_.size();
    // A comment ends the line: what looks ahead in the code sees the code only.
    const std::size_t code =
        count > 0 && tokens[count - 1].kind == Token::Comment ? count - 1 : count;
    const bool templated = lexer_.templated();
    // A statement that goes on past a word of the language at the line's end, after others on
    // the line: what looks ahead sees the first tokens of the lines after it too (`lo = NEW`
    // before `cl_x( ).`, a comment between). A word alone on its line (EXPORTING) is decided by
    // what came before it.
    const Token* ahead = tokens;
    std::size_t aheadCount = code;
    if (code > 1 && tokens[code - 1].kind == Token::Word && tokens[code - 1].id != 0 &&
        readable > size && !templated && !lexer_.insideExpression() &&
        lookAhead(line, size, readable, tokens, code)) {
      ahead = ahead_.data();
      aheadCount = ahead_.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Token& t = tokens[i];
      if (templated) {
        // The lexer has read on to the line's end: embedded expressions are counted here.
        if (t.kind == Token::ExpressionStart) {
          ++templates_;
        } else if (t.kind == Token::ExpressionEnd && templates_ > 0) {
          --templates_;
        }
      }
      const bool kept = t.kind == Token::Comment || t.kind == Token::Foreign;
      take(kept ? tokens : ahead, kept ? count : aheadCount, i, templates_ > 0, consumer);
      if (!ends_.empty() && i + 1 < count) {
        // Another language from after the '.' on: the rest of the line is read again as such.
        const std::size_t at = t.begin + 1u;
        lexer_.begin(line, size, readable);
        lexer_.seek(at);
        lineTokens(line, size, readable, consumer);
        return;
      }
    }
    // A template's text left open at the line's end ends with it, and so do the embedded
    // expressions inside it: the next line is code again, as the lexer reads it.
    if (templated && !lexer_.insideExpression()) templates_ = 0;
  }

  // The line's code tokens and after them the first tokens of code of the lines that follow,
  // in ahead_ (their offsets count from their own lines); false where none follow.
  bool lookAhead(const char* line, std::size_t size, std::size_t readable, const Token* tokens,
                 std::size_t code) {
    constexpr std::size_t kTokens = 4;  // as far as a decision looks
    constexpr int kLines = 8;           // of comments and blank lines passed over
    ahead_.assign(tokens, tokens + code);
    Lexer next(*words_);
    // From the line's own end: its first line is that end alone.
    LineSplitter rest(std::string_view(line, readable), LineBreaks::Any, size);
    Line l{};
    rest.next(l);
    for (int lines = 0; lines < kLines && ahead_.size() < code + kTokens && rest.next(l); ++lines) {
      const std::size_t at = l.begin, end = l.end;
      if (line[at] == '*') continue;  // a comment line
      // Only the tokens needed: the line is cut again when its turn comes.
      next.begin(line + at, end - at, readable - at);
      bool first = true;
      for (Token t; ahead_.size() < code + kTokens && next.next(t);) {
        if (t.kind == Token::Comment || t.kind == Token::Foreign) break;
        Token& added = ahead_.emplace_back(t);
        if (first) added.blankBefore = true;  // the line break
        first = false;
        if (t.is('.')) break;
      }
      if (next.insideExpression() || (!ahead_.empty() && ahead_.back().is('.'))) break;
    }
    return ahead_.size() > code;
  }

  // The rest of the line, a token at a time, passing what the consumer lets pass.
  template <bool kText, typename Consumer>
  [[gnu::always_inline]] void stream(Consumer& consumer) {
    for (;;) {
      Token t;
      if (!ends_.empty()) {
        bool ended = false;
        if (lexer_.template foreign<kText>(t, ends_.data(), ends_.size(), ended)) {
          consumer.token(&t, 1, 0);
        }
        if (!ended) return;
        ends_.clear();
      }
      if (const Skip skip = atStart_ || opener_ != nullptr ? Skip::None : consumer.skip();
          skip != Skip::None) {
        record_.skipped = true;
        if (!(skip == Skip::ToEnd ? lexer_.template skip<kText, '.'>()
                                  : lexer_.template skip<kText, '.', ',', ':'>())) {
          return;
        }
        lexer_.stopToken(t);
      } else if (!lexer_.template next<kText>(t)) {
        return;
      }
      take(&t, 1, 0, lexer_.insideExpression(), consumer);
    }
  }

  // `inside`: the token stands in an embedded expression, whose '.', ',' and ':' are its own.
  template <typename Consumer>
  void take(const Token* tokens, std::size_t count, std::size_t i, bool inside,
            Consumer& consumer) {
    const Token& t = tokens[i];
    // A pragma before a statement's first word stands in no statement either: the statement
    // still begins with its keyword (##NEEDED on a line of its own, then ENDDO).
    if (t.kind == Token::Comment || t.kind == Token::Foreign ||
        (atStart_ && t.kind == Token::Pragma)) {
      consumer.token(tokens, count, i);  // no part of any statement
      return;
    }
    record_.last = offset_ + t.begin;
    if (atStart_) {
      atStart_ = false;
      chained_ = false;
      depth_ = 0;
      record_ = {offset_ + t.begin,
                 offset_ + t.begin,
                 line_,
                 line_,
                 static_cast<std::uint16_t>(t.kind == Token::Word ? t.id : 0),
                 0,
                 0,
                 false,
                 false};
      consumer.statementStart();
      opener(t);
    } else if (opener_ != nullptr && t.kind == Token::Word && depth_ == 0 && !inside) {
      for (std::size_t o = 0; o < openerCount_; ++o) {
        for (std::size_t n = 0; n < opener_[o].needs.size(); ++n) {
          for (const std::uint16_t w : opener_[o].needs[n]) {
            if (w == t.id) met_[o] |= std::uint32_t{1} << n;
          }
        }
      }
    }
    if (t.kind == Token::Punctuation && t.length == 1 && !inside) {
      switch (t.text[0]) {
        case '.':
          atStart_ = true;
          record_.lastLine = line_;
          record_.ended = true;
          consumer.statementEnd();
          emit(consumer);
          for (std::size_t o = 0; opener_ != nullptr && o < openerCount_; ++o) {
            if (met_[o] + 1 == std::uint32_t{1} << opener_[o].needs.size()) {
              ends_ = opener_[o].ends;
            }
          }
          opener_ = nullptr;
          return;
        case ':':
          if (depth_ == 0 && !chained_) {
            chained_ = true;
            record_.parts = 1;
            consumer.chainStart();
            return;
          }
          break;
        case ',':
          if (depth_ == 0 && chained_) {
            if (record_.parts < UINT16_MAX) ++record_.parts;
            consumer.chainElement();
            return;
          }
          break;
        case '(':
        case '[':
          ++depth_;
          break;
        case ')':
        case ']':
          if (depth_ > 0) --depth_;
          break;
        default:
          break;
      }
    }
    consumer.token(tokens, count, i);
  }

  // Whether the statement that begins with the token may open another language's body.
  void opener(const Token& t) noexcept {
    opener_ = nullptr;
    openerCount_ = 0;
    if (t.kind != Token::Word || t.id == 0) return;
    // The rows of one statement come together.
    for (const Vocabulary::ForeignOpener& o : *openers_) {
      if (o.first != t.id || openerCount_ == kOpeners) continue;
      if (opener_ == nullptr) opener_ = &o;
      met_[openerCount_++] = 0;
    }
  }

  template <typename Consumer>
  void emit(Consumer& consumer) {
    record_.depth = static_cast<std::uint8_t>(depth_ > 255 ? 255 : depth_);
    if constexpr (requires { consumer.statement(record_); }) consumer.statement(record_);
  }

  Lexer lexer_;
  const WordTable* words_;
  std::vector<Token> tokens_;   // the line's, for consumers that look ahead on it
  std::vector<Token> ahead_;    // the line's code and the first tokens after it
  const char* base_ = nullptr;  // the first line's
  std::size_t offset_ = 0;      // of the line from the first
  std::size_t line_ = 0;
  bool atStart_ = true;
  bool chained_ = false;
  int depth_ = 0;
  int templates_ = 0;  // embedded expressions open, where a line's tokens are read first
  Statement record_{};
  const std::vector<Vocabulary::ForeignOpener>* openers_;
  static constexpr std::size_t kOpeners = 4;
  // The statement's rows that may open one, while they may: their needs met, as bits.
  const Vocabulary::ForeignOpener* opener_ = nullptr;
  std::size_t openerCount_ = 0;
  std::uint32_t met_[kOpeners] = {};
  std::vector<std::uint16_t> ends_;  // inside another language's body: the words ending it
};

// Two consumers that skip on one reading (StatementReader::text), each told what it would be told
// reading alone. The reader passes what both let pass; one that lets the rest of a
// statement pass while the other reads on is told nothing more of it up to its end, as if it had
// been passed. Where one lets pass only to a separator and the other reads, both read on: a
// separator read as a token is one too.
template <typename First, typename Second>
class Alongside {
 public:
  Alongside(First& first, Second& second) noexcept : first_(first), second_(second) {}
  void beginLine(const char* line, std::size_t size) {
    first_.beginLine(line, size);
    second_.beginLine(line, size);
  }
  void statementStart() {
    first_.statementStart();
    second_.statementStart();
  }
  void statementEnd() {
    firstPasses_ = secondPasses_ = false;
    first_.statementEnd();
    second_.statementEnd();
  }
  void chainStart() {
    if (!firstPasses_) first_.chainStart();
    if (!secondPasses_) second_.chainStart();
  }
  void chainElement() {
    if (!firstPasses_) first_.chainElement();
    if (!secondPasses_) second_.chainElement();
  }
  void token(const Token* tokens, std::size_t count, std::size_t i) {
    if (!firstPasses_) first_.token(tokens, count, i);
    if (!secondPasses_) second_.token(tokens, count, i);
  }
  Skip skip() {
    const Skip a = firstPasses_ ? Skip::ToEnd : first_.skip();
    const Skip b = secondPasses_ ? Skip::ToEnd : second_.skip();
    if (a == b) return a;
    if (a == Skip::ToEnd) {
      firstPasses_ = true;
      return b;
    }
    if (b == Skip::ToEnd) {
      secondPasses_ = true;
      return a;
    }
    return Skip::None;
  }
  void statement(const Statement& s) {
    if constexpr (requires { first_.statement(s); }) first_.statement(s);
    if constexpr (requires { second_.statement(s); }) second_.statement(s);
  }

 private:
  First& first_;
  Second& second_;
  bool firstPasses_ = false;  // to the statement's end
  bool secondPasses_ = false;
};

}  // namespace zindle::abap
