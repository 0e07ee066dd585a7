#include "conversion/LineCase.h"

#include <cstring>

namespace zindle {

void RecaseCopy(char* dst, const char* src, std::size_t n, CaseChoice choice) noexcept {
  // Branch-free so that the compiler vectorises it: one XOR flips the case bit of the letters in
  // the one range that the choice converts from.
  const unsigned char first = choice == CaseChoice::Upper ? 'a' : 'A';
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(src[i]);
    const unsigned char flip = static_cast<unsigned char>(c - first) < 26 ? 0x20 : 0;
    dst[i] = static_cast<char>(c ^ flip);
  }
}

// The block reader (files/LineReader.cpp) applies this rule again as bytes stream in, before a
// line's end is known, with one SIMD search for both quote and line end; one table of cases
// (tests/support/LineRuleCases.h) drives both.
std::size_t CodePartLength(std::string_view line) noexcept {
  if (line.empty() || line.front() == '*') return 0;
  const void* quote = std::memchr(line.data(), '"', line.size());
  return quote == nullptr ? line.size()
                          : static_cast<std::size_t>(static_cast<const char*>(quote) - line.data());
}

std::string ConvertLine(std::string_view line, CaseChoice choice) {
  std::string out(line);
  RecaseCopy(out.data(), out.data(), CodePartLength(line), choice);
  return out;
}

}  // namespace zindle
