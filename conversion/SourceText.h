#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/CaseChoice.h"
#include "conversion/files/PageBuffer.h"

namespace zindle {

namespace files {
class InputFile;
}

// Where lines end, and how they are written back.
enum class LineEnds {
  // The window's rules: a line ends at CR (a CR LF pair counts once), a lone LF is text, the text
  // ends at the first Ctrl-Z, and every line is written with CR LF.
  Window,
  // LF, CR LF and a lone CR each end a line, and each line keeps the end it had: nothing but
  // letter case ever changes.
  Keep,
};

// Which part of a line is code.
enum class CodeRule {
  // The window's rule: all of a line up to its first '"', none when it starts with '*'.
  FirstQuote,
  // ABAP's own: literals and string templates keep their text, and a '"' inside one starts no
  // comment.
  AbapLiterals,
  // ABAP's own, and of the code only keywords take the case chosen; every other word, the other.
  AbapKeywords,
};

struct TextRules {
  CaseChoice choice = CaseChoice::Upper;
  LineEnds lineEnds = LineEnds::Keep;
  CodeRule codeRule = CodeRule::AbapLiterals;
};

// Converts a whole source text by the rules and appends the result to `out`. With the window's
// rules the result is byte for byte what the window's Open then Save writes.
void ConvertText(std::string_view text, const TextRules& rules, std::string& out);

// Converts a text in place by rules that keep line ends (and so the text's length); gives whether
// any byte changed.
bool ConvertInPlace(char* text, std::size_t size, const TextRules& rules);

// The bytes of a whole file in memory straight from the system, never cleared first and grown
// without copying.
class TextBuffer {
 public:
  char* data() noexcept { return data_; }
  const char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  std::string_view view() const noexcept { return {data_, size_}; }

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

}  // namespace zindle
