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
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({name, isFolder});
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

bool ReadSmallFile(const std::string& path, std::string& text, int& error) {
  error = 0;
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = errno;
    return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error == 0;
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

void PrepareStandardStreams() {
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
      if (errno == EPIPE && stream == Stream::Output) throw OutputClosed{};
      return;  // standard error gone: nothing to tell it
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace zindle::cli
