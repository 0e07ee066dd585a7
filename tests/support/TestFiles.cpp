#include "support/TestFiles.h"

#include "support/Limits.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zindle::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zindle-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ToVector(const LineList& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) out.emplace_back(lines[i]);
  return out;
}

LineList FromVector(const std::vector<std::string>& lines) {
  LineList list;
  for (const auto& line : lines) list.append(line);
  return list;
}

LineList NumberedLines(std::size_t count) {
  LineList lines;
  for (std::size_t i = 0; i < count; ++i) lines.append("WRITE 'line " + std::to_string(i) + "'.");
  return lines;
}

std::string NumberedSource(std::size_t bytes) {
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i)
    text += "write 'line " + std::to_string(i) + "'.\r\n";
  return text;
}

void Require(bool condition, const std::string& reason) {
  if (!condition) throw std::runtime_error(reason);
}

namespace {
// Sets the child up; gives why it could not be, or nothing.
std::string SetUpChild(const ChildSetup& setup) {
  if (setup.fileSizeLimit > 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {setup.fileSizeLimit, setup.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit the file size here";
  }
  if (setup.memoryHeadroom > 0) {
    const rlim_t size = AddressSpaceInUse() + setup.memoryHeadroom;
    const struct rlimit limit = {size, size};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return "cannot limit the address space here";
  }
  if (setup.unprivileged && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGid) != 0 || ::setuid(kNobodyUid) != 0)) {
    return "cannot become an unprivileged user";
  }
  return {};
}
}  // namespace

ChildOutcome InChild(const std::function<void()>& body, const ChildSetup& setup) {
  int report[2];
  if (::pipe(report) != 0) return {-1, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid < 0) return {-1, "fork failed"};
  if (pid == 0) {
    ::close(report[0]);
    int status = 0;
    std::string reason = SetUpChild(setup);
    if (!reason.empty()) {
      status = 77;
    } else {
      try {
        body();
      } catch (const Skip& skip) {
        status = 77;
        reason = skip.reason;
      } catch (const std::exception& error) {
        status = 1;
        reason = error.what();
      } catch (...) {
        status = 1;
        reason = "an unknown exception";
      }
    }
    [[maybe_unused]] const ssize_t ignored = ::write(report[1], reason.data(), reason.size());
    ::_exit(status);
  }
  ::close(report[1]);
  ChildOutcome outcome;
  char buffer[512];
  for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    outcome.reason.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {-1, "waitpid failed"};
  }
  outcome.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return outcome;
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  std::error_code error;
  if (!fs::is_directory(ZINDLE_CORPUS_DIR, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(ZINDLE_CORPUS_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".abap") {
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zindle::test
