#include "cli/OptionTable.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <type_traits>

#include "cli/Options.h"
#include "cli/Settings.h"

namespace zindle::cli {

namespace {

// A setting of one value: a file says it once, the command line as often as it likes (the last
// one wins), and a nearer source replaces what a farther one says.
template <auto kMember>
constexpr Slot kOneValue = {
    .set =
        [](Settings& settings, const Given& given) {
          auto& setting = settings.*kMember;
          using T = typename std::remove_cvref_t<decltype(setting.value)>::value_type;
          setting = {static_cast<T>(given.value), given.origin};
        },
    .take =
        [](Settings& mine, const Settings& nearer) {
          if ((nearer.*kMember).value) mine.*kMember = nearer.*kMember;
        },
    .setAt = [](const Settings& settings) -> const std::string* {
      const auto& setting = settings.*kMember;
      return setting.value ? &setting.origin : nullptr;
    },
};

// Globs, relative to the folder of the file that names them; every source's add up.
template <auto kMember>
constexpr Slot kGlobs = {
    .set =
        [](Settings& settings, const Given& given) {
          (settings.*kMember).push_back({PathGlob(given.text, given.folder), given.origin});
        },
    .take = [](Settings& mine, const Settings& nearer) { (mine.*kMember).append(nearer.*kMember); },
    .globs = [](const Settings& settings) -> const GlobList& { return settings.*kMember; },
};

// One case a command line: a second, other choice is a mistake, not a quiet override. (A file
// that says the case twice is refused before, as for any key.)
constexpr Slot kCase = {
    .set =
        [](Settings& settings, const Given& given) {
          const Setting<CaseMode>& mode = settings.caseMode;
          if (mode.value && mode.origin != given.origin) {
            throw UsageError(mode.origin + " and " + given.origin +
                             " both choose the case; give one");
          }
          kOneValue<&Settings::caseMode>.set(settings, given);
        },
    .take = kOneValue<&Settings::caseMode>.take,
    .setAt = kOneValue<&Settings::caseMode>.setAt,
};

// Where the search for .zindle files stops: said again, the last one counts; never merged.
constexpr Slot kRoot = {
    .set = [](Settings& settings, const Given& given) { settings.root = given.value != 0; }};

// A configuration that needs another version of zindle stops the run where it is read, before
// any file is converted by rules the team did not write for it.
constexpr Slot kRequiredVersion = {.set = [](Settings&, const Given& given) {
  if (!VersionAccepts(given.text, kVersion, given.origin)) {
    throw ConfigError(given.origin + ": required-version is " + given.text +
                      ", and this is zindle " + kVersion);
  }
}};

constexpr Choice kOnOff[] = {{.key = "true", .value = 1}, {.key = "false", .value = 0}};

constexpr Choice kUpper[] = {{.key = "upper", .value = static_cast<int>(CaseMode::Upper)}};
constexpr Choice kLower[] = {{.key = "lower", .value = static_cast<int>(CaseMode::Lower)}};
constexpr Choice kKeywords[] = {
    {.option = "upper",
     .key = "keywords-upper",
     .value = static_cast<int>(CaseMode::KeywordsUpper),
     .help = "keywords in upper case, every other word of code in lower\n"
             "case (the default style, indented)"},
    {.option = "lower",
     .key = "keywords-lower",
     .value = static_cast<int>(CaseMode::KeywordsLower),
     .help = "keywords in lower case, every other word in upper case"},
};
constexpr Choice kKeepCase[] = {{.key = "keep", .value = static_cast<int>(CaseMode::Keep)}};
constexpr Choice kNames[] = {
    {.option = "other",
     .key = "other",
     .value = static_cast<int>(NameCase::Other),
     .help = "with a keyword case, the other words in the other case\n(the default)"},
    {.option = "keep",
     .key = "keep",
     .value = static_cast<int>(NameCase::Keep),
     .help = "with a keyword case, the other words as written"},
};
constexpr Choice kLiterals[] = {
    {.option = "keep",
     .key = "keep",
     .value = static_cast<int>(CodeRule::AbapLiterals),
     .help = "keep the text of literals and templates (the default)"},
    {.option = "recase",
     .key = "recase",
     .value = static_cast<int>(CodeRule::FirstQuote),
     .help = "all of a line before its first \" is code"},
};
constexpr Choice kLineEnds[] = {
    {.option = "keep",
     .key = "keep",
     .value = static_cast<int>(LineEnds::Keep),
     .help = "LF, CR LF and CR end lines, each kept as it is (the default)"},
    {.option = "crlf",
     .key = "crlf",
     .value = static_cast<int>(LineEnds::Crlf),
     .help = "LF, CR LF and CR end lines; every line is written with CR LF"},
    {.option = "lf",
     .key = "lf",
     .value = static_cast<int>(LineEnds::Lf),
     .help = "LF, CR LF and CR end lines; every line is written with LF"},
};
constexpr Choice kReports[] = {
    {.option = "files",
     .value = static_cast<int>(Report::Files),
     .help = "--check lists files (the default)"},
    {.option = "lines",
     .value = static_cast<int>(Report::Lines),
     .help = "--check lists each line that would change, PATH:LINE"},
    {.option = "json",
     .value = static_cast<int>(Report::Json),
     .help = "--check writes JSON: an object per file, one per line"},
    {.option = "checkstyle",
     .value = static_cast<int>(Report::Checkstyle),
     .help = "--check writes checkstyle's XML"},
    {.option = "junit",
     .value = static_cast<int>(Report::Junit),
     .help = "--check writes JUnit's XML, a test case per file"},
    {.option = "github",
     .value = static_cast<int>(Report::Github),
     .help = "--check writes GitHub Actions' ::error commands"},
    {.option = "sarif",
     .value = static_cast<int>(Report::Sarif),
     .help = "--check writes SARIF 2.1.0"},
    {.option = "gitlab",
     .value = static_cast<int>(Report::Gitlab),
     .help = "--check writes GitLab's code quality JSON"},
};
constexpr Choice kScreenBlocks[] = {
    {.option = "indented",
     .key = "indented",
     .value = 0,
     .help = "statements of SELECTION-SCREEN blocks, lines and\n"
             "screens one level in, as the pretty printer lays them\n"
             "out since release 7.54 (the default)"},
    {.option = "flat",
     .key = "flat",
     .value = 1,
     .help = "those statements at the block's column, as before"},
};
constexpr Choice kLayout[] = {
    {.option = "clean",
     .key = "clean",
     .value = 1,
     .help = "each layout rule below as Clean ABAP has it, unless set by itself"},
    {.option = "none", .key = "none", .value = 0, .help = "no layout rule (the default)"},
};
constexpr Choice kSpaces[] = {
    {.option = "condense",
     .key = "condense",
     .value = 1,
     .help = "one blank between tokens, none before '.' and a chain's ',';\n"
             "columns lined up with the lines beside them stay"},
    {.option = "keep", .key = "keep", .value = 0, .help = "blanks as they are (the default)"},
};
constexpr Choice kMissingSpaces[] = {
    {.option = "add",
     .key = "add",
     .value = 1,
     .help = "a blank before and after a comment's \", around text literals"},
    {.option = "keep", .key = "keep", .value = 0, .help = "(the default)"},
};
constexpr Choice kStatementsPerLine[] = {
    {.option = "one", .key = "one", .value = 1, .help = "each statement on a line of its own"},
    {.option = "keep", .key = "keep", .value = 0, .help = "(the default)"},
};
constexpr Choice kBlankLines[] = {
    {.option = "0", .key = "0", .value = 0, .help = "no blank lines"},
    {.option = "1",
     .key = "1",
     .value = 1,
     .help = "at most one in a row, none after METHOD and the like nor\n"
             "before their end, one between methods"},
    {.option = "2", .key = "2", .value = 2, .help = "at most two in a row"},
    {.option = "3", .key = "3", .value = 3, .help = "at most three in a row"},
    {.option = "keep", .key = "keep", .value = -1, .help = "(the default)"},
};
constexpr Choice kBrackets[] = {
    {.option = "trailing",
     .key = "trailing",
     .value = 1,
     .help = "a ')', ']' or '.' that begins a line goes to the end of the\n"
             "line before"},
    {.option = "keep", .key = "keep", .value = 0, .help = "(the default)"},
};
constexpr const char* kDefaultIncludes[] = {"*.abap", "*.abp"};

// FIRST:LAST, from 1, as the user counts lines.
LineRange ParseLines(std::string_view text) {
  const std::size_t colon = text.find(':');
  std::size_t first = 0;
  std::size_t last = 0;
  const auto number = [](std::string_view digits, std::size_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value > 0;
  };
  if (colon == std::string_view::npos || !number(text.substr(0, colon), first) ||
      !number(text.substr(colon + 1), last) || last < first) {
    throw UsageError("--lines takes FIRST:LAST, lines from 1, not '" + std::string(text) + "'");
  }
  return {first - 1, last - 1};
}

// In the help's order. A new option is a row here and the use of its value: a run's in Options, a
// style's in a Settings member that RulesOf turns into the conversion's rules. The man page must
// name it (tests/cli/OptionTableTest.cpp).
constexpr Option kOptions[] = {
    {.section = Section::Style,
     .name = "upper",
     .letter = 'u',
     .choices = kUpper,
     .key = "case",
     .slot = &kCase,
     .shown = [](const Settings& settings,
                 const TextRules&) { return static_cast<int>(CaseInEffect(settings)); },
     .help = "code to upper case"},
    {.section = Section::Style,
     .name = "lower",
     .letter = 'l',
     .choices = kLower,
     .key = "case",
     .slot = &kCase,
     .help = "code to lower case"},
    {.section = Section::Style,
     .name = "keywords",
     .value = Value::Choice,
     .choices = kKeywords,
     .withWindow = false,
     .key = "case",
     .slot = &kCase},
    {.section = Section::Style,
     .name = "keep-case",
     .choices = kKeepCase,
     .withWindow = false,
     .key = "case",
     .slot = &kCase,
     .help = "every letter as it is (the default with --indent)"},
    {.section = Section::Style,
     .name = "names",
     .value = Value::Choice,
     .choices = kNames,
     .withWindow = false,
     .key = "names",
     .slot = &kOneValue<&Settings::names>,
     .shown =
         [](const Settings& settings, const TextRules&) {
           return static_cast<int>(settings.names.value.value_or(NameCase::Other));
         }},
    {.section = Section::Style,
     .name = "indent",
     .value = Value::Switch,
     .withWindow = false,
     .key = "indent",
     .slot = &kOneValue<&Settings::indent>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.indent); },
     .help = "re-indent statements by the block structure, two blanks a\n"
             "level; only the blanks at the start of lines change (the\n"
             "default with no case option)",
     .offHelp = "leave the start of lines as it is (the default with a\n"
                "case option)"},
    {.section = Section::Style,
     .name = "screen-blocks",
     .value = Value::Choice,
     .choices = kScreenBlocks,
     .withWindow = false,
     .key = "screen-blocks",
     .slot = &kOneValue<&Settings::flatScreenBlocks>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.flatScreenBlocks); }},
    {.section = Section::Style,
     .name = "keep-generated",
     .value = Value::Switch,
     .withWindow = false,
     .key = "keep-generated",
     .slot = &kOneValue<&Settings::keepGenerated>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.keepGenerated); },
     .help = "keep the parts the class builder generates in its own style\n"
             "as they are (the default)",
     .offHelp = "format them too"},
    {.section = Section::Style,
     .name = "literals",
     .value = Value::Choice,
     .choices = kLiterals,
     .withWindow = false,
     .key = "literals",
     .slot = &kOneValue<&Settings::literals>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.codeRule); }},
    {.section = Section::Style,
     .name = "line-ends",
     .value = Value::Choice,
     .choices = kLineEnds,
     .withWindow = false,
     .key = "line-ends",
     .slot = &kOneValue<&Settings::lineEnds>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.lineEnds); }},
    {.section = Section::Style,
     .name = "layout",
     .value = Value::Choice,
     .choices = kLayout,
     .withWindow = false,
     .key = "layout",
     .slot = &kOneValue<&Settings::layout>,
     .shown = [](const Settings& settings,
                 const TextRules&) { return settings.layout.value.value_or(0); }},
    {.section = Section::Style,
     .name = "spaces",
     .value = Value::Choice,
     .choices = kSpaces,
     .withWindow = false,
     .key = "spaces",
     .slot = &kOneValue<&Settings::spaces>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.layout.condense); }},
    {.section = Section::Style,
     .name = "missing-spaces",
     .value = Value::Choice,
     .choices = kMissingSpaces,
     .withWindow = false,
     .key = "missing-spaces",
     .slot = &kOneValue<&Settings::missingSpaces>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.layout.spaceMissing); }},
    {.section = Section::Style,
     .name = "statements-per-line",
     .value = Value::Choice,
     .choices = kStatementsPerLine,
     .withWindow = false,
     .key = "statements-per-line",
     .slot = &kOneValue<&Settings::statementsPerLine>,
     .shown =
         [](const Settings&, const TextRules& rules) {
           return static_cast<int>(rules.layout.oneStatementPerLine);
         }},
    {.section = Section::Style,
     .name = "keep-one-liners",
     .value = Value::Switch,
     .withWindow = false,
     .key = "keep-one-liners",
     .slot = &kOneValue<&Settings::keepOneLiners>,
     .shown =
         [](const Settings&, const TextRules& rules) {
           return static_cast<int>(rules.layout.keepDividerLines);
         },
     .help = "with statements-per-line: a line such as WHEN x. y = 1. stays",
     .offHelp = "(the default)"},
    {.section = Section::Style,
     .name = "blank-lines",
     .value = Value::Choice,
     .choices = kBlankLines,
     .withWindow = false,
     .key = "blank-lines",
     .slot = &kOneValue<&Settings::blankLines>,
     .shown = [](const Settings&,
                 const TextRules& rules) { return static_cast<int>(rules.layout.blankLines); }},
    {.section = Section::Style,
     .name = "brackets",
     .value = Value::Choice,
     .choices = kBrackets,
     .withWindow = false,
     .key = "brackets",
     .slot = &kOneValue<&Settings::brackets>,
     .shown =
         [](const Settings&, const TextRules& rules) {
           return static_cast<int>(rules.layout.bracketsAtLineEnd);
         }},
    {.section = Section::Style,
     .name = "declarations-apart",
     .value = Value::Switch,
     .withWindow = false,
     .key = "declarations-apart",
     .slot = &kOneValue<&Settings::declarationsApart>,
     .shown =
         [](const Settings&, const TextRules& rules) {
           return static_cast<int>(rules.layout.declarationsApart);
         },
     .help = "with blank-lines: one blank line between a method's\n"
             "declarations and its first other statement",
     .offHelp = "(the default)"},
    {.section = Section::Style,
     .name = "like-window",
     .set = [](Options& options, const Given&) { options.likeWindow = true; },
     .help = "the window's rules exactly: a lone LF is text, Ctrl-Z ends the\n"
             "text, CR LF after every line, literals re-cased; no .zindle,\n"
             "no off switch (goes with --upper or --lower only)"},
    {.section = Section::Files,
     .name = "include",
     .value = Value::Text,
     .valueName = "GLOB",
     .repeatable = true,
     .key = "include",
     .slot = &kGlobs<&Settings::includes>,
     .defaults = kDefaultIncludes,
     .help = "files a folder walk takes (repeatable; default *.abap and\n"
             "*.abp); a GLOB with a '/' matches the path from here"},
    {.section = Section::Files,
     .name = "exclude",
     .value = Value::Text,
     .valueName = "GLOB",
     .repeatable = true,
     .key = "exclude",
     .slot = &kGlobs<&Settings::excludes>,
     .help = "files and folders left out, also when named (repeatable)"},
    {.section = Section::Files,
     .name = "force",
     .set = [](Options& options, const Given&) { options.force = true; },
     .help = "take a named file that an exclude or git ignores, and a file\n"
             "that is not text"},
    {.section = Section::Files,
     .name = "no-ignore",
     .set = [](Options& options, const Given&) { options.useIgnore = false; },
     .help = "take the files that git ignores too"},
    {.section = Section::Files,
     .name = "no-config",
     .set = [](Options& options, const Given&) { options.useConfig = false; },
     .help = "read no .zindle file"},
    {.section = Section::Files,
     .name = "config",
     .value = Value::Text,
     .valueName = "FILE",
     .withWindow = false,
     .set =
         [](Options& options, const Given& given) {
           options.configFile = given.text;
           if (options.configFile.empty()) throw UsageError("--config needs a file");
         },
     .help = "the settings of FILE for every file, in place of the\n"
             ".zindle files"},
    {.section = Section::Files,
     .name = "stdin-filename",
     .value = Value::Text,
     .valueName = "PATH",
     .set =
         [](Options& options, const Given& given) {
           options.stdinName = given.text;
           if (options.stdinName.empty()) throw UsageError("--stdin-filename needs a path");
         },
     .help = "standard input stands for PATH: its settings, its excludes,\n"
             "its name in messages"},
    {.section = Section::Files,
     .name = "print-config",
     .value = Value::Text,
     .valueName = "PATH",
     .set =
         [](Options& options, const Given& given) {
           options.mode = Mode::PrintConfig;
           options.paths.push_back(given.text);
         },
     .help = "show the settings for PATH and where each comes from"},
    {.section = Section::Files,
     .name = "lines",
     .value = Value::Text,
     .valueName = "FIRST:LAST",
     .repeatable = true,
     .set = [](Options& options,
               const Given& given) { options.lines.push_back(ParseLines(given.text)); },
     .help = "only the statements with a line in the range, from 1\n"
             "(repeatable; one file or standard input)"},
    {.section = Section::Files,
     .name = "changed",
     .value = Value::OptionalText,
     .valueName = "REV",
     .set =
         [](Options& options, const Given& given) {
           options.changedSince = given.hasText ? given.text : "HEAD";
           if (options.changedSince->empty()) throw UsageError("--changed= needs a revision");
         },
     .help = "only the statements with a line added or changed since REV\n"
             "(default HEAD), staged or not; new files whole"},
    {.section = Section::Run,
     .name = "lsp",
     .set = [](Options& options, const Given&) { options.languageServer = true; },
     .help = "serve the Language Server Protocol on standard input and\n"
             "output: formatting, range formatting, diagnostics"},
    {.section = Section::Run,
     .name = "check",
     .letter = 'c',
     .set = [](Options& options, const Given&) { options.mode = Mode::Check; },
     .help = "write nothing; list the files that would change"},
    {.section = Section::Run,
     .name = "report",
     .value = Value::Choice,
     .choices = kReports,
     .set = [](Options& options,
               const Given& given) { options.report = static_cast<Report>(given.value); }},
    {.section = Section::Run,
     .name = "diff",
     .letter = 'd',
     .set = [](Options& options, const Given&) { options.mode = Mode::Diff; },
     .help = "write nothing; show a unified diff of what would change"},
    {.section = Section::Run,
     .name = "jobs",
     .letter = 'j',
     .value = Value::Number,
     .valueName = "N",
     .minimum = 1,
     .maximum = 1024,
     .set = [](Options& options,
               const Given& given) { options.jobs = static_cast<unsigned>(given.value); },
     .help = "files converted at once (default: the number of cores)"},
    {.section = Section::Run,
     .name = "quiet",
     .letter = 'q',
     .set = [](Options& options, const Given&) { options.quiet = true; },
     .help = "no summary"},
    {.section = Section::Run,
     .name = "help",
     .letter = 'h',
     .value = Value::Ignored,
     .set = [](Options& options, const Given&) { options.help = true; },
     .help = "this text"},
    {.section = Section::Run,
     .name = "version",
     .value = Value::Ignored,
     .set = [](Options& options, const Given&) { options.version = true; },
     .help = "the version"},
    // Keys of .zindle files alone.
    {.value = Value::Switch, .key = "root", .slot = &kRoot},
    {.value = Value::Text, .key = "required-version", .slot = &kRequiredVersion},
};

