// The lexer's tokens are what every ABAP-aware mode reads: their kinds and where they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/abap/Grammar.h"
#include "conversion/abap/Lexer.h"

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
                              {"F_:fs G_:NEEDED E_:type L_:&1"}},
                    LexerCase{"LiteralsKeepAQuoteInside", {"'a\"b' `c`"}, {"L_:'a\"b' L_:`c`"}},
                    LexerCase{"TemplateWithAnEmbeddedExpressionOverTwoLines",
                              {"|a{ x", "WIDTH = 5 }b|"},
                              {"S_:| B:{ W_:x", "W_:WIDTH P_:= W_:5 D_:} T:|"}},
                    LexerCase{"OperatorsOfSeveralBytes",
                              {"a ?= b && c ** 2 <> d ->* e"},
                              {"W_:a P_:?= W_:b P_:&& W_:c P_:** W_:2 P_:<> W_:d P_:->* W_:e"}}),
    [](const testing::TestParamInfo<LexerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zindle::abap
