#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordClassifier.h"
#include "conversion/abap/Layout.h"
#include "conversion/abap/StatementReader.h"

namespace zindle::abap {

// Puts the keywords of ABAP code into one case and every other word into the other, keeping
// comments and the text of literals: the lexer's tokens, read into statements, classified by the
// grammar, and written back in place (the text keeps its length).
class KeywordStyle {
 public:
  // `keepNames`: the words that are no keywords keep their letters. `flowLogic`: the text is
  // dynpro flow logic (IsFlowLogic), whose statements are its own.
  explicit KeywordStyle(CaseChoice keywordCase, bool keepNames = false, bool flowLogic = false);

  // Converts one line, without its line end, in place; a word at its end may be decided by the
  // lines after it, up to `readable` bytes from `line` (at least `size`), as in convertText.
  void convertLine(char* line, std::size_t size, std::size_t readable = 0);
  // Converts a whole text in place whose lines end in LF, CR LF or CR; gives whether any byte
  // changed. The same as convertLine on every line, but that a word at a line's end may be
  // decided by the lines after it, up to `readable` bytes from `text` (at least `size`: a piece
  // of a larger text sees on into it). An `indenter` given reads the same statements in the
  // same pass, and is finished; so does an active `layout`, whose text is this one.
  bool convertText(char* text, std::size_t size, Indenter* indenter = nullptr,
                   std::size_t readable = 0, LayoutReading* layout = nullptr);
  // For a piece of a larger text: the macros defined before it (MacroDefinitions' names).
  void knowMacros(const std::vector<std::string>& names) { classifier_.knowMacros(names); }

 private:
  template <bool kLayout>
  void line(char* line, std::size_t size, std::size_t readable, Indenter* indenter,
            LayoutReading* layout);

  CaseChoice keywordCase_;
  bool keepNames_;
  StatementReader reader_;
  KeywordClassifier classifier_;
  bool changed_ = false;
};

// A macro the text defines: where its DEFINE statement begins, and its name in upper case.
struct MacroDefinition {
  std::size_t at;
  std::string name;
};
// The text's macro definitions, in order (lines end in LF, CR LF or CR): what a piece of the text
// converted by itself must know of the text before it, as calls of them take names.
std::vector<MacroDefinition> MacroDefinitions(const char* text, std::size_t size);

// MacroDefinitions' reading, as a consumer of a statement reader over words numbered as the
// vocabulary does. Each statement's first token decides; only a definition's second is read: the
// rest of every statement is passed unread.
struct MacroFinder {
  const Grammar::Word define = KeywordClassifier::MacroDefinition();
  std::vector<MacroDefinition> found;
  const char* line = nullptr;
  const char* base = nullptr;
  int read = 0;  // tokens of the statement read
  bool defines = false;
  void beginLine(const char* l, std::size_t) {
    if (base == nullptr) base = l;
    line = l;
  }
  void statementStart() {
    read = 0;
    defines = false;
  }
  void statementEnd() {}
  void chainStart() {}
  void chainElement() {}
  Skip skip() const noexcept { return read >= (defines ? 2 : 1) ? Skip::ToEnd : Skip::None; }
  void token(const Token* tokens, std::size_t, std::size_t i) {
    const Token& t = tokens[i];
    if (t.kind == Token::Comment || t.kind == Token::Foreign || t.kind == Token::Pragma) return;
    if (read++ == 0) {
      defines = define != 0 && t.kind == Token::Word && t.id == define;
    } else if (defines && read == 2 && t.kind == Token::Word) {
      std::string name(line + t.begin, t.size);
      for (char& c : name) c = UpperWordByte(c) != '\0' ? UpperWordByte(c) : c;
      found.push_back({static_cast<std::size_t>(line - base) + t.begin, std::move(name)});
    }
  }
};

}  // namespace zindle::abap
