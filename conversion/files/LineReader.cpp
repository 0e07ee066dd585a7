#include "conversion/files/LineReader.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/LineCase.h"

namespace zindle {

namespace {
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

std::size_t Find(const char* text, std::size_t from, std::size_t to, char byte) {
  if (from >= to) return to;
  const void* found = std::memchr(text + from, byte, to - from);
  return found == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(found) - text);
}
// Re-cases the code bytes of one line in place, from pos up to its CR or `end`, and gives the
// position where it stopped; inComment says whether the comment has begun and is kept up to date.
std::size_t ScanLine(char* text, std::size_t pos, std::size_t end, bool& inComment,
                     CaseChoice choice) noexcept {
#if defined(__SSE2__)
  // Sixteen bytes at a time: one pass finds the CR and the quote, and re-cases what lies before.
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i quote = _mm_set1_epi8('"');
  const char first = choice == CaseChoice::Upper ? 'a' : 'A';
  const __m128i shift = _mm_set1_epi8(static_cast<char>(-128 - first));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8(0x20);
  while (end - pos >= 16) {
    char* at = text + pos;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (inComment) {
      if (crs != 0) return pos + static_cast<std::size_t>(__builtin_ctz(crs));
      pos += 16;
      continue;
    }
    const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
    const unsigned stops = crs | quotes;
    // Letters of the range that the choice converts from, as lanes of 0xFF.
    __m128i letters = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit);
    if (stops != 0) {
      const int keep = __builtin_ctz(stops);
      alignas(16) static constexpr unsigned char kPrefix[32] = {
          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0};
      letters = _mm_and_si128(
          letters, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefix + 16 - keep)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       _mm_xor_si128(bytes, _mm_and_si128(letters, caseBit)));
      if ((crs >> keep) & 1u) return pos + static_cast<std::size_t>(keep);
      inComment = true;
      pos += static_cast<std::size_t>(keep) + 1;
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_xor_si128(bytes, _mm_and_si128(letters, caseBit)));
    pos += 16;
  }
#endif
  const std::size_t lineEnd = Find(text, pos, end, kCr);
  if (!inComment) {
    const std::size_t q = Find(text, pos, lineEnd, '"');
    RecaseCopy(text + pos, text + pos, q - pos, choice);
    inComment = q < lineEnd;
  }
  return lineEnd;
}

}  // namespace

bool LineReader::feed(const char* data, std::size_t size) {
  if (ended_) return false;
  std::size_t room = 0;
  char* tail = builder_.freeTail(size, room);
  if (size > 0) std::memcpy(tail, data, size);
  return takeTail(size);
}

bool LineReader::takeTail(std::size_t size) {
  if (ended_) return false;
  char* const text = builder_.store();
  std::size_t pos = builder_.openEnd();
  std::size_t end = pos + size;
  builder_.extendOpen(size);
  if (const std::size_t stop = Find(text, pos, end, kCtrlZ); stop < end) {
    end = stop;
    ended_ = true;
    builder_.truncateOpen(end);
  }
  if (afterCr_ && pos < end) {
    afterCr_ = false;
    if (text[pos] == kLf) {
      builder_.extendLastLineEnd();
      ++pos;
    }
  }
  if (pos == end) return !ended_;
  // The block's line ends go straight into the list's end words, taken all at once at the end;
  // the state lives in locals meanwhile, as the bytes written through `text` could alias members.
  std::uint64_t* const words = builder_.reserveEndWords(end - pos);
  std::size_t added = 0;
  std::size_t committed = builder_.committedEnd();
  bool lineOpen = lineOpen_;
  bool inComment = inComment_;
  while (pos < end) {
    if (!lineOpen) {
      lineOpen = true;
      // CodePartLength's rule, as the bytes come: a line that starts with '*' is all comment, any
      // other up to its first '"'.
      inComment = text[pos] == '*' || text[pos] == '"';
    }
    const std::size_t cr = ScanLine(text, pos, end, inComment, choice_);
    if (cr == end) break;
    lineOpen = false;
    unsigned lineEnd = 1;
    if (cr + 1 == end) {
      afterCr_ = true;
    } else if (text[cr + 1] == kLf) {
      lineEnd = 2;
    }
    words[added++] = LineBuilder::endWord(cr, lineEnd);
    committed = cr + lineEnd;
    pos = committed;
  }
  builder_.commitLines(added, committed);
  lineOpen_ = lineOpen;
  inComment_ = inComment;
  return !ended_;
}

void LineReader::finish() {
  if (lineOpen_) {
    builder_.closeLine(builder_.openEnd(), 0);
    lineOpen_ = false;
  }
  builder_.dropOpenLine();
}

}  // namespace zindle
