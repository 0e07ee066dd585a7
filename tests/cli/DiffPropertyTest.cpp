// What the formatting's runs are for, over random ABAP-like texts in random styles: the runs and
// the bytes between them rebuild the result; --diff's patch, applied to the text as patch applies
// it, gives the result byte for byte; the language server's edits, applied as an editor applies
// them, give it too. Texts mix LF, CR LF and lone CR, end with or without a line end, hold off
// switches, the class builder's parts, chains, literals and brackets on lines of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../support/EditorText.h"
#include "cli/Diff.h"
#include "cli/LanguageServer.h"
#include "cli/Settings.h"
#include "conversion/SourceText.h"
#include "conversion/text/LineIndex.h"

namespace zindle::cli {
namespace {

using nlohmann::json;

// Lines of code, each a line or more joined by "\n" (each "\n" becomes a random line end).
const char* const kPieces[] = {
    "data a type i.",
    "data: b type c,\n      d type string.",
    "if a = 1.",
    "else.",
    "endif.",
    "  a = 1. b = 2.",
    "if a = 1. c = 3. endif.",
    "x = meth( a\n  ).",
    "y = meth(\n  a = 1\n  b = 2 )\n  .",
    "write 'it''s a text'.",
    "write `tmpl \" no comment`.",
    "z = |a{ b }c|.",
    "* a comment line",
    "\" zindle:off",
    "\" zindle:on",
    "a  =  1.   \" a comment",
    "method m.",
    "endmethod.",
    "class c implementation.",
    "endclass.",
    "loop at t into w.",
    "endloop.",
    "select single * from t into @data(r).",
    "case a.\nwhen 1. b = 2.\nendcase.",
    "",
    "",
    "\t",
    "   ",
    ("class ZCX_A definition\n  public\n  create public .\npublic section.\nprotected section.\n"
     "private section.\nENDCLASS."),
    "perform f using a\n                b.",
    "é = 'ü😀'.",
    "define mac.\n  write &1.\nend-of-definition.",
    "mac a.",
    "try.\ncatch cx_root into data(e).\nendtry.",
    "form f.\nendform.",
    "x = |a{\n b }c|.",
    "select * from t\n  where a = @b\n  into table @data(r).",
    "write 'unclosed",
    "  .",
    ")",
    "a = b( ) \" c\n  + 1.",
    "methods m importing a type i\n  returning value(r) type i.",
    "\f",
    "loop at t into w. endloop.",
};

const char* const kBlank[] = {"", "\t", "   "};

const char* const kEnds[] = {"\n", "\r\n", "\r"};

std::string RandomText(std::mt19937& random) {
  // Now and then a text of a line or two: sides of no lines in a hunk.
  const bool short_ = random() % 8 == 0;
  std::string text = random() % 16 == 0 ? "\xEF\xBB\xBF" : "";  // a byte order mark
  const std::size_t pieces = short_ ? random() % 3 : random() % 24;
  // Mostly one kind of line end per text, sometimes any.
  const int kind = static_cast<int>(random() % 4);
  const auto end = [&] { return kEnds[kind < 3 ? kind : random() % 3]; };
  for (std::size_t p = 0; p < pieces; ++p) {
    // A short text mostly of blank lines, which a rule of no blank lines removes.
    const char* piece = short_ && random() % 2 == 0 ? kBlank[random() % std::size(kBlank)]
                                                    : kPieces[random() % std::size(kPieces)];
    for (const char* c = piece; *c != 0; ++c) {
      if (*c == '\n') {
        text += end();
      } else {
        text += *c;
      }
    }
    if (p + 1 < pieces || random() % 2 == 0) text += end();
  }
  return text;
}

// A style as a .zindle gives it.
std::string RandomStyle(std::mt19937& random) {
  static const char* const kCase[] = {"upper", "lower", "keywords-upper", "keywords-lower", "keep"};
  static const char* const kEndsRule[] = {"keep", "keep", "lf", "crlf"};
  std::string style = std::string("case = ") + kCase[random() % 5] + "\n";
  if (random() % 2 == 0) style += "indent = true\n";
  style += std::string("line-ends = ") + kEndsRule[random() % 4] + "\n";
  if (random() % 3 == 0) style += "keep-generated = false\n";
  static const char* const kMore[] = {"spaces = condense",
                                      "missing-spaces = add",
                                      "declarations-apart = true",
                                      "keep-one-liners = true",
                                      "literals = recase",
                                      "screen-blocks = flat",
                                      "names = keep"};
  if (random() % 3 == 0) style += std::string(kMore[random() % std::size(kMore)]) + "\n";
  switch (random() % 6) {
    case 0:
      style += "layout = clean\n";
      break;
    case 1:
      style += "statements-per-line = one\n";
      break;
    case 2:
      style += "brackets = trailing\n";
      break;
    case 3:
      style += "blank-lines = 0\n";
      break;
    default:
      break;
  }
  if (style.find("keep\n") != std::string::npos && style.find("indent") == std::string::npos) {
    style += "indent = true\n";  // something to do besides the line ends
  }
  return style;
}

// A unified diff applied to `text` as patch applies it, strictly: each hunk where its header says,
// its counts those of its lines, its context and removed lines those of the text. Empty when any
// of that fails, with why in `error`.
std::optional<std::string> Applied(std::string_view text, std::string_view diff,
                                   std::string& error) {
  // The text's lines as patch counts them, each with its LF.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.emplace_back(text.substr(at, end - at));
    at = end;
  }
  // The diff's lines, each without its LF; a "\ No newline" line takes the LF of the one before.
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < diff.size();) {
    std::size_t lf = diff.find('\n', at);
    if (lf == std::string_view::npos) {
      error = "the diff's last line has no end";
      return std::nullopt;
    }
    rows.emplace_back(diff.substr(at, lf - at));
    at = lf + 1;
  }
  if (rows.size() < 2 || rows[0].rfind("--- ", 0) != 0 || rows[1].rfind("+++ ", 0) != 0) {
    error = "no header";
    return std::nullopt;
  }
  std::string out;
  std::size_t next = 0;  // the first line of the text not yet copied
  long long shift = 0;   // lines added less lines removed so far
  for (std::size_t r = 2; r < rows.size();) {
    std::size_t a = 0, b = 0, c = 0, d = 0;
    const std::string& head = rows[r];
    if (head.rfind("@@ -", 0) != 0) {
      error = "not a hunk: " + head;
      return std::nullopt;
    }
    const auto number = [&](std::size_t& at, std::size_t& value) {
      value = 0;
      const std::size_t from = at;
      while (at < head.size() && head[at] >= '0' && head[at] <= '9') {
        value = value * 10 + static_cast<std::size_t>(head[at++] - '0');
      }
      return at > from;
    };
    std::size_t at = 4;
    bool good = number(at, a);
    b = 1;
    if (good && head[at] == ',') good = number(++at, b);
    good = good && head.compare(at, 2, " +") == 0;
    at += 2;
    good = good && number(at, c);
    d = 1;
    if (good && head[at] == ',') good = number(++at, d);
    good = good && head.substr(at) == " @@";
    if (!good) {
      error = "bad hunk header: " + head;
      return std::nullopt;
    }
    // A side of no lines names the line before it.
    const std::size_t from = b == 0 ? a : a - 1;
    const std::size_t fromAfter = d == 0 ? c : c - 1;
    if (a == 0 && b != 0) {
      error = "line 0 with lines: " + head;
      return std::nullopt;
    }
    if (from < next || from > lines.size()) {
      error = "hunk out of order or past the end: " + head;
      return std::nullopt;
    }
    if (static_cast<long long>(fromAfter) != static_cast<long long>(from) + shift) {
      error = "new side misplaced: " + head;
      return std::nullopt;
    }
    for (; next < from; ++next) out += lines[next];
    std::size_t removed = 0, added = 0;
    ++r;
    bool lastOld = false, lastNew = false;
    while (r < rows.size() && rows[r].rfind("@@", 0) != 0) {
      const std::string& row = rows[r++];
      if (row == "\\ No newline at end of file") {
        error = "stray no-newline mark";
        return std::nullopt;
      }
      if (row.empty()) {
        error = "empty row in a hunk";
        return std::nullopt;
      }
      const std::string line = row.substr(1) + "\n";
      const char mark = row[0];
      if (mark == ' ' || mark == '-') {
        if (lastOld) {
          error = "a line after the old side's last";
          return std::nullopt;
        }
        if (next >= lines.size()) {
          error = "hunk past the text's end";
          return std::nullopt;
        }
        // The "\ No newline" mark, if it follows, is checked against the text's own line.
        const std::string& have = lines[next];
        const bool open = have.empty() || have.back() != '\n';
        if ((open ? have + "\n" : have) != line) {
          error = "line " + std::to_string(next + 1) + " differs: " + json(have).dump() + " vs " +
                  json(line).dump();
          return std::nullopt;
        }
        if (open) {
          if (r >= rows.size() || rows[r] != "\\ No newline at end of file") {
            error = "no mark after an open old line";
            return std::nullopt;
          }
          ++r;
          lastOld = true;
          if (mark == ' ') lastNew = true;
        }
        ++next;
        ++removed;
        if (mark == ' ') {
          out += have;
          ++added;
        }
      } else if (mark == '+') {
        if (lastNew) {
          error = "a line after the new side's last";
          return std::nullopt;
        }
        out += line;
        ++added;
        if (r < rows.size() && rows[r] == "\\ No newline at end of file") {
          out.pop_back();
          ++r;
          lastNew = true;
        }
      } else {
        error = "bad row: " + row;
        return std::nullopt;
      }
    }
    if (removed != b || added != d) {
      error = "counts differ from the header: " + head + " has " + std::to_string(removed) + "," +
              std::to_string(added);
      return std::nullopt;
    }
    shift += static_cast<long long>(d) - static_cast<long long>(b);
  }
  for (; next < lines.size(); ++next) out += lines[next];
  return out;
}

