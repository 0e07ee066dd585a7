// What the layout rules do to a folder of code, and that they move white space only:
//   layout_check FOLDER [--misses] [--seed=N]
// (--misses: each line the restoration of added blanks misses, with the lines around it;
// --seed: of the perturbations' random draws, 30 unless given)
// - the guarantee: with every rule on (layout = clean) and no case style, each file's code tokens
//   and comments are those it had (a comment's blank after its '"' apart), and a second run
//   changes nothing; the same with --keywords=upper --indent, whose second run changes nothing;
// - the lines each rule changes by itself, counted by cause: how far the set keeps the rules;
//   and that a second run of each rule by itself changes nothing;
// - restoration: the files perturbed the way each rule undoes (random blanks between the tokens
//   of lines that hold single blanks only, as do the nearest lines of code above and below them,
//   blank and comment lines passed, never two lines of code in a row;
//   runs of blank lines; a ')' moved onto a line of its own), then formatted by that rule, line
//   for line against the rule's output of the original;
// - ranges: the edits of ten random ranges of each file, read around each range only (as range
//   formatting reads), against those the whole file's reading gives them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "conversion/SourceText.h"
#include "conversion/abap/Indenter.h"
#include "conversion/abap/Lexer.h"
#include "conversion/abap/Words.h"

namespace fs = std::filesystem;
using zindle::CaseStyle;
using zindle::TextRules;
using zindle::abap::LayoutRules;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Formatted(const std::string& text, const TextRules& rules) {
  std::string out;
  zindle::ConvertText(text, rules, out);
  return out;
}

std::vector<std::size_t> Changed(const std::string& text, const TextRules& rules) {
  std::string work = text;
  std::string grown;
  std::vector<std::size_t> lines;
  zindle::Format(work.data(), work.size(), rules, grown, work.size(), nullptr, &lines);
  return lines;
}

LayoutRules Clean() {
  LayoutRules r;
  r.condense = r.spaceMissing = r.bracketsAtLineEnd = r.oneStatementPerLine = true;
  r.declarationsApart = true;
  r.blankLines = 1;
  return r;
}

TextRules KeepCase(const LayoutRules& layout) {
  return {.caseStyle = CaseStyle::Keep, .layout = layout};
}

struct Line {
  std::string_view text;
  std::string_view end;
};
std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  zindle::LineSplitter splitter(text);
  for (zindle::Line line{}; splitter.next(line);) {
    lines.push_back({text.substr(line.begin, line.end - line.begin),
                     text.substr(line.end, line.next - line.end)});
  }
  return lines;
}

// Lines of `a` not matched in `b`, by their longest common subsequence, within a window around
// the diagonal (the perturbations move lines by a few at most).
std::size_t Unmatched(const std::vector<std::string_view>& a,
                      const std::vector<std::string_view>& b) {
  std::size_t front = 0;
  while (front < a.size() && front < b.size() && a[front] == b[front]) ++front;
  std::size_t back = 0;
  while (back < a.size() - front && back < b.size() - front &&
         a[a.size() - 1 - back] == b[b.size() - 1 - back]) {
    ++back;
  }
  const std::size_t n = a.size() - front - back;
  const std::size_t m = b.size() - front - back;
  if (n == 0) return 0;
  if (n * m > 40'000'000) return n;
  std::vector<std::uint32_t> row(m + 1, 0);
  std::vector<std::uint32_t> prev(m + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      row[j] =
          a[front + i - 1] == b[front + j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
    }
    std::swap(row, prev);
  }
  return n - prev[m];
}

std::vector<std::string_view> Texts(std::string_view text) {
  std::vector<std::string_view> out;
  for (const Line& l : Lines(text)) out.push_back(l.text);
  return out;
}

struct Restore {
  std::size_t touched = 0;
  std::size_t missed = 0;
  std::mt19937 random;  // its own: one perturbation's draws leave the others' as they are
};

