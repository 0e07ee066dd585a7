// Save then load through real files: the file holds exactly the lines with CR LF, and loading it
// gives back every line that has no CR or Ctrl-Z of its own, re-cased.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/SourceFile.h"
#include "support/PlainRules.h"

namespace {
const std::string& Scratch() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/zindle-fuzz-" +
           std::to_string(::getpid()) + ".abp";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zindle::CaseChoice choice =
      data[0] & 1 ? zindle::CaseChoice::Upper : zindle::CaseChoice::Lower;
  // Lines are separated by 0xFF in the input; they may hold any other byte.
  std::vector<std::string> lines(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0xFF) {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  zindle::LineList list;
  for (const auto& line : lines) list.append(line);
  zindle::SaveSourceFile(Scratch(), list);
  std::ifstream in(Scratch(), std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (saved != zindle::test::PlainWrite(lines)) std::abort();

  zindle::LineList loaded;
  zindle::LoadSourceFile(Scratch(), choice, loaded);
  const std::vector<std::string> expected = zindle::test::PlainRead(saved, choice);
  if (loaded.size() != expected.size()) std::abort();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (loaded[i] != expected[i]) std::abort();
  }
  // Where no line holds a CR or a Ctrl-Z, the round trip gives the same lines, re-cased.
  bool plain = true;
  for (const auto& line : lines) plain = plain && line.find_first_of("\r\x1a") == std::string::npos;
  if (plain) {
    if (loaded.size() != lines.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (loaded[i] != zindle::ConvertLine(lines[i], choice)) std::abort();
    }
  }
  return 0;
}
