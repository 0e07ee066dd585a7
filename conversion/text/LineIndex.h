#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zindle {

// Which bytes end a line.
enum class LineBreaks : std::uint8_t {
  // LF, CR LF and a lone CR: every mode of the core but the window's.
  Any,
  // CR and CR LF: the window's rule, under which a lone LF is a byte of its line.
  CrOnly,
};

// One line: its bytes [begin, end), its line end [end, next); `next` is where the next begins.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};
static_assert(sizeof(Line) == 3 * sizeof(std::size_t), "one a line, in every walk");

// The one place that knows where lines end: walks a text line by line, each byte looked at once
// whatever ends the lines.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text, LineBreaks breaks = LineBreaks::Any,
                        std::size_t from = 0) noexcept;
  // The next line; false at the end of the text. A line end at the very end opens no new line.
  bool next(Line& line) noexcept;

 private:
  std::string_view text_;
  std::size_t at_;
  LineBreaks breaks_;
};

// Where the line that holds byte `at` begins, found backwards; for a line end's first byte, the
// start of the line it ends.
std::size_t LineStartBefore(std::string_view text, std::size_t at) noexcept;

// The line that holds byte `at` of the text (not a byte of a line end), found around it.
Line LineAround(std::string_view text, std::size_t at) noexcept;

// Where each line of a text begins, found once. Lines from 0; `start(lines())` is the text's
// size. Only the offsets are held: the text is given to what reads bytes.
class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(std::string_view text, LineBreaks breaks = LineBreaks::Any);
  // Only the first `lines` lines: `start(lines())` is then where the next line begins, or the
  // text's end.
  LineIndex(std::string_view text, std::size_t lines);
  // Whether every line of the text is in the index.
  bool complete() const noexcept { return complete_; }

  std::size_t lines() const noexcept { return starts_.size() - 1; }
  std::size_t start(std::size_t line) const noexcept { return starts_[line]; }
  const std::vector<std::size_t>& starts() const noexcept { return starts_; }
  // The line that holds byte `at`; the last line for the text's end.
  std::size_t lineOf(std::size_t at) const noexcept;
  // The bytes of line `line` of `text`, the one indexed, with its end / without it.
  std::string_view line(std::string_view text, std::size_t line) const noexcept {
    return text.substr(starts_[line], starts_[line + 1] - starts_[line]);
  }
  std::string_view content(std::string_view text, std::size_t line) const noexcept;

  // After `text` (the one indexed, any line breaks) had bytes [from, from + removed) replaced by
  // `inserted` bytes: the lines before the change stay, those after only move, the few between
  // are found again.
  void replaced(std::string_view text, std::size_t from, std::size_t removed, std::size_t inserted);

 private:
  std::vector<std::size_t> starts_{0};
  bool complete_ = true;
};

// The length of the line end that `line` (a line with its end) ends in: 0, 1 or 2.
std::size_t EndLength(std::string_view line) noexcept;

// Whether the byte is one of a line end (CR or LF).
constexpr bool IsLineEnd(char c) noexcept { return c == '\r' || c == '\n'; }

// Whether `text` before byte `at` (where a line begins) ends in a lone CR, which an LF right
// after it would join into one CR LF.
constexpr bool AfterLoneCr(std::string_view text, std::size_t at) noexcept {
  return at > 0 && text[at - 1] == '\r';
}

}  // namespace zindle
