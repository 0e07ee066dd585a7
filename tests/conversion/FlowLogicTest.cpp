// Dynpro flow logic is a language of its own: a text whose first statement is one of its events
// (PROCESS BEFORE OUTPUT, …) takes its keywords and its layout, never ABAP's, on every road
// (whole texts, ranges, the language server's layouts); a text that does not begin so is ABAP.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/Words.h"

namespace zindle {
namespace {

std::string Formatted(std::string_view text, CaseStyle style, bool indent,
                      CaseChoice choice = CaseChoice::Upper) {
  std::string out;
  ConvertText(text, {choice, LineEnds::Keep, CodeRule::AbapLiterals, style, indent}, out);
  return out;
}

// Every line without its leading blanks, the letters of code in lower case (not of literals).
std::string Lowered(std::string_view text) {
  std::string flat;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && c == ' ') continue;
    lineStart = c == '\n';
    flat += c;
  }
  return Formatted(flat, CaseStyle::AllCode, false, CaseChoice::Lower);
}

struct Flow {
  const char* name;
  const char* text;  // as the documentation's examples lay flow logic out
};

class FlowLogicLayoutTest : public testing::TestWithParam<Flow> {};

TEST_P(FlowLogicLayoutTest, ComesBackFromLoweredAndFlattened) {
  const std::string text = GetParam().text;
  EXPECT_EQ(Formatted(Lowered(text), CaseStyle::Keywords, true), text);
  EXPECT_EQ(Formatted(text, CaseStyle::Keywords, true), text);
  EXPECT_EQ(Formatted(text, CaseStyle::Keep, true), text);
}

INSTANTIATE_TEST_SUITE_P(
    Dynpro, FlowLogicLayoutTest,
    testing::Values(
        // PROCESS at column 0, its statements one level in; MODULE calls, no block.
        Flow{"EventsAndModules",
             "* the status first\n"
             "PROCESS BEFORE OUTPUT.\n"
             "  MODULE status_0100.\n"
             "  MODULE fill_fields. \" the defaults\n"
             "\n"
             "PROCESS AFTER INPUT.\n"
             "  MODULE leave_dynpro AT EXIT-COMMAND.\n"
             "  MODULE pick AT CURSOR-SELECTION.\n"
             "  MODULE switched SWITCH zsw.\n"
             "  MODULE user_command_0100.\n"
             "PROCESS ON HELP-REQUEST.\n"
             "  FIELD carrier MODULE help_carrier WITH help_id.\n"
             "PROCESS ON VALUE-REQUEST.\n"
             "  FIELD connection MODULE value_connection.\n"},
        // CHAIN … ENDCHAIN one level further, as the documentation's example of CHAIN.
        Flow{"ChainsAndFields",
             "PROCESS AFTER INPUT.\n"
             "  FIELD input1 MODULE check_1 ON REQUEST.\n"
             "  FIELD input2 MODULE check_2 ON INPUT.\n"
             "  FIELD input6 MODULE check_6 ON *-INPUT.\n"
             "  CHAIN.\n"
             "    FIELD input3.\n"
             "    FIELD: input4, input5.\n"
             "    MODULE check_chain ON CHAIN-REQUEST.\n"
             "    FIELD input7 MODULE check_7 ON CHAIN-INPUT.\n"
             "  ENDCHAIN.\n"
             "  FIELD carrier VALUES ( 'AA', 'LH' ).\n"
             "  FIELD price SELECT * FROM sflight WHERE carrid = carrier\n"
             "  WHENEVER NOT FOUND SEND ERRORMESSAGE.\n"},
        // LOOP … ENDLOOP over table controls and step loops, CHAIN inside; subscreens.
        Flow{"LoopsAndSubscreens",
             "PROCESS BEFORE OUTPUT.\n"
             "  MODULE prepare_tab.\n"
             "  LOOP AT spfli_tab INTO spfli WITH CONTROL flight_tab CURSOR flight_tab-top_line.\n"
             "  ENDLOOP.\n"
             "  LOOP.\n"
             "    MODULE tab_out.\n"
             "  ENDLOOP.\n"
             "  CALL SUBSCREEN area INCLUDING sy-repid '0200'.\n"
             "  CALL CUSTOMER SUBSCREEN custom INCLUDING 'SAPLXZ01' '0100'.\n"
             "PROCESS AFTER INPUT.\n"
             "  LOOP AT spfli_tab.\n"
             "    CHAIN.\n"
             "      FIELD: spfli-carrid, spfli-connid.\n"
             "      MODULE modify_tab ON CHAIN-REQUEST.\n"
             "    ENDCHAIN.\n"
             "  ENDLOOP.\n"
             "  LOOP WITH CONTROL flight_tab.\n"
             "    FIELD spfli-carrid MODULE check_carrid.\n"
             "  ENDLOOP.\n"
             "  CALL SUBSCREEN area.\n"}),
    [](const testing::TestParamInfo<Flow>& info) { return info.param.name; });

