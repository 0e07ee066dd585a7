#include "conversion/abap/Lexer.h"

namespace zindle::abap {

namespace {

// COL_, POS_, RMC_, SCALE_, SCIENTIFIC_, SIGN_: the beginnings of the words of the language that
// hold a '_'.
bool MayBeWordWithUnderscore(const WordKey& key) {
  const char* w = key.bytes;
  return (w[0] == 'C' && w[1] == 'O' && w[2] == 'L' && w[3] == '_') ||
         (w[0] == 'P' && w[1] == 'O' && w[2] == 'S' && w[3] == '_') ||
         (w[0] == 'R' && w[1] == 'M' && w[2] == 'C' && w[3] == '_') ||
         (w[0] == 'S' && (w[1] == 'C' || w[1] == 'I'));
}

// Written field by field where it stays: a token built apart and copied in costs a stall of the
// store buffer on every word.
void Set(Token& token, Token::Kind kind, bool blankBefore, std::size_t begin, std::size_t size) {
  token.kind = kind;
  token.blankBefore = blankBefore;
  token.length = 0;
  token.begin = static_cast<std::uint32_t>(begin);
  token.size = static_cast<std::uint32_t>(size);
  token.id = 0;
  token.cases = 3;  // not scanned: may hold either
}

}  // namespace

void Lexer::codeToken(Token& token) {
  // Offsets from the line's start: line_ is the whole text's where it is read whole.
  const char* line = line_ + lineBegin_;
  const std::size_t at = at_ - lineBegin_;
  const std::size_t to = size_ - lineBegin_;
  const std::size_t readable = readable_ - lineBegin_;
  const char c = line[at];
  const bool blank = blank_;
  blank_ = false;
  if (IsWordByte(c)) {
    WordKey key;
    const std::size_t end = ScanWord(line, at, to, readable, key);
    Set(token, Token::Word, blank, at, end - at);
    // A third of the words are names with a '_' (lv_name); the few words of the language with
    // one begin so that a look at four bytes lets the others pass unlooked-up.
    if (words_ != nullptr && ((key.cases & 4) == 0 || MayBeWordWithUnderscore(key))) {
      token.id = static_cast<std::uint16_t>(words_->find(key));
    }
    token.cases = static_cast<std::uint8_t>(key.cases & 3);
    at_ = lineBegin_ + end;
    return;
  }
  if (c == '#' && at + 2 < to && line[at + 1] == '#' && IsWordByte(line[at + 2])) {
    std::size_t end = at + 2;
    while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
    Set(token, Token::Pragma, blank, at + 2, end - at - 2);
    at_ = lineBegin_ + end;
    return;
  }
  if (c == '&' && at + 1 < to && line[at + 1] >= '0' && line[at + 1] <= '9') {
    // A macro's placeholder, &1 to &9: an operand.
    Set(token, Token::Literal, blank, at, 2);
    at_ = lineBegin_ + at + 2;
    return;
  }
  if (c == '!' && at + 1 < to && IsWordByte(line[at + 1])) {
    WordKey key;
    const std::size_t end = ScanWord(line, at + 1, to, readable, key);
    Set(token, Token::EscapedName, blank, at + 1, end - at - 1);
    at_ = lineBegin_ + end;
    return;
  }
  if (c == '<' && at + 1 < to && IsWordByte(line[at + 1])) {
    std::size_t end = at + 1;
    while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
    if (end < to && line[end] == '>') {
      Set(token, Token::FieldSymbol, blank, at + 1, end - at - 1);
      std::size_t past = end + 1;
      // <fs>-comp: the component goes with the field symbol.
      while (past + 1 < to && line[past] == '-' && IsWordByte(line[past + 1])) {
        WordKey key;
        past = ScanWord(line, past + 1, to, readable, key);
      }
      at_ = lineBegin_ + past;
      return;
    }
  }
  const std::size_t length = lexer::OperatorLength(line, at, to);
  Set(token, Token::Punctuation, blank, at, 0);
  token.length = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) token.text[i] = line[at + i];
  at_ = lineBegin_ + at + length;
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
      Set(token, Token::Comment, blank_, 0, end - lineBegin_);
      blank_ = false;
      at_ = end;
      return true;
    }
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      Token::Kind kind;
      if (!templateText<kText>(kind)) continue;
      Set(token, kind, blank_, at_ - 1 - lineBegin_, 1);
      // An embedded expression's code begins as after a blank.
      blank_ = kind == Token::ExpressionStart;
      return true;
    }
    const char c = line_[at_];
    if (lexer::IsBlank(c)) {
      ++at_;
      if (at_ < size_ && lexer::IsBlank(line_[at_])) at_ = SkipBlanks(line_, at_ + 1, size_);
      blank_ = true;
      continue;
    }
    if (c == '"' || c == '\'' || c == '`' || c == '|' || (c == '}' && !open_.empty())) {
      const std::size_t from = at_;
      const Token::Kind kind = special<kText>(c);
      Set(token, kind, blank_, from - lineBegin_, at_ - from);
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
  for (;;) {
    Token& token = tokens.emplace_back();
    if (!next(token)) {
      tokens.pop_back();
      return;
    }
  }
}

}  // namespace zindle::abap
