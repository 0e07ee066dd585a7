#pragma once

#include <string>
#include <string_view>

namespace zindle::platform {

// The information box: the information icon, "Information", the text and one OK button.
void ShowMessage(std::string_view text);
// The error box: an error icon and one OK button, under the given title.
void ShowError(const std::string& title, const std::string& text);
// Asks the desktop to open a link; whether it could is not looked at.
void ShellOpen(const char* link);

}  // namespace zindle::platform
