#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/files/PageBuffer.h"

namespace zindle {

class LineBuilder;

// An ordered list of lines of any bytes (NUL and lone LF included) and any length: appended to,
// read in order, cleared. The lines lie in one contiguous store, each followed by the line end it
// was read with (none, CR or CR LF), so that a file is read straight into the store and written
// straight out of it; one 8-byte word a line records where it ends and how long its line end is.
// No allocation per line. Only a LineBuilder builds lines in the store itself.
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

  // Walks the store in runs for writing: calls emit(bytes, size) with the lines in order, each
  // followed by CR LF, taking lines that were read with CR LF straight from the store.
  template <typename Emit>
  void forEachCrLfRun(Emit&& emit) const;

 private:
  friend class LineBuilder;

  static constexpr std::uint64_t kEndMask = (std::uint64_t{1} << 62) - 1;
  static constexpr std::uint64_t endWord(std::size_t end, unsigned lineEndLength) noexcept {
    return static_cast<std::uint64_t>(end) | (std::uint64_t{lineEndLength} << 62);
  }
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
