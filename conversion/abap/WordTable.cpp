#include "conversion/abap/WordTable.h"

#include <cstdlib>
#include <utility>

namespace zindle::abap {

void WordTable::add(std::string_view upperWord, std::uint32_t sets) {
  WordKey key;
  key.length = upperWord.size();
  if (!key.fits() || key.length == 0) std::abort();  // a mistake in the tables
  std::memcpy(key.bytes, upperWord.data(), key.length);
  if (upperWord.find('_') != std::string_view::npos) {
    const std::size_t bit = PrefixBit(key.bytes);
    underscorePrefixes_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  // At most a quarter full, so that the search for a name ends at the first or second slot.
  if ((used_ + 1) * 4 > lengths_.size()) resize(lengths_.size() * 2);
  for (std::size_t slot = Hash(key) & mask_;; slot = (slot + 1) & mask_) {
    if (lengths_[slot] == 0) {
      lengths_[slot] = static_cast<std::uint8_t>(key.length);
      std::memcpy(keys_[slot].bytes, key.bytes, WordKey::kLongest);
      sets_[slot] = sets;
      ++used_;
      return;
    }
    if (lengths_[slot] == key.length && Same(keys_[slot].bytes, key.bytes)) {
      sets_[slot] |= sets;
      return;
    }
  }
}

void WordTable::resize(std::size_t slots) {
  const std::vector<std::uint8_t> lengths =
      std::exchange(lengths_, std::vector<std::uint8_t>(slots));
  const std::vector<Key> keys = std::exchange(keys_, std::vector<Key>(slots));
  const std::vector<std::uint32_t> sets = std::exchange(sets_, std::vector<std::uint32_t>(slots));
  mask_ = slots - 1;
  used_ = 0;
  for (std::size_t slot = 0; slot < lengths.size(); ++slot) {
    if (lengths[slot] != 0) add({keys[slot].bytes, lengths[slot]}, sets[slot]);
  }
}

}  // namespace zindle::abap
