#pragma once

#include <QApplication>
#include <QString>
#include <functional>
#include <memory>

namespace zindle::platform {

// The application: Qt's, set up as the program expects it (platform texts in French, the classic
// bitmap faces, the title taken from the program file's name) and with one error guard.
class TApplication {
 public:
  // Only the program's name reaches Qt: the program reads no command line, and none of Qt's own
  // options may change the window.
  TApplication(int argc, char** argv);
  ~TApplication();

  // Loads the platform's translation and fonts; the first thing a program does.
  void Initialize();
  // Creates a form from its stored layout; the first one created is the main window.
  template <typename Form>
  void CreateForm(Form*& form) {
    form = new Form();
    if (mainForm_ == nullptr) mainForm_ = form;
  }
  // Shows the main window and runs the message loop until it has closed; gives the exit status.
  int Run();

  // The program file's name up to its first full stop, in small letters but the first.
  static QString TitleFrom(const QString& programPath);

 private:
  int qtArgc_ = 1;
  char* qtArgv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  QWidget* mainForm_ = nullptr;
};

// Runs a command; an exception that leaves it is shown in the error box and goes no further, as
// no exception may cross Qt's frames.
void Guarded(const std::function<void()>& command);
// The text of the error box for an exception: an I/O error names its file, its reason and the
// operating system's code; a full stop ends it unless its last character sorts before one.
QString ErrorText(const std::exception_ptr& error);
// Ends the process at once with this status: no window closes, no handler runs.
[[noreturn]] void Halt(int status);
// Makes sure that nothing of Qt's reads or writes a settings file for the program.
void KeepNoSettings();
// Loads the platform's French texts and the bitmap faces into a running QApplication, and keeps
// Qt from keeping settings.
void LoadPlatformResources();

// Gives the window and the application the program's picture, an XPM.
void SetProgramIcon(QWidget& window, const char* const* xpm);

// A wait cursor while a command works.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zindle::platform
