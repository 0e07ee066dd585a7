// Line ranges on every file of a set: each of ten random ranges changes nothing outside the
// statements that touch it (and those exactly as the whole file's conversion does), ranges that
// cover the file give the whole file's conversion, and the layout read once gives each range as
// the whole text would. Prints the counts; exits 1 on any difference.
//   line_ranges FOLDER
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/SourceText.h"

namespace {

using namespace zindle;

std::string ConvertedText(std::string text, const TextRules& rules,
                          const std::vector<LineRange>* ranges) {
  std::string grown;
  return std::string(Format(text.data(), text.size(), rules, grown, 0, ranges).text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const TextRules rules{.caseStyle = CaseStyle::Keywords, .indent = true, .offSwitch = true};
  std::mt19937 random(20261217);
  std::size_t files = 0, ranges = 0, bad = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    const std::string name = entry.path().string();
    if (!entry.is_regular_file() || !(name.ends_with(".abap") || name.ends_with(".ABAP"))) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Lowered, so that the ranges have work to do.
    std::string text = bytes.str();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string whole = ConvertedText(text, rules, nullptr);
    const std::vector<std::string_view> before = SplitLines(text), after = SplitLines(whole);
    ++files;
    if (before.empty()) continue;
    if (before.size() != after.size()) {
      std::printf("%s: the conversion changed the number of lines\n", name.c_str());
      ++bad;
      continue;
    }
    const std::vector<LineRange> units = StatementUnits(text);
    const TextLayout layout = LayoutOf(text);
    for (int r = 0; r < 10; ++r, ++ranges) {
      const std::size_t first = random() % before.size();
      const LineRange range{first, std::min(before.size() - 1, first + random() % 30)};
      const std::vector<LineRange> one = {range};
      const std::string got = ConvertedText(text, rules, &one);
      const std::vector<std::string_view> lines = SplitLines(got);
      bool same = lines.size() == before.size();
      std::string touched;
      for (const LineRange& unit : units) {
        const bool in = unit.first <= range.last && range.first <= unit.last;
        for (std::size_t i = unit.first; same && i <= unit.last; ++i) {
          same = lines[i] == (in ? after[i] : before[i]);
          if (in) touched.append(after[i]);
        }
      }
      const ConvertedRange fast = Format(text, layout, rules, range);
      if (!same || fast.text != touched) {
        std::printf(
            "%s: lines %zu:%zu %s\n", name.c_str(), range.first + 1, range.last + 1,
            same ? "differ when read from the layout" : "change more than their statements");
        ++bad;
      }
    }
    std::vector<LineRange> cover;
    for (std::size_t at = 0; at < before.size(); at += 11) {
      cover.push_back({at, std::min(before.size() - 1, at + 10)});
    }
    if (ConvertedText(text, rules, &cover) != whole) {
      std::printf("%s: ranges that cover it differ from the whole file\n", name.c_str());
      ++bad;
    }
  }
  std::printf("%zu files, %zu random ranges and one cover each: %zu differences\n", files, ranges,
              bad);
  return bad == 0 ? 0 : 1;
}
