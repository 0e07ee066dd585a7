#include "cli/Options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <thread>

namespace zindle::cli {

const char* const kHelp =
    "Usage: zindle [OPTIONS] [PATH...]\n"
    "Puts the code of ABAP sources into upper or lower case, keeping comments and the text of\n"
    "literals as written. PATH is a file, or a folder walked recursively; with none, or \"-\",\n"
    "standard input is converted to standard output.\n"
    "\n"
    "  -u, --upper              code to upper case (the default)\n"
    "  -l, --lower              code to lower case\n"
    "      --keywords=upper     keywords in upper case, every other word of code in lower case\n"
    "      --keywords=lower     keywords in lower case, every other word in upper case\n"
    "      --keep-case          every letter as it is (the default with --indent)\n"
    "      --indent             re-indent statements by the block structure, two blanks a\n"
    "                           level; only the blanks at the start of lines change\n"
    "      --no-indent          leave the start of lines as it is (the default)\n"
    "      --literals=keep      keep the text of literals and templates (the default)\n"
    "      --literals=recase    the window's rule: all of a line before its first \" is code\n"
    "      --line-ends=keep     LF, CR LF and CR end lines, each kept as it is (the default)\n"
    "      --line-ends=crlf     the window's rules: a lone LF is text, Ctrl-Z ends the text,\n"
    "                           every line is written with CR LF\n"
    "  -c, --check              write nothing; list the files that would change\n"
    "  -d, --diff               write nothing; show a unified diff of what would change\n"
    "  -j, --jobs=N             files converted at once (default: the number of cores)\n"
    "      --include=GLOB       files a folder walk takes (repeatable; default *.abap and\n"
    "                           *.abp, in any case)\n"
    "  -q, --quiet              no summary\n"
    "  -h, --help               this text\n"
    "      --version            the version\n"
    "\n"
    "Exit status: 0 done or nothing would change, 1 something would change (--check, --diff),\n"
    "2 a usage error or a file that failed.\n";

namespace {

unsigned ParseJobs(std::string_view text) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > 1024) {
    throw UsageError("--jobs takes a number from 1 to 1024, not '" + std::string(text) + "'");
  }
  return jobs;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = cores == 0 ? 1 : cores;
  bool onlyPaths = false;
  std::optional<CaseChoice> keywords;
  // One case a command line: a second, other choice is a mistake, not a quiet override.
  std::string caseOption;
  const auto chooseCase = [&](const std::string& option) {
    if (!caseOption.empty() && caseOption != option) {
      throw UsageError(caseOption + " and " + option + " both choose the case; give one");
    }
    caseOption = option;
  };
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
    // A long option's value follows '=' or comes as the next argument.
    std::string name = argument;
    std::optional<std::string> value;
    if (argument.starts_with("--")) {
      if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2 && argument[1] == 'j') {
      name = "-j";
      value = argument.substr(2);
    }
    const auto takeValue = [&]() -> std::string {
      if (value) return *value;
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      return arguments[++i];
    };
    const auto noValue = [&] {
      if (value) throw UsageError(name + " takes no value");
    };
    if (name == "-u" || name == "--upper") {
      noValue();
      chooseCase("--upper");
      options.rules.choice = CaseChoice::Upper;
    } else if (name == "-l" || name == "--lower") {
      noValue();
      chooseCase("--lower");
      options.rules.choice = CaseChoice::Lower;
    } else if (name == "--keep-case") {
      noValue();
      chooseCase(name);
      options.rules.caseStyle = CaseStyle::Keep;
    } else if (name == "--indent" || name == "--no-indent") {
      noValue();
      options.rules.indent = name == "--indent";
    } else if (name == "--literals") {
      const std::string rule = takeValue();
      if (rule == "keep") {
        options.rules.codeRule = CodeRule::AbapLiterals;
      } else if (rule == "recase") {
        options.rules.codeRule = CodeRule::FirstQuote;
      } else {
        throw UsageError("--literals is keep or recase, not '" + rule + "'");
      }
    } else if (name == "--keywords") {
      const std::string style = takeValue();
      if (style != "upper" && style != "lower") {
        throw UsageError("--keywords is upper or lower, not '" + style + "'");
      }
      chooseCase("--keywords=" + style);
      keywords = style == "upper" ? CaseChoice::Upper : CaseChoice::Lower;
    } else if (name == "--line-ends") {
      const std::string rule = takeValue();
      if (rule == "keep") {
        options.rules.lineEnds = LineEnds::Keep;
      } else if (rule == "crlf") {
        options.rules.lineEnds = LineEnds::Window;
      } else {
        throw UsageError("--line-ends is keep or crlf, not '" + rule + "'");
      }
    } else if (name == "-c" || name == "--check") {
      noValue();
      options.mode = Mode::Check;
    } else if (name == "-d" || name == "--diff") {
      noValue();
      options.mode = Mode::Diff;
    } else if (name == "-j" || name == "--jobs") {
      options.jobs = ParseJobs(takeValue());
    } else if (name == "--include") {
      options.includes.push_back(takeValue());
    } else if (name == "-q" || name == "--quiet") {
      noValue();
      options.quiet = true;
    } else if (name == "-h" || name == "--help") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else {
      throw UsageError("unknown option '" + argument + "'");
    }
  }
  if (keywords) {
    if (options.rules.codeRule == CodeRule::FirstQuote) {
      throw UsageError("--keywords keeps literals; it does not go with --literals=recase");
    }
    options.rules.caseStyle = CaseStyle::Keywords;
    options.rules.choice = *keywords;
  }
  if (options.rules.indent) {
    if (options.rules.codeRule == CodeRule::FirstQuote) {
      throw UsageError("--indent reads ABAP's literals; it does not go with --literals=recase");
    }
    // Indentation alone changes nothing but the start of lines.
    if (caseOption.empty()) options.rules.caseStyle = CaseStyle::Keep;
  }
  if (options.includes.empty()) options.includes = {"*.abap", "*.abp"};
  if (options.paths.empty()) options.paths.push_back("-");
  return options;
}

}  // namespace zindle::cli
