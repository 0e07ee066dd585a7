#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/PageBuffer.h"

namespace zindle {

// An ordered list of lines of any bytes (NUL and lone LF included) and any length. The lines lie
// in one contiguous store, each followed by the line end it was read with (none, CR or CR LF), so
// that a file is read straight into the store and written straight out of it; one 8-byte word a
// line records where it ends and how long its line end is. No allocation per line.
class LineList {
 public:
  LineList() = default;
  LineList(LineList&& other) noexcept;
  LineList& operator=(LineList&& other) noexcept;

  void append(std::string_view line);
  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  std::string_view operator[](std::size_t i) const noexcept {
    const std::size_t begin = startOf(i);
    return {text() + begin, static_cast<std::size_t>((words()[i] & kEndMask) - begin)};
  }
  void clear() noexcept;

  // Memory that the lines occupy, to the page.
  std::size_t memoryBytes() const noexcept;

  // --- Building lines in the store itself, as a file is read. ---
  // Makes room for this many more bytes, so that a load of a file of known size grows once.
  void reserveBytes(std::size_t extra);
  // Free bytes after the open line, at least `atLeast` of them.
  char* freeTail(std::size_t atLeast, std::size_t& room);
  // Takes n bytes written at freeTail() into the open region.
  void extendOpen(std::size_t n) noexcept { used_ += n; }
  // Forgets open bytes past this offset into the store.
  void truncateOpen(std::size_t end) noexcept { used_ = end; }
  std::size_t openEnd() const noexcept { return used_; }
  std::size_t committedEnd() const noexcept { return committed_; }
  char* store() noexcept { return static_cast<char*>(text_.data()); }
  // Appends the line from committedEnd() to `end`, followed by a line end of 0, 1 or 2 bytes.
  void closeLine(std::size_t end, unsigned lineEndLength);
  // For appending many lines at once: room for `extra` more end words, filled with endWord() and
  // then taken with commitLines(). Nothing is visible before the commit.
  std::uint64_t* reserveEndWords(std::size_t extra);
  static constexpr std::uint64_t endWord(std::size_t end, unsigned lineEndLength) noexcept {
    return static_cast<std::uint64_t>(end) | (std::uint64_t{lineEndLength} << 62);
  }
  void commitLines(std::size_t count, std::size_t committedEnd) noexcept {
    count_ += count;
    committed_ = committedEnd;
    if (used_ < committed_) used_ = committed_;
  }
  // The last line's CR turned out to be followed by its LF.
  void extendLastLineEnd() noexcept;
  void dropOpenLine() noexcept { used_ = committed_; }

  // Walks the store in runs for writing: calls emit(bytes, size) with the lines in order, each
  // followed by CR LF, taking lines that were read with CR LF straight from the store.
  template <typename Emit>
  void forEachCrLfRun(Emit&& emit) const;

 private:
  static constexpr std::uint64_t kEndMask = (std::uint64_t{1} << 62) - 1;
  static unsigned lineEndOf(std::uint64_t word) noexcept {
    return static_cast<unsigned>(word >> 62);
  }

  const char* text() const noexcept { return static_cast<const char*>(text_.data()); }
  const std::uint64_t* words() const noexcept {
    return static_cast<const std::uint64_t*>(words_.data());
  }
  std::size_t startOf(std::size_t i) const noexcept {
    if (i == 0) return 0;
    const std::uint64_t previous = words()[i - 1];
    return static_cast<std::size_t>((previous & kEndMask) + lineEndOf(previous));
  }

  PageBuffer text_;
  PageBuffer words_;
  std::size_t used_ = 0;       // committed lines plus the open region
  std::size_t committed_ = 0;  // after the line end of the last line
  std::size_t count_ = 0;
};

template <typename Emit>
void LineList::forEachCrLfRun(Emit&& emit) const {
  static constexpr char kCrLf[] = "\r\n";
  const std::uint64_t* w = words();
  std::size_t i = 0;
  while (i < count_) {
    const std::size_t begin = startOf(i);
    std::size_t j = i;
    while (j < count_ && lineEndOf(w[j]) == 2) ++j;
    if (j > i) {
      emit(text() + begin, static_cast<std::size_t>((w[j - 1] & kEndMask) + 2 - begin));
      i = j;
      continue;
    }
    emit(text() + begin, static_cast<std::size_t>((w[i] & kEndMask) - begin));
    emit(kCrLf, 2);
    ++i;
  }
}

}  // namespace zindle
