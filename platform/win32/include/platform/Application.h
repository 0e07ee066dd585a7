#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/Form.h"

namespace zindle::platform {

// The application: the message loop of the main window, with one error guard, and a window of its
// own that never shows but stands for the program on the taskbar and in Alt+Tab under the
// program's title, and owns the forms.
class TApplication {
 public:
  // The program reads no command line.
  TApplication(int argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void Initialize() {}
  // Creates a form from its stored layout; the first one created is the main window.
  template <typename Form>
  void CreateForm(Form*& form) {
    form = new Form();
    if (mainForm_ == nullptr) mainForm_ = form;
  }
  // Shows the main window as the program was started (normal, maximized or minimized) and runs
  // the message loop until it has closed; gives the exit status.
  int Run();

  // The program file's name up to its first full stop, in small letters but the first.
  static std::string TitleFrom(const std::string& programPath);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT receive(UINT message, WPARAM w, LPARAM l);

  HWND window_ = nullptr;
  TForm* mainForm_ = nullptr;
  bool minimized_ = false;
};

// The application's window, which owns every form; nullptr while no application exists.
HWND ApplicationWindow() noexcept;
// How the first show of the main window goes for a program started this way: SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED, or minimized (SW_SHOWMINIMIZED, or SW_SHOWMINNOACTIVE for the kinds that do
// not activate). Hidden and the other kinds show normally: a program started hidden would have
// no window and no taskbar button to be reached by.
int FirstShowCommand(const STARTUPINFOA& startup) noexcept;

// Runs a command; an exception that leaves it is shown in the error box and goes no further, as
// no exception may cross the window procedure.
void Guarded(const std::function<void()>& command);
// The text of the error box for an exception: an I/O error names its file, its reason and the
// operating system's code; a full stop ends it unless its last character sorts before one.
std::string ErrorText(const std::exception_ptr& error);
// Ends the process at once with this status: no window closes, no handler runs.
[[noreturn]] void Halt(int status);
// Gives the window the program's picture: the icon resource made from this XPM at build time.
void SetProgramIcon(TForm& window, const char* const* xpm);

// A wait cursor while a command works.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace zindle::platform
