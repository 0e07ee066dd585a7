#include "ui/Zindle.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "ui/Links.h"

namespace zindle {
namespace {

using Lines = std::vector<std::string>;
using test::ReadFile;
using test::WriteFile;

class ZindleWindowTest : public testing::Test {
 protected:
  void SetUp() override { form = std::make_unique<Tfrm_zindle>(); }

  Lines shownLines() const { return test::ToVector(form->lst_file->Items()); }
  void open(const std::optional<std::string>& fileName) {
    dialogs.answerOpen(fileName);
    form->mnu_open->trigger();
  }
  void save() { form->mnu_save->trigger(); }

  test::ScriptedDialogs dialogs;
  test::TempDir dir;
  std::unique_ptr<Tfrm_zindle> form;
};

struct Component {
  const char* name;
  QRect geometry;
  QString caption;
  QString family;
};

TEST_F(ZindleWindowTest, LayoutHasEveryComponentWhereItBelongs) {
  const Component components[] = {
      {"lst_file", {8, 72, 609, 321}, {}, "Courier"},
      {"Rgp_case", {8, 8, 81, 57}, "&Case", "MS Sans Serif"},
      {"Opt_up", {16, 24, 65, 17}, "&Upper", "MS Sans Serif"},
      {"Opt_lw", {16, 40, 65, 17}, "Lo&wer", "MS Sans Serif"},
  };
  for (const Component& c : components) {
    SCOPED_TRACE(c.name);
    auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    // Positions are in the client area below the menu bar.
    EXPECT_EQ(widget->parentWidget(), form->centralWidget());
    EXPECT_EQ(widget->geometry(), c.geometry);
    EXPECT_EQ(widget->font().family(), c.family);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), c.caption);
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      EXPECT_EQ(group->title(), c.caption);
    }
  }
  EXPECT_EQ(form->windowTitle(), QStringLiteral("The ZINDLE PRINTER!!"));
  EXPECT_EQ(form->font().family(), QStringLiteral("System"));
  EXPECT_EQ(form->pos(), QPoint(17, 64));
  form->show();
  EXPECT_EQ(form->centralWidget()->size(), QSize(636, 410));
  EXPECT_TRUE(form->Opt_up->isChecked());
  EXPECT_FALSE(form->Opt_lw->isChecked());
  // Tab order: the list, then the checked button (the frame takes no focus).
  form->lst_file->setFocus();
  QWidget* after = form->lst_file->nextInFocusChain();
  while (after->focusPolicy() == Qt::NoFocus) after = after->nextInFocusChain();
  EXPECT_EQ(after, form->Opt_up);
  EXPECT_EQ(form->Opt_up->nextInFocusChain(), form->Opt_lw);
  EXPECT_FALSE(form->cmdlg_open->Filter.isEmpty());
  EXPECT_EQ(form->cmdlg_open->nameFilters(),
            (QStringList{"Text files (*.txt)", "R2 abaps source files (*.abp)"}));
}

TEST_F(ZindleWindowTest, RadioButtonsExcludeEachOtherAsChildrenOfTheWindow) {
  form->Opt_lw->setChecked(true);
  EXPECT_FALSE(form->Opt_up->isChecked());
  form->Opt_up->setChecked(true);
  EXPECT_FALSE(form->Opt_lw->isChecked());
}

struct MenuItem {
  const char* name;
  QString caption;
  QString shortcut;
  bool enabledAtStart;
  const char* handler;
};

