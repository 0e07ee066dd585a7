#include "conversion/LineList.h"

#include "conversion/files/LineBuilder.h"
#include "conversion/files/LineReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TestFiles.h"

namespace zindle {
namespace {

TEST(LineListTest, HoldsAnyBytesAndLengthsInOrder) {
  const std::vector<std::string> lines = {
      "", std::string("a\0b", 3), "x\ny", std::string(5000, 'q'), "", "last"};
  LineList list = test::FromVector(lines);
  EXPECT_EQ(list.size(), lines.size());
  EXPECT_EQ(test::ToVector(list), lines);
}

TEST(LineListTest, ClearEmptiesAndTheListIsReusable) {
  LineList list = test::FromVector({"a", "b"});
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  list.append("c");
  EXPECT_EQ(test::ToVector(list), std::vector<std::string>{"c"});
}

TEST(LineListTest, ManyLinesStayInOrder) {
  LineList list;
  constexpr std::size_t kCount = 200'000;  // the end words grow several times
  for (std::size_t i = 0; i < kCount; ++i) list.append(std::to_string(i));
  ASSERT_EQ(list.size(), kCount);
  for (std::size_t i : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, kCount - 1}) {
    EXPECT_EQ(list[i], std::to_string(i));
  }
}

TEST(LineListTest, AnOpenLineIsNeverVisible) {
  LineList list = test::FromVector({"kept"});
  {
    LineBuilder builder(list);
    std::size_t room = 0;
    std::memcpy(builder.freeTail(3, room), "abc", 3);
    builder.extendOpen(3);
    EXPECT_EQ(list.size(), 1u);
  }
  list.append("next");
  EXPECT_EQ(test::ToVector(list), (std::vector<std::string>{"kept", "next"}));
}

TEST(LineListTest, RunsForWritingEndEveryLineWithCrLf) {
  // Lines as read: with CR, with CR LF, and a last one with no line end, then appended ones.
  LineList list;
  LineReader reader(list, CaseChoice::Upper);
  reader.feed("a\rb\r\nc\r\nd", 9);
  reader.finish();
  list.append("e");
  reader.feed("f\r\n", 3);
  std::string written;
  list.forEachCrLfRun([&](const char* data, std::size_t size) { written.append(data, size); });
  EXPECT_EQ(written, "A\r\nB\r\nC\r\nD\r\ne\r\nF\r\n");
  EXPECT_EQ(test::ToVector(list), (std::vector<std::string>{"A", "B", "C", "D", "e", "F"}));
}

TEST(LineListTest, MoveLeavesTheSourceEmpty) {
  LineList a = test::FromVector({"one", "two"});
  LineList b = std::move(a);
  EXPECT_EQ(test::ToVector(b), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(a.size(), 0u);  // NOLINT(bugprone-use-after-move)
  a.append("again");
  EXPECT_EQ(a[0], "again");
}

}  // namespace
}  // namespace zindle
