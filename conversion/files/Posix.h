#pragma once

// The POSIX calls behind loading and saving.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/files/FileSystem.h"

namespace zindle::files {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  int release() noexcept { return std::exchange(fd_, -1); }
  void reset(int fd = -1) noexcept;

 private:
  int fd_;
};

// Closes the file; a failure is reported as the step's.
void Close(FileDescriptor& fd, const std::string& fileName, Step step);

// Anything but a regular file is refused: a FIFO or a device would be read without end, and a
// rename over one would replace the node itself.
void RequireRegularFile(const struct stat& st, const std::string& fileName, Step step);

void ClearNonBlocking(int fd) noexcept;

void WriteAll(int fd, const char* data, std::size_t size, const std::string& fileName);

std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
// Follows a chain of symbolic links to the name that is to be replaced, so that the links stay.
std::string FollowLinks(const std::string& fileName);

mode_t ProcessUmask() noexcept;

}  // namespace zindle::files
