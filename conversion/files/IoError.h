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

// The file is no longer the one that was read: another program wrote, grew, replaced or removed
// it meanwhile, and it was left as that program left it.
class ChangedMeanwhile : public IoError {
 public:
  using IoError::IoError;
};

}  // namespace zindle
