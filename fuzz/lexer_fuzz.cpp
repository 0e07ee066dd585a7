// Any bytes through the lexer's ways of reading: a whole text gives the tokens of its lines, the
// skip mode stops at every '.' of code and nowhere else, a whole text's runs of code are its
// lines', and a reader that skips streams the statements of one that reads every token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/abap/Grammar.h"
#include "conversion/abap/Lexer.h"
#include "conversion/abap/StatementReader.h"
#include "conversion/text/LineIndex.h"

namespace {

using zindle::abap::Lexer;
using zindle::abap::Skip;
using zindle::abap::Statement;
using zindle::abap::StatementReader;
using zindle::abap::Token;

std::vector<std::pair<std::size_t, std::size_t>> Lines(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;  // offset, size
  zindle::LineSplitter splitter(text);
  for (zindle::Line line{}; splitter.next(line);)
    lines.emplace_back(line.begin, line.end - line.begin);
  return lines;
}

bool Same(const Token& a, const Token& b) {
  return a.kind == b.kind && a.blankBefore == b.blankBefore && a.begin == b.begin &&
         a.size == b.size && a.id == b.id && a.length == b.length &&
         (a.kind != Token::Punctuation ||
          std::string_view(a.text, a.length) == std::string_view(b.text, b.length));
}

struct Recorder {
  std::vector<Statement> records;
  void statementStart() {}
  void statementEnd() {}
  void chainStart() {}
  void chainElement() {}
  void token(const Token*, std::size_t, std::size_t) {}
  void statement(const Statement& s) { records.push_back(s); }
};
// Reads each statement's first two tokens, and skips the rest to its end.
struct Skipper : Recorder {
  int seen = 0;
  void beginLine(const char*, std::size_t) {}
  void statementStart() { seen = 0; }
  void token(const Token*, std::size_t, std::size_t) { ++seen; }
  Skip skip() const noexcept { return seen < 2 ? Skip::None : Skip::ToEnd; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = Lines(text);
  const auto& words = zindle::abap::Grammar::Get().words();

  Lexer byLine(words), whole(words), skip(words);
  std::vector<Token> tokens;
  std::vector<char> codeByLine(size, 0), codeWhole(size, 0);
  Lexer runs;
  if (size > 0) whole.beginText(text.data(), size);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto [offset, length] = lines[k];
    byLine.line(text.data() + offset, length, size - offset, tokens);
    for (const Token& t : tokens) {
      Token w;
      if (!whole.next<true>(w) || !Same(t, w)) std::abort();
    }
    Token extra;
    if (whole.next<true>(extra)) std::abort();
    if (whole.nextLine() != (k + 1 < lines.size())) std::abort();
    // Skip mode over the same line, its state carried over as the line reader's.
    std::vector<std::size_t> dots, stops;
    for (const Token& t : tokens) {
      if (t.is('.')) dots.push_back(t.begin);
    }
    skip.begin(text.data() + offset, length, size - offset);
    while (skip.skip<false, '.'>()) {
      Token t;
      skip.stopToken(t);
      stops.push_back(t.begin);
    }
    if (stops != dots) std::abort();
    runs.begin(text.data() + offset, length, size - offset);
    runs.passCode([&, at = offset](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) codeByLine[at + i] = 1;
    });
  }
  Lexer all;
  all.passText(text.data(), size, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) codeWhole[i] = 1;
  });
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] != '\r' && text[i] != '\n' && codeByLine[i] != codeWhole[i]) std::abort();
  }

  Recorder recorder;
  StatementReader reader(words);
  for (const auto& [offset, length] : lines) {
    reader.line(text.data() + offset, length, size - offset, recorder);
  }
  reader.finish(recorder);
  Skipper skipper;
  StatementReader skipping(words);
  skipping.text(text.data(), size, skipper);
  if (recorder.records.size() != skipper.records.size()) std::abort();
  for (std::size_t i = 0; i < recorder.records.size(); ++i) {
    const Statement& a = recorder.records[i];
    const Statement& b = skipper.records[i];
    // The last token read is the '.' of a statement that has one.
    if (a.first != b.first || (a.ended && a.last != b.last) || a.firstLine != b.firstLine ||
        a.lastLine != b.lastLine || a.head != b.head || a.ended != b.ended) {
      std::abort();
    }
  }
  return 0;
}
