#include "platform/Application.h"

#include "platform/ListBox.h"
#include "platform/Texts.h"

#include <unistd.h>

#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <new>
#include <system_error>

#include "platform/Dialogs.h"

namespace zindle::platform {

namespace {

// Debian's fonts-wine: the bitmap faces "MS Sans Serif", "Courier" and "System", in the TrueType
// containers that carry a Unicode character map (Qt cannot draw from the .fon files' ANSI ones).
constexpr const char* kBitmapFaces[] = {"/usr/share/wine/fonts/ms_sans_serif.ttf",
                                        "/usr/share/wine/fonts/courier.ttf",
                                        "/usr/share/wine/fonts/system.ttf"};

}  // namespace

TApplication::TApplication(int argc, char** argv) {
  // A file size limit must fail the write that meets it, not kill the process mid-save.
  std::signal(SIGXFSZ, SIG_IGN);
  static char unnamed[] = "ZindlePr";
  qtArgv_[0] = argc > 0 && argv[0] != nullptr ? argv[0] : unnamed;
  qt_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
}

TApplication::~TApplication() {
  delete mainForm_;
  qt_.reset();
}

void TApplication::Initialize() { LoadPlatformResources(); }

int TApplication::Run() {
  if (mainForm_ != nullptr) mainForm_->show();
  return QApplication::exec();
}

QString TApplication::TitleFrom(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  return name.left(1) + name.mid(1).toLower();
}

void KeepNoSettings() {
  // Qt's own widgets keep state in a settings file of the user's (the open dialog its history,
  // last folder and view); a path that can never be a folder leaves nothing to read or write.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
    }
  }
}

void LoadPlatformResources() {
  KeepNoSettings();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  static QTranslator translator;
  if (translator.load(QStringLiteral(":/i18n/qtbase_fr.qm")) ||
      translator.load(QStringLiteral("qtbase_fr"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
  static bool fontsLoaded = false;
  if (!fontsLoaded) {
    fontsLoaded = true;
    for (const char* face : kBitmapFaces) {
      if (QFileInfo::exists(QString::fromLatin1(face))) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(face));
      }
    }
  }
  // The classic look: Windows' own style, and its dialog face for menus and message boxes.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
    QApplication::setStyle(classic);
  if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  }
}

QString ErrorText(const std::exception_ptr& error) {
  const ErrorWords words = DescribeError(error);
  QString text = QString::fromLocal8Bit(words.own);
  if (!words.own.empty() && !words.platform.empty()) text += u'\n';
  text += FromWindows1252(words.platform);
  if (words.fullStop) text += u'.';
  return text;
}

void Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    const QString text = ErrorText(std::current_exception());
    try {
      Dialogs().showError(TApplication::TitleFrom(QCoreApplication::applicationFilePath()), text);
    } catch (...) {
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
  }
}

void Halt(int status) {
  std::fflush(nullptr);
  ::_exit(status);
}

void SetProgramIcon(QWidget& window, const char* const* xpm) {
  const QIcon icon{QPixmap(xpm)};
  window.setWindowIcon(icon);
  QApplication::setWindowIcon(icon);
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace zindle::platform
