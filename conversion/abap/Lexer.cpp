#include "conversion/abap/Lexer.h"

#include <cstring>

namespace zindle::abap {

void Lexer::codeToken(Token& token) { cutCode(token); }

bool Lexer::percentWord(Token& token, bool blankBefore) {
  const char* line = line_ + lineBegin_;
  const std::size_t at = at_ - lineBegin_;
  if (words_ == nullptr || !IsWordByte(line[at + 2])) return false;
  WordKey rest;
  const std::size_t end = ScanWord(line, at + 1, size_ - lineBegin_, readable_ - lineBegin_, rest);
  WordKey key;
  key.length = rest.length + 1;
  key.bytes[0] = '%';
  std::memcpy(key.bytes + 1, rest.bytes, WordKey::kLongest - 1);
  const auto id = static_cast<std::uint16_t>(words_->find(key));
  if (id == 0) return false;
  lexer::Set(token, Token::Word, blankBefore, at, end - at);
  token.id = id;
  token.cases = static_cast<std::uint8_t>(rest.cases & 3);
  at_ = lineBegin_ + end;
  return true;
}

void Lexer::percentName(Token& token, bool blankBefore, std::size_t at) {
  const char* line = line_ + lineBegin_;
  const std::size_t to = size_ - lineBegin_;
  std::size_t end = at;
  while (end < to && (IsWordByte(line[end]) || line[end] == '%')) ++end;
  lexer::Set(token, Token::Word, blankBefore, at, end - at);
  at_ = lineBegin_ + end;
}

template <bool kText>
bool Lexer::nextOther(Token& token) {
  for (;;) {
    if (at_ >= size_ || (kText && IsLineEnd(line_[at_]))) {
      endLine();
      return false;
    }
    if (at_ == lineBegin_ && line_[at_] == '*') {
      const std::size_t end = kText ? lineEnd(at_) : size_;
      lexer::Set(token, Token::Comment, blank_, 0, end - lineBegin_);
      blank_ = false;
      at_ = end;
      return true;
    }
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      Token::Kind kind;
      if (!templateText<kText>(kind)) continue;
      lexer::Set(token, kind, blank_, at_ - 1 - lineBegin_, 1);
      // An embedded expression's code begins as after a blank.
      blank_ = kind == Token::ExpressionStart;
      return true;
    }
    const char c = line_[at_];
    if (lexer::IsBlank(c)) {
      passBlanks();
      continue;
    }
    if (c == '"' || c == '\'' || c == '`' || c == '|' || (c == '}' && !open_.empty())) {
      const std::size_t from = at_;
      const Token::Kind kind = special<kText>(c);
      lexer::Set(token, kind, blank_, from - lineBegin_, at_ - from);
      blank_ = false;
      return true;
    }
    codeToken(token);
    return true;
  }
}

template bool Lexer::nextOther<false>(Token& token);
template bool Lexer::nextOther<true>(Token& token);

void Lexer::line(const char* line, std::size_t size, std::size_t readable,
                 std::vector<Token>& tokens) {
  tokens.clear();
  begin(line, size, readable);
  cut(tokens);
}

void Lexer::cut(std::vector<Token>& tokens) {
  for (;;) {
    Token& token = tokens.emplace_back();
    if (!next<false, true>(token)) {
      tokens.pop_back();
      return;
    }
  }
}

}  // namespace zindle::abap
