#include "conversion/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "conversion/LineReader.h"

namespace zindle {

IoError::IoError(int osError, std::string fileName, std::string_view operation)
    : std::system_error(osError, std::generic_category(),
                        std::string(operation) + " \"" + fileName + "\""),
      fileName_(std::move(fileName)) {}

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;

[[noreturn]] void Fail(int osError, const std::string& fileName, std::string_view operation) {
  throw IoError(osError, fileName, operation);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const noexcept { return fd_; }
  int release() noexcept { return std::exchange(fd_, -1); }
  void reset(int fd) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

void CloseOrFail(FileDescriptor& fd, const std::string& fileName) {
  if (::close(fd.release()) != 0 && errno != EINTR) Fail(errno, fileName, "Cannot close file");
}

// Anything but a regular file is refused: a FIFO or a device would be read without end, and a
// rename over one would replace the node itself.
void RequireRegularFile(const struct stat& st, const std::string& fileName,
                        std::string_view operation) {
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, fileName, std::string(operation) + " (it is a folder)");
  if (!S_ISREG(st.st_mode)) {
    Fail(EINVAL, fileName, std::string(operation) + " (it is not a regular file)");
  }
}

void ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& fileName) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, fileName, "Cannot write file");
    }
    if (written == 0) Fail(ENOSPC, fileName, "Cannot write file");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void WriteLines(int fd, const LineList& lines, const std::string& fileName) {
  // Small pieces are gathered into one large write; runs longer than the buffer go out straight
  // from the line store.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
  std::size_t filled = 0;
  lines.forEachCrLfRun([&](const char* data, std::size_t size) {
    if (kBlockSize - filled < size) {
      WriteAll(fd, buffer.get(), filled, fileName);
      filled = 0;
      if (size >= kBlockSize) {
        WriteAll(fd, data, size, fileName);
        return;
      }
    }
    std::memcpy(buffer.get() + filled, data, size);
    filled += size;
  });
  WriteAll(fd, buffer.get(), filled, fileName);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the name that is to be replaced, so that the links stay.
std::string FollowLinks(const std::string& fileName) {
  std::string path = fileName;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) Fail(errno, fileName, "Cannot create file");
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  Fail(ELOOP, fileName, "Cannot create file");
}

mode_t ProcessUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class TemporaryFile {
 public:
  // Returns false with errno set when no file can be made in the folder.
  bool create(const std::string& target) {
    std::string base = BaseNameOf(target).substr(0, 200);
    path_ = DirectoryOf(target) + "/." + base + ".zindle-XXXXXX";
    const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd < 0) {
      path_.clear();
      return false;
    }
    fd_.reset(fd);
    return true;
  }
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int fd() const noexcept { return fd_.get(); }
  FileDescriptor& descriptor() noexcept { return fd_; }
  const std::string& path() const noexcept { return path_; }
  void keep() noexcept { path_.clear(); }

 private:
  FileDescriptor fd_;
  std::string path_;
};

void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

void LoadSourceFile(const std::string& fileName, CaseChoice choice, LineList& lines) {
  // Non-blocking only for the open itself, so that a FIFO cannot hang us before it is refused.
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) Fail(errno, fileName, "Cannot open file");
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) Fail(errno, fileName, "Cannot open file");
  RequireRegularFile(st, fileName, "Cannot open file");
  ClearNonBlocking(fd.get());
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  struct DropOpenLine {
    LineList& lines;
    ~DropOpenLine() { lines.dropOpenLine(); }
  } dropOpenLine{lines};
  try {
    try {
      // One byte more than the file, so that the read that finds its end has room to try.
      lines.reserveBytes(static_cast<std::size_t>(st.st_size) + 1);
    } catch (const std::bad_alloc&) {
      // The store grows as it must; it may still fit.
    }
    LineReader reader(lines, choice);
    for (;;) {
      // Straight into the line store, in blocks that stay in cache while they are converted.
      std::size_t room = 0;
      char* tail = lines.freeTail(1, room);
      const ssize_t got = ::read(fd.get(), tail, room < kBlockSize ? room : kBlockSize);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, fileName, "Cannot read file");
      }
      if (got == 0 || !reader.takeTail(static_cast<std::size_t>(got))) break;
    }
    reader.finish();
  } catch (const std::bad_alloc&) {
    Fail(ENOMEM, fileName, "Out of memory while reading file");
  }
  CloseOrFail(fd, fileName);
}

void SaveSourceFile(const std::string& fileName, const LineList& lines) {
  const std::string target = FollowLinks(fileName);

  FileDescriptor existing;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    RequireRegularFile(st, fileName, "Cannot create file");
    // Opening it for writing, without truncating, gives exactly the refusal that writing in place
    // would meet: a rename could otherwise replace a file that we may not write.
    existing.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (existing.get() < 0) Fail(errno, fileName, "Cannot create file");
    if (::fstat(existing.get(), &st) != 0) Fail(errno, fileName, "Cannot create file");
    RequireRegularFile(st, fileName, "Cannot create file");
  } else if (errno != ENOENT) {
    Fail(errno, fileName, "Cannot create file");
  }
  const bool exists = existing.get() >= 0;

  TemporaryFile temporary;
  // Another name of a hard-linked file would keep the old content after a rename.
  bool inPlace = exists && st.st_nlink > 1;
  if (!inPlace && !temporary.create(target)) {
    const int error = errno;
    if (!exists || (error != EACCES && error != EPERM && error != EROFS)) {
      Fail(error, fileName, "Cannot create file");
    }
    inPlace = true;
  }

  if (inPlace) {
    ClearNonBlocking(existing.get());
    if (::ftruncate(existing.get(), 0) != 0) Fail(errno, fileName, "Cannot create file");
    WriteLines(existing.get(), lines, fileName);
    CloseOrFail(existing, fileName);
    return;
  }

  if (exists) {
    // Owner and group only where the process may set them; the mode after, as chown clears
    // set-id bits.
    if (::fchown(temporary.fd(), st.st_uid, st.st_gid) != 0) {
      [[maybe_unused]] const int ignored =
          ::fchown(temporary.fd(), static_cast<uid_t>(-1), st.st_gid);
    }
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~ProcessUmask());
  if (::fchmod(temporary.fd(), mode) != 0) Fail(errno, fileName, "Cannot create file");
  WriteLines(temporary.fd(), lines, fileName);
  if (::fsync(temporary.fd()) != 0) Fail(errno, fileName, "Cannot write file");
  CloseOrFail(temporary.descriptor(), fileName);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
    Fail(errno, fileName, "Cannot replace file");
  }
  temporary.keep();
  existing.reset(-1);
  SyncFolder(DirectoryOf(target));
}

}  // namespace zindle
