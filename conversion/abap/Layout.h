#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/text/LineIndex.h"
#include "conversion/text/LineMoves.h"

namespace zindle::abap {

// The layout inside and between statements. Every rule changes only white space between tokens
// and line breaks between them: the code's tokens stay the same, in the same order, and so do
// the comments (but for the blank that `spaceMissing` puts after a comment's '"').
struct LayoutRules {
  // A run of blanks between two tokens becomes one, unless it lines a token up with the same
  // token on the nearest line of code above or below; none before a statement's '.' or a
  // chain's ','.
  bool condense : 1 = false;
  // A blank between code and its comment's '"', after a comment's '"', and between a text
  // literal and a word or call bracket glued to it.
  bool spaceMissing : 1 = false;
  // A ')', ']' or '.' that begins a line goes to the end of the line before.
  bool bracketsAtLineEnd : 1 = false;
  // A statement after another's '.' on its line begins a line of its own.
  bool oneStatementPerLine : 1 = false;
  // With oneStatementPerLine: a line whose first statement divides a block (WHEN x. y = 1.)
  // stays.
  bool keepDividerLines : 1 = false;
  // With blankLines: one blank line between a procedure's declarations and its first other
  // statement.
  bool declarationsApart : 1 = false;
  // At most this many blank lines in a row; none right after a procedure's or class section's
  // first line nor before a procedure's end, one between procedures. -1: any.
  std::int8_t blankLines = -1;

  bool any() const noexcept {
    return condense || spaceMissing || bracketsAtLineEnd || oneStatementPerLine || blankLines >= 0;
  }
};
static_assert(sizeof(LayoutRules) == 2, "the rules travel in every TextRules");

// A layout edit and the line (from 0) its `at` lies in.
struct LayoutEdit {
  LineEdit edit;
  std::size_t line;
  // Its blanks begin a new line at its line's column: they move as that line's indentation does.
  bool followsIndent;
  // It joins its line's next line to it: that line's indentation goes with its line end.
  bool joins = false;
};

// The layout edits of a text whose lines end in LF, CR LF or CR, in order of `at`; with
// `allowed` (runs of lines, from 0, in order) only edits all of whose lines lie in a run.
std::vector<LayoutEdit> LayoutEdits(
    std::string_view text, const LayoutRules& rules,
    const std::vector<std::pair<std::size_t, std::size_t>>* allowed);

struct Token;

// The layout's edits of a whole text (as LayoutEdits without `allowed`) from another's reading of
// it, so that the text is read once for letter case, indentation and layout: for each line,
// beginLine, the reader's events (StatementReader's, lineRead included), endLine; then edits().
// Runs of lines that no one else reads it reads itself (readLines); `allowed` (which must
// outlive it) is as LayoutEdits'. Without any rule it only gives no edits: `active` says whether
// to feed it.
class LayoutReading {
 public:
  LayoutReading(std::string_view text, const LayoutRules& rules,
                const std::vector<std::pair<std::size_t, std::size_t>>* allowed = nullptr);
  ~LayoutReading();
  LayoutReading(const LayoutReading&) = delete;
  LayoutReading& operator=(const LayoutReading&) = delete;

  bool active() const noexcept { return impl_ != nullptr; }
  // The line's bytes [begin, end), the next line's begin; `foreign`: it begins inside another
  // language's body, as the reader says.
  void beginLine(std::size_t begin, std::size_t end, std::size_t next, bool foreign);
  void lineRead(const Token* tokens, std::size_t count);
  void statementStart();
  void statementEnd();
  void chainStart();
  void chainElement();
  void token(const Token* tokens, std::size_t count, std::size_t i);
  void endLine();
  // The lines fed from here on are the text's from byte `origin` on.
  void setOrigin(std::size_t origin) noexcept { origin_ = origin; }
  // Reads the lines from byte `from` to byte `to` (line starts) itself, from a point where no
  // statement is open (LayoutMayReadFrom).
  void readLines(std::size_t from, std::size_t to);
  // After the last line, once.
  std::vector<LayoutEdit> edits();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::size_t origin_ = 0;
};

// Whether a text may be read from the start of `line` on as from its start by another reader:
// no statement is open across it (`statements` as LayoutEditsAround's) and no other language's
// body.
bool LayoutMayReadFrom(std::string_view text, const LineIndex& index,
                       const std::vector<std::pair<std::size_t, std::size_t>>& statements,
                       std::size_t line);

// The same edits, of a text whose statements span `statements` (each one's first and last line,
// in order, as far as `index` reaches at least), read only around the runs `allowed`: each from
// the start of a statement before it at which nothing the rules carry from statement to
// statement reaches on (a procedure begins there, or a statement that declares nothing) to the end
// of the first statement after it. What range formatting reads.
std::vector<LayoutEdit> LayoutEditsAround(
    std::string_view text, const LineIndex& index,
    const std::vector<std::pair<std::size_t, std::size_t>>& statements, const LayoutRules& rules,
    const std::vector<std::pair<std::size_t, std::size_t>>& allowed);

// The code's tokens of a text, each as its bytes, then its comments, each as its bytes: what
// a layout keeps. With `commentBlank`, a comment's blank right after its '"' is left out.
struct TokenSequence {
  std::vector<std::string> code;
  std::vector<std::string> comments;
  bool operator==(const TokenSequence&) const = default;
};
TokenSequence TokensOf(std::string_view text, bool commentBlank = false);

}  // namespace zindle::abap
