/*
 * Checks FileDetailsDelegate::detailText against a live QFileSystemModel over a temporary folder.
 * The size column shows bytes, or Kio with a decimal comma, and the date column shows
 * day/month/year and hour:minute. Columns the delegate leaves alone give a null string.
 */
#include "platform/OpenDialog.h"

#include <sys/time.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileSystemModel>
#include <QSignalSpy>

#include "support/TestFiles.h"

namespace zindle::platform {
namespace {

TEST(OpenDialogTest, SizesAndDatesOfFilesAreWrittenInFrench) {
  test::TempDir dir;
  const std::string path = dir.file("prog.abap");
  test::WriteFile(path, std::string(89, 'x'));
  test::WriteFile(dir.file("big.abap"), std::string(2048, 'x'));
  // The time is built in local time, and utimes sets both access and modification time to it, so
  // the shown minute matches in any time zone.
  const QDateTime modified(QDate(2026, 12, 16), QTime(8, 36));
  const struct timeval times[2] = {{modified.toSecsSinceEpoch(), 0},
                                   {modified.toSecsSinceEpoch(), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);

  QFileSystemModel files;
  // The model loads in the background, so the spy is set up before setRootPath and the test waits
  // up to 5 s for the folder.
  QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
  const QModelIndex folder = files.setRootPath(QString::fromStdString(dir.path()));
  ASSERT_TRUE(loaded.wait(5000));
  const QModelIndex prog = files.index(QString::fromStdString(path));
  const QModelIndex big = files.index(QString::fromStdString(dir.file("big.abap")));
  ASSERT_TRUE(prog.isValid());
  EXPECT_EQ(FileDetailsDelegate::detailText(prog.siblingAtColumn(1)), QStringLiteral("89 octets"));
  // 2048 bytes are exactly 2 Kio, shown with two decimals.
  EXPECT_EQ(FileDetailsDelegate::detailText(big.siblingAtColumn(1)), QStringLiteral("2,00 Kio"));
  EXPECT_EQ(FileDetailsDelegate::detailText(prog.siblingAtColumn(3)),
            QStringLiteral("16/12/2026 08:36"));
  EXPECT_TRUE(FileDetailsDelegate::detailText(prog.siblingAtColumn(0)).isNull());
  EXPECT_TRUE(FileDetailsDelegate::detailText(folder.siblingAtColumn(2)).isNull());
}

}  // namespace
}  // namespace zindle::platform
