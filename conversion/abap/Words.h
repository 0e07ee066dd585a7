#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/abap/WordTable.h"

namespace zindle::abap {

// Every word of the language, upper case, as grammar/Words.def lists them (the words that no row
// of their own defines).
std::span<const std::string_view> Keywords() noexcept;

// What a word does beyond being a keyword where the rows put it, one bit each: the consumers ask
// these, never a spelling. Named by the rows of grammar/*.def (ROLE, SQL_FUNCTION and the like).
enum WordRole : std::uint32_t {
  SqlFunction = 1u << 0,        // a function of ABAP SQL: CONCAT( … ), CAST( … )
  Aggregate = 1u << 1,          // an aggregate function: COUNT( … ), MEDIAN( … )
  WindowFunction = 1u << 2,     // ROW_NUMBER( ) and the like, before OVER( … )
  BinaryOperator = 1u << 3,     // an operator made of letters between operands: MOD
  UnaryOperator = 1u << 4,      // one before its operand: BIT-NOT
  InlineDeclaration = 1u << 5,  // DATA( … ) and the like declare where they stand
  Typing = 1u << 6,             // TYPE, LIKE: what follows a name being typed
  Subquery = 1u << 7,           // begins a query inside ABAP SQL
  SqlCase = 1u << 8,            // CASE … END inside ABAP SQL
  TextSymbol = 1u << 9,         // TEXT-001
  SelectList = 1u << 10,        // a select list follows
  SingleRow = 1u << 11,         // the query reads one row
  Target = 1u << 12,            // where the rows go: INTO, APPENDING
  TableTarget = 1u << 13,       // … a table
  Packages = 1u << 14,          // … in packages: still a loop
  Grouping = 1u << 15,          // GROUP BY: aggregates per group, a loop
  Clause = 1u << 16,            // a clause that ends the select list
  Alias = 1u << 17,             // AS: a name follows
  ListModifier = 1u << 18,      // DISTINCT: no column
  StructureBegin = 1u << 19,    // BEGIN OF in a declaration
  StructureEnd = 1u << 20,      // END OF in a declaration
  Constructor = 1u << 21,       // a constructor operator: VALUE #( … )
  FieldList = 1u << 22,         // FIELDS: a select list follows, unless in INTO … FIELDS OF
  // Facts of the statements that begin with the word, from their rows.
  BeginsRow = 1u << 23,           // a statement row with a role begins with it
  Declaration = 1u << 24,         // its statements declare
  StructureStatement = 1u << 25,  // INCLUDE: may stand with a structure's components
  SubqueryStatement = 1u << 26,   // its statements may hold ( SELECT … )
  Decides = 1u << 27,             // a row's role depends on it anywhere in its statement
  SqlOnly = 1u << 28,             // a word of the language only inside ABAP SQL (CONCAT)
  ReadsAllWords = 1u << 29,       // words after the second decide its statements' rows
  LoopOnlyStatement = 1u << 30,   // its statements open a block only as loops (SELECT)
  SqlValue = 1u << 31,            // a value of its own inside ABAP SQL: NULL
};

// The roles that place a statement in the block structure or decide where.
inline constexpr std::uint32_t kBlockRoles =
    SelectList | SingleRow | Target | TableTarget | Packages | Grouping | Clause | Alias |
    ListModifier | StructureBegin | StructureEnd | Aggregate | FieldList | BeginsRow | Declaration |
    StructureStatement | Decides | ReadsAllWords | LoopOnlyStatement;

// A statement row's place in the block structure and the facts of its statement, the third
// column of STATEMENT in grammar/*.def. Blocks are named by the rows (the opener's words, as a
// label); a divider or an end names the blocks it belongs to, blank apart.
struct RowRole {
  enum Kind : std::uint8_t { None, Opens, Divides, Closes };
  Kind kind = None;
  const char* blocks = "";
  std::int8_t strength = 0;  // opens: an end closes the weaker blocks left open inside its own
  std::int8_t body = 1;      // opens: levels from the opener to its statements
  std::int8_t at = 0;        // divides: levels from the opener to the divider
  bool event = false;        // opens an event block, which the next event block ends
  bool endsEvent = false;    // ends an event block open before it
  bool foreign = false;      // opens: its statements are another language's, up to its end
  bool loopOnly = false;     // opens only where it reads rows one by one (SELECT)
  const char* unless = "";   // words that keep it from opening
  bool sql = false;          // ABAP SQL from after the head's first keywords
  bool subqueries = false;   // may hold ( SELECT … ) as an operand, which is ABAP SQL
  bool declares = false;     // a declaration: BEGIN OF … END OF structures over statements
  bool components = false;   // INCLUDE TYPE: stands with the components of a structure open
  // Applies only where its statement's second word begins no other form of it: GET node, not
  // GET TIME.
  bool exceptOtherForms = false;
  // Opens: a block whose statements the pretty printer indents since release 7.54 and left at
  // its column before (SELECTION-SCREEN BEGIN OF BLOCK); the older layout keeps them there.
  bool since754 = false;
  bool macro = false;  // DEFINE: names a macro, whose calls later in the text take operands

