#pragma once

// The window's line rule as one table of cases, for both places that apply it: ConvertLine (a
// whole line) and the block reader (bytes as they stream in, the line's end not yet known).
#include <ostream>
#include <string>
#include <vector>

#include "conversion/CaseChoice.h"

namespace zindle::test {

struct LineCase {
  const char* name;
  std::string line;  // no CR in it: one line under the window's reading rule
  CaseChoice choice;
  std::string expected;
};
inline void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

inline const std::vector<LineCase>& LineRuleCases() {
  static const std::string k300 = std::string(289, 'a') + "\" Comment!!";
  static const std::vector<LineCase> cases = {

      LineCase{"Empty", "", CaseChoice::Upper, ""},
      LineCase{"EmptyLower", "", CaseChoice::Lower, ""},
      LineCase{"CodeThenComment", "write 'abc'. \" my Comment", CaseChoice::Upper,
               "WRITE 'ABC'. \" my Comment"},
      LineCase{"Lower", "MOVE A TO B.", CaseChoice::Lower, "move a to b."},
      LineCase{"StarLineUpper", "* Comment Line", CaseChoice::Upper, "* Comment Line"},
      LineCase{"StarLineLower", "* Comment Line", CaseChoice::Lower, "* Comment Line"},
      LineCase{"QuoteFirst", "\"Whole line", CaseChoice::Upper, "\"Whole line"},
      LineCase{"StarNotFirst", "  * Text", CaseChoice::Upper, "  * TEXT"},
      LineCase{"StarThenQuote", "*x \"y", CaseChoice::Upper, "*x \"y"},
      LineCase{"QuoteInsideLiteral", "write 'a\"b'.", CaseChoice::Upper, "WRITE 'A\"b'."},
      LineCase{"OnlyFirstQuoteCounts", "a\"b\"c", CaseChoice::Upper, "A\"b\"c"},
      LineCase{"NoLetters", "12345.", CaseChoice::Upper, "12345."},
      LineCase{"AccentedSmallStays", "a\xe4z", CaseChoice::Upper, "A\xe4Z"},
      LineCase{"AccentedCapitalStays", "A\xc4Z", CaseChoice::Lower, "a\xc4z"},
      LineCase{"NeighboursOfLetters", "@[`{", CaseChoice::Upper, "@[`{"},
      LineCase{"NeighboursOfLettersLower", "@[`{", CaseChoice::Lower, "@[`{"},
      LineCase{"ControlBytesAndLf", std::string("a\nb\0c", 5), CaseChoice::Upper,
               std::string("A\nB\0C", 5)},
      LineCase{"QuoteAt290", k300, CaseChoice::Upper, std::string(289, 'A') + "\" Comment!!"},
      // A long comment is kept whole: nothing of a line is ever lost.
      LineCase{"LongCommentKept", "x \"" + std::string(200, 'c'), CaseChoice::Upper,
               "X \"" + std::string(200, 'c')}};
  return cases;
}

}  // namespace zindle::test
