// The layout rules, one table of cases each: what changes and what must stay. Every case also
// holds the guarantee: the code's tokens and the comments are those of the input, and a second
// run changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/Layout.h"

namespace zindle {
namespace {

using abap::LayoutRules;

struct Case {
  const char* name;
  std::string_view before;
  std::string_view after;
};

std::string Laid(std::string_view text, const LayoutRules& layout, bool indent = false,
                 LineEnds ends = LineEnds::Keep) {
  std::string out;
  ConvertText(text,
              {.lineEnds = ends, .caseStyle = CaseStyle::Keep, .indent = indent, .layout = layout},
              out);
  return out;
}

void Check(const std::vector<Case>& cases, const LayoutRules& layout, bool indent = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string once = Laid(c.before, layout, indent);
    EXPECT_EQ(once, c.after);
    EXPECT_EQ(Laid(once, layout, indent), once) << "a second run changes it";
    EXPECT_TRUE(abap::TokensOf(c.before, true) == abap::TokensOf(once, true))
        << "tokens or comments changed";
  }
}

TEST(LayoutTest, NeedlessSpacesGoButColumnsMeantStay) {
  Check(
      {
          {"between tokens", "x  =   1.", "x = 1."},
          {"before the period", "x = 1 .", "x = 1."},
          {"empty brackets", "meth(   ).", "meth( )."},
          {"before a chain's comma", "DATA: a TYPE i ,\n      b TYPE i.",
           "DATA: a TYPE i,\n      b TYPE i."},
          {"the indentation stays", "    x  = 1.", "    x = 1."},
          {"a comment's blanks stay", "x  = 1.    \" why", "x = 1.    \" why"},
          {"a literal's blanks stay", "x  = 'a   b' && `c  d`.", "x = 'a   b' && `c  d`."},
          {"a template's text stays, its code condenses", "x = |a   {  b   }  c|.",
           "x = |a   { b }  c|."},
          {"pragmas", "DATA x TYPE i   ##NEEDED.", "DATA x TYPE i ##NEEDED."},
          {"macros are tokens too", "DEFINE m.\n  WRITE   &1 .\nEND-OF-DEFINITION.",
           "DEFINE m.\n  WRITE &1.\nEND-OF-DEFINITION."},
          {"assignments lined up", "a    = 1.\nbbbb = 2.", "a    = 1.\nbbbb = 2."},
          {"across blank and comment lines", "a    = 1.\n\n* note\nbbbb = 2.",
           "a    = 1.\n\n* note\nbbbb = 2."},
          {"a declaration's parts", "DATA: lv_a    TYPE i,\n      lv_bbbb TYPE string.",
           "DATA: lv_a    TYPE i,\n      lv_bbbb TYPE string."},
          {"a chain's elements under the first", "DATA:   a TYPE i,\n        b TYPE i.",
           "DATA:   a TYPE i,\n        b TYPE i."},
          {"parameters across the lines of their keywords",
           "f(\n  EXPORTING\n    value_1 = 5\n  CHANGING\n    errors  = e ).",
           "f(\n  EXPORTING\n    value_1 = 5\n  CHANGING\n    errors  = e )."},
          {"a call's parameters", "f( EXPORTING a   = 1\n             bbb = 2 ).",
           "f( EXPORTING a   = 1\n             bbb = 2 )."},
          {"a table's columns", "f( a = 1    b = 2\n   a = 333  b = 4 ).",
           "f( a = 1    b = 2\n   a = 333  b = 4 )."},
          {"a column kept in place when blanks before it go",
           "f( EXPORTING a  = 1\n   CHANGING  cc = 3 ).",
           "f( EXPORTING a  = 1\n   CHANGING cc  = 3 )."},
          {"statements of other kinds line nothing up", "ASSERT a   = 1.\nb        = 2.",
           "ASSERT a = 1.\nb = 2."},
          {"a period after comment lines goes up to the code", "x = meth( a )\n  \" why\n  .",
           "x = meth( a ).\n  \" why"},
          {"a chain's comma too", "DATA: a TYPE i\n  ,\n      b TYPE i.",
           "DATA: a TYPE i,\n      b TYPE i."},
          {"but not into a comment", "z = 2 \" c\n  .", "z = 2 \" c\n  ."},
          {"nor across a blank line", "z = 2\n\n  .", "z = 2\n\n  ."},
          {"another language's code stays", "EXEC SQL.\n  SELECT   *  FROM  t\nENDEXEC.",
           "EXEC SQL.\n  SELECT   *  FROM  t\nENDEXEC."},
          {"a chain's comma lines nothing up, on a plain line too",
           "DATA: abcdef, g,\n      h(    , k ).", "DATA: abcdef, g,\n      h( , k )."},
      },
      {.condense = true});
}

// A column one line pads to where the other line has its token in its natural place is meant
// only if it has the lines' own shape; else it is chance, the blanks of a slip, and goes.
TEST(LayoutTest, ColumnsByChanceGo) {
  Check(
      {
          {"a column of three", "ls_a-x   = 1.\nls_a-yy  = 2.\nls_a-zzz = 3.",
           "ls_a-x   = 1.\nls_a-yy  = 2.\nls_a-zzz = 3."},
          {"a pair of a structure's lines beside another's",
           "lv_x = 1.\nls_a-yy  = 2.\nls_a-zzz = 3.", "lv_x = 1.\nls_a-yy  = 2.\nls_a-zzz = 3."},
          {"a pair only, beside a line of its group left unpadded",
           "ls_a-x = 1.\nls_a-yy  = 2.\nls_a-zzz = 3.", "ls_a-x = 1.\nls_a-yy = 2.\nls_a-zzz = 3."},
          {"the same in a chain's elements",
           "METHODS:\n  a FOR TESTING,\n  bb   FOR TESTING,\n  cccc FOR TESTING.",
           "METHODS:\n  a FOR TESTING,\n  bb FOR TESTING,\n  cccc FOR TESTING."},
          {"out of step: the same word before it in another column",
           "SHIFT a LEFT DELETING LEADING   x.\nSHIFT a RIGHT DELETING TRAILING x.",
           "SHIFT a LEFT DELETING LEADING x.\nSHIFT a RIGHT DELETING TRAILING x."},
          {"a first line padded to where its next line begins, not of its shape",
           "TYPES:   BEGIN OF t,\n         a TYPE i,\n       END OF t.",
           "TYPES: BEGIN OF t,\n         a TYPE i,\n       END OF t."},
          {"of its shape it stays", "f(  a = 1\n    b = 2 ).", "f(  a = 1\n    b = 2 )."},
          {"a token in line only by the blanks before it that go", "w = 1.\nx  = b.\nbb = b.",
           "w = 1.\nx = b.\nbb = b."},
          {"another statement's lines across a blank line", "f( a = 1\n  b = 2 ).\n\nx   = 3.",
           "f( a = 1\n  b = 2 ).\n\nx = 3."},
          {"or right beside, with the cells before in other columns",
           "f( a = 1\n  b = 2 ).\nx   = 3.", "f( a = 1\n  b = 2 ).\nx = 3."},
          {"calls of one shape stay", "f( a   = 1\n   bbb = 2 ).\ng( ccc = 3 ).",
           "f( a   = 1\n   bbb = 2 ).\ng( ccc = 3 )."},
      },
      {.condense = true});
}

// What one run leaves, a second run leaves as it is: columns are judged by the lines as they
// will stand, not as the first run finds them.
TEST(LayoutTest, ColumnsHoldOnASecondRun) {
  Check(
      {
          {"a line below whose column could move with blanks before it that go holds none",
           "CHECK a      >= 0    OR\n      bbbbb   = 1    OR\n      cc      > 0.",
           "CHECK a >= 0 OR\n      bbbbb   = 1 OR\n      cc      > 0."},
          {"a line that goes to the end of the one before lines nothing up",
           "lo = f( k = 1\n  )->set( pp = 1\n          v  = 2\n  )->map( ).",
           "lo = f( k = 1 )->set( pp = 1\n          v = 2 )->map( )."},
          {"nor do another call's parameters after a closing bracket",
           "f( a   = 1\n   bbb = 2\n   cc  = 3 )->g(\n   d = 4 ).",
           "f( a   = 1\n   bbb = 2\n   cc  = 3 )->g(\n   d = 4 )."},
          {"a line beside padded to another column counts where it will stand",
           "f( is_opts            = 1\n   iv_data   = 2\n   is_prefix = 3 ).",
           "f( is_opts = 1\n   iv_data = 2\n   is_prefix = 3 )."},
          {"nor one glued to a token that moves with blanks before it that go",
           "abc( d  ( 2 ) ).\ny  = fgh( 2 ).", "abc( d ( 2 ) ).\ny = fgh( 2 )."},
          {"nor a comment, which keeps the blanks before it", "abc( d  = 1 ).\ny  = fgh    \" c",
           "abc( d = 1 ).\ny = fgh    \" c"},
          {"a '.' after a ',' that goes up goes up too", "WRITE: a\n  ,\n  .", "WRITE: a,."},
          {"or joins the code with the ',' gone between", "WRITE: a\n,\n.", "WRITE: a,."},
      },
      {.condense = true, .bracketsAtLineEnd = true});
  Check({{"a line below whose token glued to the one before moves with the blanks that go",
          "TTY#  1\n#  1+#1", "TTY# 1\n# 1+#1"}},
        {.condense = true});
  // Lines beside are those the run leaves: a blank line it puts between them parts them.
  Check({{"a blank line after the declarations",
          "METHOD m.\n  DATA: a TYPE i,\n  b  TYPE i.\n  c  TYPE i.",
          "METHOD m.\n  DATA: a TYPE i,\n  b TYPE i.\n\n  c TYPE i."}},
        {.condense = true, .declarationsApart = true, .blankLines = 1});
  Check({{"a line split stands above its next piece: a column of a pair only goes",
          "abc = 1.\na   = 2. b = 3.", "abc = 1.\na = 2.\nb = 3."}},
        {.condense = true, .oneStatementPerLine = true});
  Check({{"a bracket the next piece closes is the piece's", "abc = 1.\na   = 2. ) = 3.",
          "abc = 1.\na = 2.\n) = 3."}},
        {.condense = true, .oneStatementPerLine = true});
  Check({{"a line that joins the one before is no line above the next piece either",
          "x = f( a\n)  + b. yy + b.", "x = f( a ) + b.\nyy + b."}},
        {.condense = true, .bracketsAtLineEnd = true, .oneStatementPerLine = true});
  // Tokens glued are one cell as the line will stand: a blank put between them parts them.
  Check({{"a literal parted from the word before it", "x = -f'y' TO c.\nx = f'y'   TO d.",
          "x = -f 'y' TO c.\nx = f 'y' TO d."}},
        {.condense = true, .spaceMissing = true});
}

TEST(LayoutTest, MissingSpacesAreAdded) {
  Check(
      {
          {"before a comment", "x = 1.\" why", "x = 1. \" why"},
          {"after a comment's quote", "\"why\nx = 1. \"because", "\" why\nx = 1. \" because"},
          {"ABAP Doc, pseudo comments, lines of quotes stay",
           "\"! doc\nx = 1. \"#EC NEEDED\n\"\"\"\"", "\"! doc\nx = 1. \"#EC NEEDED\n\"\"\"\""},
          {"a literal glued to a word", "WRITE'a'.", "WRITE 'a'."},
          {"a call's brackets around a literal", "meth('x').", "meth( 'x' )."},
          {"a dynamic name stays", "ASSIGN ('X') TO <fs>.", "ASSIGN ('X') TO <fs>."},
          {"a text symbol stays", "x = 'abc'(001).", "x = 'abc'(001)."},
          {"star comments stay", "*x\nx = 1.", "*x\nx = 1."},
      },
      {.spaceMissing = true});
}

TEST(LayoutTest, ClosingBracketsGoToTheLineBefore) {
  Check(
      {
          {"a bracket", "x = meth( a\n  ).", "x = meth( a )."},
          {"a period", "x = 1\n  .", "x = 1."},
          {"brackets of a constructor", "x = VALUE #( ( a = 1 )\n  ).",
           "x = VALUE #( ( a = 1 ) )."},
          {"not into a comment", "x = meth( a \" why\n  ).", "x = meth( a \" why\n  )."},
          {"not across a blank line", "x = meth( a\n\n  ).", "x = meth( a\n\n  )."},
          {"a bracket that begins a line after code stays", "x = meth(\n  a ).",
           "x = meth(\n  a )."},
          {"line ends kept", "x = meth( a\r\n  ).\r\n", "x = meth( a ).\r\n"},
      },
      {.bracketsAtLineEnd = true});
}

TEST(LayoutTest, OneStatementPerLine) {
  Check(
      {
          {"two statements", "a = 1. b = 2.", "a = 1.\nb = 2."},
          {"at the first one's column", "  a = 1. b = 2.", "  a = 1.\n  b = 2."},
          {"its line end", "a = 1. b = 2.\r\n", "a = 1.\r\nb = 2.\r\n"},
          {"a chain stays one", "WRITE: a, b.", "WRITE: a, b."},
          {"a comment stays on the line", "a = 1. \" why", "a = 1. \" why"},
          {"a divider's line too", "CASE a.\n  WHEN 1. b = 2.\nENDCASE.",
           "CASE a.\n  WHEN 1.\n  b = 2.\nENDCASE."},
      },
      {.oneStatementPerLine = true});
  Check({{"a divider's line kept", "CASE a.\n  WHEN 1. b = 2.\nENDCASE.",
          "CASE a.\n  WHEN 1. b = 2.\nENDCASE."}},
        {.oneStatementPerLine = true, .keepDividerLines = true});
  // With indentation each takes its own level.
  Check({{"indented", "IF a = 1. b = 2. ENDIF.", "IF a = 1.\n  b = 2.\nENDIF."}},
        {.oneStatementPerLine = true}, true);
}

TEST(LayoutTest, BlankLines) {
  Check(
      {
          {"at most one in a row", "a = 1.\n\n\n\nb = 2.", "a = 1.\n\nb = 2."},
          {"line ends kept", "a = 1.\r\n\r\n\r\nb = 2.\r\n", "a = 1.\r\n\r\nb = 2.\r\n"},
          {"blanks on them count", "a = 1.\n  \n\t\nb = 2.", "a = 1.\n  \nb = 2."},
          {"none after a method's first line nor before its end",
           "METHOD m.\n\n  a = 1.\n\nENDMETHOD.", "METHOD m.\n  a = 1.\nENDMETHOD."},
          {"none after a class section's line", "PUBLIC SECTION.\n\n  METHODS m.",
           "PUBLIC SECTION.\n  METHODS m."},
          {"one between methods", "METHOD m.\nENDMETHOD.\nMETHOD n.\nENDMETHOD.",
           "METHOD m.\nENDMETHOD.\n\nMETHOD n.\nENDMETHOD."},
          {"a comment between methods stays as it is", "ENDMETHOD.\n\" next\nMETHOD n.\nENDMETHOD.",
           "ENDMETHOD.\n\" next\nMETHOD n.\nENDMETHOD."},
          {"at the text's end", "a = 1.\n\n\n", "a = 1.\n\n"},
      },
      {.blankLines = 1});
  Check({{"none", "a = 1.\n\nb = 2.", "a = 1.\nb = 2."}}, {.blankLines = 0});
  Check({{"none after a method's first line whose '.' goes up",
          "METHOD m\n  .\n\n  a = 1.\nENDMETHOD.", "METHOD m.\n  a = 1.\nENDMETHOD."}},
        {.condense = true, .blankLines = 1});
  Check({{"and a '.' after them at the text's end goes up with them", "x = 1\n\n\n.", "x = 1."}},
        {.condense = true, .blankLines = 0});
  Check({{"declarations apart", "METHOD m.\n  DATA a TYPE i.\n  a = 1.\n  b = 2.\nENDMETHOD.",
          "METHOD m.\n  DATA a TYPE i.\n\n  a = 1.\n  b = 2.\nENDMETHOD."}},
        {.declarationsApart = true, .blankLines = 1});
  // The lines as they will stand: a '.' or ',' alone goes up to the code, and blank lines that
  // go bring the lines around them beside each other.
  Check({{"a last line's period takes the blank lines before it along", "x\n\n\n.", "x."},
         {"and a comma after a comment line", "DATA: a\n\" c\n\n,", "DATA: a,\n\" c"},
         {"lines beside each other once the blank lines between go", "a = 1\n\nb  = 2\nbb = 2.",
          "a = 1\nb = 2\nbb = 2."}},
        {.condense = true, .blankLines = 0});
  Check({{"one between methods where the period came up", "METHOD m.\nENDMETHOD\n.\nMETHOD n.",
          "METHOD m.\nENDMETHOD.\n\nMETHOD n."},
         {"none after the method's line its period came up to", "METHOD m\n.\n\n  a = 1.",
          "METHOD m.\n  a = 1."}},
        {.condense = true, .blankLines = 1});
  Check({{"a bracket joins the line a comma came up to", "a: b\n,\n) .", "a: b, )."}},
        {.condense = true, .bracketsAtLineEnd = true});
  // The method's first line split: its declarations are counted before the next line comes.
  Check({{"declarations apart after a split line", "METHOD m. DATA a TYPE i.\na = 1.",
          "METHOD m.\nDATA a TYPE i.\n\na = 1."}},
        {.oneStatementPerLine = true, .declarationsApart = true, .blankLines = 1});
  Check({{"a blank line inside another language's code stays",
          "EXEC SQL.\n  SELECT\n\n\n  FROM t\nENDEXEC.",
          "EXEC SQL.\n  SELECT\n\n\n  FROM t\nENDEXEC."}},
        {.blankLines = 1});
}

LayoutRules Clean() {
  return {.condense = true,
          .spaceMissing = true,
          .bracketsAtLineEnd = true,
          .oneStatementPerLine = true,
          .declarationsApart = true,
          .blankLines = 1};
}

TEST(LayoutTest, LinesRangedGetTheirLayoutOnly) {
  std::string text = "a  = 1.\nbb  = 2.\n\n\n\nc  = 3.";
  const std::vector<LineRange> second{{1, 1}};
  std::string grown;
  std::vector<std::size_t> changed;
  const TextRules rules{.caseStyle = CaseStyle::Keep, .layout = Clean()};
  EXPECT_EQ(Format(text.data(), text.size(), rules, grown, 0, &second, &changed).text,
            "a  = 1.\nbb = 2.\n\n\n\nc  = 3.");
  EXPECT_EQ(changed, (std::vector<std::size_t>{1}));
  // Blank lines inside the range only.
  text = "a  = 1.\n\n\n\nc  = 3.";
  const std::vector<LineRange> blanks{{1, 3}};
  EXPECT_EQ(Format(text.data(), text.size(), rules, grown, 0, &blanks).text, "a  = 1.\n\nc  = 3.");
}

TEST(LayoutTest, TheOffSwitchKeepsItsLines) {
  const std::string text = "\"zindle:off\nx  = 1.\n\"zindle:on\nyy  = 2.";
  std::string out;
  ConvertText(text, {.caseStyle = CaseStyle::Keep, .offSwitch = true, .layout = Clean()}, out);
  // (The switch's comments get their blank after the '"' too, and still switch.)
  EXPECT_EQ(out, "\" zindle:off\nx  = 1.\n\" zindle:on\nyy = 2.");
}

TEST(LayoutTest, ComposesWithCaseIndentationAndLineEnds) {
  std::string out;
  ConvertText("method m.\ndata a type i.\nif a = 1. a = 2. endif.\nx = meth( a\n).\r\nendmethod.",
              {.lineEnds = LineEnds::Lf,
               .caseStyle = CaseStyle::Keywords,
               .indent = true,
               .layout = Clean()},
              out);
  EXPECT_EQ(out,
            "METHOD m.\n  DATA a TYPE i.\n\n  IF a = 1.\n    a = 2.\n  ENDIF.\n  x = meth( a ).\n"
            "ENDMETHOD.\n");
}

TEST(LayoutTest, ChangedLinesAreThoseALayoutEditTouches) {
  std::string text = "a = 1.\nx = meth( a\n  ).\n\n\nb = 2. c = 3.";
  std::string grown;
  std::vector<std::size_t> changed;
  Format(text.data(), text.size(), {.caseStyle = CaseStyle::Keep, .layout = Clean()}, grown, 0,
         nullptr, &changed);
  EXPECT_EQ(changed, (std::vector<std::size_t>{1, 2, 4, 5}));
}

TEST(LayoutTest, RangeFormattingOfALayout) {
  const std::string text = "a  = 1.\nx = meth( a\n  ).\nb  = 2.";
  const TextLayout layout = LayoutOf(text);
  const ConvertedRange range =
      Format(text, layout, {.caseStyle = CaseStyle::Keep, .layout = Clean()}, {1, 1});
  EXPECT_EQ(range.first, 1u);
  EXPECT_EQ(range.last, 2u);
  EXPECT_EQ(range.text, "x = meth( a ).\n");
}

// Read around a range only, the layout gives the lines of the range what it gives them read
// from the text's start: the state that rules carry over statements (declarations since the
// procedure began, the neighbour lines of alignment, the blank lines before, another language's
// body) is read too.
TEST(LayoutTest, ReadAroundARangeAsFromTheStart) {
  const std::vector<std::string_view> texts = {
      "method m.\n  data a type i.\n  data b   type string.\n\n\n  types t type i.\n"
      "  a = 1.\n  b    = 2.\n  endmethod.\nmethod n.\n  data c type i.\n  c  = 3.\n"
      "endmethod.",
      "form f.\n  data: a type i,\n        bb   type i ,\n        c type i.\n  call method x\n"
      "    exporting\n      p    = 1\n      qq   = 2\n    .\n  x = meth( a\n  ).\nendform.",
      "method m by database procedure for hdb language sqlscript.\n  select  a  from  t;\n"
      "  x   = 1.\nendmethod.\nmethod n.\n  y  = 2 . z = 3.\n\n\nendmethod.",
      "a = 1.\n\" comment\n\nlv_x   = 2.\nlv_yy  = 3.\nwrite: / 'a'  , 'b'.\n*star\n"
      "b = |x{ 1 }|  .\nc = meth('x').",
  };
  for (const LayoutRules& rules : {Clean(), LayoutRules{.condense = true}}) {
    for (const std::string_view text : texts) {
      SCOPED_TRACE(text);
      const LineIndex index(text);
      std::vector<std::pair<std::size_t, std::size_t>> statements;
      abap::StatementLines(text.data(), text.size(), statements);
      for (std::size_t first = 0; first < index.lines(); ++first) {
        for (const std::size_t last : {first, std::min(first + 2, index.lines() - 1)}) {
          const std::vector<std::pair<std::size_t, std::size_t>> allowed = {{first, last}};
          const auto key = [](const std::vector<abap::LayoutEdit>& edits) {
            std::vector<std::tuple<std::size_t, std::uint32_t, std::uint32_t, int, char,
                                   std::size_t, bool, bool>>
                keys;
            for (const abap::LayoutEdit& e : edits) {
              keys.emplace_back(e.edit.at, e.edit.old, e.edit.blanks, e.edit.breaks, e.edit.mark,
                                e.line, e.followsIndent, e.joins);
            }
            return keys;
          };
          EXPECT_EQ(key(abap::LayoutEditsAround(text, index, statements, rules, allowed)),
                    key(abap::LayoutEdits(text, rules, &allowed)))
              << "lines " << first << " to " << last;
        }
      }
    }
  }
}

// With parts kept (the class builder's, the off switch's), the case's reading of the other runs
// feeds the layout, which reads the kept lines between apart: the same as case, then layout.
TEST(LayoutTest, KeptPartsAndTheKeywordStylesReadingGiveTheLayoutOfItsOwnReading) {
  const std::string text =
      "class ZCL_A definition\n  public\n  create public .\n\npublic section.\n\n"
      "  methods RUN .\n  PROTECTED SECTION.\n    METHODS helper.\n  PRIVATE SECTION.\n"
      "    data  x   type i .\nENDCLASS.\nclass zcl_a implementation.\n  method run.\n\n\n"
      "    x  = 1 .   y = 2.\n  endmethod.\nendclass.\n\" zindle:off\nx  =  1 .\n"
      "\" zindle:on\na  =  meth( 'x'\n  ).\n";
  const TextRules cased{.caseStyle = CaseStyle::Keywords, .offSwitch = true, .keepGenerated = true};
  TextRules both = cased;
  both.layout = Clean();
  std::string once;
  ConvertText(text, both, once);
  std::string caseFirst;
  ConvertText(text, cased, caseFirst);
  std::string then;
  ConvertText(
      caseFirst,
      {.caseStyle = CaseStyle::Keep, .offSwitch = true, .keepGenerated = true, .layout = Clean()},
      then);
  EXPECT_EQ(once, then);
  EXPECT_NE(once.find("  METHODS helper.\n"), std::string::npos);  // kept, but for its case
  EXPECT_NE(once.find("x  =  1 .\n"), std::string::npos);          // the off switch's
  EXPECT_NE(once.find("\n    x = 1.\n    y = 2.\n"), std::string::npos);
}

}  // namespace
}  // namespace zindle
