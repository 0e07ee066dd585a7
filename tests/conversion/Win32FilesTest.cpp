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

// Runs f and returns the Windows error number carried by the IoError it throws, or 0 when f
// returns normally; any other exception escapes and fails the test. The category check makes sure
// osError() is a system code that can be compared with the ERROR_ constants.
int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const IoError& error) {
    EXPECT_EQ(error.code().category(), std::system_category());
    return error.osError();
  }
  return 0;
}

// Upper-casing leaves the text after the double quote in its own case but still raises the quoted
// literal. The input's last line has no line end, yet loading yields it and saving ends every line
// with CR LF.
TEST(Win32FilesTest, LoadsConvertsAndSavesWithCrLf) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "report z. \" Keep\r\nwrite 'a'.");
  LineList lines;
  LoadSourceFile(path, CaseChoice::Upper, lines);
  EXPECT_EQ(test::ToVector(lines), (Lines{"REPORT Z. \" Keep", "WRITE 'A'."}));
  SaveSourceFile(path, lines);
  EXPECT_EQ(ReadFile(path), "REPORT Z. \" Keep\r\nWRITE 'A'.\r\n");
  // Saving to a name that does not exist creates it with the same bytes. Afterwards the folder
  // holds only the two names, so neither save leaves a temporary file behind.
  SaveSourceFile(dir.file("new.abap"), lines);
  EXPECT_EQ(ReadFile(dir.file("new.abap")), ReadFile(path));
  EXPECT_EQ(dir.entries(), (Lines{"new.abap", "prog.abap"}));
}

TEST(Win32FilesTest, AMissingFileIsTwo) {
  TempDir dir;
  LineList lines;
  EXPECT_EQ(ErrorOf([&] { LoadSourceFile(dir.file("missing.abap"), CaseChoice::Upper, lines); }),
            ERROR_FILE_NOT_FOUND);
  // A failed load adds no lines.
  EXPECT_EQ(lines.size(), 0u);
}

TEST(Win32FilesTest, AReadOnlyFileIsRefusedWithFiveAndKept) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  // The refused save leaves the old bytes and no extra file in the folder.
  EXPECT_EQ(ErrorOf([&] { SaveSourceFile(path, test::FromVector({"NEW"})); }), ERROR_ACCESS_DENIED);
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

TEST(Win32FilesTest, AFileOpenForWritingElsewhereIsRefusedWithThirtyTwo) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  WriteFile(path, "old\r\n");
  // This handle writes while sharing reading and writing. Load and save are both still refused
  // with ERROR_SHARING_VIOLATION rather than working on a file being changed under them.
  HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  LineList lines;
  EXPECT_EQ(ErrorOf([&] { LoadSourceFile(path, CaseChoice::Upper, lines); }),
            ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ErrorOf([&] { SaveSourceFile(path, test::FromVector({"NEW"})); }),
            ERROR_SHARING_VIOLATION);
  ::CloseHandle(writer);
  EXPECT_EQ(ReadFile(path), "old\r\n");
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
  // Once the writer is closed, the same load gives exactly one row, so the refused attempts left
  // nothing in lines.
  LoadSourceFile(path, CaseChoice::Upper, lines);
  EXPECT_EQ(test::ToVector(lines), Lines{"OLD"});
}

// The file's identity and how many names it has, as the system tells them.
BY_HANDLE_FILE_INFORMATION InfoOf(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  // Access 0 asks only for the file's metadata, and the share flags let this open sit beside the
  // handles the test keeps.
  HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
  EXPECT_TRUE(::GetFileInformationByHandle(file, &info)) << path;
  ::CloseHandle(file);
  return info;
}

TEST(Win32FilesTest, SavingWritesInPlaceWhereAReplacementWouldNotBeTheSameFile) {
  TempDir dir;
  const std::string path = dir.file("prog.abap");
  const LineList lines = test::FromVector({"REPORT Z.", "WRITE 1."});
  const std::string saved = "REPORT Z.\r\nWRITE 1.\r\n";
  const auto save = [&] { EXPECT_EQ(ErrorOf([&] { SaveSourceFile(path, lines); }), 0); };

  // One name and nobody reading: replaced by a new file.
  WriteFile(path, "old\r\n");
  // nFileIndexLow is the low half of the file's identity on its volume. A different value after
  // the save means a new file now holds the name.
  const DWORD before = InfoOf(path).nFileIndexLow;
  save();
  EXPECT_EQ(ReadFile(path), saved);
  EXPECT_NE(InfoOf(path).nFileIndexLow, before);

  // A second name: both show the new text.
  WriteFile(path, std::string(100, 'x') + "\r\n");
  // The old content is longer than the new, so a write in place must also cut the file down. The
  // link count of 2 afterwards shows the file was written, not replaced.
  ASSERT_TRUE(::CreateHardLinkA(dir.file("other.abap").c_str(), path.c_str(), nullptr));
  save();
  EXPECT_EQ(ReadFile(path), saved);
  EXPECT_EQ(ReadFile(dir.file("other.abap")), saved);
  EXPECT_EQ(InfoOf(path).nNumberOfLinks, 2u);
  ASSERT_TRUE(::DeleteFileA(dir.file("other.abap").c_str()));

  // A reader that shares writing but not deleting: the replace is refused, the file written.
  WriteFile(path, std::string(100, 'y'));
  // Sharing reading and writing but not deleting blocks a replace of the name, yet save still
  // returns 0 by writing into the file itself.
  HANDLE reader = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  save();
  char got[64] = {};
  DWORD size = 0;
  // The handle's position is still 0, so one read of up to 64 bytes gets the whole 21-byte text
  // and shows the 100 old bytes are gone.
  EXPECT_TRUE(::ReadFile(reader, got, sizeof got, &size, nullptr));
  EXPECT_EQ(std::string(got, size), saved);  // the reader sees the new bytes through its handle
  ::CloseHandle(reader);
  EXPECT_EQ(ReadFile(path), saved);
  EXPECT_EQ(dir.entries(), Lines{"prog.abap"});
}

TEST(Win32FilesTest, AFolderIsNotAFile) {
  TempDir dir;
  LineList lines;
  // Only a failure is required, not a particular code, and nothing is left in the folder.
  EXPECT_NE(ErrorOf([&] { LoadSourceFile(dir.path(), CaseChoice::Upper, lines); }), 0);
  EXPECT_NE(ErrorOf([&] { SaveSourceFile(dir.path(), lines); }), 0);
  EXPECT_EQ(dir.entries(), Lines{});
}

TEST(Win32FilesTest, CorpusRoundTripKeepsEveryByteButTheCase) {
  const std::vector<std::string> files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  TempDir dir;
  // Every 17th corpus file is checked against PlainRead then PlainWrite of its raw bytes; after
  // the first round each save replaces the previous saved.abap.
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
