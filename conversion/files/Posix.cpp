/*
 * POSIX helpers shared by loading and saving: a descriptor that closes itself, refusal of anything
 * but a regular file, writing every byte, splitting and resolving paths, and reading the umask.
 * Every failure goes through Fail with the errno value.
 */
#include "conversion/files/Posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zindle::files {

void FileDescriptor::reset(int fd) noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

void Close(FileDescriptor& fd, const std::string& fileName, Step step) {
  // release() hands the number over first, so the destructor never closes it a second time; EINTR
  // from close is not reported as a failure.
  if (::close(fd.release()) != 0 && errno != EINTR) Fail(errno, fileName, step);
}

void RequireRegularFile(const struct stat& st, const std::string& fileName, Step step) {
  if (S_ISDIR(st.st_mode)) Fail(EISDIR, fileName, step, "it is a folder");
  if (!S_ISREG(st.st_mode)) Fail(EINVAL, fileName, step, "it is not a regular file");
}

void ClearNonBlocking(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& fileName) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno, fileName, Step::Write);
    }
    // A write of 0 bytes while some remain is taken as a full disk; otherwise the loop would spin
    // forever.
    if (written == 0) Fail(ENOSPC, fileName, Step::Write);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // "/a" gives "/" rather than an empty name; "a" gives ".".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FollowLinks(const std::string& fileName) {
  std::string path = fileName;
  // After 40 links in a row the chain is refused with ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // A link's st_size is its target's length, or 255 where it shows 0; one byte more, so that a
    // result filling the whole buffer shows it was cut, and the buffer doubles.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) Fail(errno, fileName, Step::Create);
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);
    }
    // A relative target is taken from the folder of the link that holds it.
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  Fail(ELOOP, fileName, Step::Create);
}

mode_t ProcessUmask() noexcept {
  // Read where the kernel shows it, as setting it to read it back races with other threads.
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  // The umask can only be read by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace zindle::files
