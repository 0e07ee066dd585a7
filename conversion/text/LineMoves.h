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

// One line's new start: the `old` blanks and tabs at byte `at` become `blanks` blanks. A layout's
// edit may also take line ends among its `old` bytes, put `breaks` line ends (`end`, of
// `endSize` bytes) before its blanks, and a `mark` (a '.' or ',' that moves up past comment
// lines) before those.
struct LineEdit {
  std::size_t at;
  std::uint32_t old;
  std::uint32_t blanks;
  std::uint8_t breaks = 0;
  std::uint8_t endSize = 0;
  char end[2] = {};
  char mark = 0;

  // The bytes it writes.
  std::size_t size() const noexcept {
    return (mark != 0 ? 1 : 0) + std::size_t{breaks} * endSize + blanks;
  }
  long long growth() const noexcept { return static_cast<long long>(size()) - old; }
};

// Where the indentation would put a statement that begins inside a line (after another's '.'),
// were it to begin a line: its first byte in the text, and the column.
struct StatementColumn {
  std::size_t at;
  int column;
};

}  // namespace zindle
