// A save replaces the file only once the new content is complete, and keeps what the file is:
// its mode, owner, links and refusals.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "conversion/SourceFile.h"
#include "conversion/files/FileSystem.h"
#include "support/Child.h"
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

// For a child: the save must fail with this errno.
void SaveMustFailWith(const std::string& path, const LineList& lines, int osError) {
  try {
    SaveSourceFile(path, lines);
  } catch (const IoError& error) {
    test::Require(error.osError() == osError, std::string("it failed otherwise: ") + error.what());
    return;
  }
  throw std::runtime_error("the save did not fail");
}

void SaveInChild(const std::string& path, const LineList& lines) {
  const test::ChildOutcome child =
      test::InChild([&] { SaveSourceFile(path, lines); }, {.unprivileged = true});
  EXPECT_TRUE(child.passed()) << child.reason;
}

TEST(SaveSafetyTest, AWriteThatFailsPartWayLeavesTheOldContentAndNoStrayFile) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old content\r\n");
  const LineList lines = test::NumberedLines(100'000);
  const test::ChildOutcome child =
      test::InChild([&] { SaveMustFailWith(path, lines, EFBIG); }, {.fileSizeLimit = 64 * 1024});
  EXPECT_TRUE(child.passed()) << child.reason;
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
  const test::ChildOutcome child =
      test::InChild([&] { SaveMustFailWith(path_, lines, EACCES); }, {.unprivileged = true});
  EXPECT_TRUE(child.passed()) << child.reason;
  EXPECT_EQ(ReadFile(path_), "old\r\n");
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

TEST_F(UnprivilegedSaveTest, AFolderThatMayNotBeWrittenGetsTheFileWrittenInPlace) {
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const LineList lines = test::FromVector({"NEW"});
  SaveInChild(path_, lines);
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  EXPECT_EQ(ReadFile(path_), "NEW\r\n");
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

TEST_F(UnprivilegedSaveTest, ANewFileInAFolderThatMayNotBeWrittenIsRefused) {
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  const LineList lines = test::FromVector({"NEW"});
  const std::string fresh = folder_ + "/fresh.abap";
  const test::ChildOutcome child =
      test::InChild([&] { SaveMustFailWith(fresh, lines, EACCES); }, {.unprivileged = true});
  EXPECT_TRUE(child.passed()) << child.reason;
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

// A POSIX access ACL as the kernel stores it: a version word, then (tag, permissions, id) entries.
std::string AccessAcl(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries) {
  std::string blob;
  const auto put = [&blob](auto value) {
    blob.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  put(std::uint32_t{2});
  for (const auto& [tag, permissions, id] : entries) {
    put(tag);
    put(permissions);
    put(id);
  }
  return blob;
}

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return "(none)";
  value.resize(static_cast<std::size_t>(size));
  return value;
}

TEST_F(UnprivilegedSaveTest, AnAclAndExtendedAttributesStayWithTheFile) {
  constexpr std::uint32_t kNoId = 0xFFFFFFFF;
  // The owner and nobody may write; the group and others may read.
  const std::string acl = AccessAcl({{0x01, 6, kNoId},
                                     {0x02, 6, test::kNobodyUid},
                                     {0x04, 4, kNoId},
                                     {0x10, 6, kNoId},
                                     {0x20, 4, kNoId}});
  if (::setxattr(path_.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(path_.c_str(), "user.note", "x", 1, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no ACLs or user attributes";
  }
  const mode_t mode = StatOf(path_).st_mode & 07777;
  SaveInChild(path_, test::FromVector({"NEW"}));
  EXPECT_EQ(ReadFile(path_), "NEW\r\n");
  EXPECT_EQ(Attribute(path_, "system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute(path_, "user.note"), "x");
  EXPECT_EQ(StatOf(path_).st_mode & 07777, mode);
  EXPECT_EQ(folderEntries(), Lines{"prog.abap"});
}

// Another user's file that we may write: a replacement would belong to us, or in a sticky folder
// could not be renamed at all. It is written in place and stays its owner's.
class SharedFolderSaveTest : public testing::TestWithParam<mode_t> {};

TEST_P(SharedFolderSaveTest, AnotherUsersWritableFileIsWrittenInPlaceAndKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), GetParam()), 0);
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const ino_t inode = StatOf(path).st_ino;
  SaveInChild(path, test::FromVector({"NEW"}));
  EXPECT_EQ(ReadFile(path), "NEW\r\n");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

INSTANTIATE_TEST_SUITE_P(Folders, SharedFolderSaveTest, testing::Values(01777, 0777),
                         [](const auto& info) { return info.param & 01000 ? "Sticky" : "Plain"; });

// Another program that saves, replaces, removes or grows the file between the read and the save.
// Its work is kept and the save refused, on both ways of saving: the replacement renamed over the
// file, and writing in place (a second hard link keeps the file from being replaced).
struct OtherWriter {
  const char* name;
  std::function<void(const std::string& path)> act;
  const char* leaves;  // what the file then holds; nullptr: it is gone
};

void Append(const std::string& path, std::string_view bytes, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | flags);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

const OtherWriter kOtherWriters[] = {
    // The same size as before: only the times tell.
    {"WritesInPlace", [](const std::string& path) { Append(path, "write b.\n", O_TRUNC); },
     "write b.\n"},
    {"RenamesOver",
     [](const std::string& path) {
       WriteFile(path + ".new", "write c.\n");
       ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
     },
     "write c.\n"},
    {"Removes", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, nullptr},
    {"Appends", [](const std::string& path) { Append(path, "write d.\n", O_APPEND); },
     "write a.\nwrite d.\n"},
};

class ChangedMeanwhileTest : public testing::TestWithParam<std::tuple<OtherWriter, bool>> {
 protected:
  void TearDown() override { files::SetBeforeReplace({}); }
};

TEST_P(ChangedMeanwhileTest, TheOtherProgramsWorkIsKeptAndTheSaveRefused) {
  const OtherWriter& writer = std::get<0>(GetParam());
  const bool inPlace = std::get<1>(GetParam());
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "write a.\n");
  // Last written long ago, as most files are: a write now is a new time even where the file
  // system's clock is coarse.
  const struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  Lines names{"prog.abap"};
  if (inPlace) {
    ASSERT_EQ(::link(path.c_str(), dir.file("other.abap").c_str()), 0);
    names = {"other.abap", "prog.abap"};
  }
  SourceTextFile file(path);
  EXPECT_EQ(file.read().view(), "write a.\n");
  int calls = 0;
  files::SetBeforeReplace([&](const std::string& name) {
    EXPECT_EQ(name, path);
    if (calls++ == 0) writer.act(path);
  });
  try {
    file.save("WRITE A.\r\n");
    ADD_FAILURE() << "saved over another program's change";
  } catch (const ChangedMeanwhile& error) {
    EXPECT_EQ(error.operation(), "changed by another program while it was converted");
  }
  EXPECT_EQ(calls, 1);
  if (writer.leaves == nullptr) {
    names.erase(std::find(names.begin(), names.end(), "prog.abap"));
  } else {
    EXPECT_EQ(ReadFile(path), writer.leaves);
  }
  // The other name of the file written in place: the old text, or the other program's.
  if (inPlace) {
    const bool sameFile = writer.leaves != nullptr && std::string(writer.name) != "RenamesOver";
    EXPECT_EQ(ReadFile(dir.file("other.abap")), sameFile ? writer.leaves : "write a.\n");
  }
  EXPECT_EQ(dir.entries(), names);
}

INSTANTIATE_TEST_SUITE_P(Races, ChangedMeanwhileTest,
                         testing::Combine(testing::ValuesIn(kOtherWriters), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "InPlace" : "Replaced");
                         });

TEST(ChangedMeanwhileTest, AnUnchangedFileIsSavedBothWays) {
  for (const bool inPlace : {false, true}) {
    TempDir dir;
    const std::string path = dir.file("prog.abap");
    WriteFile(path, "write a.\n");
    if (inPlace) {
      ASSERT_EQ(::link(path.c_str(), dir.file("other.abap").c_str()), 0);
    }
    const ino_t inode = StatOf(path).st_ino;
    SourceTextFile file(path);
    EXPECT_EQ(file.read().view(), "write a.\n");
    file.save("WRITE A.\r\n");
    EXPECT_EQ(ReadFile(path), "WRITE A.\r\n");
    EXPECT_EQ(StatOf(path).st_ino == inode, inPlace);
    // Shorter in place: the old tail is cut.
    SourceTextFile again(path);
    again.read();
    again.save("x.");
    EXPECT_EQ(ReadFile(path), "x.");
    EXPECT_EQ(dir.entries().size(), inPlace ? 2u : 1u);
  }
}

}  // namespace
}  // namespace zindle
