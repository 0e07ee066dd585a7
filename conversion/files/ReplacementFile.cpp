#include "conversion/files/ReplacementFile.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zindle::files {

namespace {

// The names of a file's extended attributes; false when they cannot be listed, other than on a
// file system that has none.
bool ListAttributes(int fd, std::vector<std::string>& names) {
  names.clear();
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
    if (got < 0) {
      if (errno == ERANGE) continue;  // grew meanwhile
      return false;
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const std::string_view name(list.c_str() + at);
      if (!name.empty()) names.emplace_back(name);
      at += name.size() + 1;
    }
    return true;
  }
}

bool CopyAttribute(int from, int to, const std::string& name) {
  for (;;) {
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0) {
      if (errno == ERANGE) continue;
      return false;
    }
    return ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
  }
}

void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// The name a replacement has while it is written (a named one), or just before its rename (one
// made without a name).
std::string TemporaryName(const std::string& target) {
  return DirectoryOf(target) + "/." + BaseNameOf(target).substr(0, 200) + ".zindle-XXXXXX";
}

// Whether a file made without a name can be given one: through /proc, as linkat cannot take a
// descriptor alone without a privilege.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool ReplacementFile::create() {
#ifdef O_TMPFILE
  // A file with no name while it is written: a kill that cannot be caught leaves nothing behind.
  if (CanNameUnnamedFiles()) {
    const int fd = ::open(DirectoryOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      fd_.reset(fd);
      unnamed_ = true;
      return true;
    }
    // Only a file system without such files falls back; other refusals are the folder's own.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
#endif
  std::string path = TemporaryName(target_);
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_.reset(fd);
  path_ = std::move(path);
  return true;
}

void ReplacementFile::name(const std::string& fileName) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string from = "/proc/self/fd/" + std::to_string(fd());
  for (int attempt = 0;; ++attempt) {
    std::string path = TemporaryName(target_);
    for (std::size_t k = path.size() - 6; k < path.size(); ++k) {
      path[k] = kLetters[random() % (sizeof kLetters - 1)];
    }
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      path_ = std::move(path);
      unnamed_ = false;
      return;
    }
    if (errno != EEXIST || attempt == 100) Fail(errno, fileName, Step::Create);
  }
}

bool ReplacementFile::takeOver(int existing, const struct stat& st) {
  struct stat mine {};
  if (::fstat(fd(), &mine) != 0) return false;
  if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
      ::fchown(fd(), st.st_uid, st.st_gid) != 0) {
    return false;
  }
  // The attributes the folder gave the new file (an inherited ACL) go; the existing file's come.
  std::vector<std::string> wanted;
  std::vector<std::string> inherited;
  if (!ListAttributes(existing, wanted) || !ListAttributes(fd(), inherited)) return false;
  for (const std::string& name : inherited) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(fd(), name.c_str()) != 0) {
      return false;
    }
  }
  for (const std::string& name : wanted) {
    if (!CopyAttribute(existing, fd(), name)) return false;
  }
  // The mode last, as chown clears the set-id bits; with an ACL it sets the same mask again.
  if (::fchmod(fd(), st.st_mode & 07777) != 0 || ::fstat(fd(), &mine) != 0) return false;
  // A set-group-id bit that the process may not set is dropped without an error.
  return mine.st_uid == st.st_uid && mine.st_gid == st.st_gid &&
         (mine.st_mode & 07777) == (st.st_mode & 07777);
}

void ReplacementFile::setNewFileMode(const std::string& fileName) {
  if (::fchmod(fd(), 0666 & ~ProcessUmask()) != 0) Fail(errno, fileName, Step::Create);
}

void ReplacementFile::commit(const std::string& fileName,
                             const std::function<void()>& beforeRename) {
  if (::fsync(fd()) != 0) Fail(errno, fileName, Step::Write);
  if (unnamed_) name(fileName);
  Close(fd_, fileName, Step::Write);
  if (beforeRename) beforeRename();
  if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(errno, fileName, Step::Replace);
  path_.clear();
  SyncFolder(DirectoryOf(target_));
}

}  // namespace zindle::files
