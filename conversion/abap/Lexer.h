#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Literals.h"
#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"

namespace zindle::abap {

// One token of a line of code, as a view into the line: where it begins and how long it is.
struct Token {
  enum Kind : std::uint8_t {
    Word,             // letters, digits, '_', '/', parts joined by '-' (sy-subrc, READ-ONLY)
    FieldSymbol,      // <name>: the name inside
    Pragma,           // ##NAME: the name after the two '#'
    EscapedName,      // !name: the name after the '!'
    Literal,          // '…' or `…`
    TemplateStart,    // the '|' that opens a string template
    TemplateEnd,      // the '|' that closes it
    ExpressionStart,  // '{' of an embedded expression
    ExpressionEnd,    // its '}'
    Punctuation,      // one to three bytes of operators and brackets
    Comment,          // from a '"', or a whole line from its '*' in the first column, to its end
  };
  Kind kind;
  // A blank (or the line's start) right before the token: `meth(` calls, `meth (` does not.
  bool blankBefore;
  std::uint8_t length;  // of punctuation; words keep theirs in `size`
  char text[3];         // the bytes of punctuation
  std::uint32_t begin;  // offset in the line
  std::uint32_t size;   // of the word, the field symbol's or pragma's name
  std::uint16_t id;     // a word of the language: its number in the grammar; 0 for a name
  std::uint8_t cases;   // of a word's letters: 1 some lower, 2 some upper (3 both, 0 none)

  bool is(char c) const noexcept { return kind == Punctuation && length == 1 && text[0] == c; }
  bool is(char c, char d) const noexcept {
    return kind == Punctuation && length == 2 && text[0] == c && text[1] == d;
  }
};

namespace lexer {

inline bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// The length of the operator at `at`: the longest of ABAP's that starts there, at least 1.
inline std::size_t OperatorLength(const char* line, std::size_t at, std::size_t to) noexcept {
  const char c = line[at];
  const char d = at + 1 < to ? line[at + 1] : '\0';
  const char e = at + 2 < to ? line[at + 2] : '\0';
  switch (c) {
    case '-':
      if (d == '>') return e == '*' ? 3 : 2;  // ->, ->*
      return d == '=' ? 2 : 1;
    case '=':
      return d == '>' ? 2 : 1;  // =>, or '=' before '<' / '>' apart
    case '<':
      return d == '>' || d == '=' ? 2 : 1;
    case '>':
      return d == '=' || d == '<' ? 2 : 1;
    case '?':
    case '+':
    case '/':
      return d == '=' ? 2 : 1;
    case '*':
      if (d == '*') return 2;
      return d == '=' ? 2 : 1;
    case '&':
      if (d == '&') return e == '=' ? 3 : 2;
      return 1;
    default:
      return 1;
  }
}

}  // namespace lexer

// Cuts one line, without its line end, into tokens by ABAP's rules for comments, literals and
// templates: a '*' in the first column makes the line a comment; a '"' in code starts one that
// runs to the line end. `open` carries a template's embedded expression over to the next line;
// literal text of a template left open at a line end ends with it. `readable` bytes from `line`
// on may be read past its end, so that words are scanned sixteen bytes at a time to the last.
class Lexer {
 public:
  // Gives the tokens of the line in `tokens` (cleared first).
  explicit Lexer(const WordTable& words) noexcept : words_(words) {}
  void line(const char* line, std::size_t size, std::size_t readable, std::vector<Token>& tokens);
  bool insideExpression() const noexcept { return !open_.empty(); }

 private:
  void code(const char* line, std::size_t from, std::size_t to, std::size_t readable,
            std::vector<Token>& tokens);

  const WordTable& words_;
  std::vector<Open> open_;
  bool blank_ = true;  // the byte before the next token is a blank
};

}  // namespace zindle::abap
