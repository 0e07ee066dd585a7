#include "conversion/SourceFile.h"
#include "conversion/SourceText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "conversion/files/LineReader.h"
#include "conversion/files/Posix.h"
#include "conversion/files/ReplacementFile.h"

namespace zindle {

using files::Fail;
using files::FileDescriptor;
using files::Step;

IoError::IoError(int osError, const std::string& fileName, std::string_view operation)
    : std::system_error(osError, std::generic_category(),
                        std::string(operation) + " \"" + fileName + "\""),
      operation_(operation) {}

namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// A read lease is refused while any other open file description has the file open for writing:
// that is how Linux tells that another program is writing the file. Where no lease can be taken
// for another reason (not the file's owner, a file system without leases), the file is read.
void RefuseIfBeingWritten(int fd, const std::string& fileName) {
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
  } else if (errno == EAGAIN) {
    Fail(EBUSY, fileName, Step::Open, "another program has it open for writing");
  }
}

// The file as it is before a save: the descriptor is open for writing, which gives exactly the
// refusal that writing in place would meet, so that a rename never replaces a file that may not
// be written.
struct ExistingFile {
  FileDescriptor fd;
  struct stat st {};
};

bool OpenExisting(const std::string& target, const std::string& fileName, ExistingFile& file) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    Fail(errno, fileName, Step::Create);
  }
  files::RequireRegularFile(st, fileName, Step::Create);
  file.fd.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.fd.valid()) Fail(errno, fileName, Step::Create);
  if (::fstat(file.fd.get(), &file.st) != 0) Fail(errno, fileName, Step::Create);
  files::RequireRegularFile(file.st, fileName, Step::Create);
  files::ClearNonBlocking(file.fd.get());
  return true;
}

// Whether renaming over the file can give the same file back: one name only (the others would
// keep the old content), and a folder that lets us replace it (in a sticky folder only the
// file's or the folder's owner may).
bool MayReplace(const std::string& target, const struct stat& st) {
  if (st.st_nlink > 1) return false;
  struct stat folder {};
  if (::stat(files::DirectoryOf(target).c_str(), &folder) != 0) return false;
  const uid_t me = ::geteuid();
  return (folder.st_mode & S_ISVTX) == 0 || me == 0 || me == st.st_uid || me == folder.st_uid;
}

// A folder where no new file may be made still lets a file that may be written be written.
bool FolderRefusesNewFiles(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Opens a file for reading: a regular file that no other program is writing.
FileDescriptor OpenForReading(const std::string& fileName, struct stat& st) {
  // Non-blocking only for the open itself, so that a FIFO cannot hang us before it is refused.
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) Fail(errno, fileName, Step::Open);
  if (::fstat(fd.get(), &st) != 0) Fail(errno, fileName, Step::Open);
  files::RequireRegularFile(st, fileName, Step::Open);
  RefuseIfBeingWritten(fd.get(), fileName);
  // O_NONBLOCK means nothing to a regular file's reads; it stays. Only a large file is worth
  // telling the kernel that it is read straight through.
  if (st.st_size >= (std::int64_t{1} << 20)) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

// Makes the file hold what `write` writes to a descriptor: through a replacement where that keeps
// the file what it is, else in place.
template <typename Write>
void SaveWith(const std::string& fileName, Write&& write) {
  const std::string target = files::FollowLinks(fileName);
  ExistingFile existing;
  if (!OpenExisting(target, fileName, existing)) {
    files::ReplacementFile fresh(target);
    if (!fresh.create()) Fail(errno, fileName, Step::Create);
    fresh.setNewFileMode(fileName);
    write(fresh.fd());
    fresh.commit(fileName);
    return;
  }
  if (MayReplace(target, existing.st)) {
    files::ReplacementFile replacement(target);
    if (!replacement.create()) {
      if (!FolderRefusesNewFiles(errno)) Fail(errno, fileName, Step::Create);
    } else if (replacement.takeOver(existing.fd.get(), existing.st)) {
      write(replacement.fd());
      replacement.commit(fileName);
      return;
    }
  }
  if (::ftruncate(existing.fd.get(), 0) != 0) Fail(errno, fileName, Step::Create);
  write(existing.fd.get());
  if (::fsync(existing.fd.get()) != 0) Fail(errno, fileName, Step::Write);
  files::Close(existing.fd, fileName, Step::Write);
}

}  // namespace

void LoadSourceFile(const std::string& fileName, CaseChoice choice, LineList& lines) {
  struct stat st;
  FileDescriptor fd = OpenForReading(fileName, st);
  try {
    LineReader reader(lines, choice);
    try {
      // One byte more than the file, so that the read that finds its end has room to try.
      reader.reserve(static_cast<std::size_t>(st.st_size) + 1);
    } catch (const std::bad_alloc&) {
      // The store grows as it must; it may still fit.
    }
    for (;;) {
      // Straight into the line store, in blocks that stay in cache while they are converted.
      std::size_t room = 0;
      char* tail = reader.freeTail(room);
      const ssize_t got = ::read(fd.get(), tail, room < kReadBlock ? room : kReadBlock);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, fileName, Step::Read);
      }
      if (got == 0 || !reader.takeTail(static_cast<std::size_t>(got))) break;
    }
    reader.finish();
  } catch (const std::bad_alloc&) {
    Fail(ENOMEM, fileName, Step::Read, "out of memory");
  }
  files::Close(fd, fileName, Step::Close);
}

void SaveSourceFile(const std::string& fileName, const LineList& lines) {
  SaveWith(fileName, [&](int fd) { files::WriteLines(fd, lines, fileName); });
}

void TextBuffer::reserve(std::size_t capacity) {
  constexpr std::size_t kLarge = std::size_t{2} << 20;
  if (capacity <= capacity_) return;
  if (capacity < kLarge) {
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), data_, size_);
    heap_ = std::move(grown);
    data_ = heap_.get();
  } else {
    const bool wasOnHeap = heap_ != nullptr;
    pages_.reserve(capacity);
    data_ = static_cast<char*>(pages_.data());
    if (wasOnHeap) {
      std::memcpy(data_, heap_.get(), size_);
      heap_.reset();
    }
  }
  capacity_ = capacity;
}

void ReadInto(int fd, TextBuffer& text, std::size_t sizeHint, const std::string& name) {
  try {
    // One byte more than expected, so that the read that finds the end has room to try.
    text.reserve(sizeHint + 1 < 65536 ? 65536 : sizeHint + 1);
    for (;;) {
      if (text.size_ == text.capacity_) text.reserve(text.capacity_ * 2);
      const ssize_t got = ::read(fd, text.data_ + text.size_, text.capacity_ - text.size_);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, name, Step::Read);
      }
      if (got == 0) break;
      text.size_ += static_cast<std::size_t>(got);
    }
  } catch (const std::bad_alloc&) {
    Fail(ENOMEM, name, Step::Read, "out of memory");
  }
}

TextBuffer ReadSourceText(const std::string& fileName) {
  struct stat st;
  FileDescriptor fd = OpenForReading(fileName, st);
  TextBuffer text;
  ReadInto(fd.get(), text, static_cast<std::size_t>(st.st_size), fileName);
  files::Close(fd, fileName, Step::Close);
  return text;
}

TextBuffer ReadSourceDescriptor(int fd, const std::string& name) {
  TextBuffer text;
  ReadInto(fd, text, 0, name);
  return text;
}

void SaveSourceText(const std::string& fileName, std::string_view text) {
  SaveWith(fileName, [&](int fd) { files::WriteAll(fd, text.data(), text.size(), fileName); });
}

}  // namespace zindle
