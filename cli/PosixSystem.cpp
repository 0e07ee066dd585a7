#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "cli/System.h"

namespace zindle::cli {

const char kSeparator = '/';

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, int& error) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = errno;
    return false;
  }
  error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool isFolder = entry->d_type == DT_DIR;
    bool isLink = entry->d_type == DT_LNK;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      const bool known = ::lstat((folder + "/" + name).c_str(), &st) == 0;
      isFolder = known && S_ISDIR(st.st_mode);
      isLink = known && S_ISLNK(st.st_mode);
    }
    entries.push_back({name, isFolder, isLink});
  }
  ::closedir(dir);
  return error == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SystemMessage(int error) { return std::strerror(error); }

std::string AbsolutePath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string absolute = resolved;
  std::free(resolved);
  return absolute;
}

SmallFile ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, int& error) {
  error = 0;
  text.clear();
  // Not blocking, so that a FIFO's open does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SmallFile::Missing;
    error = errno;
    return SmallFile::Failed;
  }
  struct stat st;
  SmallFile outcome = SmallFile::Read;
  if (::fstat(fd, &st) != 0) {
    error = errno;
    outcome = SmallFile::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    outcome = SmallFile::NotRegular;
  } else if (static_cast<unsigned long long>(st.st_size) > limit) {
    outcome = SmallFile::TooLarge;
  }
  char chunk[4096];
  while (outcome == SmallFile::Read) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      outcome = SmallFile::Failed;
    } else if (got == 0) {
      break;
    } else if (text.size() + static_cast<std::size_t>(got) > limit) {
      outcome = SmallFile::TooLarge;  // grown since
    } else {
      text.append(chunk, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (outcome != SmallFile::Read) text.clear();
  return outcome;
}

bool IdentifyFile(const std::string& path, FileId& id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

std::string ResolvedPath(const std::string& path) { return AbsolutePath(path); }

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsLeftOver(std::string_view name) {
  // ".NAME.zindle-XXXXXX"
  constexpr std::string_view kMark = ".zindle-";
  return name.size() > 1 + kMark.size() + 6 && name[0] == '.' &&
         name.substr(name.size() - 6 - kMark.size(), kMark.size()) == kMark;
}

namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_readingInput{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  if (g_signal.load() != 0 || g_readingInput.load()) ::_exit(128 + signal);
  g_signal.store(signal);
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // Restarted, so that no call in flight fails for it: the run looks at the flag between files.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int Interrupted() noexcept {
  const int signal = g_signal.load();
  return signal == 0 ? 0 : 128 + signal;
}

void ReadingStandardInput(bool reading) noexcept {
  g_readingInput.store(reading);
  if (reading && g_signal.load() != 0) ::_exit(Interrupted());
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void PrepareStandardStreams() {
  // Standard input held open for writing only, the others for reading only: each fails as a
  // closed one would, and keeps its number from the files opened later.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
  // A closed output pipe is seen as EPIPE, so that a save under way can end cleanly; a file size
  // limit fails the write that meets it.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void WriteStandard(Stream stream, std::string_view text) {
  const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (stream == Stream::Error) return;
      if (errno == EPIPE) throw OutputClosed{};
      OutputFailed failed;
      failed.error = errno;
      throw failed;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void CloseStandardOutput() {
  if (::close(STDOUT_FILENO) == 0 || errno == EINTR) return;
  if (errno == EPIPE) throw OutputClosed{};
  OutputFailed failed;
  failed.error = errno;
  throw failed;
}

}  // namespace zindle::cli
