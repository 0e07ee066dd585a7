#include "conversion/SourceText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "conversion/LineCase.h"
#include "conversion/abap/CodeScanner.h"
#include "conversion/abap/Grammar.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordStyle.h"

namespace zindle {

namespace {

// The end of the line that starts at `at` and the length of its line end, by the rule.
struct LineSpan {
  std::size_t end;
  std::size_t lineEnd;
};

LineSpan NextLine(std::string_view text, std::size_t at, LineEnds rule) noexcept {
  const auto offset = [&](const void* found) {
    return static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
  };
  // A CR is looked for only up to the next LF, so that a file of LF lines is read in one pass.
  std::size_t limit = text.size();
  const void* lf = nullptr;
  if (rule == LineEnds::Keep) {
    lf = std::memchr(text.data() + at, '\n', text.size() - at);
    if (lf != nullptr) limit = offset(lf);
  }
  if (const void* cr = std::memchr(text.data() + at, '\r', limit - at); cr != nullptr) {
    const std::size_t end = offset(cr);
    return {end, end + 1 < text.size() && text[end + 1] == '\n' ? 2u : 1u};
  }
  if (lf != nullptr) return {limit, 1};
  return {text.size(), 0};
}

// Converts the case in place, then indents: where the text lies when it has room, into `grown`
// otherwise.
Converted Indent(char* text, std::size_t size, std::size_t capacity, const TextRules& rules,
                 std::string& grown) {
  bool changed = false;
  std::optional<abap::Indenter> indenter;
  if (rules.caseStyle == CaseStyle::Keywords) {
    // One pass reads the statements for both.
    indenter.emplace(abap::Grammar::Get());
    changed = abap::KeywordStyle(rules.choice).convertText(text, size, &*indenter);
  } else {
    changed =
        ConvertInPlace(text, size, {rules.choice, LineEnds::Keep, rules.codeRule, rules.caseStyle});
    indenter.emplace();
    indenter->scan(text, size);
  }
  if (const int levels = indenter->startsInside(); levels > 0) {
    // What came before the end without its opener stands that deep: read again from there.
    indenter.emplace();
    indenter->beginInside(levels);
    indenter->scan(text, size);
  }
  if (indenter->moves().empty()) return {{text, size}, changed};
  std::vector<abap::LineEdit> edits;
  const long long growth = abap::CollectEdits({text, size}, indenter->moves(), edits);
  if (edits.empty()) return {{text, size}, changed};
  const auto indented = static_cast<std::size_t>(static_cast<long long>(size) + growth);
  if (indented <= std::max(capacity, size)) {
    abap::ApplyEditsInPlace(text, size, edits, growth);
    return {{text, indented}, true};
  }
  abap::ApplyEdits({text, size}, edits, grown);
  return {grown, true};
}

}  // namespace

void ConvertText(std::string_view text, const TextRules& rules, std::string& out) {
  if (rules.indent) {
    std::string work;
    TextRules layout = rules;
    if (rules.lineEnds == LineEnds::Window) {
      // The window's lines and case first; the lines it writes are then indented as they stand.
      ConvertText(text, {rules.choice, rules.lineEnds, rules.codeRule, rules.caseStyle}, work);
      layout = {rules.choice, LineEnds::Keep, rules.codeRule, CaseStyle::Keep, true};
    } else {
      work.assign(text);
    }
    std::string grown;
    out.append(Indent(work.data(), work.size(), work.size(), layout, grown).text);
    return;
  }
  if (rules.lineEnds == LineEnds::Window) {
    if (const void* ctrlZ = std::memchr(text.data(), '\x1a', text.size()); ctrlZ != nullptr) {
      text =
          text.substr(0, static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - text.data()));
    }
  }
  abap::CodeScanner scanner(rules.choice);
  // Only the keyword style needs the grammar, built at its first use.
  std::optional<abap::KeywordStyle> keywords;
  if (rules.caseStyle == CaseStyle::Keywords) keywords.emplace(rules.choice);
  out.reserve(out.size() + text.size() +
              (rules.lineEnds == LineEnds::Window ? text.size() / 16 : 0));
  for (std::size_t at = 0; at < text.size();) {
    const LineSpan line = NextLine(text, at, rules.lineEnds);
    const std::size_t start = out.size();
    out.append(text.data() + at, line.end - at);
    char* converted = out.data() + start;
    const std::size_t length = line.end - at;
    switch (rules.caseStyle) {
      case CaseStyle::Keep:
        break;
      case CaseStyle::Keywords:
        keywords->convertLine(converted, length);
        break;
      case CaseStyle::AllCode:
        if (rules.codeRule == CodeRule::AbapLiterals) {
          scanner.convertLine(converted, length);
        } else {
          RecaseCopy(converted, converted, CodePartLength({converted, length}), rules.choice);
        }
        break;
    }
    if (rules.lineEnds == LineEnds::Window) {
      out.append("\r\n", 2);
    } else {
      out.append(text.data() + line.end, line.lineEnd);
    }
    at = line.end + line.lineEnd;
  }
}

bool ConvertInPlace(char* text, std::size_t size, const TextRules& rules) {
  if (rules.caseStyle == CaseStyle::Keep) return false;
  if (rules.caseStyle == CaseStyle::Keywords) {
    return abap::KeywordStyle(rules.choice).convertText(text, size);
  }
  if (rules.codeRule == CodeRule::AbapLiterals) {
    return abap::CodeScanner(rules.choice).convertText(text, size);
  }
  std::string converted;
  ConvertText({text, size}, {rules.choice, LineEnds::Keep, rules.codeRule, rules.caseStyle},
              converted);
  const bool changed = converted.compare(0, size, text, size) != 0;
  if (changed) converted.copy(text, size);
  return changed;
}

Converted Convert(char* text, std::size_t size, const TextRules& rules, std::string& grown,
                  std::size_t capacity) {
  if (rules.lineEnds == LineEnds::Keep) {
    if (rules.indent) return Indent(text, size, capacity, rules, grown);
    const bool changed = ConvertInPlace(text, size, rules);
    return {{text, size}, changed};
  }
  ConvertText({text, size}, rules, grown);
  return {grown, grown != std::string_view(text, size)};
}

}  // namespace zindle
