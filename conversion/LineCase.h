#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/CaseChoice.h"

namespace zindle {

// The whole line is a comment when it starts with '*'; otherwise the comment starts at the first
// '"'. Only the code before it is re-cased, ASCII letters only, whatever the locale.
std::string ConvertLine(std::string_view line, CaseChoice choice);

// Copies n bytes from src to dst, re-casing ASCII letters; dst may equal src.
void RecaseCopy(char* dst, const char* src, std::size_t n, CaseChoice choice) noexcept;

// Length of the code part of a line: the bytes that ConvertLine re-cases.
std::size_t CodePartLength(std::string_view line) noexcept;

}  // namespace zindle
