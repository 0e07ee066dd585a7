// ABAP's literal rules and the two line-end rules of whole-text conversion.
#include "conversion/SourceText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "conversion/SourceFile.h"
#include "conversion/abap/CodeScanner.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

struct LiteralCase {
  const char* name;
  std::vector<std::string> lines;     // converted one after another, state carried
  std::vector<std::string> expected;  // with Upper
};

class LiteralRuleTest : public testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralRuleTest, KeepsLiteralTextAndComments) {
  abap::CodeScanner scanner(CaseChoice::Upper);
  std::vector<std::string> lines = GetParam().lines;
  for (std::string& line : lines) scanner.convertLine(line.data(), line.size());
  EXPECT_EQ(lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Abap, LiteralRuleTest,
    testing::Values(
        LiteralCase{"StarLineIsAComment", {"* write 'x'"}, {"* write 'x'"}},
        LiteralCase{"StarAfterTheFirstColumnIsCode", {" * a"}, {" * A"}},
        LiteralCase{"QuoteStartsAComment", {"write a. \" Note"}, {"WRITE A. \" Note"}},
        LiteralCase{"TextFieldLiteralKept", {"write 'abc'."}, {"WRITE 'abc'."}},
        LiteralCase{"QuoteInsideALiteralIsText", {"write 'a\"b' to c."}, {"WRITE 'a\"b' TO C."}},
        LiteralCase{"DoubledQuoteIsOneQuote", {"x = 'it''s \"x'. y"}, {"X = 'it''s \"x'. Y"}},
        LiteralCase{"TextStringLiteralKept", {"x = `a\"b``c`. y"}, {"X = `a\"b``c`. Y"}},
        LiteralCase{"BackquoteInsideTextFieldIsText", {"x = 'a`b'. y"}, {"X = 'a`b'. Y"}},
        // From the documentation of literal text in string templates.
        LiteralCase{"TemplateEscapes",
                    {"txt = |Characters \\|, \\{, and \\} have to be escaped by \\\\ in text.|."},
                    {"TXT = |Characters \\|, \\{, and \\} have to be escaped by \\\\ in text.|."}},
        LiteralCase{"ControlCharacterEscapes", {"x = |a\\nb\\tc|. y"}, {"X = |a\\nb\\tc|. Y"}},
        LiteralCase{"EmbeddedExpressionIsCode",
                    {"x = |Hi { name WIDTH = 5 ALIGN = LEFT } there|."},
                    {"X = |Hi { NAME WIDTH = 5 ALIGN = LEFT } there|."}},
        LiteralCase{"LiteralsInsideAnExpression",
                    {"x = |a { to_upper( 'b' ) } { |in{ y }ner| } c|."},
                    {"X = |a { TO_UPPER( 'b' ) } { |in{ Y }ner| } c|."}},
        LiteralCase{"QuoteInTemplateTextIsText",
                    {"x = |say \"hi\"|. \" Note"},
                    {"X = |say \"hi\"|. \" Note"}},
        LiteralCase{"ExpressionGoesOnOverALineBreak",
                    {"x = |a { name", "      && other } b|. c"},
                    {"X = |a { NAME", "      && OTHER } b|. C"}},
        LiteralCase{"CommentInsideAnExpressionThatGoesOn",
                    {"x = |a { name \" why", "* star line", "  } b|. c"},
                    {"X = |a { NAME \" why", "* star line", "  } b|. C"}},
        LiteralCase{
            "OpenTextLiteralEndsWithItsLine", {"x = 'abc", "write y."}, {"X = 'abc", "WRITE Y."}},
        LiteralCase{
            "OpenTemplateTextEndsWithItsLine", {"x = |abc", "write y."}, {"X = |abc", "WRITE Y."}},
        LiteralCase{"ClosingBraceOutsideATemplateIsCode", {"a } b"}, {"A } B"}}),
    [](const testing::TestParamInfo<LiteralCase>& info) { return info.param.name; });

std::string Converted(std::string_view text, const TextRules& rules) {
  std::string out;
  ConvertText(text, rules, out);
  return out;
}

TEST(LineIndexTest, EveryLineEndEndsALineAndALastEndOpensNone) {
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;
  };
  for (const Case& c : std::vector<Case>{{"", {0}},
                                         {"a", {0, 1}},
                                         {"a\n", {0, 2}},
                                         {"a\nb\r\nc\rd", {0, 2, 5, 7, 8}},
                                         {"\r\r\n\n\r", {0, 1, 3, 4, 5}},
                                         {"\n\r", {0, 1, 2}},
                                         {"a\rb\r", {0, 2, 4}}}) {
    const LineIndex index(c.text);
    EXPECT_EQ(index.starts(), c.starts) << c.text;
    EXPECT_TRUE(index.complete());
    for (std::size_t line = 0; line < index.lines(); ++line) {
      EXPECT_EQ(index.lineOf(index.start(line)), line) << c.text;
      EXPECT_EQ(index.content(c.text, line).find_first_of("\r\n"), std::string_view::npos);
    }
    // Backwards, from any byte but a CR LF's second, to the start of the line it is in or ends.
    for (std::size_t at = 0; at < c.text.size(); ++at) {
      if (at > 0 && c.text[at] == '\n' && c.text[at - 1] == '\r') continue;
      EXPECT_EQ(LineStartBefore(c.text, at), index.start(index.lineOf(at))) << c.text << at;
    }
    // The first lines only.
    const LineIndex two(c.text, std::size_t{2});
    EXPECT_EQ(two.lines(), std::min<std::size_t>(2, index.lines()));
    EXPECT_EQ(two.complete(), index.lines() <= 2);
    EXPECT_EQ(two.start(two.lines()), index.start(two.lines()));
  }
  // The window's rule: a lone LF is a byte of its line.
  EXPECT_EQ(LineIndex("a\nb\r\nc\rd", LineBreaks::CrOnly).starts(),
            (std::vector<std::size_t>{0, 5, 7, 8}));
}

