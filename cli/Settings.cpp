#include "cli/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "cli/OptionTable.h"
#include "cli/System.h"

namespace zindle::cli {

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "unknown"
#endif

const char* const kConfigName = ".zindle";
const char* const kVersion = ZINDLE_VERSION;
// A style needs a few lines; a larger file is something else under the name.
const std::size_t kConfigLimit = std::size_t{64} << 10;

namespace {

// In quotes (built by appending: g++ 12 warns falsely about "'" + std::string).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line up to its comment: one starts with a '#' first on the line, or with a '#' between
// blanks (or a blank and the line's end), as in "case = upper  # the team's". Any other '#' is
// the value's: abapGit names a namespace's files "#dmo#…".
std::string_view WithoutComment(std::string_view line) {
  for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
    const bool first = Trimmed(line.substr(0, at)).empty();
    const bool between =
        at > 0 && IsBlank(line[at - 1]) && (at + 1 == line.size() || IsBlank(line[at + 1]));
    if (first || between) return line.substr(0, at);
  }
  return line;
}

// The name a key's value has in a file.
const char* KeyValueName(std::string_view key, int value) {
  for (const Option* row : KeyRows(key)) {
    for (const Choice& choice : KeyChoices(*row)) {
      if (choice.key != nullptr && choice.value == value) return choice.key;
    }
  }
  return "?";
}

bool KeywordCase(const Setting<CaseMode>& mode) {
  return mode.value == CaseMode::KeywordsUpper || mode.value == CaseMode::KeywordsLower;
}

}  // namespace

void GlobList::append(const GlobList& nearer) {
  std::vector<Glob> added = std::move(own_);
  own_.clear();
  for (const Glob* glob : nearer.items()) added.push_back(*glob);
  if (added.empty()) return;
  size_ += added.size();
  shared_ = std::make_shared<const Chunk>(Chunk{shared_, std::move(added)});
}

std::vector<const Glob*> GlobList::items() const {
  std::vector<const Chunk*> chunks;
  for (const Chunk* chunk = shared_.get(); chunk != nullptr; chunk = chunk->before.get()) {
    chunks.push_back(chunk);
  }
  std::vector<const Glob*> all;
  all.reserve(size());
  for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
    for (const Glob& glob : (*chunk)->globs) all.push_back(&glob);
  }
  for (const Glob& glob : own_) all.push_back(&glob);
  return all;
}

void Settings::takeFrom(const Settings& nearer) {
  fromFile |= nearer.fromFile;
  // Each slot once: rows of one key share it, and globs taken twice would count twice.
  static const std::vector<const Slot*> slots = [] {
    std::vector<const Slot*> distinct;
    for (const Option& row : OptionTable()) {
      if (row.slot != nullptr && row.slot->take != nullptr &&
          std::find(distinct.begin(), distinct.end(), row.slot) == distinct.end()) {
        distinct.push_back(row.slot);
      }
    }
    return distinct;
  }();
  for (const Slot* slot : slots) slot->take(*this, nearer);
}

CaseMode CaseInEffect(const Settings& settings) {
  if (settings.caseMode.value) return *settings.caseMode.value;
  // Indentation alone changes nothing but the start of lines.
  if (settings.indent.value == true) return CaseMode::Keep;
  // Re-cased literals are the window's rule of code, which knows no keywords.
  if (settings.literals.value == CodeRule::FirstQuote) return CaseMode::Upper;
  return CaseMode::KeywordsUpper;
}

bool IndentInEffect(const Settings& settings) {
  if (settings.indent.value) return *settings.indent.value;
  // A case chosen without indentation keeps meaning what it meant before indentation was the
  // default.
  return !settings.caseMode.value && settings.literals.value != CodeRule::FirstQuote;
}

namespace {

// The numbers of "3.1.0"; false for anything else.
bool VersionNumbers(std::string_view text, std::vector<unsigned long>& numbers) {
  numbers.clear();
  for (;;) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9) return false;
    numbers.push_back(std::stoul(std::string(text.substr(0, digits))));
    text.remove_prefix(digits);
    if (text.empty()) return true;
    if (text.front() != '.') return false;
    text.remove_prefix(1);
  }
}

}  // namespace

bool VersionAccepts(std::string_view required, std::string_view version,
                    const std::string& origin) {
  const bool atLeast = required.starts_with(">=");
  if (atLeast) required = Trimmed(required.substr(2));
  std::vector<unsigned long> wanted;
  if (!VersionNumbers(required, wanted) || wanted.size() > 3) {
    throw ConfigError(origin + ": required-version is a version (3, 3.1 or 3.1.0) or >= one, not " +
                      Quoted(required));
  }
  std::vector<unsigned long> running;
  if (!VersionNumbers(version, running)) return false;
  if (atLeast) {
    running.resize(std::max(running.size(), wanted.size()), 0);
    wanted.resize(running.size(), 0);
    return running >= wanted;
  }
  return running.size() >= wanted.size() &&
         std::equal(wanted.begin(), wanted.end(), running.begin());
}

