// Converting only the statements that touch some lines: the unit a range never splits, and
// that the rest of a text stays byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "conversion/SourceText.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::size_t next = end;
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    lines.emplace_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

std::string InRanges(std::string text, const TextRules& rules,
                     const std::vector<LineRange>& ranges) {
  std::string grown;
  return std::string(Format(text.data(), text.size(), rules, grown, 0, &ranges).text);
}

TextRules KeywordsIndented() {
  return {.caseStyle = CaseStyle::Keywords, .indent = true, .offSwitch = true};
}

TEST(LineRangeTest, AStatementAndItsLinesGoTogether) {
  const std::string text =
      "report z.\n"        // 0
      "* note\n"           // 1
      "data: a type i,\n"  // 2
      "      b type i.\n"  // 3
      "\n"                 // 4
      "a = 1. write a\n"   // 5
      "  to b.\n"          // 6
      "\" end\n";          // 7
  EXPECT_EQ(StatementUnits(text),
            (std::vector<LineRange>{{0, 0}, {1, 1}, {2, 3}, {4, 4}, {5, 6}, {7, 7}}));
}

TEST(LineRangeTest, ConvertsOnlyTheUnitsARangeTouches) {
  const std::string text =
      "if a = 1.\n"
      "write: a,\n"
      "       b.\n"
      "write c.\n"
      "endif.\r\n";
  const TextRules rules = KeywordsIndented();
  // The second line of the chain takes all of it, at the level the whole text gives it.
  EXPECT_EQ(InRanges(text, rules, {{2, 2}}),
            "if a = 1.\n  WRITE: a,\n         b.\nwrite c.\nendif.\r\n");
  EXPECT_EQ(InRanges(text, rules, {{0, 0}, {4, 4}}),
            "IF a = 1.\nwrite: a,\n       b.\nwrite c.\nENDIF.\r\n");
  // Other line ends: only the lines converted get them.
  TextRules crlf = rules;
  crlf.lineEnds = LineEnds::Crlf;
  EXPECT_EQ(InRanges(text, crlf, {{3, 3}}),
            "if a = 1.\nwrite: a,\n       b.\n  WRITE c.\r\nendif.\r\n");
}