// Random blanks before tokens of lines that condense leaves as they are.
std::string AddBlanks(const std::string& text, std::mt19937& random, std::size_t& touched) {
  const std::vector<std::size_t> changed = Changed(text, KeepCase({.condense = true}));
  zindle::abap::Lexer lexer(zindle::abap::Vocabulary::Get().words());
  std::vector<zindle::abap::Token> tokens;
  std::string out;
  std::size_t number = 0;
  auto c = changed.begin();
  const std::vector<Line> all = Lines(text);
  // Lines with a column of their own: a run of blanks after their first token.
  const auto padded = [&](std::size_t n) {
    if (n >= all.size()) return false;
    const std::string_view t = all[n].text;
    const std::size_t lead = t.find_first_not_of(" \t");
    return lead != std::string_view::npos && t.find("  ", lead) != std::string_view::npos;
  };
  // The nearest line of code from line n on, a step at a time: columns line up across blank
  // and comment lines.
  const auto code = [&](std::size_t n, int step) {
    for (; n < all.size(); n += static_cast<std::size_t>(step)) {
      const std::string_view t = all[n].text;
      const std::size_t lead = t.find_first_not_of(" \t");
      if (lead != std::string_view::npos && t[0] != '*' && t[lead] != '"') return n;
    }
    return all.size();
  };
  bool lastTouched = false;  // the last line of code
  for (const Line& line : all) {
    const std::size_t at = out.size();
    out.append(line.text);
    while (c != changed.end() && *c < number) ++c;
    const bool kept = c == changed.end() || *c != number;
    lexer.line(line.text.data(), line.text.size(), line.text.size(), tokens);
    // Single blanks only, between code tokens on a line without a template.
    std::vector<std::size_t> gaps;
    bool plain = kept && !lexer.templated() && !(number > 0 && padded(code(number - 1, -1))) &&
                 !padded(code(number + 1, 1));
    for (std::size_t k = 1; k < tokens.size() && plain; ++k) {
      using zindle::abap::Token;
      const Token& t = tokens[k];
      if (t.kind == Token::TemplateStart || t.kind == Token::Foreign) plain = false;
      if (t.kind == Token::Comment || !t.blankBefore) continue;
      std::size_t start = t.begin;
      if (t.kind == Token::FieldSymbol || t.kind == Token::EscapedName) start -= 1;
      if (t.kind == Token::Pragma) start -= 2;
      if (start >= 2 && line.text[start - 2] == ' ') plain = false;  // a column kept
      if (start >= 1 && line.text[start - 1] == ' ') gaps.push_back(start);
    }
    // Never two lines in a row: blanks added to both could line them up with each other.
    if (plain && !gaps.empty() && !lastTouched && random() % 4 == 0) {
      lastTouched = true;
      const std::size_t gap = gaps[random() % gaps.size()];
      out.insert(at + gap, 1 + random() % 3, ' ');
      ++touched;
    }
    out.append(line.end);
    ++number;
    const std::size_t lead = line.text.find_first_not_of(" \t");
    if (lead != std::string_view::npos && line.text[lead] != '*' && line.text[lead] != '"' &&
        !(plain && lastTouched && out.size() > at &&
          out.compare(at, line.text.size(), line.text) != 0)) {
      lastTouched = false;  // a line of code left as it was
    }
  }
  return out;
}

// Runs of blank lines where one stands.
std::string AddBlankLines(const std::string& text, std::mt19937& random, std::size_t& touched) {
  std::string out;
  for (const Line& line : Lines(text)) {
    out.append(line.text);
    out.append(line.end);
    if (line.text.find_first_not_of(" \t") == std::string_view::npos && !line.end.empty() &&
        random() % 3 == 0) {
      const std::size_t more = 1 + random() % 3;
      for (std::size_t k = 0; k < more; ++k) out.append(line.end);
      touched += more;
    }
  }
  return out;
}

