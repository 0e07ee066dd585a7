// The seam over POSIX: reading with Linux's read lease as the test for a writer, and saving
// through a replacement only where it keeps everything the file is.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "conversion/files/FileSystem.h"
#include "conversion/files/Posix.h"
#include "conversion/files/ReplacementFile.h"

namespace zindle::files {

const std::error_category& SystemErrors() noexcept { return std::generic_category(); }
int OutOfMemoryError() noexcept { return ENOMEM; }
int ChangedMeanwhileError() noexcept { return ESTALE; }

namespace {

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
    Fail(errno, fileName, Step::Write);
  }
  RequireRegularFile(st, fileName, Step::Write);
  file.fd.reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.fd.valid()) Fail(errno, fileName, Step::Write);
  if (::fstat(file.fd.get(), &file.st) != 0) Fail(errno, fileName, Step::Write);
  RequireRegularFile(file.st, fileName, Step::Write);
  ClearNonBlocking(file.fd.get());
  return true;
}

// Whether renaming over the file can give the same file back: one name only (the others would
// keep the old content), and a folder that lets us replace it (in a sticky folder only the
// file's or the folder's owner may).
bool MayReplace(const std::string& target, const struct stat& st) {
  if (st.st_nlink > 1) return false;
  struct stat folder {};
  if (::stat(DirectoryOf(target).c_str(), &folder) != 0) return false;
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
  RequireRegularFile(st, fileName, Step::Open);
  RefuseIfBeingWritten(fd.get(), fileName);
  // O_NONBLOCK means nothing to a regular file's reads; it stays. Only a large file is worth
  // telling the kernel that it is read straight through.
  if (st.st_size >= (std::int64_t{1} << 20)) ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

FileStamp StampOf(const struct stat& st) {
  constexpr std::int64_t kNano = 1'000'000'000;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec};
}

// A save of bytes known beforehand, of a file read at `readFrom`.
struct Expected {
  std::string_view text;
  const InputFile& readFrom;
};

// Throws ChangedMeanwhile unless the file is still the one that was read: the descriptor it was
// read from shows a write, an append or a removal (its link count and change time); the name,
// through its links and as the last of them, shows another file put in its place; `writing`, the
// descriptor a save in place writes to, must be the same file too.
void RefuseIfChanged(const Expected& expected, const std::string& fileName,
                     const std::string& target, int writing = -1) {
  BeforeReplace(fileName);
  const FileStamp& read = expected.readFrom.stamp();
  struct stat st {};
  if (::fstat(static_cast<int>(expected.readFrom.handle()), &st) != 0 || st.st_nlink == 0 ||
      StampOf(st) != read) {
    FailChanged(fileName);
  }
  if (::stat(fileName.c_str(), &st) != 0 || StampOf(st) != read) FailChanged(fileName);
  if (::lstat(target.c_str(), &st) != 0 || StampOf(st) != read) FailChanged(fileName);
  if (writing >= 0 && (::fstat(writing, &st) != 0 || StampOf(st) != read)) FailChanged(fileName);
}

// Room for `size` bytes from the start of the file open at `fd`, of `oldSize` bytes now, before
// the first of them is written: afterwards only a failing device stops the write part way. Where
// the file system reserves nothing, the old blocks still take a text no longer than they are.
void Reserve(int fd, const std::string& fileName, std::size_t size, off_t oldSize) {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      size > limit.rlim_cur) {
    Fail(EFBIG, fileName, Step::Write, "larger than this process may write");
  }
  if (size == 0) return;
  int error = 0;
#ifdef __linux__
  // Called directly: glibc's posix_fallocate would write a byte into every block instead where
  // the file system cannot reserve, growing the file before we know that the text fits.
  while (::fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) {
      error = errno;
      break;
    }
  }
#else
  error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
#endif
  if (error == 0) return;
  // A reservation that failed part way may have grown the file; its bytes are untouched.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size != oldSize) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
  }
  const bool cannotReserve = error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
  if (cannotReserve && size <= static_cast<std::size_t>(oldSize)) return;
  Fail(cannotReserve ? EOPNOTSUPP : error, fileName, Step::Write,
       cannotReserve ? "it must be written in place, and this file system cannot reserve room "
                       "for the longer text"
                     : "no room for the new text");
}

