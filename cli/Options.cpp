#include "cli/Options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/System.h"

namespace zindle::cli {

const char* const kHelp =
    "Usage: zindle [OPTIONS] [PATH...]\n"
    "Puts the code of ABAP sources into upper or lower case, keeping comments and the text of\n"
    "literals as written. PATH is a file, or a folder walked recursively; with none, or \"-\",\n"
    "standard input is converted to standard output. Settings come from the .zindle files of\n"
    "each file's folder and those above it; the options here go over them.\n"
    "\n"
    "Style:\n"
    "  -u, --upper              code to upper case (the default)\n"
    "  -l, --lower              code to lower case\n"
    "      --keywords=upper     keywords in upper case, every other word of code in lower case\n"
    "      --keywords=lower     keywords in lower case, every other word in upper case\n"
    "      --keep-case          every letter as it is (the default with --indent)\n"
    "      --indent             re-indent statements by the block structure, two blanks a\n"
    "                           level; only the blanks at the start of lines change\n"
    "      --no-indent          leave the start of lines as it is (the default)\n"
    "      --literals=keep      keep the text of literals and templates (the default)\n"
    "      --literals=recase    all of a line before its first \" is code\n"
    "      --line-ends=keep     LF, CR LF and CR end lines, each kept as it is (the default)\n"
    "      --line-ends=crlf     LF, CR LF and CR end lines; every line is written with CR LF\n"
    "      --line-ends=lf       LF, CR LF and CR end lines; every line is written with LF\n"
    "      --like-window        the window's rules exactly: a lone LF is text, Ctrl-Z ends the\n"
    "                           text, CR LF after every line, literals re-cased; no .zindle,\n"
    "                           no off switch (goes with --upper or --lower only)\n"
    "\n"
    "Files:\n"
    "      --include=GLOB       files a folder walk takes (repeatable; default *.abap and\n"
    "                           *.abp); a GLOB with a '/' matches the path from here\n"
    "      --exclude=GLOB       files and folders left out, also when named (repeatable)\n"
    "      --force              take a named file that an exclude or git ignores, and a file\n"
    "                           that is not text\n"
    "      --no-ignore          take the files that git ignores too\n"
    "      --no-config          read no .zindle file\n"
    "      --stdin-filename=PATH  standard input stands for PATH: its settings, its excludes,\n"
    "                           its name in messages\n"
    "      --print-config=PATH  show the settings for PATH and where each comes from\n"
    "      --lines=FIRST:LAST   only the statements with a line in the range, from 1\n"
    "                           (repeatable; one file or standard input)\n"
    "      --changed[=REV]      only the statements with a line added or changed since REV\n"
    "                           (default HEAD), staged or not; new files whole\n"
    "\n"
    "Run:\n"
    "      --lsp                serve the Language Server Protocol on standard input and\n"
    "                           output: formatting, range formatting, diagnostics\n"
    "  -c, --check              write nothing; list the files that would change\n"
    "      --report=files       --check lists files (the default)\n"
    "      --report=lines       --check lists each line that would change, PATH:LINE\n"
    "  -d, --diff               write nothing; show a unified diff of what would change\n"
    "  -j, --jobs=N             files converted at once (default: the number of cores)\n"
    "  -q, --quiet              no summary\n"
    "  -h, --help               this text\n"
    "      --version            the version\n"
    "\n"
    "A comment line \" zindle:off (or * zindle:off) keeps the lines after it as they are, up to\n"
    "a comment line \" zindle:on.\n"
    "\n"
    "Exit status: 0 done or nothing would change, 1 something would change (--check, --diff),\n"
    "2 a usage error, a bad .zindle, a path with no ABAP file, or a file that failed;\n"
    "128 + N when ended by signal N (130 for Ctrl-C).\n";

namespace {

unsigned ParseJobs(std::string_view text) {
  unsigned jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > 1024) {
    throw UsageError("--jobs takes a number from 1 to 1024, not '" + std::string(text) + "'");
  }
  return jobs;
}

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

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = cores == 0 ? 1 : cores;
  bool onlyPaths = false;
  Settings& given = options.commandLine;
  std::vector<std::string> includes;
  std::vector<std::string> excludes;
  // The style options given, for --like-window, which takes none.
  std::string styleOption;
  // One case a command line: a second, other choice is a mistake, not a quiet override.
  const auto chooseCase = [&](const std::string& option, CaseMode mode) {
    if (given.caseMode.value && given.caseMode.origin != option) {
      throw UsageError(given.caseMode.origin + " and " + option +
                       " both choose the case; give one");
    }
    given.caseMode = {mode, option};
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
    const auto style = [&](const std::string& option) {
      if (styleOption.empty()) styleOption = option;
      return option;
    };
    if (name == "-u" || name == "--upper") {
      noValue();
      chooseCase("--upper", CaseMode::Upper);
      options.windowChoice = CaseChoice::Upper;
    } else if (name == "-l" || name == "--lower") {
      noValue();
      chooseCase("--lower", CaseMode::Lower);
      options.windowChoice = CaseChoice::Lower;
    } else if (name == "--keep-case") {
      noValue();
      chooseCase(style(name), CaseMode::Keep);
    } else if (name == "--indent" || name == "--no-indent") {
      noValue();
      given.indent = {name == "--indent", style(name)};
    } else if (name == "--literals") {
      const std::string rule = takeValue();
      if (rule != "keep" && rule != "recase") {
        throw UsageError("--literals is keep or recase, not '" + rule + "'");
      }
      given.literals = {rule == "keep" ? CodeRule::AbapLiterals : CodeRule::FirstQuote,
                        style("--literals=" + rule)};
    } else if (name == "--keywords") {
      const std::string which = takeValue();
      if (which != "upper" && which != "lower") {
        throw UsageError("--keywords is upper or lower, not '" + which + "'");
      }
      chooseCase(style("--keywords=" + which),
                 which == "upper" ? CaseMode::KeywordsUpper : CaseMode::KeywordsLower);
    } else if (name == "--line-ends") {
      const std::string rule = takeValue();
      LineEnds ends = LineEnds::Keep;
      if (rule == "crlf") {
        ends = LineEnds::Crlf;
      } else if (rule == "lf") {
        ends = LineEnds::Lf;
      } else if (rule != "keep") {
        throw UsageError("--line-ends is keep, crlf or lf, not '" + rule + "'");
      }
      given.lineEnds = {ends, style("--line-ends=" + rule)};
    } else if (name == "--like-window") {
      noValue();
      options.likeWindow = true;
    } else if (name == "-c" || name == "--check") {
      noValue();
      options.mode = Mode::Check;
    } else if (name == "-d" || name == "--diff") {
      noValue();
      options.mode = Mode::Diff;
    } else if (name == "--report") {
      const std::string report = takeValue();
      if (report != "files" && report != "lines") {
        throw UsageError("--report is files or lines, not '" + report + "'");
      }
      options.report = report == "lines" ? Report::Lines : Report::Files;
    } else if (name == "-j" || name == "--jobs") {
      options.jobs = ParseJobs(takeValue());
    } else if (name == "--include") {
      includes.push_back(takeValue());
    } else if (name == "--exclude") {
      excludes.push_back(takeValue());
    } else if (name == "--force") {
      noValue();
      options.force = true;
    } else if (name == "--no-ignore") {
      noValue();
      options.useIgnore = false;
    } else if (name == "--no-config") {
      noValue();
      options.useConfig = false;
    } else if (name == "--stdin-filename") {
      options.stdinName = takeValue();
      if (options.stdinName.empty()) throw UsageError("--stdin-filename needs a path");
    } else if (name == "--lines") {
      options.lines.push_back(ParseLines(takeValue()));
    } else if (name == "--changed") {
      // Its value only after '=': `--changed src/` names a folder.
      options.changedSince = value.value_or("HEAD");
      if (options.changedSince->empty()) throw UsageError("--changed= needs a revision");
    } else if (name == "--lsp") {
      noValue();
      options.languageServer = true;
    } else if (name == "--print-config") {
      options.mode = Mode::PrintConfig;
      options.paths.push_back(takeValue());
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
  if (options.report == Report::Lines && options.mode != Mode::Check) {
    throw UsageError("--report=lines goes with --check");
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
  // Globs given here are relative to the working directory.
  const std::string here = AbsolutePath(".");
  for (const std::string& glob : includes) {
    given.includes.push_back({PathGlob(glob, here), "--include=" + glob});
  }
  for (const std::string& glob : excludes) {
    given.excludes.push_back({PathGlob(glob, here), "--exclude=" + glob});
  }
  return options;
}

}  // namespace zindle::cli
