#include "platform/ListBox.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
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
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class DisplayTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(DisplayTextTest, ShowsTheBytesReadably) {
  EXPECT_EQ(DisplayText(GetParam().line, 40), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DisplayTextTest,
    testing::Values(ShownCase{"Plain", "WRITE x.", QStringLiteral("WRITE x.")},
                    ShownCase{"TabsToNextMultipleOf8", "a\tb\t\tc",
                              QStringLiteral("a       b               c")},
                    ShownCase{"ControlBytesVisible", std::string("a\nb\0c\x1b", 6),
                              QStringLiteral("a\u240Ab\u2400c\u241B")},
                    ShownCase{"Windows1252", "\xe4\x80\x9c\x81\xff",
                              QStringLiteral("\u00e4\u20ac\u0153\ufffd\u00ff")},
                    ShownCase{"CutAtTheWidth", std::string(100, 'x'), QString(40, u'x')},
                    ShownCase{"TabAtTheWidth", std::string(38, 'x') + "\ty",
                              QString(38, u'x') + QStringLiteral("  ")}),
    [](const testing::TestParamInfo<ShownCase>& info) { return info.param.name; });

TEST(ListBoxTest, RowsAppearOnceWhenTheUpdateEndsEvenByAnError) {
  TListBox box;
  QSignalSpy inserted(box.model(), &QAbstractItemModel::rowsInserted);
  test::TempDir dir;
  test::WriteFile(dir.file("a.abp"), "one\r\ntwo\r\nthree\r\n");
  {
    auto update = box.BeginUpdate();
    LoadSourceFile(dir.file("a.abp"), CaseChoice::Upper, box.Items());
    EXPECT_EQ(box.model()->rowCount(), 0);
  }
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(box.model()->rowCount(), 3);
  EXPECT_EQ(box.model()->index(2, 0).data().toString(), QStringLiteral("THREE"));
  try {
    auto update = box.BeginUpdate();
    box.Items().append("added before the failure");
    LoadSourceFile(dir.file("missing"), CaseChoice::Upper, box.Items());
  } catch (const std::system_error&) {
  }
  EXPECT_EQ(inserted.count(), 2);
  EXPECT_EQ(box.model()->rowCount(), 4);
  box.Clear();
  EXPECT_EQ(box.model()->rowCount(), 0);
  EXPECT_EQ(box.Items().size(), 0u);
}

TEST(ListBoxTest, ScrollsVerticallyOnlyWithRowsOfOneHeight) {
  TListBox box;
  EXPECT_TRUE(box.uniformItemSizes());
  EXPECT_EQ(box.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box.selectionMode(), QAbstractItemView::SingleSelection);
}

}  // namespace
}  // namespace zindle::platform
