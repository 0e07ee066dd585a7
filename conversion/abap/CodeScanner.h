#pragma once

#include <cstddef>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/abap/Literals.h"

namespace zindle::abap {

// Re-cases the code of ABAP lines and keeps their comments and the text of their literals: a '*'
// in the first column makes a comment line; elsewhere a '"' outside any literal starts a comment.
// '…' and `…` literals (a doubled delimiter is one character) end on their line; a string
// template |…| keeps its literal text (a backslash escapes the next character) and re-cases the
// code of its embedded expressions { … }, which may hold literals and templates of their own.
// Only a line break inside an embedded expression carries the state on to the next line; a
// literal left open at the end of a line keeps its bytes, and the next line starts afresh.
class CodeScanner {
 public:
  explicit CodeScanner(CaseChoice choice) noexcept : choice_(choice) {}

  // Converts one line, without its line end, in place.
  void convertLine(char* line, std::size_t size);
  // Converts a whole text in place whose lines end in LF, CR LF or CR; gives whether any byte
  // changed. The same as convertLine on every line, in one pass.
  bool convertText(char* text, std::size_t size);
  // Whether the last line ended inside an embedded expression.
  bool insideTemplate() const noexcept { return !open_.empty(); }

 private:
  CaseChoice choice_;
  std::vector<Open> open_;
};

}  // namespace zindle::abap
