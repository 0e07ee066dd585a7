#include "cli/Options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/OptionTable.h"
#include "cli/System.h"

namespace zindle::cli {

namespace {

// In quotes (built by appending: g++ 12 warns falsely about "'" + std::string).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// What one argument's row takes from it (and from the next argument); its origin names it as the
// long option with its value, whatever spelling was given.
template <typename Next>
Given Take(const Option& row, bool off, const std::string& name,
           const std::optional<std::string>& value, const Next& next) {
  Given given;
  const std::string option = std::string("--") + row.name;
  given.origin = option;
  const auto noValue = [&] {
    if (value) throw UsageError(name + " takes no value");
  };
  switch (row.value) {
    case Value::None:
      noValue();
      if (!row.choices.empty()) given.value = row.choices.front().value;
      break;
    case Value::Ignored:
      break;
    case Value::Switch:
      noValue();
      given.value = off ? 0 : 1;
      given.origin = off ? std::string("--no-") + row.name : option;
      break;
    case Value::Choice: {
      given.text = next();
      std::vector<const char*> names;
      const Choice* chosen = nullptr;
      for (const Choice& choice : row.choices) {
        names.push_back(choice.option);
        if (given.text == choice.option) chosen = &choice;
      }
      if (chosen == nullptr) {
        throw UsageError(option + " is " + ChoiceList(names) + ", not " + Quoted(given.text));
      }
      given.value = chosen->value;
      given.origin = option + "=" + given.text;
      break;
    }
    case Value::Number: {
      given.text = next();
      const std::string_view text = given.text;
      unsigned number = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (error != std::errc() || end != text.data() + text.size() || number < row.minimum ||
          number > row.maximum) {
        throw UsageError(option + " takes a number from " + std::to_string(row.minimum) + " to " +
                         std::to_string(row.maximum) + ", not " + Quoted(text));
      }
      given.value = static_cast<int>(number);
      break;
    }
    case Value::Text:
      given.text = next();
      given.origin = option + "=" + given.text;
      break;
    case Value::OptionalText:
      given.hasText = value.has_value();
      given.text = value.value_or("");
      break;
  }
  return given;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = cores == 0 ? 1 : cores;
  bool onlyPaths = false;
  Settings& given = options.commandLine;
  // The first style option given, for --like-window, which takes none.
  std::string styleOption;
  // Globs given here are relative to the working directory.
  std::optional<std::string> here;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (onlyPaths || argument == "-" || argument.empty() || argument[0] != '-') {
      options.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyPaths = true;
      continue;
    }
    // A long option's value follows '=' or comes as the next argument; a short one's may follow
    // its letter (-j4).
    std::string name = argument;
    std::optional<std::string> value;
    bool off = false;
    if (argument.starts_with("--")) {
      if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      const Option* row = FindOption(argument.substr(0, 2), off);
      if (row != nullptr && row->value != Value::None && row->value != Value::Ignored &&
          row->value != Value::Switch) {
        name = argument.substr(0, 2);
        value = argument.substr(2);
      }
    }
    const Option* row = FindOption(name, off);
    if (row == nullptr) throw UsageError("unknown option '" + argument + "'");
    Given one = Take(*row, off, name, value, [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      return arguments[++i];
    });
    if (!row->withWindow && styleOption.empty()) styleOption = one.origin;
    if (row->slot != nullptr) {
      if (row->value == Value::Text) {
        if (!here) here = AbsolutePath(".");
        one.folder = *here;
      }
      row->slot->set(given, one);
    }
    if (row->set != nullptr) row->set(options, one);
  }
  options.windowChoice =
      given.caseMode.value == CaseMode::Lower ? CaseChoice::Lower : CaseChoice::Upper;
  if (options.likeWindow) {
    if (!styleOption.empty()) {
      throw UsageError("--like-window takes the window's rules; it does not go with " +
                       styleOption);
    }
    options.useConfig = false;
  }
  const bool keywords = given.caseMode.value == CaseMode::KeywordsUpper ||
                        given.caseMode.value == CaseMode::KeywordsLower;
  if (given.literals.value == CodeRule::FirstQuote) {
    if (keywords) {
      throw UsageError("--keywords keeps literals; it does not go with --literals=recase");
    }
    if (given.indent.value == true) {
      throw UsageError("--indent reads ABAP's literals; it does not go with --literals=recase");
    }
  }
  if (options.report != Report::Files && options.mode != Mode::Check) {
    throw UsageError("--report goes with --check");
  }
  if (options.languageServer &&
      (!options.paths.empty() || options.mode != Mode::Convert || options.likeWindow ||
       !options.lines.empty() || options.changedSince || !options.stdinName.empty())) {
    throw UsageError("--lsp takes its files from the editor: no paths, no mode, no lines");
  }
  if (options.mode == Mode::PrintConfig) {
    if (options.paths.size() != 1) throw UsageError("--print-config tells of one file");
  } else if (options.paths.empty() && !options.languageServer) {
    options.paths.push_back("-");
    options.noPath = true;
  }
  if (!options.configFile.empty() && !options.useConfig && !options.likeWindow) {
    throw UsageError("--config names the configuration to read; it does not go with --no-config");
  }
  if (!options.stdinName.empty() && (options.paths.size() != 1 || options.paths[0] != "-")) {
    throw UsageError("--stdin-filename is for standard input alone");
  }
  if (!options.lines.empty()) {
    if (options.paths.size() != 1 || (options.paths[0] != "-" && IsFolder(options.paths[0]))) {
      throw UsageError("--lines is for one file or standard input");
    }
    if (options.changedSince) throw UsageError("--lines and --changed both choose the lines");
  }
  if ((!options.lines.empty() || options.changedSince) && options.likeWindow) {
    throw UsageError(std::string(options.changedSince ? "--changed" : "--lines") +
                     " counts lines as LF, CR LF and CR end them; it does not go with "
                     "--like-window");
  }
  if (options.changedSince && options.paths.size() == 1 && options.paths[0] == "-" &&
      options.stdinName.empty()) {
    throw UsageError("--changed on standard input needs --stdin-filename");
  }
  return options;
}

}  // namespace zindle::cli
