#include "conversion/abap/KeywordStyle.h"

#include "conversion/abap/Grammar.h"
#include "conversion/abap/Scan.h"
#include "conversion/text/LineIndex.h"

namespace zindle::abap {

KeywordStyle::KeywordStyle(CaseChoice keywordCase, bool keepNames, bool flowLogic)
    : keywordCase_(keywordCase), keepNames_(keepNames), reader_(Grammar::Get().words()) {
  classifier_.readFlowLogic(flowLogic);
}

// kLayout: a layout reads along (the other readings pay nothing for it).
template <bool kLayout>
void KeywordStyle::line(char* text, std::size_t size, std::size_t readable, Indenter* indenter,
                        LayoutReading* layout) {
  struct Writer {
    KeywordStyle& style;
    char* text;
    std::size_t readable;
    Indenter* indenter;
    LayoutReading* layout;
    void lineRead(const Token* tokens, std::size_t count) requires kLayout {
      layout->lineRead(tokens, count);
    }
    void statementStart() {
      style.classifier_.statementStart();
      if (indenter != nullptr) indenter->statementStart();
      if constexpr (kLayout) layout->statementStart();
    }
    void statementEnd() {
      if (indenter != nullptr) indenter->statementEnd();
      if constexpr (kLayout) layout->statementEnd();
    }
    void chainStart() {
      style.classifier_.chainStart();
      if (indenter != nullptr) indenter->chainStart();
      if constexpr (kLayout) layout->chainStart();
    }
    void chainElement() {
      style.classifier_.chainElement();
      if (indenter != nullptr) indenter->chainElement();
      if constexpr (kLayout) layout->chainElement();
    }
    void token(const Token* tokens, std::size_t count, std::size_t i) {
      if (indenter != nullptr) indenter->token(tokens, count, i);
      if constexpr (kLayout) layout->token(tokens, count, i);
      const WordCase written = style.classifier_.token(text, tokens, count, i);
      if (written == WordCase::AsWritten) return;
      const bool keyword = written == WordCase::Keyword;
      const Token& t = tokens[i];
      if (!keyword && style.keepNames_) return;
      if (t.kind == Token::Word || t.kind == Token::FieldSymbol || t.kind == Token::EscapedName) {
        const bool upper = keyword == (style.keywordCase_ == CaseChoice::Upper);
        // Most words of code already kept in the style are in their case.
        if ((t.cases & (upper ? 1 : 2)) != 0) {
          style.changed_ |= SetCase(text + t.begin, t.size, readable - t.begin, upper);
        }
      }
    }
  } writer{*this, text, readable, indenter, layout};
  if (indenter != nullptr) indenter->beginLine(text, size);
  reader_.line(text, size, readable, writer);
}

void KeywordStyle::convertLine(char* text, std::size_t size) {
  line<false>(text, size, size, nullptr, nullptr);
}

bool KeywordStyle::convertText(char* text, std::size_t size, Indenter* indenter,
                               std::size_t readable, LayoutReading* layout) {
  changed_ = false;
  if (readable < size) readable = size;
  LineSplitter lines(std::string_view(text, size));
  // The bytes after the line may be read, and written back unchanged, sixteen at a time.
  if (layout != nullptr && layout->active()) {
    for (Line l{}; lines.next(l);) {
      layout->beginLine(l.begin, l.end, l.next, reader_.inForeignBody());
      line<true>(text + l.begin, l.end - l.begin, readable - l.begin, indenter, layout);
      layout->endLine();
    }
  } else {
    for (Line l{}; lines.next(l);) {
      line<false>(text + l.begin, l.end - l.begin, readable - l.begin, indenter, nullptr);
    }
  }
  if (indenter != nullptr) indenter->finish();
  return changed_;
}

std::vector<MacroDefinition> MacroDefinitions(const char* text, std::size_t size) {
  // Each statement's first token decides; only a definition's second is read: the rest of every
  // statement is passed unread.
  struct Finder {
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
  } finder;
  StatementReader(Grammar::Get().words()).text(text, size, finder);
  return std::move(finder.found);
}

}  // namespace zindle::abap