// Positions as an editor applies a list of edits: none overlapping, each from the text before.
std::optional<std::string> Edited(const std::string& text, const json& edits, std::string& error) {
  const EditorText editor{text};
  struct Replacement {
    std::size_t from, to;
    std::string with;
  };
  std::vector<Replacement> replacements;
  for (const json& edit : edits) {
    const json& span = edit["range"];
    // A position past its line's end or past the last line is the client's to take as it will.
    for (const json& at : {span["start"], span["end"]}) {
      if (at["line"].get<std::size_t>() >= editor.lineStarts().size() ||
          at["character"].get<std::size_t>() > editor.units(at["line"])) {
        error = "a position off the text: " + edit.dump();
        return std::nullopt;
      }
    }
    const std::size_t from = editor.byteOf(span["start"]["line"], span["start"]["character"]);
    const std::size_t to = editor.byteOf(span["end"]["line"], span["end"]["character"]);
    if (to < from) {
      error = "an edit ends before it starts: " + edit.dump();
      return std::nullopt;
    }
    replacements.push_back({from, to, edit["newText"].get<std::string>()});
  }
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& x, const Replacement& y) { return x.from < y.from; });
  std::string out;
  std::size_t at = 0;
  for (const Replacement& r : replacements) {
    if (r.from < at) {
      error = "edits overlap: " + edits.dump();
      return std::nullopt;
    }
    out.append(text, at, r.from - at);
    out += r.with;
    at = r.to;
  }
  out.append(text, at);
  return out;
}

