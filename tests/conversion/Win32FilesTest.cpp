// Loading and saving as Windows has it: its own error codes, its sharing rules, and a save that
// replaces the file only once the new content is complete.
#include <windows.h>

#include <gtest/gtest.h>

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

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const IoError& error) {
    EXPECT_EQ(error.code().category(), std::system_category());
    return error.osError();
  }
  return 0;
}

TEST(Win32FilesTest, LoadsConvertsAndSavesWithCrLf) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "report z. \" Keep\r\nwrite 'a'.");
  LineList lines;
  LoadSourceFile(path, CaseChoice::Upper, lines);
  EXPECT_EQ(test::ToVector(lines), (Lines{"REPORT Z. \" Keep", "WRITE 'A'."}));
  SaveSourceFile(path, lines);
  EXPECT_EQ(ReadFile(path), "REPORT Z. \" Keep\r\nWRITE 'A'.\r\n");
  SaveSourceFile(dir.file("new.abap"), lines);
  EXPECT_EQ(ReadFile(dir.file("new.abap")), ReadFile(path));
  EXPECT_EQ(dir.entries(), (Lines{"new.abap", "prog.abap"}));
}

TEST(Win32FilesTest, AMissingFileIsTwo) {
  TempDir dir;
  LineList lines;
  EXPECT_EQ(ErrorOf([&] { LoadSourceFile(dir.file("missing.abap"), CaseChoice::Upper, lines); }),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(lines.size(), 0u);
}

TEST(Win32FilesTest, AReadOnlyFileIsRefusedWithFiveAndKept) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ErrorOf([&] { SaveSourceFile(path, test::FromVector({"NEW"})); }), ERROR_ACCESS_DENIED);
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

TEST(Win32FilesTest, AFileOpenForWritingElsewhereIsRefusedWithThirtyTwo) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  LineList lines;
  EXPECT_EQ(ErrorOf([&] { LoadSourceFile(path, CaseChoice::Upper, lines); }),
            ERROR_SHARING_VIOLATION);
  ::CloseHandle(writer);
  LoadSourceFile(path, CaseChoice::Upper, lines);
  EXPECT_EQ(test::ToVector(lines), Lines{"OLD"});
}

TEST(Win32FilesTest, AFolderIsNotAFile) {
  TempDir dir;
  LineList lines;
  EXPECT_NE(ErrorOf([&] { LoadSourceFile(dir.path(), CaseChoice::Upper, lines); }), 0);
  EXPECT_NE(ErrorOf([&] { SaveSourceFile(dir.path(), lines); }), 0);
  EXPECT_EQ(dir.entries(), Lines{});
}

TEST(Win32FilesTest, CorpusRoundTripKeepsEveryByteButTheCase) {
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  TempDir dir;
  for (std::size_t i = 0; i < files.size(); i += 17) {
    LineList lines;
    LoadSourceFile(files[i], CaseChoice::Upper, lines);
    SaveSourceFile(dir.file("saved.abap"), lines);
    EXPECT_EQ(ReadFile(dir.file("saved.abap")),
              test::PlainWrite(test::PlainRead(ReadFile(files[i]), CaseChoice::Upper)))
        << files[i];
  }
}

}  // namespace
}  // namespace zindle
