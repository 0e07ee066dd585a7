#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/abap/Lexer.h"
#include "conversion/abap/StatementReader.h"
#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"
#include "conversion/text/LineMoves.h"

namespace zindle::abap {

class Grammar;

// The indentation's records are the text's: what reads the layout needs no ABAP.
using zindle::LineEdit;
using zindle::LineMove;
using zindle::StatementColumn;

// Lays statements out by the block structure, two blanks a level: reads statements (with the
// statement reader, or fed by another's events) and tells which lines move and how far. A
// statement's other lines keep their distance to its first line; a '"' comment line between
// statements takes the column of the statement after it, or the column of the block's body when
// that statement ends or divides a block (ENDIF, ELSE, WHEN, CATCH …); a '*' line never moves.
// Where the structure cannot be known (an end without its opener), a statement keeps the column
// it has, and the statements after it follow that column.
class Indenter {
 public:
  // Reading by itself (scan): the statement reader over the words that the rows give a role,
  // told to skip what does not decide a statement's place, so that most bytes are passed sixteen
  // at a time.
  Indenter();
  // Fed by a reader over the grammar's words (the keyword style's): beginLine before each line,
  // then the reader's events.
  explicit Indenter(const Grammar& grammar);

  // Reads a whole text whose lines end in LF, CR LF or CR, then finishes.
  void scan(const char* text, std::size_t size);
  // Reads it as scan does and hands the same reading to `other` too, a consumer of the reader's
  // events that decides its own skips (the class builder's finder): one reading for both, each
  // told what it would be told reading alone. `other` must number words as the vocabulary does
  // and need no word that places no statement.
  template <typename Other>
  void scanWith(const char* text, std::size_t size, Other& other);

  // The layout of releases before 7.54: the statements of the blocks indented only since then
  // (SELECTION-SCREEN BEGIN OF BLOCK) stay at the block's column. Before the first line.
  void keepOlderLayout(bool older) noexcept { older_ = older; }
  // The text is dynpro flow logic (IsFlowLogic): its rows place the statements. Before the first
  // line.
  void readFlowLogic(bool flow) noexcept { flow_ = flow; }

  // `size`: the line's, or as far as the text runs on (the line ends at its first CR or LF).
  void beginLine(const char* line, std::size_t size);
  void statementStart();
  void statementEnd();
  void chainStart() {
    chained_ = true;
    separator_ = true;
  }
  void chainElement() { separator_ = true; }
  void token(const Token* tokens, std::size_t count, std::size_t i);
  // How far the reader may pass the statement unread: once its place is decided, to its end.
  Skip skip() const noexcept {
    // A statement's first token, the second after a word that may place the statement, all of
    // those decided by what follows and the first of each element of a declaration: the rest
    // only as far as its end, and in a declaration where its elements begin (a BEGIN OF or END
    // OF comes first in one).
    if (!inStatement_ || words_ == 0 || (words_ == 1 && head_ != 0) || readsAll_ || separator_) {
      return Skip::None;
    }
    return declares_ ? Skip::ToSeparator : Skip::ToEnd;
  }
  // The reader's record of a statement read.
  void statement(const Statement& s) {
    if (spans_ != nullptr) spans_->emplace_back(s.firstLine, s.lastLine);
  }
  // After the last line.
  void finish();

  // Ordered by line, no two for one line, none of 0 columns.
  const std::vector<LineMove>& moves() const noexcept { return moves_; }

  // How many levels deep the text begins, as an end without its opener tells before any
  // procedure has begun (an include that begins inside a method); 0 when it does not.
  int startsInside() const noexcept { return startsInside_; }
  // Reads the text as beginning that many levels deep; before the first line.
  void beginInside(int levels);

  // From here on, appends each statement's first and last line (from 0) as the reader's record
  // of it comes (scan's reader, or another that hands its records on).
  void recordStatements(std::vector<std::pair<std::size_t, std::size_t>>* spans) noexcept {
    spans_ = spans;
  }
  // From here on, appends the column of each statement that begins inside a line, in order.
  void recordInlineStarts(std::vector<StatementColumn>* starts) noexcept { starts_ = starts; }

 private:
  // A block by its number in the vocabulary; 0 is the one an end implies before the text begins.
  using Block = std::uint8_t;
  using Word = Vocabulary::Word;
  struct Frame {
    Block block;
    int base;  // the level of its opener and end
    int body;  // the level of its statements
  };
  // What a statement did to the structure.
  // A stray end or divider has no block of its own open (an include that begins inside one).
  enum class Role : std::uint8_t { Plain, Opens, Divides, Ends, StrayEnd, StrayDivider };

  // How strong a block is against an end that is not its own: an end closes the weaker blocks
  // left open inside its own (a missing ENDIF before ENDMETHOD), never a stronger one nor another
  // procedure; a macro's blocks stay inside it. The rows give it.
  int Rank(Block block) const noexcept { return v_.blocks()[block].strength; }
  static bool In(std::uint64_t blocks, Block block) noexcept { return (blocks >> block & 1) != 0; }