// A ')' or '.' that ends a line of code moved onto a line of its own.
std::string SplitBrackets(const std::string& text, std::mt19937& random, std::size_t& touched) {
  std::string out;
  for (const Line& line : Lines(text)) {
    std::string_view t = line.text;
    const std::size_t lead = t.find_first_not_of(" \t");
    const bool code = lead != std::string_view::npos && t[0] != '*' &&
                      t.find_first_of("\"'`|") == std::string_view::npos;
    if (code && !line.end.empty() && t.size() > lead + 3 && t.back() == ')' &&
        t[t.size() - 2] == ' ' && random() % 3 == 0) {
      std::size_t cut = t.size() - 1;
      while (cut > 0 && t[cut - 1] == ' ') --cut;
      out.append(t.substr(0, cut));
      out.append(line.end);
      out.append(lead + 2, ' ');
      out.append(t.substr(t.size() - 1));
      out.append(line.end);
      ++touched;
      continue;
    }
    out.append(t);
    out.append(line.end);
  }
  return out;
}

// The lines of `back` that differ from `reference`, with the reference's lines around them.
void ShowMisses(const fs::path& path, const std::string& back, const std::string& reference) {
  const std::vector<std::string_view> b = Texts(back);
  const std::vector<std::string_view> r = Texts(reference);
  if (b.size() != r.size()) {
    std::printf("miss: %s: %zu lines against %zu\n", path.c_str(), b.size(), r.size());
    return;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (b[i] == r[i]) continue;
    std::printf("miss: %s:%zu\n", path.c_str(), i + 1);
    for (std::size_t j = i < 3 ? 0 : i - 3; j < std::min(b.size(), i + 4); ++j) {
      std::printf("%s |%.*s\n", j == i ? "want" : "    ", static_cast<int>(r[j].size()),
                  r[j].data());
      if (j == i) std::printf("got  |%.*s\n", static_cast<int>(b[j].size()), b[j].data());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool misses = false;
  unsigned seed = 30;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--misses") {
      misses = true;
    } else if (arg.starts_with("--seed=")) {
      seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
    } else {
      argc = 0;
    }
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: layout_check FOLDER [--misses] [--seed=N]\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".abap" || ext == ".abp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const LayoutRules clean = Clean();
  std::size_t tokenDifferences = 0, notIdempotent = 0, notIdempotentStyled = 0, lines = 0;
  struct Cause {
    const char* name;
    LayoutRules rules;
    std::size_t lines = 0;
    std::size_t notIdempotent = 0;  // files a second run of the rule by itself changes
  };
  std::vector<Cause> causes = {
      {"needless spaces (spaces = condense)", {.condense = true}},
      {"missing spaces (missing-spaces = add)", {.spaceMissing = true}},
      {"a lonely bracket (brackets = trailing)", {.bracketsAtLineEnd = true}},
      {"a second statement (statements-per-line = one)", {.oneStatementPerLine = true}},
      {"extra blank lines (blank-lines = 1)", {.blankLines = 1}},
      {"all of layout = clean", clean},
  };
  Restore spaces{.random = std::mt19937(seed)};
  Restore blankLines{.random = std::mt19937(seed + 1)};
  Restore brackets{.random = std::mt19937(seed + 2)};
  std::mt19937 pick(26);  // apart, so that the perturbations stay what they were
  std::size_t ranges = 0, rangesDiffer = 0;
  for (const fs::path& path : files) {
    const std::string text = Read(path);
    lines += Lines(text).size();
    const std::string once = Formatted(text, KeepCase(clean));
    if (!(zindle::abap::TokensOf(text, true) == zindle::abap::TokensOf(once, true))) {
      ++tokenDifferences;
      std::printf("tokens differ: %s\n", path.c_str());
    }
    if (Formatted(once, KeepCase(clean)) != once) {
      ++notIdempotent;
      std::printf("second run differs: %s\n", path.c_str());
    }
    TextRules styled{.caseStyle = CaseStyle::Keywords, .indent = true, .layout = clean};
    const std::string styledOnce = Formatted(text, styled);
    if (Formatted(styledOnce, styled) != styledOnce) {
      ++notIdempotentStyled;
      std::printf("second styled run differs: %s\n", path.c_str());
    }
    for (Cause& cause : causes) {
      cause.lines += Changed(text, KeepCase(cause.rules)).size();
      const std::string first = Formatted(text, KeepCase(cause.rules));
      if (Formatted(first, KeepCase(cause.rules)) != first) {
        ++cause.notIdempotent;
        std::printf("second run of %s differs: %s\n", cause.name, path.c_str());
      }
    }

    // Four rounds of each perturbation: a figure of some ten thousand lines rather than of the
    // few thousand one round touches.
    const auto restore = [&](Restore& r, const LayoutRules& rules, auto perturb) {
      const std::string reference = Formatted(text, KeepCase(rules));
      for (int round = 0; round < 4; ++round) {
        std::size_t touched = 0;
        const std::string perturbed = perturb(text, r.random, touched);
        if (touched == 0) continue;
        const std::string back = Formatted(perturbed, KeepCase(rules));
        r.touched += touched;
        if (back != reference) {
          r.missed += std::min(touched, Unmatched(Texts(back), Texts(reference)));
          if (misses && &r == &spaces) ShowMisses(path, back, reference);
        }
      }
    };
    restore(spaces, {.condense = true}, AddBlanks);
    restore(blankLines, {.blankLines = 1}, AddBlankLines);
    restore(brackets, {.bracketsAtLineEnd = true}, SplitBrackets);

    const zindle::LineIndex index(text);
    std::vector<std::pair<std::size_t, std::size_t>> statements;
    zindle::abap::StatementLines(text.data(), text.size(), statements);
    for (int k = 0; k < 10 && index.lines() > 0; ++k) {
      const std::size_t first = pick() % index.lines();
      const std::vector<std::pair<std::size_t, std::size_t>> allowed = {
          {first, std::min<std::size_t>(index.lines() - 1, first + pick() % 3)}};
      const auto around = zindle::abap::LayoutEditsAround(text, index, statements, clean, allowed);
      const auto whole = zindle::abap::LayoutEdits(text, clean, &allowed);
      ++ranges;
      const bool same =
          std::equal(around.begin(), around.end(), whole.begin(), whole.end(),
                     [](const auto& a, const auto& b) {
                       return a.edit.at == b.edit.at && a.edit.old == b.edit.old &&
                              a.edit.blanks == b.edit.blanks && a.edit.breaks == b.edit.breaks &&
                              a.edit.mark == b.edit.mark && a.line == b.line &&
                              a.followsIndent == b.followsIndent && a.joins == b.joins;
                     });
      if (!same) {
        ++rangesDiffer;
        std::printf("a range read around it differs: %s lines %zu to %zu\n", path.c_str(),
                    allowed[0].first, allowed[0].second);
      }
    }
  }
  std::printf("%zu files, %zu lines\n", files.size(), lines);
  std::printf(
      "guarantee: %zu files whose tokens differ, %zu whose second run differs, %zu whose "
      "second run with --keywords=upper --indent differs\n",
      tokenDifferences, notIdempotent, notIdempotentStyled);
  for (const Cause& cause : causes) {
    std::printf("lines changed for %s: %zu (%.2f %%); files a second run changes: %zu\n",
                cause.name, cause.lines,
                100.0 * static_cast<double>(cause.lines) /
                    static_cast<double>(std::max<std::size_t>(lines, 1)),
                cause.notIdempotent);
    notIdempotent += cause.notIdempotent;
  }
  const auto show = [](const char* name, const Restore& r) {
    std::printf(
        "restored %s: %zu of %zu touched lines (%.2f %%)\n", name, r.touched - r.missed, r.touched,
        r.touched == 0
            ? 100.0
            : 100.0 * static_cast<double>(r.touched - r.missed) / static_cast<double>(r.touched));
  };
  show("blanks added between tokens", spaces);
  show("blank lines added in runs", blankLines);
  show("brackets split onto their own lines", brackets);
  std::printf("ranges read around them only: %zu of %zu differ from the whole file's reading\n",
              rangesDiffer, ranges);
  return tokenDifferences == 0 && notIdempotent == 0 && rangesDiffer == 0 ? 0 : 1;
}
