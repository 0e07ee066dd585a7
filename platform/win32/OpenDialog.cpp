#include "platform/OpenDialog.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <vector>

namespace zindle::platform {

bool TOpenDialog::Execute() {
  // Windows' filter: each description and pattern ended by a NUL, the list by another.
  std::string filter = Filter;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.push_back('\0');
  filter.push_back('\0');
  std::vector<char> file(MAX_PATH, '\0');
  FileName.copy(file.data(), file.size() - 1);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_.handle();
  dialog.lpstrFilter = filter.data();
  dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&dialog)) return false;
  FileName = file.data();
  FilterIndex = static_cast<int>(dialog.nFilterIndex);
  return true;
}

}  // namespace zindle::platform