TEST_F(ZindleWindowTest, MenuItemsHaveCaptionsShortcutsAndHandlersByName) {
  const MenuItem items[] = {
      {"mnu_open", "&Open", "Ctrl+F12", true, "mnu_openClick"},
      {"mnu_save", "&Save", "Maj+F12", false, "mnu_saveClick"},
      {"mnu_exit", "E&xit", "", true, "mnu_exitClick"},
      {"mnu_clear", "&Clear", "", true, "mnu_clearClick"},
      {"mnu_abt", "&About", "", true, "mnu_abtClick"},
      {"mnu_mail", "&Mail to Author", "", true, "mnu_mailClick"},
      {"mnu_hpg", "Author &WEB site", "", true, "mnu_hpgClick"},
      {"mnu_znd", "&Program WEB site", "", true, "mnu_zndClick"},
  };
  for (const MenuItem& item : items) {
    SCOPED_TRACE(item.name);
    auto* action = form->findChild<QAction*>(QString::fromLatin1(item.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), item.caption);
    EXPECT_EQ(action->shortcut().toString(QKeySequence::NativeText), item.shortcut);
    EXPECT_EQ(action->isEnabled(), item.enabledAtStart);
    EXPECT_EQ(action->property("onClick").toString(), QString::fromLatin1(item.handler));
    EXPECT_NE(form->handlerNamed(QString::fromLatin1(item.handler), action), nullptr);
  }
  EXPECT_EQ(form->pdn_file->title(), QStringLiteral("&File"));
  EXPECT_EQ(form->pdn_text->title(), QStringLiteral("&Text"));
  EXPECT_EQ(form->pdn_help->title(), QStringLiteral("&Help"));
  EXPECT_EQ(form->MainMenu_zindle->actions(),
            (QList<QAction*>{form->pdn_file->menuAction(), form->pdn_text->menuAction(),
                             form->pdn_help->menuAction()}));
  EXPECT_EQ(form->pdn_file->actions(),
            (QList<QAction*>{form->mnu_open, form->mnu_save, form->mnu_exit}));
  EXPECT_EQ(form->pdn_help->actions(),
            (QList<QAction*>{form->mnu_abt, form->mnu_mail, form->mnu_hpg, form->mnu_znd}));
}

TEST_F(ZindleWindowTest, OpenConvertsWithTheChoiceAndAppends) {
  WriteFile(dir.file("a.abp"), "write 'x'. \" Keep\r\n* Star\r\n");
  WriteFile(dir.file("b.abp"), "MOVE A TO B.\r\n");
  open(dir.file("a.abp"));
  form->Opt_lw->setChecked(true);
  open(dir.file("b.abp"));
  EXPECT_EQ(shownLines(), (Lines{"WRITE 'X'. \" Keep", "* Star", "move a to b."}));
  EXPECT_EQ(form->lst_file->rowCount(), 3);
  EXPECT_TRUE(form->mnu_save->isEnabled());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ZindleWindowTest, SaveAfterTwoOpensWritesBothFilesIntoTheSecond) {
  WriteFile(dir.file("a.abp"), "a1\r\na2\r\n");
  WriteFile(dir.file("b.abp"), "b1\r\n");
  open(dir.file("a.abp"));
  open(dir.file("b.abp"));
  save();
  EXPECT_EQ(ReadFile(dir.file("b.abp")), "A1\r\nA2\r\nB1\r\n");
  EXPECT_EQ(ReadFile(dir.file("a.abp")), "a1\r\na2\r\n");
  ASSERT_EQ(dialogs.information.size(), 1u);
  EXPECT_EQ(dialogs.information[0],
            "File: " + QString::fromStdString(dir.file("b.abp")) + " saved.");
}

TEST_F(ZindleWindowTest, AFailedOpenKeepsTheLinesAndSaveStateAndShowsTheError) {
  WriteFile(dir.file("a.abp"), "a1\r\n");
  open(dir.file("a.abp"));
  const std::string missing = dir.file("missing.abp");
  open(missing);
  EXPECT_EQ(shownLines(), Lines{"A1"});
  EXPECT_TRUE(form->mnu_save->isEnabled());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].second, "Cannot open file \"" + QString::fromStdString(missing) +
                                          "\": No such file or directory\nErreur d'E/S 2.");
  // Save goes to the name last confirmed, although loading it failed.
  save();
  EXPECT_EQ(ReadFile(missing), "A1\r\n");
  EXPECT_EQ(ReadFile(dir.file("a.abp")), "a1\r\n");
}

