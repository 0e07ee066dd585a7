/*
 * Checks the Qt application layer with ScriptedDialogs, which records each error box instead of
 * showing it. Guarded runs a callable, reports what it throws in a box titled from the program
 * path, and lets later calls run. It also checks the title and error texts, French key names, line
 * breaks in shown messages, and that binding a form fails on a handler name that does not resolve.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <stdexcept>

#include "conversion/SourceFile.h"
#include "platform/Form.h"
#include "support/ScriptedDialogs.h"

namespace zindle::platform {
namespace {

// Only the last path part up to its first full stop is used, and everything after the first letter
// is lowered, so an all-capital name keeps one capital.
TEST(ApplicationTest, TitleIsTheProgramNameUpToItsFirstFullStop) {
  EXPECT_EQ(TApplication::TitleFrom(QStringLiteral("/usr/bin/ZindlePr")),
            QStringLiteral("Zindlepr"));
  EXPECT_EQ(TApplication::TitleFrom(QStringLiteral("ZINDLE.PR.exe")), QStringLiteral("Zindle"));
  EXPECT_EQ(TApplication::TitleFrom(QStringLiteral("/x/y/zindlePr")), QStringLiteral("zindlepr"));
}

// The I/O text is the message, the quoted file and the system's words for the code, then a French
// code line with a full stop. Text already ending in '.' or ')' gets none added, and bad_alloc
// gets its own French sentence.
TEST(ApplicationTest, ErrorTextNamesFileReasonAndCodeAndEndsWithAFullStop) {
  const QString io =
      ErrorText(std::make_exception_ptr(IoError(2, "/src/a.abp", "Cannot open file")));
  EXPECT_EQ(io, QStringLiteral("Cannot open file \"/src/a.abp\": No such file or directory\n"
                               "Erreur d'E/S 2."));
  EXPECT_EQ(ErrorText(std::make_exception_ptr(std::runtime_error("Done."))),
            QStringLiteral("Done."));
  EXPECT_EQ(ErrorText(std::make_exception_ptr(std::runtime_error("(odd)"))),
            QStringLiteral("(odd)"));
  EXPECT_EQ(ErrorText(std::make_exception_ptr(std::bad_alloc())),
            QStringLiteral("Mémoire insuffisante."));
}

TEST(ApplicationTest, GuardShowsTheErrorBoxAndGoesOn) {
  test::ScriptedDialogs dialogs;
  bool after = false;
  Guarded([] { throw std::runtime_error("broken"); });
  Guarded([&] { after = true; });
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The box text gains a full stop that the thrown message lacked.
  EXPECT_EQ(dialogs.errors[0].second, QStringLiteral("broken."));
  EXPECT_EQ(dialogs.errors[0].first,
            TApplication::TitleFrom(QCoreApplication::applicationFilePath()));
  EXPECT_TRUE(after);
}

TEST(ApplicationTest, PlatformTextsAreFrench) {
  EXPECT_EQ(QKeySequence(QStringLiteral("Shift+F12")).toString(QKeySequence::NativeText),
            QStringLiteral("Maj+F12"));
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+F12")).toString(QKeySequence::NativeText),
            QStringLiteral("Ctrl+F12"));
}

// \n\r counts as one break just as \r\n does, and a lone \r or \n also breaks once.
TEST(DialogsTest, EveryKindOfLineEndBreaksTheShownLineOnce) {
  EXPECT_EQ(DisplayedMessage(QStringLiteral("one\n\rtwo\n\rthree")),
            QStringLiteral("one\ntwo\nthree"));
  EXPECT_EQ(DisplayedMessage(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
}

class FormWithAWrongName : public TForm {
 public:
  FormWithAWrongName() {
    setObjectName(QStringLiteral("frm_test"));
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("mnu_broken"));
    // kClickProperty names a handler the form lacks, so bindHandlers must throw a logic_error
    // naming both the handler and the action.
    action->setProperty(kClickProperty, QStringLiteral("mnu_nowhereClick"));
  }
  void bind() { bindHandlers(); }
};

TEST(FormTest, AHandlerNameThatDoesNotResolveFailsLoudly) {
  FormWithAWrongName form;
  try {
    form.bind();
    FAIL() << "bound a handler that does not exist";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("mnu_nowhereClick"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("mnu_broken"), std::string::npos);
  }
}

}  // namespace
}  // namespace zindle::platform
