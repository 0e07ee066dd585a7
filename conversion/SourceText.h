#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/abap/Layout.h"
#include "conversion/text/LineIndex.h"
#include "conversion/text/LineMoves.h"

namespace zindle {

// Where lines end, and how they are written back.
enum class LineEnds : std::uint8_t {
  // The window's rules: a line ends at CR (a CR LF pair counts once), a lone LF is text, the text
  // ends at the first Ctrl-Z, and every line is written with CR LF.
  Window,
  // LF, CR LF and a lone CR each end a line, and each line keeps the end it had: nothing but
  // letter case ever changes.
  Keep,
  // Lines end as for Keep, and every line is written with CR LF, the last one too.
  Crlf,
  // Lines end as for Keep, and every line is written with LF, the last one too.
  Lf,
};

// Which part of a line is code.
enum class CodeRule : std::uint8_t {
  // The window's rule: all of a line up to its first '"', none when it starts with '*'.
  FirstQuote,
  // ABAP's own: literals and string templates keep their text, and a '"' inside one starts no
  // comment.
  AbapLiterals,
};

// Which words of the code take the case chosen.
enum class CaseStyle : std::uint8_t {
  // All of them.
  AllCode,
  // The keywords, where the statement's syntax puts them; every other word takes the other case.
  // It knows ABAP's literals whatever the code rule says.
  Keywords,
  // None: every letter stays as it is.
  Keep,
};

struct TextRules {
  CaseChoice choice = CaseChoice::Upper;
  LineEnds lineEnds = LineEnds::Keep;
  CodeRule codeRule = CodeRule::AbapLiterals;
  CaseStyle caseStyle = CaseStyle::AllCode;
  // Statements re-indented by the block structure, two blanks a level; only the blanks and tabs
  // at the start of lines change. It reads statements by ABAP's own rules (literals and
  // templates known) whatever the code rule says.
  bool indent = false;
  // A comment line "zindle:off" keeps every line after it as it is, up to a comment line
  // "zindle:on" or the end; only their line ends follow the rule. Not with the window's line ends.
  bool offSwitch = false;
  // The pretty printer's layout before release 7.54: the statements of SELECTION-SCREEN
  // BEGIN OF BLOCK, LINE, TABBED BLOCK and SCREEN stay at the block's column.
  bool flatScreenBlocks = false;
  // The parts that SAP's class builder generates in its own style (abap::GeneratedLines) keep
  // their bytes as the off switch's lines do. Not with the window's line ends.
  bool keepGenerated = false;
  // The layout inside and between statements (not with the window's line ends): white space
  // between tokens and line breaks between statements only.
  abap::LayoutRules layout{};
  // With the keyword style: only the keywords take the case chosen, every other word keeps its
  // letters (CamelCase names of CDS, RAP and behaviour definitions).
  bool keepNames = false;
  // The text is dynpro flow logic, a language of its own (its first statement is PROCESS …): the
  // formatting finds it out from the text itself, whatever this says.
  bool flowLogic = false;
};
// Built by name (designated initializers), so that a new field takes its default everywhere.
static_assert(sizeof(TextRules) <= 16, "rules are copied into every job and request");

// Lines from 0, as LF, CR LF and CR end them: [first, last].
struct LineRange {
  std::size_t first;
  std::size_t last;
  bool operator==(const LineRange&) const = default;
};
static_assert(sizeof(LineRange) == 2 * sizeof(std::size_t), "one per statement unit");

// A run of bytes, [begin, end).
struct Span {
  std::size_t begin;
  std::size_t end;
};
static_assert(sizeof(Span) == 2 * sizeof(std::size_t));

// Lines the formatting changed, one after another, and what took their place: the bytes `was` of
// the text given became the bytes `now` of the result; the bytes between two runs are the same in
// both.
struct ChangedRun {
  LineRange lines;
  Span was;
  Span now;
};

struct Converted {
  std::string_view text;  // in the text given, or in `grown`
  bool changed = false;
};

// Formats a text by the rules, the one entry point of the core: every line, or with `lines` only
// the units (see StatementUnits) that have a line in one of the ranges, each as the whole text's
// formatting gives it, every other byte as it was, line ends included (not with the window's
// line ends), but for the lone CR before a blank line that LF now ends: that CR takes the rule's
// end too, else the two would be one CR LF. Lines the off switch keeps keep their bytes and take
// only the line-end rule. The result lies where the text lies when it fits in the `capacity` bytes
// from `text` on (at least its size: rules that keep line ends, do not indent and set no layout
// keep the length),
// in `grown` otherwise. With the window's rules the result is byte for byte what the window's Open
// then Save writes. `changedLines`, when given (not with the window's rules, whose lines are
// others), receives the lines (from 0, in order) whose bytes the formatting changed, line ends
// included: found from what each step changed (the letter case of a whole text against a copy of
// it). `changedRuns`, given with `changedLines`, receives each run of consecutive lines in them
// with the bytes that took its place: what a diff shows, found from the edits too.
Converted Format(char* text, std::size_t size, const TextRules& rules, std::string& grown,
                 std::size_t capacity = 0, const std::vector<LineRange>* lines = nullptr,
                 std::vector<std::size_t>* changedLines = nullptr,
                 std::vector<ChangedRun>* changedRuns = nullptr);

// Format for callers that hold the text elsewhere: the result appended to `out`.
void ConvertText(std::string_view text, const TextRules& rules, std::string& out);
// Format in place by rules that keep line ends and do not indent (and so keep the text's
// length); gives whether any byte changed.
bool ConvertInPlace(char* text, std::size_t size, const TextRules& rules);
// Format of the whole text.
inline Converted Convert(char* text, std::size_t size, const TextRules& rules, std::string& grown,
                         std::size_t capacity = 0) {
  return Format(text, size, rules, grown, capacity);
}

// The lines that go together because a statement spans them (a chain to its '.', several
// statements on one line with their other lines), in order; a line of no statement (a comment,
// a blank line) is one by itself.
std::vector<LineRange> StatementUnits(std::string_view text);

// Where each line of the text begins (lines end at LF, CR LF or CR), and its size after them.
inline std::vector<std::size_t> LineStarts(std::string_view text) {
  return LineIndex(text).starts();
}
// The text's lines as LineIndex finds them, each with its end.
std::vector<std::string_view> SplitLines(std::string_view text, const LineIndex& index);
inline std::vector<std::string_view> SplitLines(std::string_view text) {
  return SplitLines(text, LineIndex(text));
}

// What a text's statements are and where its lines go, read once for many formattings of a few
// of its lines (an editor's range formatting, again after each change).
struct TextLayout {
  LineIndex index;
  std::vector<LineRange> units;  // as StatementUnits gives them
  // Each statement's first and last line, in order.
  std::vector<std::pair<std::size_t, std::size_t>> statements;
  std::vector<LineMove> moves;          // where indentation puts each line
  std::vector<LineRange> offLines;      // the lines the off switch keeps
  std::vector<LineRange> generated;     // the lines the class builder generated
  std::vector<StatementColumn> starts;  // where statements inside lines would stand
  bool flatScreenBlocks = false;        // the layout the moves follow (TextRules')
  bool flowLogic = false;               // the text is dynpro flow logic
};
// `index`: the text's when the caller has it; `rules`: those whose indentation it holds (only
// the layout they choose counts).
TextLayout LayoutOf(std::string_view text, LineIndex index, const TextRules& rules = {});
inline TextLayout LayoutOf(std::string_view text, const TextRules& rules = {}) {
  return LayoutOf(text, LineIndex(text), rules);
}

// The lines of the units that touch `range`, formatted by the rules as the whole text would
// format them: lines `first` to `last`, with their ends (`first` the line before them when its
// lone CR takes the rule's end, as Format with ranges does). Empty for a text of no lines.
struct ConvertedRange {
  std::size_t first = 0;
  std::size_t last = 0;
  std::string text;
};
ConvertedRange Format(std::string_view text, const TextLayout& layout, const TextRules& rules,
                      LineRange range);

// The lines the off switch keeps, as bytes: from the line after each "zindle:off" comment line
// up to the next "zindle:on" comment line (not included) or the end. Lines end at LF, CR LF or CR.
std::vector<Span> OffRegions(std::string_view text);
// The same as lines of the index.
std::vector<LineRange> OffLines(std::string_view text, const LineIndex& index);
// The lines the rules keep as they are: the off switch's, the class builder's (those of the
// index), in order.
std::vector<LineRange> KeptLines(std::string_view text, const LineIndex& index,
                                 const TextRules& rules);

}  // namespace zindle