TEST_F(ZindleWindowTest, AFailedSaveShowsTheErrorAndNoConfirmation) {
  WriteFile(dir.file("a.abp"), "a1\r\n");
  open(dir.file("a.abp"));
  form->cmdlg_open->FileName = dir.file("no/such/folder.abp");
  save();
  EXPECT_TRUE(dialogs.information.empty());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].second.contains(QStringLiteral("Erreur d'E/S 2.")));
}

TEST_F(ZindleWindowTest, CancellingTheDialogChangesNothing) {
  WriteFile(dir.file("a.abp"), "a1\r\n");
  open(dir.file("a.abp"));
  open(std::nullopt);
  EXPECT_EQ(shownLines(), Lines{"A1"});
  EXPECT_EQ(form->cmdlg_open->FileName, dir.file("a.abp"));
  EXPECT_TRUE(form->mnu_save->isEnabled());
}

// Save availability: each step is an event, and after it Save is on or off.
struct Step {
  enum Event { OpenCompletes, OpenCancelled, OpenFails, Clear } event;
  bool saveAfter;
};

TEST_F(ZindleWindowTest, SaveAvailabilityFollowsOpenAndClear) {
  WriteFile(dir.file("a.abp"), "a1\r\n");
  const std::vector<std::vector<Step>> paths = {
      {{Step::OpenCancelled, false}, {Step::OpenFails, false}, {Step::OpenCompletes, true}},
      {{Step::OpenCompletes, true},
       {Step::OpenCancelled, true},
       {Step::OpenFails, true},
       {Step::OpenCompletes, true}},
      {{Step::OpenCompletes, true}, {Step::Clear, false}, {Step::Clear, false}},
      {{Step::Clear, false}, {Step::OpenFails, false}},
  };
  for (std::size_t p = 0; p < paths.size(); ++p) {
    form = std::make_unique<Tfrm_zindle>();
    EXPECT_FALSE(form->mnu_save->isEnabled());
    for (std::size_t s = 0; s < paths[p].size(); ++s) {
      switch (paths[p][s].event) {
        case Step::OpenCompletes:
          open(dir.file("a.abp"));
          break;
        case Step::OpenCancelled:
          open(std::nullopt);
          break;
        case Step::OpenFails:
          open(dir.file("missing.abp"));
          break;
        case Step::Clear:
          form->mnu_clear->trigger();
          break;
      }
      EXPECT_EQ(form->mnu_save->isEnabled(), paths[p][s].saveAfter)
          << "path " << p << " step " << s;
    }
  }
}

TEST_F(ZindleWindowTest, ClearEmptiesTheListAndAnEmptyFileStillEnablesSave) {
  WriteFile(dir.file("a.abp"), "a1\r\n");
  WriteFile(dir.file("empty.abp"), "");
  open(dir.file("a.abp"));
  form->mnu_clear->trigger();
  EXPECT_EQ(form->lst_file->rowCount(), 0);
  open(dir.file("empty.abp"));
  EXPECT_TRUE(form->mnu_save->isEnabled());
  save();
  EXPECT_EQ(ReadFile(dir.file("empty.abp")), "");
}