Settings ParseConfig(std::string_view text, const std::string& name, const std::string& folder) {
  Settings settings;
  // An editor's invisible byte-order mark is no part of the first key.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t number = 0;
  const auto where = [&] {
    std::string origin = name;
    origin.append(":").append(std::to_string(number));
    return origin;
  };
  const auto fail = [&](const std::string& why) -> void {
    throw ConfigError(where().append(": ").append(why));
  };
  while (!text.empty()) {
    ++number;
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    line = Trimmed(WithoutComment(line));
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) fail(Quoted(line) + " is not KEY = VALUE");
    const std::string key(Trimmed(line.substr(0, equals)));
    const std::string_view raw = Trimmed(line.substr(equals + 1));
    const std::string value = Lowered(raw);
    const std::string origin = where();
    if (raw.empty()) fail(key + " needs a value");
    const std::vector<const Option*> rows = KeyRows(key);
    if (rows.empty()) fail("unknown key " + Quoted(key));
    Given given;
    given.origin = origin;
    given.folder = folder;
    const Option& first = *rows.front();
    if (first.value == Value::Text) {
      given.text = raw;
      first.slot->set(settings, given);
      continue;
    }
    if (const std::string* at = first.slot->setAt ? first.slot->setAt(settings) : nullptr) {
      fail(key + " is set twice (first at " + *at + ")");
    }
    // The key's values are those of all its rows (`case` has the values of --upper, --lower,
    // --keywords and --keep-case).
    std::vector<const char*> names;
    const Option* chosen = nullptr;
    for (const Option* row : rows) {
      for (const Choice& choice : KeyChoices(*row)) {
        if (choice.key == nullptr) continue;
        names.push_back(choice.key);
        if (chosen == nullptr && value == choice.key) {
          chosen = row;
          given.value = choice.value;
        }
      }
    }
    if (chosen == nullptr) fail(key + " is " + ChoiceList(names) + ", not " + Quoted(raw));
    chosen->slot->set(settings, given);
  }
  settings.fromFile = true;
  // Within one file the settings must agree; across files the nearer one wins.
  if (settings.literals.value == CodeRule::FirstQuote) {
    if (KeywordCase(settings.caseMode)) {
      throw ConfigError(settings.caseMode.origin +
                        ": a keyword case keeps literals; it does not go with literals = recase");
    }
    if (settings.indent.value == true) {
      throw ConfigError(settings.indent.origin +
                        ": indent reads ABAP's literals; it does not go with literals = recase");
    }
  }
  return settings;
}

abap::LayoutRules LayoutOf(const Settings& settings) {
  // The preset, then what each rule's own setting says.
  const bool clean = settings.layout.value.value_or(0) != 0;
  abap::LayoutRules layout;
  layout.condense = settings.spaces.value.value_or(clean) != 0;
  layout.spaceMissing = settings.missingSpaces.value.value_or(clean) != 0;
  layout.oneStatementPerLine = settings.statementsPerLine.value.value_or(clean) != 0;
  layout.keepDividerLines = settings.keepOneLiners.value.value_or(false);
  layout.blankLines = static_cast<std::int8_t>(settings.blankLines.value.value_or(clean ? 1 : -1));
  layout.bracketsAtLineEnd = settings.brackets.value.value_or(clean) != 0;
  layout.declarationsApart = settings.declarationsApart.value.value_or(clean);
  return layout;
}

TextRules RulesOf(const Settings& settings) {
  TextRules rules;
  rules.offSwitch = true;
  rules.indent = IndentInEffect(settings);
  rules.flatScreenBlocks = settings.flatScreenBlocks.value.value_or(false);
  rules.keepGenerated = settings.keepGenerated.value.value_or(true);
  rules.codeRule = settings.literals.value.value_or(CodeRule::AbapLiterals);
  rules.lineEnds = settings.lineEnds.value.value_or(LineEnds::Keep);
  rules.layout = LayoutOf(settings);
  switch (CaseInEffect(settings)) {
    case CaseMode::Upper:
      break;
    case CaseMode::Lower:
      rules.choice = CaseChoice::Lower;
      break;
    case CaseMode::KeywordsUpper:
      rules.caseStyle = CaseStyle::Keywords;
      break;
    case CaseMode::KeywordsLower:
      rules.caseStyle = CaseStyle::Keywords;
      rules.choice = CaseChoice::Lower;
      break;
    case CaseMode::Keep:
      rules.caseStyle = CaseStyle::Keep;
      break;
  }
  if (settings.names.value == NameCase::Keep) {
    if (rules.caseStyle == CaseStyle::AllCode) {
      // Said in two places, each may be right alone: both are named.
      throw ConfigError(settings.names.origin +
                        ": names are kept only with a keyword case (keywords-upper or "
                        "keywords-lower), and " +
                        settings.caseMode.origin + " puts all code into one case");
    }
    rules.keepNames = rules.caseStyle == CaseStyle::Keywords;
  }
  return rules;
}

