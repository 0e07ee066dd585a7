#include "conversion/LineCase.h"

#include <gtest/gtest.h>

#include <string>

namespace zindle {
namespace {

struct LineCase {
  const char* name;
  std::string line;
  CaseChoice choice;
  std::string expected;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ConvertLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ConvertLineTest, GivesTheExpectedLine) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ConvertLine(c.line, c.choice), c.expected);
}

const std::string k300 = [] {
  std::string line(289, 'a');
  return line + "\" Comment!!";
}();

INSTANTIATE_TEST_SUITE_P(
    Rules, ConvertLineTest,
    testing::Values(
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
                 "X \"" + std::string(200, 'c')}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(ConvertLineTest, MapsEveryByteOneWayOnly) {
  for (int b = 0; b < 256; ++b) {
    const std::string line(1, static_cast<char>(b));
    const auto upper = static_cast<unsigned char>(ConvertLine(line, CaseChoice::Upper)[0]);
    const auto lower = static_cast<unsigned char>(ConvertLine(line, CaseChoice::Lower)[0]);
    if (b == '*' || b == '"') {
      EXPECT_EQ(upper, b);
      EXPECT_EQ(lower, b);
    } else {
      EXPECT_EQ(upper, b >= 'a' && b <= 'z' ? b - 32 : b) << b;
      EXPECT_EQ(lower, b >= 'A' && b <= 'Z' ? b + 32 : b) << b;
    }
  }
}

}  // namespace
}  // namespace zindle
