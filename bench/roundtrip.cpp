// zindle_roundtrip IN OUT: LoadSourceFile(IN) then SaveSourceFile(OUT), the road of Open and Save.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <exception>

#include "conversion/SourceFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
    return 2;
  }
  try {
    zindle::LineList lines;
    zindle::LoadSourceFile(argv[1], zindle::CaseChoice::Upper, lines);
    zindle::SaveSourceFile(argv[2], lines);
    struct stat st {};
    ::stat(argv[1], &st);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double size = static_cast<double>(st.st_size);
    std::fprintf(stderr,
                 "lines %zu, file %.1f MB, line store %.1f MB (%.3f x file), peak RSS %.1f MB\n",
                 lines.size(), size / 1e6, static_cast<double>(lines.memoryBytes()) / 1e6,
                 static_cast<double>(lines.memoryBytes()) / size,
                 static_cast<double>(usage.ru_maxrss) / 1e3);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
