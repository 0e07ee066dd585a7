// Indentation by the block structure: each kind of block as the pretty printer lays it out,
// restored from column 0; what cannot be known keeps its place; nothing but leading blanks moves.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Words.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

// Indents with line ends kept and ABAP's literal rules. The case style defaults to Keep, so by
// default only leading blanks may change, and the upper choice matters only once a style is given.
std::string Indented(std::string_view text, CaseStyle style = CaseStyle::Keep,
                     CaseChoice choice = CaseChoice::Upper) {
  std::string out;
  ConvertText(text, {choice, LineEnds::Keep, CodeRule::AbapLiterals, style, true}, out);
  return out;
}

// Keywords upper, the lines where they stand.
std::string Styled(std::string_view text) {
  std::string out;
  ConvertText(
      text, {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords}, out);
  return out;
}

// Every line without its leading blanks.
std::string Flattened(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = c == '\n';
    out += c;
  }
  return out;
}

// One block layout case: the text is already as it should be, and it is the expected result both
// from its flattened form and from itself.
struct Layout {
  const char* name;
  const char* text;  // as the pretty printer lays it out, one statement a line
};

class BlockLayoutTest : public testing::TestWithParam<Layout> {};

TEST_P(BlockLayoutTest, IsRestoredFromColumnZeroAndKept) {
  const std::string text = GetParam().text;
  // Every leading blank is removed, and the indenter must put each line back at its column.
  EXPECT_EQ(Indented(Flattened(text)), text);
  // A text already laid out is left as it is.
  EXPECT_EQ(Indented(text), text);
  // Keywords and indentation in one pass place the same lines.
  EXPECT_EQ(Indented(Flattened(text), CaseStyle::Keywords), Indented(text, CaseStyle::Keywords));
}

