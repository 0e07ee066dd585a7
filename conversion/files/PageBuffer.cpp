/*
 * A move hands the mapping over and leaves the source empty, so exactly one buffer releases it;
 * move-assignment releases its own pages first and ignores a self-move.
 */
#include "conversion/files/PageBuffer.h"

#include <utility>

namespace zindle {

PageBuffer::~PageBuffer() { release(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

}  // namespace zindle