TEST(LineIndexTest, AReplacementFindsTheSameLinesAsANewIndex) {
  std::mt19937 random(5);
  const std::string bytes = "ab\r\n";
  std::string text;
  for (int i = 0; i < 200; ++i) text += bytes[random() % bytes.size()];
  LineIndex index(text);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t from = random() % (text.size() + 1);
    const std::size_t removed = std::min<std::size_t>(random() % 4, text.size() - from);
    std::string inserted;
    for (std::size_t n = random() % 4; n > 0; --n) inserted += bytes[random() % bytes.size()];
    text.replace(from, removed, inserted);
    index.replaced(text, from, removed, inserted.size());
    ASSERT_EQ(index.starts(), LineIndex(text).starts()) << "round " << round;
  }
}

TEST(SourceTextTest, KeptLineEndsChangeNothingButLetterCase) {
  const TextRules keep{.lineEnds = LineEnds::Keep};
  EXPECT_EQ(Converted("a\nb\r\nc\rd", keep), "A\nB\r\nC\rD");
  EXPECT_EQ(Converted("a\n\n\r\r\n", keep), "A\n\n\r\r\n");
  // A comment or a literal ends with its line, whatever ends the line.
  EXPECT_EQ(Converted("a \" x\nb 'y\rc", keep), "A \" x\nB 'y\rC");
  EXPECT_EQ(Converted("a\x1a b", keep), "A\x1a B");
  EXPECT_EQ(Converted("", keep), "");
}

TEST(SourceTextTest, ConvertedLineEndsEndLinesAtAnyEndAndWriteOne) {
  const TextRules crlf{.lineEnds = LineEnds::Crlf};
  const TextRules lf{.lineEnds = LineEnds::Lf};
  // A comment ends at a lone LF as at any other end: the next line is code again.
  EXPECT_EQ(Converted("a \" x\nb\r\nc\rd", crlf), "A \" x\r\nB\r\nC\r\nD\r\n");
  EXPECT_EQ(Converted("a \" x\r\nb\rc\n", lf), "A \" x\nB\nC\n");
  EXPECT_EQ(Converted("a\n\n\r\r\n", lf), "A\n\n\n\n");
  EXPECT_EQ(Converted("a\x1a b", crlf), "A\x1a B\r\n");
  EXPECT_EQ(Converted("", crlf), "");
  // With indentation the lines are indented as they are written.
  TextRules indent = lf;
  indent.indent = true;
  EXPECT_EQ(Converted("if a.\r\nb.\rendif.", indent), "IF A.\n  B.\nENDIF.\n");
}

struct OffSwitchCase {
  const char* name;
  std::string text;
  std::string expected;  // upper case, indented, LF kept
};

class OffSwitchTest : public testing::TestWithParam<OffSwitchCase> {};

