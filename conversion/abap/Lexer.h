#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Scan.h"
#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"

namespace zindle::abap {

// One token of a line of code, as a view into the line: where it begins and how long it is.
struct Token {
  enum Kind : std::uint8_t {
    Word,             // letters, digits, '_', '/', parts joined by '-' (sy-subrc, READ-ONLY)
    FieldSymbol,      // <name>: the name inside
    Pragma,           // ##NAME[PARAMETER]: the name after the two '#' and its parameters
    EscapedName,      // !name: the name after the '!'
    Literal,          // '…' or `…`
    TemplateStart,    // the '|' that opens a string template
    TemplateEnd,      // the '|' that closes it
    ExpressionStart,  // '{' of an embedded expression
    ExpressionEnd,    // its '}'
    Punctuation,      // one to three bytes of operators and brackets
    Comment,          // from a '"', or a whole line from its '*' in the first column, to its end
    Foreign,          // another language's code, kept as written: a line's, up to its end word
  };
  Kind kind;
  // A blank (or the line's start) right before the token: `meth(` calls, `meth (` does not.
  bool blankBefore;
  std::uint8_t length;  // of punctuation; words keep theirs in `size`
  char text[3];         // the bytes of punctuation
  std::uint32_t begin;  // offset in the line
  std::uint32_t size;   // of the word, the field symbol's name and components, the pragma
  std::uint16_t id;     // a word of the language: its number in the grammar; 0 for a name
  std::uint8_t cases;   // of a word's letters: 1 some lower, 2 some upper (3 both, 0 none)

  bool is(char c) const noexcept { return kind == Punctuation && length == 1 && text[0] == c; }
  bool is(char c, char d) const noexcept {
    return kind == Punctuation && length == 2 && text[0] == c && text[1] == d;
  }
};

// What is open around a position of a line, innermost last: the literal text of a string
// template, or an embedded expression of one (code).
enum class Open : unsigned char { TemplateText, Expression };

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

// Written field by field where it stays: a token built apart and copied in costs a stall of the
// store buffer on every word.
inline void Set(Token& token, Token::Kind kind, bool blankBefore, std::size_t begin,
                std::size_t size) {
  token.kind = kind;
  token.blankBefore = blankBefore;
  token.length = 0;
  token.begin = static_cast<std::uint32_t>(begin);
  token.size = static_cast<std::uint32_t>(size);
  token.id = 0;
  token.cases = 3;  // not scanned: may hold either
}

}  // namespace lexer

// ABAP's rule for what is code, in one place: a '*' in the first column makes the line a comment;
// a '"' in code starts one that runs to the line end; '…' and `…` literals (a doubled delimiter is
// one character) end on their line; a string template |…| keeps its literal text (a '\' escapes
// the byte after it) and its embedded expressions { … } are code again, which may hold literals
// and templates of their own. Only a line break inside an embedded expression carries over to the
// next line; a literal or a template's text left open at a line end ends with it.
//
// It reads a line at a time, in three ways over the same rule: token by token (next), all of a
// line's tokens (line), or without cutting tokens up to the next of a few bytes of code, the skip
// mode of a reader that has decided a statement: one search sixteen bytes at a time that passes
// literals, templates and comments whole. And it walks a whole text whose lines end in LF, CR LF
// or CR, handing on the runs of code, with the line ends in the same search.
// `readable` bytes from a line on may be read past its end, so that words are scanned and bytes
// searched sixteen at a time to the last.
class Lexer {
 public:
  // Without words: every word is a name (id 0).
  Lexer() noexcept = default;
  explicit Lexer(const WordTable& words) noexcept : words_(&words) {}

