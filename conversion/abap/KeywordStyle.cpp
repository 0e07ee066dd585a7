/*
 * Rewrites the case of ABAP words in place: a StatementReader reads each line into tokens and
 * statement and chain events and hands them to a local Writer, which passes them on to the
 * classifier, to an optional indenter and, in the layout reading only, to a LayoutReading. The
 * classifier decides each token's case, and SetCase rewrites its letters without changing the
 * text's length. changed_ gathers the results over a whole convertText call and is reset at its
 * start. MacroDefinitions runs a separate reader with a MacroFinder and depends on no KeywordStyle
 * state.
 */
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
      // The indenter and the layout see the token before its letters are rewritten.
      if (indenter != nullptr) indenter->token(tokens, count, i);
      if constexpr (kLayout) layout->token(tokens, count, i);
      const WordCase written = style.classifier_.token(text, tokens, count, i);
      if (written == WordCase::AsWritten) return;
      const bool keyword = written == WordCase::Keyword;
      const Token& t = tokens[i];
      // With keepNames set, only keywords are rewritten; every other word keeps its letters.
      if (!keyword && style.keepNames_) return;
      if (t.kind == Token::Word || t.kind == Token::FieldSymbol || t.kind == Token::EscapedName) {
        // Keywords take keywordCase_ and all other words the opposite: with Upper, a keyword gives
        // upper true and a name gives false.
        const bool upper = keyword == (style.keywordCase_ == CaseChoice::Upper);
        // Most words of code already kept in the style are in their case.
        if ((t.cases & (upper ? 1 : 2)) != 0) {
          // Only a token whose cases mask has the bit of the target case (1 upper, 2 lower) is
          // rewritten; SetCase may read up to the readable bytes from the word's start.
          style.changed_ |= SetCase(text + t.begin, t.size, readable - t.begin, upper);
        }
      }
    }
  } writer{*this, text, readable, indenter, layout};
  // The indenter learns of the line before the reader produces any of its tokens.
  if (indenter != nullptr) indenter->beginLine(text, size);
  reader_.line(text, size, readable, writer);
}

void KeywordStyle::convertLine(char* text, std::size_t size, std::size_t readable) {
  // A readable below size, such as the default 0, becomes size.
  line<false>(text, size, readable < size ? size : readable, nullptr, nullptr);
}

bool KeywordStyle::convertText(char* text, std::size_t size, Indenter* indenter,
                               std::size_t readable, LayoutReading* layout) {
  changed_ = false;
  if (readable < size) readable = size;
  LineSplitter lines(std::string_view(text, size));
  // The bytes after the line may be read, and written back unchanged, sixteen at a time.
  if (layout != nullptr && layout->active()) {
    for (Line l{}; lines.next(l);) {
      // The layout is told before the line is read whether the reader is inside a foreign body.
      layout->beginLine(l.begin, l.end, l.next, reader_.inForeignBody());
      line<true>(text + l.begin, l.end - l.begin, readable - l.begin, indenter, layout);
      layout->endLine();
    }
  } else {
    for (Line l{}; lines.next(l);) {
      line<false>(text + l.begin, l.end - l.begin, readable - l.begin, indenter, nullptr);
    }
  }
  // The indenter is finished only once, after the last line.
  if (indenter != nullptr) indenter->finish();
  return changed_;
}

std::vector<MacroDefinition> MacroDefinitions(const char* text, std::size_t size) {
  MacroFinder finder;
  StatementReader(Grammar::Get().words()).text(text, size, finder);
  return std::move(finder.found);
}

}  // namespace zindle::abap
