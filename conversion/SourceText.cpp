#include "conversion/SourceText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "conversion/LineCase.h"
#include "conversion/abap/CodeScanner.h"
#include "conversion/abap/Generated.h"
#include "conversion/abap/Grammar.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordStyle.h"

namespace zindle {

namespace {

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The lines of two lists of runs (each in order), as one list in order, runs that touch joined.
std::vector<LineRange> Union(const std::vector<LineRange>& a, const std::vector<LineRange>& b) {
  if (b.empty()) return a;
  if (a.empty()) return b;
  std::vector<LineRange> all(a);
  all.insert(all.end(), b.begin(), b.end());
  std::sort(all.begin(), all.end(),
            [](const LineRange& x, const LineRange& y) { return x.first < y.first; });
  std::vector<LineRange> joined;
  for (const LineRange& run : all) {
    if (!joined.empty() && run.first <= joined.back().last + 1) {
      joined.back().last = std::max(joined.back().last, run.last);
    } else {
      joined.push_back(run);
    }
  }
  return joined;
}

// The rules of letter case alone: line ends kept, no indentation, no switch.
TextRules CaseOnly(const TextRules& rules) {
  TextRules only = rules;
  only.lineEnds = LineEnds::Keep;
  only.indent = false;
  only.offSwitch = false;
  only.keepGenerated = false;
  return only;
}

// The column where a layout's new line begins: as the indentation moves the line it comes
// from, or where the indentation puts a statement that began inside a line.
int NewLineColumn(const abap::LayoutEdit& e, const std::vector<abap::LineMove>& moves,
                  const std::vector<abap::StatementColumn>* starts, std::size_t origin) {
  if (starts != nullptr) {
    const std::size_t head = origin + e.edit.at + e.edit.old;
    const auto s =
        std::lower_bound(starts->begin(), starts->end(), head,
                         [](const abap::StatementColumn& c, std::size_t at) { return c.at < at; });
    if (s != starts->end() && s->at == head) return s->column;
  }
  const auto m = std::upper_bound(
      moves.begin(), moves.end(), e.line,
      [](std::size_t line, const abap::LineMove& move) { return line < move.first; });
  int columns = 0;
  if (m != moves.begin() && std::prev(m)->first + std::prev(m)->count > e.line) {
    columns = std::prev(m)->columns;
  }
  return std::max(0, static_cast<int>(e.edit.blanks) + columns);
}

// The layout's edits and the indentation's in one list, in order of their bytes: an indentation
// edit inside a layout edit's bytes (a line joined to the one before) goes. Gives the growth.
long long WithLayout(const std::vector<abap::LayoutEdit>& layout,
                     std::vector<abap::LineEdit>& edits, const std::vector<abap::LineMove>* moves,
                     const std::vector<abap::StatementColumn>* starts = nullptr,
                     std::size_t origin = 0) {
  if (!layout.empty()) {
    std::vector<abap::LineEdit> merged;
    merged.reserve(layout.size() + edits.size());
    auto i = edits.begin();
    for (const abap::LayoutEdit& l : layout) {
      for (; i != edits.end() &&
             (i->at < l.edit.at + l.edit.old || (l.joins && i->at == l.edit.at + l.edit.old));
           ++i) {
        if (i->at < l.edit.at) merged.push_back(*i);
      }
      abap::LineEdit e = l.edit;
      if (l.followsIndent && moves != nullptr) {
        e.blanks = static_cast<std::uint32_t>(NewLineColumn(l, *moves, starts, origin));
      }
      merged.push_back(e);
    }
    merged.insert(merged.end(), i, edits.end());
    edits = std::move(merged);
  }
  long long growth = 0;
  for (const abap::LineEdit& e : edits) growth += e.growth();
  return growth;
}

// Re-cases in place, keeping the length; whether any byte changed.
// `macros`: for a piece of a text in the keyword style, the macros the text defines before it.
bool CaseInPlace(char* text, std::size_t size, const TextRules& rules,
                 const std::vector<std::string>* macros = nullptr) {
  switch (rules.caseStyle) {
    case CaseStyle::Keep:
      return false;
    case CaseStyle::Keywords: {
      abap::KeywordStyle style(rules.choice, rules.keepNames, rules.flowLogic);
      if (macros != nullptr) style.knowMacros(*macros);
      return style.convertText(text, size);
    }
    case CaseStyle::AllCode:
      break;
  }
  if (rules.codeRule == CodeRule::AbapLiterals) {
    return abap::CodeScanner(rules.choice).convertText(text, size);
  }
  bool changed = false;
  LineSplitter splitter({text, size});
  std::string was;
  for (Line line{}; splitter.next(line);) {
    char* code = text + line.begin;
    const std::size_t length = CodePartLength({code, line.end - line.begin});
    was.assign(code, length);
    RecaseCopy(code, code, length, rules.choice);
    changed = changed || was.compare(0, length, code, length) != 0;
  }
  return changed;
}

// The line end a rule writes.
std::string_view EndOf(LineEnds rule) noexcept {
  return rule == LineEnds::Lf ? std::string_view("\n") : std::string_view("\r\n");
}

// Appends `text` with the edits made, and every line inside `rewritten` (byte spans of whole
// lines, in order) ended by the rule's line end, the last line of the text too; gives whether a
// line end changed.
bool Write(std::string_view text, const std::vector<abap::LineEdit>& edits, LineEnds rule,
           const std::vector<Span>& rewritten, std::string& out) {
  const std::string_view end = EndOf(rule);
  out.reserve(out.size() + text.size() + (rule == LineEnds::Lf ? 0 : text.size() / 16));
  std::size_t at = 0;
  std::size_t e = 0;
  // Up to `to`, and the edits that begin there: they come before a line end that begins there.
  const auto copyTo = [&](std::size_t to) {
    for (; e < edits.size() && edits[e].at <= to; ++e) {
      out.append(text.data() + at, edits[e].at - at);
      // A layout's new lines end as the rule ends lines.
      if (edits[e].mark != 0) out.push_back(edits[e].mark);
      for (std::size_t b = 0; b < edits[e].breaks; ++b) out.append(end);
      out.append(edits[e].blanks, ' ');
      at = edits[e].at + edits[e].old;
    }
    if (to > at) {
      out.append(text.data() + at, to - at);
      at = to;
    }
  };
  bool changed = false;
  for (const Span& span : rewritten) {
    copyTo(span.begin);
    LineSplitter splitter(text.substr(0, span.end), LineBreaks::Any, span.begin);
    for (Line line{}; splitter.next(line);) {
      copyTo(line.end);
      if (at > line.end) continue;  // a layout edit took the line end
      out.append(end);
      changed = changed || text.substr(line.end, line.next - line.end) != end;
      at = line.next;
    }
  }
  copyTo(text.size());
  return changed;
}

// The window's rules: lines end at CR or CR LF, the text at the first Ctrl-Z, every line is
// written with CR LF; a lone LF is a byte of its line, so each line is converted by itself.
void WindowText(std::string_view text, const TextRules& rules, std::string& out) {
  if (const void* ctrlZ = std::memchr(text.data(), '\x1a', text.size()); ctrlZ != nullptr) {
    text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - text.data()));
  }
  abap::CodeScanner scanner(rules.choice);
  // Only the keyword style needs the grammar, built at its first use.
  std::optional<abap::KeywordStyle> keywords;
  if (rules.caseStyle == CaseStyle::Keywords)
    keywords.emplace(rules.choice, rules.keepNames, rules.flowLogic);
  out.reserve(out.size() + text.size() + text.size() / 16);
  LineSplitter splitter(text, LineBreaks::CrOnly);
  if (keywords) {
    // The lines are written first, so that a word at a line's end is decided by the lines after
    // it, as the keyword style decides it in every other text.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (Line line{}; splitter.next(line);) {
      lines.emplace_back(out.size(), line.end - line.begin);
      out.append(text.data() + line.begin, line.end - line.begin);
      out.append("\r\n", 2);
    }
    for (const auto& [start, length] : lines) {
      keywords->convertLine(out.data() + start, length, out.size() - start);
    }
    return;
  }
  for (Line line{}; splitter.next(line);) {
    const std::size_t start = out.size();
    const std::size_t length = line.end - line.begin;
    out.append(text.data() + line.begin, length);
    char* converted = out.data() + start;
    switch (rules.caseStyle) {
      case CaseStyle::Keep:
        break;
      case CaseStyle::Keywords:
        break;
      case CaseStyle::AllCode:
        if (rules.codeRule == CodeRule::AbapLiterals) {
          scanner.convertLine(converted, length);
        } else {
          RecaseCopy(converted, converted, CodePartLength({converted, length}), rules.choice);
        }
        break;
    }
    out.append("\r\n", 2);
  }
}

