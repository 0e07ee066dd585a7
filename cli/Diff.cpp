#include "cli/Diff.h"

#include <algorithm>
#include <vector>

namespace zindle::cli {

namespace {

constexpr std::size_t kContext = 3;

// Whether byte `at` begins a line as patch counts lines (ended by LF alone), or ends the text.
bool AtLine(std::string_view text, std::size_t at) noexcept {
  return at == 0 || at == text.size() || text[at - 1] == '\n';
}

// A hunk's changed part: bytes [a, aEnd) of the text before, [b, bEnd) of the one after, whole
// lines of both; its lines from `line` and `lineAfter` on.
struct Piece {
  std::size_t a, aEnd, b, bEnd;
  std::size_t line = 0, lineAfter = 0, lines = 0, linesAfter = 0;
};

// The runs widened to whole lines of both texts (the bytes they take in are the same in both),
// runs that then touch joined.
std::vector<Piece> Pieces(std::string_view before, std::string_view after,
                          const std::vector<ChangedRun>& runs) {
  std::vector<Piece> pieces;
  for (std::size_t r = 0; r < runs.size();) {
    Piece p{runs[r].was.begin, runs[r].was.end, runs[r].now.begin, runs[r].now.end};
    ++r;
    const std::size_t limit = pieces.empty() ? 0 : pieces.back().aEnd;
    while (p.a > limit && before[p.a - 1] != '\n') --p.a, --p.b;
    // Forward to a line's start in both texts; across a run, which then joins.
    while (!(AtLine(before, p.aEnd) && AtLine(after, p.bEnd))) {
      if (r < runs.size() && p.aEnd == runs[r].was.begin) {
        p.aEnd = runs[r].was.end;
        p.bEnd = runs[r].now.end;
        ++r;
        continue;
      }
      if (p.aEnd == before.size() || p.bEnd == after.size()) break;
      ++p.aEnd, ++p.bEnd;
    }
    if (!pieces.empty() && p.a == limit) {
      pieces.back().aEnd = p.aEnd;
      pieces.back().bEnd = p.bEnd;
    } else {
      pieces.push_back(p);
    }
  }
  // Their lines, counted once over each text.
  std::size_t at = 0, atAfter = 0, line = 0, lineAfter = 0;
  const auto count = [](std::string_view text, std::size_t& from, std::size_t to,
                        std::size_t& lines) {
    lines += static_cast<std::size_t>(std::count(text.begin() + from, text.begin() + to, '\n'));
    from = to;
  };
  for (Piece& p : pieces) {
    count(before, at, p.a, line);
    count(after, atAfter, p.b, lineAfter);
    p.line = line;
    p.lineAfter = lineAfter;
    count(before, at, p.aEnd, line);
    count(after, atAfter, p.bEnd, lineAfter);
    // A last line without its LF is a line too.
    const bool open = p.aEnd == before.size() && p.aEnd > p.a && before.back() != '\n';
    const bool openAfter = p.bEnd == after.size() && p.bEnd > p.b && after.back() != '\n';
    p.lines = line - p.line + (open ? 1 : 0);
    p.linesAfter = lineAfter - p.lineAfter + (openAfter ? 1 : 0);
  }
  return pieces;
}

// Appends the lines of `bytes` (whole lines) each after `mark`.
void AppendLines(char mark, std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    out += mark;
    out.append(bytes.substr(0, end));
    if (lf == std::string_view::npos) out += "\n\\ No newline at end of file\n";
    bytes.remove_prefix(end);
  }
}

// Where the line `n` lines before the one that begins at `at` begins, and how many there were.
std::size_t LinesBack(std::string_view text, std::size_t at, std::size_t& n) {
  std::size_t k = 0;
  for (; k < n && at > 0; ++k) {
    const std::size_t lf = at >= 2 ? text.rfind('\n', at - 2) : std::string_view::npos;
    at = lf == std::string_view::npos ? 0 : lf + 1;
  }
  n = k;
  return at;
}

// Where the line `n` lines after the one that begins at `at` begins, and how many there were.
std::size_t LinesOn(std::string_view text, std::size_t at, std::size_t& n) {
  std::size_t k = 0;
  for (; k < n && at < text.size(); ++k) {
    const std::size_t lf = text.find('\n', at);
    at = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  n = k;
  return at;
}

void AppendRange(std::size_t start, std::size_t count, std::string& out) {
  // A range of no lines names the line before it.
  out += std::to_string(count == 0 ? start : start + 1);
  if (count != 1) {
    out += ',';
    out += std::to_string(count);
  }
}

void AppendHunkHeader(std::size_t fromA, std::size_t countA, std::size_t fromB, std::size_t countB,
                      std::string& out) {
  out += "@@ -";
  AppendRange(fromA, countA, out);
  out += " +";
  AppendRange(fromB, countB, out);
  out += " @@\n";
}

// Appends a file's name as patch and git apply read it from a "---" or "+++" line: with a tab
// after it where it holds a blank (else the name would end there), C-quoted where it holds a quote
// or a control character (a tab or a line end would end it), as git writes names.
void AppendName(std::string_view path, std::string& out) {
  const bool quoted = std::any_of(path.begin(), path.end(), [](char c) {
    return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
  });
  if (!quoted) {
    out.append(path);
    if (path.find(' ') != std::string_view::npos) out += '\t';
    return;
  }
  out += '"';
  for (const char c : path) {
    switch (c) {
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
          const auto byte = static_cast<unsigned char>(c);
          out += '\\';
          out += static_cast<char>('0' + (byte >> 6));
          out += static_cast<char>('0' + ((byte >> 3) & 7));
          out += static_cast<char>('0' + (byte & 7));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

void AppendUnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                       const std::vector<ChangedRun>& runs, std::string& out) {
  const std::vector<Piece> pieces = Pieces(before, after, runs);
  out += "--- ";
  AppendName(path, out);
  out += "\n+++ ";
  AppendName(path, out);
  out += '\n';
  for (std::size_t k = 0; k < pieces.size();) {
    // Changes fewer than twice the context apart share a hunk.
    std::size_t last = k;
    while (last + 1 < pieces.size() &&
           pieces[last + 1].line - (pieces[last].line + pieces[last].lines) < 2 * kContext) {
      ++last;
    }
    const Piece& first = pieces[k];
    const Piece& end = pieces[last];
    std::size_t lead = kContext;
    const std::size_t from = LinesBack(before, first.a, lead);
    std::size_t trail = kContext;
    const std::size_t to = LinesOn(before, end.aEnd, trail);
    AppendHunkHeader(first.line - lead, end.line + end.lines + trail - (first.line - lead),
                     first.lineAfter - lead,
                     end.lineAfter + end.linesAfter + trail - (first.lineAfter - lead), out);
    AppendLines(' ', before.substr(from, first.a - from), out);
    for (std::size_t i = k; i <= last; ++i) {
      if (i > k)
        AppendLines(' ', before.substr(pieces[i - 1].aEnd, pieces[i].a - pieces[i - 1].aEnd), out);
      AppendLines('-', before.substr(pieces[i].a, pieces[i].aEnd - pieces[i].a), out);
      AppendLines('+', after.substr(pieces[i].b, pieces[i].bEnd - pieces[i].b), out);
    }
    AppendLines(' ', before.substr(end.aEnd, to - end.aEnd), out);
    k = last + 1;
  }
}

std::vector<ChangedRun> ChangedRuns(std::string_view before, const LineIndex& beforeLines,
                                    std::string_view after, const LineIndex& afterLines) {
  const auto a = [&](std::size_t i) { return beforeLines.line(before, i); };
  const auto b = [&](std::size_t i) { return afterLines.line(after, i); };
  const std::size_t sizeA = beforeLines.lines();
  const std::size_t sizeB = afterLines.lines();
  std::vector<ChangedRun> runs;
  const auto run = [&](std::size_t first, std::size_t endA, std::size_t endB) {
    runs.push_back({{first, endA - 1},
                    {beforeLines.start(first), beforeLines.start(endA)},
                    {afterLines.start(first), afterLines.start(endB)}});
  };
  if (sizeA == sizeB) {
    for (std::size_t i = 0; i < sizeA;) {
      if (a(i) == b(i)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < sizeA && a(end) != b(end)) ++end;
      run(i, end, end);
      i = end;
    }
    return runs;
  }
  // Other lines: the differing middle, between the common head and tail.
  std::size_t head = 0;
  while (head < sizeA && head < sizeB && a(head) == b(head)) ++head;
  std::size_t tailA = sizeA;
  std::size_t tailB = sizeB;
  while (tailA > head && tailB > head && a(tailA - 1) == b(tailB - 1)) --tailA, --tailB;
  run(head, tailA, tailB);
  return runs;
}

std::vector<std::size_t> ChangedLines(std::string_view before, const LineIndex& beforeLines,
                                      std::string_view after, const LineIndex& afterLines) {
  std::vector<std::size_t> changed;
  for (const ChangedRun& run : ChangedRuns(before, beforeLines, after, afterLines)) {
    // A run of lines only added has no line of its own.
    const std::size_t end = run.lines.last + 1;
    for (std::size_t line = run.lines.first; line < end; ++line) changed.push_back(line);
  }
  return changed;
}

}  // namespace zindle::cli
