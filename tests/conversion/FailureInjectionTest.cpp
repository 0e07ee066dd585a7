// Faults from outside: a full disk, memory running out, names that are not files, files that
// change between load and save. After each, nothing that was on disk or in the list is lost.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/SourceFile.h"
#include "support/Limits.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr int kSkip = 77;

TEST(FailureInjectionTest, ADiskThatFillsUpPartWayLeavesTheOldContentAndNoStrayFile) {
  TempDir dir;
  const std::string mountPoint = dir.file("small");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
  const LineList lines = test::NumberedLines(50'000);  // about 1 MB, four times the room
  // The small file system lives in the child's own mount namespace and goes with it.
  const int status = test::RunInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("zindle-test", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
      return kSkip;
    }
    const std::string path = mountPoint + "/prog.abap";
    WriteFile(path, "old content\r\n");
    try {
      SaveSourceFile(path, lines);
      return 1;
    } catch (const IoError& error) {
      if (error.osError() != ENOSPC) return 2;
    }
    if (ReadFile(path) != "old content\r\n") return 3;
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(mountPoint))
      ++entries;
    return entries == 1 ? 0 : 4;
  });
  if (status == kSkip) GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)";
  EXPECT_EQ(status, 0) << "1: no error, 2: wrong error, 3: old content lost, 4: stray file";
}

TEST(FailureInjectionTest, RunningOutOfMemoryEndsTheLoadWithTheLinesSoFarKept) {
  if (test::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
  TempDir dir;
  const std::string path = dir.file("big.abap");
  std::string bytes;
  for (int i = 0; bytes.size() < (64u << 20); ++i)
    bytes += "write 'line " + std::to_string(i) + "'.\r\n";
  WriteFile(path, bytes);
  const int status = test::RunInChild([&] {
    LineList lines;
    lines.append("earlier");
    const rlim_t limit = test::AddressSpaceInUse() + (48u << 20);
    const struct rlimit asLimit = {limit, limit};
    if (::setrlimit(RLIMIT_AS, &asLimit) != 0) return kSkip;
    try {
      LoadSourceFile(path, CaseChoice::Upper, lines);
      return 1;
    } catch (const IoError& error) {
      if (error.osError() != ENOMEM) return 2;
    }
    if (lines.size() < 2 || lines[0] != "earlier") return 3;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i] != "WRITE 'LINE " + std::to_string(i - 1) + "'.") return 4;
    }
    return 0;
  });
  if (status == kSkip) GTEST_SKIP() << "cannot limit the address space here";
  EXPECT_EQ(status, 0) << "1: no error, 2: wrong error, 3: lines lost, 4: a wrong line";
}

TEST(FailureInjectionTest, SavingOverAFifoIsRefusedWithoutHanging) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    SaveSourceFile(fifo, test::NumberedLines(3));
    FAIL() << "saved over a FIFO";
  } catch (const IoError& error) {
    EXPECT_EQ(error.osError(), EINVAL);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.entries(), Lines{"fifo"});
}

TEST(FailureInjectionTest, AFileRemovedOrReplacedAfterLoadingGetsTheListOnSave) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "one\r\n");
  LineList lines;
  LoadSourceFile(path, CaseChoice::Upper, lines);
  ASSERT_EQ(::unlink(path.c_str()), 0);
  SaveSourceFile(path, lines);
  EXPECT_EQ(ReadFile(path), "ONE\r\n");

  WriteFile(dir.file("other.abap"), "other\r\n");
  ASSERT_EQ(::rename(dir.file("other.abap").c_str(), path.c_str()), 0);
  SaveSourceFile(path, lines);
  EXPECT_EQ(ReadFile(path), "ONE\r\n");
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

}  // namespace
}  // namespace zindle
