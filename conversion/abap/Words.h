#pragma once

#include <span>
#include <string_view>

namespace zindle::abap {

// Every word of the language, upper case.
std::span<const std::string_view> Keywords() noexcept;

// Letters, digits, '_' and '/' (namespaces) make up the parts of a word.
inline constexpr struct WordBytes {
  bool is[256] = {};
  char upper[256] = {};  // a word byte in upper case, '\0' for any other byte
  constexpr WordBytes() {
    for (int c = 0; c < 256; ++c) {
      is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '/';
      upper[c] = !is[c]                 ? '\0'
                 : c >= 'a' && c <= 'z' ? static_cast<char>(c - 32)
                                        : static_cast<char>(c);
    }
  }
} kWordBytes;

inline bool IsWordByte(char c) noexcept { return kWordBytes.is[static_cast<unsigned char>(c)]; }
inline char UpperWordByte(char c) noexcept {
  return kWordBytes.upper[static_cast<unsigned char>(c)];
}

}  // namespace zindle::abap