// Lone CRs and mixed line ends count lines as LF does: the same lines change, whatever the mode.
TEST(LineRangeTest, AnyLineEndGivesTheLinesOfLf) {
  const std::string lf =
      "report z.\n"
      "\" zindle:off\n"
      "data   x.\n"
      "\" zindle:on\n"
      "if a = 1.\n"
      "write: a,\n"
      "       b.\n"
      "endif.\n"
      "data: c type i,\n"
      "      d type i.";
  std::string cr = lf;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  std::string mixed;
  const char* ends[] = {"\r", "\r\n", "\n"};
  int k = 0;
  for (const char c : lf) {
    if (c == '\n') {
      mixed += ends[k++ % 3];
    } else {
      mixed += c;
    }
  }
  const auto asLf = [](std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  TextRules crlf = KeywordsIndented();
  crlf.lineEnds = LineEnds::Crlf;
  for (const TextRules& rules : {KeywordsIndented(), crlf}) {
    for (const std::vector<LineRange>& ranges :
         std::vector<std::vector<LineRange>>{{{0, 0}}, {{2, 2}}, {{6, 6}, {9, 9}}, {{0, 9}}}) {
      const std::string want = asLf(InRanges(lf, rules, ranges));
      for (const std::string& text : {cr, mixed}) {
        EXPECT_EQ(asLf(InRanges(text, rules, ranges)), want) << ranges[0].first;
        const TextLayout layout = LayoutOf(text);
        EXPECT_EQ(layout.units, StatementUnits(lf));
        EXPECT_EQ(layout.offLines, (std::vector<LineRange>{{2, 2}}));
        const ConvertedRange got = Format(text, layout, rules, ranges[0]);
        const ConvertedRange fromLf = Format(lf, LayoutOf(lf), rules, ranges[0]);
        EXPECT_EQ(got.first, fromLf.first);
        EXPECT_EQ(asLf(got.text), asLf(fromLf.text));
      }
    }
  }
}

// The off switch's lines stay inside a range and inside a statement that spans a switch.
TEST(LineRangeTest, OffLinesStayInsideRangesAndStatements) {
  const std::string text =
      "if a = 1.\n"        // 0
      "data: a type i,\n"  // 1
      "\" zindle:off\n"    // 2
      "b   type i,\n"      // 3
      "\" zindle:on\n"     // 4
      "c type i.\n"        // 5
      "endif.\n";          // 6
  const TextRules rules = KeywordsIndented();
  std::string copy = text;
  std::string grown;
  const std::string whole(Format(copy.data(), copy.size(), rules, grown).text);
  EXPECT_EQ(whole,
            "IF a = 1.\n  DATA: a TYPE i,\n  \" zindle:off\nb   type i,\n  \" zindle:on\n"
            "  c TYPE i.\nENDIF.\n");
  EXPECT_EQ(InRanges(text, rules, {{5, 5}}),
            "if a = 1.\n  DATA: a TYPE i,\n  \" zindle:off\nb   type i,\n  \" zindle:on\n"
            "  c TYPE i.\nendif.\n");
  const ConvertedRange range = Format(text, LayoutOf(text), rules, {3, 3});
  EXPECT_EQ(range.first, 1u);
  EXPECT_EQ(range.last, 5u);
  EXPECT_EQ(range.text,
            "  DATA: a TYPE i,\n  \" zindle:off\nb   type i,\n  \" zindle:on\n  c TYPE i.\n");
}

// A piece converted by itself (a range, the lines after an off region, an editor's range) knows
// the macros the text defines before it: their calls take names, as in the whole text.
TEST(LineRangeTest, APieceKnowsTheMacrosDefinedBeforeIt) {
  const std::string text =
      "define m.\n"           // 0
      "  write &1.\n"         // 1
      "end-of-definition.\n"  // 2
      "\" zindle:off\n"       // 3
      "x.\n"                  // 4
      "\" zindle:on\n"        // 5
      "m type.\n";            // 6
  const TextRules rules = KeywordsIndented();
  std::string copy = text;
  std::string grown;
  const std::string whole(Format(copy.data(), copy.size(), rules, grown).text);
  EXPECT_EQ(Lines(whole).back(), "m type.\n");
  EXPECT_EQ(Lines(InRanges(text, rules, {{6, 6}})).back(), "m type.\n");
  EXPECT_EQ(Format(text, LayoutOf(text), rules, {6, 6}).text, "m type.\n");
}

// The lines a formatting says it changed are those that differ, in every mode.
TEST(LineRangeTest, TheChangedLinesAreThoseThatDiffer) {
  std::vector<std::string> texts = {
      "if a.\r\" zindle:off\rb.\r\" zindle:on\rc.\rendif.",
      "data: a type i,\n\" zindle:off\n  b type i.\n\" zindle:on\nwrite a.\r\nwrite b.", ""};
  const std::vector<std::string> files = test::CorpusFiles();
  std::string big;  // more than a piece of the whole text's case pass
  for (std::size_t f = 5; f < files.size(); f += 61) {
    std::string text = test::ReadFile(files[f]);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    texts.push_back(std::move(text));
  }
  for (std::size_t f = 0; f < files.size() && big.size() < (3u << 20); ++f) {
    big += test::ReadFile(files[f]);
  }
  for (char& c : big) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  TextRules lf = KeywordsIndented();
  lf.lineEnds = LineEnds::Lf;
  const TextRules lower{.choice = CaseChoice::Lower, .offSwitch = true};
  const TextRules indentOnly{.caseStyle = CaseStyle::Keep, .indent = true};
  std::mt19937 random(23);
  for (const std::string& text : texts) {
    const std::vector<std::string> before = Lines(text);
    for (const TextRules& rules : {KeywordsIndented(), lf, lower, indentOnly}) {
      for (int r = 0; r < 4; ++r) {
        std::vector<LineRange> ranges;
        if (r > 0 && !before.empty()) {
          const std::size_t first = random() % before.size();
          ranges.push_back({first, std::min(before.size() - 1, first + random() % 40)});
        }
        std::string copy = text;
        std::string grown;
        std::vector<std::size_t> changed;
        const std::vector<std::string> after = Lines(
            Format(copy.data(), copy.size(), rules, grown, 0, r > 0 ? &ranges : nullptr, &changed)
                .text);
        ASSERT_EQ(after.size(), before.size());
        std::vector<std::size_t> differ;
        for (std::size_t i = 0; i < before.size(); ++i) {
          if (before[i] != after[i]) differ.push_back(i);
        }
        ASSERT_EQ(changed, differ) << text.substr(0, 60);
      }
    }
  }
  if (big.empty()) return;
  for (const TextRules& rules : {KeywordsIndented(), lf, lower}) {
    std::string plain = big;
    std::string told = big;
    std::string grown;
    const std::string want(Format(plain.data(), plain.size(), rules, grown).text);
    std::vector<std::size_t> changed;
    ASSERT_EQ(Format(told.data(), told.size(), rules, grown, 0, nullptr, &changed).text, want);
    const std::vector<std::string> before = Lines(big), after = Lines(want);
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] != after[i]) differ.push_back(i);
    }
    ASSERT_EQ(changed, differ);
  }
}

