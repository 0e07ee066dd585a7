// The lexer's tokens are what every ABAP-aware mode reads: their kinds and where they stand.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "conversion/abap/Grammar.h"
#include "conversion/abap/Lexer.h"
#include "conversion/abap/StatementReader.h"

namespace zindle::abap {
namespace {

// The tokens of each line as "kind:text", one letter a kind, "_" after it for a blank before.
std::vector<std::string> Cut(const std::vector<std::string>& lines) {
  Lexer lexer(Grammar::Get().words());
  std::vector<Token> tokens;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    lexer.line(line.data(), line.size(), line.size(), tokens);
    std::string cut;
    for (const Token& t : tokens) {
      static constexpr char kKinds[] = "WFGELSTBDPC";
      if (!cut.empty()) cut += ' ';
      cut += kKinds[t.kind];
      if (t.blankBefore) cut += '_';
      cut += ':';
      cut += t.kind == Token::Punctuation ? std::string(t.text, t.length)
                                          : line.substr(t.begin, t.size);
    }
    out.push_back(cut);
  }
  return out;
}

struct LexerCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> tokens;
};

class LexerTest : public testing::TestWithParam<LexerCase> {};

TEST_P(LexerTest, CutsLinesIntoTokens) { EXPECT_EQ(Cut(GetParam().lines), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    Abap, LexerTest,
    testing::Values(LexerCase{"WordsJoinedByDashesAndSelectors",
                              {"sy-subrc = lo->m( )."},
                              {"W_:sy-subrc P_:= W_:lo P:-> W:m P:( P_:) P:."}},
                    LexerCase{"CommentsAfterCodeAndWholeLines",
                              {"x = 1. \" note", "* all of it"},
                              {"W_:x P_:= W_:1 P:. C_:\" note", "C_:* all of it"}},
                    LexerCase{"FieldSymbolPragmaEscapedNameAndPlaceholder",
                              {"<fs>-a ##NEEDED !type &1"},
                              {"F_:fs>-a G_:NEEDED E_:type L_:&1"}},
                    LexerCase{"PragmaParametersAndNamesWithPercent",
                              {"##SHADOW[LINES] a% %cid"},
                              {"G_:SHADOW[LINES] W_:a P:% W_:%cid"}},
                    LexerCase{"SlashAloneDividesAndBeginsANamespace",
                              {"a / b /= /ui2/cl_json"},
                              {"W_:a P_:/ W_:b P_:/= W_:/ui2/cl_json"}},
                    LexerCase{"LiteralsKeepAQuoteInside", {"'a\"b' `c`"}, {"L_:'a\"b' L_:`c`"}},
                    LexerCase{"TemplateWithAnEmbeddedExpressionOverTwoLines",
                              {"|a{ x", "WIDTH = 5 }b|"},
                              {"S_:| B:{ W_:x", "W_:WIDTH P_:= W_:5 D_:} T:|"}},
                    LexerCase{"OperatorsOfSeveralBytes",
                              {"a ?= b && c ** 2 <> d ->* e"},
                              {"W_:a P_:?= W_:b P_:&& W_:c P_:** W_:2 P_:<> W_:d P_:->* W_:e"}}),
    [](const testing::TestParamInfo<LexerCase>& info) { return info.param.name; });

// Texts where the rule decides what is code: a '.' in a literal, a template, an embedded
// expression or a comment; lines that end inside each; every kind of line end.
const std::vector<std::string> kTricky = {
    "x = 'a.b'. y = `c.d`. \" e.f\r\n* g.h\r\nz = 1.",
    "s = |a.{ x + 1. }b.|.\nt = |{ |in.{ y }| }|.\n",
    "u = |open. \\| still.\rv = 'open.\r\nw = `open.\n.",
    "a = |x{ b\n. c }.|. d = 'it''s.'. e = ``.``.",
    "\n\r\n\r.*.\n  *x.\n}. |\\",
    "f = |\\{.\\}.{ g }|.  \"|.\n h = { i }.",
    "DATA: a TYPE i,\n      b TYPE string. \" note.\nIF ( a\n",
};

// Each line of a text with its offset, split as the reader splits lines: at LF, CR LF or CR.
std::vector<std::pair<std::size_t, std::string>> LinesOf(const std::string& text) {
  std::vector<std::pair<std::size_t, std::string>> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(at, text.substr(at, end - at));
    at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string Describe(const Token& t) {
  return std::to_string(t.kind) + "@" + std::to_string(t.begin) + "+" + std::to_string(t.size) +
         (t.kind == Token::Punctuation ? std::string(t.text, t.length) : "");
}

TEST(LexerWaysTest, AWholeTextGivesTheTokensOfItsLines) {
  for (const std::string& text : kTricky) {
    Lexer byLine(Grammar::Get().words());
    std::vector<std::string> expected;
    std::vector<Token> tokens;
    for (const auto& [offset, line] : LinesOf(text)) {
      byLine.line(line.data(), line.size(), line.size(), tokens);
      for (const Token& t : tokens) expected.push_back(Describe(t));
      expected.push_back("|");
    }
    Lexer whole(Grammar::Get().words());
    std::vector<std::string> got;
    if (!text.empty()) {
      whole.beginText(text.data(), text.size());
      do {
        for (Token t; whole.next<true>(t);) got.push_back(Describe(t));
        got.push_back("|");
      } while (whole.nextLine());
    }
    EXPECT_EQ(got, expected) << text;
  }
}

TEST(LexerWaysTest, SkipStopsAtEveryDotOfCodeAndNowhereElse) {
  for (const std::string& text : kTricky) {
    // Line by line, each lexer's state carried over from the lines before.
    Lexer cut;
    Lexer skip;
    std::vector<Token> tokens;
    for (const auto& [offset, line] : LinesOf(text)) {
      cut.line(line.data(), line.size(), line.size(), tokens);
      std::vector<std::size_t> dots;
      for (const Token& t : tokens) {
        if (t.is('.')) dots.push_back(t.begin);
      }
      std::vector<std::size_t> stops;
      skip.begin(line.data(), line.size(), line.size());
      while (skip.skip<false, '.'>()) {
        Token t;
        skip.stopToken(t);
        stops.push_back(t.begin);
      }
      EXPECT_EQ(stops, dots) << line;
    }
  }
}

TEST(LexerWaysTest, CodeRunsOfAWholeTextAreThoseOfItsLines) {
  for (const std::string& text : kTricky) {
    std::string byLine(text.size(), '-');
    Lexer lines;
    for (const auto& [offset, line] : LinesOf(text)) {
      lines.begin(text.data() + offset, line.size(), line.size());
      lines.passCode([&, at = offset](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) byLine[at + i] = 'c';
      });
    }
    std::string whole(text.size(), '-');
    Lexer all;
    all.passText(text.data(), text.size(), [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) whole[i] = 'c';
    });
    // Line ends are no code of a line; the whole text's runs may hold them.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') whole[i] = byLine[i];
    }
    EXPECT_EQ(whole, byLine) << text;
  }
}