// The head of a row with its operands as names: `MODULE %` as MODULE lv_a.
std::string StatementOf(const char* head) {
  std::string statement;
  int depth = 0;
  for (const std::string& e : abap::SplitPhrase(head)) {
    if (e == "[" || e == "]") {
      depth += e == "[" ? 1 : -1;
      continue;
    }
    if (depth > 0) continue;  // optional parts left out
    std::string word = e.substr(0, e.find('|'));
    if (word == "%" || word == "@" || word == "@..." || word == "?") word = "lv_a";
    statement += (statement.empty() ? "" : " ") + word;
  }
  return statement + ".";
}

// Every event of flow logic begins flow logic and its block, which the next event ends; every
// block of its rows indents its statements up to its end, inside an event.
TEST(FlowLogicRolesTest, EveryEventAndEveryBlockOfTheRowsIsLaidOut) {
  const abap::Vocabulary& v = abap::Vocabulary::Get();
  std::size_t events = 0;
  std::size_t pairs = 0;
  for (const abap::Vocabulary::StatementRow& row : v.flowRows()) {
    if (row.role.event) {
      ++events;
      const std::string layout = StatementOf(row.head) + "\n  MODULE lv_b.\n" +
                                 StatementOf(row.head) + "\n  MODULE lv_c.\n";
      SCOPED_TRACE(layout);
      EXPECT_TRUE(abap::IsFlowLogic(layout));
      EXPECT_EQ(Formatted(Lowered(layout), CaseStyle::Keywords, true), layout);
      continue;
    }
    if (row.role.kind != abap::RowRole::Opens) continue;
    for (const abap::Vocabulary::StatementRow& closer : v.flowRows()) {
      if (closer.role.kind != abap::RowRole::Closes || (closer.blocks >> row.opens & 1) == 0) {
        continue;
      }
      ++pairs;
      const std::string layout = "PROCESS AFTER INPUT.\n  " + StatementOf(row.head) +
                                 "\n    MODULE lv_b.\n  " + StatementOf(closer.head) +
                                 "\n  MODULE lv_c.\n";
      SCOPED_TRACE(layout);
      EXPECT_EQ(Formatted(Lowered(layout), CaseStyle::Keywords, true), layout);
    }
  }
  EXPECT_EQ(events, 3u);
  EXPECT_EQ(pairs, 2u);
}

// Only a first statement that begins as an event does makes flow logic; comments may come first.
TEST(FlowLogicTest, IsTheTextWhoseFirstStatementIsAnEvent) {
  struct Case {
    const char* text;
    bool flow;
  };
  for (const Case& c :
       {Case{"PROCESS BEFORE OUTPUT.\n", true},
        Case{"* generated\n\" by hand\nprocess after input.\n", true},
        Case{"PROCESS ON VALUE-REQUEST.", true}, Case{"PROCESS ON HELP-REQUEST.", true},
        Case{"PROCESS ON EXIT-COMMAND.", false}, Case{"process = 1.\n", false},
        Case{"REPORT z.\nPROCESS BEFORE OUTPUT.\n", false},
        Case{"MODULE status_0100 OUTPUT.\nENDMODULE.\n", false}, Case{"", false}}) {
    EXPECT_EQ(abap::IsFlowLogic(c.text), c.flow) << c.text;
  }
}

