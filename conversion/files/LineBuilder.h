#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/LineList.h"

namespace zindle {

// Builds lines in a list's own store, as a file is read: bytes are written at the free tail into
// an open region, re-cased where they lie, and cut into lines. Nothing of the open region is ever
// visible in the list; what is still open when the builder goes is dropped.
class LineBuilder {
 public:
  explicit LineBuilder(LineList& lines) noexcept : lines_(lines) {}
  ~LineBuilder() { dropOpenLine(); }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  // Makes room for this many more bytes, so that a load of a file of known size grows once.
  void reserveBytes(std::size_t extra);
  // Free bytes after the open region, at least `atLeast` of them.
  char* freeTail(std::size_t atLeast, std::size_t& room);
  // Takes n bytes written at freeTail() into the open region.
  void extendOpen(std::size_t n) noexcept { lines_.used_ += n; }
  // Forgets open bytes past this offset into the store.
  void truncateOpen(std::size_t end) noexcept { lines_.used_ = end; }
  std::size_t openEnd() const noexcept { return lines_.used_; }
  std::size_t committedEnd() const noexcept { return lines_.committed_; }
  char* store() noexcept { return static_cast<char*>(lines_.text_.data()); }

  // Appends the line from committedEnd() to `end`, followed by a line end of 0, 1 or 2 bytes.
  void closeLine(std::size_t end, unsigned lineEndLength);
  // For appending many lines at once: room for `extra` more end words, filled with endWord() and
  // then taken with commitLines(). Nothing is visible before the commit.
  std::uint64_t* reserveEndWords(std::size_t extra);
  static constexpr std::uint64_t endWord(std::size_t end, unsigned lineEndLength) noexcept {
    return LineList::endWord(end, lineEndLength);
  }
  void commitLines(std::size_t count, std::size_t committedEnd) noexcept {
    lines_.count_ += count;
    lines_.committed_ = committedEnd;
    if (lines_.used_ < committedEnd) lines_.used_ = committedEnd;
  }
  // The last line's CR turned out to be followed by its LF.
  void extendLastLineEnd() noexcept;
  void dropOpenLine() noexcept { lines_.used_ = lines_.committed_; }

 private:
  LineList& lines_;
};

}  // namespace zindle
