// The block reader against a plain byte-by-byte reading, with the stream cut anywhere. The first
// bytes choose the case and the block sizes, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "conversion/files/LineReader.h"
#include "support/PlainRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const zindle::CaseChoice choice =
      data[0] & 1 ? zindle::CaseChoice::Upper : zindle::CaseChoice::Lower;
  const std::size_t blockA = 1 + data[1] % 64;
  const std::size_t blockB = 1 + data[2] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

  zindle::LineList lines;
  lines.append("line already in the list");
  zindle::LineReader reader(lines, choice);
  bool useA = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t block = std::min(useA ? blockA : blockB, bytes.size() - at);
    useA = !useA;
    if (!reader.feed(bytes.data() + at, block)) break;
    at += block;
  }
  reader.finish();

  const std::vector<std::string> expected = zindle::test::PlainRead(bytes, choice);
  if (lines.size() != expected.size() + 1 || lines[0] != "line already in the list") std::abort();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (lines[i + 1] != expected[i]) std::abort();
  }
  std::string written;
  lines.forEachCrLfRun([&](const char* run, std::size_t length) { written.append(run, length); });
  if (written != "line already in the list\r\n" + zindle::test::PlainWrite(expected)) std::abort();
  return 0;
}