TEST_P(OffSwitchTest, KeepsTheLinesBetweenOffAndOn) {
  const TextRules rules{.indent = true, .offSwitch = true};
  std::string text = GetParam().text;
  std::string grown;
  EXPECT_EQ(Convert(text.data(), text.size(), rules, grown).text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Comments, OffSwitchTest,
    testing::Values(
        OffSwitchCase{"QuoteLine",
                      "if a.\n\" zindle:off\nx  =  y.\n   \" zindle:on\nz = y.\nendif.\n",
                      "IF A.\n  \" zindle:off\nx  =  y.\n  \" zindle:on\n  Z = Y.\nENDIF.\n"},
        OffSwitchCase{"StarLineAnyCaseAndBlanks",
                      "*  ZINDLE:Off  \nif a.\n b.\n*zindle:ON\nendif.\n",
                      "*  ZINDLE:Off  \nif a.\n b.\n*zindle:ON\nENDIF.\n"},
        OffSwitchCase{"ToTheEndWithoutOn", "a.\n\" zindle:off\r\nb.\rc.",
                      "A.\n\" zindle:off\r\nb.\rc."},
        OffSwitchCase{"NotAloneOnItsLineIsNoSwitch",
                      "\" zindle:off please\na.\nwrite 'zindle:off'.\nb. \" zindle:off\nc.\n",
                      "\" zindle:off please\nA.\nWRITE 'zindle:off'.\nB. \" zindle:off\nC.\n"},
        OffSwitchCase{"StarNotInTheFirstColumnIsNoComment", " * zindle:off\na.\n",
                      " * ZINDLE:OFF\nA.\n"},
        OffSwitchCase{"OnWithoutOffDoesNothing", "\" zindle:on\na.\n", "\" zindle:on\nA.\n"},
        OffSwitchCase{"SecondRegion", "\"zindle:off\na.\n\"zindle:on\nb.\n\"zindle:off\nc.\n",
                      "\"zindle:off\na.\n\"zindle:on\nB.\n\"zindle:off\nc.\n"}),
    [](const testing::TestParamInfo<OffSwitchCase>& info) { return info.param.name; });

TEST(SourceTextTest, OffLinesKeepTheirTextButTakeTheLineEndsRule) {
  TextRules rules{.choice = CaseChoice::Lower,
                  .lineEnds = LineEnds::Crlf,
                  .caseStyle = CaseStyle::Keywords,
                  .offSwitch = true};
  std::string text = "DATA A.\n\" zindle:off\nDATA B.\n\" zindle:on\nDATA C.";
  std::string grown;
  EXPECT_EQ(Convert(text.data(), text.size(), rules, grown).text,
            "data A.\r\n\" zindle:off\r\nDATA B.\r\n\" zindle:on\r\ndata C.\r\n");
  // Nothing to change outside the region: the text is unchanged.
  std::string kept = "\" zindle:off\nDATA B.\n";
  rules.lineEnds = LineEnds::Keep;
  EXPECT_FALSE(Convert(kept.data(), kept.size(), rules, grown).changed);
}

TEST(SourceTextTest, TheWindowsRulesGiveWhatOpenThenSaveWrites) {
  const TextRules window{.lineEnds = LineEnds::Window, .codeRule = CodeRule::FirstQuote};
  EXPECT_EQ(Converted("a\nb\rc\r\nd", window), "A\nB\r\nC\r\nD\r\n");
  EXPECT_EQ(Converted("a\r\nb\x1a c\r\n", window), "A\r\nB\r\n");
  EXPECT_EQ(Converted("x 'a\"b", window), "X 'A\"b\r\n");
  EXPECT_EQ(Converted("", window), "");

  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  test::TempDir dir;
  for (const CaseChoice choice : {CaseChoice::Upper, CaseChoice::Lower}) {
    for (const std::string& file : files) {
      LineList lines;
      LoadSourceFile(file, choice, lines);
      SaveSourceFile(dir.file("saved"), lines);
      ASSERT_EQ(Converted(test::ReadFile(file), {.choice = choice,
                                                 .lineEnds = LineEnds::Window,
                                                 .codeRule = CodeRule::FirstQuote}),
                test::ReadFile(dir.file("saved")))
          << file;
    }
  }
}

TEST(SourceTextTest, OnTheCorpusOnlyLetterCaseChanges) {
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  for (const std::string& file : files) {
    const std::string text = test::ReadFile(file);
    const std::string lowered = Converted(text, {.choice = CaseChoice::Lower});
    ASSERT_EQ(lowered.size(), text.size()) << file;
    for (std::size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(std::tolower(static_cast<unsigned char>(lowered[i])),
                std::tolower(static_cast<unsigned char>(text[i])))
          << file << " at " << i;
    }
    // Upper then lower gives the same as lower alone: the rule depends on no letter's case.
    EXPECT_EQ(
        Converted(Converted(text, {.choice = CaseChoice::Upper}), {.choice = CaseChoice::Lower}),
        lowered)
        << file;
  }
}

TEST(SourceTextTest, ConvertingInPlaceGivesWhatConvertingLineByLineGives) {
  std::vector<std::string> texts = {
      "a 'b\nc' d\r\ne |f{ g\r  h }i| j\rk \"l\n* m\nn",
      "x = |a \\| b \\{ c| & |{ |{ d }| }|.\n'open\n|open\n`x``y` z\r\n",
      "",
      "*",
      "\n\r\n\r",
      "a\\",
      "|a\\\nb|c"};
  for (const std::string& file : test::CorpusFiles()) {
    if (texts.size() > 200) break;
    texts.push_back(test::ReadFile(file));
  }
  for (const std::string& text : texts) {
    for (const auto& [choice, style] : {std::pair{CaseChoice::Upper, CaseStyle::AllCode},
                                        std::pair{CaseChoice::Lower, CaseStyle::AllCode},
                                        std::pair{CaseChoice::Upper, CaseStyle::Keywords},
                                        std::pair{CaseChoice::Lower, CaseStyle::Keywords}}) {
      const TextRules rules{.choice = choice, .caseStyle = style};
      std::string inPlace = text;
      const bool changed = ConvertInPlace(inPlace.data(), inPlace.size(), rules);
      ASSERT_EQ(inPlace, Converted(text, rules)) << text.substr(0, 80);
      EXPECT_EQ(changed, inPlace != text);
    }
  }
}

}  // namespace
}  // namespace zindle
