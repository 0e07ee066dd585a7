#include "conversion/text/LineIndex.h"

#include <algorithm>

#include "conversion/abap/FindAny.h"

namespace zindle {

LineSplitter::LineSplitter(std::string_view text, LineBreaks breaks, std::size_t from) noexcept
    : text_(text), at_(from), breaks_(breaks) {}

bool LineSplitter::next(Line& line) noexcept {
  const std::size_t size = text_.size();
  if (at_ >= size) return false;
  // Both ends looked for in one search: a lone CR costs what an LF costs.
  const std::size_t end =
      at_ + (breaks_ == LineBreaks::Any ? abap::FindAny<'\r', '\n'>(text_.data() + at_, size - at_)
                                        : abap::FindAny<'\r'>(text_.data() + at_, size - at_));
  std::size_t next = end == size ? size : end + 1;
  if (end < size && text_[end] == '\r' && next < size && text_[next] == '\n') ++next;
  line = {at_, end, next};
  at_ = next;
  return true;
}

std::size_t LineStartBefore(std::string_view text, std::size_t at) noexcept {
  // Byte by byte: lines are short, and the walk stops at the line's start.
  while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') --at;
  return at;
}

Line LineAround(std::string_view text, std::size_t at) noexcept {
  // Back to the line's start, then on with the splitter, whose search stops at the line's end:
  // neither runs past the line.
  const std::size_t begin = LineStartBefore(text, at);
  Line line{begin, begin, begin};
  LineSplitter(text, LineBreaks::Any, begin).next(line);
  return line;
}

LineIndex::LineIndex(std::string_view text, LineBreaks breaks) {
  if (text.empty()) return;
  // Short lines are the rule in source code: one guess spares most of the growing.
  starts_.reserve(text.size() / 32 + 2);
  LineSplitter splitter(text, breaks);
  for (Line line{}; splitter.next(line);) {
    if (line.next < text.size()) starts_.push_back(line.next);
  }
  starts_.push_back(text.size());
}

LineIndex::LineIndex(std::string_view text, std::size_t lines) {
  // As for the whole text; pages reserved and never written are not taken.
  starts_.reserve(std::min(lines, text.size() / 32) + 2);
  LineSplitter splitter(text);
  for (Line line{}; starts_.size() <= lines && splitter.next(line);) {
    starts_.push_back(line.next);
  }
  complete_ = starts_.back() == text.size();
  if (text.empty()) starts_.assign(1, 0);
}

std::size_t LineIndex::lineOf(std::size_t at) const noexcept {
  if (lines() == 0) return 0;
  const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, at);
  return std::min(static_cast<std::size_t>(after - starts_.begin()) - 1, lines() - 1);
}

std::string_view LineIndex::content(std::string_view text, std::size_t line) const noexcept {
  const std::string_view whole = this->line(text, line);
  return whole.substr(0, whole.size() - EndLength(whole));
}

void LineIndex::replaced(std::string_view text, std::size_t from, std::size_t removed,
                         std::size_t inserted) {
  const long long delta = static_cast<long long>(inserted) - static_cast<long long>(removed);
  if (text.empty()) {
    starts_.assign(1, 0);
    return;
  }
  // Whether a line begins at s depends on the bytes at s - 1 and s only: the starts before the
  // change stay, and past its end they are the old ones moved.
  std::vector<std::size_t> tail;
  const auto changed = std::lower_bound(starts_.begin(), starts_.end(), from);
  tail.assign(changed, starts_.end());
  starts_.erase(changed, starts_.end());
  if (starts_.empty()) starts_.push_back(0);
  const std::size_t stable = from + inserted + 1;  // a start from here on is an old one, moved
  LineSplitter splitter(text, LineBreaks::Any, starts_.back());
  for (Line line{}; splitter.next(line);) {
    if (line.next >= stable) {
      const auto old = static_cast<std::size_t>(static_cast<long long>(line.next) - delta);
      for (auto at = std::lower_bound(tail.begin(), tail.end(), old); at != tail.end(); ++at) {
        starts_.push_back(static_cast<std::size_t>(static_cast<long long>(*at) + delta));
      }
      return;
    }
    if (line.next < text.size()) starts_.push_back(line.next);
  }
  starts_.push_back(text.size());
}

std::size_t EndLength(std::string_view line) noexcept {
  if (line.empty()) return 0;
  if (line.back() == '\n') return line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
  return line.back() == '\r' ? 1 : 0;
}

}  // namespace zindle
