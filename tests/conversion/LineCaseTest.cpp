#include "conversion/LineCase.h"

#include <gtest/gtest.h>

#include <string>

#include "support/LineRuleCases.h"

namespace zindle {
namespace {

using test::LineCase;

class ConvertLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ConvertLineTest, GivesTheExpectedLine) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ConvertLine(c.line, c.choice), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, ConvertLineTest, testing::ValuesIn(test::LineRuleCases()),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return info.param.name;
                         });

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
