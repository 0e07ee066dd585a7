// Any bytes through the layout rules: the code's tokens and the comments stay those of the input
// (a comment's blank after its '"' apart, which missing-spaces adds), and a second run changes
// nothing (but for condensing's columns in the two cases below); with a case style
// and indentation, the output's tokens are those of the input re-cased by the style alone. The
// layout's edits are the same read apart, fed by the keyword style's reading (with parts kept,
// too), and read around a range only. The first byte chooses the rules, the second the style and
// the range, the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordStyle.h"
#include "conversion/abap/Layout.h"

namespace {

bool Same(const std::vector<zindle::abap::LayoutEdit>& a,
          const std::vector<zindle::abap::LayoutEdit>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const zindle::LineEdit& x = a[i].edit;
    const zindle::LineEdit& y = b[i].edit;
    if (x.at != y.at || x.old != y.old || x.blanks != y.blanks || x.breaks != y.breaks ||
        x.mark != y.mark || a[i].line != b[i].line || a[i].followsIndent != b[i].followsIndent ||
        a[i].joins != b[i].joins) {
      return false;
    }
  }
  return true;
}

// Where condensing's columns may still change on a second run: beside a line that goes up to the
// one before (a line that begins with a closing bracket, a '.' or a ',': on the first run it
// stands where it is not yet), and beside a string template left open at its line's end (its
// text runs on, so its neighbours' columns are judged by what the next run reads otherwise).
bool ColumnsMayMove(std::string_view text) {
  bool start = true;
  bool inTemplate = false;
  for (const char c : text) {
    if (start && (c == ')' || c == ']' || c == '.' || c == ',')) return true;
    if (c == '|') inTemplate = !inTemplate;
    if (c == '\n' || c == '\r') {
      if (inTemplate) return true;
      start = true;
    } else if (c != ' ' && c != '\t') {
      start = false;
    }
  }
  return inTemplate;
}

}  // namespace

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
  // A NUL byte makes a binary file, which zindle refuses unless --force: its columns may move.
  const bool mayMove =
      (layout.condense && ColumnsMayMove(text)) || text.find('\0') != std::string_view::npos;
  if (twice != once && !mayMove) std::abort();
  if (layout.any()) {
    const std::vector<zindle::abap::LayoutEdit> apart =
        zindle::abap::LayoutEdits(text, layout, nullptr);
    std::string work(text);
    zindle::abap::LayoutReading fed(work, layout);
    zindle::abap::KeywordStyle(zindle::CaseChoice::Upper)
        .convertText(work.data(), work.size(), nullptr, 0, &fed);
    if (!Same(fed.edits(), apart)) std::abort();
    const zindle::LineIndex index(text);
    std::vector<std::pair<std::size_t, std::size_t>> statements;
    zindle::abap::StatementLines(text.data(), text.size(), statements);
    if (index.lines() > 0) {
      const std::size_t first = (data[1] >> 1) % index.lines();
      const std::vector<std::pair<std::size_t, std::size_t>> allowed = {
          {first, std::min(index.lines() - 1, first + (data[1] >> 6))}};
      if (!Same(zindle::abap::LayoutEditsAround(text, index, statements, layout, allowed),
                zindle::abap::LayoutEdits(text, layout, &allowed))) {
        std::abort();
      }
    }
  }
  if (layout.any() && (data[1] & 2) != 0) {
    // With the off switch's parts kept: the layout of the case's output is the layout fed by
    // the case's reading. (Not so with the class builder's: what is generated is told by the
    // letters' case too.)
    const zindle::TextRules cased{.caseStyle = zindle::CaseStyle::Keywords, .offSwitch = true};
    zindle::TextRules both = cased;
    both.layout = layout;
    zindle::TextRules after = both;
    after.caseStyle = zindle::CaseStyle::Keep;
    std::string fed, caseFirst, then;
    zindle::ConvertText(text, both, fed);
    zindle::ConvertText(text, cased, caseFirst);
    zindle::ConvertText(caseFirst, after, then);
    if (fed != then) std::abort();
  }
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
