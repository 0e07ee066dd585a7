#include "conversion/SourceFile.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "conversion/SourceText.h"
#include "conversion/files/FileSystem.h"
#include "conversion/files/LineReader.h"

namespace zindle {

using files::Fail;
using files::Step;

IoError::IoError(int osError, const std::string& fileName, std::string_view operation)
    : std::system_error(osError, files::SystemErrors(),
                        std::string(operation) + " \"" + fileName + "\""),
      operation_(operation) {}

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// Every line followed by CR LF: small pieces gathered into large writes, runs longer than the
// buffer straight from the line store.
void WriteLines(files::Output& output, const LineList& lines) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
  std::size_t filled = 0;
  lines.forEachCrLfRun([&](const char* data, std::size_t size) {
    if (kBlock - filled < size) {
      output.write(buffer.get(), filled);
      filled = 0;
      if (size >= kBlock) {
        output.write(data, size);
        return;
      }
    }
    std::memcpy(buffer.get() + filled, data, size);
    filled += size;
  });
  output.write(buffer.get(), filled);
}

}  // namespace

void LoadSourceFile(const std::string& fileName, CaseChoice choice, LineList& lines) {
  files::InputFile file(fileName);
  try {
    LineReader reader(lines, choice);
    try {
      // One byte more than the file, so that the read that finds its end has room to try.
      reader.reserve(file.sizeHint() + 1);
    } catch (const std::bad_alloc&) {
      // The store grows as it must; it may still fit.
    }
    for (;;) {
      // Straight into the line store, in blocks that stay in cache while they are converted.
      std::size_t room = 0;
      char* tail = reader.freeTail(room);
      const std::size_t got = file.read(tail, room < kBlock ? room : kBlock);
      if (got == 0 || !reader.takeTail(got)) break;
    }
    reader.finish();
  } catch (const std::bad_alloc&) {
    Fail(files::OutOfMemoryError(), fileName, Step::Read, "out of memory");
  }
  file.close();
}

void SaveSourceFile(const std::string& fileName, const LineList& lines) {
  files::SaveFile(fileName, [&](files::Output& output) { WriteLines(output, lines); });
}

void TextBuffer::reserve(std::size_t capacity) {
  constexpr std::size_t kLarge = std::size_t{2} << 20;
  if (capacity <= capacity_) return;
  if (capacity < kLarge) {
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), data_, size_);
    heap_ = std::move(grown);
    data_ = heap_.get();
  } else {
    const bool wasOnHeap = heap_ != nullptr;
    pages_.reserve(capacity);
    data_ = static_cast<char*>(pages_.data());
    if (wasOnHeap) {
      std::memcpy(data_, heap_.get(), size_);
      heap_.reset();
    }
  }
  capacity_ = capacity;
}

void ReadInto(files::InputFile& file, TextBuffer& text) {
  try {
    // One byte more than expected, so that the read that finds the end has room to try.
    text.reserve(file.sizeHint() + 1 < 65536 ? 65536 : file.sizeHint() + 1);
    for (;;) {
      if (text.size_ == text.capacity_) text.reserve(text.capacity_ * 2);
      const std::size_t got = file.read(text.data_ + text.size_, text.capacity_ - text.size_);
      if (got == 0) break;
      text.size_ += got;
    }
  } catch (const std::bad_alloc&) {
    Fail(files::OutOfMemoryError(), file.name(), Step::Read, "out of memory");
  }
}

TextBuffer ReadSourceText(const std::string& fileName) {
  files::InputFile file(fileName);
  TextBuffer text;
  ReadInto(file, text);
  file.close();
  return text;
}

TextBuffer ReadStandardInput(const std::string& name) {
  files::InputFile input = files::InputFile::StandardInput(name);
  TextBuffer text;
  ReadInto(input, text);
  return text;
}

void SaveSourceText(const std::string& fileName, std::string_view text) {
  files::SaveFile(fileName, [&](files::Output& output) { output.write(text.data(), text.size()); });
}

SourceTextFile::SourceTextFile(const std::string& fileName)
    : file_(std::make_unique<files::InputFile>(fileName)) {}

SourceTextFile::~SourceTextFile() = default;

TextBuffer SourceTextFile::read() {
  TextBuffer text;
  ReadInto(*file_, text);
  return text;
}

void SourceTextFile::save(std::string_view text) {
  files::SaveFileIfUnchanged(file_->name(), text, *file_);
}

}  // namespace zindle