// The runs a formatting gives are its changed lines, one after another, and with the bytes
// between them the whole result: a diff made of them gives the result, in every mode, a layout
// that joins and splits lines and other line ends included.
TEST(LineRangeTest, TheChangedRunsAndTheBytesBetweenThemMakeTheResult) {
  std::vector<std::string> texts = {
      "method m.\ndata a type i.\nif a = 1. a = 2. endif.\nx = meth( a\n).\r\nendmethod.",
      "a = 1.\rx = meth( a\r  ).\r\r\r\rb = 2. c = 3.",
      "if a.\r\" zindle:off\rb  =  1.\r\" zindle:on\rc  =  2. d = 3.\rendif.",
      "x  = 1",
      "a = 1. b = 2.\r\nif a = 1. c = 3. endif.\r\n\r\n\r\nd = 4.\r\n",
      ""};
  const std::vector<std::string> files = test::CorpusFiles();
  for (std::size_t f = 7; f < files.size(); f += 97) {
    std::string text = test::ReadFile(files[f]);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    texts.push_back(text);
    std::replace(text.begin(), text.end(), '\n', '\r');  // CR CR: a blank line after each
    texts.push_back(std::move(text));
  }
  const abap::LayoutRules clean{.condense = true,
                                .spaceMissing = true,
                                .bracketsAtLineEnd = true,
                                .oneStatementPerLine = true,
                                .declarationsApart = true,
                                .blankLines = 0};
  TextRules lf = KeywordsIndented();
  lf.lineEnds = LineEnds::Lf;
  TextRules cleanLf = lf;
  cleanLf.layout = clean;
  TextRules cleanKept = KeywordsIndented();
  cleanKept.layout = clean;
  const TextRules lower{.choice = CaseChoice::Lower, .offSwitch = true};
  std::mt19937 random(29);
  for (const std::string& text : texts) {
    const std::size_t lines = Lines(text).size();
    for (const TextRules& rules : {KeywordsIndented(), lf, lower, cleanLf, cleanKept}) {
      for (int r = 0; r < 3; ++r) {
        std::vector<LineRange> ranges;
        if (r > 0 && lines > 0) {
          const std::size_t first = random() % lines;
          ranges.push_back({first, std::min(lines - 1, first + random() % 30)});
        }
        std::string copy = text;
        std::string grown;
        std::vector<std::size_t> changed;
        std::vector<ChangedRun> runs;
        const std::string result(Format(copy.data(), copy.size(), rules, grown, 0,
                                        r > 0 ? &ranges : nullptr, &changed, &runs)
                                     .text);
        std::vector<std::size_t> ofRuns;
        std::string rebuilt;
        std::size_t was = 0;
        std::size_t now = 0;
        for (const ChangedRun& run : runs) {
          for (std::size_t line = run.lines.first; line <= run.lines.last; ++line)
            ofRuns.push_back(line);
          ASSERT_LE(was, run.was.begin);
          ASSERT_EQ(run.was.begin - was, run.now.begin - now) << text.substr(0, 60);
          rebuilt.append(text, was, run.was.begin - was);
          rebuilt.append(result, run.now.begin, run.now.end - run.now.begin);
          was = run.was.end;
          now = run.now.end;
        }
        ASSERT_EQ(text.size() - was, result.size() - now) << text.substr(0, 60);
        rebuilt.append(text, was);
        ASSERT_EQ(ofRuns, changed);
        ASSERT_EQ(rebuilt, result) << text.substr(0, 60);
      }
    }
  }
}

