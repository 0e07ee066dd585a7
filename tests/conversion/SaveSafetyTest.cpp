// A save replaces the file only once the new content is complete, and keeps what the file is:
// its mode, owner, links and refusals.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/SourceFile.h"
#include "support/TestFiles.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The child's exit status: 0 when the save threw an IoError with this errno, 1 when it threw
// another one, 2 when it did not throw.
int ExpectSaveFailsWith(const std::string& path, const LineList& lines, int osError) {
  try {
    SaveSourceFile(path, lines);
  } catch (const IoError& error) {
    return error.osError() == osError ? 0 : 1;
  }
  return 2;
}

TEST(SaveSafetyTest, AWriteThatFailsPartWayLeavesTheOldContentAndNoStrayFile) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old content\r\n");
  const LineList lines = test::NumberedLines(100'000);
  const int status = test::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    return ExpectSaveFailsWith(path, lines, EFBIG);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(path), "old content\r\n");
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

TEST(SaveSafetyTest, KeepsModeAndReplacesTheContentWhole) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  SaveSourceFile(path, test::FromVector({"NEW"}));
  EXPECT_EQ(ReadFile(path), "NEW\r\n");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

TEST(SaveSafetyTest, ASymlinkStaysALinkAndItsTargetIsReplaced) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
  const std::string target = dir.file("real/prog.abap");
  WriteFile(target, "old\r\n");
  ASSERT_EQ(::symlink("real/prog.abap", dir.file("link.abap").c_str()), 0);
  ASSERT_EQ(::symlink("link.abap", dir.file("link2.abap").c_str()), 0);
  SaveSourceFile(dir.file("link2.abap"), test::FromVector({"NEW"}));
  EXPECT_TRUE(S_ISLNK(StatOf(dir.file("link.abap")).st_mode));
  EXPECT_TRUE(S_ISLNK(StatOf(dir.file("link2.abap")).st_mode));
  EXPECT_EQ(ReadFile(target), "NEW\r\n");
  EXPECT_EQ(dir.entries(), (Lines{"link.abap", "link2.abap", "real"}));
}

TEST(SaveSafetyTest, AHardLinkedFileIsWrittenInPlaceForEveryName) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  ASSERT_EQ(::link(path.c_str(), dir.file("other.abap").c_str()), 0);
  const ino_t inode = StatOf(path).st_ino;
  SaveSourceFile(path, test::FromVector({"NEW"}));
  EXPECT_EQ(ReadFile(dir.file("other.abap")), "NEW\r\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
}

class UnprivilegedSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    folder_ = dir_.file("folder");
    ASSERT_EQ(::mkdir(folder_.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
    path_ = folder_ + "/prog.abap";
    WriteFile(path_, "old\r\n");
    GiveToUnprivilegedUser(path_);
  }
  static void GiveToUnprivilegedUser(const std::string& path) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), test::kNobodyUid, test::kNobodyGid), 0);
    }
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  TempDir dir_;
  std::string folder_;
  std::string path_;
};

TEST_F(UnprivilegedSaveTest, AFileThatMayNotBeWrittenStaysRefused) {
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  const LineList lines = test::FromVector({"NEW"});
  EXPECT_EQ(test::RunInChild([&] { return ExpectSaveFailsWith(path_, lines, EACCES); }, true), 0);
  EXPECT_EQ(ReadFile(path_), "old\r\n");
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

TEST_F(UnprivilegedSaveTest, AFolderThatMayNotBeWrittenGetsTheFileWrittenInPlace) {
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const LineList lines = test::FromVector({"NEW"});
  EXPECT_EQ(test::RunInChild(
                [&] {
                  SaveSourceFile(path_, lines);
                  return 0;
                },
                true),
            0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  EXPECT_EQ(ReadFile(path_), "NEW\r\n");
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

TEST_F(UnprivilegedSaveTest, ANewFileInAFolderThatMayNotBeWrittenIsRefused) {
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const LineList lines = test::FromVector({"NEW"});
  const std::string fresh = folder_ + "/fresh.abap";
  EXPECT_EQ(test::RunInChild([&] { return ExpectSaveFailsWith(fresh, lines, EACCES); }, true), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

TEST_F(UnprivilegedSaveTest, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own another user's file";
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  SaveSourceFile(path_, test::FromVector({"NEW"}));
  const struct stat st = StatOf(path_);
  EXPECT_EQ(st.st_uid, test::kNobodyUid);
  EXPECT_EQ(st.st_gid, test::kNobodyGid);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path_), "NEW\r\n");
}

}  // namespace
}  // namespace zindle
