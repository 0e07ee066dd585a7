#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"
#include "conversion/files/IoError.h"
#include "conversion/files/PageBuffer.h"

namespace zindle {

// Appends the lines of the file, each converted with ConvertLine, after those already in the list.
// A line ends at CR (a CR LF pair counts once); a lone LF stays in its line; the text ends at the
// end of the file or at the first Ctrl-Z. On failure the lines appended so far stay.
void LoadSourceFile(const std::string& fileName, CaseChoice choice, LineList& lines);

// Makes the file hold exactly the lines, each followed by CR LF. The new content goes into a
// temporary file beside the target that replaces it only once it is complete and on disk, so a
// failure leaves the target as it was.
void SaveSourceFile(const std::string& fileName, const LineList& lines);

namespace files {
class InputFile;
}

// The bytes of a whole file in memory straight from the system, never cleared first and grown
// without copying.
class TextBuffer {
 public:
  char* data() noexcept { return data_; }
  const char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  std::string_view view() const noexcept { return {data_, size_}; }
  // How many bytes from data() on may be written.
  std::size_t capacity() const noexcept { return capacity_; }
  // The text after it was converted where it lies, to this size (at most the capacity).
  void resize(std::size_t size) noexcept { size_ = size <= capacity_ ? size : capacity_; }

 private:
  friend void ReadInto(files::InputFile& file, TextBuffer& text);
  // Makes room for this many bytes in all, keeping those read.
  void reserve(std::size_t capacity);

  // Small texts on the heap (a mapping per file would cost more than it saves), large ones in
  // pages of their own.
  std::unique_ptr<char[]> heap_;
  PageBuffer pages_;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// The bytes of a source file, with the same refusals and errors as LoadSourceFile.
TextBuffer ReadSourceText(const std::string& fileName);
// The bytes of standard input up to its end, named `name` in errors.
TextBuffer ReadStandardInput(const std::string& name);
// Makes the file hold exactly these bytes, as safely as SaveSourceFile does.
void SaveSourceText(const std::string& fileName, std::string_view text);

// A source file read whole for a conversion that may save it: it stays open until the end, so
// that the save can tell whether another program has changed it meanwhile.
class SourceTextFile {
 public:
  // Opens it, with the refusals of ReadSourceText.
  explicit SourceTextFile(const std::string& fileName);
  ~SourceTextFile();
  SourceTextFile(const SourceTextFile&) = delete;
  SourceTextFile& operator=(const SourceTextFile&) = delete;

  // Its bytes; once.
  TextBuffer read();
  // Makes it hold exactly these bytes, as safely as SaveSourceText does, while it is still the
  // file that was read: else throws ChangedMeanwhile and writes nothing. Where it must be written
  // in place, a full disk or a size limit leaves it as it was too (files::SaveFileIfUnchanged).
  void save(std::string_view text);

 private:
  std::unique_ptr<files::InputFile> file_;
};

}  // namespace zindle