TEST(LineRangeTest, OnTheCorpusARangeChangesOnlyWhatItTouchesAndAllRangesGiveTheWhole) {
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  const TextRules rules = KeywordsIndented();
  std::mt19937 random(17);
  for (std::size_t f = 0; f < files.size(); f += 29) {
    const std::string text = test::ReadFile(files[f]);
    std::string copy = text;
    std::string grown;
    const std::string whole(Convert(copy.data(), copy.size(), rules, grown).text);
    const std::vector<std::string> before = Lines(text);
    const std::vector<std::string> after = Lines(whole);
    ASSERT_EQ(before.size(), after.size()) << files[f];
    if (before.empty()) continue;
    const std::vector<LineRange> units = StatementUnits(text);
    for (int r = 0; r < 10; ++r) {
      std::size_t first = random() % before.size();
      std::size_t last = std::min(before.size() - 1, first + random() % 20);
      const std::vector<std::string> got = Lines(InRanges(text, rules, {{first, last}}));
      ASSERT_EQ(got.size(), before.size());
      for (const LineRange& unit : units) {
        const bool touched = unit.first <= last && first <= unit.last;
        for (std::size_t i = unit.first; i <= unit.last; ++i) {
          ASSERT_EQ(got[i], touched ? after[i] : before[i])
              << files[f] << " line " << i + 1 << ", range " << first + 1 << ":" << last + 1;
        }
      }
    }
    std::vector<LineRange> cover;
    for (std::size_t at = 0; at < before.size(); at += 7) {
      cover.push_back({at, std::min(before.size() - 1, at + 6)});
    }
    ASSERT_EQ(InRanges(text, rules, cover), whole) << files[f];
  }
}

TEST(LineRangeTest, ALayoutReadOnceConvertsARangeAsTheWholeTextWould) {
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  const TextRules lower{.choice = CaseChoice::Lower};
  const TextRules upperIndented{.indent = true};
  TextRules crlf = KeywordsIndented();
  crlf.lineEnds = LineEnds::Crlf;
  std::mt19937 random(19);
  for (std::size_t f = 3; f < files.size(); f += 23) {
    // Lowered and flattened, so that every line has something to do.
    std::string text;
    for (const std::string& line : Lines(test::ReadFile(files[f]))) {
      const std::size_t lead = line.find_first_not_of(' ');
      for (const char c : line.substr(lead == std::string::npos ? line.size() : lead)) {
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
    }
    const TextLayout layout = LayoutOf(text);
    const std::size_t lines = layout.index.lines();
    if (lines == 0) continue;
    for (const TextRules& rules : {KeywordsIndented(), lower, upperIndented, crlf}) {
      for (int r = 0; r < 5; ++r) {
        const std::size_t first = random() % lines;
        const LineRange range{first, std::min(lines - 1, first + random() % 8)};
        const ConvertedRange got = Format(text, layout, rules, range);
        ASSERT_LE(got.first, range.first);
        ASSERT_GE(got.last, range.last);
        const std::vector<std::string> whole = Lines(InRanges(text, rules, {range}));
        std::string want;
        for (std::size_t i = got.first; i <= got.last; ++i) want += whole[i];
        ASSERT_EQ(got.text, want) << files[f] << " lines " << range.first + 1 << ":"
                                  << range.last + 1;
      }
    }
  }
}

// Another language's body goes with the statement that opens it: a range of its lines, or lines
// after an off switch inside it, keep it as the whole text's formatting does.
TEST(LineRangeTest, ARangeInsideAnotherLanguagesBodyKeepsItAsTheWholeTextDoes) {
  const std::vector<std::string> texts = {
      "EXEC SQL.\n  select * from t\n  where a = 1\nENDEXEC.\nwrite x.\n",
      "method m by database procedure for hdb language sqlscript.\n  select a from t;\n"
      "  x = 1;\nendmethod.\n",
      "EXEC SQL.\n\" zindle:off\n  select * from t\n\" zindle:on\n  select * from u\nENDEXEC.\n",
  };
  for (const std::string& text : texts) {
    for (const TextRules rules : {KeywordsIndented(), TextRules{.offSwitch = true}}) {
      std::string whole;
      ConvertText(text, rules, whole);
      const auto all = Lines(whole);
      for (std::size_t line = 0; line < all.size(); ++line) {
        EXPECT_EQ(Lines(InRanges(text, rules, {{line, line}}))[line], all[line])
            << text << "line " << line;
      }
    }
  }
}

}  // namespace
}  // namespace zindle