TEST(DiffPropertyTest, RunsDiffAndEditsGiveTheFormattedText) {
  std::mt19937 random(4711);
  int failures = 0;
  constexpr int kCases = 4000;
  for (int n = 0; n < kCases && failures < 5; ++n) {
    const std::string text = RandomText(random);
    const std::string style = RandomStyle(random);
    TextRules chosen;
    try {
      chosen = RulesOf(ParseConfig(style, "style", "/"));
    } catch (const ConfigError&) {
      continue;  // settings that do not go together
    }
    // Now and then the window's rules, whose runs come from comparing the texts.
    const bool window = random() % 8 == 0;
    const TextRules rules = window ? TextRules{.choice = CaseChoice::Upper,
                                               .lineEnds = LineEnds::Window,
                                               .codeRule = CodeRule::FirstQuote,
                                               .caseStyle = CaseStyle::AllCode}
                                   : chosen;
    const std::size_t lines = LineIndex(text).lines();
    std::vector<LineRange> ranges;
    const bool someLines = !window && lines > 0 && random() % 4 == 0;
    if (someLines) {
      const std::size_t first = random() % lines;
      ranges.push_back({first, first + random() % (lines - first)});
      if (random() % 8 == 0) ranges[0].last = lines + 3;  // past the end, as --lines=N:999 is
      if (random() % 2 == 0 && ranges[0].last + 2 < lines) {
        const std::size_t second = ranges[0].last + 2 + random() % (lines - ranges[0].last - 2);
        ranges.push_back({second, second});
      }
    }
    std::string what = json(text).dump() + " in\n" + (window ? "the window's rules\n" : style);
    if (someLines) {
      for (const LineRange& range : ranges) {
        what += "lines " + std::to_string(range.first + 1) + ":" + std::to_string(range.last + 1) +
                "\n";
      }
    }
    std::string work = text;
    std::string grown;
    std::vector<std::size_t> changed;
    std::vector<ChangedRun> runs;
    const Converted converted =
        Format(work.data(), work.size(), rules, grown, 0, someLines ? &ranges : nullptr,
               window ? nullptr : &changed, window ? nullptr : &runs);
    const std::string result(converted.text);
    if (window && converted.changed)
      runs = ChangedRuns(text, LineIndex(text), result, LineIndex(result));
    // The runs and the bytes between them.
    std::string rebuilt;
    std::size_t was = 0, now = 0;
    bool inOrder = true;
    for (const ChangedRun& run : runs) {
      inOrder = inOrder && was <= run.was.begin && run.was.begin <= run.was.end &&
                run.now.begin <= run.now.end && run.was.end <= text.size() &&
                run.now.end <= result.size() && run.was.begin - was == run.now.begin - now;
      if (!inOrder) break;
      rebuilt.append(text, was, run.was.begin - was);
      rebuilt.append(result, run.now.begin, run.now.end - run.now.begin);
      was = run.was.end;
      now = run.now.end;
    }
    if (inOrder) rebuilt.append(text, was);
    std::vector<std::size_t> ofRuns;
    for (const ChangedRun& run : runs) {
      for (std::size_t line = run.lines.first; line <= run.lines.last; ++line)
        ofRuns.push_back(line);
    }
    if (!window && ofRuns != changed) {
      ++failures;
      ADD_FAILURE() << "the runs' lines are not the changed lines in " << what;
      continue;
    }
    // The lines --check and --report=lines name; where no layout moved a line, those whose bytes
    // differ.
    const LineIndex beforeLines(text), afterLines(result);
    if (!window && !rules.layout.any() && beforeLines.lines() == afterLines.lines()) {
      std::vector<std::size_t> differ;
      for (std::size_t i = 0; i < beforeLines.lines(); ++i) {
        if (beforeLines.line(text, i) != afterLines.line(result, i)) differ.push_back(i);
      }
      if (ofRuns != differ || changed != differ) {
        ++failures;
        ADD_FAILURE() << "changed lines are not those that differ in " << what;
        continue;
      }
    }
    if (!inOrder || rebuilt != result || converted.changed != !runs.empty()) {
      ++failures;
      ADD_FAILURE() << "runs do not rebuild " << what << " result " << json(result).dump();
      continue;
    }
    // --diff's patch.
    if (!runs.empty()) {
      std::string diff;
      AppendUnifiedDiff("p", text, result, runs, diff);
      std::string error;
      const std::optional<std::string> patched = Applied(text, diff, error);
      if (!patched || *patched != result) {
        ++failures;
        ADD_FAILURE() << "the diff does not apply to " << what << error << "\n"
                      << diff << "result " << json(result).dump() << "\npatched "
                      << (patched ? json(*patched).dump() : "");
        continue;
      }
    }
    // The language server's edits of the whole document.
    if (someLines || window) continue;
    const Options options;
    LanguageServer server(options);
    std::vector<std::string> out;
    json initialization = json::object();
    for (std::size_t at = 0; at < style.size();) {
      const std::size_t lf = style.find('\n', at);
      const std::string line = style.substr(at, lf - at);
      const std::size_t eq = line.find(" = ");
      initialization[line.substr(0, eq)] = line.substr(eq + 3);
      at = lf + 1;
    }
    server.handle(json{{"jsonrpc", "2.0"},
                       {"id", 0},
                       {"method", "initialize"},
                       {"params", {{"initializationOptions", initialization}}}}
                      .dump(),
                  out);
    server.handle(json{{"jsonrpc", "2.0"},
                       {"method", "textDocument/didOpen"},
                       {"params",
                        {{"textDocument",
                          {{"uri", "untitled:a.abap"},
                           {"languageId", "abap"},
                           {"version", 1},
                           {"text", text}}}}}}
                      .dump(),
                  out);
    out.clear();
    server.handle(
        json{{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "textDocument/formatting"},
             {"params",
              {{"textDocument", {{"uri", "untitled:a.abap"}}}, {"options", json::object()}}}}
            .dump(),
        out);
    const json answer = json::parse(out.at(0));
    std::string error;
    const std::optional<std::string> edited =
        answer.contains("result") ? Edited(text, answer["result"], error) : std::nullopt;
    if (!edited || *edited != result) {
      ++failures;
      ADD_FAILURE() << "the edits do not give the result for " << what << error << "\n"
                    << answer.dump() << "\nresult " << json(result).dump() << "\nedited "
                    << (edited ? json(*edited).dump() : "");
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace zindle::cli
