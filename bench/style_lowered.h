// The text a restore of the keyword style starts from: the code in lower case, but for what the
// style keeps as written (a pragma with its parameters, a text symbol, another language's code),
// which is in the style whatever its case and so must not be lowered to be measured. The style
// itself tells those bytes: they are the same in the text put into either of its cases. Used by
// the restore benchmarks and by the tests that restore code the same way.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "conversion/SourceText.h"

namespace zindle::bench {

inline std::string StyleLowered(std::string_view text) {
  const auto styled = [text](CaseChoice keywords) {
    std::string out;
    ConvertText(text, {keywords, LineEnds::Keep, CodeRule::AbapLiterals, CaseStyle::Keywords}, out);
    if (out.size() != text.size()) throw std::logic_error("the keyword style changed a length");
    return out;
  };
  const std::string upper = styled(CaseChoice::Upper);
  const std::string lower = styled(CaseChoice::Lower);
  std::string lowered(text);
  // Where the two differ, the byte is a letter that the style puts into a case.
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (upper[i] != lower[i]) lowered[i] = static_cast<char>(upper[i] | 0x20);
  }
  return lowered;
}

}  // namespace zindle::bench
