#include "conversion/files/PageBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace zindle {

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  if (bytes > SIZE_MAX - unit) throw std::bad_alloc();
  return (bytes + unit - 1) / unit * unit;
}
}  // namespace

void PageBuffer::release() noexcept {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

void PageBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  if (bytes < kHugePage) {
    const std::size_t size = RoundUp(bytes, kPage);
    void* mapped = data_ == nullptr ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                    : ::mremap(data_, capacity_, size, MREMAP_MAYMOVE);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    data_ = mapped;
    capacity_ = size;
    return;
  }
  // Page faults are the main cost of filling fresh memory: ask for huge pages, on a 2 MB
  // boundary so that all of the buffer can have them, and move what is there into place.
  const std::size_t size = RoundUp(bytes, kHugePage);
  const std::size_t span = RoundUp(size, kHugePage) + kHugePage;
  void* reserved =
      ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(reserved);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) ::munmap(reserved, aligned - start);
  if (const std::size_t tail = span - (aligned - start) - size; tail > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* target = reinterpret_cast<void*>(aligned);
  ::madvise(target, size, MADV_HUGEPAGE);
  if (data_ != nullptr) {
    if (::mremap(data_, capacity_, capacity_, MREMAP_MAYMOVE | MREMAP_FIXED, target) ==
        MAP_FAILED) {
      ::munmap(target, size);
      throw std::bad_alloc();
    }
  }
  data_ = target;
  capacity_ = size;
}

}  // namespace zindle
