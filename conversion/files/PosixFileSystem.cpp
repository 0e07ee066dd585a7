// The seam over POSIX: reading with Linux's read lease as the test for a writer, and saving
// through a replacement only where it keeps everything the file is.
#include <fcntl.h>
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

// Makes the file hold what `write` writes to a descriptor: through a replacement where that keeps
// the file what it is, else in place.
template <typename Write>
void SaveWith(const std::string& fileName, Write&& write) {
  const std::string target = FollowLinks(fileName);
  ExistingFile existing;
  if (!OpenExisting(target, fileName, existing)) {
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
      replacement.commit(fileName);
      return;
    }
  }
  if (::ftruncate(existing.fd.get(), 0) != 0) Fail(errno, fileName, Step::Write);
  write(existing.fd.get());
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
  SaveWith(fileName, [&](int fd) {
    DescriptorOutput output(fd, fileName);
    write(output);
  });
}

}  // namespace zindle::files