// The ABAP statements of the same words keep ABAP's rules: MODULE opens a dialog module there.
TEST(FlowLogicTest, AbapKeepsItsOwnModuleAndLoop) {
  const std::string abap =
      "MODULE status_0100 OUTPUT.\n"
      "  LOOP AT SCREEN INTO DATA(screen_wa).\n"
      "    MODIFY SCREEN FROM screen_wa.\n"
      "  ENDLOOP.\n"
      "ENDMODULE.\n";
  EXPECT_EQ(Formatted(Lowered(abap), CaseStyle::Keywords, true), abap);
}

// Ranges, --check's changed lines and the language server's layouts read the whole text's
// language: a range in the middle of flow logic is flow logic too.
TEST(FlowLogicTest, RangesAndLayoutsReadTheWholeTextsLanguage) {
  const std::string text =
      "PROCESS BEFORE OUTPUT.\n"
      "  MODULE status_0100.\n"
      "  MODULE fill.\n"
      "PROCESS AFTER INPUT.\n"
      "  CHAIN.\n"
      "    FIELD a.\n"
      "  ENDCHAIN.\n";
  const std::string lowered = Lowered(text);
  const TextRules rules{CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals,
                        CaseStyle::Keywords, true};
  const std::vector<LineRange> third = {{2, 2}};
  std::string work = lowered;
  std::string grown;
  std::vector<std::size_t> changed;
  const Converted one =
      Format(work.data(), work.size(), rules, grown, work.size(), &third, &changed);
  const std::vector<std::string_view> lines = SplitLines(one.text);
  EXPECT_EQ(lines[2], "  MODULE fill.\n");
  EXPECT_EQ(lines[1], "module status_0100.\n");  // outside the range
  EXPECT_EQ(changed, std::vector<std::size_t>{2});
  const TextLayout layout = LayoutOf(lowered, rules);
  EXPECT_TRUE(layout.flowLogic);
  const ConvertedRange range = Format(lowered, layout, rules, {5, 5});
  EXPECT_EQ(range.text, "    FIELD a.\n");
}

// Flow logic's words are facts of its rows: the readers spell none. Every word in a string
// literal of their sources is no word of the language.
TEST(FlowLogicTest, TheReadersSpellNoWordOfTheLanguage) {
  const abap::Vocabulary& v = abap::Vocabulary::Get();
  for (const char* source :
       {"conversion/abap/Indenter.cpp", "conversion/abap/KeywordClassifier.cpp",
        "conversion/abap/KeywordStyle.cpp", "conversion/abap/StatementReader.h",
        "conversion/abap/Lexer.h", "conversion/SourceText.cpp"}) {
    std::ifstream in(std::string(ZINDLE_SOURCE_DIR) + "/" + source);
    ASSERT_TRUE(in) << source;
    const std::string code{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bool inLiteral = false;
    std::string word;
    for (std::size_t i = 0; i < code.size(); ++i) {
      const char c = code[i];
      if (!inLiteral) {
        // Comments say what the code does in ABAP's words; only literals could decide by them.
        if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
          i = code.find('\n', i);
          if (i == std::string::npos) break;
        } else if (c == '"') {
          inLiteral = true;
        } else if (c == '\'' && i + 2 < code.size()) {
          i += code[i + 1] == '\\' ? 3 : 2;  // a character literal
        }
        continue;
      }
      if (c == '\\') {
        ++i;
        continue;
      }
      const bool part = std::isupper(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      if (part) word += c;
      if (!part || c == '"') {
        if (word.size() > 1) {
          EXPECT_EQ(v.word(word), 0) << source << " spells " << word;
        }
        word.clear();
      }
      if (c == '"') inLiteral = false;
    }
  }
}

}  // namespace
}  // namespace zindle
