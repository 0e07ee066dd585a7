#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zindle::abap {

// A word of code in upper case, padded with zeros: the form in which words are looked up, with
// one hash of two loads and a compare of two 16-byte halves, and no copy or allocation.
struct WordKey {
  static constexpr std::size_t kLongest = 32;  // no word of the language is longer
  // Room for a 16-byte store at any offset below kLongest.
  alignas(16) char bytes[kLongest + 16] = {};
  std::size_t length = 0;  // of the word, which may be longer than the bytes kept
  // Which cases its letters are in, as scanned: 1 lower, 2 upper; 4 it holds a '_'.
  unsigned cases = 0;

  bool fits() const noexcept { return length <= kLongest; }
  std::string_view text() const noexcept { return {bytes, fits() ? length : 0}; }
};

// The sets that words belong to, as one bit each, by word: open addressing in a power of two,
// with the lengths apart so that most names, found nowhere, touch one byte of a small array.
class WordTable {
 public:
  WordTable() { resize(64); }
  // With room for that many words from the start.
  explicit WordTable(std::size_t words) {
    std::size_t slots = 64;
    while (slots < words * 4) slots *= 2;
    resize(slots);
  }
  void add(std::string_view upperWord, std::uint32_t sets);
  // Whether a word with a '_' may be in a set: a third of the words of code are names with one
  // (lv_name), and the few words of the language that hold one begin otherwise, so that a look
  // at four bytes lets the others pass unlooked-up.
  bool mayHoldUnderscore(const WordKey& key) const noexcept {
    const std::size_t bit = PrefixBit(key.bytes);
    return (underscorePrefixes_[bit / 64] >> (bit % 64) & 1) != 0;
  }
  // 0 for a word in no set, and for one too long to be in any.
  std::uint32_t find(const WordKey& key) const noexcept {
    if (!key.fits() || key.length == 0) return 0;
    for (std::size_t slot = Hash(key) & mask_;; slot = (slot + 1) & mask_) {
      const std::uint8_t length = lengths_[slot];
      if (length == 0) return 0;
      if (length == key.length && Same(keys_[slot].bytes, key.bytes)) return sets_[slot];
    }
  }

 private:
  struct Key {
    alignas(16) char bytes[WordKey::kLongest];
  };
  static std::size_t Hash(const WordKey& key) noexcept {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, key.bytes, 8);
    std::memcpy(&b, key.bytes + 8, 8);
    const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ key.length;
    return static_cast<std::size_t>(((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull) >> 40);
  }
  static bool Same(const char* x, const char* y) noexcept {
#if defined(__SSE2__)
    const auto load = [](const char* p) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i low = _mm_cmpeq_epi8(load(x), load(y));
    const __m128i high = _mm_cmpeq_epi8(load(x + 16), load(y + 16));
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF;
#else
    return std::memcmp(x, y, WordKey::kLongest) == 0;
#endif
  }
  static std::size_t PrefixBit(const char* bytes) noexcept {
    std::uint32_t prefix;
    std::memcpy(&prefix, bytes, 4);
    return (prefix * 0x9E3779B1u) >> 20;  // of 4,096
  }
  void resize(std::size_t slots);

  std::uint64_t underscorePrefixes_[4096 / 64] = {};

  std::vector<std::uint8_t> lengths_;  // 0 for a free slot
  std::vector<Key> keys_;
  std::vector<std::uint32_t> sets_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

}  // namespace zindle::abap