  constexpr RowRole withBody(int levels) const {
    RowRole r = *this;
    r.body = static_cast<std::int8_t>(levels);
    return r;
  }
  constexpr RowRole endingEvents() const {
    RowRole r = *this;
    r.endsEvent = true;
    return r;
  }
  constexpr RowRole unlessWith(const char* words) const {
    RowRole r = *this;
    r.unless = words;
    return r;
  }
  constexpr RowRole withForeignBody() const {
    RowRole r = *this;
    r.foreign = true;
    return r;
  }
  constexpr RowRole asLoopOnly() const {
    RowRole r = *this;
    r.loopOnly = true;
    return r;
  }
  constexpr RowRole exceptingOtherForms() const {
    RowRole r = *this;
    r.exceptOtherForms = true;
    return r;
  }
  constexpr RowRole indentedSince754() const {
    RowRole r = *this;
    r.since754 = true;
    return r;
  }
  constexpr RowRole startingSql() const {
    RowRole r = *this;
    r.sql = true;
    return r;
  }
  constexpr RowRole definingMacro() const {
    RowRole r = *this;
    r.macro = true;
    return r;
  }
};

namespace rows {
constexpr RowRole Opens(const char* block, int strength) {
  RowRole r;
  r.kind = RowRole::Opens;
  r.blocks = block;
  r.strength = static_cast<std::int8_t>(strength);
  return r;
}
constexpr RowRole Divides(const char* blocks, int at) {
  RowRole r;
  r.kind = RowRole::Divides;
  r.blocks = blocks;
  r.at = static_cast<std::int8_t>(at);
  return r;
}
constexpr RowRole Closes(const char* blocks) {
  RowRole r;
  r.kind = RowRole::Closes;
  r.blocks = blocks;
  return r;
}
// Event blocks are one block: each ends the one before.
constexpr RowRole Event() {
  RowRole r = Opens("event block", 2);
  r.event = true;
  r.endsEvent = true;
  return r;
}
constexpr RowRole StartsSql() { return RowRole{}.startingSql(); }
constexpr RowRole HoldsSubqueries() {
  RowRole r;
  r.subqueries = true;
  return r;
}
constexpr RowRole Declares() {
  RowRole r;
  r.declares = true;
  return r;
}
constexpr RowRole StandsWithComponents() {
  RowRole r;
  r.components = true;
  return r;
}
}  // namespace rows

// The elements of a row's phrase: words and marks, with each of '[', ']', '(' and ')' apart.
std::vector<std::string> SplitPhrase(std::string_view text);

// The vocabulary of the rows: every word once with its roles, the blocks and the statements'
// block roles. Words are numbered from 1 in the order of Words.def, then of the rows that define
// words; the grammar numbers them so too. Built once, without the grammar's automaton.
class Vocabulary {
 public:
  using Word = std::uint16_t;
  static constexpr std::size_t kMaxBlocks = 64;

  struct Block {
    std::string name;
    int strength = 0;  // 0 for none: the block implied by an end without its opener
    int body = 1;
    bool event = false;
    bool foreign = false;
    bool since754 = false;
  };
  // A row of a statement with a block role or a fact for the indentation, with the words that
  // decide it: its head's keywords after the first, each a set of alternatives, at its place in
  // the statement where only keywords stand before it (`index` from 1, the second word, up to
  // kPlaces - 1), else anywhere in the statement (-1).
  struct Requirement {
    std::vector<Word> words;
    int index;
  };
  static constexpr int kPlaces = 4;
  struct StatementRow {
    const char* head = "";  // as the row writes it
    Word first = 0;
    RowRole role;
    std::vector<Requirement> needs;
    std::vector<Word> unless;
    std::vector<Word> otherForms;  // second words of the statement's other forms, where excepted
    std::uint64_t blocks = 0;      // as bits of block numbers: divides, closes
    std::uint8_t opens = 0;        // the block it opens
    int strength = 0;              // of the strongest block it divides or closes
    bool needsAllWords = false;
  };
  // A statement that opens another language's body, as the statement reader needs it: the
  // statement's first word, the words its row needs (each a set of alternatives, anywhere in the
  // statement), and the first words of the ends of its block.
  struct ForeignOpener {
    Word first = 0;
    std::vector<std::vector<Word>> needs;
    std::vector<Word> ends;
  };

