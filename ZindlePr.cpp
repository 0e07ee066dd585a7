// Until the window exists: converts the file named on the command line to standard output.
#include <cstdio>
#include <exception>

#include "conversion/SourceFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  try {
    zindle::LineList lines;
    zindle::LoadSourceFile(argv[1], zindle::CaseChoice::Upper, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::fwrite(lines[i].data(), 1, lines[i].size(), stdout);
      std::fputc('\n', stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