  // The line read next, without its line end.
  void begin(const char* line, std::size_t size, std::size_t readable) noexcept {
    line_ = line;
    size_ = size;
    readable_ = readable < size ? size : readable;
    at_ = 0;
    lineBegin_ = 0;
    startLine();
  }
  // The line's next token; false at its end. Read from a whole text (kText, after beginText),
  // the line ends at its CR or LF, and the tokens' offsets count from the line's start. kInline
  // cuts the tokens of code in place (the keyword style's loop, for every token of a line; a
  // call serves a reader that takes few tokens better).
  template <bool kText = false, bool kInline = false>
  bool next(Token& token) {
    if (plain_) {
      // Code, the most of it: blanks, words and punctuation.
      for (;;) {
        if (at_ >= size_) return false;
        const char c = line_[at_];
        if (lexer::IsBlank(c)) {
          passBlanks();
          continue;
        }
        if (kText && IsLineEnd(c)) return false;
        if (c == '"' || c == '\'' || c == '`' || c == '|' || c == '}') break;
        if constexpr (kInline) {
          cutCode(token);
        } else {
          codeToken(token);
        }
        return true;
      }
    }
    return nextOther<kText>(token);
  }
  // Skip mode: passes the line up to the first of `stops` in code, without cutting tokens: true
  // there (the stop is the next token, see stopToken), false at the line's end.
  template <bool kText, char... stops>
  [[gnu::always_inline]] bool skip() {
    const auto none = [](std::size_t, std::size_t) {};
    return walkInline<kText, true, stops...>(none);
  }
  // Another language's code, from the position on: up to the first of the `ends` words, which
  // ends it (`ended`; the lexer reads ABAP from there), or to the line's end. Its '…' and "…"
  // quote, a `--` comments to the line's end and a /* … */ over lines, so no end word stands in
  // them; a '*' in the first column is its own. The code as one token, where it holds more than
  // blanks (false else).
  template <bool kText>
  bool foreign(Token& token, const std::uint16_t* ends, std::size_t count, bool& ended) {
    const std::size_t end = kText ? lineEnd(at_) : size_;
    const std::size_t from = at_;
    std::size_t to = end;
    bool code = false;
    ended = false;
    for (std::size_t at = from; at < end && !ended;) {
      const char c = line_[at];
      if (foreignComment_) {
        // Inside /* … */, which may run over lines: no end word stands in it.
        code = true;
        while (at < end && !(line_[at] == '*' && at + 1 < end && line_[at + 1] == '/')) ++at;
        if (at < end) {
          foreignComment_ = false;
          at += 2;
        }
      } else if (c == '/' && at + 1 < end && line_[at + 1] == '*') {
        foreignComment_ = true;
        code = true;
        at += 2;
      } else if (c == '\'' || c == '"') {
        code = true;
        const std::size_t close = c == '"' ? find<kText, '"'>(at + 1) : find<kText, '\''>(at + 1);
        at = close < end ? close + 1 : end;
      } else if (c == '-' && at + 1 < end && line_[at + 1] == '-') {
        code = true;
        break;
      } else if (IsWordByte(c) && (at == from || !IsWordByte(line_[at - 1]))) {
        WordKey key;
        const std::size_t past = ScanWord(line_, at, end, readable_, key);
        const auto id = static_cast<std::uint16_t>(words_ != nullptr ? words_->find(key) : 0);
        for (std::size_t e = 0; e < count && id != 0; ++e) {
          if (ends[e] == id) {
            ended = true;
            to = at;
          }
        }
        code |= !ended;
        at = past;
      } else {
        code |= !lexer::IsBlank(c);
        ++at;
      }
    }
    open_.clear();
    plain_ = true;
    at_ = to;
    const bool blank = blank_;
    blank_ = true;
    if (!code) return false;
    lexer::Set(token, Token::Foreign, blank, from - lineBegin_, to - from);
    return true;
  }
  // The one-byte punctuation at which skip stopped ('.', ',', ':'), as its token.
  void stopToken(Token& token) noexcept {
    token.kind = Token::Punctuation;
    token.blankBefore = blank_;
    token.length = 1;
    token.text[0] = line_[at_];
    token.begin = static_cast<std::uint32_t>(at_ - lineBegin_);
    token.size = 0;
    token.id = 0;
    token.cases = 3;
    blank_ = false;
    ++at_;
  }
  // The rest of the line: code(from, to) for each run of code.
  template <typename Code>
  void passCode(Code&& code) {
    walk<false, true>(code);
  }
  // Gives all the tokens of a line in `tokens` (cleared first).
  void line(const char* line, std::size_t size, std::size_t readable, std::vector<Token>& tokens);
  // Adds the rest of the line's tokens to `tokens`.
  void cut(std::vector<Token>& tokens);
  // Reads on from `at` in the line begun, as code.
  void seek(std::size_t at) noexcept {
    at_ = lineBegin_ + at;
    blank_ = at_ == lineBegin_ || lexer::IsBlank(line_[at_ - 1]);
    open_.clear();
    plain_ = true;
  }