// The records a reader streams, one a statement, with the events around them.
struct Recorder {
  bool skips = false;
  std::vector<Statement> records;
  void statementStart() {}
  void statementEnd() {}
  void chainStart() {}
  void chainElement() {}
  void token(const Token*, std::size_t, std::size_t) {}
  void statement(const Statement& s) { records.push_back(s); }
};
struct Skipper : Recorder {
  bool first = true;
  void beginLine(const char*, std::size_t) {}
  void statementStart() { first = true; }
  void token(const Token*, std::size_t, std::size_t) { first = false; }
  Skip skip() const noexcept { return first ? Skip::None : Skip::ToEnd; }
};

std::vector<Statement> Records(const std::string& text) {
  Recorder recorder;
  StatementReader reader(Grammar::Get().words());
  for (const auto& [offset, line] : LinesOf(text)) {
    reader.line(text.data() + offset, line.size(), text.size() - offset, recorder);
  }
  reader.finish(recorder);
  return recorder.records;
}

TEST(StatementReaderTest, StreamsARecordForEachStatement) {
  const std::string text =
      "DATA: a TYPE i,\n"
      "      b TYPE string. \" note.\n"
      "x = f( y = 1, z = |{ 2 }.| ). WRITE 'a.'.\n"
      "* all. of it\n"
      "IF ( a\n";
  const std::vector<Statement> records = Records(text);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].firstLine, 0u);
  EXPECT_EQ(records[0].lastLine, 1u);
  EXPECT_EQ(records[0].head, Grammar::Get().word("DATA"));
  EXPECT_EQ(records[0].parts, 2u);
  EXPECT_TRUE(records[0].ended);
  EXPECT_EQ(records[0].first, 0u);
  EXPECT_EQ(text[records[0].last], '.');
  EXPECT_EQ(records[1].firstLine, 2u);
  EXPECT_EQ(records[1].head, 0u);  // x, a name
  EXPECT_EQ(records[1].parts, 0u);
  EXPECT_EQ(records[1].depth, 0u);
  EXPECT_EQ(text.substr(records[1].last, 4), ". WR");
  EXPECT_EQ(records[2].head, Grammar::Get().word("WRITE"));
  EXPECT_EQ(records[2].lastLine, 2u);
  // Without its '.', at the text's end, with a bracket open.
  EXPECT_FALSE(records[3].ended);
  EXPECT_EQ(records[3].firstLine, 4u);
  EXPECT_EQ(records[3].lastLine, 4u);
  EXPECT_EQ(records[3].depth, 1u);
  for (const Statement& s : records) EXPECT_FALSE(s.skipped);
}

TEST(StatementReaderTest, SkippingGivesTheSameStatementsOverAWholeText) {
  for (const std::string& text : kTricky) {
    std::vector<Statement> read = Records(text);
    Skipper skipper;
    StatementReader reader(Grammar::Get().words());
    reader.text(text.data(), text.size(), skipper);
    ASSERT_EQ(skipper.records.size(), read.size()) << text;
    for (std::size_t i = 0; i < read.size(); ++i) {
      const Statement& a = read[i];
      const Statement& b = skipper.records[i];
      EXPECT_EQ(std::vector<std::uint64_t>({a.first, a.firstLine, a.lastLine, a.head}),
                std::vector<std::uint64_t>({b.first, b.firstLine, b.lastLine, b.head}))
          << text << " statement " << i;
      EXPECT_EQ(a.ended, b.ended);
      // The last token read is the '.' of a statement that has one.
      if (a.ended) {
        EXPECT_EQ(a.last, b.last);
      }
    }
  }
}

}  // namespace
}  // namespace zindle::abap
