#include "conversion/files/LineReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/LineRuleCases.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;

Lines ReadInBlocks(std::string_view bytes, std::vector<std::size_t> cuts,
                   CaseChoice choice = CaseChoice::Upper) {
  LineList list;
  LineReader reader(list, choice);
  std::size_t from = 0;
  cuts.push_back(bytes.size());
  for (std::size_t cut : cuts) {
    if (!reader.feed(bytes.data() + from, cut - from)) break;
    from = cut;
  }
  reader.finish();
  return test::ToVector(list);
}

struct ReadCase {
  const char* name;
  std::string bytes;
  Lines expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadingRulesTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRulesTest, SplitsLinesAtEveryCut) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadInBlocks(c.bytes, {}), c.expected) << "in one block";
  for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
    EXPECT_EQ(ReadInBlocks(c.bytes, {cut}), c.expected) << "cut at " << cut;
  }
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < c.bytes.size(); ++i) everyByte.push_back(i);
  EXPECT_EQ(ReadInBlocks(c.bytes, everyByte), c.expected) << "byte by byte";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadingRulesTest,
    testing::Values(
        ReadCase{"CrLf", "a\r\nb", {"A", "B"}}, ReadCase{"CrLfAtEnd", "a\r\nb\r\n", {"A", "B"}},
        ReadCase{"EmptyLineBeforeEnd", "a\r\n\r\n", {"A", ""}},
        ReadCase{"LoneCr", "a\rb", {"A", "B"}}, ReadCase{"LoneCrs", "\r\r\r", {"", "", ""}},
        ReadCase{"CrCrLf", "a\r\r\nb", {"A", "", "B"}},
        ReadCase{"LoneLfStaysInLine", "a\nb\r\n", {"A\nB"}},
        ReadCase{"LfOnlyFileIsOneLine", "a\nb\nc\n", {"A\nB\nC\n"}},
        ReadCase{"LfCr", "a\n\rb", {"A\n", "B"}},
        ReadCase{"CtrlZEndsText",
                 "a\r\nb\x1a"
                 "c\r\n",
                 {"A", "B"}},
        ReadCase{"CtrlZAfterLineEnd",
                 "a\r\n\x1a"
                 "b",
                 {"A"}},
        ReadCase{"CtrlZBetweenCrAndLf", "a\r\x1a\n", {"A"}}, ReadCase{"OnlyCtrlZ", "\x1a\x1a", {}},
        ReadCase{"Empty", "", {}},
        ReadCase{"NulKept", std::string("a\0b\r\n", 5), {std::string("A\0B", 3)}},
        ReadCase{"CommentsPerLine", "*a\r\nb\"c\r\n\"d\r\ne", {"*a", "B\"c", "\"d", "E"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The line rule's table, through the reader: each line as the last of a stream, and followed by
// CR LF, in one block and cut at every byte.
class LineRuleThroughTheReaderTest : public testing::TestWithParam<test::LineCase> {};

TEST_P(LineRuleThroughTheReaderTest, GivesWhatConvertLineGives) {
  const test::LineCase& c = GetParam();
  const Lines expected = c.line.empty() ? Lines{} : Lines{c.expected};
  EXPECT_EQ(ReadInBlocks(c.line, {}, c.choice), expected);
  const std::string ended = c.line + "\r\n";
  for (std::size_t cut = 0; cut <= ended.size(); ++cut) {
    EXPECT_EQ(ReadInBlocks(ended, {cut}, c.choice), Lines{c.expected}) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, LineRuleThroughTheReaderTest,
                         testing::ValuesIn(test::LineRuleCases()),
                         [](const testing::TestParamInfo<test::LineCase>& info) {
                           return info.param.name;
                         });

TEST(LineReaderTest, MatchesAPlainReadingOnRandomStreamsAndCuts) {
  std::mt19937 random(20261216);
  const char alphabet[] = {'a', 'Z', '*', '"', '\r', '\n', '\x1a', ' ', '\0', '\xe4'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 40, ' ');
    for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < bytes.size(); at += 1 + random() % 5) cuts.push_back(at);
    const CaseChoice choice = round % 2 ? CaseChoice::Upper : CaseChoice::Lower;
    ASSERT_EQ(ReadInBlocks(bytes, cuts, choice), test::PlainRead(bytes, choice))
        << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace zindle
