/*
 * The message boxes are owned by whichever window is active, so they stay modal to the form or
 * dialog in front; the result of ShellExecuteA is not looked at.
 */
#include "platform/Dialogs.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace zindle::platform {

void ShowMessage(std::string_view text) {
  const std::string shown(text);
  MessageBoxA(GetActiveWindow(), shown.c_str(), "Information", MB_OK | MB_ICONINFORMATION);
}

void ShowError(const std::string& title, const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void ShellOpen(const char* link) {
  ShellExecuteA(nullptr, nullptr, link, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace zindle::platform