TEST_F(ZindleWindowTest, ShiftF12SavesOnlyWhileSaveIsEnabled) {
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->cmdlg_open->FileName = dir.file("target.abp");
  QTest::keyClick(form.get(), Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_TRUE(dialogs.information.empty());
  EXPECT_TRUE(dir.entries().empty());

  WriteFile(dir.file("a.abp"), "a1\r\n");
  dialogs.answerOpen(dir.file("a.abp"));
  QTest::keyClick(form.get(), Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(shownLines(), Lines{"A1"});
  QTest::keyClick(form.get(), Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_EQ(ReadFile(dir.file("a.abp")), "A1\r\n");
  EXPECT_EQ(dialogs.information.size(), 1u);

  form->mnu_clear->trigger();
  QTest::keyClick(form.get(), Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_EQ(dialogs.information.size(), 1u);
  EXPECT_EQ(ReadFile(dir.file("a.abp")), "A1\r\n");
}

int CountLines(const std::string& text, const std::string& line) {
  int count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    ++count;
  return count;
}

TEST_F(ZindleWindowTest, ExitThanksOnceAndEndsWithStatusOne) {
  dialogs.logFile = dir.file("boxes.log");
  const test::ChildOutcome child = test::InChild([&] {
    form->mnu_exit->trigger();
    throw std::runtime_error("Exit did not end the process");
  });
  EXPECT_EQ(child.status, 1) << child.reason;
  EXPECT_EQ(ReadFile(dialogs.logFile),
            "information: Thank you for using Zarvel's ZINDLE PRINTER!\n");
}

TEST_F(ZindleWindowTest, ClosingTheWindowThanksOnceAndEndsWithStatusZero) {
  dialogs.logFile = dir.file("boxes.log");
  const test::ChildOutcome child = test::InChild([&] {
    form->show();
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    ::_exit(QApplication::exec());
  });
  EXPECT_EQ(child.status, 0) << child.reason;
  EXPECT_EQ(CountLines(ReadFile(dialogs.logFile), "Thank you for using Zarvel's ZINDLE PRINTER!"),
            1);
}

TEST_F(ZindleWindowTest, HelpCommandsShowAboutAndHandOverLinksWithoutChangingTheWindow) {
  form->mnu_abt->trigger();
  form->mnu_mail->trigger();
  form->mnu_hpg->trigger();
  form->mnu_znd->trigger();
  ASSERT_EQ(dialogs.information.size(), 1u);
  // Three lines joined by LF then CR, nothing after the last.
  EXPECT_EQ(dialogs.information[0].toStdU16String(),
            u"The ZINDLE PRINTER is freeware by Zarvel, 1998-2026\n\r"
            u"Release 3.0\n\r"
            u"Be aware of updates at Author's web page");
  ASSERT_EQ(dialogs.links.size(), 3u);
  EXPECT_EQ(dialogs.links[0], QUrl(QString::fromLatin1(links::kAuthorMail)));
  EXPECT_EQ(dialogs.links[1], QUrl(QString::fromLatin1(links::kAuthorWebSite)));
  EXPECT_EQ(dialogs.links[2], QUrl(QString::fromLatin1(links::kProgramWebSite)));
  EXPECT_TRUE(QString::fromLatin1(links::kAuthorMail).startsWith(QStringLiteral("mailto:")));
  EXPECT_TRUE(QString::fromLatin1(links::kAuthorWebSite).startsWith(QStringLiteral("http://")));
  EXPECT_TRUE(QString::fromLatin1(links::kProgramWebSite).startsWith(QStringLiteral("http://")));
  EXPECT_FALSE(form->mnu_save->isEnabled());
  EXPECT_EQ(form->lst_file->Items().size(), 0u);
}

// The real QFileDialog: a person types a path and presses Enter.
TEST(ZindleRealDialogTest, TheOpenDialogTakesATypedPath) {
  test::TempDir dir;
  WriteFile(dir.file("typed.abp"), "report z.\r\n");
  Tfrm_zindle form;
  form.show();
  bool typed = false;
  QStringList shownTypes;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || typed) return;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit == nullptr) return;
    typed = true;
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
      for (int i = 0; i < types->count(); ++i) shownTypes << types->itemText(i);
    }
    edit->setText(QString::fromStdString(dir.file("typed.abp")));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  timer.start();
  QTimer::singleShot(10000, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  form.mnu_open->trigger();
  timer.stop();
  EXPECT_TRUE(typed);
  EXPECT_EQ(shownTypes, (QStringList{"Text files", "R2 abaps source files"}));
  EXPECT_EQ(form.cmdlg_open->FileName, dir.file("typed.abp"));
  EXPECT_EQ(test::ToVector(form.lst_file->Items()), Lines{"REPORT Z."});
  EXPECT_EQ(form.cmdlg_open->FilterIndex, 1);
}

}  // namespace
}  // namespace zindle
