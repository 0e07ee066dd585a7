// Any bytes through the layout rules: the code's tokens and the comments stay those of the input
// (a comment's blank after its '"' apart, which missing-spaces adds), and a second run changes
// nothing (but where condensing meets a line that joins the one before, below); with a case style
// and indentation, the output's tokens are those of the input re-cased by the style alone. The
// first byte chooses the rules, the second the style, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/SourceText.h"
#include "conversion/abap/Layout.h"

// Whether a line begins with what `brackets = trailing` takes to the line before: a line that
// joins stands, on the first run, where it is not yet, and the columns condensing keeps beside it
// may still change on a second run.
static bool JoinsALine(std::string_view text) {
  bool start = true;
  for (const char c : text) {
    if (start && (c == ')' || c == ']' || c == '.')) return true;
    if (c == '\n' || c == '\r') {
      start = true;
    } else if (c != ' ' && c != '\t') {
      start = false;
    }
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  zindle::abap::LayoutRules layout;
  layout.condense = (data[0] & 1) != 0;
  layout.spaceMissing = (data[0] & 2) != 0;
  layout.bracketsAtLineEnd = (data[0] & 4) != 0;
  layout.oneStatementPerLine = (data[0] & 8) != 0;
  layout.keepDividerLines = (data[0] & 16) != 0;
  layout.declarationsApart = (data[0] & 32) != 0;
  layout.blankLines = static_cast<std::int8_t>((data[0] >> 6) - 1);  // -1 to 2
  const bool styled = (data[1] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const zindle::TextRules keep{.caseStyle = zindle::CaseStyle::Keep, .layout = layout};
  std::string once;
  zindle::ConvertText(text, keep, once);
  if (!(zindle::abap::TokensOf(text, true) == zindle::abap::TokensOf(once, true))) std::abort();
  if (!layout.spaceMissing && !(zindle::abap::TokensOf(text) == zindle::abap::TokensOf(once))) {
    std::abort();  // comments byte for byte
  }
  std::string twice;
  zindle::ConvertText(once, keep, twice);
  const bool joins = layout.condense && layout.bracketsAtLineEnd && JoinsALine(text);
  if (twice != once && !joins) std::abort();
  if (styled) {
    zindle::TextRules rules{
        .caseStyle = zindle::CaseStyle::Keywords, .indent = true, .layout = layout};
    std::string laid;
    zindle::ConvertText(text, rules, laid);
    zindle::TextRules caseOnly{.caseStyle = zindle::CaseStyle::Keywords};
    std::string cased;
    zindle::ConvertText(text, caseOnly, cased);
    if (!(zindle::abap::TokensOf(cased, true).code == zindle::abap::TokensOf(laid, true).code)) {
      std::abort();
    }
  }
  return 0;
}
