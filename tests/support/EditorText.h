#pragma once

// What an editor holds of a document, kept apart from the server's code, for the tests and the
// fuzz target that hold the language server's text to it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LanguageServer.h"

namespace zindle::cli {

// The editor's side of a document: its lines as the protocol counts them (an end at the very end
// opens an empty last line) and positions in UTF-16 units, kept apart from the server's code.
struct EditorText {
  std::string text;

  std::vector<std::size_t> lineStarts() const {
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))) {
        starts.push_back(k + 1);
      }
    }
    return starts;
  }
  // The byte of a position: past the last line the end, past a line's content its end.
  std::size_t byteOf(std::size_t line, std::size_t units) const {
    const std::vector<std::size_t> starts = lineStarts();
    if (line >= starts.size()) return text.size();
    std::size_t at = starts[line];
    std::size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    while (end > at && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    while (units > 0 && at < end) {
      const auto lead = static_cast<unsigned char>(text[at]);
      const std::size_t bytes = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
      const std::size_t width = bytes == 4 ? 2 : 1;
      if (width > units) break;
      units -= width;
      at += bytes;
    }
    return at;
  }
  // How many UTF-16 units line `line` holds, without its end.
  std::size_t units(std::size_t line) const {
    const std::vector<std::size_t> starts = lineStarts();
    if (line >= starts.size()) return 0;
    std::size_t end = line + 1 < starts.size() ? starts[line + 1] : text.size();
    while (end > starts[line] && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    return Utf16Length(std::string_view(text).substr(starts[line], end - starts[line]));
  }
};

}  // namespace zindle::cli
