#include "conversion/abap/Lexer.h"

#include <cstring>

#include "conversion/abap/Scan.h"

namespace zindle::abap {

namespace {

// Written field by field where it stays: a token built apart and copied in costs a stall of the
// store buffer on every word.
Token& Push(std::vector<Token>& tokens, Token::Kind kind, bool blankBefore, std::size_t begin,
            std::size_t size) {
  Token& token = tokens.emplace_back();
  token.kind = kind;
  token.blankBefore = blankBefore;
  token.begin = static_cast<std::uint32_t>(begin);
  token.size = static_cast<std::uint32_t>(size);
  token.cases = 3;  // not scanned: may hold either
  return token;
}

}  // namespace

void Lexer::code(const char* line, std::size_t from, std::size_t to, std::size_t readable,
                 std::vector<Token>& tokens) {
  std::size_t at = from;
  while (at < to) {
    const char c = line[at];
    if (lexer::IsBlank(c)) {
      // Mostly one blank between tokens; runs (indentation) sixteen at a time.
      ++at;
      if (at < to && lexer::IsBlank(line[at])) at = SkipBlanks(line, at + 1, to);
      blank_ = true;
      continue;
    }
    const bool blank = blank_;
    blank_ = false;
    if (IsWordByte(c)) {
      WordKey key;
      const std::size_t end = ScanWord(line, at, to, readable, key);
      Token& token = Push(tokens, Token::Word, blank, at, end - at);
      // A third of the words are names with a '_' (lv_name): most pass unlooked-up.
      token.id = (key.cases & 4) != 0 && !words_.mayHoldUnderscore(key)
                     ? 0
                     : static_cast<std::uint16_t>(words_.find(key));
      token.cases = static_cast<std::uint8_t>(key.cases & 3);
      at = end;
      continue;
    }
    if (c == '%' && at + 2 < to && line[at + 1] == '_' && IsWordByte(line[at + 2])) {
      // %_HINTS and the like: words of the language whose '%' is no mark.
      WordKey rest;
      const std::size_t end = ScanWord(line, at + 1, to, readable, rest);
      WordKey key;
      key.length = rest.length + 1;
      key.bytes[0] = '%';
      std::memcpy(key.bytes + 1, rest.bytes, WordKey::kLongest - 1);
      if (const auto id = static_cast<std::uint16_t>(words_.find(key)); id != 0) {
        Token& token = Push(tokens, Token::Word, blank, at, end - at);
        token.id = id;
        token.cases = static_cast<std::uint8_t>(rest.cases & 3);
        at = end;
        continue;
      }
    }
    if (c == '#' && at + 2 < to && line[at + 1] == '#' && IsWordByte(line[at + 2])) {
      std::size_t end = at + 2;
      while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
      Push(tokens, Token::Pragma, blank, at + 2, end - at - 2);
      at = end;
      continue;
    }
    if (c == '&' && at + 1 < to && line[at + 1] >= '0' && line[at + 1] <= '9') {
      // A macro's placeholder, &1 to &9: an operand.
      Push(tokens, Token::Literal, blank, at, 2);
      at += 2;
      continue;
    }
    if (c == '!' && at + 1 < to && IsWordByte(line[at + 1])) {
      WordKey key;
      const std::size_t end = ScanWord(line, at + 1, to, readable, key);
      Push(tokens, Token::EscapedName, blank, at + 1, end - at - 1);
      at = end;
      continue;
    }
    if (c == '<' && at + 1 < to && IsWordByte(line[at + 1])) {
      std::size_t end = at + 1;
      while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
      if (end < to && line[end] == '>') {
        Push(tokens, Token::FieldSymbol, blank, at + 1, end - at - 1);
        at = end + 1;
        // <fs>-comp: the component goes with the field symbol.
        while (at + 1 < to && line[at] == '-' && IsWordByte(line[at + 1])) {
          WordKey key;
          at = ScanWord(line, at + 1, to, readable, key);
        }
        continue;
      }
    }
    const std::size_t length = lexer::OperatorLength(line, at, to);
    Token& token = Push(tokens, Token::Punctuation, blank, at, 0);
    token.length = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) token.text[i] = line[at + i];
    at += length;
  }
}

void Lexer::line(const char* line, std::size_t size, std::size_t readable,
                 std::vector<Token>& tokens) {
  tokens.clear();
  blank_ = true;
  struct Cut {
    Lexer& lexer;
    const char* line;
    std::size_t readable;
    std::size_t size;
    std::vector<Token>& tokens;
    void code(std::size_t from, std::size_t to) const {
      lexer.code(line, from, to, readable, tokens);
    }
    void mark(Token::Kind kind, std::size_t from, std::size_t to, bool blankAfter) const {
      Push(tokens, kind, lexer.blank_, from, to - from);
      lexer.blank_ = blankAfter;
    }
    void literal(std::size_t from, std::size_t to) const { mark(Token::Literal, from, to, false); }
    void templateStart(std::size_t at) const { mark(Token::TemplateStart, at, at + 1, false); }
    void templateEnd(std::size_t at) const { mark(Token::TemplateEnd, at, at + 1, false); }
    void expressionStart(std::size_t at) const { mark(Token::ExpressionStart, at, at + 1, true); }
    void expressionEnd(std::size_t at) const { mark(Token::ExpressionEnd, at, at + 1, false); }
    void comment(std::size_t at) const { mark(Token::Comment, at, size, false); }
  } cut{*this, line, readable, size, tokens};
  WalkLine(line, size, open_, cut, readable);
}

}  // namespace zindle::abap
