#include "platform/Texts.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace zindle::platform {

namespace {

constexpr int kTabWidth = 8;

}  // namespace

std::string DisplayBytes(std::string_view line, int maxColumns) {
  const auto limit = static_cast<std::size_t>(std::max(maxColumns, 0));
  std::string text;
  text.reserve(std::min(line.size(), limit));
  for (const char byte : line) {
    if (text.size() >= limit) break;
    const auto c = static_cast<unsigned char>(byte);
    if (c == '\t') {
      text.append(kTabWidth - text.size() % kTabWidth, ' ');
    } else if (c < 0x20 || c == 0x7F) {
      // As terminals show them; the bitmap faces have no glyphs for Unicode's control pictures.
      text += '^';
      text += static_cast<char>(c ^ 0x40);
    } else {
      text += byte;
    }
  }
  if (text.size() > limit) text.resize(limit);
  return text;
}

ErrorWords DescribeError(const std::exception_ptr& error) {
  ErrorWords words;
  try {
    std::rethrow_exception(error);
  } catch (const std::system_error& e) {
    // The platform's own words for the code, in its French edition, under ours.
    words.own = e.what();
    words.platform = "Erreur d'E/S " + std::to_string(e.code().value());
  } catch (const std::bad_alloc&) {
    words.platform = "M\xE9moire insuffisante";
  } catch (const std::exception& e) {
    words.own = e.what();
  } catch (...) {
    words.platform = "Exception inconnue";
  }
  const std::string& last = words.platform.empty() ? words.own : words.platform;
  words.fullStop = !last.empty() && static_cast<unsigned char>(last.back()) > '.';
  return words;
}

}  // namespace zindle::platform
