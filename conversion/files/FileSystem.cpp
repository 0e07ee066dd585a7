// What the file-system seam has the same on every system.
#include <functional>
#include <string>
#include <utility>

#include "conversion/SourceFile.h"
#include "conversion/files/FileSystem.h"

namespace zindle::files {

// A Step value outside these cases gets the generic text below.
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

// The source's handle becomes -1, so it no longer refers to the file; the other fields are copied.
InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      handle_(std::exchange(other.handle_, -1)),
      sizeHint_(other.sizeHint_),
      stamp_(other.stamp_),
      owned_(other.owned_) {}

// Never returns: Step::Read with why "short" throws IoError with "Cannot read file (short)".
void Fail(int systemError, const std::string& fileName, Step step, std::string_view why) {
  std::string operation(TextOf(step));
  if (!why.empty()) operation.append(" (").append(why).append(")");
  throw IoError(systemError, fileName, operation);
}

void FailChanged(const std::string& fileName) {
  throw ChangedMeanwhile(ChangedMeanwhileError(), fileName,
                         "changed by another program while it was converted");
}

namespace {
// Function-local static, so the hook exists before any use and starts empty.
std::function<void(const std::string&)>& BeforeReplaceHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

// Passing an empty function turns the hook off.
void SetBeforeReplace(std::function<void(const std::string&)> hook) {
  BeforeReplaceHook() = std::move(hook);
}

// Calls the hook only when one is set.
void BeforeReplace(const std::string& fileName) {
  if (const auto& hook = BeforeReplaceHook()) hook(fileName);
}

}  // namespace zindle::files
