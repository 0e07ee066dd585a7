// Builds the grammar's automaton from the rows (conversion/abap/grammar/*.def) and writes it as
// C++ tables, which the program's build compiles in: GrammarTables OUTPUT.
#include <cstdio>

#include "conversion/abap/Grammar.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  zindle::abap::Grammar::Get().writeTables(out);
  return std::fclose(out) == 0 ? 0 : 1;
}