std::string Describe(const Settings& settings) {
  std::string text;
  const auto line = [&](std::string_view key, std::string_view value, std::string_view origin) {
    std::string entry = std::string(key) + " = " + std::string(value);
    if (entry.size() < 28) entry.resize(28, ' ');
    text += entry + "  # " + std::string(origin) + "\n";
  };
  const TextRules rules = RulesOf(settings);
  // What a setting not set by itself shows without the preset: where that differs, its value
  // is the preset's.
  Settings unpreset = settings;
  unpreset.layout.value.reset();
  const TextRules unpresetRules = RulesOf(unpreset);
  const std::string preset =
      settings.layout.value.has_value()
          ? "layout = " + std::string(KeyValueName("layout", *settings.layout.value)) + " (" +
                settings.layout.origin + ")"
          : std::string();
  // The keys with named values, then the on/off ones, then the globs (as a .zindle file is
  // written), each where its first row stands in the table; what no file applies to (root) not.
  const auto rank = [](const Option& row) {
    return row.value == Value::Text ? 2 : row.value == Value::Switch ? 1 : 0;
  };
  std::vector<std::string_view> shown;
  for (int group = 0; group < 3; ++group) {
    for (const Option& row : OptionTable()) {
      if (row.key == nullptr || rank(row) != group) continue;
      if (std::find(shown.begin(), shown.end(), row.key) != shown.end()) continue;
      if (row.slot->globs != nullptr) {
        shown.push_back(row.key);
        const GlobList& globs = row.slot->globs(settings);
        if (globs.empty()) {
          for (const char* glob : row.defaults) line(row.key, glob, "default");
        }
        for (const Glob* glob : globs.items()) {
          line(row.key, glob->glob.text(), glob->origin + ", in " + glob->glob.base());
        }
      } else if (row.shown != nullptr) {
        shown.push_back(row.key);
        const std::string* at = row.slot->setAt(settings);
        const int shownValue = row.shown(settings, rules);
        line(row.key, KeyValueName(row.key, shownValue),
             at != nullptr ? *at
             : !preset.empty() && shownValue != row.shown(unpreset, unpresetRules)
                 ? preset
                 : std::string("default"));
      }
    }
  }
  return text;
}

namespace {

// The settings of the configuration file `name`, whose globs are relative to `folder`; nothing
// when it is missing and `missingIsFine`.
Settings ReadConfig(const std::string& name, const std::string& folder, bool missingIsFine) {
  std::string text;
  int error = 0;
  switch (ReadSmallFile(name, kConfigLimit, text, error)) {
    case SmallFile::Read:
      return ParseConfig(text, name, folder);
    case SmallFile::Missing:
      if (missingIsFine) return {};
      throw ConfigError(name + ": no such configuration file");
    case SmallFile::NotRegular:
      throw ConfigError(name + ": not a regular file; a configuration file must be one");
    case SmallFile::TooLarge:
      throw ConfigError(name + ": larger than 64 KiB; too large for a configuration file");
    case SmallFile::Failed:
      break;
  }
  throw ConfigError(name + ": cannot read file: " + SystemMessage(error));
}

}  // namespace

const Settings& ConfigFiles::of(const std::string& folder, std::optional<bool> hasFile) {
  if (!only_.empty()) {
    // One file for every folder, under a key no absolute folder has.
    if (const auto found = merged_.find({}); found != merged_.end()) return *found->second;
    const std::string absolute = AbsolutePath(only_);
    auto settings = std::make_unique<Settings>(
        ReadConfig(only_, absolute.empty() ? std::string() : ParentFolder(absolute), false));
    return *merged_.emplace(std::string(), std::move(settings)).first->second;
  }
  if (const auto found = merged_.find(folder); found != merged_.end()) return *found->second;
  Settings own;
  if (hasFile.value_or(true)) own = ReadConfig(Joined(folder, kConfigName), folder, true);
  auto merged = std::make_unique<Settings>();
  if (const std::string parent = ParentFolder(folder); !own.root && !parent.empty()) {
    *merged = of(parent);
  }
  merged->takeFrom(own);
  return *merged_.emplace(folder, std::move(merged)).first->second;
}

}  // namespace zindle::cli
