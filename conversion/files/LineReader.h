#pragma once

#include <cstddef>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"
#include "conversion/files/LineBuilder.h"

namespace zindle {

// Splits a byte stream into lines and converts them, in the list's own store: the bytes are put
// there once, then re-cased and cut where they lie. The stream may arrive in blocks cut anywhere:
// inside a line, between a CR and its LF, or inside a comment.
class LineReader {
 public:
  LineReader(LineList& lines, CaseChoice choice) noexcept : builder_(lines), choice_(choice) {}

  // Makes room for this many more bytes, so that a file of known size is read into one region.
  void reserve(std::size_t bytes) { builder_.reserveBytes(bytes); }
  // Where the next bytes of the stream are to be written, with room for at least one.
  char* freeTail(std::size_t& room) { return builder_.freeTail(1, room); }
  // Takes `size` bytes that the caller has just written at freeTail(). Returns false
  // once the text has ended at a Ctrl-Z; nothing after it is looked at.
  bool takeTail(std::size_t size);
  // Copies a block to the free tail, then takes it.
  bool feed(const char* data, std::size_t size);
  // Appends the last line when the stream ends without a line end.
  void finish();

 private:
  LineBuilder builder_;
  CaseChoice choice_;
  bool lineOpen_ = false;
  bool inComment_ = false;
  bool afterCr_ = false;
  bool ended_ = false;
};

}  // namespace zindle