  // A whole text whose lines end in LF, CR LF or CR, read line by line with the line ends found
  // in the same searches as the rest: its first line.
  void beginText(const char* text, std::size_t size) noexcept {
    line_ = text;
    size_ = readable_ = size;
    at_ = lineBegin_ = 0;
    startLine();
  }
  // Past the line end that next or skip stopped at: false at the text's end.
  bool nextLine() noexcept {
    if (at_ >= size_) return false;
    at_ += line_[at_] == '\r' && at_ + 1 < size_ && line_[at_ + 1] == '\n' ? 2 : 1;
    if (at_ >= size_) return false;
    lineBegin_ = at_;
    startLine();
    return true;
  }
  // Where the line being read begins in the text.
  std::size_t lineBegin() const noexcept { return lineBegin_; }
  // A whole text: code(from, to) for each run of code, by offsets in the text.
  template <typename Code>
  void passText(const char* text, std::size_t size, Code&& code) {
    beginText(text, size);
    walk<true, false>(code);
  }

  // Whether an embedded expression is open: what the line ended in, or where the last token or
  // stop stands.
  bool insideExpression() const noexcept { return !open_.empty(); }
  // Whether the line read began inside an embedded expression or holds a template.
  bool templated() const noexcept { return templated_; }

 private:
  static constexpr bool IsLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }
  std::size_t lineEnd(std::size_t at) const noexcept {
    return at + FindAny<'\r', '\n'>(line_ + at, size_ - at, readable_ - at);
  }
  // The first `delimiter` from `at`, or the line's end.
  template <bool kText, char delimiter>
  std::size_t find(std::size_t at) const noexcept {
    constexpr char cr = kText ? '\r' : delimiter;
    constexpr char lf = kText ? '\n' : delimiter;
    return at + FindAny<delimiter, cr, lf>(line_ + at, size_ - at, readable_ - at);
  }
  // Past the literal whose delimiter is at `at`: a doubled delimiter stands for one; the line's
  // end closes all.
  template <bool kText>
  std::size_t literalEnd(std::size_t at, char delimiter) const noexcept {
    for (++at;;) {
      const std::size_t close = delimiter == '\'' ? find<kText, '\''>(at) : find<kText, '`'>(at);
      if (close >= size_ || line_[close] != delimiter) return close;
      at = close + 1;
      if (at < size_ && line_[at] == delimiter) {
        ++at;
        continue;
      }
      return at;
    }
  }
  // Inside a template's literal text: past the '|' that closes it (TemplateEnd) or the '{' of an
  // embedded expression (ExpressionStart); false where the line ends first, which ends the text.
  template <bool kText>
  bool templateText(Token::Kind& kind) {
    constexpr char cr = kText ? '\r' : '\\';
    constexpr char lf = kText ? '\n' : '\\';
    for (;;) {
      const std::size_t stop =
          at_ + FindAny<'\\', '|', '{', cr, lf>(line_ + at_, size_ - at_, readable_ - at_);
      if (stop >= size_ || (kText && IsLineEnd(line_[stop]))) {
        open_.clear();
        plain_ = true;
        at_ = stop >= size_ ? size_ : stop;
        return false;
      }
      at_ = stop + 1;
      const char c = line_[stop];
      if (c == '\\') {
        if (at_ < size_ && !(kText && IsLineEnd(line_[at_]))) ++at_;
        continue;
      }
      if (c == '|') {
        open_.pop_back();
        kind = Token::TemplateEnd;
      } else {
        open_.push_back(Open::Expression);
        kind = Token::ExpressionStart;
      }
      opened();
      return true;
    }
  }
  // At a byte that walk stops at ('"', a literal's delimiter, '|', '}'): past what it
  // begins, and of what kind. A '}' with no embedded expression open is code (Punctuation).
  template <bool kText>
  Token::Kind special(char c) {
    const std::size_t at = at_;
    switch (c) {
      case '"':
        at_ = kText ? lineEnd(at) : size_;  // the comment runs to the line end
        return Token::Comment;
      case '\'':
      case '`':
        at_ = literalEnd<kText>(at, c);
        return Token::Literal;
      case '|':
        at_ = at + 1;
        open_.push_back(Open::TemplateText);
        plain_ = false;
        templated_ = true;
        return Token::TemplateStart;
      default:  // '}'
        at_ = at + 1;
        if (open_.empty()) return Token::Punctuation;
        open_.pop_back();
        opened();
        return Token::ExpressionEnd;
    }
  }
  // A literal or a template's text left open at the line's end ends with it.
  void endLine() noexcept {
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      open_.clear();
      plain_ = true;
    }
  }
  // After a change of what is open: whether code comes (not a template's text).
  void opened() noexcept { plain_ = open_.empty() || open_.back() == Open::Expression; }
  // Passes code up to the first of `stops`, code(from, to) for each run of it: true at a stop,
  // false at the line's end (kLines; its CR or LF in a whole text) or the text's.
  template <bool kText, bool kLines, char... stops, typename Code>
  bool walk(Code& code) {
    return walkInline<kText, kLines, stops...>(code);
  }
  // The same in place: the readers' skip mode, which each reading loop takes for itself.
  template <bool kText, bool kLines, char... stops, typename Code>
  [[gnu::always_inline]] bool walkInline(Code& code) {
    // The position in locals: `code` may write through a char*, which the compiler must take to
    // alias every member.
    const char* const text = line_;
    const std::size_t size = size_;
    const std::size_t readable = readable_;
    std::size_t at = at_;
    std::size_t lineBegin = lineBegin_;  // moves only where a whole text is walked (!kLines)
    for (;;) {
      if (at >= size) {
        at_ = at;
        if (!kLines) lineBegin_ = lineBegin;
        endLine();
        return false;
      }
      if (at == lineBegin && text[at] == '*') {
        at_ = at;
        at = kText ? lineEnd(at) : size;  // a comment line
        if (kText && kLines) {
          at_ = at;
          return false;
        }
        continue;
      }
      if (!plain_ && !open_.empty() && open_.back() == Open::TemplateText) {
        at_ = at;
        if (!kLines) lineBegin_ = lineBegin;
        Token::Kind kind;
        templateText<kText>(kind);
        at = at_;
        continue;
      }
      // The bytes at which the rule may change what is code, with the line ends where lines are
      // found in the same search (a line's bytes may hold a lone LF as text otherwise).
      constexpr char cr = kText ? '\r' : '"';
      constexpr char lf = kText ? '\n' : '"';
      const std::size_t stop = at + FindAny<stops..., '\'', '`', '|', '"', '}', cr, lf>(
                                        text + at, size - at, readable - at);
      if (stop > at) code(at, stop);
      if (stop >= size) {
        at = size;
        continue;
      }
      const char c = text[stop];
      if (((c == stops) || ...)) {
        at_ = stop;
        if (!kLines) lineBegin_ = lineBegin;
        blank_ = stop == lineBegin || lexer::IsBlank(text[stop - 1]);
        return true;
      }
      if (kText && IsLineEnd(c)) {
        if (kLines) {
          at_ = stop;
          if (!kLines) lineBegin_ = lineBegin;
          endLine();
          return false;
        }
        at = stop + (c == '\r' && stop + 1 < size && text[stop + 1] == '\n' ? 2 : 1);
        lineBegin = at;
        if (!plain_) endLine();  // plain: no template's text is open
        continue;
      }
      at_ = stop;
      if (!kLines) lineBegin_ = lineBegin;
      if (special<kText>(c) == Token::Punctuation) code(stop, stop + 1);
      at = at_;
    }
  }
  // At a blank: past it and the blanks after it. Mostly one stands between tokens; runs
  // (indentation) are passed sixteen at a time.
  void passBlanks() noexcept {
    ++at_;
    if (at_ < size_ && lexer::IsBlank(line_[at_])) at_ = SkipBlanks(line_, at_ + 1, size_);
    blank_ = true;
  }
  // A line begins at lineBegin_: only an embedded expression carries over from the line before.
  void startLine() noexcept {
    blank_ = true;
    endLine();
    templated_ = !open_.empty();
    plain_ = at_ >= size_ || line_[at_] != '*';
  }
  // The token of code (a word, a name, punctuation) at at_: inline, or by a call.
  void cutCode(Token& token);
  void codeToken(Token& token);
  // The word of the language that begins with the '%' at at_ (%_HINTS), as its token; false
  // where there is none.
  bool percentWord(Token& token, bool blankBefore);
  void percentName(Token& token, bool blankBefore, std::size_t at);

  // The rest of next: a line's end, a '*' line, a template's text, a literal, a comment.
  template <bool kText>
  bool nextOther(Token& token);

  const WordTable* words_ = nullptr;
  std::vector<Open> open_;
  const char* line_ = nullptr;
  std::size_t size_ = 0;
  std::size_t readable_ = 0;
  std::size_t at_ = 0;
  std::size_t lineBegin_ = 0;  // where the line being walked begins, for its '*'
  bool blank_ = true;          // the byte before the next token is a blank
  bool plain_ = true;          // code comes: not a '*' line, not a template's text
  bool templated_ = false;     // see templated()

  // Another language's /* … */ goes on to the next line.
  bool foreignComment_ = false;
};

