// How well `zindle --indent` restores the layout of a folder of code: every statement of every
// file is moved to column 0 (its other lines by the same amount, '"' comment lines between
// statements too), re-indented and compared with the original line by line, per kind of line:
// statement starts, continuation lines, comment lines between statements. The same with each
// statement moved by a random amount instead, and with the code lowered (but for what the keyword
// style keeps as written: style_lowered.h) and flattened through --indent --keywords=upper. The
// originals through --indent --keep-case show where they break the layout themselves; those lines
// are counted apart, and listed by file in MISSES_FILE.
//   indent_restore [FOLDER] [MISSES_FILE] [LINES_FILE]
// LINES_FILE, when given, gets every statement start and comment line that the flattened text does
// not get back at its column: where, the column it came back at, the original line.
//
// The kinds of lines come from a reading of the bench's own (literals, templates, comments and
// '.'), not from the indenter.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/style_lowered.h"
#include "conversion/SourceText.h"

namespace fs = std::filesystem;
using zindle::CaseChoice;
using zindle::CaseStyle;
using zindle::CodeRule;
using zindle::LineEnds;
using zindle::TextRules;

namespace {

// Foreign: a line of another language's body (AMDP, EXEC SQL), which keeps its column as written.
enum class Kind { Blank, Star, Comment, Start, Continuation, Foreign };

struct Line {
  std::string_view text;  // without its line end
  std::string_view end;   // its line end
  Kind kind;
  std::size_t lead;
  std::size_t owner;  // the line whose move a continuation line follows
};

std::size_t Lead(std::string_view line) {
  std::size_t lead = 0;
  while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
  return lead;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return u;
}

// The word that ends another language's body that the statement opens (`METHOD … BY DATABASE …`,
// `EXEC SQL`), or "" when it opens none. `statement` holds its code in upper case, blanks folded.
std::string ForeignEnd(const std::string& statement) {
  if (statement.starts_with("METHOD ") && statement.find(" BY DATABASE ") != std::string::npos)
    return "ENDMETHOD";
  if (statement == "EXEC SQL" || statement.starts_with("EXEC SQL ")) return "ENDEXEC";
  return "";
}

// Lines with their kinds: a statement starts where code begins outside one; '.' outside
// literals, templates and comments ends it.
std::vector<Line> Read(std::string_view text) {
  std::vector<Line> lines;
  bool inStatement = false;
  std::size_t owner = 0;
  std::string statement;   // the code of the statement under way, upper case, blanks folded
  std::string foreignEnd;  // inside another language's body: the word that ends it
  zindle::LineSplitter splitter(text);
  for (zindle::Line bytes{}; splitter.next(bytes);) {
    Line line{text.substr(bytes.begin, bytes.end - bytes.begin),
              text.substr(bytes.end, bytes.next - bytes.end), Kind::Blank, 0, 0};
    line.lead = Lead(line.text);
    const std::size_t index = lines.size();
    if (!foreignEnd.empty()) {
      const std::string first = Upper(line.text.substr(line.lead, foreignEnd.size() + 1));
      if (first == foreignEnd + "." || first == foreignEnd + " " || first == foreignEnd) {
        foreignEnd.clear();
      } else {
        line.kind = Kind::Foreign;
        lines.push_back(line);
        continue;
      }
    }
    if (!line.text.empty() && line.text[0] == '*') {
      line.kind = Kind::Star;
    } else if (line.lead == line.text.size()) {
      line.kind = Kind::Blank;
    } else if (inStatement) {
      line.kind = Kind::Continuation;
      line.owner = owner;
    } else if (line.text[line.lead] == '"') {
      line.kind = Kind::Comment;
    } else {
      line.kind = Kind::Start;
      line.owner = index;
    }
    if (line.kind == Kind::Start || line.kind == Kind::Continuation) {
      // Where statements end; one that begins after a '.' moves with this line.
      const std::string_view s = line.text;
      std::vector<char> open;  // '|' template text, '{' its code
      for (std::size_t i = line.lead; i < s.size(); ++i) {
        const char c = s[i];
        if (!open.empty() && open.back() == '|') {
          if (c == '\\')
            ++i;
          else if (c == '|')
            open.pop_back();
          else if (c == '{')
            open.push_back('{');
          continue;
        }
        if (c == '"') break;
        if (c == '\'' || c == '`') {
          for (++i; i < s.size() && s[i] != c; ++i) {
          }
          inStatement = true;
          continue;
        }
        if (c == '|') {
          open.push_back('|');
          inStatement = true;
          continue;
        }
        if (c == '}' && !open.empty()) {
          open.pop_back();
          continue;
        }
        if (c == ' ') {
          if (!statement.empty() && statement.back() != ' ') statement += ' ';
          continue;
        }
        if (c == '.' && open.empty()) {
          inStatement = false;
          while (!statement.empty() && statement.back() == ' ') statement.pop_back();
          foreignEnd = ForeignEnd(statement);
          statement.clear();
          continue;
        }
        if (!inStatement) owner = line.kind == Kind::Start ? index : line.owner;
        inStatement = true;
        if (open.empty() && statement.size() < 200)
          statement += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      }
      if (!statement.empty() && statement.back() != ' ') statement += ' ';
      // Another language's body begins on the line after the statement that opens it.
      if (!foreignEnd.empty() && inStatement) foreignEnd.clear();
    }
    lines.push_back(line);
  }
  return lines;
}

// The text with each statement's first line at a column `column(line)` gives, its other lines
// moved as far, comment lines between statements at one of their own.
template <typename Column>
std::string Move(const std::vector<Line>& lines, Column column) {
  std::string out;
  std::vector<long> shift(lines.size(), 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    long target = static_cast<long>(l.lead);
    if (l.kind == Kind::Start || l.kind == Kind::Comment) {
      target = column(i);
      shift[i] = target - static_cast<long>(l.lead);
    } else if (l.kind == Kind::Continuation) {
      shift[i] = shift[l.owner];
      target = std::max(0L, static_cast<long>(l.lead) + shift[i]);
    }
    out.append(static_cast<std::size_t>(target), ' ');
    out.append(l.text.substr(l.lead));
    out.append(l.end);
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> lines;
  for (const Line& l : Read(text)) lines.push_back(l.text);
  return lines;
}

std::string Convert(std::string_view text, const TextRules& rules) {
  std::string out;
  zindle::ConvertText(text, rules, out);
  return out;
}

std::string FirstWords(std::string_view line, std::size_t lead, int count) {
  std::string words;
  for (std::size_t i = lead; i < line.size() && count > 0; ++i) {
    const char c = line[i];
    if (c == ' ' || c == '.' || c == ',' || c == ':') {
      if (!words.empty() && words.back() != ' ') {
        words += ' ';
        --count;
      }
      continue;
    }
    words += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// How the statements of SELECTION-SCREEN BEGIN OF BLOCK, TABBED BLOCK, LINE and SCREEN stand:
// the bodies one level in or more (first), and those at the block's column (second).
std::pair<std::size_t, std::size_t> ScreenBlocks(const std::vector<Line>& lines) {
  std::pair<std::size_t, std::size_t> counts;
  std::size_t blockLead = std::string::npos;
  for (const Line& l : lines) {
    if (l.kind != Kind::Start) continue;
    const std::string words = FirstWords(l.text, l.lead, 4);
    if (blockLead != std::string::npos && !words.starts_with("SELECTION-SCREEN END OF")) {
      ++(l.lead > blockLead ? counts.first : counts.second);
    }
    blockLead = std::string::npos;
    for (const char* block : {"BLOCK", "TABBED", "LINE", "SCREEN"}) {
      if (words == std::string("SELECTION-SCREEN BEGIN OF ") + block) blockLead = l.lead;
    }
  }
  return counts;
}

// Why a file lays itself out otherwise than the pretty printer, as far as one rule tells: the
// class builder's layout (its sections at column 0); SELECTION-SCREEN blocks laid out otherwise
// than the set (`flatScreens`: at their column); the includes of a function group's main program
// indented; a whole include indented; TRY's statements one level in; statements a blank off (odd
// columns). Empty when none does.
std::string LaidOutOtherwise(const std::string& name, const std::vector<Line>& lines,
                             bool flatScreens) {
  std::size_t starts = 0, odd = 0;
  std::size_t tryLead = std::string::npos;
  bool tryOneIn = false;
  for (const Line& l : lines) {
    if (l.kind != Kind::Start) continue;
    const std::string words = FirstWords(l.text, l.lead, 4);
    if (starts++ == 0 && l.lead > 0) return "the whole include indented";
    odd += l.lead % 2;
    if (tryLead != std::string::npos && !words.starts_with("CATCH") &&
        !words.starts_with("ENDTRY")) {
      tryOneIn |= l.lead == tryLead + 2;
    }
    tryLead = words == "TRY" ? l.lead : std::string::npos;
    if (l.lead == 0 &&
        (words.starts_with("PUBLIC SECTION") || words.starts_with("PROTECTED SECTION") ||
         words.starts_with("PRIVATE SECTION"))) {
      return "the class builder's layout: sections at column 0";
    }
    if (name.find(".fugr.sapl") != std::string::npos && words.starts_with("INCLUDE") &&
        l.lead > 0) {
      return "a function group's main program with its includes indented";
    }
  }
  const auto [indented, flat] = ScreenBlocks(lines);
  if (flatScreens && indented > 0) return "SELECTION-SCREEN blocks indented";
  if (!flatScreens && flat > 0) return "SELECTION-SCREEN blocks at their column";
  if (tryOneIn) return "TRY's statements one level in, not two";
  if (starts > 0 && odd * 4 > starts) return "statements a blank off, at odd columns";
  return "";
}

bool OnlyLeadDiffers(std::string_view a, std::string_view b, bool anyCase = false) {
  a = a.substr(Lead(a));
  b = b.substr(Lead(b));
  if (!anyCase) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto fold = [](char z) { return z >= 'a' && z <= 'z' ? static_cast<char>(z - 32) : z; };
    return fold(x) == fold(y);
  });
}

struct Count {
  std::size_t all = 0, exact = 0;
  void add(bool ok) {
    ++all;
    exact += ok ? 1 : 0;
  }
  double percent() const { return all == 0 ? 100.0 : 100.0 * exact / all; }
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = argc > 1 ? argv[1] : ZINDLE_CORPUS_DIR;
  const std::string missesFile = argc > 2 ? argv[2] : "indent-misses.txt";
  std::ofstream missedLines;
  if (argc > 3) missedLines.open(argv[3]);
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".abap") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  // The set's own layout of selection screens, as most of its blocks have it.
  std::size_t indentedBlocks = 0, flatBlocks = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto [indented, flat] = ScreenBlocks(Read(text));
    indentedBlocks += indented;
    flatBlocks += flat;
  }
  const bool flatScreens = flatBlocks > indentedBlocks;
  std::printf(
      "SELECTION-SCREEN blocks: %zu with their statements indented, %zu at the block's "
      "column: measured with --screen-blocks=%s\n",
      indentedBlocks, flatBlocks, flatScreens ? "flat" : "indented");
  TextRules keep{CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keep, true};
  keep.flatScreenBlocks = flatScreens;
  TextRules keywords{CaseChoice::Upper, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords,
                     true};
  keywords.flatScreenBlocks = flatScreens;
  std::mt19937 random(20261217);
  Count starts, shuffled, continuations, continuationsRight, comments, checked, keywordLines,
      startsElsewhere, continuationsElsewhere, commentsElsewhere;
  std::size_t broken = 0, leftOfFirst = 0, bytes = 0, flaggedStarts = 0;
  double seconds = 0;
  std::ofstream misses(missesFile);
  std::map<std::string, std::size_t> flaggedFiles;
  std::vector<std::string> otherwise;  // files laid out otherwise, with the cause
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes += text.size();
    const std::vector<Line> lines = Read(text);
    const std::string flat = Move(lines, [](std::size_t) { return 0L; });
    const std::string shuffledText =
        Move(lines, [&](std::size_t) { return static_cast<long>(random() % 13); });
    const auto start = std::chrono::steady_clock::now();
    const std::string restored = Convert(flat, keep);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string reshuffled = Convert(shuffledText, keep);
    const std::string asIs = Convert(text, keep);
    const std::string lowered = zindle::bench::StyleLowered(text);
    const std::string lowFlat = Move(Read(lowered), [](std::size_t) { return 0L; });
    const std::string withKeywords = Convert(lowFlat, keywords);
    const auto r = Split(restored), s = Split(reshuffled), c = Split(asIs), k = Split(withKeywords);
    if (r.size() != lines.size() || s.size() != lines.size() || c.size() != lines.size() ||
        k.size() != lines.size()) {
      std::printf("%s: the number of lines changed\n", file.c_str());
      return 1;
    }
    // The check of the original: lines whose statement the original lays out otherwise.
    std::vector<bool> laidOut(lines.size(), true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      const std::string_view original = l.text;
      broken += OnlyLeadDiffers(original, r[i]) && OnlyLeadDiffers(original, s[i]) &&
                        OnlyLeadDiffers(original, c[i]) && OnlyLeadDiffers(original, k[i], true)
                    ? 0
                    : 1;
      checked.add(c[i] == original);
      if (c[i] != original) {
        ++flaggedFiles[file.string()];
        misses << file.string() << ":" << i + 1 << ":\t" << original << "\n\t=>\t" << c[i] << "\n";
      }
      if (l.kind == Kind::Start || l.kind == Kind::Comment) laidOut[i] = c[i] == original;
    }
    // A file that the check flags and that follows a layout of its own by a rule's evidence.
    const std::string cause = flaggedFiles.contains(file.string())
                                  ? LaidOutOtherwise(file.string(), lines, flatScreens)
                                  : "";
    if (!cause.empty()) {
      otherwise.push_back(std::to_string(flaggedFiles[file.string()]) + "\t" + file.string() +
                          "\t" + cause);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      const std::string_view original = l.text;
      if (cause.empty()) {
        if (l.kind == Kind::Start) startsElsewhere.add(r[i] == original);
        if (l.kind == Kind::Continuation && l.lead >= lines[l.owner].lead) {
          continuationsElsewhere.add(r[i] == original);
        }
        if (l.kind == Kind::Comment) commentsElsewhere.add(r[i] == original);
      }
      keywordLines.add(k[i] == original);
      if (missedLines.is_open() && (l.kind == Kind::Start || l.kind == Kind::Comment) &&
          r[i] != original) {
        missedLines << fs::relative(file, root).string() << ":" << i + 1 << ": column "
                    << Lead(r[i]) << " for " << l.lead << "\t" << original << "\n";
      }
      switch (l.kind) {
        case Kind::Start:
          starts.add(r[i] == original);
          shuffled.add(s[i] == original);
          if (!laidOut[i]) ++flaggedStarts;
          break;
        case Kind::Continuation:
          continuations.add(r[i] == original);
          if (l.lead < lines[l.owner].lead) {
            ++leftOfFirst;
          } else {
            continuationsRight.add(r[i] == original);
          }
          break;
        case Kind::Comment:
          comments.add(r[i] == original);
          break;
        default:
          break;
      }
    }
  }
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const auto& [name, count] : flaggedFiles) ranked.emplace_back(count, name);
  std::sort(ranked.rbegin(), ranked.rend());
  misses << "\nlines --indent --keep-case changes in the originals, by file:\n";
  for (const auto& [count, name] : ranked) misses << count << "\t" << name << "\n";
  std::printf("files: %zu, lines: %zu\n", files.size(), checked.all);
  std::printf(
      "statement starts restored (flattened): %zu of %zu = %.2f %%; the check of the originals "
      "changes %zu of all\n",
      starts.exact, starts.all, starts.percent(), flaggedStarts);
  std::printf("statement starts restored (shuffled): %.2f %%\n", shuffled.percent());
  std::printf(
      "statement starts restored outside the %zu files laid out otherwise (%zu starts): %.2f %%\n",
      otherwise.size(), startsElsewhere.all, startsElsewhere.percent());
  std::printf(
      "outside them: continuation lines (not left of their first) %.2f %%, comment lines "
      "between statements %.2f %% of %zu\n",
      continuationsElsewhere.percent(), commentsElsewhere.percent(), commentsElsewhere.all);
  for (const std::string& f : otherwise) std::printf("  laid out otherwise: %s\n", f.c_str());
  std::printf(
      "continuation lines restored: %zu of %zu = %.2f %%; left of their first line: %zu; of the "
      "others: %.2f %%\n",
      continuations.exact, continuations.all, continuations.percent(), leftOfFirst,
      continuationsRight.percent());
  std::printf("comment lines between statements restored: %zu of %zu = %.2f %%\n", comments.exact,
              comments.all, comments.percent());
  std::printf("the originals through --indent --keep-case: %zu lines changed = %.3f %% (in %s)\n",
              checked.all - checked.exact, 100.0 - checked.percent(), missesFile.c_str());
  std::printf("lowered and flattened, through --indent --keywords=upper: %.2f %% of lines exact\n",
              keywordLines.percent());
  std::printf("lines where more than leading blanks changed: %zu (must be 0)\n", broken);
  std::printf("--indent --keep-case: %.0f MB/s\n", bytes / seconds / 1e6);
  return broken == 0 ? 0 : 1;
}