// Overwrites the file from its start with the whole text, in the room reserved for it, and cuts
// what is left of the old one.
void WriteInPlace(int fd, const std::string& fileName, std::string_view text, off_t oldSize) {
  Reserve(fd, fileName, text.size(), oldSize);
  if (::lseek(fd, 0, SEEK_SET) != 0) Fail(errno, fileName, Step::Write);
  WriteAll(fd, text.data(), text.size(), fileName);
  if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0) Fail(errno, fileName, Step::Write);
}

// Makes the file hold what `write` writes to a descriptor: through a replacement where that keeps
// the file what it is, else in place. With `expected`, only while the file is still what was
// read.
template <typename Write>
void SaveWith(const std::string& fileName, Write&& write, const Expected* expected) {
  const std::string target = FollowLinks(fileName);
  ExistingFile existing;
  if (!OpenExisting(target, fileName, existing)) {
    if (expected != nullptr) RefuseIfChanged(*expected, fileName, target);
    ReplacementFile fresh(target);
    if (!fresh.create()) Fail(errno, fileName, Step::Create);
    fresh.setNewFileMode(fileName);
    write(fresh.fd());
    fresh.commit(fileName);
    return;
  }
  if (MayReplace(target, existing.st)) {
    ReplacementFile replacement(target);
    if (!replacement.create()) {
      if (!FolderRefusesNewFiles(errno)) Fail(errno, fileName, Step::Create);
    } else if (replacement.takeOver(existing.fd.get(), existing.st)) {
      write(replacement.fd());
      if (expected == nullptr) {
        replacement.commit(fileName);
      } else {
        replacement.commit(fileName, [&] { RefuseIfChanged(*expected, fileName, target); });
      }
      return;
    }
  }
  if (expected != nullptr) {
    RefuseIfChanged(*expected, fileName, target, existing.fd.get());
    WriteInPlace(existing.fd.get(), fileName, expected->text, existing.st.st_size);
  } else {
    if (::ftruncate(existing.fd.get(), 0) != 0) Fail(errno, fileName, Step::Write);
    write(existing.fd.get());
  }
  if (::fsync(existing.fd.get()) != 0) Fail(errno, fileName, Step::Write);
  Close(existing.fd, fileName, Step::Write);
}

// Writes to a descriptor, every byte or an error.
class DescriptorOutput final : public Output {
 public:
  DescriptorOutput(int fd, const std::string& fileName) : fd_(fd), fileName_(fileName) {}
  void write(const char* data, std::size_t size) override { WriteAll(fd_, data, size, fileName_); }

 private:
  int fd_;
  const std::string& fileName_;
};

}  // namespace

InputFile::InputFile(const std::string& fileName) : name_(fileName) {
  struct stat st;
  FileDescriptor fd = OpenForReading(fileName, st);
  sizeHint_ = static_cast<std::size_t>(st.st_size);
  stamp_ = StampOf(st);
  handle_ = fd.release();
}

InputFile InputFile::StandardInput(const std::string& name) {
  InputFile input;
  input.name_ = name;
  input.handle_ = STDIN_FILENO;
  input.owned_ = false;
  return input;
}

InputFile::~InputFile() {
  if (owned_ && handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::size_t InputFile::read(char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), into, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) Fail(errno, name_, Step::Read);
  }
}

void InputFile::close() {
  if (!owned_ || handle_ < 0) return;
  FileDescriptor fd(static_cast<int>(std::exchange(handle_, -1)));
  Close(fd, name_, Step::Close);
}

void SaveFile(const std::string& fileName, const std::function<void(Output&)>& write) {
  SaveWith(
      fileName,
      [&](int fd) {
        DescriptorOutput output(fd, fileName);
        write(output);
      },
      nullptr);
}

void SaveFileIfUnchanged(const std::string& fileName, std::string_view text, InputFile& readFrom) {
  const Expected expected{text, readFrom};
  SaveWith(
      fileName, [&](int fd) { WriteAll(fd, text.data(), text.size(), fileName); }, &expected);
}

}  // namespace zindle::files
