/*
 * Tests TListBox and DisplayText: how a line of bytes becomes a shown row, when rows appear, and
 * how the box scrolls and moves its one selected row. Items() is the line list LoadSourceFile
 * fills directly. Rows reach the view only when the guard returned by BeginUpdate is destroyed.
 */
#include "platform/ListBox.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <string>

#include "conversion/SourceFile.h"
#include "support/TestFiles.h"

namespace zindle::platform {
namespace {

struct ShownCase {
  const char* name;
  std::string line;
  QString shown;
};
// Gives each case its own name in gtest output, matching the name generator below.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class DisplayTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(DisplayTextTest, ShowsTheBytesReadably) {
  EXPECT_EQ(DisplayText(GetParam().line, 40), GetParam().shown);
}

// Tabs stop at multiples of 8, so after one letter a tab pads to column 8. A caret pair such as ^?
// takes two columns, leaving six spaces to the stop. A tab starting at column 38 is cut to the two
// spaces left of width 40. A byte with no Windows-1252 character shows as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DisplayTextTest,
    testing::Values(ShownCase{"Plain", "WRITE x.", QStringLiteral("WRITE x.")},
                    ShownCase{"TabsToNextMultipleOf8", "a\tb\t\tc",
                              QStringLiteral("a       b               c")},
                    ShownCase{"ControlBytesVisible", std::string("a\nb\0c\x1b", 6),
                              QStringLiteral("a^Jb^@c^[")},
                    ShownCase{"DelAndTabAfterCaret", "\x7f\tz", QStringLiteral("^?      z")},
                    ShownCase{"Windows1252", "\xe4\x80\x9c\x81\xff",
                              QStringLiteral("\u00e4\u20ac\u0153\ufffd\u00ff")},
                    ShownCase{"CutAtTheWidth", std::string(100, 'x'), QString(40, u'x')},
                    ShownCase{"TabAtTheWidth", std::string(38, 'x') + "\ty",
                              QString(38, u'x') + QStringLiteral("  ")}),
    [](const testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

TEST(ListBoxTest, RowsAppearWhenTheUpdateEndsEvenByAnError) {
  TListBox box;
  test::TempDir dir;
  test::WriteFile(dir.file("a.abp"), "one\r\ntwo\r\nthree\r\n");
  {
    auto update = box.BeginUpdate();
    LoadSourceFile(dir.file("a.abp"), CaseChoice::Upper, box.Items());
    EXPECT_EQ(box.rowCount(), 0);
  }
  EXPECT_EQ(box.rowCount(), 3);
  EXPECT_EQ(box.rowText(2), QStringLiteral("THREE"));
  // The guard also publishes when the failed load unwinds the block: the appended line shows as a
  // fourth row, and the missing file adds none.
  try {
    auto update = box.BeginUpdate();
    box.Items().append("added before the failure");
    LoadSourceFile(dir.file("missing"), CaseChoice::Upper, box.Items());
  } catch (const std::system_error&) {
  }
  EXPECT_EQ(box.rowCount(), 4);
  box.Clear();
  EXPECT_EQ(box.rowCount(), 0);
  EXPECT_EQ(box.Items().size(), 0u);
}

TEST(ListBoxTest, ScrollsVerticallyAndKeysMoveTheOneSelectedRow) {
  TListBox box;
  // Exactly 10 rows fit, so the scroll bar counts rows: 1000 rows give a maximum top row of 990.
  box.resize(200, 10 * box.rowHeight() + 2 * box.frameWidth());
  {
    auto update = box.BeginUpdate();
    for (int i = 0; i < 1000; ++i) box.Items().append(std::to_string(i));
  }
  box.show();
  EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box.verticalScrollBar()->maximum(), 1000 - 10);
  EXPECT_EQ(box.currentRow(), -1);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_EQ(box.currentRow(), 0);
  // Page Down moves 10 rows, and row 10 becomes the last visible one, with row 1 at the top.
  QTest::keyClick(&box, Qt::Key_PageDown);
  EXPECT_EQ(box.currentRow(), 10);
  EXPECT_EQ(box.topRow(), 1);
  QTest::keyClick(&box, Qt::Key_End);
  EXPECT_EQ(box.currentRow(), 999);
  EXPECT_EQ(box.topRow(), 990);
  // Just below three row heights in the viewport lies the fourth visible row, 990 + 3 = 993.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(5, box.rowHeight() * 3 + 1));
  EXPECT_EQ(box.currentRow(), 993);
  QTest::keyClick(&box, Qt::Key_Home);
  EXPECT_EQ(box.topRow(), 0);
}

}  // namespace
}  // namespace zindle::platform
