/*
 * Grows the line list's text store and its array of 64-bit end words on the builder's behalf, and
 * records line ends in them. Growth starts at a page and doubles, so appending stays cheap; every
 * sum of sizes is checked, so an overflow throws std::bad_alloc instead of wrapping to a small
 * request.
 */
#include "conversion/files/LineBuilder.h"

#include <cstdint>
#include <new>

namespace zindle {

namespace {
constexpr std::size_t kPage = 4096;

// From at least one page, doubles until `needed` fits: capacity 0 and needed 10000 give 4096, then
// 8192, then 16384.
std::size_t Grown(std::size_t capacity, std::size_t needed) {
  std::size_t grown = capacity < kPage ? kPage : capacity;
  while (grown < needed) {
    if (grown > SIZE_MAX / 2) throw std::bad_alloc();
    grown *= 2;
  }
  return grown;
}

std::size_t Sum(std::size_t a, std::size_t b) {
  if (a + b < a) throw std::bad_alloc();
  return a + b;
}
}  // namespace

void LineBuilder::reserveBytes(std::size_t extra) {
  lines_.text_.reserve(Sum(lines_.used_, extra));
}

char* LineBuilder::freeTail(std::size_t atLeast, std::size_t& room) {
  PageBuffer& text = lines_.text_;
  const std::size_t needed = Sum(lines_.used_, atLeast);
  if (text.capacity() < needed) text.reserve(Grown(text.capacity(), needed));
  room = text.capacity() - lines_.used_;
  return store() + lines_.used_;
}

std::uint64_t* LineBuilder::reserveEndWords(std::size_t extra) {
  PageBuffer& words = lines_.words_;
  const std::size_t needed = Sum(lines_.count_, extra);
  // The byte count needed * 8 must not wrap either.
  if (needed > SIZE_MAX / sizeof(std::uint64_t)) throw std::bad_alloc();
  if (words.capacity() < needed * sizeof(std::uint64_t)) {
    words.reserve(Grown(words.capacity(), needed * sizeof(std::uint64_t)));
  }
  return static_cast<std::uint64_t*>(words.data()) + lines_.count_;
}

void LineBuilder::closeLine(std::size_t end, unsigned lineEndLength) {
  *reserveEndWords(1) = endWord(end, lineEndLength);
  commitLines(1, end + lineEndLength);
}

void LineBuilder::extendLastLineEnd() noexcept {
  // Requires at least one line; adds 1 << 62 to its end word, which takes the LF into that line's
  // end, and moves the committed end one byte past it.
  static_cast<std::uint64_t*>(lines_.words_.data())[lines_.count_ - 1] += std::uint64_t{1} << 62;
  ++lines_.committed_;
}

}  // namespace zindle
