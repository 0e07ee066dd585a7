// ConvertLine keeps the length, changes only letters of the code part, and only one way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "conversion/LineCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zindle::CaseChoice choice =
      data[0] & 1 ? zindle::CaseChoice::Upper : zindle::CaseChoice::Lower;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string out = zindle::ConvertLine(line, choice);
  if (out.size() != line.size()) std::abort();
  // The comment starts at a first '*', or at the first '"'.
  std::size_t code = line.empty() || line[0] == '*' ? 0 : line.find('"');
  if (code == std::string_view::npos) code = line.size();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto in = static_cast<unsigned char>(line[i]);
    const auto got = static_cast<unsigned char>(out[i]);
    const bool from =
        choice == zindle::CaseChoice::Upper ? (in >= 'a' && in <= 'z') : (in >= 'A' && in <= 'Z');
    if (i >= code || !from) {
      if (got != in) std::abort();  // comment bytes and non-letters stay
    } else if (got != (choice == zindle::CaseChoice::Upper ? in - 32 : in + 32)) {
      std::abort();
    }
  }
  // Converting twice changes nothing more.
  if (zindle::ConvertLine(out, choice) != out) std::abort();
  return 0;
}
