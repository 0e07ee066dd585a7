#pragma once

#include <cstddef>

#include "conversion/CaseChoice.h"
#include "conversion/abap/Lexer.h"

namespace zindle::abap {

// Re-cases the code of ABAP lines and keeps their comments and the text of their literals, as the
// lexer's rule tells code from the rest (a '*' line and what follows a '"' are comments; '…',
// `…` and a template's literal text are kept; a template's embedded expressions are code).
class CodeScanner {
 public:
  explicit CodeScanner(CaseChoice choice) noexcept : choice_(choice) {}

  // Converts one line, without its line end, in place.
  void convertLine(char* line, std::size_t size);
  // Converts a whole text in place whose lines end in LF, CR LF or CR; gives whether any byte
  // changed. The same as convertLine on every line, in one pass.
  bool convertText(char* text, std::size_t size);
  // Whether the last line ended inside an embedded expression.
  bool insideTemplate() const noexcept { return lexer_.insideExpression(); }

 private:
  CaseChoice choice_;
  Lexer lexer_;
};

}  // namespace zindle::abap
