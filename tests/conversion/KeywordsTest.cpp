// Keywords in one case, names in the other: words are not reserved, their place decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/style_lowered.h"
#include "conversion/SourceText.h"
#include "conversion/abap/Grammar.h"
#include "conversion/abap/Words.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

std::string Styled(std::string_view text, CaseChoice keywords) {
  std::string out;
  ConvertText(text, {keywords, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords}, out);
  return out;
}

struct KeywordCase {
  const char* name;
  const char* text;      // any case
  const char* expected;  // keywords upper
};

class KeywordStyleTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordStyleTest, PutsKeywordsUpperAndNamesLower) {
  EXPECT_EQ(Styled(GetParam().text, CaseChoice::Upper), GetParam().expected);
  // The other style is the same words, the other way round.
  std::string lower = GetParam().expected;
  const std::string styled = Styled(GetParam().text, CaseChoice::Lower);
  ASSERT_EQ(styled.size(), lower.size());
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const char c = lower[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Only code letters flip: literals and comments stay as written.
    if (letter && styled[i] != c) {
      EXPECT_EQ(styled[i], c ^ 0x20) << i;
    }
  }
}

// Names kept: each letter of a keyword as the style writes it, every other byte as it came
// (in the rows' texts names come in every case; in the expected texts only keywords are upper).
TEST_P(KeywordStyleTest, WithNamesKeptOnlyTheKeywordsChange) {
  const std::string text = GetParam().text;
  const std::string expected = GetParam().expected;
  TextRules rules{CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords};
  rules.keepNames = true;
  std::string kept;
  ConvertText(text, rules, kept);
  ASSERT_EQ(kept.size(), text.size());
  ASSERT_EQ(expected.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool keyword = expected[i] >= 'A' && expected[i] <= 'Z';
    EXPECT_EQ(kept[i], keyword ? expected[i] : text[i]) << i << " in " << kept;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Abap, KeywordStyleTest,
    testing::Values(
        KeywordCase{"AWordCalledTypeIsAName", "data TYPE type string.", "DATA type TYPE string."},
        KeywordCase{"InlineDeclarationAndBuiltInFunction", "data(LINES) = LINES( ITAB ).",
                    "DATA(lines) = lines( itab )."},
        KeywordCase{"MethodDeclaration",
                    "methods GET importing !INDEX type I returning value(RESULT) type STRING.",
                    "METHODS get IMPORTING !index TYPE i RETURNING VALUE(result) TYPE string."},
        KeywordCase{"ComponentsAndSystemFields",
                    "if SY-SUBRC <> 0 and LS_X-FIELD eq ZCL_A=>B. LO->M( ). endif.",
                    "IF sy-subrc <> 0 AND ls_x-field EQ zcl_a=>b. lo->m( ). ENDIF."},
        KeywordCase{"InterfaceComponentAndFieldSymbol",
                    "field-symbols <FS> type any. ZCL_X=>IF~M( ). assign <FS> to <OTHER>.",
                    "FIELD-SYMBOLS <fs> TYPE any. zcl_x=>if~m( ). ASSIGN <fs> TO <other>."},
        KeywordCase{"OperatorsOfLetters", "X = A bit-and B mod 3.", "x = a BIT-AND b MOD 3."},
        KeywordCase{"PragmaAndLiterals", "data X type I ##needed. \" Keep This",
                    "DATA x TYPE i ##needed. \" Keep This"},
        KeywordCase{"ChainedDeclaration", "data: VALUE type I, TYPE type STRING.",
                    "DATA: value TYPE i, type TYPE string."},
        KeywordCase{"StructureWithKeywordNames",
                    "types: begin of TY, VALUE type I, END type I, end of TY.",
                    "TYPES: BEGIN OF ty, value TYPE i, end TYPE i, END OF ty."},
        KeywordCase{"HostVariablesAndInlineData",
                    "select single NAME from TADIR into @data(LS) where OBJECT = @LV.",
                    "SELECT SINGLE name FROM tadir INTO @DATA(ls) WHERE object = @lv."},
        KeywordCase{"ConstructorVersusAName", "X = value #( ). if VALUE is initial. endif.",
                    "x = VALUE #( ). IF value IS INITIAL. ENDIF."},
        KeywordCase{"ParameterBindings", "CALL( exporting INDEX = 1 TYPE = 'x' ).",
                    "call( EXPORTING index = 1 type = 'x' )."},
        KeywordCase{"TemplateFormatOptions", "X = |{ NAME width = 5 align = left }|.",
                    "x = |{ name WIDTH = 5 ALIGN = LEFT }|."},
        KeywordCase{"StatementsGoOnOverLines", "data\n  RESULT\n  type\n  I.",
                    "DATA\n  result\n  TYPE\n  i."},
        KeywordCase{"WordsOfTheLanguageWithAnUnderscore",
                    "format color COL_HEADING. write / LV_X color col_total.",
                    "FORMAT COLOR COL_HEADING. WRITE / lv_x COLOR COL_TOTAL."},
        KeywordCase{"ChainAfterAKeyword", "move exact: A to B, C to D.",
                    "MOVE EXACT: a TO b, c TO d."},
        KeywordCase{"SortByNames", "sort LT by NAME descending OFFSET.",
                    "SORT lt BY name DESCENDING offset."},
        KeywordCase{"LoopWithKeywordLikeNames",
                    "loop at LT assigning <L> where TYPE = 'A' and NOT KEY is initial.",
                    "LOOP AT lt ASSIGNING <l> WHERE type = 'A' AND NOT key IS INITIAL."}),
    [](const testing::TestParamInfo<KeywordCase>& info) { return info.param.name; });

// Folders of code written in this style, by other teams than the one the rules were first tried
// on too: lower their code (but what the style keeps as written), restore it, and compare line by
// line. The floors are what the
// classification reaches today (below it only by lines whose authors broke the style); they may
// only rise.
struct StyledFolder {
  const char* name;
  const char* folder;  // under the corpus folder's parent
  double floor;
};

class KeywordFolderTest : public testing::TestWithParam<StyledFolder> {};

TEST_P(KeywordFolderTest, RestoresTheCodeAsItsAuthorsWroteIt) {
  const std::string folder = std::string(ZINDLE_CORPUS_DIR) + "/../" + GetParam().folder;
  const std::vector<std::string> files = test::AbapFiles(folder);
  if (files.empty()) GTEST_SKIP() << "no code at " << folder;
  std::size_t lines = 0;
  std::size_t restored = 0;
  for (const std::string& file : files) {
    const std::string text = test::ReadFile(file);
    const std::string again = Styled(bench::StyleLowered(text), CaseChoice::Upper);
    ASSERT_EQ(again.size(), text.size()) << file;
    // What the style wrote, it leaves as it is: a check after a conversion is clean.
    ASSERT_EQ(Styled(again, CaseChoice::Upper), again) << file;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      ++lines;
      if (text.compare(at, end - at, again, at, end - at) == 0) ++restored;
      for (std::size_t i = at; i < end; ++i) {
        ASSERT_EQ(text[i] | 0x20, again[i] | 0x20) << file << ": more than letter case changed";
      }
      at = end + 1;
    }
  }
  EXPECT_GE(static_cast<double>(restored) / static_cast<double>(lines), GetParam().floor)
      << restored << " of " << lines;
}

