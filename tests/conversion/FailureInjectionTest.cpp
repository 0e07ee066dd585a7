// Faults from outside: a full disk, memory running out, names that are not files, files that
// change between load and save. After each, nothing that was on disk or in the list is lost.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/SourceFile.h"
#include "support/Child.h"
#include "support/Limits.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(FailureInjectionTest, ADiskThatFillsUpPartWayLeavesTheOldContentAndNoStrayFile) {
  TempDir dir;
  const std::string mountPoint = dir.file("small");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
  const LineList lines = test::NumberedLines(50'000);  // about 1 MB, four times the room
  // The small file system lives in the child's own mount namespace and goes with it.
  const test::ChildOutcome child = test::InChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("zindle-test", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
      throw test::Skip{"cannot mount a small tmpfs here (needs CAP_SYS_ADMIN)"};
    }
    const std::string path = mountPoint + "/prog.abap";
    WriteFile(path, "old content\r\n");
    try {
      SaveSourceFile(path, lines);
      throw std::runtime_error("the save did not fail");
    } catch (const IoError& error) {
      test::Require(error.osError() == ENOSPC, std::string("wrong error: ") + error.what());
    }
    test::Require(ReadFile(path) == "old content\r\n", "the old content is lost");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(mountPoint))
      ++entries;
    test::Require(entries == 1, "a stray file is left");
  });
  if (child.skipped()) GTEST_SKIP() << child.reason;
  EXPECT_TRUE(child.passed()) << child.reason;
}

