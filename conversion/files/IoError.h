#pragma once

#include <string>
#include <string_view>
#include <system_error>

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

}  // namespace zindle
