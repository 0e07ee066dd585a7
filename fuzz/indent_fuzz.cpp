// Any bytes through --indent, alone and with each case style: only the blanks and tabs at the start
// of lines change (a moved line's are blanks), the letters are what the style gives without
// indenting, the lines and their ends stay, indenting again changes nothing, and the keyword
// style's reader places the lines as the indenter's own, and the class builder's parts keep their
// bytes while the rest is formatted as without them. The first byte chooses the style and the
// case, the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Generated.h"

namespace {

struct Line {
  std::string_view lead, rest, end;
};

std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  zindle::LineSplitter splitter(text);
  for (zindle::Line line{}; splitter.next(line);) {
    std::size_t lead = line.begin;
    while (lead < line.end && (text[lead] == ' ' || text[lead] == '\t')) ++lead;
    lines.push_back({text.substr(line.begin, lead - line.begin), text.substr(lead, line.end - lead),
                     text.substr(line.end, line.next - line.end)});
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static constexpr zindle::CaseStyle kStyles[] = {
      zindle::CaseStyle::Keep, zindle::CaseStyle::AllCode, zindle::CaseStyle::Keywords};
  zindle::TextRules rules{data[0] & 1 ? zindle::CaseChoice::Upper : zindle::CaseChoice::Lower,
                          zindle::LineEnds::Keep, zindle::CodeRule::AbapLiterals,
                          kStyles[(data[0] >> 1) % 3], true};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string indented;
  zindle::ConvertText(text, rules, indented);
  zindle::TextRules caseOnly = rules;
  caseOnly.indent = false;
  std::string cased;
  zindle::ConvertText(text, caseOnly, cased);
  const std::vector<Line> a = Lines(cased), b = Lines(indented);
  if (a.size() != b.size()) std::abort();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].rest != b[i].rest || a[i].end != b[i].end) std::abort();
    if (a[i].lead != b[i].lead && b[i].lead.find('\t') != std::string_view::npos) std::abort();
  }
  // Into a fresh buffer, and where the text lies with room to grow (lines moving both ways).
  for (const std::size_t room : {std::size_t{0}, text.size() + 8, text.size() * 2}) {
    std::string buffer(text);
    buffer.resize(std::max(room, text.size()));
    std::string grown;
    const zindle::Converted result =
        zindle::Convert(buffer.data(), text.size(), rules, grown, buffer.size());
    if (result.text != indented || result.changed != (indented != text)) std::abort();
  }
  std::string again;
  zindle::ConvertText(indented, rules, again);
  if (again != indented) std::abort();
  // The class builder's parts keep their bytes; every other line is as the text's formatting
  // without them gives it.
  zindle::TextRules generated = rules;
  generated.keepGenerated = true;
  std::string kept;
  zindle::ConvertText(text, generated, kept);
  const std::vector<Line> c = Lines(kept), original = Lines(text);
  if (c.size() != b.size()) std::abort();
  std::vector<bool> inside(c.size(), false);
  std::size_t next = 0;
  for (const auto& [first, last] : zindle::abap::GeneratedLines(text.data(), text.size())) {
    if (first < next || last < first || last >= c.size()) std::abort();
    for (std::size_t line = first; line <= last; ++line) inside[line] = true;
    next = last + 1;
  }
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::string_view want[] = {b[i].lead, b[i].rest, b[i].end};
    const std::string_view as[] = {original[i].lead, original[i].rest, original[i].end};
    const std::string_view got[] = {c[i].lead, c[i].rest, c[i].end};
    for (int part = 0; part < 3; ++part) {
      if (got[part] != (inside[i] ? as[part] : want[part])) std::abort();
    }
  }
  // The keyword style's reader places the lines as the indenter's own does.
  if (rules.caseStyle == zindle::CaseStyle::Keywords) {
    zindle::TextRules keep = rules;
    keep.caseStyle = zindle::CaseStyle::Keep;
    std::string placed, styled;
    zindle::ConvertText(text, keep, placed);
    zindle::ConvertText(placed, caseOnly, styled);
    if (styled != indented) std::abort();
  }
  return 0;
}
