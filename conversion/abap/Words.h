#pragma once

#include <string_view>

namespace zindle::abap {

// Whether an upper-case word is one of the words of the language (statement keywords, additions,
// operators made of letters). Position still decides whether a word is used as one.
bool IsKeyword(std::string_view upperWord) noexcept;

// Letters, digits, '_' and '/' (namespaces) make up the parts of a word.
bool IsWordByte(char c) noexcept;

}  // namespace zindle::abap