  void start(std::size_t line, bool ownsLine);
  // Ends the statement read, whose last line is `last`.
  void end(std::size_t last);
  // Lines `from` (at byte `offset`) to `to` move `columns`.
  void assign(std::size_t from, std::size_t offset, std::size_t to, int columns);
  int plainLevel() const noexcept { return stack_.empty() ? 0 : stack_.back().body; }
  // Places the statement just read: its level, and what it does to the stack.
  Role place(const Vocabulary::StatementRow* row, int& level);
  // The row of the statement just read that places it, nullptr for none.
  const Vocabulary::StatementRow* row() const noexcept;
  bool unlessHit(const Vocabulary::StatementRow& row) const noexcept;
  bool readsOneRow() const noexcept {
    return single_ || (table_ && !package_) || (aggregate_ && !column_ && !groupBy_);
  }
  // `own`: the strength of the strongest of the blocks.
  Role close(std::uint64_t blocks, int own, int& level);
  Role divide(std::uint64_t blocks, int at, int& level);
  bool closeEvent(int& level);
  void open(Block block, int level);
  void selectToken(const Token& t, std::uint32_t roles);

  const Vocabulary& v_;
  const WordTable* ownWords_ = nullptr;  // scan's reader's: the words that place statements
  bool older_ = false;
  bool flow_ = false;

  // The line being read.
  std::size_t line_ = 0;
  const char* base_ = nullptr;  // the first line's
  std::size_t offset_ = 0;      // of the line from the first
  const char* text_ = nullptr;
  std::size_t lineSize_ = 0;
  std::size_t lead_ = 0;  // blanks and tabs before its first byte of text
  std::size_t tokensOnLine_ = 0;

  // The statement being read.
  bool inStatement_ = false;
  bool owns_ = false;  // it begins its first line
  std::size_t first_ = 0;
  std::size_t firstOffset_ = 0;
  std::size_t secondOffset_ = 0;  // of the line after its first
  std::size_t firstLead_ = 0;
  bool firstStar_ = false;  // its first line begins with '*'
  int carry_ = 0;           // a statement that begins inside a line moves as that line does
  std::size_t words_ = 0;   // its tokens read so far
  int depth_ = 0;
  Word head_ = 0;
  Word places_[Vocabulary::kPlaces] = {};  // its first words, where a row asks for them
  std::uint32_t headRoles_ = 0;
  bool declares_ = false;    // a declaration, whose elements may begin or end structures
  bool readsAll_ = false;    // words after the second decide the statement's row
  bool loopOnly_ = false;    // it opens only as a loop over rows (SELECT, WITH)
  bool notKeyword_ = false;  // the first word is a name: if = 1, case( ).
  std::vector<Word> seen_;   // the words that decide its row, as they came
  // Seen in a SELECT or WITH: whether it is a loop.
  bool single_ = false, table_ = false, package_ = false, groupBy_ = false;
  bool aggregate_ = false, column_ = false;
  bool inList_ = false, afterAs_ = false, afterAggregate_ = false;
  int intoWords_ = 0;     // words left after INTO or APPENDING in which TABLE may come
  int packageWords_ = 0;  // words left after INTO … TABLE in which PACKAGE SIZE may come
  // Declarations: BEGIN OF less END OF so far, over statements; where a component after the
  // declaration before would stand (moved); -1 after any other statement.
  int structures_ = 0;
  int structureColumn_ = -1;
  std::size_t lastLead_ = 0;     // of its last line
  std::size_t beginColumn_ = 0;  // of its last BEGIN, on its last line
  bool elementBegins_ = false;   // its last element is a BEGIN OF
  bool chained_ = false;
  bool separator_ = false;  // a ':' or ',' came last

  std::size_t assigned_ = 0;  // lines before this one have their move
  int lastColumns_ = 0;       // the move of line assigned_ - 1
  struct Pending {
    std::size_t line;
    std::size_t offset;
    std::size_t lead;
    bool afterBlank;  // the line before it is blank
  };
  bool blankLine_ = true;          // the line being read holds blanks only
  bool blankBefore_ = true;        // the line before it did
  std::vector<Pending> comments_;  // '"' lines since the last statement
  std::vector<Frame> stack_;
  bool procedures_ = false;  // a procedure, a class or an event block has begun
  bool stray_ = false;       // an end or a divider without its block has come
  int startsInside_ = 0;
  std::vector<LineMove> moves_;
  std::vector<std::pair<std::size_t, std::size_t>>* spans_ = nullptr;
  std::vector<StatementColumn>* starts_ = nullptr;
  std::size_t headAt_ = 0;  // the statement's first byte in the text
};

template <typename Other>
void Indenter::scanWith(const char* text, std::size_t size, Other& other) {
  StatementReader reader(*ownWords_);
  Alongside<Indenter, Other> both(*this, other);
  reader.text(text, size, both);
  finish();
}

// Whether the text is dynpro flow logic: its first statement begins as one of that language's
// events does (PROCESS BEFORE OUTPUT, …). Reads no further than that statement's head.
bool IsFlowLogic(std::string_view text);

// The edits that the moves make to `text`, whose lines end in LF, CR LF or CR: one for each line
// whose start changes. A moved line gets blanks only; a '*' line, a line of blanks only, a line
// whose column stays and one that would move a '*' into the first column keep their bytes.
// Gives how many bytes the text grows by (negative: shrinks).
long long CollectEdits(std::string_view text, const std::vector<LineMove>& moves,
                       std::vector<LineEdit>& edits);
// Appends `text` with the edits made to `out`.
void ApplyEdits(std::string_view text, const std::vector<LineEdit>& edits, std::string& out);
// Makes the edits where the text lies, which must have room for what it grows by.
void ApplyEditsInPlace(char* text, std::size_t size, const std::vector<LineEdit>& edits,
                       long long growth);

// Each statement's first and last line (from 0) in a whole text, as Indenter's recordStatements
// gives them, with the rest of each statement after its first token passed unread.
void StatementLines(const char* text, std::size_t size,
                    std::vector<std::pair<std::size_t, std::size_t>>& spans);

}  // namespace zindle::abap
