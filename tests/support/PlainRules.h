#pragma once

// The reading and writing rules applied one byte and one line at a time: slow and plain, to
// check the block reader and the writer against. Header-only, for the tests and the fuzzers.
#include <string>
#include <string_view>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/LineCase.h"

namespace zindle::test {

inline std::vector<std::string> PlainRead(std::string_view bytes, CaseChoice choice) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\r') {
      lines.push_back(ConvertLine(line, choice));
      line.clear();
      open = false;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines.push_back(ConvertLine(line, choice));
  return lines;
}

inline std::string PlainWrite(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace zindle::test
