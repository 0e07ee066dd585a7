#include "conversion/SourceFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

Lines Load(const std::string& path, CaseChoice choice = CaseChoice::Upper) {
  LineList list;
  LoadSourceFile(path, choice, list);
  return test::ToVector(list);
}

// Runs f, expects an IoError with the given errno whose text names the file.
template <typename F>
void ExpectIoError(F&& f, int osError, const std::string& fileName) {
  try {
    f();
    ADD_FAILURE() << "no error for " << fileName;
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), osError) << error.what();
    EXPECT_NE(std::string(error.what()).find(fileName), std::string::npos) << error.what();
  }
}

TEST(LoadSourceFileTest, ReadsConvertsAndAppends) {
  TempDir dir;
  WriteFile(dir.file("a.abp"), "report zfoo. \" Mixed Case\r\n* Keep ME\r\nwrite x.");
  LineList list = test::FromVector({"earlier"});
  LoadSourceFile(dir.file("a.abp"), CaseChoice::Upper, list);
  EXPECT_EQ(test::ToVector(list),
            (Lines{"earlier", "REPORT ZFOO. \" Mixed Case", "* Keep ME", "WRITE X."}));
  EXPECT_EQ(Load(dir.file("a.abp"), CaseChoice::Lower),
            (Lines{"report zfoo. \" Mixed Case", "* Keep ME", "write x."}));
}

TEST(LoadSourceFileTest, EmptyFileAddsNothing) {
  TempDir dir;
  WriteFile(dir.file("empty.txt"), "");
  EXPECT_TRUE(Load(dir.file("empty.txt")).empty());
}

TEST(LoadSourceFileTest, LinesCrossingBlocksMatchAPlainReading) {
  // Lines of every length up to several blocks, CRs and CR LF pairs falling on block edges.
  std::mt19937 random(7);
  std::string bytes;
  const std::size_t kBlock = std::size_t{1} << 20;
  while (bytes.size() < 5 * kBlock) {
    const std::size_t length = random() % 3 == 0 ? random() % 3000 : random() % 80;
    for (std::size_t i = 0; i < length; ++i) bytes += "aB\"*c \n\t"[random() % 8];
    bytes += random() % 4 == 0 ? "\r" : "\r\n";
  }
  bytes[kBlock - 1] = '\r';
  bytes[kBlock] = '\n';
  bytes[2 * kBlock - 1] = '\r';
  bytes[2 * kBlock] = 'x';
  bytes.insert(3 * kBlock + 17, std::string(kBlock + 5, 'y'));
  TempDir dir;
  WriteFile(dir.file("big.txt"), bytes);
  EXPECT_EQ(Load(dir.file("big.txt")), test::PlainRead(bytes, CaseChoice::Upper));
  EXPECT_EQ(Load(dir.file("big.txt"), CaseChoice::Lower),
            test::PlainRead(bytes, CaseChoice::Lower));
}

TEST(LoadSourceFileTest, MissingFileIsErrorTwoAndLeavesTheList) {
  TempDir dir;
  LineList list = test::FromVector({"kept"});
  const std::string missing = dir.file("missing.abp");
  ExpectIoError([&] { LoadSourceFile(missing, CaseChoice::Upper, list); }, ENOENT, missing);
  EXPECT_EQ(test::ToVector(list), Lines{"kept"});
}

TEST(LoadSourceFileTest, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  LineList list;
  ExpectIoError([&] { LoadSourceFile(dir.path(), CaseChoice::Upper, list); }, EISDIR, dir.path());
  ExpectIoError([&] { LoadSourceFile(fifo, CaseChoice::Upper, list); }, EINVAL, fifo);
  ExpectIoError([&] { LoadSourceFile("/dev/zero", CaseChoice::Upper, list); }, EINVAL, "/dev/zero");
  EXPECT_EQ(list.size(), 0u);
}

struct WriteCase {
  const char* name;
  Lines lines;
  std::string bytes;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WritingRulesTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WritingRulesTest, WritesEveryLineWithCrLf) {
  TempDir dir;
  const std::string path = dir.file("out.abp");
  WriteFile(path, "previous content that is longer than the new one\r\n");
  SaveSourceFile(path, test::FromVector(GetParam().lines));
  EXPECT_EQ(ReadFile(path), GetParam().bytes);
  EXPECT_EQ(dir.entries(), Lines{"out.abp"});
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WritingRulesTest,
    testing::Values(WriteCase{"TwoLines", {"A", "B"}, "A\r\nB\r\n"}, WriteCase{"EmptyList", {}, ""},
                    WriteCase{"EmptyLines", {"", ""}, "\r\n\r\n"},
                    WriteCase{"LoneLfKept", {"a\nb"}, "a\nb\r\n"},
                    WriteCase{"NulKept", {std::string("a\0b", 3)}, std::string("a\0b\r\n", 5)},
                    WriteCase{"LineLongerThanTheBuffer",
                              {"x", std::string(3 << 20, 'L'), "y"},
                              "x\r\n" + std::string(3 << 20, 'L') + "\r\ny\r\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(SaveSourceFileTest, CreatesANewFileWithTheUsualMode) {
  TempDir dir;
  const std::string path = dir.file("new.abp");
  const mode_t old = ::umask(022);
  SaveSourceFile(path, test::FromVector({"a"}));
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFile(path), "a\r\n");
}

TEST(SaveSourceFileTest, MissingFolderAndFolderNameAreErrors) {
  TempDir dir;
  const std::string inMissing = dir.file("no/such/folder.abp");
  ExpectIoError([&] { SaveSourceFile(inMissing, test::FromVector({"a"})); }, ENOENT, inMissing);
  ExpectIoError([&] { SaveSourceFile(dir.path(), test::FromVector({"a"})); }, EISDIR, dir.path());
  EXPECT_TRUE(dir.entries().empty());
}

TEST(SaveSourceFileTest, CorpusRoundTripKeepsEveryByteButTheCase) {
  const auto files = test::CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << ZINDLE_CORPUS_DIR;
  TempDir dir;
  const std::string copy = dir.file("copy.abap");
  for (const auto& file : files) {
    const std::string original = ReadFile(file);
    for (CaseChoice choice : {CaseChoice::Upper, CaseChoice::Lower}) {
      LineList list;
      LoadSourceFile(file, choice, list);
      const Lines expected = test::PlainRead(original, choice);
      ASSERT_EQ(test::ToVector(list), expected) << file;
      SaveSourceFile(copy, list);
      const std::string saved = ReadFile(copy);
      ASSERT_EQ(saved, test::PlainWrite(expected)) << file;
      // CR LF sources come back the same size, a missing last line end added.
      const bool endsWithLineEnd = original.size() >= 2 && original.ends_with("\r\n");
      ASSERT_EQ(saved.size(), original.size() + (endsWithLineEnd || original.empty() ? 0 : 2))
          << file;
      ASSERT_EQ(Load(copy, choice), expected) << file;
    }
  }
}

}  // namespace
}  // namespace zindle
