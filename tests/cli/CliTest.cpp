// The command line's globs, configuration files and the settings they merge into.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "cli/Diff.h"
#include "cli/Options.h"
#include "cli/Paths.h"
#include "cli/Report.h"
#include "cli/Settings.h"

namespace zindle::cli {
namespace {

struct GlobCase {
  const char* glob;
  const char* path;  // under /r, the glob's folder
  bool folder;
  bool matches;
};

// Each GlobCase row becomes one instance of the test below, named by the generator at the end of
// the instantiation.
class PathGlobTest : public testing::TestWithParam<GlobCase> {};

TEST_P(PathGlobTest, MatchesAsGitignoreLinesDo) {
  const GlobCase& c = GetParam();
  // The row's path is prefixed with "/r/", so every case is matched as an absolute path under the
  // glob's own folder "/r". The glob and path are streamed because the generated test names carry
  // only the row's index.
  EXPECT_EQ(PathGlob(c.glob, "/r").matches(std::string("/r/") + c.path, c.folder), c.matches)
      << c.glob << " on " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Globs, PathGlobTest,
    testing::Values(
        // Without a '/': the name, in any folder, in any case.
        GlobCase{"*.abap", "src/a.ABAP", false, true}, GlobCase{"gen", "src/gen", true, true},
        GlobCase{"z?_*", "zx_a.abap", false, true}, GlobCase{"[a-c]*", "B.abap", false, true},
        GlobCase{"[!a-c]*", "b.abap", false, false},
        // With a '/': the path from the glob's folder; '*' stops at '/', '**' does not.
        GlobCase{"src/*.abap", "src/a.abap", false, true},
        GlobCase{"src/*.abap", "src/sub/a.abap", false, false},
        GlobCase{"src/*.abap", "x/src/a.abap", false, false},
        GlobCase{"/src/*.abap", "src/a.abap", false, true},
        GlobCase{"src/**/*.abap", "src/a.abap", false, true},
        GlobCase{"src/**/*.abap", "src/b/c/a.abap", false, true},
        GlobCase{"**/gen/**", "a/gen/b/c.abap", false, true},
        GlobCase{"gen/**", "gen/c.abap", false, true}, GlobCase{"gen/**", "gen", true, false},
        // A '/' at the end: folders only.
        GlobCase{"vendor/", "x/vendor", true, true}, GlobCase{"vendor/", "x/vendor", false, false},
        // A mismatch goes back to the last star only, and that is enough.
        GlobCase{"*_old.abap", "a_old_old.abap", false, true},
        GlobCase{"a*b*c*d", "abcabcabd", false, true},
        GlobCase{"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
        GlobCase{"src/*a", "src/b/a", false, false}, GlobCase{"src/**a", "src/b/a", false, true},
        GlobCase{"a/**/b", "a/b", false, true}, GlobCase{"a/**/b", "a/x/y/b", false, true},
        GlobCase{"a/**/b", "a/xb", false, false}, GlobCase{"**/*.abap", "a.abap", false, true},
        GlobCase{"z***.abap", "zx.abap", false, true},
        // abapGit's names of a namespace's objects.
        GlobCase{"#dmo#*", "#dmo#cl_a.clas.abap", false, true},
        GlobCase{"[#]dmo[#]*", "#DMO#cl_a.clas.abap", false, true}),
    [](const testing::TestParamInfo<GlobCase>& info) {
      // Globs hold characters such as '*', '/' and '[' that gtest does not allow in test names, so
      // each instance is named by its index.
      return "Case" + std::to_string(info.index);
    });

// An anchored glob and the path helpers it rests on, all outside the table because they take paths
// beyond "/r".
TEST(PathGlobTest, APathGlobMatchesNothingOutsideItsFolder) {
  EXPECT_FALSE(PathGlob("src/*.abap", "/r").matches("/other/src/a.abap", false));
  std::string relative;
  // "/rx/a" shares the characters "/r" with the folder but not a folder boundary, so it is refused
  // and no relative path is given.
  EXPECT_FALSE(RelativePath("/rx/a", "/r", relative));
  // A trailing '/' on the folder is accepted, and the out-parameter receives "a/b" with no leading
  // separator.
  EXPECT_TRUE(RelativePath("/r/a/b", "/r/", relative));
  EXPECT_EQ(relative, "a/b");
  EXPECT_EQ(ParentFolder("/r/a"), "/r");
  // Going up from a folder under the root gives "/", and going up from "/" gives the empty string.
  // A caller walking upward can stop on that.
  EXPECT_EQ(ParentFolder("/r"), "/");
  EXPECT_EQ(ParentFolder("/"), "");
}

TEST(ConfigTest, ReadsEveryKey) {
  // One text covers a whole-line comment, a comment after blanks, a blank line, leading spaces, a
  // CRLF ending and a repeated key. "r/.zindle" is the name used in origins, and "/r" is the
  // folder its globs are relative to.
  const Settings s = ParseConfig(
      "# team style\n"
      "case = Keywords-Upper   # as the team writes\n"
      "\n"
      "  literals=keep\r\n"
      "line-ends = lf\n"
      "indent = true\n"
      "include = src/*.abap\n"
      "exclude = gen/**\n"
      "exclude = *_old.abap\n"
      "root = true\n",
      "r/.zindle", "/r");
  // The value "Keywords-Upper" is read without regard to case here, unlike the command line's
  // "--keywords=UPPER", which is refused further down.
  EXPECT_EQ(s.caseMode.value, CaseMode::KeywordsUpper);
  EXPECT_EQ(s.caseMode.origin, "r/.zindle:2");
  EXPECT_EQ(s.literals.value, CodeRule::AbapLiterals);
  EXPECT_EQ(s.lineEnds.value, LineEnds::Lf);
  EXPECT_EQ(s.indent.value, true);
  ASSERT_EQ(s.includes.size(), 1u);
  ASSERT_EQ(s.excludes.size(), 2u);
  EXPECT_TRUE(s.excludes[0].glob.matches("/r/gen/x.abap", false));
  EXPECT_EQ(s.excludes[1].origin, "r/.zindle:9");
  EXPECT_TRUE(s.root);
  // RulesOf turns the merged settings into the formatter's rules. keywords-upper gives the
  // Keywords style, and indent = true sets indent and offSwitch together.
  const TextRules rules = RulesOf(s);
  EXPECT_EQ(rules.caseStyle, CaseStyle::Keywords);
  EXPECT_TRUE(rules.indent && rules.offSwitch);
}

TEST(ConfigTest, RefusesWhatItCannotFollowNamingTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cse = upper\n", "c:1: unknown key 'cse'"},
      {"\ncase = title\n",
       "c:2: case is upper, lower, keywords-upper, keywords-lower or keep, "
       "not 'title'"},
      {"indent = yes\n", "c:1: indent is true or false, not 'yes'"},
      {"line-ends = cr\n", "c:1: line-ends is keep, crlf or lf, not 'cr'"},
      {"case\n", "c:1: 'case' is not KEY = VALUE"},
      {"exclude =\n", "c:1: exclude needs a value"},
      {"case = upper\ncase = lower\n", "c:2: case is set twice (first at c:1)"},
      {"case = keywords-lower\nliterals = recase\n",
       "c:1: a keyword case keeps literals; it does not go with literals = recase"},
      {"literals = recase\nindent = true\n",
       "c:2: indent reads ABAP's literals; it does not go with literals = recase"},
      {"keep-generated = maybe\n", "c:1: keep-generated is true or false, not 'maybe'"},
  };
  // Each row must throw a ConfigError with exactly this text, located at "c:line". In the two rows
  // that combine recased literals with another key, the line named is that of the case or indent
  // key, whichever order the lines come in. A duplicate names both its lines.
  for (const auto& [text, message] : cases) {
    try {
      ParseConfig(text, "c", "/r");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ConfigError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST(ConfigTest, CommentsAreWholeLinesOrAfterABlankAndAByteOrderMarkIsNoKey) {
  // The three leading bytes are a UTF-8 byte order mark. Were they not skipped, the first key
  // would read as those bytes followed by "case" and be refused as unknown.
  const Settings s = ParseConfig(
      "\xEF\xBB\xBF"
      "case = lower\n"
      "  # exclude = all.abap\n"
      "exclude = #dmo#*\n"
      "exclude = a#b  # why\n"
      "exclude = c\t#\n",
      "c", "/r");
  EXPECT_EQ(s.caseMode.value, CaseMode::Lower);
  // Three excludes remain. The indented "# exclude" line is a comment. "#dmo#*" keeps its '#'
  // because no blank comes before it. "a#b  # why" is cut at the '#' after the blanks, and a tab
  // counts as a blank for "c\t#".
  ASSERT_EQ(s.excludes.size(), 3u);
  EXPECT_EQ(s.excludes[0].glob.text(), "#dmo#*");
  EXPECT_EQ(s.excludes[1].glob.text(), "a#b");
  EXPECT_EQ(s.excludes[2].glob.text(), "c");
}

TEST(ConfigTest, AMergedListSharesTheFartherOneAndLeavesItAsItWas) {
  const Settings top = ParseConfig("exclude = a\nexclude = b\n", "t", "/r");
  // left and right each start as a copy of top and then merge a nearer file into themselves.
  Settings left = top;
  left.takeFrom(ParseConfig("exclude = c\n", "l", "/r/l"));
  Settings right = top;
  right.takeFrom(ParseConfig("include = *.x\nexclude = d\n", "r", "/r/r"));
  // Merging default-constructed settings adds no globs and overrides nothing.
  right.takeFrom(Settings{});
  const auto texts = [](const GlobList& globs) {
    std::string all;
    for (const Glob* glob : globs.items()) all += glob->glob.text();
    return all;
  };
  // After both merges top still lists only "ab": appending to a copy must not grow the list the
  // copies started from.
  EXPECT_EQ(texts(top.excludes), "ab");
  EXPECT_EQ(texts(left.excludes), "abc");
  // right gets "abd", not "abcd", so what left added does not leak into its sibling.
  EXPECT_EQ(texts(right.excludes), "abd");
  EXPECT_EQ(texts(right.includes), "*.x");
  EXPECT_EQ(right.excludes[2].origin, "r:2");
}

TEST(ConfigTest, TheNearerSettingWinsAndGlobsAddUp) {
  Settings top = ParseConfig("case = keywords-upper\nline-ends = crlf\nexclude = a\n", "t", "/r");
  const Settings near = ParseConfig("case = lower\nexclude = b\n", "n", "/r/s");
  // takeFrom overrides only what the nearer settings set. The case becomes lower with origin
  // "n:1", line-ends stays crlf, and the two exclude lists are joined.
  top.takeFrom(near);
  EXPECT_EQ(top.caseMode.value, CaseMode::Lower);
  EXPECT_EQ(top.caseMode.origin, "n:1");
  EXPECT_EQ(top.lineEnds.value, LineEnds::Crlf);
  EXPECT_EQ(top.excludes.size(), 2u);
  // Across sources nothing conflicts: a keyword case over recased literals keeps literals.
  Settings recase = ParseConfig("literals = recase\n", "t", "/r");
  // Merging a keyword case onto recased literals throws nothing, unlike the same pair within one
  // file, which is refused above.
  recase.takeFrom(ParseConfig("case = keywords-upper\n", "n", "/r"));
  EXPECT_EQ(RulesOf(recase).caseStyle, CaseStyle::Keywords);
}

TEST(ConfigTest, TheClassBuildersPartsAreKeptUnlessAFileOrAnOptionSaysOtherwise) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    bool kept;
  };
  // Each row gives a file, options and the expected result. With neither said, the parts are kept;
  // an option beats the file in both directions, and another option beside it changes nothing.
  const std::vector<Case> cases = {
      {"", {}, true},
      {"keep-generated = false\n", {}, false},
      {"keep-generated = true\n", {}, true},
      {"keep-generated = false\n", {"--keep-generated"}, true},
      {"", {"--no-keep-generated"}, false},
      {"keep-generated = true\n", {"--no-keep-generated", "--keywords=upper"}, false},
  };
  for (const Case& c : cases) {
    Settings s = ParseConfig(c.file, "c", "/r");
    // The command line's settings are merged last, as the nearest source, so they win over the
    // file.
    s.takeFrom(ParseOptions(c.options).commandLine);
    // Only the option count is streamed, as a vector of strings has no stream operator.
    EXPECT_EQ(RulesOf(s).keepGenerated, c.kept) << c.file << " with " << c.options.size();
  }
}

TEST(ReportTest, EscapesWhatEachFormatCannotHoldAsItIs) {
  struct Case {
    std::string text;
    std::string json;
    std::string xml;
    std::string uri;
  };
  const std::vector<Case> cases = {
      {"src/a.abap", "\"src/a.abap\"", "src/a.abap", "src/a.abap"},
      {"a \"q\" 'x'", "\"a \\\"q\\\" 'x'\"", "a &quot;q&quot; &apos;x&apos;",
       "a%20%22q%22%20%27x%27"},
      {"<&>", "\"<&>\"", "&lt;&amp;&gt;", "%3C%26%3E"},
      {"back\\slash/%", "\"back\\\\slash/%\"", "back\\slash/%", "back%5Cslash/%25"},
      {"t\tn\nr\r", "\"t\\tn\\nr\\r\"", "t&#9;n&#10;r&#13;", "t%09n%0Ar%0D"},
      {std::string("nul\0x", 5), "\"nul\\u0000x\"", "nul\xEF\xBF\xBDx", "nul%00x"},
      {"\x01\x1f\x7f", "\"\\u0001\\u001F\\u007F\"", "\xEF\xBF\xBD\xEF\xBF\xBD\x7f", "%01%1F%7F"},
      // UTF-8 stays; a byte that is not UTF-8 (Latin-1, a stray continuation, an overlong form,
      // a surrogate, a sequence cut short) becomes U+FFFD.
      {"caf\xC3\xA9", "\"caf\xC3\xA9\"", "caf\xC3\xA9", "caf%C3%A9"},
      {"caf\xE9", "\"caf\xEF\xBF\xBD\"", "caf\xEF\xBF\xBD", "caf%E9"},
      {"\x80\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "%80%C0%AF"},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "%ED%A0%80"},
      {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xEF\xBF\xBD\xEF\xBF\xBD", "%E2%82"},
      {"\xEF\xBF\xBF", "\"\xEF\xBF\xBF\"", "\xEF\xBF\xBD", "%EF%BF%BF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json) << c.text;
    EXPECT_EQ(XmlEscaped(c.text), c.xml) << c.text;
    EXPECT_EQ(UriOfPath(c.text), c.uri) << c.text;
  }
}

TEST(ReportTest, PathsAreRelativeToTheWorkingDirectory) {
  const std::string here = std::filesystem::current_path().generic_string();
  // The rows cover a relative path that is already normal, one with "." and "..", an absolute path
  // under the working directory, and one beside it, which gets "../". "-" passes through
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"src/a.abap", "src/a.abap"},
      {"./src/../src/a.abap", "src/a.abap"},
      {here + "/src/a.abap", "src/a.abap"},
      {std::filesystem::current_path().parent_path().generic_string() + "/b.abap", "../b.abap"},
      {"-", "-"},
  };
  for (const auto& [given, shown] : cases) EXPECT_EQ(ReportPath(given), shown) << given;
}

TEST(OptionsTest, CommandLineConflictsAreUsageErrors) {
  const std::vector<std::vector<std::string>> refused = {
      {"--keywords=upper", "--lower"},
      {"--keep-case", "-u"},
      {"--keywords=lower", "--literals=recase"},
      {"--indent", "--literals=recase"},
      {"--like-window", "--keywords=upper"},
      {"--like-window", "--line-ends=crlf"},
      {"--like-window", "--indent"},
      {"--report=lines"},
      {"--report=all", "-c"},
      {"--line-ends=cr"},
      {"--stdin-filename=a.abap", "b.abap"},
      {"--print-config"},
      {"--like-window", "--no-keep-generated"},
      {"--report=json"},
      {"--report=sarif", "--diff"},
  };
  // Every one of these argument lists must throw UsageError. Only the first argument is streamed
  // to tell the rows apart.
  for (const std::vector<std::string>& arguments : refused) {
    EXPECT_THROW(ParseOptions(arguments), UsageError) << arguments[0];
  }
  // The messages name the option as given where it is the argument's own fault, and the option's
  // long spelling where it is the value's or another option's.
  const std::vector<std::pair<std::vector<std::string>, std::string>> messages = {
      {{"--frob=1"}, "unknown option '--frob=1'"},
      {{"-ux"}, "unknown option '-ux'"},
      {{"--no-upper"}, "unknown option '--no-upper'"},
      {{"--ignore"}, "unknown option '--ignore'"},
      {{"--upper=x"}, "--upper takes no value"},
      {{"--no-indent=1"}, "--no-indent takes no value"},
      {{"-j"}, "-j needs a value"},
      {{"--literals"}, "--literals needs a value"},
      {{"-jx"}, "--jobs takes a number from 1 to 1024, not 'x'"},
      {{"--jobs=1025"}, "--jobs takes a number from 1 to 1024, not '1025'"},
      {{"--keywords=UPPER"}, "--keywords is upper or lower, not 'UPPER'"},
      {{"--line-ends", "cr"}, "--line-ends is keep, crlf or lf, not 'cr'"},
      {{"--report=all"},
       "--report is files, lines, json, checkstyle, junit, github, sarif or gitlab, not 'all'"},
      {{"--lines=2:1"}, "--lines takes FIRST:LAST, lines from 1, not '2:1'"},
      {{"--stdin-filename="}, "--stdin-filename needs a path"},
      {{"--changed="}, "--changed= needs a revision"},
      {{"-l", "--keywords=upper"}, "--lower and --keywords=upper both choose the case; give one"},
      {{"--keep-case", "--like-window", "--indent"},
       "--like-window takes the window's rules; it does not go with --keep-case"},
      {{"--like-window", "--no-indent"},
       "--like-window takes the window's rules; it does not go with --no-indent"},
      {{"--literals=recase", "--keywords=lower"},
       "--keywords keeps literals; it does not go with --literals=recase"},
      {{"--lsp", "-c"}, "--lsp takes its files from the editor: no paths, no mode, no lines"},
      {{"--print-config=a", "b"}, "--print-config tells of one file"},
  };
  // The messages must match exactly. For example, "-jx" reads "x" as the attached value of -j and
  // is reported under "--jobs", and "-l" is reported as "--lower".
  for (const auto& [arguments, message] : messages) {
    try {
      ParseOptions(arguments);
      ADD_FAILURE() << "accepted: " << arguments[0];
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // The same option twice is no conflict, and -u picks the window's case with --like-window.
  EXPECT_EQ(ParseOptions({"-l", "--lower"}).commandLine.caseMode.value, CaseMode::Lower);
  // With --like-window, -l picks the window's case into windowChoice instead of the command line's
  // case mode, and the configuration is not read.
  const Options window = ParseOptions({"--like-window", "-l"});
  EXPECT_TRUE(window.likeWindow && !window.useConfig);
  EXPECT_EQ(window.windowChoice, CaseChoice::Lower);
}

// What a style of some keys gives, with nothing said for the others.
struct StyleCase {
  // Each row gives the text of one file and the four rules that file alone must yield.
  const char* file;  // a .zindle's text
  CaseStyle caseStyle;
  CaseChoice choice;
  bool indent;
  bool keepNames;
};

TEST(ConfigTest, TheDefaultIsKeywordsUpperIndentedAndEveryChosenCaseKeepsItsMeaning) {
  const StyleCase cases[] = {
      {"", CaseStyle::Keywords, CaseChoice::Upper, true, false},
      {"root = true\nexclude = gen/**\n", CaseStyle::Keywords, CaseChoice::Upper, true, false},
      // Indentation alone keeps the letters; without it the case is still the default.
      {"indent = true\n", CaseStyle::Keep, CaseChoice::Upper, true, false},
      {"indent = false\n", CaseStyle::Keywords, CaseChoice::Upper, false, false},
      // A case chosen indents only when asked to, as before indentation was the default.
      {"case = upper\n", CaseStyle::AllCode, CaseChoice::Upper, false, false},
      {"case = keywords-upper\n", CaseStyle::Keywords, CaseChoice::Upper, false, false},
      {"case = lower\nindent = true\n", CaseStyle::AllCode, CaseChoice::Lower, true, false},
      {"case = keep\n", CaseStyle::Keep, CaseChoice::Upper, false, false},
      // Re-cased literals are the window's rule of code: all of it upper case.
      {"literals = recase\n", CaseStyle::AllCode, CaseChoice::Upper, false, false},
      // Names as written go with the keyword cases; with keep-case there is nothing to keep.
      {"names = keep\n", CaseStyle::Keywords, CaseChoice::Upper, true, true},
      {"names = other\n", CaseStyle::Keywords, CaseChoice::Upper, true, false},
      {"case = keywords-lower\nnames = keep\n", CaseStyle::Keywords, CaseChoice::Lower, false,
       true},
      {"case = keep\nnames = keep\nindent = true\n", CaseStyle::Keep, CaseChoice::Upper, true,
       false},
  };
  for (const StyleCase& c : cases) {
    // Every file is parsed on its own under "c" and "/r" before RulesOf, so no row's keys reach
    // another row.
    const TextRules rules = RulesOf(ParseConfig(c.file, "c", "/r"));
    EXPECT_EQ(rules.caseStyle, c.caseStyle) << c.file;
    EXPECT_EQ(rules.choice, c.choice) << c.file;
    EXPECT_EQ(rules.indent, c.indent) << c.file;
    EXPECT_EQ(rules.keepNames, c.keepNames) << c.file;
  }
  // The command line's options alike, and its style over a file's.
  EXPECT_EQ(RulesOf(ParseOptions({}).commandLine).caseStyle, CaseStyle::Keywords);
  EXPECT_TRUE(RulesOf(ParseOptions({}).commandLine).indent);
  // An explicit case such as -u turns off the default indentation, just as "case = upper" does in
  // a file.
  EXPECT_FALSE(RulesOf(ParseOptions({"-u"}).commandLine).indent);
  Settings merged = ParseConfig("names = keep\n", "t", "/r");
  // names = keep from the file and a keyword case from the command line combine across sources, so
  // the names stay kept.
  merged.takeFrom(ParseOptions({"--keywords=lower"}).commandLine);
  EXPECT_TRUE(RulesOf(merged).keepNames);
}

TEST(ConfigTest, NamesKeptWithAllCodeInOneCaseAreRefusedNamingBothSources) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"names = keep\ncase = upper\n"},
       "c:1: names are kept only with a keyword case (keywords-upper or keywords-lower), and c:2 "
       "puts all code into one case"},
      // Across files each may be right alone.
      {{"names = keep\n", "case = lower\n"},
       "c:1: names are kept only with a keyword case (keywords-upper or keywords-lower), and n:1 "
       "puts all code into one case"},
  };
  for (const auto& [files, message] : cases) {
    // The second file, when there is one, merges in as the nearer source from "/r/s", under the
    // name "n".
    Settings settings = ParseConfig(files[0], "c", "/r");
    if (files.size() > 1) settings.takeFrom(ParseConfig(files[1], "n", "/r/s"));
    try {
      // The conflict shows only in RulesOf, after merging, so each file parses alone. The message
      // names the origin of the names key and the origin of the case.
      RulesOf(settings);
      ADD_FAILURE() << "accepted: " << files[0];
    } catch (const ConfigError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  try {
    // On the command line the origins are the options as given, "--names=keep" and "--upper", not
    // file lines.
    RulesOf(ParseOptions({"--names=keep", "--upper"}).commandLine);
    ADD_FAILURE() << "accepted --names=keep --upper";
  } catch (const ConfigError& error) {
    EXPECT_EQ(std::string(error.what()),
              "--names=keep: names are kept only with a keyword case (keywords-upper or "
              "keywords-lower), and --upper puts all code into one case");
  }
}

TEST(ConfigTest, ARequiredVersionIsAVersionsBeginningOrAtLeastOne) {
  struct Case {
    const char* required;
    const char* version;
    bool accepted;
  };
  // A bare requirement matches whole leading components: "3" accepts "3.0.0" but "30" does not,
  // nor does "3" accept "30.0.0". ">=" compares numerically by component, so ">=10" refuses
  // "9.9.9", and a shorter version such as "3.1" still compares. An unreadable running version
  // such as "unknown" is refused rather than thrown on.
  const Case cases[] = {
      {"3", "3.0.0", true},        {"3.0", "3.0.0", true},     {"3.0.0", "3.0.0", true},
      {"3.0", "3.0.10", true},     {"3.1", "3.0.0", false},    {"3.0.1", "3.0.0", false},
      {"4", "3.0.0", false},       {"30", "3.0.0", false},     {"3", "30.0.0", false},
      {">=3", "3.0.0", true},      {">=3.0.0", "3.0.0", true}, {">= 2.9", "3.0.0", true},
      {">=3.0.1", "3.0.0", false}, {">=10", "9.9.9", false},   {">=3.0.0", "3.1", true},
      {"3", "unknown", false},
  };
  for (const Case& c : cases) {
    // The third argument is the origin that starts any error message.
    EXPECT_EQ(VersionAccepts(c.required, c.version, "c:1"), c.accepted)
        << c.required << " against " << c.version;
  }
  for (const char* bad : {"v3", "3.x", "==3", "3..1", "1.2.3.4", ">=", "3.0-rc1", "~3"}) {
    try {
      VersionAccepts(bad, "3.0.0", "c:1");
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const ConfigError& error) {
      // rfind with position 0 returning 0 checks that the message starts with the given prefix,
      // leaving the quoted text that follows open.
      EXPECT_EQ(std::string(error.what())
                    .rfind("c:1: required-version is a version (3, 3.1 or "
                           "3.1.0) or >= one, not '",
                           0),
                0u)
          << error.what();
    }
  }
  // In a file: this build's own version passes; another stops the reading, naming the line.
  EXPECT_NO_THROW(ParseConfig(std::string("required-version = ") + kVersion + "\n", "c", "/r"));
  EXPECT_NO_THROW(ParseConfig("case = upper\nrequired-version = >=1\n", "c", "/r"));
  try {
    ParseConfig("case = upper\nrequired-version = 999.1\n", "c", "/r");
    ADD_FAILURE() << "accepted another version";
  } catch (const ConfigError& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string("c:2: required-version is 999.1, and this is zindle ") + kVersion);
  }
}

TEST(OptionsTest, NamesAndConfigAreRefusedWhereTheyCannotApply) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> messages = {
      {{"--names=title"}, "--names is other or keep, not 'title'"},
      {{"--like-window", "--names=keep"},
       "--like-window takes the window's rules; it does not go with --names=keep"},
      {{"--config="}, "--config needs a file"},
      {{"--config", "team.zindle", "--no-config"},
       "--config names the configuration to read; it does not go with --no-config"},
      {{"--like-window", "--config=team.zindle"},
       "--like-window takes the window's rules; it does not go with --config=team.zindle"},
  };
  for (const auto& [arguments, message] : messages) {
    try {
      ParseOptions(arguments);
      ADD_FAILURE() << "accepted: " << arguments[0];
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
  // A separate "--config" takes the next argument as its file, and what follows is a path.
  const Options options = ParseOptions({"--config", "team.zindle", "a.abap"});
  EXPECT_EQ(options.configFile, "team.zindle");
  EXPECT_EQ(options.paths, std::vector<std::string>{"a.abap"});
  // Standard input because no path was given, not because "-" was.
  EXPECT_TRUE(ParseOptions({"-u"}).noPath);
  EXPECT_FALSE(ParseOptions({"-u", "-"}).noPath);
}

// The diff's hunks are the runs the formatting changed, in lines as patch counts them: a layout
// that splits and joins lines, a text whose lines end in lone CRs, a last line without its end.
TEST(DiffTest, HunksAreTheChangedRunsInLinesAsPatchCountsThem) {
  // Each row gives an input text, the rules to format it with, and the expected hunks after the
  // two file-name lines.
  struct Case {
    std::string text;
    TextRules rules;
    std::string diff;
  };
  // The layout rules keep the letters, so in the first row only line splitting and joining change
  // anything.
  const TextRules layout{.caseStyle = CaseStyle::Keep,
                         .layout = {.bracketsAtLineEnd = true, .oneStatementPerLine = true}};
  const std::vector<Case> cases = {
      {"a = 1. b = 2.\nc = 3.\nd = 4.\ne = 5.\nf = 6.\ng = 7.\nh = 8.\ni = 9.\nx = meth( a\n  )."
       "\nj = 1.",
       layout,
       "@@ -1,4 +1,5 @@\n-a = 1. b = 2.\n+a = 1.\n+b = 2.\n c = 3.\n d = 4.\n e = 5.\n"
       "@@ -6,6 +7,5 @@\n g = 7.\n h = 8.\n i = 9.\n-x = meth( a\n-  ).\n+x = meth( a ).\n j = 1.\n"
       "\\ No newline at end of file\n"},
      {"a = 1.\rb = 2.\r",
       {.lineEnds = LineEnds::Lf},
       "@@ -1 +1,2 @@\n-a = 1.\rb = 2.\r\n\\ No newline at end of file\n+A = 1.\n+B = 2.\n"},
      {"x.\ny.\n", {.caseStyle = CaseStyle::Keep, .indent = true}, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // before keeps the input for the diff, since Format is handed text's writable buffer.
    const std::string before = c.text;
    std::string grown;
    std::vector<ChangedRun> runs;
    const Converted converted =
        Format(text.data(), text.size(), c.rules, grown, 0, nullptr, nullptr, &runs);
    std::string out;
    AppendUnifiedDiff("p", before, converted.text, runs, out);
    // Even the third row, which changes nothing, must still produce both file-name lines.
    EXPECT_EQ(out, "--- p\n+++ p\n" + c.diff) << c.text;
  }
}

// A name patch and git apply read whole: a blank does not end it, nor does a quote, a tab or a
// line end (git's forms of these).
TEST(DiffTest, NamesReadWholeByPatch) {
  // A plain name stays as it is, and a name with a blank gets a trailing tab. A quote, tab,
  // backslash or control byte makes the name C-quoted, with octal for bytes such as \001. A
  // backslash or non-ASCII letter alone does not.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"src/a.abap", "src/a.abap"},
      {"my file.abap", "my file.abap\t"},
      {"a\"b.abap", "\"a\\\"b.abap\""},
      {"tab\there\\x.abap", "\"tab\\there\\\\x.abap\""},
      {"line\nend\x01.abap", "\"line\\nend\\001.abap\""},
      {"dir\\ü.abap", "dir\\ü.abap"},
  };
  for (const auto& [name, shown] : names) {
    std::string out;
    // The run is built by hand, so the rows differ only in the file-name lines.
    AppendUnifiedDiff(name, "a\n", "A\n", {{{0, 0}, {0, 2}, {0, 2}}}, out);
    EXPECT_EQ(out, "--- " + shown + "\n+++ " + shown + "\n@@ -1 +1 @@\n-a\n+A\n") << name;
  }
}

}  // namespace
}  // namespace zindle::cli
