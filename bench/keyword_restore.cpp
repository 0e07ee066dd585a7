// How well --keywords=upper restores a folder of code written in that style: every file's code is
// put into lower case (its literals and comments kept, and what the style keeps as written, such
// as pragmas and text symbols, which is in the style in either case: style_lowered.h), restored,
// and compared with the original line by line; and what --keywords=upper --check flags in the
// files as they are.
//   keyword_restore [FOLDER] [MISSES_FILE] [LINES_FILE]
// LINES_FILE, when given, gets every line that does not come back: where, the lowered input, what
// came back and the original.
//
// A line is out of the style, a break of its authors' that no tool can restore, when its code
// has a word in mixed case, an upper-case name with a '_', or is part of a statement that begins
// with a keyword written in lower case (code generated in the other style: `method CONSTRUCTOR.`).
// This rule was fixed before the grammar was tuned; its lines are counted apart.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/style_lowered.h"
#include "conversion/SourceText.h"
#include "conversion/abap/Grammar.h"

namespace fs = std::filesystem;
using zindle::CaseChoice;
using zindle::CaseStyle;
using zindle::CodeRule;
using zindle::LineEnds;

namespace {

// The lines without their ends, as the core splits them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  zindle::LineSplitter splitter(text);
  for (zindle::Line line{}; splitter.next(line);) {
    lines.push_back(text.substr(line.begin, line.end - line.begin));
  }
  return lines;
}

bool WordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '/' || c == '#';
}

// Whether the original breaks the style itself, which no tool can restore: a code word in mixed
// case, or a name in upper case (an upper-case word of code with a '_', not a pragma).
bool OutOfStyle(std::string_view original, std::string_view lowered) {
  for (std::size_t at = 0; at < original.size();) {
    if (!WordByte(original[at])) {
      ++at;
      continue;
    }
    bool upperCode = false;
    bool lower = false;
    bool underscore = false;
    const bool pragma = original[at] == '#';
    std::size_t end = at;
    for (; end < original.size() && WordByte(original[end]); ++end) {
      if (original[end] != lowered[end]) upperCode = true;
      if (original[end] >= 'a' && original[end] <= 'z') lower = true;
      if (original[end] == '_') underscore = true;
    }
    if (upperCode && lower) return true;
    if (upperCode && underscore && !pragma) return true;
    at = end;
  }
  return false;
}

// Whether the line holds part of a statement that begins with a keyword in lower case.
// `statementStart` carries over from line to line (the code so far ended with a '.'), and so does
// `generated` (the statement under way began so).
bool LowerStatementKeyword(std::string_view original, bool& statementStart, bool& generated) {
  const auto& grammar = zindle::abap::Grammar::Get();
  bool found = false;
  if (!original.empty() && original[0] == '*') return false;
  char quote = 0;
  for (std::size_t at = 0; at < original.size();) {
    const char c = original[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
      ++at;
      continue;
    }
    if (c == '"') break;
    if (c == '\'' || c == '`' || c == '|') {
      quote = c;
      statementStart = false;
      ++at;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++at;
      continue;
    }
    if (c == '.') {
      statementStart = true;
      found |= generated;
      generated = false;
      ++at;
      continue;
    }
    if (!WordByte(c)) {
      found |= generated;
      statementStart = false;
      ++at;
      continue;
    }
    std::size_t end = at;
    bool lower = false;
    bool upper = false;
    std::string word;
    for (; end < original.size() && WordByte(original[end]); ++end) {
      lower |= original[end] >= 'a' && original[end] <= 'z';
      upper |= original[end] >= 'A' && original[end] <= 'Z';
      word += static_cast<char>(original[end] >= 'a' && original[end] <= 'z' ? original[end] - 32
                                                                             : original[end]);
    }
    const char next = end < original.size() ? original[end] : ' ';
    if (statementStart && lower && !upper && next != '(' && next != '=' && next != '-' &&
        next != '~' && next != '[' && grammar.statement(grammar.word(word)) != 0) {
      std::size_t after = end;
      while (after < original.size() && original[after] == ' ') ++after;
      if (after >= original.size() || original[after] != '=') generated = true;
    }
    found |= generated;
    statementStart = false;
    at = end;
  }
  return found;
}

