// The window's Open then Save of each file named, in place: what `zindle --like-window` must
// write, byte for byte.
//   window_save upper|lower FILE...
#include <cstdio>
#include <cstring>
#include <exception>

#include "conversion/LineList.h"
#include "conversion/SourceFile.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const zindle::CaseChoice choice =
      std::strcmp(argv[1], "lower") == 0 ? zindle::CaseChoice::Lower : zindle::CaseChoice::Upper;
  try {
    for (int i = 2; i < argc; ++i) {
      zindle::LineList lines;
      zindle::LoadSourceFile(argv[i], choice, lines);
      zindle::SaveSourceFile(argv[i], lines);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_save: %s\n", error.what());
    return 1;
  }
  return 0;
}
