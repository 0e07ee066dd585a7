#include "conversion/SourceText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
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
  if (rule != LineEnds::Window) {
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

constexpr bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// Whether the line is a comment that says "zindle:" and the word, in any case, blanks around.
bool IsSwitch(std::string_view line, std::string_view word) noexcept {
  std::size_t at = 0;
  if (!line.empty() && line[0] == '*') {
    at = 1;
  } else {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size() || line[at] != '"') return false;
    ++at;
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  for (const std::string_view part : {std::string_view("zindle:"), word}) {
    if (line.size() - at < part.size()) return false;
    for (const char c : part) {
      char d = line[at++];
      if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
      if (d != c) return false;
    }
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at == line.size();
}

}  // namespace

std::vector<Span> OffRegions(std::string_view text) {
  std::vector<Span> regions;
  const auto isEnd = [](char c) { return c == '\n' || c == '\r'; };
  bool off = false;
  std::size_t from = 0;
  // Every switch line has a ':' after "zindle": only those are looked at.
  for (std::size_t at = 0;;) {
    const void* found = std::memchr(text.data() + at, ':', text.size() - at);
    if (found == nullptr) break;
    const auto colon = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    at = colon + 1;
    if (colon < 6 || (text[colon - 1] | 0x20) != 'e') continue;
    std::size_t start = colon;
    while (start > 0 && !isEnd(text[start - 1])) --start;
    std::size_t end = colon;
    while (end < text.size() && !isEnd(text[end])) ++end;
    const std::string_view line = text.substr(start, end - start);
    if (!off && IsSwitch(line, "off")) {
      off = true;
      from = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
      from = std::min(from, text.size());
    } else if (off && IsSwitch(line, "on")) {
      off = false;
      if (start > from) regions.push_back({from, start});
    }
    at = std::max(at, end);
  }
  if (off && from < text.size()) regions.push_back({from, text.size()});
  return regions;
}

std::string RestoreOffLines(std::string_view original, const std::vector<Span>& regions,
                            std::string_view converted, bool keepEnds) {
  std::string out;
  out.reserve(converted.size());
  std::size_t region = 0;
  std::size_t a = 0;  // in the original
  std::size_t b = 0;  // in the converted text, line for line with it
  while (a < original.size() && b < converted.size()) {
    const LineSpan was = NextLine(original, a, LineEnds::Keep);
    const LineSpan now = NextLine(converted, b, LineEnds::Keep);
    while (region < regions.size() && regions[region].end <= a) ++region;
    if (region < regions.size() && regions[region].begin <= a) {
      out.append(original.substr(a, was.end - a));
      out.append(keepEnds ? original.substr(was.end, was.lineEnd)
                          : converted.substr(now.end, now.lineEnd));
    } else {
      out.append(converted.substr(b, now.end - b));
      out.append(converted.substr(now.end, now.lineEnd));
    }
    a = was.end + was.lineEnd;
    b = now.end + now.lineEnd;
  }
  out.append(converted.substr(b));
  return out;
}

namespace {

// The units of a text of `lines` lines from its statements' spans.
std::vector<LineRange> UnitsOf(const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                               std::size_t lines) {
  std::vector<LineRange> units;
  std::size_t next = 0;  // the first line not in a unit yet
  for (const auto& [first, last] : spans) {
    if (!units.empty() && first <= units.back().last) {
      units.back().last = std::max(units.back().last, last);
    } else {
      for (; next < first; ++next) units.push_back({next, next});
      units.push_back({first, last});
    }
    next = std::max(next, units.back().last + 1);
  }
  for (; next < lines; ++next) units.push_back({next, next});
  return units;
}

}  // namespace

std::vector<std::size_t> LineStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    const LineSpan line = NextLine(text, at, LineEnds::Keep);
    at = line.end + line.lineEnd;
  }
  starts.push_back(text.size());
  return starts;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  const std::vector<std::size_t> starts = LineStarts(text);
  std::vector<std::string_view> lines;
  lines.reserve(starts.size() - 1);
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    lines.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
  }
  return lines;
}

std::vector<LineRange> StatementUnits(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  abap::Indenter reader;
  reader.recordStatements(&spans);
  reader.scan(text.data(), text.size());
  return UnitsOf(spans, LineStarts(text).size() - 1);
}

TextLayout LayoutOf(std::string_view text, std::vector<std::size_t> lineStarts) {
  TextLayout layout;
  layout.lineStarts = lineStarts.empty() ? LineStarts(text) : std::move(lineStarts);
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::optional<abap::Indenter> reader(std::in_place);
  reader->recordStatements(&spans);
  reader->scan(text.data(), text.size());
  if (const int levels = reader->startsInside(); levels > 0) {
    // As the whole text's indentation reads it: again, from inside.
    spans.clear();
    reader.emplace();
    reader->recordStatements(&spans);
    reader->beginInside(levels);
    reader->scan(text.data(), text.size());
  }
  layout.units = UnitsOf(spans, layout.lineStarts.size() - 1);
  layout.moves = reader->moves();
  layout.offSwitch = !OffRegions(text).empty();
  return layout;
}

