#pragma once

#include <string>

#include "platform/Form.h"

namespace zindle::platform {

// The open-file dialog as a component: its settings, and the file name last confirmed in it.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TForm* owner) : TComponent(owner), owner_(*owner) {}

  // Entries as "Description|pattern|Description|pattern".
  std::string Filter;
  // The entry that the dialog opens with, from 1.
  int FilterIndex = 1;
  // Full path of the file last confirmed; empty until then.
  std::string FileName;

  // Shows Windows' open dialog modally; true when the user confirmed a file.
  bool Execute();

 private:
  TForm& owner_;
};

}  // namespace zindle::platform