// Where the whole text's indentation puts each line, read by the indenter's own reader.
// `generated`: the text's generated lines are found in the same reading (abap::GeneratedLines), and
// `macros`, where given, the macros it defines.
std::vector<abap::LineMove> MovesOf(std::string_view text, const TextRules& rules,
                                    Spans* spans = nullptr,
                                    std::vector<abap::StatementColumn>* starts = nullptr,
                                    Spans* generated = nullptr,
                                    std::vector<abap::MacroDefinition>* macros = nullptr) {
  std::optional<abap::Indenter> reader(std::in_place);
  reader->keepOlderLayout(rules.flatScreenBlocks);
  reader->readFlowLogic(rules.flowLogic);
  reader->recordStatements(spans);
  reader->recordInlineStarts(starts);
  if (generated != nullptr) {
    *generated = abap::GeneratedLines(text.data(), text.size(), *reader, macros);
  } else {
    reader->scan(text.data(), text.size());
  }
  if (const int levels = reader->startsInside(); levels > 0) {
    // As the whole text's indentation reads it: again, from inside.
    if (spans != nullptr) spans->clear();
    if (starts != nullptr) starts->clear();
    reader.emplace();
    reader->keepOlderLayout(rules.flatScreenBlocks);
    reader->readFlowLogic(rules.flowLogic);
    reader->recordStatements(spans);
    reader->recordInlineStarts(starts);
    reader->beginInside(levels);
    reader->scan(text.data(), text.size());
  }
  return reader->moves();
}

// The indentation of a whole text as one reading gives it: where its lines move, each
// statement's first and last line, the columns of the statements that begin inside a line.
struct Indentation {
  std::vector<abap::LineMove> moves;
  Spans spans;
  std::vector<abap::StatementColumn> starts;
};