constexpr const char* kSectionTitles[] = {"Style:", "Files:", "Run:"};

// The help's column of texts, and the indentation of their further lines.
constexpr std::size_t kHelpColumn = 27;

void AppendHelpLine(std::string& text, char letter, const std::string& form, const char* helpText) {
  std::string_view help = helpText != nullptr ? helpText : "";  // a choice may need no words
  std::string line = letter != 0 ? std::string("  -") + letter + ", " : std::string(6, ' ');
  line += form;
  line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
  for (std::size_t lf; (lf = help.find('\n')) != std::string_view::npos;
       help.remove_prefix(lf + 1)) {
    line.append(help.substr(0, lf)).append("\n").append(kHelpColumn, ' ');
  }
  text += line.append(help).append("\n");
}

}  // namespace

std::span<const Option> OptionTable() { return kOptions; }

const Option* FindOption(std::string_view spelled, bool& off) {
  off = false;
  for (const Option& row : kOptions) {
    if (row.name == nullptr) continue;
    if (spelled.size() == 2 && spelled[0] == '-' && spelled[1] != '-') {
      if (row.letter == spelled[1]) return &row;
    } else if (spelled.starts_with("--")) {
      const std::string_view name = spelled.substr(2);
      if (name == row.name) return &row;
      if (row.value == Value::Switch && name.starts_with("no-") && name.substr(3) == row.name) {
        off = true;
        return &row;
      }
    }
  }
  return nullptr;
}