ConvertedRange ConvertRange(std::string_view text, const TextLayout& layout, const TextRules& rules,
                            LineRange range) {
  ConvertedRange result;
  const std::vector<LineRange>& units = layout.units;
  if (units.empty()) return result;
  // The units that touch the range: from the first that ends in it or after it.
  const auto from =
      std::lower_bound(units.begin(), units.end(), range.first,
                       [](const LineRange& u, std::size_t line) { return u.last < line; });
  if (from == units.end()) return result;
  auto to = std::upper_bound(from, units.end(), range.last,
                             [](std::size_t line, const LineRange& u) { return line < u.first; });
  if (to == from) ++to;
  result.first = from->first;
  result.last = std::prev(to)->last;
  const std::size_t begin = layout.lineStarts[result.first];
  const std::size_t end = layout.lineStarts[result.last + 1];
  if (rules.lineEnds != LineEnds::Keep || layout.offSwitch) {
    // What depends on the whole text's lines: converted whole, then cut.
    std::string copy(text);
    std::string grown;
    const Converted all =
        ConvertLines(copy.data(), copy.size(), rules, {{result.first, result.last}}, grown);
    const std::vector<std::size_t> starts = LineStarts(all.text);
    result.text.assign(all.text.substr(
        starts[result.first],
        starts[std::min(result.last + 1, starts.size() - 1)] - starts[result.first]));
    return result;
  }
  // A unit begins where no statement, literal or template is open: its case is its own.
  std::string part(text.substr(begin, end - begin));
  ConvertInPlace(part.data(), part.size(),
                 {rules.choice, LineEnds::Keep, rules.codeRule, rules.caseStyle});
  if (!rules.indent) {
    result.text = std::move(part);
    return result;
  }
  std::vector<abap::LineMove> moves;
  for (const abap::LineMove& move : layout.moves) {
    const std::size_t first = std::max(move.first, result.first);
    const std::size_t last = std::min(move.first + move.count - 1, result.last);
    if (first > last) continue;
    moves.push_back(
        {first - result.first, layout.lineStarts[first] - begin, last - first + 1, move.columns});
  }
  std::vector<abap::LineEdit> edits;
  abap::CollectEdits(part, moves, edits);
  abap::ApplyEdits(part, edits, result.text);
  return result;
}

Converted ConvertLines(char* text, std::size_t size, const TextRules& rules,
                       const std::vector<LineRange>& ranges, std::string& grown,
                       std::size_t capacity) {
  const std::string_view view(text, size);
  const std::vector<LineRange> units = StatementUnits(view);
  // The units no range touches, as byte spans of the original.
  std::vector<LineRange> kept;
  for (const LineRange& unit : units) {
    const bool touched = std::any_of(ranges.begin(), ranges.end(), [&](const LineRange& r) {
      return r.first <= unit.last && unit.first <= r.last;
    });
    if (touched) continue;
    if (!kept.empty() && kept.back().last + 1 == unit.first) {
      kept.back().last = unit.last;
    } else {
      kept.push_back(unit);
    }
  }
  if (kept.empty()) return Convert(text, size, rules, grown, capacity);
  std::vector<Span> regions;
  std::size_t line = 0;
  std::size_t k = 0;
  for (std::size_t at = 0; at < size && k < kept.size(); ++line) {
    const LineSpan span = NextLine(view, at, LineEnds::Keep);
    if (line == kept[k].first) regions.push_back({at, size});
    if (line == kept[k].last) regions.back().end = span.end + span.lineEnd, ++k;
    at = span.end + span.lineEnd;
  }
  const std::string original(view);
  const Converted all = Convert(text, size, rules, grown, capacity);
  if (!all.changed) return all;
  std::string restored = RestoreOffLines(original, regions, all.text, true);
  const bool changed = restored != original;
  grown = std::move(restored);
  return {grown, changed};
}

void ConvertText(std::string_view text, const TextRules& rules, std::string& out) {
  if (rules.indent) {
    std::string work;
    TextRules layout = rules;
    if (rules.lineEnds != LineEnds::Keep) {
      // Lines and case first; the lines written are then indented as they stand.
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
  const bool crlf = rules.lineEnds == LineEnds::Window || rules.lineEnds == LineEnds::Crlf;
  out.reserve(out.size() + text.size() + (crlf ? text.size() / 16 : 0));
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
    if (crlf) {
      out.append("\r\n", 2);
    } else if (rules.lineEnds == LineEnds::Lf) {
      out += '\n';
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
  std::vector<Span> off;
  std::string original;
  if (rules.offSwitch && rules.lineEnds != LineEnds::Window) {
    off = OffRegions({text, size});
    // The rules below may convert where the text lies: what must come back is kept first.
    if (!off.empty()) original.assign(text, size);
  }
  Converted result;
  if (rules.lineEnds == LineEnds::Keep) {
    result = rules.indent ? Indent(text, size, capacity, rules, grown)
                          : Converted{{text, size}, ConvertInPlace(text, size, rules)};
  } else {
    ConvertText({text, size}, rules, grown);
    result = {grown, grown != std::string_view(text, size)};
  }
  if (off.empty() || !result.changed) return result;
  std::string restored = RestoreOffLines(original, off, result.text);
  const bool changed = restored != original;
  grown = std::move(restored);
  return {grown, changed};
}

}  // namespace zindle
