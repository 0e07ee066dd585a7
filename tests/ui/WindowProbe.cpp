// What a test under Wine cannot see from X: the window program's state as Win32 tells it to
// another process, and a file held open the way a viewer holds it.
//   window_probe owner TITLE      the owner of the window with that title: its title and kind
//   window_probe list TITLE       the list box of that window: rows, focus, scroll bar geometry
//   window_probe hold PATH MS     keeps PATH open for reading, sharing writing, for MS ms
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string TitleOf(HWND window) {
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  return title;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  if (window != nullptr) GetClassNameA(window, name, sizeof name);
  return name;
}

HWND Named(const char* title) {
  HWND window = FindWindowA(nullptr, title);
  if (window == nullptr) std::fprintf(stderr, "window_probe: no window titled %s\n", title);
  return window;
}

int Owner(const char* title) {
  HWND form = Named(title);
  if (form == nullptr) return 1;
  HWND owner = GetWindow(form, GW_OWNER);
  if (owner == nullptr) {
    std::printf("owner=none\n");
    return 0;
  }
  const auto extended = static_cast<DWORD>(GetWindowLongPtrA(owner, GWL_EXSTYLE));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(form, &placement);
  // A button on the taskbar goes to a visible window that nothing owns and that is no tool window.
  std::printf("owner=%s visible=%d owned=%d toolwindow=%d minimized=%d form=%s\n",
              TitleOf(owner).c_str(), IsWindowVisible(owner) ? 1 : 0,
              GetWindow(owner, GW_OWNER) != nullptr ? 1 : 0,
              (extended & WS_EX_TOOLWINDOW) != 0 ? 1 : 0, IsIconic(owner) ? 1 : 0,
              !IsWindowVisible(form)                  ? "hidden"
              : placement.showCmd == SW_SHOWMAXIMIZED ? "maximized"
              : placement.showCmd == SW_SHOWMINIMIZED ? "minimized"
                                                      : "normal");
  return 0;
}

int List(const char* title) {
  HWND form = Named(title);
  if (form == nullptr) return 1;
  HWND list = FindWindowExA(form, nullptr, "ListBox", nullptr);
  if (list == nullptr) return 1;
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
  RECT client{};
  GetClientRect(list, &client);
  POINT corner{client.right, client.top};
  ClientToScreen(list, &corner);
  // The scroll bar stands right of the client area, as high as it.
  std::printf("count=%d top=%d selection=%d focus=%s bar=%ld,%ld,%d,%ld arrow=%d\n",
              static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)),
              static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)),
              static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)),
              ClassOf(thread.hwndFocus).c_str(), corner.x, corner.y, GetSystemMetrics(SM_CXVSCROLL),
              client.bottom - client.top, GetSystemMetrics(SM_CYVSCROLL));
  return 0;
}

int Hold(const char* path, const char* milliseconds) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "window_probe: cannot open %s: %lu\n", path, GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::strtoul(milliseconds, nullptr, 10)));
  CloseHandle(file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "owner") == 0) return Owner(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "hold") == 0) return Hold(argv[2], argv[3]);
  std::fprintf(stderr, "usage: window_probe owner TITLE | list TITLE | hold PATH MS\n");
  return 2;
}
