// What the file-system seam has the same on every system.
#include <string>
#include <utility>

#include "conversion/SourceFile.h"
#include "conversion/files/FileSystem.h"

namespace zindle::files {

std::string_view TextOf(Step step) noexcept {
  switch (step) {
    case Step::Open:
      return "Cannot open file";
    case Step::Read:
      return "Cannot read file";
    case Step::Close:
      return "Cannot close file";
    case Step::Create:
      return "Cannot create file";
    case Step::Write:
      return "Cannot write file";
    case Step::Replace:
      return "Cannot replace file";
  }
  return "Cannot use file";
}

InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, -1)),
      sizeHint_(other.sizeHint_),
      owned_(other.owned_) {}

void Fail(int systemError, const std::string& fileName, Step step, std::string_view why) {
  std::string operation(TextOf(step));
  if (!why.empty()) operation.append(" (").append(why).append(")");
  throw IoError(systemError, fileName, operation);
}

}  // namespace zindle::files