// The cases give each block kind the column of its body and of its dividers. WHEN sits two columns
// in with its body at four, and CATCH and CLEANUP sit two columns in while a TRY body is at four.
// Event blocks indent until the next event or FORM, and statements that look like openers, such as
// a DEFERRED declaration, a one-row SELECT or a name like loop or case, open nothing.
INSTANTIATE_TEST_SUITE_P(
    Abap, BlockLayoutTest,
    testing::Values(
        Layout{"ClassWithSections",
               "CLASS lcl DEFINITION FINAL.\n"
               "  PUBLIC SECTION.\n"
               "    METHODS run.\n"
               "  PROTECTED SECTION.\n"
               "  PRIVATE SECTION.\n"
               "    DATA count TYPE i.\n"
               "ENDCLASS.\n"
               "CLASS lcl IMPLEMENTATION.\n"
               "  METHOD run.\n"
               "    count = 1.\n"
               "  ENDMETHOD.\n"
               "ENDCLASS.\n"},
        Layout{"NotBlocks",
               "CLASS lcl_a DEFINITION DEFERRED.\n"
               "CLASS lcl_b DEFINITION LOAD.\n"
               "INTERFACE lif_a DEFERRED.\n"
               "CLASS zcl_x DEFINITION LOCAL FRIENDS lcl_test.\n"
               "TYPES BEGIN OF ty_s.\n"
               "TYPES a TYPE i.\n"
               "TYPES END OF ty_s.\n"},
        Layout{"SelectionScreenBlocks",
               "SELECTION-SCREEN BEGIN OF SCREEN 100 AS SUBSCREEN.\n"
               "  SELECTION-SCREEN BEGIN OF BLOCK b1 WITH FRAME TITLE TEXT-001.\n"
               "    PARAMETERS p_a TYPE i.\n"
               "    SELECTION-SCREEN BEGIN OF LINE.\n"
               "      SELECTION-SCREEN COMMENT 1(10) c_b.\n"
               "      PARAMETERS p_b AS CHECKBOX.\n"
               "    SELECTION-SCREEN END OF LINE.\n"
               "  SELECTION-SCREEN END OF BLOCK b1.\n"
               "  SELECTION-SCREEN BEGIN OF TABBED BLOCK t1 FOR 10 LINES.\n"
               "    SELECTION-SCREEN TAB (20) tab1 USER-COMMAND tab1 DEFAULT SCREEN 101.\n"
               "  SELECTION-SCREEN END OF BLOCK t1.\n"
               "SELECTION-SCREEN END OF SCREEN 100.\n"
               "START-OF-SELECTION.\n"
               "  WRITE p_a.\n"},
        Layout{"Interface",
               "INTERFACE lif_a.\n"
               "  METHODS run.\n"
               "ENDINTERFACE.\n"},
        Layout{"Procedures",
               "FORM run.\n"
               "  WRITE 'a'.\n"
               "ENDFORM.\n"
               "FUNCTION z_run.\n"
               "  WRITE 'a'.\n"
               "ENDFUNCTION.\n"
               "MODULE status_0100 OUTPUT.\n"
               "  SET PF-STATUS 'MAIN'.\n"
               "ENDMODULE.\n"},
        Layout{"Conditions",
               "IF a = 1.\n"
               "  b = 1.\n"
               "ELSEIF a = 2.\n"
               "  IF c = 3.\n"
               "    b = 3.\n"
               "  ENDIF.\n"
               "ELSE.\n"
               "  b = 2.\n"
               "ENDIF.\n"},
        Layout{"Cases",
               "CASE a.\n"
               "  WHEN 1.\n"
               "    b = 1.\n"
               "  WHEN OTHERS.\n"
               "    CASE TYPE OF o.\n"
               "      WHEN TYPE zcl_x.\n"
               "        b = 3.\n"
               "    ENDCASE.\n"
               "ENDCASE.\n"},
        Layout{"Exceptions",
               "TRY.\n"
               "    run( ).\n"
               "  CATCH cx_a cx_b INTO DATA(error).\n"
               "    RAISE EXCEPTION error.\n"
               "  CATCH BEFORE UNWIND cx_c.\n"
               "    RESUME.\n"
               "  CLEANUP.\n"
               "    close( ).\n"
               "ENDTRY.\n"
               "CATCH SYSTEM-EXCEPTIONS arithmetic_errors = 4.\n"
               "  a = 1 / 0.\n"
               "ENDCATCH.\n"},
        Layout{"Loops",
               "DO 3 TIMES.\n"
               "  WHILE a < 3.\n"
               "    a = a + 1.\n"
               "  ENDWHILE.\n"
               "ENDDO.\n"
               "LOOP AT items INTO DATA(item) GROUP BY item-kind INTO DATA(group).\n"
               "  LOOP AT GROUP group INTO DATA(member).\n"
               "    AT FIRST.\n"
               "      WRITE 'first'.\n"
               "    ENDAT.\n"
               "    AT NEW kind.\n"
               "    ENDAT.\n"
               "    AT END OF kind.\n"
               "    ENDAT.\n"
               "    AT LAST.\n"
               "    ENDAT.\n"
               "  ENDLOOP.\n"
               "ENDLOOP.\n"
               "PROVIDE FIELDS * FROM a INTO wa VALID flag BOUNDS b AND e BETWEEN 1 AND 9.\n"
               "  WRITE wa.\n"
               "ENDPROVIDE.\n"
               "ON CHANGE OF wa-a.\n"
               "  WRITE 1.\n"
               "ELSE.\n"
               "  WRITE 2.\n"
               "ENDON.\n"},
        Layout{"Selects",
               "SELECT * FROM t INTO wa WHERE a = 1.\n"
               "  WRITE wa.\n"
               "ENDSELECT.\n"
               "SELECT SINGLE * FROM t INTO wa.\n"
               "SELECT * FROM t INTO TABLE @DATA(rows).\n"
               "SELECT a FROM t APPENDING CORRESPONDING FIELDS OF TABLE rows.\n"
               "SELECT COUNT(*) FROM t INTO @DATA(count).\n"
               "SELECT FROM t FIELDS MAX( a ) AS most, MIN( a ) INTO (@x, @y).\n"
               "SELECT * FROM t INTO TABLE rows PACKAGE SIZE 100.\n"
               "  WRITE lines( rows ).\n"
               "ENDSELECT.\n"
               "SELECT a, COUNT( * ) FROM t GROUP BY a INTO (@a, @n).\n"
               "ENDSELECT.\n"
               "SELECT a FROM t WHERE b IN ( SELECT b FROM u ) INTO @x.\n"
               "ENDSELECT.\n"
               "SELECT count, !max, <min> FROM t INTO (@a, @b, @c) ##SELECT.\n"
               "ENDSELECT.\n"
               "WITH +a AS ( SELECT a FROM t ) SELECT * FROM +a INTO @DATA(wa2).\n"
               "ENDWITH.\n"},
        // Aggregates alone read one row, whatever their aliases say and with a pragma among
        // them; the ABAP options end the select list.
        Layout{"SelectsOfOneRow",
               "SELECT MAX( x ) AS m ##ITAB_DB_SELECT FROM @itab AS it INTO @DATA(m).\n"
               "SELECT MAX( a ) AS max, COUNT( * ) AS count FROM t INTO @DATA(s).\n"
               "SELECT SUM( a ) AS package FROM t INTO @DATA(p).\n"
               "SELECT allow_precision_loss( SUM( a ) ) AS total FROM t INTO @DATA(q).\n"
               "SELECT MAX( a ) BYPASSING BUFFER FROM t INTO @DATA(b).\n"
               "SELECT a FROM t INTO @DATA(r).\n"
               "ENDSELECT.\n"},
        Layout{"Sections",
               "TEST-SEAM read.\n"
               "  SELECT SINGLE * FROM t INTO wa.\n"
               "END-TEST-SEAM.\n"
               "TEST-INJECTION read.\n"
               "  wa-a = 1.\n"
               "END-TEST-INJECTION.\n"
               "ENHANCEMENT-SECTION zsec SPOTS zspot.\n"
               "  WRITE 1.\n"
               "END-ENHANCEMENT-SECTION.\n"
               "DEFINE add.\n"
               "  IF &1 IS INITIAL.\n"
               "    &1 = &2.\n"
               "  ENDIF.\n"
               "END-OF-DEFINITION.\n"},
        Layout{"EventBlocks",
               "REPORT zrun.\n"
               "PARAMETERS p_a TYPE i.\n"
               "INITIALIZATION.\n"
               "  p_a = 1.\n"
               "AT SELECTION-SCREEN OUTPUT.\n"
               "  LOOP AT SCREEN.\n"
               "  ENDLOOP.\n"
               "START-OF-SELECTION.\n"
               "  PERFORM run.\n"
               "AT LINE-SELECTION.\n"
               "  WRITE 1.\n"
               "TOP-OF-PAGE.\n"
               "  WRITE 2.\n"
               "FORM run.\n"
               "  WRITE 3.\n"
               "ENDFORM.\n"},
        Layout{"NamesThatLookLikeKeywords",
               "METHOD run.\n"
               "  loop->run( ).\n"
               "  case = 1.\n"
               "  if-a = 2.\n"
               "ENDMETHOD.\n"},
        // A declaration that opens nothing ends no event block.
        Layout{"DeferredClassInsideAnEvent",
               "START-OF-SELECTION.\n"
               "  CLASS lcl DEFINITION DEFERRED.\n"
               "  INTERFACE lif DEFERRED.\n"
               "  WRITE 1.\n"},
        // GET node is an event block; the other forms of GET are statements in it.
        Layout{"NodeEvents",
               "NODES spfli.\n"
               "START-OF-SELECTION.\n"
               "  WRITE 1.\n"
               "GET spfli FIELDS carrid connid.\n"
               "  GET TIME.\n"
               "  GET TIME STAMP FIELD DATA(ts).\n"
               "  GET REFERENCE OF spfli INTO DATA(ref).\n"
               "  GET PARAMETER ID 'CAR' FIELD DATA(car).\n"
               "  GET BIT 1 OF x INTO DATA(bit).\n"
               "  GET CURSOR FIELD DATA(field).\n"
               "  GET RUN TIME FIELD DATA(t).\n"
               "  GET PROPERTY OF cell 'Value' = value.\n"
               "GET spfli LATE.\n"
               "  WRITE 2.\n"
               "END-OF-SELECTION.\n"
               "  WRITE 3.\n"},
        // A SELECT that reads one row opens nothing, however its words look.
        Layout{"SelectsOfOneRowInAMethod",
               "METHOD run.\n"
               "  SELECT MAX( x ) AS m ##ITAB_DB_SELECT FROM @itab AS it INTO @DATA(m).\n"
               "  SELECT SINGLE a BYPASSING BUFFER\n"
               "  FROM t INTO @DATA(a).\n"
               "  SELECT MAX( a ) BYPASSING BUFFER\n"
               "  FROM t INTO @DATA(a2).\n"
               "  SELECT MIN( a ) FROM t CONNECTION r3 INTO @DATA(a3).\n"
               "  SELECT MAX( a ) AS max FROM t INTO @DATA(b).\n"
               "  SELECT COUNT( * ) AS count FROM t INTO @DATA(c).\n"
               "  SELECT package FROM t INTO TABLE @DATA(d).\n"
               "  SELECT SINGLE package FROM t WHERE package = @p INTO @DATA(e).\n"
               "  SELECT * FROM t INTO TABLE @DATA(f) WHERE package = @p.\n"
               "  SELECT ALLOW_PRECISION_LOSS( SUM( x ) ) AS s FROM t INTO @DATA(g).\n"
               "  SELECT * FROM t INTO TABLE @DATA(h) PACKAGE SIZE 10.\n"
               "    WRITE 1.\n"
               "  ENDSELECT.\n"
               "  ##NEEDED\n"
               "  SELECT * FROM t INTO @DATA(i).\n"
               "  ENDSELECT.\n"
               "ENDMETHOD.\n"},
        // The pretty printer leaves the statements between COMMIT ENTITIES BEGIN and END at
        // their column (the documentation's example).
        Layout{"CommitEntitiesBeginEndIsNoBlock",
               "METHOD run.\n"
               "  COMMIT ENTITIES BEGIN.\n"
               "  LOOP AT mapped-travel INTO DATA(m).\n"
               "    CONVERT KEY OF zi_travel FROM m-%pid TO DATA(k).\n"
               "  ENDLOOP.\n"
               "  COMMIT ENTITIES END.\n"
               "ENDMETHOD.\n"}),
    [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

// A reindent case: an input whose leading blanks are off, and the text it must become.
struct Reindent {
  const char* name;
  const char* text;
  const char* expected;
};

class ReindentTest : public testing::TestWithParam<Reindent> {};

TEST_P(ReindentTest, MovesOnlyTheStartOfLines) {
  // The conversion must give expected, and expected must be left as it is, so a second pass
  // changes nothing.
  EXPECT_EQ(Indented(GetParam().text), GetParam().expected);
  EXPECT_EQ(Indented(GetParam().expected), GetParam().expected);
  // The keyword style's reader places the same lines.
  EXPECT_EQ(Indented(GetParam().text, CaseStyle::Keywords), Styled(GetParam().expected));
}

// Lines after a statement's first move by the same distance, so CALL METHOD going from column 6 to
// 2 takes EXPORTING from 8 to 4 and its operand from 10 to 6. A move that would pass column 0
// stops there, but a line beginning with '*' is kept off column 0, as ' * 2.' shows, since a star
// there makes a comment line. An ENDIF without its IF inside a method keeps its own column.
INSTANTIATE_TEST_SUITE_P(
    Abap, ReindentTest,
    testing::Values(
        Reindent{"OtherLinesKeepTheirDistanceToTheFirst",
                 "IF a = 1.\n"
                 "      CALL METHOD run\n"
                 "        EXPORTING\n"
                 "          a = 1.\n"
                 "  DATA: a TYPE i,\n"
                 "        b TYPE i.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "  CALL METHOD run\n"
                 "    EXPORTING\n"
                 "      a = 1.\n"
                 "  DATA: a TYPE i,\n"
                 "        b TYPE i.\n"
                 "ENDIF.\n"},
        Reindent{"IncludeInAStructureLeftOpen",
                 "TYPES:\n"
                 "  BEGIN OF ty_item.\n"
                 "INCLUDE TYPE ty_key.\n"
                 "INCLUDE TYPE ty_more AS more.\n"
                 "TYPES:\n"
                 "    kind TYPE c LENGTH 1,\n"
                 "  END OF ty_item.\n"
                 "TYPES: BEGIN OF ty_line,\n"
                 "         color TYPE i.\n"
                 "INCLUDE TYPE ty_item.\n"
                 "TYPES: END OF ty_line.\n"
                 "TYPES: BEGIN OF ty_chain.\n"
                 "INCLUDE TYPE ty_item.\n"
                 "TYPES: END OF ty_chain.\n"
                 "TYPES BEGIN OF ty_plain.\n"
                 "  INCLUDE TYPE ty_item.\n"
                 "TYPES END OF ty_plain.\n"
                 "  INCLUDE zprogram.\n",
                 "TYPES:\n"
                 "  BEGIN OF ty_item.\n"
                 "    INCLUDE TYPE ty_key.\n"
                 "    INCLUDE TYPE ty_more AS more.\n"
                 "TYPES:\n"
                 "    kind TYPE c LENGTH 1,\n"
                 "  END OF ty_item.\n"
                 "TYPES: BEGIN OF ty_line,\n"
                 "         color TYPE i.\n"
                 "         INCLUDE TYPE ty_item.\n"
                 "TYPES: END OF ty_line.\n"
                 "TYPES: BEGIN OF ty_chain.\n"
                 "         INCLUDE TYPE ty_item.\n"
                 "TYPES: END OF ty_chain.\n"
                 "TYPES BEGIN OF ty_plain.\n"
                 "INCLUDE TYPE ty_item.\n"
                 "TYPES END OF ty_plain.\n"
                 "INCLUDE zprogram.\n"},
        Reindent{"NeverPastColumnZero",
                 "IF a = 1.\n"
                 "        b = c +\n"
                 "  d.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "  b = c +\n"
                 "d.\n"
                 "ENDIF.\n"},
        Reindent{"CommentLines",
                 "METHOD run.\n"
                 "\" before a statement: its column\n"
                 "IF a = 1.\n"
                 "b = 1.\n"
                 "\" before the end: the body's\n"
                 "ENDIF.\n"
                 "* a star line never moves\n"
                 "     \" nor does a comment at the end of a line\n"
                 "ENDMETHOD.                    \"run\n",
                 "METHOD run.\n"
                 "  \" before a statement: its column\n"
                 "  IF a = 1.\n"
                 "    b = 1.\n"
                 "    \" before the end: the body's\n"
                 "  ENDIF.\n"
                 "* a star line never moves\n"
                 "  \" nor does a comment at the end of a line\n"
                 "ENDMETHOD.                    \"run\n"},
        // Before a branch: right after a statement, with the body; after a blank line, with the
        // branch it heads. A class's sections keep their own column for the first.
        Reindent{"CommentLinesBeforeBranches",
                 "CASE a.\n"
                 "\" right after CASE\n"
                 "WHEN 1.\n"
                 "b = 1.\n"
                 "\" after a statement\n"
                 "WHEN 2.\n"
                 "\n"
                 "\" after a blank line\n"
                 "WHEN OTHERS.\n"
                 "ENDCASE.\n"
                 "CASE a.\n"
                 "\n"
                 "\" after a blank line\n"
                 "WHEN 1.\n"
                 "ENDCASE.\n"
                 "TRY.\n"
                 "b = 1.\n"
                 "\" after a statement\n"
                 "CATCH cx_a.\n"
                 "\n"
                 "\" after a blank line\n"
                 "CATCH cx_b.\n"
                 "ENDTRY.\n"
                 "CLASS c DEFINITION.\n"
                 "\" before the first section\n"
                 "PUBLIC SECTION.\n"
                 "ENDCLASS.\n",
                 "CASE a.\n"
                 "    \" right after CASE\n"
                 "  WHEN 1.\n"
                 "    b = 1.\n"
                 "    \" after a statement\n"
                 "  WHEN 2.\n"
                 "\n"
                 "  \" after a blank line\n"
                 "  WHEN OTHERS.\n"
                 "ENDCASE.\n"
                 "CASE a.\n"
                 "\n"
                 "  \" after a blank line\n"
                 "  WHEN 1.\n"
                 "ENDCASE.\n"
                 "TRY.\n"
                 "    b = 1.\n"
                 "    \" after a statement\n"
                 "  CATCH cx_a.\n"
                 "\n"
                 "  \" after a blank line\n"
                 "  CATCH cx_b.\n"
                 "ENDTRY.\n"
                 "CLASS c DEFINITION.\n"
                 "  \" before the first section\n"
                 "  PUBLIC SECTION.\n"
                 "ENDCLASS.\n"},
        Reindent{"SeveralStatementsOnALine",
                 "IF a = 1. b = 1.\n"
                 "c = 1. ENDIF.\n"
                 "LOOP AT t INTO wa. WRITE: / wa-a,\n"
                 "                          wa-b.\n"
                 "ENDLOOP.\n",
                 "IF a = 1. b = 1.\n"
                 "  c = 1. ENDIF.\n"
                 "LOOP AT t INTO wa. WRITE: / wa-a,\n"
                 "                          wa-b.\n"
                 "ENDLOOP.\n"},
        Reindent{"NoStarIntoTheFirstColumn",
                 "  a = 1\n"
                 " * 2.\n",
                 "a = 1\n"
                 " * 2.\n"},
        Reindent{"AStatementAfterADotThatBeginsALine",
                 "IF a = 1.\n"
                 "b = c\n"
                 "   . WHEN 1.\n"
                 "d = 1.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "  b = c\n"
                 "     . WHEN 1.\n"
                 "  d = 1.\n"
                 "ENDIF.\n"},
        // ': ENDIF.' is ENDIF, with an empty chain before it.
        Reindent{"AChainsColonIsNoWord",
                 "IF a = 1.\n"
                 "    : ENDIF.\n"
                 "  WRITE: / a,\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 ": ENDIF.\n"
                 "WRITE: / a,\n"
                 "ENDIF.\n"},
        // The text of a template left open ends with its line, its embedded expressions too.
        Reindent{"ATemplateLeftOpenEndsWithItsLine",
                 "IF a = 1.\n"
                 "x = |{ |a.\n"
                 "y = 1.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "  x = |{ |a.\n"
                 "  y = 1.\n"
                 "ENDIF.\n"},
        Reindent{"LiteralsTemplatesAndTheirDots",
                 "IF a = 1.\n"
                 "b = |x. { c }.|\n"
                 "&& 'y. \" z'.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "  b = |x. { c }.|\n"
                 "  && 'y. \" z'.\n"
                 "ENDIF.\n"},
        Reindent{"TabsStayWhereTheLineStays",
                 "IF a = 1.\n"
                 "\t\tb = 1.\n"
                 "\t\t\tc = 1.\n"
                 "ENDIF.\n",
                 "IF a = 1.\n"
                 "\t\tb = 1.\n"
                 "  c = 1.\n"
                 "ENDIF.\n"},
        Reindent{"LineEndsAndBlankLinesKept", "IF a = 1.\r\n   \r\nb = 1.\rENDIF.",
                 "IF a = 1.\r\n   \r\n  b = 1.\rENDIF."},
        // Where the structure cannot be known, the file's own columns stand.
        Reindent{"AnIncludeThatBeginsInsideAMethod",
                 "  x = 1.\n"
                 "IF a = 1.\n"
                 "        ENDIF.\n"
                 "  ENDMETHOD.\n"
                 "  METHOD next.\n"
                 "x = 2.\n"
                 "  ENDMETHOD.\n"
                 "ENDCLASS.\n",
                 "    x = 1.\n"
                 "    IF a = 1.\n"
                 "    ENDIF.\n"
                 "  ENDMETHOD.\n"
                 "  METHOD next.\n"
                 "    x = 2.\n"
                 "  ENDMETHOD.\n"
                 "ENDCLASS.\n"},
        Reindent{"AnEndWithoutItsOpenerAtTheStart",
                 "x = 1.\n"
                 "ENDIF.\n"
                 "y = 1.\n",
                 "  x = 1.\n"
                 "ENDIF.\n"
                 "y = 1.\n"},
        Reindent{"AnEndWithoutItsOpenerAfterAProcedure",
                 "FORM a.\n"
                 "ENDFORM.\n"
                 "  ENDIF.\n"
                 "y = 1.\n",
                 "FORM a.\n"
                 "ENDFORM.\n"
                 "  ENDIF.\n"
                 "  y = 1.\n"},
        Reindent{"AnEndWithoutItsOpener",
                 "METHOD run.\n"
                 "a = 1.\n"
                 "   ENDIF.\n"
                 "b = 1.\n"
                 "ENDMETHOD.\n",
                 "METHOD run.\n"
                 "  a = 1.\n"
                 "   ENDIF.\n"
                 "  b = 1.\n"
                 "ENDMETHOD.\n"},
        Reindent{"AMissingEndBeforeTheProcedureEnds",
                 "METHOD run.\n"
                 "IF a = 1.\n"
                 "b = 1.\n"
                 "ENDMETHOD.\n"
                 "METHOD next.\n"
                 "ENDMETHOD.\n",
                 "METHOD run.\n"
                 "  IF a = 1.\n"
                 "    b = 1.\n"
                 "ENDMETHOD.\n"
                 "METHOD next.\n"
                 "ENDMETHOD.\n"},
        Reindent{"AMacrosBlocksStayInIt",
                 "DEFINE open.\n"
                 "IF &1 = 1.\n"
                 "END-OF-DEFINITION.\n"
                 "DEFINE close.\n"
                 "ENDIF.\n"
                 "END-OF-DEFINITION.\n"
                 "a = 1.\n",
                 "DEFINE open.\n"
                 "  IF &1 = 1.\n"
                 "END-OF-DEFINITION.\n"
                 "DEFINE close.\n"
                 "ENDIF.\n"
                 "END-OF-DEFINITION.\n"
                 "a = 1.\n"},
        Reindent{"ATextThatEndsInsideABlock",
                 "IF a = 1.\n"
                 "LOOP AT t INTO wa.\n"
                 "\" the end\n"
                 "b = 1",
                 "IF a = 1.\n"
                 "  LOOP AT t INTO wa.\n"
                 "    \" the end\n"
                 "    b = 1"}),
    [](const testing::TestParamInfo<Reindent>& info) { return info.param.name; });

// The roles of the rows, each over every row that has it.
using abap::RowRole;
using abap::Vocabulary;

// A statement that a row's head describes: its optional parts left out, its first alternative,
// a name or operand for each operand and a comparison for each condition.
std::string StatementOf(std::string_view head) {
  std::string out;
  // Depth of the optional brackets open so far; words are kept only at depth 0.
  int optional = 0;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find(' ', at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view part = head.substr(at, end - at);
    at = end + 1;
    for (; !part.empty() && part.front() == '['; part.remove_prefix(1)) ++optional;
    int closes = 0;
    for (; !part.empty() && part.back() == ']'; part.remove_suffix(1)) ++closes;
    if (optional == 0 && !part.empty()) {
      if (!out.empty()) out += ' ';
      // Operand marks become the name lv_x, and a condition mark becomes a comparison, so the
      // statement reads as ABAP.
      if (part == "%" || part == "@" || part == "@...") {
        out += "lv_x";
      } else if (part == "?") {
        out += "lv_x = 1";
      } else {
        // Of alternatives joined by '|' only the first is kept; a word without '|' is kept whole,
        // since find then returns npos.
        out += part.substr(0, part.find('|'));
      }
    }
    optional -= closes;
  }
  return out + '.';
}

// Checks a layout both ways: restored from column 0 by each reader, and kept as it is.
void ExpectRestored(const std::string& layout) {
  EXPECT_EQ(Indented(Flattened(layout)), layout);
  EXPECT_EQ(Indented(layout), layout);
  EXPECT_EQ(Indented(Flattened(layout), CaseStyle::Keywords),
            Indented(layout, CaseStyle::Keywords));
}

// Builds one layout for each opener and closer of the same block from the vocabulary's rows,
// leaving out event openers, and checks that it is restored.
TEST(BlockRolesTest, EveryBlockPairIndentsItsBodyAndItsDividers) {
  const Vocabulary& v = Vocabulary::Get();
  std::size_t pairs = 0;
  for (const Vocabulary::StatementRow& opener : v.statementRows()) {
    // Event openers have a test of their own below.
    if (opener.role.kind != RowRole::Opens || opener.role.event) continue;
    const Vocabulary::Block& block = v.blocks()[opener.opens];
    // A row belongs to the opener's block when bit number opener.opens of its blocks mask is set;
    // for opens 3 that is the bit of value 8.
    const auto in = [&](const Vocabulary::StatementRow& row) {
      return (row.blocks >> opener.opens & 1) != 0;
    };
    for (const Vocabulary::StatementRow& closer : v.statementRows()) {
      // Each closer of the block gives its own layout, and pairs counts them all, foreign or not.
      if (closer.role.kind != RowRole::Closes || !in(closer)) continue;
      ++pairs;
      if (block.foreign) {
        // Another language's body keeps its place and its case; the end is ABAP's again.
        const std::string body = "   Select A -- x.\n* \"b\"\n";
        const std::string layout =
            StatementOf(opener.head) + "\n" + body + StatementOf(closer.head) + "\nWRITE 1.\n";
        SCOPED_TRACE(layout);
        // Flattened, nothing may move: the body is not indented as ABAP would be, and the closer
        // and the WRITE after it stay at column 0.
        EXPECT_EQ(Indented(Flattened(layout)), Flattened(layout));
        // The unflattened layout, with the body's first line at three columns, is kept too.
        EXPECT_EQ(Indented(layout), layout);
        // Lower-case keywords leave the body's Select and its comment untouched.
        EXPECT_NE(Indented(layout, CaseStyle::Keywords, CaseChoice::Lower).find(body),
                  std::string::npos);
        continue;
      }
      // The body line stands at twice block.body columns, and each divider in the block at twice
      // its role.at with a body line one step deeper. For body 2 and a divider at 1, WRITE 1 is at
      // four columns, the divider at two and WRITE 2 at four, the same geometry as the TRY and
      // CATCH layout above.
      std::string layout =
          StatementOf(opener.head) + "\n" + std::string(block.body * 2, ' ') + "WRITE 1.\n";
      for (const Vocabulary::StatementRow& divider : v.statementRows()) {
        // Every divider row of the block is added, in the vocabulary's row order, before the
        // closer at column 0.
        if (divider.role.kind != RowRole::Divides || !in(divider)) continue;
        layout += std::string(divider.role.at * 2, ' ') + StatementOf(divider.head) + "\n" +
                  std::string((divider.role.at + 1) * 2, ' ') + "WRITE 2.\n";
      }
      layout += StatementOf(closer.head) + "\n";
      SCOPED_TRACE(layout);
      ExpectRestored(layout);
      // A block of a procedure's strength or less also stands inside a class's method.
      if (block.strength <= 2) {
        std::string nested = "CLASS lcl IMPLEMENTATION.\n  METHOD lv_m.\n";
        if (block.strength == 2) nested = "";
        const std::string indent = nested.empty() ? "" : "    ";
        std::string inner;
        // Prefixes each line with the indent; the layout always ends with a line end, so find
        // never returns npos here.
        for (std::size_t line = 0; line < layout.size();) {
          const std::size_t end = layout.find('\n', line);
          inner += indent + layout.substr(line, end + 1 - line);
          line = end + 1;
        }
        // The frame closes with ENDMETHOD at two columns and ENDCLASS at zero, so the block's
        // lines sit at four columns plus their own.
        if (!nested.empty()) ExpectRestored(nested + inner + "  ENDMETHOD.\nENDCLASS.\n");
      }
    }
  }
  // At least 25 pairs must be found, so the test cannot pass by finding no rows.
  EXPECT_GE(pairs, 25u);
}

// Each event appears twice. Its first body ends at START-OF-SELECTION and its second at FORM, so
// both the next event and a procedure end an event block.
TEST(BlockRolesTest, EveryEventOpensAnEventBlockThatTheNextEnds) {
  const Vocabulary& v = Vocabulary::Get();
  std::size_t events = 0;
  for (const Vocabulary::StatementRow& row : v.statementRows()) {
    if (!row.role.event) continue;
    ++events;
    const std::string event = StatementOf(row.head);
    ExpectRestored("REPORT lv_r.\n" + event + "\n  WRITE 1.\nSTART-OF-SELECTION.\n  WRITE 2.\n" +
                   event + "\n  WRITE 3.\nFORM lv_f.\n  WRITE 4.\nENDFORM.\n");
  }
  // At least ten event rows are required, so the check cannot pass on an empty list.
  EXPECT_GE(events, 10u);
}

// An aggregate over all rows reads one row and opens no block, so WRITE stays at the SELECT's
// column; with GROUP BY it loops, so WRITE moves to four columns and ENDSELECT closes it.
TEST(BlockRolesTest, EveryAggregateAloneReadsOneRowButPerGroupALoop) {
  const Vocabulary& v = Vocabulary::Get();
  const auto aggregates = v.withRole(abap::WordRole::Aggregate);
  // Exactly 14 words carry the aggregate role in the vocabulary.
  EXPECT_EQ(aggregates.size(), 14u);
  for (const Vocabulary::Word aggregate : aggregates) {
    const std::string& name = v.names()[aggregate];
    SCOPED_TRACE(name);
    ExpectRestored("METHOD lv_m.\n  SELECT " + name +
                   "( lv_price ) FROM ztab INTO @DATA(lv_r).\n  WRITE lv_r.\nENDMETHOD.\n");
    ExpectRestored("METHOD lv_m.\n  SELECT lv_kind, " + name +
                   "( lv_price ) FROM ztab GROUP BY lv_kind INTO (@lv_k, @lv_r).\n"
                   "    WRITE lv_r.\n  ENDSELECT.\nENDMETHOD.\n");
  }
}

// The first word of a statement followed by an offset and length, an assignment, a calculation
// assignment or a selector is an operand, whatever word it is: none of these opens a block.
TEST(BlockRolesTest, AnOpenersWordAsAnOperandOpensNothing) {
  const Vocabulary& v = Vocabulary::Get();
  for (const Vocabulary::StatementRow& opener : v.statementRows()) {
    if (opener.role.kind != RowRole::Opens) continue;
    // Each opener's first word, lower-cased, stands in front of each operand use, so loop gives
    // lines such as loop += 1., loop = 1. and loop->run( ).
    std::string word = v.names()[opener.first];
    // tolower takes the char as unsigned char so that bytes above 127 stay defined.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string layout = "METHOD lv_m.\n";
    for (const char* use : {"+0(1) = `x`.", " &&= `x`.", " += 1.", " = 1.", "->run( ).",
                            "-comp = 1.", "=>run( ).", "( )."}) {
      // All uses stand at two columns inside the method; if one were taken for an opener, the
      // lines after it would be indented further and the flattened text would not come back to
      // this layout.
      layout += "  " + word + use + "\n";
    }
    layout += "ENDMETHOD.\n";
    SCOPED_TRACE(layout);
    EXPECT_EQ(Indented(Flattened(layout)), layout);
    // The keyword reader must agree: it must give what the keyword style alone makes of the
    // layout.
    EXPECT_EQ(Indented(Flattened(layout), CaseStyle::Keywords), Styled(layout));
  }
}

// Teams on releases before 7.54 keep the selection screens' statements at their block's column:
// there SELECTION-SCREEN BEGIN OF … END OF open and close nothing, whatever is around them.
TEST(IndentTest, TheOlderLayoutKeepsSelectionScreenBlocksFlat) {
  // The layout ends with an END OF BLOCK b2 that no BEGIN opened; with flat screen blocks that
  // moves nothing either, and only INITIALIZATION indents its body.
  const std::string layout =
      "SELECTION-SCREEN BEGIN OF SCREEN 100.\n"
      "SELECTION-SCREEN BEGIN OF BLOCK b1.\n"
      "PARAMETERS p_a TYPE i.\n"
      "SELECTION-SCREEN BEGIN OF LINE.\n"
      "PARAMETERS p_b AS CHECKBOX.\n"
      "SELECTION-SCREEN END OF LINE.\n"
      "SELECTION-SCREEN END OF BLOCK b1.\n"
      "SELECTION-SCREEN END OF SCREEN 100.\n"
      "SELECTION-SCREEN END OF BLOCK b2.\n"
      "INITIALIZATION.\n"
      "  p_a = 1.\n";
  for (const CaseStyle style : {CaseStyle::Keep, CaseStyle::Keywords}) {
    // The rules are as in Indented, with this pass's case style and flatScreenBlocks added.
    TextRules rules{CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, style, true};
    rules.flatScreenBlocks = true;
    std::string out;
    ConvertText(Flattened(layout), rules, out);
    // From flattened input the screen statements stay at column 0; with the keyword style the
    // expected text is the layout with keywords upper.
    EXPECT_EQ(out, style == CaseStyle::Keep ? layout : Styled(layout));
    const TextLayout lines = LayoutOf(layout, rules);
    // Laid out already, the text gives LayoutOf no line to move under these rules.
    EXPECT_TRUE(lines.moves.empty());
    EXPECT_FALSE(LayoutOf(layout).moves.empty());  // the default indents them
  }
}

// One input, three settings: Keep leaves every letter as written, Keywords raises only IF, WRITE
// and ENDIF, and AllCode with the lower choice lowers every word, Write included.
TEST(IndentTest, KeepsTheCaseUnlessAStyleIsGiven) {
  EXPECT_EQ(Indented("if a = 1.\nWrite 'x'.\nendif.\n"), "if a = 1.\n  Write 'x'.\nendif.\n");
  EXPECT_EQ(Indented("if a = 1.\nWrite 'x'.\nendif.\n", CaseStyle::Keywords),
            "IF a = 1.\n  WRITE 'x'.\nENDIF.\n");
  EXPECT_EQ(Indented("if a = 1.\nWrite 'x'.\nendif.\n", CaseStyle::AllCode, CaseChoice::Lower),
            "if a = 1.\n  write 'x'.\nendif.\n");
}

// The buffer holds the text with room past its end, and Convert gets the text's length and the
// buffer's size. The result must be the same whatever the room: exactly the text's size, two bytes
// more, or 64 more.
TEST(IndentTest, WhereTheTextLiesWithRoomToGrow) {
  // Lines that move left and lines that move right, so that the rest moves both ways.
  const std::string text =
      "IF a = 1.\n      b = 1.\nIF c = 1.\nd = 1.\nENDIF.\n  ENDIF.\n     x = 'y'.\n";
  const std::string expected = Indented(text);
  for (const std::size_t room : {text.size(), text.size() + 2, text.size() + 64}) {
    std::string buffer = text;
    buffer.resize(room);
    std::string grown;
    const Converted result =
        Convert(buffer.data(), text.size(),
                {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keep, true},
                grown, buffer.size());
    EXPECT_EQ(result.text, expected) << room;
    // changed reports that the output differs from the input.
    EXPECT_TRUE(result.changed);
  }
  // Traced: b moves from six columns to two, the outer ENDIF from two to zero and x = 'y' from
  // five to zero, while IF c, d and the inner ENDIF move right by two, four and two. The text
  // shrinks by three bytes overall but must grow in places.
  EXPECT_EQ(expected, "IF a = 1.\n  b = 1.\n  IF c = 1.\n    d = 1.\n  ENDIF.\nENDIF.\nx = 'y'.\n");
}

TEST(IndentTest, WithTheWindowsLineEndsIndentsTheLinesItWrites) {
  std::string out;
  // A lone LF is text to the window but a line break to ABAP.
  ConvertText(
      "if a = 1.\r\nb = 1.\nc = 2.\r\nendif.",
      {CaseChoice::Upper, LineEnds::Window, CodeRule::AbapLiterals, CaseStyle::AllCode, true}, out);
  // Both lines around the lone LF are indented, every CR LF stays, and the last line, written
  // without a line end, ends with CR LF; AllCode upper raises the names a, b and c too.
  EXPECT_EQ(out, "IF A = 1.\r\n  B = 1.\n  C = 2.\r\nENDIF.\r\n");
}

// The corpus as its authors laid it out: kept as it is, and its statements restored from
// column 0 (flattening every line loses the alignment of continuation lines, so only the lines
// after one that ends in '.' are counted).
TEST(IndentTest, RestoresTheCorpusStatementStartsAndChangesLittleOfIt) {
  // CorpusFiles may return no files, and then the test is skipped rather than failed.
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus";
  // lines and kept count every line and those left unchanged; starts and restored count statement
  // starts and those that the flattened run puts back.
  std::size_t lines = 0, kept = 0, starts = 0, restored = 0;
  // Splits at LF only, keeping any CR in the line; a final LF adds no empty line after it.
  const auto split = [](const std::string& text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      lines.emplace_back(text.data() + at, end - at);
      at = end + 1;
    }
    return lines;
  };
  for (const std::string& file : files) {
    const std::string text = test::ReadFile(file);
    const std::string once = Indented(text);
    // Indenting must be stable: a second pass over the output changes nothing.
    ASSERT_EQ(Indented(once), once) << file << ": indenting twice differs from once";
    // With leading blanks removed from both, input and output are equal, so only leading blanks
    // moved.
    ASSERT_EQ(Flattened(once), Flattened(text)) << file << ": more than leading blanks changed";
    // flat is the indenter's output from the corpus with all leading blanks removed; its statement
    // starts are compared with the authors' layout.
    const std::string flat = Indented(Flattened(text));
    // The keyword style's reader and the indenter's own place the same lines.
    ASSERT_EQ(Indented(text, CaseStyle::Keywords), Styled(once)) << file;
    const auto a = split(text), b = split(once), c = split(flat);
    // All three texts must have the same line count, so the index i names the same line in each.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), c.size());
    bool afterDot = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ++lines;
      kept += a[i] == b[i] ? 1 : 0;
      std::string_view code = a[i];
      while (!code.empty() && (code.back() == ' ' || code.back() == '\r')) code.remove_suffix(1);
      const std::size_t lead = code.find_first_not_of(' ');
      // Blank lines, lines with '*' in column 0 and lines whose first non-blank is a quote are
      // skipped without changing afterDot, so a comment between two statements does not hide the
      // next start.
      if (lead == std::string_view::npos || code[0] == '*' || code[lead] == '"') continue;
      // Only a line right after one ending in '.' counts as a statement start, and the first line
      // counts as one too.
      if (afterDot) {
        ++starts;
        restored += a[i] == c[i] ? 1 : 0;
      }
      afterDot = code.back() == '.';
    }
  }
  // The corpus's authors lay out 0.13 % of its lines otherwise.
  EXPECT_GE(static_cast<double>(kept) / static_cast<double>(lines), 0.998) << kept;
  EXPECT_GE(static_cast<double>(restored) / static_cast<double>(starts), 0.998) << restored;
}

// A pragma before a statement, on its line or on one of its own, hides neither the statement's
// keyword nor the levels after it.
INSTANTIATE_TEST_SUITE_P(Pragmas, BlockLayoutTest,
                         testing::Values(Layout{"BeforeStatementsAndEnds",
                                                "CLASS c IMPLEMENTATION.\n"
                                                "  METHOD m.\n"
                                                "    DO 3 TIMES.\n"
                                                "      x = 1.\n"
                                                "      ##NEEDED\n"
                                                "    ENDDO.\n"
                                                "    ##NEEDED\n"
                                                "    DATA y TYPE i.\n"
                                                "    ##NEEDED DATA z TYPE i.\n"
                                                "  ENDMETHOD.\n"
                                                "ENDCLASS.\n"}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace zindle