TEST(FailureInjectionTest, RunningOutOfMemoryEndsTheLoadWithTheLinesSoFarKept) {
  if (test::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
  TempDir dir;
  const std::string path = dir.file("big.abap");
  WriteFile(path, test::NumberedSource(64u << 20));
  const test::ChildOutcome child = test::InChild(
      [&] {
        LineList lines;
        lines.append("earlier");
        try {
          LoadSourceFile(path, CaseChoice::Upper, lines);
          throw std::runtime_error("the load did not fail");
        } catch (const IoError& error) {
          test::Require(error.osError() == ENOMEM, std::string("wrong error: ") + error.what());
        }
        test::Require(lines.size() >= 2 && lines[0] == "earlier", "lines are lost");
        for (std::size_t i = 1; i < lines.size(); ++i) {
          test::Require(lines[i] == "WRITE 'LINE " + std::to_string(i - 1) + "'.",
                        "line " + std::to_string(i) + " is wrong");
        }
      },
      {.memoryHeadroom = 48u << 20});
  if (child.skipped()) GTEST_SKIP() << child.reason;
  EXPECT_TRUE(child.passed()) << child.reason;
}

TEST(FailureInjectionTest, AFileThatAnotherProgramIsWritingIsRefused) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "report z.\r\n");
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    char byte = fd >= 0 ? 'y' : 'n';
    [[maybe_unused]] ssize_t ignored = ::write(ready[1], &byte, 1);
    ignored = ::read(done[0], &byte, 1);  // holds the file until told
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  LineList lines = test::FromVector({"earlier"});
  int refusal = 0;
  try {
    LoadSourceFile(path, CaseChoice::Upper, lines);
  } catch (const IoError& error) {
    refusal = error.osError();
    EXPECT_NE(std::string(error.what()).find("another program has it open for writing"),
              std::string::npos)
        << error.what();
  }
  ASSERT_EQ(::write(done[1], "x", 1), 1);
  ::waitpid(writer, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  EXPECT_EQ(refusal, EBUSY);
  EXPECT_EQ(test::ToVector(lines), Lines{"earlier"});
  // Once the other program has closed it, it opens.
  LoadSourceFile(path, CaseChoice::Upper, lines);
  EXPECT_EQ(test::ToVector(lines), (Lines{"earlier", "REPORT Z."}));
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

// A save of a file read before, by either way of saving (a replacement, or in place where a
// second hard link keeps the file from being replaced), against a disk with too little room, a
// limit on the size of what the process writes, or a file system that reserves no room (ramfs):
// the file holds its old bytes exactly, or the whole new text, and no stray file is left.
enum class Limit { SmallDisk, FileSizeLimit, NoReservation };

struct TightSave {
  const char* name;
  Limit limit;
  bool inPlace;
  std::size_t oldLines;  // of "write x.\n"
  std::size_t newLines;  // of "WRITE X.\r\n"
  int error;             // 0: it fits and is saved whole
};

const TightSave kTightSaves[] = {
    // 256 KiB of disk: growing from 180 KB to 270 KB in place no longer fits, even though the
    // old blocks are reused.
    {"DiskReplacedTooSmall", Limit::SmallDisk, false, 1000, 100'000, ENOSPC},
    {"DiskInPlaceTooSmall", Limit::SmallDisk, true, 1000, 100'000, ENOSPC},
    {"DiskInPlaceGrowingPastTheRoom", Limit::SmallDisk, true, 20'000, 27'000, ENOSPC},
    {"DiskInPlaceFits", Limit::SmallDisk, true, 10'000, 10'000, 0},
    // 64 KiB per file.
    {"LimitReplacedTooLarge", Limit::FileSizeLimit, false, 1000, 10'000, EFBIG},
    {"LimitInPlaceTooLarge", Limit::FileSizeLimit, true, 1000, 10'000, EFBIG},
    {"LimitInPlaceFits", Limit::FileSizeLimit, true, 1000, 5'000, 0},
    // In place, only a text that the old blocks hold: 9,000 bytes over 10,000, not 11,000.
    {"NoReservationInPlaceLonger", Limit::NoReservation, true, 1000, 1'100, EOPNOTSUPP},
    {"NoReservationInPlaceShorter", Limit::NoReservation, true, 1000, 900, 0},
    {"NoReservationReplacedLonger", Limit::NoReservation, false, 1000, 1'100, 0},
};

std::string Repeated(std::string_view line, std::size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

class TightSaveTest : public testing::TestWithParam<TightSave> {};

TEST_P(TightSaveTest, TheFileIsAsItWasOrWhollyNew) {
  const TightSave& c = GetParam();
  TempDir dir;
  const std::string folder = dir.file("small");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string oldText = Repeated("write x.\n", c.oldLines);
  const std::string newText = Repeated("WRITE X.\r\n", c.newLines);
  test::ChildSetup setup;
  if (c.limit == Limit::FileSizeLimit) setup.fileSizeLimit = 64 * 1024;
  const test::ChildOutcome child = test::InChild(
      [&] {
        const bool ramfs = c.limit == Limit::NoReservation;
        if ((c.limit == Limit::SmallDisk || ramfs) &&
            (::unshare(CLONE_NEWNS) != 0 ||
             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("zindle-test", folder.c_str(), ramfs ? "ramfs" : "tmpfs", 0,
                     ramfs ? nullptr : "size=256k") != 0)) {
          throw test::Skip{"cannot mount a small tmpfs or a ramfs here (needs CAP_SYS_ADMIN)"};
        }
        const std::string path = folder + "/prog.abap";
        WriteFile(path, oldText);
        std::size_t names = 1;
        if (c.inPlace) {
          test::Require(::link(path.c_str(), (folder + "/other.abap").c_str()) == 0, "no link");
          ++names;
        }
        const ino_t inode = [&] {
          struct stat st {};
          ::stat(path.c_str(), &st);
          return st.st_ino;
        }();
        SourceTextFile file(path);
        test::Require(file.read().view() == oldText, "read otherwise");
        int error = 0;
        try {
          file.save(newText);
        } catch (const IoError& e) {
          error = e.osError();
        }
        test::Require(error == c.error,
                      "status " + std::to_string(error) + ", wanted " + std::to_string(c.error));
        const std::string now = ReadFile(path);
        test::Require(now == (c.error == 0 ? newText : oldText),
                      "the file holds " + std::to_string(now.size()) + " bytes");
        struct stat st {};
        ::stat(path.c_str(), &st);
        if (c.error == 0) test::Require((st.st_ino == inode) == c.inPlace, "saved the other way");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
          ++entries;
        test::Require(entries == names, "a stray file is left");
      },
      setup);
  if (child.skipped()) GTEST_SKIP() << child.reason;
  EXPECT_TRUE(child.passed()) << child.reason;
}

INSTANTIATE_TEST_SUITE_P(Limits, TightSaveTest, testing::ValuesIn(kTightSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zindle