std::vector<const Option*> KeyRows(std::string_view key) {
  std::vector<const Option*> rows;
  for (const Option& row : kOptions) {
    if (row.key != nullptr && key == row.key) rows.push_back(&row);
  }
  return rows;
}

std::span<const Choice> KeyChoices(const Option& row) {
  return row.value == Value::Switch ? std::span<const Choice>(kOnOff) : row.choices;
}

std::string ChoiceList(const std::vector<const char*>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::string HelpText() {
  std::string text =
      "Usage: zindle [OPTIONS] [PATH...]\n"
      "Puts the keywords of ABAP sources into upper case and indents their statements (or another\n"
      "style), keeping comments and the text of literals as written. PATH is a file, or a folder\n"
      "walked recursively; with none, or \"-\", standard input is converted to standard output.\n"
      "Settings come from the .zindle files of each file's folder and those above it (or from\n"
      "--config FILE); the options here go over them.\n";
  for (std::size_t section = 0; section < std::size(kSectionTitles); ++section) {
    text.append("\n").append(kSectionTitles[section]).append("\n");
    for (const Option& row : kOptions) {
      if (row.name == nullptr || static_cast<std::size_t>(row.section) != section) continue;
      const std::string form = std::string("--") + row.name;
      switch (row.value) {
        case Value::None:
        case Value::Ignored:
          AppendHelpLine(text, row.letter, form, row.help);
          break;
        case Value::Switch:
          AppendHelpLine(text, row.letter, form, row.help);
          AppendHelpLine(text, 0, std::string("--no-") + row.name, row.offHelp);
          break;
        case Value::Choice:
          for (const Choice& choice : row.choices) {
            AppendHelpLine(text, row.letter, form + "=" + choice.option, choice.help);
          }
          break;
        case Value::Number:
        case Value::Text:
          AppendHelpLine(text, row.letter, form + "=" + row.valueName, row.help);
          break;
        case Value::OptionalText:
          AppendHelpLine(text, row.letter, form + "[=" + row.valueName + "]", row.help);
          break;
      }
    }
  }
  return text +
         "\n"
         "A comment line \" zindle:off (or * zindle:off) keeps the lines after it as they are, up "
         "to\n"
         "a comment line \" zindle:on.\n"
         "\n"
         "Exit status: 0 done or nothing would change, 1 something would change (--check, "
         "--diff),\n"
         "2 a usage error, a bad .zindle, a path with no ABAP file, or a file that failed;\n"
         "128 + N when ended by signal N (130 for Ctrl-C).\n";
}

}  // namespace zindle::cli
