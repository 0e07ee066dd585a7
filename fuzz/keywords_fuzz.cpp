// Any bytes through the keyword styles and the literal-aware re-casing: only the case of ASCII
// letters ever changes, the length stays, converting in place gives what converting line by
// line gives, and converting again changes nothing: no decision may depend on a letter's case. The
// first byte chooses the rule and the case, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/SourceText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const zindle::TextRules rules{
      data[0] & 1 ? zindle::CaseChoice::Upper : zindle::CaseChoice::Lower, zindle::LineEnds::Keep,
      zindle::CodeRule::AbapLiterals,
      data[0] & 2 ? zindle::CaseStyle::Keywords : zindle::CaseStyle::AllCode};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string lineByLine;
  zindle::ConvertText(text, rules, lineByLine);
  if (lineByLine.size() != text.size()) std::abort();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char a = text[i];
    const char b = lineByLine[i];
    if (a != b && !((a ^ 0x20) == b && ((a | 0x20) >= 'a' && (a | 0x20) <= 'z'))) std::abort();
  }
  std::string inPlace(text);
  const bool changed = zindle::ConvertInPlace(inPlace.data(), inPlace.size(), rules);
  if (inPlace != lineByLine || changed != (inPlace != text)) std::abort();
  std::string again;
  zindle::ConvertText(lineByLine, rules, again);
  if (again != lineByLine) std::abort();
  return 0;
}
