#pragma once

#include <cstddef>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"

namespace zindle {

// Splits a byte stream into lines and converts them, in the list's own store: the bytes are put
// there once, then re-cased and cut where they lie. The stream may arrive in blocks cut anywhere:
// inside a line, between a CR and its LF, or inside a comment.
class LineReader {
 public:
  LineReader(LineList& lines, CaseChoice choice) noexcept : lines_(lines), choice_(choice) {}

  // Takes `size` bytes that the caller has just written at the list's free tail. Returns false
  // once the text has ended at a Ctrl-Z; nothing after it is looked at.
  bool takeTail(std::size_t size);
  // Copies a block to the list's free tail, then takes it.
  bool feed(const char* data, std::size_t size);
  // Appends the last line when the stream ends without a line end.
  void finish();

 private:
  LineList& lines_;
  CaseChoice choice_;
  bool lineOpen_ = false;
  bool inComment_ = false;
  bool afterCr_ = false;
  bool ended_ = false;
};

}  // namespace zindle
