#pragma once

#include <cstddef>
#include <vector>

#include "conversion/abap/FindAny.h"

namespace zindle::abap {

// What is open around a position of a line, innermost last: the literal text of a string
// template, or an embedded expression of one (code).
enum class Open : unsigned char { TemplateText, Expression };

// Where the literal text of a string template from `at` ends: at the '|' that closes the template
// or the '{' of an embedded expression, a '\' escaping the byte after it; `size` when the line
// ends first.
inline std::size_t TemplateTextEnd(const char* line, std::size_t at, std::size_t size) noexcept {
  while (at < size) {
    const char c = line[at];
    if (c == '\\') {
      at += 2;
      continue;
    }
    if (c == '|' || c == '{') return at;
    ++at;
  }
  return size;
}

// Walks one line, without its line end, by ABAP's rules for comments and literals, and tells `on`
// what it passes: on.code(from, to) for each run of code, on.literal(from, to) for a '…' or `…`
// literal, on.templateStart(at) and on.templateEnd(at) at the '|' around a template, and
// on.expressionStart(at) and on.expressionEnd(at) at the braces of an embedded expression, and
// on.comment(at) where a comment begins (it runs to the line end). A '*' in
// the first column makes the line a comment; a '"' in code starts one. `open` carries over to the
// next line only inside an embedded expression: a literal left open at the end of a line keeps its
// bytes, and the next line starts afresh. `readable` is how many bytes from `line` on may be read,
// past its end, to search it faster.
template <typename On>
void WalkLine(const char* line, std::size_t size, std::vector<Open>& open, On& on,
              std::size_t readable = 0) {
  if (size > 0 && line[0] == '*') {
    on.comment(0);
    return;
  }
  std::size_t at = 0;
  while (at < size) {
    if (!open.empty() && open.back() == Open::TemplateText) {
      const std::size_t stop = TemplateTextEnd(line, at, size);
      if (stop >= size) break;
      at = stop + 1;
      if (line[stop] == '|') {
        open.pop_back();
        on.templateEnd(stop);
      } else {
        open.push_back(Open::Expression);
        on.expressionStart(stop);
      }
      continue;
    }
    const std::size_t stop = at + FindAny<'\'', '`', '|', '"', '}'>(
                                      line + at, size - at, readable > at ? readable - at : 0);
    on.code(at, stop);
    if (stop >= size) break;
    const char c = line[stop];
    at = stop + 1;
    if (c == '"') {
      on.comment(stop);  // the comment runs to the line end
      break;
    }
    if (c == '\'' || c == '`') {
      // A doubled delimiter stands for one.
      while (at < size) {
        if (line[at] == c) {
          if (at + 1 < size && line[at + 1] == c) {
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        ++at;
      }
      on.literal(stop, at);
    } else if (c == '|') {
      open.push_back(Open::TemplateText);
      on.templateStart(stop);
    } else if (!open.empty()) {  // '}' ends an embedded expression
      open.pop_back();
      on.expressionEnd(stop);
    } else {
      on.code(stop, stop + 1);  // elsewhere it is code
    }
  }
  if (!open.empty() && open.back() == Open::TemplateText) open.clear();
}

}  // namespace zindle::abap
