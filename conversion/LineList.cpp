#include "conversion/LineList.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zindle {

namespace {
constexpr std::size_t kPage = 4096;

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

LineList::LineList(LineList&& other) noexcept
    : text_(std::move(other.text_)),
      words_(std::move(other.words_)),
      used_(std::exchange(other.used_, 0)),
      committed_(std::exchange(other.committed_, 0)),
      count_(std::exchange(other.count_, 0)) {}

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    words_ = std::move(other.words_);
    used_ = std::exchange(other.used_, 0);
    committed_ = std::exchange(other.committed_, 0);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

void LineList::clear() noexcept {
  text_.release();
  words_.release();
  used_ = committed_ = count_ = 0;
}

std::size_t LineList::memoryBytes() const noexcept {
  const auto pages = [](std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; };
  return pages(committed_) + pages(count_ * sizeof(std::uint64_t));
}

void LineList::reserveBytes(std::size_t extra) { text_.reserve(Sum(used_, extra)); }

char* LineList::freeTail(std::size_t atLeast, std::size_t& room) {
  const std::size_t needed = Sum(used_, atLeast);
  if (text_.capacity() < needed) text_.reserve(Grown(text_.capacity(), needed));
  room = text_.capacity() - used_;
  return store() + used_;
}

std::uint64_t* LineList::reserveEndWords(std::size_t extra) {
  const std::size_t needed = Sum(count_, extra);
  if (needed > SIZE_MAX / sizeof(std::uint64_t)) throw std::bad_alloc();
  if (words_.capacity() < needed * sizeof(std::uint64_t)) {
    words_.reserve(Grown(words_.capacity(), needed * sizeof(std::uint64_t)));
  }
  return static_cast<std::uint64_t*>(words_.data()) + count_;
}

void LineList::closeLine(std::size_t end, unsigned lineEndLength) {
  *reserveEndWords(1) = endWord(end, lineEndLength);
  commitLines(1, end + lineEndLength);
}

void LineList::extendLastLineEnd() noexcept {
  static_cast<std::uint64_t*>(words_.data())[count_ - 1] += std::uint64_t{1} << 62;
  ++committed_;
}

void LineList::append(std::string_view line) {
  dropOpenLine();
  std::size_t room = 0;
  char* tail = freeTail(line.size() + 2, room);
  if (!line.empty()) std::memcpy(tail, line.data(), line.size());
  tail[line.size()] = '\r';
  tail[line.size() + 1] = '\n';
  closeLine(committed_ + line.size(), 2);
}

}  // namespace zindle
