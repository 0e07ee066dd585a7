#pragma once

#include <span>
#include <string_view>

namespace zindle::abap {

// Whether an upper-case word is one of the words of the language (statement keywords, additions,
// operators made of letters). Position still decides whether a word is used as one.
bool IsKeyword(std::string_view upperWord) noexcept;

// Every word of the language, upper case.
std::span<const std::string_view> Keywords() noexcept;

// Letters, digits, '_' and '/' (namespaces) make up the parts of a word.
inline constexpr struct WordBytes {
  bool is[256] = {};
  constexpr WordBytes() {
    for (int c = 0; c < 256; ++c) {
      is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '/';
    }
  }
} kWordBytes;

inline bool IsWordByte(char c) noexcept { return kWordBytes.is[static_cast<unsigned char>(c)]; }

}  // namespace zindle::abap
