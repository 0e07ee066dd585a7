#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Lexer.h"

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
// and, where the consumer has them, statement(const Statement&) after each statement's end, and
// Skip skip() before each token of a statement: a consumer that has decided the statement lets
// the reader jump over what it does not need, in the lexer's skip mode (then its tokens come one
// at a time, count 1, with no line to look ahead in).
class StatementReader {
 public:
  explicit StatementReader(const WordTable& words) : lexer_(words) {}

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
      lexer_.line(line, size, readable, tokens_);
      const Token* tokens = tokens_.data();
      const std::size_t count = tokens_.size();
      // A comment ends the line: what looks ahead in the code sees the code only.
      const std::size_t code =
          count > 0 && tokens[count - 1].kind == Token::Comment ? count - 1 : count;
      if (!lexer_.templated()) {
        for (std::size_t i = 0; i < count; ++i) {
          take(tokens, tokens[i].kind == Token::Comment ? count : code, i, false, consumer);
        }
        return;
      }
      for (std::size_t i = 0; i < count; ++i) {
        const Token& t = tokens[i];
        // The lexer has read on to the line's end: embedded expressions are counted here.
        if (t.kind == Token::ExpressionStart) {
          ++templates_;
        } else if (t.kind == Token::ExpressionEnd && templates_ > 0) {
          --templates_;
        }
        take(tokens, t.kind == Token::Comment ? count : code, i, templates_ > 0, consumer);
      }
      // A template's text left open at the line's end ends with it, and so do the embedded
      // expressions inside it: the next line is code again, as the lexer reads it.
      if (!lexer_.insideExpression()) templates_ = 0;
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
  // The statement's first word, where it is a word of the language (its keyword, mostly).
  std::uint16_t head() const noexcept { return record_.head; }

 private:
  // The rest of the line, a token at a time, passing what the consumer lets pass.
  template <bool kText, typename Consumer>
  void stream(Consumer& consumer) {
    for (;;) {
      Token t;
      if (const Skip skip = atStart_ ? Skip::None : consumer.skip(); skip != Skip::None) {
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
    if (t.kind == Token::Comment) {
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
    }
    if (t.kind == Token::Punctuation && t.length == 1 && !inside) {
      switch (t.text[0]) {
        case '.':
          atStart_ = true;
          record_.lastLine = line_;
          record_.ended = true;
          consumer.statementEnd();
          emit(consumer);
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

  template <typename Consumer>
  void emit(Consumer& consumer) {
    record_.depth = static_cast<std::uint8_t>(depth_ > 255 ? 255 : depth_);
    if constexpr (requires { consumer.statement(record_); }) consumer.statement(record_);
  }

  Lexer lexer_;
  std::vector<Token> tokens_;   // the line's, for consumers that look ahead on it
  const char* base_ = nullptr;  // the first line's
  std::size_t offset_ = 0;      // of the line from the first
  std::size_t line_ = 0;
  bool atStart_ = true;
  bool chained_ = false;
  int depth_ = 0;
  int templates_ = 0;  // embedded expressions open, where a line's tokens are read first
  Statement record_{};
};

}  // namespace zindle::abap
