// Input that is not source code at all still loads and saves by the rules, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "conversion/SourceFile.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

// The bytes are made when the case runs, not when the test program starts.
struct BadInput {
  const char* name;
  std::string (*make)();
};
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, LoadsAndSavesByTheRules) {
  test::TempDir dir;
  const std::string path = dir.file("input");
  const std::string bytes = GetParam().make();
  test::WriteFile(path, bytes);
  for (CaseChoice choice : {CaseChoice::Upper, CaseChoice::Lower}) {
    LineList lines;
    LoadSourceFile(path, choice, lines);
    const auto expected = test::PlainRead(bytes, choice);
    ASSERT_EQ(lines.size(), expected.size());
    ASSERT_TRUE(test::ToVector(lines) == expected);
    SaveSourceFile(dir.file("saved"), lines);
    ASSERT_TRUE(test::ReadFile(dir.file("saved")) == test::PlainWrite(expected));
  }
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(BadInput{"AnElfExecutable", [] { return test::ReadFile("/proc/self/exe"); }},
                    BadInput{"OnlyCtrlZ", [] { return std::string(1000, '\x1a'); }},
                    BadInput{"LoneCrs", [] { return std::string(300'000, '\r'); }},
                    BadInput{"AMillionEmptyLines", [] { return Repeat("\r\n", 1'000'000); }},
                    BadInput{"EveryByteValue",
                             [] {
                               std::string all;
                               for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
                               return Repeat(all, 5000);
                             }},
                    BadInput{"OneLineOf32MegabytesWithLf",
                             [] { return Repeat("lf\nonly ", 4u << 20); }}),
    [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
}  // namespace zindle
