// Lists the lines that the class builder generated, as the core finds them, for each file named
// on standard input (one path a line): `PATH:LINE` with lines from 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "conversion/abap/Generated.h"

int main() {
  for (std::string path; std::getline(std::cin, path);) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << path << ": cannot open\n";
      return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [first, last] : zindle::abap::GeneratedLines(text.data(), text.size())) {
      for (std::size_t line = first; line <= last; ++line)
        std::cout << path << ':' << line + 1 << '\n';
    }
  }
  return 0;
}
