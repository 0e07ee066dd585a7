#pragma once

#include <cstddef>
#include <cstdint>

namespace zindle {

// `count` lines from line `first` (0-based), which begins at byte `offset`, move `columns` to the
// right (left when negative), never past column 0.
struct LineMove {
  std::size_t first;
  std::size_t offset;
  std::size_t count;
  int columns;
};

// One line's new start: the `old` blanks and tabs at byte `at` become `blanks` blanks.
struct LineEdit {
  std::size_t at;
  std::uint32_t old;
  std::uint32_t blanks;
};

}  // namespace zindle
