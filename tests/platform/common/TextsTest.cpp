// The texts both backends of the window show, as the bytes they share: a list row and the error
// box. Each backend only decodes these bytes for its toolkit (its own tests check that).
#include "platform/Texts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "conversion/files/IoError.h"

namespace zindle::platform {
namespace {

TEST(TextsTest, AListRowShowsEveryByteReadably) {
  struct Case {
    std::string line;
    int columns;
    std::string shown;
  };
  const Case cases[] = {
      {"WRITE x.", 40, "WRITE x."},
      {"a\tb\t\tc", 40, "a       b               c"},
      {std::string("a\nb\0c\x1b\x7f", 7), 40, "a^Jb^@c^[^?"},
      {"caf\xe9 \x80\x9c", 40, "caf\xe9 \x80\x9c"},  // Windows-1252, decoded by each backend
      {std::string(100, 'x'), 40, std::string(40, 'x')},
      {std::string(38, 'x') + "\ty", 40, std::string(38, 'x') + "  "},
      {"ab", 1, "a"},
      {"\x01", 1, "^"},  // a caret pair cut at the width
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayBytes(c.line, c.columns), c.shown) << c.line;
}

TEST(TextsTest, TheErrorBoxGivesTheFailureThenThePlatformsWordsThenAFullStop) {
  const auto words = [](auto error) { return DescribeError(std::make_exception_ptr(error)); };
  const ErrorWords io = words(IoError(5, "C:\\a.abap", "Cannot write file"));
  EXPECT_EQ(io.own, IoError(5, "C:\\a.abap", "Cannot write file").what());
  EXPECT_EQ(io.platform, "Erreur d'E/S 5");
  EXPECT_TRUE(io.fullStop);
  const ErrorWords memory = words(std::bad_alloc());
  EXPECT_EQ(memory.own, "");
  EXPECT_EQ(memory.platform, "M\xE9moire insuffisante");
  EXPECT_TRUE(memory.fullStop);
  const ErrorWords done = words(std::runtime_error("Done."));
  EXPECT_EQ(done.own, "Done.");
  EXPECT_FALSE(done.fullStop);
  EXPECT_FALSE(words(std::runtime_error("(odd)")).fullStop);  // ')' sorts before '.'
  const ErrorWords unknown = DescribeError(std::make_exception_ptr(42));
  EXPECT_EQ(unknown.platform, "Exception inconnue");
  EXPECT_TRUE(unknown.fullStop);
}

}  // namespace
}  // namespace zindle::platform
