#pragma once

// The texts both backends show, as bytes: each backend decodes them for its toolkit.
#include <exception>
#include <string>
#include <string_view>

namespace zindle::platform {

// A line as the list shows it, at most `maxColumns` bytes in the form's encoding
// (Windows-1252): a tab up to the next multiple of 8 columns, a control byte in caret notation
// (^@ for NUL, ^J for a lone LF, ^? for DEL), every other byte as it is.
std::string DisplayBytes(std::string_view line, int maxColumns);

// What the error box says of a failure: its own words, as the exception gives them (in the
// system's encoding), then the platform's words on the next line (Windows-1252, as its French
// edition writes them: "Erreur d'E/S 5", "Mémoire insuffisante"), and a full stop after the last
// of them when it sorts after one.
struct ErrorWords {
  std::string own;
  std::string platform;
  bool fullStop = false;
};
ErrorWords DescribeError(const std::exception_ptr& error);

}  // namespace zindle::platform
