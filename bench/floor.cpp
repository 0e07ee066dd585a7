// The floor for a load and a save: read a file into fresh memory, write it to a new file beside
// the target, fsync and rename. Nothing is converted and nothing is split into lines.
//   zindle_floor IN OUT
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zindle_floor IN OUT\n");
    return 2;
  }
  const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || ::fstat(in, &st) != 0) return 1;
  const auto size = static_cast<std::size_t>(st.st_size);
  // Fresh memory as the line store gets it: 2 MB aligned, in transparent huge pages, so that the
  // floor pays no more page faults than the program measured against it.
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  const std::size_t span = (size + 1 + kHuge - 1) / kHuge * kHuge + kHuge;
  void* memory = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return 1;
  char* data = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(memory) + kHuge - 1) &
                                       ~(std::uintptr_t{kHuge} - 1));
  ::madvise(data, span - kHuge, MADV_HUGEPAGE);
  for (std::size_t got = 0; got < size;) {
    const ssize_t n = ::read(in, data + got, size - got);
    if (n <= 0) return 1;
    got += static_cast<std::size_t>(n);
  }
  ::close(in);
  const std::string temporary = std::string(argv[2]) + ".floor-tmp";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  for (std::size_t put = 0; put < size;) {
    const ssize_t n = ::write(out, data + put, size - put);
    if (n <= 0) return 1;
    put += static_cast<std::size_t>(n);
  }
  if (::fsync(out) != 0 || ::close(out) != 0) return 1;
  return ::rename(temporary.c_str(), argv[2]) == 0 ? 0 : 1;
}
