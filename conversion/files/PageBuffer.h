#pragma once

#include <cstddef>

namespace zindle {

// Raw memory straight from anonymous mappings. Growing remaps pages instead of copying them, large
// buffers ask for transparent huge pages (a page fault per 2 MB instead of per 4 kB), and pages
// that are never written never take physical memory.
class PageBuffer {
 public:
  PageBuffer() = default;
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;

  void* data() const noexcept { return data_; }
  std::size_t capacity() const noexcept { return capacity_; }
  // Makes the buffer at least this large, keeping its content; throws std::bad_alloc.
  void reserve(std::size_t bytes);
  void release() noexcept;

 private:
  void* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace zindle
