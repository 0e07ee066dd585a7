#include "conversion/LineList.h"

#include <cstring>
#include <utility>

#include "conversion/files/LineBuilder.h"

namespace zindle {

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
  constexpr std::size_t kPage = 4096;
  const auto pages = [](std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; };
  return pages(committed_) + pages(count_ * sizeof(std::uint64_t));
}

void LineList::append(std::string_view line) {
  LineBuilder builder(*this);
  builder.dropOpenLine();
  std::size_t room = 0;
  char* tail = builder.freeTail(line.size() + 2, room);
  if (!line.empty()) std::memcpy(tail, line.data(), line.size());
  tail[line.size()] = '\r';
  tail[line.size() + 1] = '\n';
  builder.closeLine(committed_ + line.size(), 2);
}

}  // namespace zindle