std::string WordAt(std::string_view line, std::size_t at) {
  std::size_t begin = at;
  std::size_t end = at;
  while (begin > 0 && WordByte(line[begin - 1])) --begin;
  while (end < line.size() && WordByte(line[end])) ++end;
  return std::string(line.substr(begin, end - begin));
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? argv[1] : ZINDLE_CORPUS_DIR;
  const std::string missesFile = argc > 2 ? argv[2] : "keyword-misses.txt";
  std::ofstream missedLines;
  if (argc > 3) missedLines.open(argv[3]);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".abap") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::size_t lines = 0, exact = 0, broken = 0, outOfStyle = 0, missedOutOfStyle = 0;
  std::size_t upperLines = 0, upperExact = 0, bytes = 0;
  std::size_t checkedFiles = 0, flaggedLines = 0, flaggedOutOfStyle = 0;
  std::map<std::string, std::size_t> causes;
  std::map<std::string, std::string> example;
  double seconds = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes += text.size();
    const std::string lowered = zindle::bench::StyleLowered(text);
    std::string restored;
    const auto start = std::chrono::steady_clock::now();
    zindle::ConvertText(
        lowered, {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords},
        restored);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The files as they are, as --check sees them.
    std::string asIs;
    zindle::ConvertText(
        text, {CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords},
        asIs);
    const auto a = Lines(text), l = Lines(lowered), r = Lines(restored), c = Lines(asIs);
    checkedFiles += asIs != text ? 1 : 0;
    bool statementStart = true;
    bool generatedStatement = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ++lines;
      const bool hasUpperCode = a[i] != l[i];
      upperLines += hasUpperCode ? 1 : 0;
      const bool generated = LowerStatementKeyword(a[i], statementStart, generatedStatement);
      const bool mixed = OutOfStyle(a[i], l[i]) || generated;
      if (a[i] != c[i]) {
        ++flaggedLines;
        flaggedOutOfStyle += mixed ? 1 : 0;
      }
      outOfStyle += mixed ? 1 : 0;
      if (a[i] == r[i]) {
        ++exact;
        upperExact += hasUpperCode ? 1 : 0;
        continue;
      }
      if (missedLines.is_open()) {
        missedLines << fs::relative(file, root).string() << ":" << i + 1
                    << (mixed ? " (not in the style)" : "") << "\n  lowered:  " << l[i]
                    << "\n  restored: " << r[i] << "\n  original: " << a[i] << "\n";
      }
      if (a[i].size() != r[i].size()) {
        ++broken;
        continue;
      }
      for (std::size_t k = 0; k < a[i].size(); ++k) {
        if ((a[i][k] | 0x20) != (r[i][k] | 0x20)) {
          ++broken;
          break;
        }
      }
      if (mixed) {
        ++missedOutOfStyle;
        continue;
      }
      for (std::size_t k = 0; k < a[i].size(); ++k) {
        if (a[i][k] != r[i][k]) {
          const std::string key = WordAt(a[i], k) + " <- " + WordAt(r[i], k);
          if (causes[key]++ == 0)
            example[key] = file.filename().string() + ": " + std::string(a[i]);
          break;
        }
      }
    }
  }
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const auto& [key, count] : causes) ranked.emplace_back(count, key);
  std::sort(ranked.rbegin(), ranked.rend());
  std::ofstream misses(missesFile);
  for (const auto& [count, key] : ranked)
    misses << count << "\t" << key << "\t" << example[key] << "\n";
  const auto percent = [](std::size_t part, std::size_t whole) { return 100.0 * part / whole; };
  std::printf("lines: %zu in %zu files; restored exactly: %zu = %.2f %%\n", lines, files.size(),
              exact, percent(exact, lines));
  std::printf("lines with an upper-case letter in their code: %zu; restored: %.2f %%\n", upperLines,
              percent(upperExact, upperLines));
  std::printf("lines where more than letter case differs: %zu (must be 0)\n", broken);
  std::printf(
      "lines whose original is not in the style (a code word in mixed case, an upper-case name "
      "with a '_', a statement keyword in lower case): %zu, of them "
      "missed: %zu; restored of the lines in the style: %.2f %%\n",
      outOfStyle, missedOutOfStyle, percent(exact, lines - missedOutOfStyle));
  std::printf("missed lines in the style: %zu, by cause in %s\n", lines - exact - missedOutOfStyle,
              missesFile.c_str());
  std::printf(
      "--check on the files as they are: %zu of %zu files flagged, %zu lines, of them %zu not in "
      "the style\n",
      checkedFiles, files.size(), flaggedLines, flaggedOutOfStyle);
  std::printf("--keywords=upper: %.0f MB/s\n", bytes / seconds / 1e6);
  return broken == 0 ? 0 : 1;
}
