#include "conversion/abap/CodeScanner.h"

#include <array>

#include "conversion/LineCase.h"

namespace zindle::abap {

namespace {

// Bytes that can end a run of code: the delimiters of literals and comments, and the braces that
// close an embedded expression.
constexpr std::array<bool, 256> kCodeStops = [] {
  std::array<bool, 256> stops{};
  for (const unsigned char c : {'\'', '`', '|', '"', '}'}) stops[c] = true;
  return stops;
}();

std::size_t SkipQuoted(const char* line, std::size_t size, std::size_t at, char delimiter) {
  // `at` is just past the opening delimiter; a doubled delimiter stands for one.
  while (at < size) {
    if (line[at] == delimiter) {
      if (at + 1 < size && line[at + 1] == delimiter) {
        at += 2;
        continue;
      }
      return at + 1;
    }
    ++at;
  }
  return size;
}

}  // namespace

void CodeScanner::convertLine(char* line, std::size_t size) {
  if (size > 0 && line[0] == '*') return;
  std::size_t at = 0;
  while (at < size) {
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      // Literal text up to the template's end or an embedded expression.
      while (at < size) {
        const char c = line[at];
        if (c == '\\') {
          at += 2;
          continue;
        }
        if (c == '|') {
          open_.pop_back();
          ++at;
          break;
        }
        if (c == '{') {
          open_.push_back(Open::Expression);
          ++at;
          break;
        }
        ++at;
      }
      if (at >= size) break;
      continue;
    }
    // Code: re-cased up to the next byte that may change what follows.
    std::size_t stop = at;
    while (stop < size && !kCodeStops[static_cast<unsigned char>(line[stop])]) ++stop;
    RecaseCopy(line + at, line + at, stop - at, choice_);
    if (stop == size) return;
    const char c = line[stop];
    at = stop + 1;
    switch (c) {
      case '"':
        return;  // the comment runs to the line end
      case '\'':
      case '`':
        at = SkipQuoted(line, size, at, c);
        break;
      case '|':
        open_.push_back(Open::TemplateText);
        break;
      case '}':
        // Ends the embedded expression; outside one it is an ordinary byte.
        if (!open_.empty()) open_.pop_back();
        break;
      default:
        break;
    }
  }
  // Only an embedded expression goes on over a line break; an open template text is an error
  // that the line keeps.
  if (!open_.empty() && open_.back() == Open::TemplateText) open_.clear();
}

}  // namespace zindle::abap
