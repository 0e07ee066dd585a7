#include "cli/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "cli/System.h"

namespace zindle::cli {

const char* const kConfigName = ".zindle";

namespace {

struct Name {
  const char* text;
  int value;
};

constexpr Name kCaseNames[] = {{"upper", static_cast<int>(CaseMode::Upper)},
                               {"lower", static_cast<int>(CaseMode::Lower)},
                               {"keywords-upper", static_cast<int>(CaseMode::KeywordsUpper)},
                               {"keywords-lower", static_cast<int>(CaseMode::KeywordsLower)},
                               {"keep", static_cast<int>(CaseMode::Keep)}};
constexpr Name kLiteralNames[] = {{"keep", static_cast<int>(CodeRule::AbapLiterals)},
                                  {"recase", static_cast<int>(CodeRule::FirstQuote)}};
constexpr Name kLineEndNames[] = {{"keep", static_cast<int>(LineEnds::Keep)},
                                  {"crlf", static_cast<int>(LineEnds::Crlf)},
                                  {"lf", static_cast<int>(LineEnds::Lf)}};
constexpr Name kBoolNames[] = {{"true", 1}, {"false", 0}};

template <std::size_t N>
std::optional<int> Lookup(const Name (&names)[N], std::string_view text) {
  for (const Name& name : names) {
    if (text == name.text) return name.value;
  }
  return std::nullopt;
}

template <std::size_t N>
const char* NameOf(const Name (&names)[N], int value) {
  for (const Name& name : names) {
    if (name.value == value) return name.text;
  }
  return "?";
}

template <std::size_t N>
std::string Choices(const Name (&names)[N]) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    text += i == 0 ? "" : i + 1 == N ? " or " : ", ";
    text += names[i].text;
  }
  return text;
}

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

template <typename T>
void Take(Setting<T>& mine, const Setting<T>& nearer) {
  if (nearer.value) mine = nearer;
}

bool KeywordCase(const Setting<CaseMode>& mode) {
  return mode.value == CaseMode::KeywordsUpper || mode.value == CaseMode::KeywordsLower;
}

}  // namespace

void Settings::takeFrom(const Settings& nearer) {
  fromFile |= nearer.fromFile;
  Take(caseMode, nearer.caseMode);
  Take(literals, nearer.literals);
  Take(lineEnds, nearer.lineEnds);
  Take(indent, nearer.indent);
  includes.insert(includes.end(), nearer.includes.begin(), nearer.includes.end());
  excludes.insert(excludes.end(), nearer.excludes.begin(), nearer.excludes.end());
}

Settings ParseConfig(std::string_view text, const std::string& name, const std::string& folder) {
  Settings settings;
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
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trimmed(line);
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) fail(Quoted(line) + " is not KEY = VALUE");
    const std::string key(Trimmed(line.substr(0, equals)));
    const std::string_view raw = Trimmed(line.substr(equals + 1));
    const std::string value = Lowered(raw);
    const std::string origin = where();
    if (raw.empty()) fail(key + " needs a value");
    const auto set = [&]<typename T, std::size_t N>(Setting<T>& setting, const Name(&names)[N]) {
      if (setting.value) fail(key + " is set twice (first at " + setting.origin + ")");
      const std::optional<int> found = Lookup(names, value);
      if (!found) fail(key + " is " + Choices(names) + ", not " + Quoted(raw));
      setting = {static_cast<T>(*found), origin};
    };
    if (key == "case") {
      set(settings.caseMode, kCaseNames);
    } else if (key == "literals") {
      set(settings.literals, kLiteralNames);
    } else if (key == "line-ends") {
      set(settings.lineEnds, kLineEndNames);
    } else if (key == "indent") {
      set(settings.indent, kBoolNames);
    } else if (key == "root") {
      const std::optional<int> found = Lookup(kBoolNames, value);
      if (!found) fail("root is true or false, not " + Quoted(raw));
      settings.root = *found != 0;
    } else if (key == "include" || key == "exclude") {
      (key == "include" ? settings.includes : settings.excludes)
          .push_back({PathGlob(std::string(raw), folder), origin});
    } else {
      fail("unknown key " + Quoted(key));
    }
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

TextRules RulesOf(const Settings& settings) {
  TextRules rules;
  rules.offSwitch = true;
  rules.indent = settings.indent.value.value_or(false);
  rules.codeRule = settings.literals.value.value_or(CodeRule::AbapLiterals);
  rules.lineEnds = settings.lineEnds.value.value_or(LineEnds::Keep);
  // Indentation alone changes nothing but the start of lines.
  switch (settings.caseMode.value.value_or(rules.indent ? CaseMode::Keep : CaseMode::Upper)) {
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
  const auto originOf = [](const auto& setting) {
    return setting.value ? setting.origin : std::string("default");
  };
  CaseMode mode = settings.caseMode.value.value_or(rules.indent ? CaseMode::Keep : CaseMode::Upper);
  line("case", NameOf(kCaseNames, static_cast<int>(mode)), originOf(settings.caseMode));
  line("literals", NameOf(kLiteralNames, static_cast<int>(rules.codeRule)),
       originOf(settings.literals));
  line("line-ends", NameOf(kLineEndNames, static_cast<int>(rules.lineEnds)),
       originOf(settings.lineEnds));
  line("indent", rules.indent ? "true" : "false", originOf(settings.indent));
  if (settings.includes.empty()) {
    line("include", "*.abap", "default");
    line("include", "*.abp", "default");
  }
  for (const Glob& glob : settings.includes) {
    line("include", glob.glob.text(), glob.origin + ", in " + glob.glob.base());
  }
  for (const Glob& glob : settings.excludes) {
    line("exclude", glob.glob.text(), glob.origin + ", in " + glob.glob.base());
  }
  return text;
}

const Settings& ConfigFiles::of(const std::string& folder, std::optional<bool> hasFile) {
  if (const auto found = merged_.find(folder); found != merged_.end()) return *found->second;
  Settings own;
  if (hasFile.value_or(true)) {
    const std::string name = Joined(folder, kConfigName);
    std::string text;
    int error = 0;
    if (ReadSmallFile(name, text, error)) {
      own = ParseConfig(text, name, folder);
    } else if (error != 0) {
      throw ConfigError(name + ": cannot read file: " + SystemMessage(error));
    }
  }
  auto merged = std::make_unique<Settings>();
  if (const std::string parent = ParentFolder(folder); !own.root && !parent.empty()) {
    *merged = of(parent);
  }
  merged->takeFrom(own);
  return *merged_.emplace(folder, std::move(merged)).first->second;
}

}  // namespace zindle::cli
