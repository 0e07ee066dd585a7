#include "platform/Application.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <system_error>

#include "platform/Dialogs.h"
#include "platform/Texts.h"

namespace zindle::platform {

namespace {

constexpr const char* kApplicationClass = "ZindleApplication";
// Posted to the application's window when it is activated: the form takes over.
constexpr UINT kActivateForm = WM_APP + 1;
HWND applicationWindow = nullptr;

std::string ProgramPath() {
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  return program;
}

}  // namespace

HWND ApplicationWindow() noexcept { return applicationWindow; }

int FirstShowCommand(const STARTUPINFOA& startup) noexcept {
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return SW_SHOWNORMAL;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
      return SW_SHOWMAXIMIZED;
    case SW_SHOWMINIMIZED:
      return SW_SHOWMINIMIZED;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      return SW_SHOWMINNOACTIVE;
    default:
      return SW_SHOWNORMAL;
  }
}

TApplication::TApplication(int, char**) {
  WNDCLASSA kind{};
  kind.lpfnWndProc = &TApplication::Procedure;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.hIcon = LoadIconA(kind.hInstance, MAKEINTRESOURCEA(1));
  kind.lpszClassName = kApplicationClass;
  RegisterClassA(&kind);
  // No size: only its button is ever seen.
  window_ = CreateWindowExA(0, kApplicationClass, TitleFrom(ProgramPath()).c_str(),
                            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, kind.hInstance, nullptr);
  if (window_ == nullptr)
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "cannot create the application's window");
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  applicationWindow = window_;
}

TApplication::~TApplication() {
  // Deaf first: the form's going activates this window.
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  delete mainForm_;
  DestroyWindow(window_);
  applicationWindow = nullptr;
}

int TApplication::Run() {
  if (mainForm_ != nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int command = FirstShowCommand(startup);
    if (command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
      // Only the button; the form shows when the program is restored.
      minimized_ = true;
      ShowWindow(window_, command);
    } else {
      mainForm_->show(command);
      ShowWindow(window_, SW_SHOWNOACTIVATE);
    }
  }
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (mainForm_ != nullptr && mainForm_->preTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

LRESULT CALLBACK TApplication::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (application == nullptr || application->mainForm_ == nullptr) {
    return DefWindowProcA(window, message, w, l);
  }
  return application->receive(message, w, l);
}

LRESULT TApplication::receive(UINT message, WPARAM w, LPARAM l) {
  HWND form = mainForm_->handle();
  switch (message) {
    case WM_SIZE:
      // The forms go with the program's button: away when it is minimized, back when restored.
      if (w == SIZE_MINIMIZED) {
        minimized_ = true;
        ShowWindow(form, SW_HIDE);
      } else if (minimized_) {
        minimized_ = false;
        mainForm_->show(SW_SHOW);
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(w) != WA_INACTIVE && HIWORD(w) == 0) PostMessageA(window_, kActivateForm, 0, 0);
      break;
    case kActivateForm:
      if (GetActiveWindow() == window_ && IsWindowVisible(form)) {
        // The form, or the box or dialog it is waiting for.
        SetActiveWindow(IsWindowEnabled(form) ? form : GetLastActivePopup(form));
      }
      return 0;
    case WM_CLOSE:
      // Closing the button closes the main form, unless it is waiting for a box or dialog.
      if (IsWindowEnabled(form)) PostMessageA(form, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window_, message, w, l);
}

std::string TApplication::TitleFrom(const std::string& programPath) {
  std::string name = programPath.substr(programPath.find_last_of("\\/:") + 1);
  name.resize(std::min(name.size(), name.find('.')));
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] + 32);
  }
  return name;
}

std::string ErrorText(const std::exception_ptr& error) {
  // The box is an ANSI one: both parts go to it as they are.
  const ErrorWords words = DescribeError(error);
  std::string text = words.own;
  if (!words.own.empty() && !words.platform.empty()) text += '\n';
  text += words.platform;
  if (words.fullStop) text += '.';
  return text;
}

void Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    const std::string text = ErrorText(std::current_exception());
    try {
      ShowError(TApplication::TitleFrom(ProgramPath()), text);
    } catch (...) {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
}

void Halt(int status) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(status));
}

void SetProgramIcon(TForm& window, const char* const*) {
  // The picture is the program's first icon resource, made from the XPM when it was built.
  HINSTANCE program = GetModuleHandleA(nullptr);
  const auto big = reinterpret_cast<LPARAM>(LoadIconA(program, MAKEINTRESOURCEA(1)));
  const auto small = reinterpret_cast<LPARAM>(
      LoadImageA(program, MAKEINTRESOURCEA(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  SendMessageA(window.handle(), WM_SETICON, ICON_BIG, big);
  SendMessageA(window.handle(), WM_SETICON, ICON_SMALL, small);
}

BusyCursor::BusyCursor()
    : previous_(SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)))) {}
BusyCursor::~BusyCursor() { SetCursor(previous_); }

}  // namespace zindle::platform