// Case and indentation of a whole text: the case where the text lies, the indentation as the
// edits it takes (the keyword style reads the statements for both in one pass).
bool CaseAndIndent(char* text, std::size_t size, const TextRules& rules,
                   std::vector<abap::LineEdit>& edits, long long& growth,
                   const Indentation* read = nullptr) {
  growth = 0;
  if (rules.indent && read != nullptr && rules.caseStyle != CaseStyle::Keywords) {
    // The indentation is read already (the case leaves it as it is).
    const bool changed = CaseInPlace(text, size, CaseOnly(rules));
    if (!read->moves.empty()) growth = abap::CollectEdits({text, size}, read->moves, edits);
    if (rules.layout.any()) {
      const std::vector<abap::StatementColumn> none;
      growth = WithLayout(abap::LayoutEdits({text, size}, rules.layout, nullptr), edits,
                          &read->moves, rules.layout.oneStatementPerLine ? &read->starts : &none);
    }
    return changed;
  }
  if (!rules.indent && rules.caseStyle == CaseStyle::Keywords && rules.layout.any()) {
    // The keyword style's reading feeds the layout.
    abap::LayoutReading layout(std::string_view(text, size), rules.layout);
    const bool changed = abap::KeywordStyle(rules.choice, rules.keepNames, rules.flowLogic)
                             .convertText(text, size, nullptr, 0, &layout);
    growth = WithLayout(layout.edits(), edits, nullptr);
    return changed;
  }
  if (!rules.indent) {
    const bool changed = CaseInPlace(text, size, CaseOnly(rules));
    growth = WithLayout(abap::LayoutEdits({text, size}, rules.layout, nullptr), edits, nullptr);
    return changed;
  }
  bool changed = false;
  std::vector<abap::StatementColumn> starts;
  std::vector<abap::StatementColumn>* recorded =
      rules.layout.oneStatementPerLine ? &starts : nullptr;
  std::optional<abap::Indenter> indenter;
  std::optional<abap::LayoutReading> layout;  // the layout read in the same pass
  if (rules.caseStyle == CaseStyle::Keywords) {
    indenter.emplace(abap::Grammar::Get());
    indenter->keepOlderLayout(rules.flatScreenBlocks);
    indenter->recordInlineStarts(recorded);
    indenter->readFlowLogic(rules.flowLogic);
    layout.emplace(std::string_view(text, size), rules.layout);
    changed = abap::KeywordStyle(rules.choice, rules.keepNames, rules.flowLogic)
                  .convertText(text, size, &*indenter, 0, &*layout);
  } else {
    changed = CaseInPlace(text, size, CaseOnly(rules));
    indenter.emplace();
    indenter->keepOlderLayout(rules.flatScreenBlocks);
    indenter->recordInlineStarts(recorded);
    indenter->readFlowLogic(rules.flowLogic);
    indenter->scan(text, size);
  }
  if (const int levels = indenter->startsInside(); levels > 0) {
    // What came before the end without its opener stands that deep: read again from there.
    starts.clear();
    indenter.emplace();
    indenter->keepOlderLayout(rules.flatScreenBlocks);
    indenter->recordInlineStarts(recorded);
    indenter->readFlowLogic(rules.flowLogic);
    indenter->beginInside(levels);
    indenter->scan(text, size);
  }
  if (!indenter->moves().empty())
    growth = abap::CollectEdits({text, size}, indenter->moves(), edits);
  if (rules.layout.any()) {
    growth = WithLayout(
        layout ? layout->edits() : abap::LayoutEdits({text, size}, rules.layout, nullptr), edits,
        &indenter->moves(), &starts);
  }
  return changed;
}

// The text with its edits made, and line ends by the rule on the lines of `rewritten`: where the
// text lies when it has room and no line end changes, in `grown` otherwise.
Converted Written(char* text, std::size_t size, std::size_t capacity, bool changed,
                  const std::vector<abap::LineEdit>& edits, long long growth, LineEnds rule,
                  const std::vector<Span>& rewritten, std::string& grown) {
  if (rule == LineEnds::Keep || rewritten.empty()) {
    if (edits.empty()) return {{text, size}, changed};
    const auto indented = static_cast<std::size_t>(static_cast<long long>(size) + growth);
    if (indented <= std::max(capacity, size)) {
      abap::ApplyEditsInPlace(text, size, edits, growth);
      return {{text, indented}, true};
    }
    grown.clear();
    abap::ApplyEdits({text, size}, edits, grown);
    return {grown, true};
  }
  grown.clear();
  const bool ends = Write({text, size}, edits, rule, rewritten, grown);
  return {grown, changed || ends || !edits.empty()};
}

// Gives `take` each unit of a text of `lines` lines, in order, from its statements' spans.
template <class Take>
void EachUnit(const Spans& spans, std::size_t lines, Take take) {
  std::size_t next = 0;  // the first line not in a unit yet
  std::optional<LineRange> open;
  for (const auto& [first, last] : spans) {
    if (open && first <= open->last) {
      open->last = std::max(open->last, last);
      continue;
    }
    if (open) {
      take(*open);
      next = open->last + 1;
    }
    for (; next < first; ++next) take(LineRange{next, next});
    open = LineRange{first, last};
  }
  if (open) {
    take(*open);
    next = open->last + 1;
  }
  for (; next < lines; ++next) take(LineRange{next, next});
}

std::vector<LineRange> UnitsOf(const Spans& spans, std::size_t lines) {
  std::vector<LineRange> units;
  EachUnit(spans, lines, [&](const LineRange& unit) { units.push_back(unit); });
  return units;
}

// Line runs, in order, that touch none of `minus` (in order too).
std::vector<LineRange> Without(const std::vector<LineRange>& runs,
                               const std::vector<LineRange>& minus) {
  std::vector<LineRange> left;
  auto m = minus.begin();
  for (LineRange run : runs) {
    while (m != minus.end() && m->last < run.first) ++m;
    for (auto k = m; k != minus.end() && k->first <= run.last; ++k) {
      if (k->first > run.first) left.push_back({run.first, k->first - 1});
      if (k->last >= run.last) {
        run.first = run.last + 1;
        break;
      }
      run.first = k->last + 1;
    }
    if (run.first <= run.last) left.push_back(run);
  }
  return left;
}

// Appends the lines `first` to `last` of the index whose bytes differ between `was` and `now`,
// each holding the text's bytes from `origin` on (the same length: letter case only).
void Differing(const LineIndex& index, std::size_t origin, const char* was, const char* now,
               std::size_t first, std::size_t last, std::vector<std::size_t>& lines) {
  for (std::size_t line = first; line <= last; ++line) {
    const std::size_t at = index.start(line) - origin;
    const std::size_t length = index.start(line + 1) - index.start(line);
    if (std::memcmp(was + at, now + at, length) != 0) lines.push_back(line);
  }
}

// Appends the lines of the runs whose line end is not the rule's.
void OtherEnds(std::string_view text, const LineIndex& index, std::size_t origin,
               const std::vector<LineRange>& runs, LineEnds rule, std::vector<std::size_t>& lines) {
  const std::string_view end = EndOf(rule);
  for (const LineRange& run : runs) {
    for (std::size_t line = run.first; line <= run.last; ++line) {
      const std::string_view bytes =
          text.substr(index.start(line) - origin, index.start(line + 1) - index.start(line));
      if (bytes.substr(bytes.size() - EndLength(bytes)) != end) lines.push_back(line);
    }
  }
}

