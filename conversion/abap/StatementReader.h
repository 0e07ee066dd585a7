#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/abap/Lexer.h"

namespace zindle::abap {

// Reads tokens into statements, across lines: where a statement begins (after '.'), where a
// chain begins (':') and where each of its elements begins (','), and how deep in brackets a
// token stands. It tells `Consumer` each of these and hands it every other token with the rest of
// the code of its line to look ahead in (comments come as tokens of their own, in no statement):
//   statementStart(), statementEnd() at its '.', chainStart(), chainElement(),
//   token(tokens, count, i)
class StatementReader {
 public:
  explicit StatementReader(const WordTable& words) : lexer_(words) {}

  template <typename Consumer>
  void line(const char* line, std::size_t size, std::size_t readable, Consumer& consumer) {
    lexer_.line(line, size, readable, tokens_);
    const Token* tokens = tokens_.data();
    const std::size_t count = tokens_.size();
    // A comment ends the line: what looks ahead in the code sees the code only.
    const std::size_t code =
        count > 0 && tokens[count - 1].kind == Token::Comment ? count - 1 : count;
    for (std::size_t i = 0; i < count; ++i) {
      const Token& t = tokens[i];
      if (t.kind == Token::Comment) {
        consumer.token(tokens, count, i);  // no part of any statement
        continue;
      }
      if (atStart_) {
        atStart_ = false;
        chained_ = false;
        depth_ = 0;
        templates_ = 0;
        head_ = t.kind == Token::Word ? t.id : 0;
        consumer.statementStart();
      }
      if (t.kind == Token::Punctuation && t.length == 1 && templates_ == 0) {
        switch (t.text[0]) {
          case '.':
            atStart_ = true;
            consumer.statementEnd();
            continue;
          case ':':
            if (depth_ == 0 && !chained_) {
              chained_ = true;
              consumer.chainStart();
              continue;
            }
            break;
          case ',':
            if (depth_ == 0 && chained_) {
              consumer.chainElement();
              continue;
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
      } else if (t.kind == Token::ExpressionStart) {
        ++templates_;
      } else if (t.kind == Token::ExpressionEnd && templates_ > 0) {
        --templates_;
      }
      consumer.token(tokens, code, i);
    }
    // A template's text left open at the line's end ends with it, and so do the embedded
    // expressions inside it: the next line is code again, as the lexer reads it.
    if (!lexer_.insideExpression()) templates_ = 0;
  }

  // Brackets open in the statement.
  int depth() const noexcept { return depth_; }
  // The statement's first word, where it is a word of the language (its keyword, mostly).
  std::uint16_t head() const noexcept { return head_; }

 private:
  Lexer lexer_;
  std::vector<Token> tokens_;
  bool atStart_ = true;
  bool chained_ = false;
  int depth_ = 0;
  int templates_ = 0;  // embedded expressions open, whose '.' and ',' are theirs
  std::uint16_t head_ = 0;
};

}  // namespace zindle::abap
