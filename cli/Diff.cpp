#include "cli/Diff.h"

#include <algorithm>
#include <vector>

#include "conversion/SourceText.h"

namespace zindle::cli {

namespace {

constexpr std::size_t kContext = 3;

// Lines as diff and patch count them: ended by LF alone.
std::vector<std::string_view> PatchLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

void AppendLine(char mark, std::string_view line, std::string& out) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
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

}  // namespace

std::vector<std::size_t> ChangedLines(std::string_view before, const LineIndex& beforeLines,
                                      std::string_view after, const LineIndex& afterLines) {
  const auto a = [&](std::size_t i) { return beforeLines.line(before, i); };
  const auto b = [&](std::size_t i) { return afterLines.line(after, i); };
  const std::size_t sizeA = beforeLines.lines();
  const std::size_t sizeB = afterLines.lines();
  std::vector<std::size_t> changed;
  if (sizeA == sizeB) {
    for (std::size_t i = 0; i < sizeA; ++i) {
      if (a(i) != b(i)) changed.push_back(i);
    }
    return changed;
  }
  // Other lines: the differing middle, between the common head and tail.
  std::size_t head = 0;
  while (head < sizeA && head < sizeB && a(head) == b(head)) ++head;
  std::size_t tailA = sizeA;
  std::size_t tailB = sizeB;
  while (tailA > head && tailB > head && a(tailA - 1) == b(tailB - 1)) --tailA, --tailB;
  for (std::size_t i = head; i < tailA; ++i) changed.push_back(i);
  return changed;
}

void AppendUnifiedDiff(std::string_view path, std::string_view before, std::string_view after,
                       std::string& out) {
  const std::vector<std::string_view> a = PatchLines(before);
  const std::vector<std::string_view> b = PatchLines(after);
  out += "--- ";
  out.append(path);
  out += "\n+++ ";
  out.append(path);
  out += '\n';
  if (a.size() != b.size()) {
    // Other line ends: the differing middle, between the common head and tail, is one change.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tailA = a.size();
    std::size_t tailB = b.size();
    while (tailA > head && tailB > head && a[tailA - 1] == b[tailB - 1]) --tailA, --tailB;
    const std::size_t from = head > kContext ? head - kContext : 0;
    const std::size_t after = std::min(a.size() - tailA, kContext);
    AppendHunkHeader(from, tailA + after - from, from, tailB + after - from, out);
    for (std::size_t i = from; i < head; ++i) AppendLine(' ', a[i], out);
    for (std::size_t i = head; i < tailA; ++i) AppendLine('-', a[i], out);
    for (std::size_t i = head; i < tailB; ++i) AppendLine('+', b[i], out);
    for (std::size_t i = tailA; i < tailA + after; ++i) AppendLine(' ', a[i], out);
    return;
  }
  // Re-casing keeps every line where it is, so the lines pair up one to one.
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) changed.push_back(i);
  }
  for (std::size_t k = 0; k < changed.size();) {
    // Changes closer than twice the context share a hunk.
    std::size_t last = k;
    while (last + 1 < changed.size() && changed[last + 1] - changed[last] <= 2 * kContext) ++last;
    const std::size_t from = changed[k] > kContext ? changed[k] - kContext : 0;
    const std::size_t to = std::min(a.size(), changed[last] + 1 + kContext);
    AppendHunkHeader(from, to - from, from, to - from, out);
    for (std::size_t i = from; i < to;) {
      if (a[i] == b[i]) {
        AppendLine(' ', a[i++], out);
        continue;
      }
      std::size_t run = i;
      while (run < to && a[run] != b[run]) ++run;
      for (std::size_t j = i; j < run; ++j) AppendLine('-', a[j], out);
      for (std::size_t j = i; j < run; ++j) AppendLine('+', b[j], out);
      i = run;
    }
    k = last + 1;
  }
}

}  // namespace zindle::cli
