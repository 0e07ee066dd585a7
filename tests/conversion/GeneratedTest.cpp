// The parts that SAP's form-based class builder generates in its own style: which lines are
// found, and that every way of formatting keeps them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Generated.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/KeywordStyle.h"

namespace zindle {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// An exception class as the builder writes it.
constexpr const char* kExceptionClass =
    "class ZCX_A definition\n"                                        // 0
    "  public\n"                                                      // 1
    "  inheriting from CX_STATIC_CHECK\n"                             // 2
    "  create public .\n"                                             // 3
    "\n"                                                              // 4
    "public section.\n"                                               // 5
    "\n"                                                              // 6
    "  interfaces IF_T100_MESSAGE .\n"                                // 7
    "\n"                                                              // 8
    "  methods CONSTRUCTOR\n"                                         // 9
    "    importing\n"                                                 // 10
    "      !TEXTID like IF_T100_MESSAGE=>T100KEY optional\n"          // 11
    "      !PREVIOUS like PREVIOUS optional .\n"                      // 12
    "protected section.\n"                                            // 13
    "private section.\n"                                              // 14
    "ENDCLASS.\n"                                                     // 15
    "\n"                                                              // 16
    "CLASS ZCX_A IMPLEMENTATION.\n"                                   // 17
    "\n"                                                              // 18
    "  method CONSTRUCTOR.\n"                                         // 19
    "CALL METHOD SUPER->CONSTRUCTOR\n"                                // 20
    "EXPORTING\n"                                                     // 21
    "PREVIOUS = PREVIOUS\n"                                           // 22
    ".\n"                                                             // 23
    "clear me->textid.\n"                                             // 24
    "if textid is initial.\n"                                         // 25
    "  IF_T100_MESSAGE~T100KEY = IF_T100_MESSAGE=>DEFAULT_TEXTID.\n"  // 26
    "else.\n"                                                         // 27
    "  IF_T100_MESSAGE~T100KEY = TEXTID.\n"                           // 28
    "endif.\n"                                                        // 29
    "  endmethod.\n"                                                  // 30
    "ENDCLASS.\n";                                                    // 31

// One case of the generated-part finder: a text and the runs of its lines expected to be found.
// Each run is a pair of zero-based first and last line indices, both inclusive, so the 32-line
// exception class is the single run {0, 31}; an empty list means nothing is found.
struct Case {
  const char* name;
  std::string text;
  Runs generated;
};

std::vector<Case> Cases() {
  return {
      {"an exception class: all of it", kExceptionClass, {{0, 31}}},
      {"the builder's public section, then sections written by hand",
       "class ZCL_A definition\n"
       "  public\n"
       "  create public .\n"
       "\n"
       "public section.\n"
       "\n"
       "  methods RUN .\n"
       "  PROTECTED SECTION.\n"
       "    METHODS helper.\n"
       "  PRIVATE SECTION.\n"
       "ENDCLASS.\n",
       {{0, 6}, {10, 10}}},
      {"a pragma before the period, and a chain of constants",
       "class ZCL_A definition\n"
       "  public .\n"
       "public section.\n"
       "  constants NAME type STRING value 'A' ##NO_TEXT.\n"
       "  constants:\n"
       "    begin of ZCL_A,\n"
       "      msgid type symsgid value '00',\n"
       "    end of ZCL_A .\n"
       "  data VALUE type I .\n"
       "ENDCLASS.\n",
       {{0, 9}}},
      {"a section statement written by hand ends the generated part",
       "class zcl_a definition\n"
       "  public\n"
       "  create public .\n"
       "  public section.\n"
       "    methods run.\n"
       "endclass.\n",
       {{0, 2}, {5, 5}}},
      {"a component written by hand ends it",
       "class ZCL_A definition\n"
       "  public .\n"
       "public section.\n"
       "  methods RUN .\n"
       "  methods other.\n"
       "  methods LAST .\n"
       "ENDCLASS.\n",
       {{0, 3}, {6, 6}}},
      {"an interface as the builder writes it",
       "interface ZIF_A\n"
       "  public .\n"
       "\n"
       "\n"
       "  methods RUN\n"
       "    importing\n"
       "      !IV_X type I .\n"
       "endinterface.\n",
       {{0, 7}}},
      {"a method frame of the builder's, its body written by hand",
       "class ZCL_A definition\n"
       "  public .\n"
       "public section.\n"
       "  methods RUN .\n"
       "ENDCLASS.\n"
       "CLASS ZCL_A IMPLEMENTATION.\n"
       "  method RUN.\n"
       "    DATA x TYPE i.\n"
       "    x = 1.\n"
       "  endmethod.\n"
       "  METHOD other.\n"
       "  ENDMETHOD.\n"
       "  method lower_name.\n"
       "  endmethod.\n"
       "ENDCLASS.\n",
       {{0, 6}, {9, 9}, {14, 14}}},
      {"a class written by hand in lower case: nothing",
       "class zcl_a definition public create public.\n"
       "  public section.\n"
       "    methods run .\n"
       "endclass.\n"
       "class zcl_a implementation.\n"
       "  method RUN.\n"
       "  endmethod.\n"
       "endclass.\n",
       {}},
      {"keywords in upper case, a blank before the period: nothing",
       "CLASS zcl_a DEFINITION PUBLIC CREATE PUBLIC .\n"
       "  PUBLIC SECTION.\n"
       "ENDCLASS.\n",
       {}},
      {"a definition deferred opens nothing",
       "class ZCL_B definition deferred .\n"
       "method RUN.\n"
       "endmethod.\n",
       {}},
      {"methods outside a generated class pool: nothing",
       "CLASS lcl_a IMPLEMENTATION.\n"
       "method RUN.\n"
       "x = 1.\n"
       "endmethod.\n"
       "ENDCLASS.\n",
       {}},
      {"a block of another kind in the builder's form: nothing",
       "if X = 1 .\n"
       "  WRITE X .\n"
       "endif.\n",
       {}},
      {"CR LF and a lone CR end lines as LF does",
       "class ZCX_A definition\r\n  public .\rpublic section.\r\n  methods A .\r\nENDCLASS.\r\n",
       {{0, 4}}},
      {"after a comment ended by a lone CR, past the first sixteen bytes",
       "* a comment long enough to pass sixteen bytes\rclass ZCX_A definition\r  public .\r"
       "public section.\rENDCLASS.\r",
       {{1, 4}}},
      {"the word inside a line, or as part of a longer one, begins nothing",
       "DATA classes TYPE i. \" class ZCX_A definition public .\n"
       "classic ZCX_A definition public .\n",
       {}},
  };
}

// Calls the finder with only a pointer and a byte count, with no indenter or macro list, and
// compares its runs with the case's; the case name is streamed to identify failures.
TEST(GeneratedTest, FindsWhatTheClassBuilderWritesByItsForm) {
  for (const Case& c : Cases()) {
    EXPECT_EQ(abap::GeneratedLines(c.text.data(), c.text.size()), c.generated) << c.name;
  }
}

// Read along with the indentation, which then places every line as it places them alone.
TEST(GeneratedTest, TheIndentationsReadingFindsTheSameLines) {
  // Copies each LineMove's first, offset, count and columns into a tuple, so two indenters' moves
  // can be compared as vectors and a mismatch prints all four fields.
  const auto moves = [](const abap::Indenter& indenter) {
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t, int>> all;
    for (const abap::LineMove& m : indenter.moves())
      all.emplace_back(m.first, m.offset, m.count, m.columns);
    return all;
  };
  for (const Case& c : Cases()) {
    // The reference is an indenter that scans the text by itself.
    abap::Indenter alone;
    alone.scan(c.text.data(), c.text.size());
    abap::Indenter along;
    // Passing the indenter makes the finder feed it the text as it reads; the runs found must not
    // change for that.
    EXPECT_EQ(abap::GeneratedLines(c.text.data(), c.text.size(), along), c.generated) << c.name;
    // Moves and startsInside must match the scan alone, so reading along leaves nothing out and
    // adds nothing.
    EXPECT_EQ(moves(along), moves(alone)) << c.name;
    EXPECT_EQ(along.startsInside(), alone.startsInside()) << c.name;
  }
}

// The macros a text defines, read along with the generated lines, alone or with the indentation.
TEST(GeneratedTest, TheMacrosAreReadAlong) {
  // One macro definition, used after the exception class and on its own, so it is found both after
  // generated lines and in a text that has none.
  const std::string macro = "DEFINE fill.\n  x = &1.\nEND-OF-DEFINITION.\nfill 1.\n";
  for (const std::string& text : {std::string(kExceptionClass) + macro, macro}) {
    // MacroDefinitions gives the reference list, and exactly one entry is required before the
    // lists found along are compared with it.
    const auto expected = abap::MacroDefinitions(text.data(), text.size());
    ASSERT_EQ(expected.size(), 1u);
    const auto generated = abap::GeneratedLines(text.data(), text.size());
    std::vector<abap::MacroDefinition> read;
    std::vector<abap::MacroDefinition> along;
    // The overload taking a vector pointer fills it with the macros while finding the same runs as
    // the plain call.
    EXPECT_EQ(abap::GeneratedLines(text.data(), text.size(), &read), generated);
    abap::Indenter indenter;
    // The same again, with an indenter reading along as well.
    EXPECT_EQ(abap::GeneratedLines(text.data(), text.size(), indenter, &along), generated);
    // Both lists are checked against the reference by each definition's position and name.
    for (const auto* found : {&read, &along}) {
      ASSERT_EQ(found->size(), 1u);
      EXPECT_EQ((*found)[0].at, expected[0].at);
      EXPECT_EQ((*found)[0].name, expected[0].name);
    }
  }
}

// Line splitting for the checks below uses the conversion library's SplitLines; every text is
// split the same way, so line indices line up across input and outputs.
std::vector<std::string_view> LinesOf(std::string_view text) { return SplitLines(text); }

// Whole, by ranges, by a layout read once, and the lines reported changed: all keep the
// generated lines, and format the others as the rule's absence would.
TEST(GeneratedTest, EveryWayOfFormattingKeepsTheGeneratedLines) {
  for (const Case& c : Cases()) {
    // Keywords read by the keyword style; kept as written, the indentation reads by itself.
    for (const auto& [style, indent] : {std::pair{CaseStyle::Keywords, false},
                                        {CaseStyle::Keywords, true},
                                        {CaseStyle::Keep, true}}) {
      // Both rule sets have offSwitch on. The copy below differs only in keepGenerated, so its
      // output is what each line that is not generated must become.
      const TextRules kept{
          .caseStyle = style, .indent = indent, .offSwitch = true, .keepGenerated = true};
      TextRules formatted = kept;
      formatted.keepGenerated = false;
      std::string whole(c.text);
      std::string grown;
      std::vector<std::size_t> changed;
      // Format gets a writable copy of the text, grown, 0 and no line ranges, and a vector that
      // collects the indices of the lines it reports changed.
      const std::string out(
          Format(whole.data(), whole.size(), kept, grown, 0, nullptr, &changed).text);
      std::string other;
      // The reference is the same text converted without keeping generated lines.
      ConvertText(c.text, formatted, other);
      const auto in = LinesOf(c.text);
      const auto mine = LinesOf(out);
      const auto theirs = LinesOf(other);
      // Neither conversion may add or remove lines, so the line at each index can be compared
      // across the input and both outputs.
      ASSERT_EQ(mine.size(), in.size()) << c.name;
      ASSERT_EQ(theirs.size(), in.size()) << c.name;
      for (std::size_t line = 0; line < in.size(); ++line) {
        bool generated = false;
        for (const auto& [first, last] : c.generated) generated |= first <= line && line <= last;
        // Generated lines must come out byte for byte as input, and every other line as the
        // reference formatted it.
        EXPECT_EQ(mine[line], generated ? in[line] : theirs[line]) << c.name << ", line " << line;
        const bool reported = std::find(changed.begin(), changed.end(), line) != changed.end();
        // The changed list must name exactly the lines whose text differs from the input, no more
        // and no fewer, so an untouched generated line is never reported.
        EXPECT_EQ(reported, mine[line] != in[line]) << c.name << ", line " << line;
      }
      // Every line as a range of its own, and from a layout read once, as the whole text.
      const TextLayout layout = LayoutOf(c.text);
      for (std::size_t line = 0; line < in.size(); ++line) {
        // A range of one line, with first and last both equal to it.
        const std::vector<LineRange> one{{line, line}};
        std::string part(c.text);
        std::string partGrown;
        // Formats a fresh copy with the single range; the whole text comes back, so the line is
        // looked up at its own index.
        const std::string ranged(Format(part.data(), part.size(), kept, partGrown, 0, &one).text);
        // Formatting just this line must give it the text it got in the whole-text run; the other
        // lines of the ranged output are not checked.
        EXPECT_EQ(LinesOf(ranged)[line], mine[line]) << c.name << ", range " << line;
        // The layout overload returns only a span of lines starting at range.first, which may lie
        // before the line asked for, so the line is found at its offset from that start.
        const ConvertedRange range = Format(c.text, layout, kept, {line, line});
        const auto rangeLines = LinesOf(range.text);
        // Without this check, line - range.first would wrap around as an unsigned value.
        ASSERT_LE(range.first, line);
        EXPECT_EQ(rangeLines[line - range.first], mine[line]) << c.name << ", layout " << line;
      }
    }
  }
}

}  // namespace
}  // namespace zindle