// The lines of the edits.
void EditedLines(const LineIndex& index, std::size_t origin,
                 const std::vector<abap::LineEdit>& edits, std::vector<std::size_t>& lines) {
  for (const abap::LineEdit& edit : edits) {
    const std::size_t first = index.lineOf(origin + edit.at);
    const std::size_t last = edit.old > 0 ? index.lineOf(origin + edit.at + edit.old - 1) : first;
    for (std::size_t line = first; line <= last; ++line) lines.push_back(line);
  }
}

void Ordered(std::vector<std::size_t>& lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

// Where bytes of the text land in what Written makes of it with these edits and line ends: each
// of `offsets` (in order, none inside an edit's bytes) moves by what the edits that begin before
// it add and, on the lines of `rewritten` before it, the rule's line ends that Write puts in place
// of theirs (not where an edit took the line end).
void Placed(std::string_view text, const std::vector<abap::LineEdit>& edits, LineEnds rule,
            const std::vector<Span>& rewritten, std::vector<std::size_t>& offsets) {
  const bool ends = rule != LineEnds::Keep && !rewritten.empty();
  const auto end = static_cast<long long>(EndOf(rule).size());
  long long shift = 0;
  std::size_t e = 0;      // the first edit not counted
  std::size_t taken = 0;  // the first edit that does not end before the line's end
  auto span = rewritten.begin();
  std::optional<LineSplitter> lines;
  Line line{};
  // The next line of the rewritten spans, as Write walks them.
  const auto next = [&]() {
    while (span != rewritten.end()) {
      if (!lines) lines.emplace(text.substr(0, span->end), LineBreaks::Any, span->begin);
      if (lines->next(line)) return true;
      lines.reset();
      ++span;
    }
    return false;
  };
  bool more = ends && next();
  for (std::size_t& at : offsets) {
    for (; e < edits.size() && edits[e].at < at; ++e) {
      const abap::LineEdit& edit = edits[e];
      // Write ends a layout's new lines as the rule ends lines.
      shift += ends ? (edit.mark != 0 ? 1 : 0) + edit.breaks * end + edit.blanks -
                          static_cast<long long>(edit.old)
                    : edit.growth();
    }
    for (; more && line.next <= at; more = next()) {
      while (taken < edits.size() && edits[taken].at + edits[taken].old <= line.end) ++taken;
      if (taken < edits.size() && edits[taken].at <= line.end) continue;
      shift += end - static_cast<long long>(line.next - line.end);
    }
    at = static_cast<std::size_t>(static_cast<long long>(at) + shift);
  }
}

// The runs of consecutive lines of `changed` (lines of the index, in order, in a buffer that
// holds the text from byte `origin` on), with their bytes before and after Written.
void RunsOf(std::string_view buffer, const LineIndex& index, std::size_t origin,
            const std::vector<std::size_t>& changed, const std::vector<abap::LineEdit>& edits,
            LineEnds rule, const std::vector<Span>& rewritten, std::vector<ChangedRun>& runs) {
  runs.clear();
  for (std::size_t k = 0; k < changed.size();) {
    std::size_t last = k;
    while (last + 1 < changed.size() && changed[last + 1] == changed[last] + 1) ++last;
    const LineRange lines{changed[k], changed[last]};
    const Span was{index.start(lines.first) - origin, index.start(lines.last + 1) - origin};
    runs.push_back({lines, was, was});
    k = last + 1;
  }
  std::vector<std::size_t> offsets;
  offsets.reserve(2 * runs.size());
  for (const ChangedRun& run : runs) {
    offsets.push_back(run.was.begin);
    offsets.push_back(run.was.end);
  }
  Placed(buffer, edits, rule, rewritten, offsets);
  for (std::size_t r = 0; r < runs.size(); ++r) runs[r].now = {offsets[2 * r], offsets[2 * r + 1]};
}

// Whether a run of lines rewritten from byte `begin` on starts with a blank line whose end, by the
// rule, is an LF right after the lone CR that ends the line before (`before`: that line is in the
// text): kept, the two would be one CR LF, a line lost.
bool JoinsLoneCr(std::string_view text, std::size_t begin, bool before, LineEnds rule) noexcept {
  return rule == LineEnds::Lf && before && begin < text.size() && IsLineEnd(text[begin]) &&
         AfterLoneCr(text, begin);
}

// What the formatting of some lines reads of the whole text.
struct LinesOfText {
  const LineIndex& index;                    // up to the line after the last selected
  const std::vector<LineRange>& units;       // in order, at least around the selected lines
  const std::vector<LineRange>& offLines;    // in order
  const std::vector<abap::LineMove>& moves;  // the whole text's, when it is indented
  const std::vector<abap::StatementColumn>* starts = nullptr;  // its statements inside lines
  // With the keyword style: the whole text's macro definitions, whose calls a piece converted
  // by itself must know.
  const std::vector<abap::MacroDefinition>* macros = nullptr;
};

// Formats the lines of `selected` (runs of whole units, in order) in `buffer`, which holds the
// text's bytes from its line `base` on, as the whole text's formatting gives them.
// `layout`: the layout's edits of the selected lines, in the buffer's bytes; or `feed`, with the
// keyword style, a layout of the whole buffer that the case's reading feeds (every run beginning
// its unit, and the layout may be read apart from each run's start and end: LayoutMayReadFrom).
Converted FormatLines(char* buffer, std::size_t size, std::size_t capacity, std::size_t base,
                      const LinesOfText& of, const std::vector<LineRange>& selected,
                      const TextRules& rules, std::string& grown,
                      std::vector<std::size_t>* changedLines = nullptr,
                      const std::vector<abap::LayoutEdit>& given = {},
                      std::vector<ChangedRun>* runs = nullptr,
                      abap::LayoutReading* feed = nullptr) {
  const std::size_t origin = of.index.start(base);
  const auto at = [&](std::size_t line) { return of.index.start(line) - origin; };
  const std::vector<LineRange> open = Without(selected, of.offLines);
  bool changed = false;
  if (rules.caseStyle != CaseStyle::Keep) {
    const TextRules caseRules = CaseOnly(rules);
    std::string unit;
    std::string was;
    std::vector<std::string> known;
    // The macros defined before `line`, which a piece from there on knows as the whole text does.
    const auto knownBefore = [&](std::size_t line) -> const std::vector<std::string>* {
      if (of.macros == nullptr || of.macros->empty()) return nullptr;
      known.clear();
      for (const abap::MacroDefinition& m : *of.macros) {
        if (m.at < of.index.start(line)) known.push_back(m.name);
      }
      return &known;
    };
    if (feed != nullptr) {
      // Each run from its start, in order, the lines between read by the layout itself.
      std::size_t read = 0;
      for (const LineRange& run : open) {
        char* begin = buffer + at(run.first);
        const std::size_t length = at(run.last + 1) - at(run.first);
        feed->readLines(read, at(run.first));
        if (changedLines != nullptr) was.assign(begin, length);
        abap::KeywordStyle style(rules.choice, rules.keepNames, rules.flowLogic);
        if (const std::vector<std::string>* macros = knownBefore(run.first); macros != nullptr) {
          style.knowMacros(*macros);
        }
        feed->setOrigin(at(run.first));
        if (style.convertText(begin, length, nullptr, 0, feed)) {
          changed = true;
          if (changedLines != nullptr) {
            Differing(of.index, of.index.start(run.first), was.data(), begin, run.first, run.last,
                      *changedLines);
          }
        }
        read = at(run.last + 1);
      }
      feed->readLines(read, size);
    }
    // From the last run back, so that a run converted aside from the start of its unit reads
    // the lines before it as they were.
    for (auto r = feed != nullptr ? open.rend() : open.rbegin(); r != open.rend(); ++r) {
      const LineRange run = *r;
      // A unit begins where no statement, literal or template is open, and a line's case
      // depends on nothing after it: from the start of its unit, the run converts as the whole
      // text does.
      const auto in =
          std::upper_bound(of.units.begin(), of.units.end(), run.first,
                           [](std::size_t line, const LineRange& u) { return line < u.first; });
      const std::size_t from = in == of.units.begin() ? run.first : std::prev(in)->first;
      char* begin = buffer + at(run.first);
      const std::size_t length = at(run.last + 1) - at(run.first);
      if (from == run.first) {
        if (changedLines != nullptr) was.assign(begin, length);
        if (CaseInPlace(begin, length, caseRules, knownBefore(run.first))) {
          changed = true;
          if (changedLines != nullptr) {
            Differing(of.index, of.index.start(run.first), was.data(), begin, run.first, run.last,
                      *changedLines);
          }
        }
        continue;
      }
      // Its unit begins among lines that stay: converted from there aside.
      const std::size_t lead = at(run.first) - at(from);
      unit.assign(buffer + at(from), lead + length);
      CaseInPlace(unit.data(), unit.size(), caseRules, knownBefore(from));
      if (unit.compare(lead, length, begin, length) != 0) {
        if (changedLines != nullptr) {
          Differing(of.index, of.index.start(run.first), begin, unit.data() + lead, run.first,
                    run.last, *changedLines);
        }
        unit.copy(begin, length, lead);
        changed = true;
      }
    }
  }
  std::vector<abap::LineEdit> edits;
  long long growth = 0;
  if (rules.indent) {
    std::vector<abap::LineMove> moves;
    auto run = open.begin();
    auto move = std::lower_bound(
        of.moves.begin(), of.moves.end(), open.empty() ? 0 : open.front().first,
        [](const abap::LineMove& m, std::size_t line) { return m.first + m.count <= line; });
    for (; move != of.moves.end() && run != open.end(); ++move) {
      const std::size_t last = move->first + move->count - 1;
      while (run != open.end() && run->last < move->first) ++run;
      for (auto r = run; r != open.end() && r->first <= last; ++r) {
        const std::size_t first = std::max(move->first, r->first);
        const std::size_t end = std::min(last, r->last);
        moves.push_back({first, at(first), end - first + 1, move->columns});
      }
    }
    growth = abap::CollectEdits({buffer, size}, moves, edits);
  }
  std::vector<abap::LayoutEdit> fed;
  if (feed != nullptr) fed = feed->edits();
  const std::vector<abap::LayoutEdit>& layout = feed != nullptr ? fed : given;
  if (!layout.empty()) {
    growth = WithLayout(layout, edits, rules.indent ? &of.moves : nullptr, of.starts, origin);
  }
  std::vector<Span> rewritten;
  std::vector<std::size_t> joined;  // lines before a run whose lone CR would join its first LF
  if (rules.lineEnds != LineEnds::Keep) {
    for (const LineRange& run : selected) {
      std::size_t begin = at(run.first);
      if (JoinsLoneCr({buffer, size}, begin, run.first > base, rules.lineEnds)) {
        --begin;  // that CR takes the rule's end too
        joined.push_back(run.first - 1);
      }
      rewritten.push_back({begin, at(run.last + 1)});
    }
  }
  if (changedLines != nullptr) {
    EditedLines(of.index, origin, edits, *changedLines);
    if (rules.lineEnds != LineEnds::Keep) {
      OtherEnds({buffer, size}, of.index, origin, selected, rules.lineEnds, *changedLines);
    }
    changedLines->insert(changedLines->end(), joined.begin(), joined.end());
    Ordered(*changedLines);
    if (runs != nullptr) {
      RunsOf({buffer, size}, of.index, origin, *changedLines, edits, rules.lineEnds, rewritten,
             *runs);
    }
  }
  return Written(buffer, size, capacity, changed, edits, growth, rules.lineEnds, rewritten, grown);
}

// The whole text, by any rules but the window's.
// `read`: the indentation, where it is read already.
Converted Whole(char* text, std::size_t size, std::size_t capacity, const TextRules& rules,
                std::string& grown, std::vector<std::size_t>* changedLines = nullptr,
                std::vector<ChangedRun>* runs = nullptr, const Indentation* read = nullptr) {
  std::vector<abap::LineEdit> edits;
  long long growth = 0;
  if (changedLines == nullptr) {
    const bool changed = CaseAndIndent(text, size, rules, edits, growth, read);
    return Written(text, size, capacity, changed, edits, growth, rules.lineEnds, {{0, size}},
                   grown);
  }
  const std::string_view view(text, size);
  const LineIndex index(view);
  bool changed = false;
  if (rules.caseStyle != CaseStyle::Keep && index.lines() > 0) {
    // The case passes tell only whether they changed anything, and convert a text piece by piece
    // as they convert it whole (each is the same as its line conversion on every line, the state
    // carried on): each piece is compared with a copy of itself.
    abap::CodeScanner scanner(rules.choice);
    std::optional<abap::KeywordStyle> keywords;
    if (rules.caseStyle == CaseStyle::Keywords)
      keywords.emplace(rules.choice, rules.keepNames, rules.flowLogic);
    const TextRules caseRules = CaseOnly(rules);
    std::string was;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (std::size_t first = 0; first < index.lines();) {
      std::size_t last = first;
      while (last + 1 < index.lines() && index.start(last + 1) - index.start(first) < kPiece) {
        ++last;
      }
      char* piece = text + index.start(first);
      const std::size_t length = index.start(last + 1) - index.start(first);
      was.assign(piece, length);
      const bool pieceChanged =
          keywords ? keywords->convertText(piece, length, nullptr, size - index.start(first))
          : rules.codeRule == CodeRule::AbapLiterals ? scanner.convertText(piece, length)
                                                     : CaseInPlace(piece, length, caseRules);
      if (pieceChanged) {
        changed = true;
        Differing(index, index.start(first), was.data(), piece, first, last, *changedLines);
      }
      first = last + 1;
    }
  }
  std::vector<abap::LineMove> moves;
  std::vector<abap::StatementColumn> starts;
  if (rules.indent) {
    if (read != nullptr) {
      moves = read->moves;
      if (rules.layout.oneStatementPerLine) starts = read->starts;
    } else {
      moves = MovesOf(view, rules, nullptr, rules.layout.oneStatementPerLine ? &starts : nullptr);
    }
    if (!moves.empty()) growth = abap::CollectEdits(view, moves, edits);
  }
  if (rules.layout.any()) {
    growth = WithLayout(abap::LayoutEdits(view, rules.layout, nullptr), edits,
                        rules.indent ? &moves : nullptr, &starts);
  }
  EditedLines(index, 0, edits, *changedLines);
  if (rules.lineEnds != LineEnds::Keep && index.lines() > 0) {
    OtherEnds(view, index, 0, {{0, index.lines() - 1}}, rules.lineEnds, *changedLines);
  }
  Ordered(*changedLines);
  if (runs != nullptr)
    RunsOf(view, index, 0, *changedLines, edits, rules.lineEnds, {{0, size}}, *runs);
  return Written(text, size, capacity, changed, edits, growth, rules.lineEnds, {{0, size}}, grown);
}

using Generated = std::vector<std::pair<std::size_t, std::size_t>>;

// The off switch's lines and, where they are kept, the generated ones (abap::GeneratedLines).
std::vector<LineRange> KeptLinesOf(std::string_view text, const LineIndex& index,
                                   const TextRules& rules, const Generated& generatedLines) {
  std::vector<LineRange> off = rules.offSwitch ? OffLines(text, index) : std::vector<LineRange>{};
  if (!rules.keepGenerated || index.lines() == 0) return off;
  std::vector<LineRange> generated;
  for (const auto& [first, last] : generatedLines) {
    if (first >= index.lines()) break;
    generated.push_back({first, std::min(last, index.lines() - 1)});
  }
  return Union(off, generated);
}

// The lines of the units that have a line in a range, or all lines; the off switch's lines stay.
// `generated`: the text's generated lines, where they are kept; `read`: the whole text's
// indentation, where it is read already (its statements' lines too where no range is given);
// `known`: the macros the text defines, where they are read already.
Converted SomeLines(char* text, std::size_t size, std::size_t capacity, const TextRules& rules,
                    const std::vector<LineRange>* ranges, std::string& grown,
                    std::vector<std::size_t>* changedLines, const Generated& generated,
                    std::vector<ChangedRun>* runs, Indentation* read = nullptr,
                    std::vector<abap::MacroDefinition>* known = nullptr) {
  const std::string_view view(text, size);
  if (ranges != nullptr && ranges->empty()) return {view, false};
  std::size_t needed = 0;  // lines the index and the units must reach
  if (ranges != nullptr) {
    // A text has at most one line more than bytes.
    for (const LineRange& range : *ranges) needed = std::max(needed, range.last);
    needed = std::min(needed, size) + 1;
  }
  // The ranges in order, none overlapping another.
  std::vector<LineRange> wanted;
  if (ranges != nullptr) {
    wanted = *ranges;
    std::sort(wanted.begin(), wanted.end(),
              [](const LineRange& a, const LineRange& b) { return a.first < b.first; });
    std::size_t kept = 0;
    for (const LineRange& range : wanted) {
      if (kept > 0 && range.first <= wanted[kept - 1].last + 1) {
        wanted[kept - 1].last = std::max(wanted[kept - 1].last, range.last);
      } else {
        wanted[kept++] = range;
      }
    }
    wanted.resize(kept);
  }
  // The units from the statements of a beginning of the text only, as long as the unit of the
  // last line needed ends before that beginning's last line (which may end a statement only
  // because the reading stopped there); the whole text when no range is given. Of them only the
  // units touched are kept.
  LineIndex index;
  Spans spans;
  std::vector<LineRange> units;
  std::vector<LineRange> selected;
  std::vector<abap::LineMove> moves;
  std::vector<abap::StatementColumn> starts;
  bool moved = false;  // moves and starts are the whole text's
  for (std::size_t margin = 64;; margin *= 2) {
    index = ranges == nullptr ? LineIndex(view) : LineIndex(view, needed + margin);
    spans.clear();
    // About a statement every two lines in the corpus: reserved at once, not grown by copies.
    spans.reserve(index.lines() / 2 + 16);
    if (ranges == nullptr && rules.indent && index.start(index.lines()) == size) {
      // The indentation's reading of the whole text records its statements too: one reading.
      if (read != nullptr) {
        moves = std::move(read->moves);
        spans = std::move(read->spans);
        starts = std::move(read->starts);
      } else {
        moves = MovesOf(view, rules, &spans, &starts);
      }
      moved = true;
    } else {
      abap::StatementLines(text, index.start(index.lines()), spans);
    }
    if (ranges == nullptr) {
      units = UnitsOf(spans, index.lines());
      if (index.lines() > 0) selected.push_back({0, index.lines() - 1});
      break;
    }
    units.clear();
    selected.clear();
    std::size_t lastNeeded = 0;  // the last line of the unit of the last line needed
    auto range = wanted.begin();
    EachUnit(spans, index.lines(), [&](const LineRange& unit) {
      if (unit.first <= needed - 1 && needed - 1 <= unit.last) lastNeeded = unit.last;
      while (range != wanted.end() && range->last < unit.first) ++range;
      if (range == wanted.end() || range->first > unit.last) return;
      units.push_back(unit);
      if (!selected.empty() && selected.back().last + 1 == unit.first) {
        selected.back().last = unit.last;
      } else {
        selected.push_back(unit);
      }
    });
    if (index.complete() || lastNeeded + 2 <= index.lines()) break;
  }
  if (ranges != nullptr && index.complete() && selected.size() == 1 && selected[0].first == 0 &&
      selected[0].last + 1 == index.lines()) {
    ranges = nullptr;  // every unit: the whole text
  }
  const std::vector<LineRange> offLines = KeptLinesOf(view, index, rules, generated);
  if (ranges == nullptr && offLines.empty()) {
    if (!moved) return Whole(text, size, capacity, rules, grown, changedLines, runs, read);
    Indentation whole{std::move(moves), {}, std::move(starts)};
    return Whole(text, size, capacity, rules, grown, changedLines, runs, &whole);
  }
  if (rules.indent && !moved) {
    if (read != nullptr) {
      moves = std::move(read->moves);
      starts = std::move(read->starts);
    } else {
      moves = MovesOf(view, rules, nullptr, &starts);
    }
  }
  std::vector<abap::LayoutEdit> layout;
  Spans allowed;
  std::optional<abap::LayoutReading> feed;
  if (rules.layout.any()) {
    const std::vector<LineRange> open = Without(selected, offLines);
    for (const LineRange& run : open) allowed.emplace_back(run.first, run.last);
    // The whole text with kept lines: the case's reading of each run feeds the layout where the
    // runs begin their units, and the layout reads the kept lines between apart.
    bool fed = ranges == nullptr && rules.caseStyle == CaseStyle::Keywords;
    for (auto run = open.begin(); fed && run != open.end(); ++run) {
      const auto in =
          std::upper_bound(units.begin(), units.end(), run->first,
                           [](std::size_t line, const LineRange& u) { return line < u.first; });
      fed = in != units.begin() && std::prev(in)->first == run->first &&
            abap::LayoutMayReadFrom(view, index, spans, run->first) &&
            (run->last + 1 >= index.lines() ||
             abap::LayoutMayReadFrom(view, index, spans, run->last + 1));
    }
    if (fed) {
      feed.emplace(view, rules.layout, &allowed);
    } else {
      layout = abap::LayoutEditsAround(view, index, spans, rules.layout, allowed);
    }
  }
  std::vector<abap::MacroDefinition> macros;
  if (rules.caseStyle == CaseStyle::Keywords) {
    macros = known != nullptr ? std::move(*known) : abap::MacroDefinitions(text, size);
  }
  return FormatLines(text, size, capacity, 0, {index, units, offLines, moves, &starts, &macros},
                     selected, rules, grown, changedLines, layout, runs, feed ? &*feed : nullptr);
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

Converted Format(char* text, std::size_t size, const TextRules& given, std::string& grown,
                 std::size_t capacity, const std::vector<LineRange>* lines,
                 std::vector<std::size_t>* changedLines, std::vector<ChangedRun>* changedRuns) {
  std::vector<std::size_t> told;  // the lines of the runs, when only those are asked for
  if (changedRuns != nullptr && changedLines == nullptr) changedLines = &told;
  TextRules rules = given;
  rules.flowLogic = abap::IsFlowLogic({text, size});
  if (rules.lineEnds == LineEnds::Window) {
    grown.clear();
    WindowText({text, size}, rules, grown);
    if (rules.indent) {
      // The lines written are indented as they stand.
      TextRules layout = CaseOnly(rules);
      layout.caseStyle = CaseStyle::Keep;
      layout.indent = true;
      std::string indented;
      const Converted written = Whole(grown.data(), grown.size(), grown.size(), layout, indented);
      if (written.text.data() == grown.data()) {
        grown.resize(written.text.size());
      } else {
        grown = std::move(indented);
      }
    }
    return {grown, grown != std::string_view(text, size)};
  }
  // Most texts have no switch and nothing generated: a quick look spares them the line index.
  // The generated lines are found once, for the look and the lines kept.
  const bool noSwitch = lines == nullptr && (!rules.offSwitch || OffRegions({text, size}).empty());
  Generated generated;
  // Where the indentation reads the whole text by itself, the generated lines are found in its
  // reading: for ranges always, for the whole text unless the keyword style's reading indents it
  // (when there is nothing to keep).
  // The keyword style's pieces know the macros the text defines: read in the same reading too.
  std::optional<Indentation> read;
  std::optional<std::vector<abap::MacroDefinition>> macros;
  if (rules.keepGenerated && (lines == nullptr || !lines->empty())) {
    const bool keywords = rules.caseStyle == CaseStyle::Keywords;
    const bool may = abap::MayHoldGenerated({text, size});
    if (may && keywords) macros.emplace();
    std::vector<abap::MacroDefinition>* found = macros ? &*macros : nullptr;
    if (may && rules.indent && (lines != nullptr || !keywords)) {
      read.emplace();
      // About a statement every 70 bytes in the corpus: reserved at once, not grown by copies.
      if (lines == nullptr) read->spans.reserve(size / 64 + 16);
      read->moves = MovesOf({text, size}, rules, lines == nullptr ? &read->spans : nullptr,
                            &read->starts, &generated, found);
    } else if (may) {
      generated = abap::GeneratedLines(text, size, found);
    }
  }
  Indentation* indentation = read ? &*read : nullptr;
  if (noSwitch && generated.empty()) {
    return Whole(text, size, capacity, rules, grown, changedLines, changedRuns, indentation);
  }
  return SomeLines(text, size, capacity, rules, lines, grown, changedLines, generated, changedRuns,
                   indentation, macros ? &*macros : nullptr);
}

void ConvertText(std::string_view text, const TextRules& rules, std::string& out) {
  std::string work(text);
  std::string grown;
  out.append(Format(work.data(), work.size(), rules, grown, work.size()).text);
}

bool ConvertInPlace(char* text, std::size_t size, const TextRules& given) {
  TextRules rules = CaseOnly(given);
  rules.flowLogic = abap::IsFlowLogic({text, size});
  return CaseInPlace(text, size, rules);
}

std::vector<Span> OffRegions(std::string_view text) {
  std::vector<Span> regions;
  bool off = false;
  std::size_t from = 0;
  // Every switch line has a ':' after "zindle": only the lines of those are looked at.
  for (std::size_t at = 0;;) {
    const void* found = std::memchr(text.data() + at, ':', text.size() - at);
    if (found == nullptr) break;
    const auto colon = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    at = colon + 1;
    if (colon < 6 || (text[colon - 1] | 0x20) != 'e') continue;
    const Line line = LineAround(text, colon);
    const std::string_view content = text.substr(line.begin, line.end - line.begin);
    if (!off && IsSwitch(content, "off")) {
      off = true;
      from = line.next;
    } else if (off && IsSwitch(content, "on")) {
      off = false;
      if (line.begin > from) regions.push_back({from, line.begin});
    }
    at = std::max(at, line.end);
  }
  if (off && from < text.size()) regions.push_back({from, text.size()});
  return regions;
}

std::vector<LineRange> OffLines(std::string_view text, const LineIndex& index) {
  std::vector<LineRange> lines;
  const std::size_t indexed = index.start(index.lines());
  for (const Span& region : OffRegions(text)) {
    if (region.begin >= indexed) break;
    lines.push_back({index.lineOf(region.begin), index.lineOf(std::min(region.end, indexed) - 1)});
  }
  return lines;
}

std::vector<LineRange> KeptLines(std::string_view text, const LineIndex& index,
                                 const TextRules& rules) {
  return KeptLinesOf(text, index, rules,
                     rules.keepGenerated && index.lines() > 0
                         ? abap::GeneratedLines(text.data(), text.size())
                         : Generated{});
}

std::vector<std::string_view> SplitLines(std::string_view text, const LineIndex& index) {
  std::vector<std::string_view> lines;
  lines.reserve(index.lines());
  for (std::size_t i = 0; i < index.lines(); ++i) lines.push_back(index.line(text, i));
  return lines;
}

std::vector<LineRange> StatementUnits(std::string_view text) {
  Spans spans;
  abap::Indenter reader;
  reader.recordStatements(&spans);
  reader.scan(text.data(), text.size());
  return UnitsOf(spans, LineIndex(text).lines());
}

TextLayout LayoutOf(std::string_view text, LineIndex index, const TextRules& given) {
  TextLayout layout;
  layout.index = std::move(index);
  TextRules rules = given;
  rules.flowLogic = abap::IsFlowLogic(text);
  Spans spans;
  layout.moves = MovesOf(text, rules, &spans, &layout.starts);
  layout.flatScreenBlocks = rules.flatScreenBlocks;
  layout.flowLogic = rules.flowLogic;
  layout.units = UnitsOf(spans, layout.index.lines());
  layout.statements = std::move(spans);
  layout.offLines = OffLines(text, layout.index);
  for (const auto& [first, last] : abap::GeneratedLines(text.data(), text.size())) {
    layout.generated.push_back({first, last});
  }
  return layout;
}

ConvertedRange Format(std::string_view text, const TextLayout& layout, const TextRules& given,
                      LineRange range) {
  TextRules rules = given;
  rules.flowLogic = layout.flowLogic;
  ConvertedRange result;
  const std::vector<LineRange>& units = layout.units;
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
  std::size_t base = result.first;
  if (rules.lineEnds != LineEnds::Window && base > 0 &&
      JoinsLoneCr(text, layout.index.start(base), true, rules.lineEnds)) {
    base = result.first - 1;  // its line end changes too: the range given begins there
  }
  const std::size_t begin = layout.index.start(base);
  std::string part(text.substr(begin, layout.index.start(result.last + 1) - begin));
  if (rules.lineEnds == LineEnds::Window) {
    // The window's lines are not these: the whole text, then its lines of the range.
    std::string whole;
    ConvertText(text, rules, whole);
    const LineIndex lines(whole, LineBreaks::Any);
    const std::size_t last = std::min(result.last + 1, lines.lines());
    const std::size_t first = std::min(result.first, last);
    result.text.assign(whole, lines.start(first), lines.start(last) - lines.start(first));
    return result;
  }
  const std::vector<LineRange> kept =
      rules.keepGenerated ? Union(layout.offLines, layout.generated) : layout.offLines;
  std::vector<abap::LayoutEdit> edits;
  if (rules.layout.any()) {
    Spans allowed;
    for (const LineRange& run : Without({{result.first, result.last}}, kept)) {
      allowed.emplace_back(run.first, run.last);
    }
    edits = abap::LayoutEditsAround(text, layout.index, layout.statements, rules.layout, allowed);
    for (abap::LayoutEdit& e : edits) e.edit.at -= begin;
  }
  std::vector<abap::MacroDefinition> macros;
  if (rules.caseStyle == CaseStyle::Keywords)
    macros = abap::MacroDefinitions(text.data(), text.size());
  std::string grown;
  const Converted converted =
      FormatLines(part.data(), part.size(), part.size(), base,
                  {layout.index, units, kept, layout.moves, &layout.starts, &macros},
                  {{result.first, result.last}}, rules, grown, nullptr, edits);
  result.first = base;
  if (converted.text.data() == part.data()) {
    part.resize(converted.text.size());
    result.text = std::move(part);
  } else {
    result.text = std::move(grown);
  }
  return result;
}

}  // namespace zindle
