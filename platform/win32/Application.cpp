#include "platform/Application.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <system_error>

#include "platform/Dialogs.h"
#include "platform/Texts.h"

namespace zindle::platform {

TApplication::TApplication(int, char**) {}

TApplication::~TApplication() { delete mainForm_; }

int TApplication::Run() {
  if (mainForm_ != nullptr) mainForm_->show();
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (mainForm_ != nullptr && mainForm_->preTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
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
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    try {
      ShowError(TApplication::TitleFrom(program), text);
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