  static const Vocabulary& Get();

  const WordTable& words() const noexcept { return words_; }
  // By word, from 1.
  const std::vector<std::string>& names() const noexcept { return names_; }
  std::uint32_t roles(Word word) const noexcept { return word < roles_.size() ? roles_[word] : 0; }
  Word word(std::string_view upper) const noexcept;
  // The constructor's syntax as Expressions.def names it, "" for a word that is none.
  std::string_view constructorSyntax(Word word) const noexcept;
  // The syntax of what an ABAP SQL function's parentheses hold where it is not a plain list of
  // arguments (CAST( … AS CHAR( 4 ) ), OVER( … )), as a row names it; "" for the others.
  std::string_view sqlSyntax(Word word) const noexcept;

  // Block 0 is the block an end implies before the text begins.
  const std::vector<Block>& blocks() const noexcept { return blocks_; }
  const std::vector<StatementRow>& statementRows() const noexcept { return statementRows_; }
  // The rows of the statements that begin with the word: [first, first + count).
  std::pair<std::size_t, std::size_t> rowsOf(Word first) const noexcept {
    return first < rowsByFirst_.size() ? rowsByFirst_[first]
                                       : std::pair<std::size_t, std::size_t>{};
  }
  const std::vector<ForeignOpener>& foreignOpeners() const noexcept { return foreignOpeners_; }
  // Dynpro flow logic's rows with a role (grammar/FlowLogic.def), as statementRows and rowsOf.
  const std::vector<StatementRow>& flowRows() const noexcept { return flowRows_; }
  std::pair<std::size_t, std::size_t> flowRowsOf(Word first) const noexcept {
    return first < flowRowsByFirst_.size() ? flowRowsByFirst_[first]
                                           : std::pair<std::size_t, std::size_t>{};
  }
  // Whether a text whose first statement begins with these words is flow logic: they are the
  // head of one of its events (PROCESS BEFORE OUTPUT, …), which has at most flowLogicHead().
  bool beginsFlowLogic(std::span<const Word> words) const noexcept;
  std::size_t flowLogicHead() const noexcept;
  // The words with `role`, for tests.
  std::vector<Word> withRole(std::uint32_t role) const;
  // Rows that name a word as having a role that no row defines, or a block that no row opens.
  const std::vector<std::string>& mistakes() const noexcept { return mistakes_; }

 private:
  Vocabulary();
  Word add(std::string_view word);
  std::uint64_t blocksNamed(std::string_view names, const char* row);
  std::vector<Word> wordsOf(std::string_view text, const char* row);

  WordTable words_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> roles_;
  std::vector<std::pair<Word, std::string_view>> constructors_;
  std::vector<std::pair<Word, std::string_view>> sqlSyntaxes_;
  std::vector<Block> blocks_;
  std::vector<StatementRow> statementRows_;
  std::vector<std::pair<std::size_t, std::size_t>> rowsByFirst_;
  std::vector<ForeignOpener> foreignOpeners_;
  std::vector<StatementRow> flowRows_;
  std::vector<std::pair<std::size_t, std::size_t>> flowRowsByFirst_;
  std::vector<std::vector<std::vector<Word>>> flowStarts_;
  std::vector<std::string> mistakes_;
};

// Letters, digits, '_' and '/' (namespaces) make up the parts of a word.
inline constexpr struct WordBytes {
  bool is[256] = {};
  bool starts[256] = {};  // a word byte that begins a word by itself: all but '/'
  char upper[256] = {};   // a word byte in upper case, '\0' for any other byte
  constexpr WordBytes() {
    for (int c = 0; c < 256; ++c) {
      is[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '/';
      starts[c] = is[c] && c != '/';
      upper[c] = !is[c]                 ? '\0'
                 : c >= 'a' && c <= 'z' ? static_cast<char>(c - 32)
                                        : static_cast<char>(c);
    }
  }
} kWordBytes;

inline bool IsWordByte(char c) noexcept { return kWordBytes.is[static_cast<unsigned char>(c)]; }
// A byte that begins a word by itself: a word byte but '/', which begins one only before a name.
inline bool IsWordStart(char c) noexcept {
  return kWordBytes.starts[static_cast<unsigned char>(c)];
}
inline char UpperWordByte(char c) noexcept {
  return kWordBytes.upper[static_cast<unsigned char>(c)];
}

}  // namespace zindle::abap
