// The option table against what follows from it: the man page names exactly its options and keys,
// every keyed option does what its key does in a file, and --print-config shows both alike.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/Settings.h"
#include "cli/System.h"

namespace zindle::cli {
namespace {

// The man page as it reads: no font changes, "\-" a plain '-'.
std::string ManPageText() {
  // The path comes from the ZINDLE_MAN_PAGE macro. If the file cannot be opened the text is empty,
  // and the first test then stops at its ASSERT_FALSE on the empty entry list.
  std::ifstream file(ZINDLE_MAN_PAGE);
  std::stringstream text;
  text << file.rdbuf();
  // This strips the roff font escapes \fB, \fI, \fR and \fP, so that "\fB\-\-indent\fR" becomes
  // "\-\-indent" before the next step turns it into "--indent".
  std::string page = std::regex_replace(text.str(), std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(page, std::regex(R"(\\-)"), "-");
}

// The part of the page from ".SH NAME" to the next section.
std::string Section(const std::string& page, const std::string& name) {
  // The header must stand alone on its line, so ".SH OPTIONS EXTRA" does not match. An absent
  // section yields an empty string, and the callers then see no entries or keys.
  const std::size_t start = page.find(".SH " + name + "\n");
  if (start == std::string::npos) return {};
  // The returned text starts with the ".SH" line itself. A last section with no later ".SH" runs
  // to the end of the page.
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Each option's entry in OPTIONS: its heading (the line after .TP) and its text.
struct Entry {
  std::string heading;
  std::string text;
};
// This walks the section line by line: the line right after each ".TP" opens a new entry, and
// every later line up to the next ".TP" is added to that entry's text. Lines before the first
// ".TP" are dropped.
std::vector<Entry> Entries(const std::string& options) {
  std::vector<Entry> entries;
  std::istringstream lines(options);
  std::string line;
  bool heading = false;
  while (std::getline(lines, line)) {
    if (line == ".TP") {
      heading = true;
    } else if (heading) {
      entries.push_back({line, ""});
      heading = false;
    } else if (!entries.empty()) {
      entries.back().text += line + "\n";
    }
  }
  return entries;
}

bool HasWord(const std::string& text, const std::string& word) {
  // Not inside a longer option or word: "--lines" is not in "--lines-x", "-l" not in "-lx".
  const std::regex whole("(^|[^A-Za-z0-9-])" +
                         std::regex_replace(word, std::regex(R"([\[\]])"), R"(\$&)") +
                         "($|[^A-Za-z0-9-])");
  return std::regex_search(text, whole);
}

// The command-line spellings of a row, without values: "--indent", "--no-indent".
std::vector<std::string> Forms(const Option& row) {
  // The result never holds the one-letter form. Callers skip rows with a null name before calling
  // this.
  std::vector<std::string> forms = {std::string("--") + row.name};
  if (row.value == Value::Switch) forms.push_back(std::string("--no-") + row.name);
  return forms;
}

TEST(OptionTableTest, TheManPageNamesEveryOptionAndKeyOfTheTable) {
  const std::string page = ManPageText();
  const std::vector<Entry> entries = Entries(Section(page, "OPTIONS"));
  ASSERT_FALSE(entries.empty()) << ZINDLE_MAN_PAGE;
  // Rows without a name are only reachable through a configuration key, so they need no OPTIONS
  // entry.
  for (const Option& row : OptionTable()) {
    if (row.name == nullptr) continue;
    const std::string option = std::string("--") + row.name;
    const Entry* entry = nullptr;
    for (const Entry& candidate : entries) {
      // There is no break here, so when several headings contain the option, the last one is used.
      if (HasWord(candidate.heading, option)) entry = &candidate;
    }
    if (entry == nullptr) {
      ADD_FAILURE() << option << " has no entry in OPTIONS";
      continue;
    }
    for (const std::string& form : Forms(row)) {
      EXPECT_TRUE(HasWord(entry->heading, form)) << form << " in " << entry->heading;
    }
    if (row.letter != 0) {
      EXPECT_TRUE(HasWord(entry->heading, std::string("-") + row.letter)) << entry->heading;
    }
    // Only Choice rows check their choices; every other kind loops over an empty span.
    for (const Choice& choice :
         row.value == Value::Choice ? row.choices : std::span<const Choice>()) {
      EXPECT_TRUE(HasWord(entry->heading, choice.option))
          << choice.option << " in " << entry->heading;
    }
    if (row.valueName != nullptr) {
      EXPECT_TRUE(HasWord(entry->heading, row.valueName))
          << row.valueName << " in " << entry->heading;
    }
    if (row.repeatable) {
      EXPECT_NE(entry->text.find("repeatable"), std::string::npos) << option << " is repeatable";
    }
  }
  // Each key with all its values, as "KEY = A | B".
  const std::string configuration = Section(page, "CONFIGURATION");
  // Several rows can share one key, and the set makes each key get checked only once.
  std::set<std::string> keys;
  for (const Option& row : OptionTable()) {
    if (row.key == nullptr || !keys.insert(row.key).second) continue;
    const std::size_t at = configuration.find(std::string(row.key) + " ");
    // The find locates the text that starts the key's "KEY = ..." line, while HasWord demands the
    // key as a whole word somewhere in the section.
    if (at == std::string::npos || !HasWord(configuration, row.key)) {
      ADD_FAILURE() << "key " << row.key << " is not in CONFIGURATION";
      continue;
    }
    // A text key takes free values, so there is no list of values to look for.
    if (row.value == Value::Text) continue;
    // The values are read up to the next ';'. Without one, find returns npos, and substr clamps
    // the length to the end of the section.
    const std::string said = configuration.substr(at, configuration.find(';', at) - at);
    for (const Option* keyRow : KeyRows(row.key)) {
      for (const Choice& choice : KeyChoices(*keyRow)) {
        // Choices with a null key exist only on the command line and have no value in a file.
        if (choice.key == nullptr) continue;
        EXPECT_TRUE(HasWord(said, choice.key)) << row.key << " = " << choice.key << " in: " << said;
      }
    }
  }
}

TEST(OptionTableTest, TheManPageNamesNoOptionOrKeyTheTableLacks) {
  const std::string page = ManPageText();
  // For "--layout=clean", group 1 is "layout" and group 3 is "clean". Names must start and end
  // with a letter, so a trailing '-' is not taken.
  const std::regex longOption(R"(--([a-z][a-z-]*[a-z])(=([a-z]+))?)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), longOption);
       it != std::sregex_iterator(); ++it) {
    bool off = false;
    std::string option = "--";
    option += (*it)[1].str();
    const Option* row = FindOption(option, off);
    if (row == nullptr) {
      ADD_FAILURE() << "the man page names " << it->str() << ", which is no option";
      continue;
    }
    // Only "=value" spellings of Choice rows are checked against the row's choice spellings. Other
    // rows pass once the name is found.
    if (row->value != Value::Choice || !(*it)[2].matched) continue;
    bool known = false;
    for (const Choice& choice : row->choices) known |= (*it)[3].str() == choice.option;
    EXPECT_TRUE(known) << "the man page names " << it->str() << ", which is no choice of it";
  }
  // Short options are looked for only in entry headings. The '-' must follow the line start, a
  // space or a comma, and the letter must be followed by the line end, a space, a comma or a
  // quote.
  const std::regex shortOption(R"((^|[ ,])-([A-Za-z])($|[ ,"]))");
  for (const Entry& entry : Entries(Section(page, "OPTIONS"))) {
    for (auto it = std::sregex_iterator(entry.heading.begin(), entry.heading.end(), shortOption);
         it != std::sregex_iterator(); ++it) {
      bool off = false;
      std::string option(1, '-');  // appended: g++ 12 warns falsely about "-" + std::string
      option += (*it)[2].str();
      EXPECT_NE(FindOption(option, off), nullptr)
          << "the man page names -" << (*it)[2] << ", which is no option";
    }
  }
  // The keys are the bold words of CONFIGURATION that stand before '=' or "and".
  std::ifstream file(ZINDLE_MAN_PAGE);
  std::stringstream raw;
  raw << file.rdbuf();
  const std::string configuration =
      std::regex_replace(Section(raw.str(), "CONFIGURATION"), std::regex(R"(\\-)"), "-");
  const std::regex key(R"(\\fB([a-z][a-z-]*)\\fR (=|and))");
  int found = 0;
  for (auto it = std::sregex_iterator(configuration.begin(), configuration.end(), key);
       it != std::sregex_iterator(); ++it, ++found) {
    EXPECT_FALSE(KeyRows((*it)[1].str()).empty())
        << "the man page names the key " << (*it)[1] << ", which is none";
  }
  // This makes sure the pattern matched at least once, so the loop cannot pass by finding nothing.
  EXPECT_GT(found, 0);
}

// Each line of --print-config as key, value and origin.
struct Shown {
  std::string key;
  std::string value;
  std::string origin;
  bool operator==(const Shown&) const = default;
};
std::vector<Shown> ShownLines(const std::string& described) {
  std::vector<Shown> lines;
  // For "spaces = condense   # layout = clean (c:1)", the key is "spaces", the value "condense"
  // and the origin "layout = clean (c:1)". Lines of another shape are skipped.
  const std::regex line(R"(([a-z-]+) = (\S+) +# (.*))");
  std::istringstream text(described);
  for (std::string one; std::getline(text, one);) {
    std::smatch parts;
    if (std::regex_match(one, parts, line)) lines.push_back({parts[1], parts[2], parts[3]});
  }
  return lines;
}

// The settings are described afresh on each call. A line counts only if its key, value and origin
// all match exactly.
bool Shows(const Settings& settings, const Shown& wanted) {
  for (const Shown& shown : ShownLines(Describe(settings))) {
    if (shown == wanted) return true;
  }
  return false;
}

// A rule the preset turns on is shown as the preset's, with where the preset is set; one set by
// itself as its own, one neither sets as the default.
TEST(OptionTableTest, PrintConfigNamesThePresetForWhatItSets) {
  // The origins expected below pair the name "c" with the line number: "c:1" for the layout line
  // and "c:2" for blank-lines.
  const Settings file = ParseConfig("layout = clean\nblank-lines = 2\n", "c", "/r");
  EXPECT_TRUE(Shows(file, {"layout", "clean", "c:1"})) << Describe(file);
  EXPECT_TRUE(Shows(file, {"spaces", "condense", "layout = clean (c:1)"})) << Describe(file);
  EXPECT_TRUE(Shows(file, {"declarations-apart", "true", "layout = clean (c:1)"}))
      << Describe(file);
  EXPECT_TRUE(Shows(file, {"blank-lines", "2", "c:2"})) << Describe(file);
  EXPECT_TRUE(Shows(file, {"keep-one-liners", "false", "default"})) << Describe(file);
  // A rule set by a preset given on the command line names the option spelling as the preset's
  // origin.
  const Settings given = ParseOptions({"--layout=clean"}).commandLine;
  EXPECT_TRUE(Shows(given, {"brackets", "trailing", "layout = clean (--layout=clean)"}))
      << Describe(given);
  // Without the preset, "spaces" falls back to its default value "keep".
  const Settings none = ParseConfig("blank-lines = 1\n", "c", "/r");
  EXPECT_TRUE(Shows(none, {"spaces", "keep", "default"})) << Describe(none);
}

TEST(OptionTableTest, EveryKeyedOptionSetsWhatItsKeySetsAndPrintConfigShowsEither) {
  const std::string here = AbsolutePath(".");
  for (const Option& row : OptionTable()) {
    if (row.key == nullptr) continue;
    const std::string key = row.key;
    // What the row's command-line forms say, with the value each stands for in a file.
    std::vector<std::pair<std::string, std::string>> forms;  // option, key's value
    // Each entry pairs a command-line spelling with the value it stands for in a file, for example
    // "--no-indent" with "false" for a switch.
    switch (row.value) {
      case Value::None:
        // A row that takes no value stands for the key of its first choice.
        forms.push_back({std::string("--") + row.name, row.choices.front().key});
        break;
      case Value::Switch:
        if (row.name != nullptr) {
          forms.push_back({std::string("--") + row.name, "true"});
          forms.push_back({std::string("--no-") + row.name, "false"});
        }
        break;
      case Value::Choice:
        for (const Choice& choice : row.choices) {
          forms.push_back({std::string("--") + row.name + "=" + choice.option, choice.key});
        }
        break;
      case Value::Text:
        // A key of files alone (required-version) has no option to hold it to.
        if (row.name != nullptr) {
          forms.push_back({std::string("--") + row.name + "=src/*.abap", "src/*.abap"});
        }
        break;
      default:
        ADD_FAILURE() << "a key's option takes no value of this kind: " << key;
    }
    // Keys that --print-config does not list still go through the merge comparison below, just not
    // the display checks.
    const bool shown = row.slot->globs != nullptr || KeyRows(key).front()->shown != nullptr;
    for (const auto& [option, value] : forms) {
      const Settings file = ParseConfig(key + " = " + value + "\n", "c", "/r");
      const Settings given = ParseOptions({option}).commandLine;
      // Text values also carry a directory in their origin. A file shows the "/r" it was parsed
      // with, and the command line shows the absolute current directory.
      if (row.value == Value::Text) {
        EXPECT_TRUE(Shows(file, {key, value, "c:1, in /r"})) << Describe(file);
        EXPECT_TRUE(Shows(given, {key, value, option + ", in " + here})) << Describe(given);
      } else if (shown) {
        EXPECT_TRUE(Shows(file, {key, value, "c:1"})) << Describe(file);
        EXPECT_TRUE(Shows(given, {key, value, option})) << Describe(given);
      }
      // Merged over another source, file and option give the same rules.
      Settings fromFile = ParseConfig("line-ends = crlf\n", "t", "/r");
      fromFile.takeFrom(file);
      Settings fromOption = ParseConfig("line-ends = crlf\n", "t", "/r");
      fromOption.takeFrom(given);
      const TextRules a = RulesOf(fromFile);
      const TextRules b = RulesOf(fromOption);
      EXPECT_TRUE(a.choice == b.choice && a.caseStyle == b.caseStyle && a.codeRule == b.codeRule &&
                  a.lineEnds == b.lineEnds && a.indent == b.indent && a.keepNames == b.keepNames)
          << option << " and " << key << " = " << value;
      // The glob lists are compared by their sizes, so keys that add includes or excludes are
      // checked as well.
      EXPECT_EQ(fromFile.includes.size() + fromFile.excludes.size(),
                fromOption.includes.size() + fromOption.excludes.size());
    }
  }
}

TEST(OptionTableTest, EveryValueOfAKeyIsReadAndShownBackInAnyCase) {
  for (const Option& row : OptionTable()) {
    // Each key is handled only at its first row. Text keys and keys without a shown value are
    // skipped.
    if (row.key == nullptr || row.value == Value::Text || KeyRows(row.key).front() != &row ||
        row.shown == nullptr) {
      continue;
    }
    for (const Option* keyRow : KeyRows(row.key)) {
      for (const Choice& choice : KeyChoices(*keyRow)) {
        std::string upper = choice.key;
        // The cast to unsigned char keeps std::toupper defined for negative char values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const Settings file = ParseConfig(std::string(row.key) + " = " + upper + "\n", "c", "/r");
        // A value written as "CLEAN" must be read and shown back in the table's own spelling,
        // "clean".
        EXPECT_TRUE(Shows(file, {row.key, choice.key, "c:1"})) << Describe(file);
      }
    }
  }
}

// The test checks both ways: each long form is listed once across the table, and FindOption maps
// it back to the same row. Letters are only checked for duplicates.
TEST(OptionTableTest, NamesAndLettersAreOneRowsEach) {
  std::set<std::string> forms;
  std::set<char> letters;
  for (const Option& row : OptionTable()) {
    if (row.name == nullptr) continue;
    for (const std::string& form : Forms(row)) {
      EXPECT_TRUE(forms.insert(form).second) << form << " twice";
      bool off = false;
      EXPECT_EQ(FindOption(form, off), &row) << form;
    }
    if (row.letter != 0) {
      EXPECT_TRUE(letters.insert(row.letter).second) << row.letter << " twice";
    }
  }
}

}  // namespace
}  // namespace zindle::cli