INSTANTIATE_TEST_SUITE_P(
    Abap, KeywordFolderTest,
    testing::Values(StyledFolder{"Corpus", "corpus", 0.9991},
                    StyledFolder{"CodePal", "validation/code-pal-for-abap", 0.9912},
                    StyledFolder{"OpenAbapCore", "validation/open-abap-core", 0.9959},
                    StyledFolder{"AbapDbBrowser", "validation/abap-db-browser", 0.9980}),
    [](const testing::TestParamInfo<StyledFolder>& info) { return info.param.name; });

}  // namespace
}  // namespace zindle

namespace zindle::abap {
namespace {

// The grammar names its keywords by text: each must be a word of the language, or a typo in a
// row would make a name a keyword unnoticed.
TEST(GrammarTest, EveryKeywordOfTheGrammarIsAWordOfTheLanguage) {
  std::string unknown;
  for (const std::string& word : Grammar::Get().unknownWords()) unknown += word + ' ';
  EXPECT_EQ(unknown, "");
}

// Roles and blocks are named by text too: each word a role names is a word of the language, each
// function is defined once, and each block a divider or an end names is opened by a row.
TEST(GrammarTest, TheRowsOfRolesNameWordsAndBlocksThatExist) {
  std::string mistakes;
  for (const std::string& mistake : Vocabulary::Get().mistakes()) mistakes += mistake + "; ";
  EXPECT_EQ(mistakes, "");
}

TEST(GrammarTest, TheWordsOfTheLanguageAreListedOnceInOrder) {
  const auto words = Keywords();
  for (std::size_t i = 1; i < words.size(); ++i) EXPECT_LT(words[i - 1], words[i]) << words[i];
}

}  // namespace
}  // namespace zindle::abap
