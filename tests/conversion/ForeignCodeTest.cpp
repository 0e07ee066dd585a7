// Another language's code inside ABAP (an AMDP method's SQLScript, EXEC SQL's native SQL) keeps
// every byte in every style; only the ABAP statements around it are formatted.
#include <gtest/gtest.h>

#include <string>

#include "conversion/SourceText.h"

namespace zindle {
namespace {

// Formats the whole text in one call with line ends kept and ABAP's literal rules, so the checks
// below vary only the case style, the upper or lower choice and whether leading blanks are placed.
std::string Converted(std::string_view text, CaseStyle style, CaseChoice choice, bool indent) {
  std::string out;
  // The braces fill TextRules in field order: case choice, line ends, code rule, case style,
  // indentation.
  ConvertText(text, {choice, LineEnds::Keep, CodeRule::AbapLiterals, style, indent}, out);
  return out;
}

// One foreign-code case. The input is before, body and after joined with nothing between them, so
// the body starts at the byte count of before; expected is that whole input formatted with
// keywords upper and indentation on.
struct ForeignCase {
  const char* name;
  const char* before;    // ABAP, lower case, at column 0
  const char* body;      // the other language's, as written
  const char* after;     // ABAP again, from the end of the body on
  const char* expected;  // keywords upper, indented
};

// The fixture adds nothing to the gtest base; each case runs the one test below.
class ForeignCodeTest : public testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignCodeTest, KeepsTheBodyAndFormatsTheAbapAroundIt) {
  const ForeignCase& c = GetParam();
  // No separator is added, so a body without a final line end, as in the EXEC SQL cases, shares
  // its last line with the start of after.
  const std::string text = std::string(c.before) + c.body + c.after;
  // A copy of the body as a std::string, for find and for comparing with substrings of the output.
  const std::string body = c.body;
  // The main check is that the full conversion, keywords upper and indentation on, gives expected
  // exactly; in the first case the ABAP lines go to two and four columns while the SQLScript lines
  // keep their own columns.
  EXPECT_EQ(Converted(text, CaseStyle::Keywords, CaseChoice::Upper, true), c.expected);
  // Checks the case data itself: expected must hold the body byte for byte, since the last two
  // checks convert expected and look for the body in the result.
  ASSERT_NE(std::string(c.expected).find(body), std::string::npos);
  // Re-cased in place, without indentation, the body keeps its bytes at its place.
  for (const CaseStyle style : {CaseStyle::Keywords, CaseStyle::AllCode}) {
    // Four runs, two styles times two choices, with indentation off so that only letters may
    // change.
    for (const CaseChoice choice : {CaseChoice::Upper, CaseChoice::Lower}) {
      const std::string out = Converted(text, style, choice, false);
      // Re-casing changes no byte count, so equal sizes show that nothing was inserted or removed
      // and that the body still begins right after before.
      ASSERT_EQ(out.size(), text.size());
      // The two numbers streamed on failure are the style and choice enum values of the failing
      // run.
      EXPECT_EQ(out.substr(std::string_view(c.before).size(), body.size()), body)
          << static_cast<int>(style) << static_cast<int>(choice);
    }
  }
  // Indented in any case style, the body stays where it is.
  EXPECT_NE(Converted(text, CaseStyle::Keep, CaseChoice::Upper, true).find(body),
            std::string::npos);
  // Starting from the expected layout and turning keywords to lower case must still leave the body
  // as written, so the body's own upper-case words are not taken for ABAP keywords.
  EXPECT_NE(Converted(c.expected, CaseStyle::Keywords, CaseChoice::Lower, true).find(body),
            std::string::npos);
  // What is in the style stays so.
  EXPECT_EQ(Converted(c.expected, CaseStyle::Keywords, CaseChoice::Upper, true), c.expected);
}

// Each case's name becomes its test name. The cases cover a body whose comments, literals and
// words like endmethod_x or a quoted "Endmethod" must not end it; an AMDP opener spread over lines
// with a line-end comment and a star line between its parts; EXEC SQL ending on the body's own
// line, once after a semicolon and once with opener, body and end all on one line where nothing is
// indented; and an opener that follows a string template holding a '"'.
INSTANTIATE_TEST_SUITE_P(
    Abap, ForeignCodeTest,
    testing::Values(
        ForeignCase{"AmdpProcedureThenAMethod",
                    "class zcl_a implementation.\n"
                    "method get by database procedure for hdb language sqlscript\n"
                    "options read-only using ztab.\n",
                    "    -- Rows of the Client. an ABAP 'comment' \"no\n"
                    "    et_rows = SELECT \"Id\", name FROM ztab\n"
                    "* WHERE mandt = session_context('CLIENT');\n"
                    "  /* Method data.\n"
                    "endmethod_x */ SELECT * FROM dummy;\n",
                    "endmethod.\n"
                    "method other.\n"
                    "if x = 1.\n"
                    "data(y) = 2.\n"
                    "endif.\n"
                    "endmethod.\n"
                    "endclass.\n",
                    "CLASS zcl_a IMPLEMENTATION.\n"
                    "  METHOD get BY DATABASE PROCEDURE FOR HDB LANGUAGE SQLSCRIPT\n"
                    "  OPTIONS READ-ONLY USING ztab.\n"
                    "    -- Rows of the Client. an ABAP 'comment' \"no\n"
                    "    et_rows = SELECT \"Id\", name FROM ztab\n"
                    "* WHERE mandt = session_context('CLIENT');\n"
                    "  /* Method data.\n"
                    "endmethod_x */ SELECT * FROM dummy;\n"
                    "  ENDMETHOD.\n"
                    "  METHOD other.\n"
                    "    IF x = 1.\n"
                    "      DATA(y) = 2.\n"
                    "    ENDIF.\n"
                    "  ENDMETHOD.\n"
                    "ENDCLASS.\n"},
        // An end word inside a /* … */ comment, over lines or on one, ends nothing.
        ForeignCase{"AmdpEndWordInsideABlockComment",
                    "class zcl_c implementation.\n"
                    "method m by database procedure for hdb language sqlscript.\n",
                    "  /* Before:\n"
                    "  ENDMETHOD.\n"
                    "   -- and 'x */ Select 1 From Dummy;\n"
                    "  /* endmethod. */ Select 2 From Dummy; /* Endmethod\n"
                    "*/\n",
                    "endmethod.\n"
                    "method n.\n"
                    "data(x) = 1.\n"
                    "endmethod.\n"
                    "endclass.\n",
                    "CLASS zcl_c IMPLEMENTATION.\n"
                    "  METHOD m BY DATABASE PROCEDURE FOR HDB LANGUAGE SQLSCRIPT.\n"
                    "  /* Before:\n"
                    "  ENDMETHOD.\n"
                    "   -- and 'x */ Select 1 From Dummy;\n"
                    "  /* endmethod. */ Select 2 From Dummy; /* Endmethod\n"
                    "*/\n"
                    "  ENDMETHOD.\n"
                    "  METHOD n.\n"
                    "    DATA(x) = 1.\n"
                    "  ENDMETHOD.\n"
                    "ENDCLASS.\n"},
        ForeignCase{"AmdpFunction",
                    "class zcl_b implementation.\n"
                    "method f by database function for hdb language sqlscript using zt.\n",
                    "RETURN SELECT Mandt AS client, 'x.' AS \"Endmethod\" FROM zt;\n",
                    "  endmethod.\n"
                    "endclass.\n",
                    "CLASS zcl_b IMPLEMENTATION.\n"
                    "  METHOD f BY DATABASE FUNCTION FOR HDB LANGUAGE SQLSCRIPT USING zt.\n"
                    "RETURN SELECT Mandt AS client, 'x.' AS \"Endmethod\" FROM zt;\n"
                    "  ENDMETHOD.\n"
                    "ENDCLASS.\n"},
        ForeignCase{"AmdpOpenerOverLinesWithCommentsBetween",
                    "class c implementation.\n"
                    "method m \" the rows.\n"
                    "* by the way\n"
                    "by database function for hdb language sqlscript using t.\n",
                    "RETURN Select A from T;\n",
                    "endmethod.\n"
                    "endclass.\n",
                    "CLASS c IMPLEMENTATION.\n"
                    "  METHOD m \" the rows.\n"
                    "* by the way\n"
                    "  BY DATABASE FUNCTION FOR HDB LANGUAGE SQLSCRIPT USING t.\n"
                    "RETURN Select A from T;\n"
                    "  ENDMETHOD.\n"
                    "ENDCLASS.\n"},
        ForeignCase{"ExecSqlWithASemicolonBeforeItsEnd",
                    "form f.\n"
                    "exec sql.\n",
                    "  Update Ztab Set Flag = 'X' Where Id = :lv_id;",
                    " endexec.\n"
                    "write lv_id.\n"
                    "endform.\n",
                    "FORM f.\n"
                    "  EXEC SQL.\n"
                    "  Update Ztab Set Flag = 'X' Where Id = :lv_id; ENDEXEC.\n"
                    "  WRITE lv_id.\n"
                    "ENDFORM.\n"},
        ForeignCase{"ExecSqlPerforming",
                    "start-of-selection.\n"
                    "exec sql performing write_row.\n",
                    "      SELECT Connid, Cityfrom INTO :wa FROM Spfli\n"
                    "             WHERE Carrid = 'LH'\n",
                    "endexec.\n"
                    "if sy-subrc <> 0.\n"
                    "exit.\n"
                    "endif.\n",
                    "START-OF-SELECTION.\n"
                    "  EXEC SQL PERFORMING write_row.\n"
                    "      SELECT Connid, Cityfrom INTO :wa FROM Spfli\n"
                    "             WHERE Carrid = 'LH'\n"
                    "  ENDEXEC.\n"
                    "  IF sy-subrc <> 0.\n"
                    "    EXIT.\n"
                    "  ENDIF.\n"},
        ForeignCase{"ExecSqlOnTheLineOfItsOpener", "exec sql.", " Commit Work ",
                    "endexec. write 'x'.\n", "EXEC SQL. Commit Work ENDEXEC. WRITE 'x'.\n"},
        // A '"' inside a template before the opener on its line starts no comment.
        ForeignCase{"AmdpOpenerAfterATemplateWithAQuote",
                    "class c implementation.\n"
                    "method q. y = |a\" b|. endmethod. method r by database procedure for hdb "
                    "language sqlscript.\n",
                    "    SELECT Keep FROM t;\n", "endmethod.\nendclass.\n",
                    "CLASS c IMPLEMENTATION.\n"
                    "  METHOD q. y = |a\" b|. ENDMETHOD. METHOD r BY DATABASE PROCEDURE FOR HDB "
                    "LANGUAGE SQLSCRIPT.\n"
                    "    SELECT Keep FROM t;\n"
                    "  ENDMETHOD.\n"
                    "ENDCLASS.\n"}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zindle