[[gnu::always_inline]] inline void Lexer::cutCode(Token& token) {
  // Offsets from the line's start: line_ is the whole text's where it is read whole.
  const char* line = line_ + lineBegin_;
  const std::size_t at = at_ - lineBegin_;
  const std::size_t to = size_ - lineBegin_;
  const std::size_t readable = readable_ - lineBegin_;
  const char c = line[at];
  const bool blank = blank_;
  blank_ = false;
  // A '/' begins a word only as a namespace does (/ui2/cl_json); alone it divides (a / b, /=).
  if (IsWordStart(c) ||
      (c == '/' && at + 1 < to && IsWordByte(line[at + 1]) && line[at + 1] != '/')) {
    WordKey key;
    const std::size_t end = ScanWord(line, at, to, readable, key);
    lexer::Set(token, Token::Word, blank, at, end - at);
    // A third of the words are names with a '_' (lv_name): most pass unlooked-up.
    if (words_ != nullptr && ((key.cases & 4) == 0 || words_->mayHoldUnderscore(key))) {
      token.id = static_cast<std::uint16_t>(words_->find(key));
    }
    token.cases = static_cast<std::uint8_t>(key.cases & 3);
    at_ = lineBegin_ + end;
    return;
  }
  // %_HINTS and the like: words of the language whose '%' is no mark. Rare: read apart, so that
  // the loops that cut tokens in place stay small.
  if (c == '%' && at + 2 < to && line[at + 1] == '_' && percentWord(token, blank)) return;
  // A name that begins with a '%' (%cid, after a component's '-'): no word of the language. A
  // '%' inside a name (a%) is a mark of its own, which the classifier keeps with the name.
  if (c == '%' && at + 1 < to && (IsWordByte(line[at + 1]) || line[at + 1] == '%')) {
    percentName(token, blank, at);
    return;
  }
  if (c == '#' && at + 2 < to && line[at + 1] == '#' && IsWordByte(line[at + 2])) {
    std::size_t end = at + 2;
    while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
    // Its parameters in brackets, ##SHADOW[NAME], are of it and take its case.
    while (end < to && line[end] == '[') {
      std::size_t close = end + 1;
      while (close < to && (IsWordByte(line[close]) || line[close] == '-')) ++close;
      if (close >= to || line[close] != ']') break;
      end = close + 1;
    }
    lexer::Set(token, Token::Pragma, blank, at + 2, end - at - 2);
    at_ = lineBegin_ + end;
    return;
  }
  if (c == '&' && at + 1 < to && line[at + 1] >= '0' && line[at + 1] <= '9') {
    // A macro's placeholder, &1 to &9: an operand.
    lexer::Set(token, Token::Literal, blank, at, 2);
    at_ = lineBegin_ + at + 2;
    return;
  }
  if (c == '!' && at + 1 < to && IsWordByte(line[at + 1])) {
    WordKey key;
    const std::size_t end = ScanWord(line, at + 1, to, readable, key);
    lexer::Set(token, Token::EscapedName, blank, at + 1, end - at - 1);
    at_ = lineBegin_ + end;
    return;
  }
  if (c == '<' && at + 1 < to && IsWordByte(line[at + 1])) {
    std::size_t end = at + 1;
    while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
    if (end < to && line[end] == '>') {
      lexer::Set(token, Token::FieldSymbol, blank, at + 1, end - at - 1);
      std::size_t past = end + 1;
      // <fs>-comp: the component goes with the field symbol, and is re-cased with it.
      while (past + 1 < to && line[past] == '-' && IsWordByte(line[past + 1])) {
        WordKey key;
        past = ScanWord(line, past + 1, to, readable, key);
      }
      if (past > end + 1) token.size = static_cast<std::uint32_t>(past - at - 1);
      at_ = lineBegin_ + past;
      return;
    }
  }
  const std::size_t length = lexer::OperatorLength(line, at, to);
  lexer::Set(token, Token::Punctuation, blank, at, 0);
  token.length = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) token.text[i] = line[at + i];
  at_ = lineBegin_ + at + length;
}

}  // namespace zindle::abap
