#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"

namespace zindle {

// A failure to read or write a source file: code() is the operating system's errno, what() names
// the operation and the file.
class IoError : public std::system_error {
 public:
  IoError(int osError, const std::string& fileName, std::string_view operation);
  int osError() const noexcept { return code().value(); }
  // What failed, as "Cannot open file", with a reason of our own in brackets where there is one.
  const std::string& operation() const noexcept { return operation_; }

 private:
  std::string operation_;
};

// Appends the lines of the file, each converted with ConvertLine, after those already in the list.
// A line ends at CR (a CR LF pair counts once); a lone LF stays in its line; the text ends at the
// end of the file or at the first Ctrl-Z. On failure the lines appended so far stay.
void LoadSourceFile(const std::string& fileName, CaseChoice choice, LineList& lines);

// Makes the file hold exactly the lines, each followed by CR LF. The new content goes into a
// temporary file beside the target that replaces it only once it is complete and on disk, so a
// failure leaves the target as it was.
void SaveSourceFile(const std::string& fileName, const LineList& lines);

}  // namespace zindle
