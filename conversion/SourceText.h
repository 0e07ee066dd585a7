#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/CaseChoice.h"

namespace zindle {

// Where lines end, and how they are written back.
enum class LineEnds {
  // The window's rules: a line ends at CR (a CR LF pair counts once), a lone LF is text, the text
  // ends at the first Ctrl-Z, and every line is written with CR LF.
  Window,
  // LF, CR LF and a lone CR each end a line, and each line keeps the end it had: nothing but
  // letter case ever changes.
  Keep,
};

// Which part of a line is code.
enum class CodeRule {
  // The window's rule: all of a line up to its first '"', none when it starts with '*'.
  FirstQuote,
  // ABAP's own: literals and string templates keep their text, and a '"' inside one starts no
  // comment.
  AbapLiterals,
};

// Which words of the code take the case chosen.
enum class CaseStyle {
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
};

// Converts a whole source text by the rules and appends the result to `out`. With the window's
// rules the result is byte for byte what the window's Open then Save writes.
void ConvertText(std::string_view text, const TextRules& rules, std::string& out);

// Converts a text in place by rules that keep line ends and do not indent (and so keep the text's
// length); gives whether any byte changed.
bool ConvertInPlace(char* text, std::size_t size, const TextRules& rules);

struct Converted {
  std::string_view text;  // in the text given, or in `grown`
  bool changed = false;
};
// Converts a text by any rules: where it lies when the result fits in the `capacity` bytes from
// `text` on (at least its size: rules that keep line ends and do not indent keep the length), into
// `grown` otherwise.
Converted Convert(char* text, std::size_t size, const TextRules& rules, std::string& grown,
                  std::size_t capacity = 0);

}  // namespace zindle
