#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "conversion/files/PageBuffer.h"

namespace zindle {

// Windows has no mremap: growing takes fresh pages and moves what is there.
void PageBuffer::release() noexcept {
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
  data_ = nullptr;
  capacity_ = 0;
}

void PageBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  constexpr std::size_t kUnit = std::size_t{64} << 10;
  if (bytes > SIZE_MAX - kUnit) throw std::bad_alloc();
  const std::size_t size = (bytes + kUnit - 1) / kUnit * kUnit;
  void* fresh = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (fresh == nullptr) throw std::bad_alloc();
  if (data_ != nullptr) {
    std::memcpy(fresh, data_, capacity_);
    ::VirtualFree(data_, 0, MEM_RELEASE);
  }
  data_ = fresh;
  capacity_ = size;
}

}  // namespace zindle
