#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"

namespace zindle::abap {

// ABAP's syntax as the keyword style needs it: which words are keywords where. Built once from
// the statement rows in grammar/*.def and the expressions in grammar/Expressions.def (their
// language is described in grammar/README.md), compiled into one automaton whose states are
// positions in a statement or an expression: from each, the keywords that may come next, and
// whether an operand may.
class Grammar {
 public:
  using Word = std::uint16_t;   // a word of the language or a punctuation mark; 0 for none
  using State = std::uint16_t;  // 0 for none

  enum class Operand : std::uint8_t {
    None,
    Name,        // a name whatever the word says
    Expression,  // a data object or any expression
    List,        // expressions one after another
    Condition,   // a logical expression
  };

  // The syntaxes of expressions, which the reader enters by what it sees.
  enum class Syntax : std::uint8_t {
    Condition,            // after IF, WHERE, WHEN of COND, in ( ) of a condition
    Call,                 // meth( … ), rows of VALUE
    Value,                // VALUE, NEW, CONV, EXACT, REF, CAST #( … )
    Cond,                 // COND #( … )
    Switch,               // SWITCH #( … )
    Reduce,               // REDUCE #( … )
    Corresponding,        // CORRESPONDING #( … )
    Filter,               // FILTER #( … )
    TableExpression,      // itab[ … ]
    Embedded,             // { … } in a string template
    Names,                // DATA( … ) and the like
    ExpressionStatement,  // a statement that begins with an operand: x = …, meth( ).
    Unknown,              // a statement that no row describes
    For,                  // the iterations of VALUE, REDUCE and the like, within them
    SqlFunction,          // COUNT( … ), CAST( … AS … ) in ABAP SQL
    SqlCase,              // CASE … END in ABAP SQL
    DerivedTypes,         // TYPE TABLE FOR CREATE …, pooled into the declarations
    SqlCondition,         // a condition of ABAP SQL inside its functions' parentheses
    SqlWindow,            // OVER( … ) of a window expression
    SqlOrderedAggregate,  // STRING_AGG( … ORDER BY … )
    SqlHierarchy,         // HIERARCHY( … ) and the hierarchy navigators
    SqlPath,              // the attributes of a path expression: \_assoc[ … ]
    SqlTypes,             // AS CHAR( 4 ) in CAST and AVG, pooled into SqlFunction
    SqlHints,             // %_HINTS HDB '…', pooled into the statements of ABAP SQL
    EntityMapping,        // MAPPING FROM ENTITY … of CORRESPONDING, pooled into it
    BehaviorMethods,      // METHODS … FOR MODIFY and the like, pooled into METHODS
    Throw,                // THROW cx( … ) in COND and SWITCH
    Count,
  };

  struct Transition {
    Word word;
    State target;
    bool startsAddition;  // the word begins an addition of the statement
    bool startsSql;       // ABAP SQL begins after the word
  };
  struct Position {
    std::uint32_t first = 0;  // its transitions, sorted by word
    std::uint16_t count = 0;
    State afterOperand = 0;
    Operand operand = Operand::None;
    // Between additions: the statement or expression may end here.
    bool complete = false;
  };

  static const Grammar& Get();

  const WordTable& words() const noexcept { return *words_; }
  // The punctuation mark as a word of the grammar, 0 where the grammar never names it.
  Word punctuation(const char* text, std::size_t length) const noexcept {
    return length == 1 ? singleMarks_[static_cast<unsigned char>(text[0])]
                       : longerMark(text, length);
  }
  Word word(std::string_view upper) const noexcept;
  // What the vocabulary's rows say the word does (WordRole bits); the grammar's words are the
  // vocabulary's, by the same numbers.
  std::uint32_t roles(Word word) const noexcept { return vocabulary_->roles(word); }
  const Vocabulary& vocabulary() const noexcept { return *vocabulary_; }
  // The syntax of what a constructor operator's parentheses hold; Count for other words.
  Syntax constructor(Word word) const noexcept {
    return word < constructors_.size() ? constructors_[word] : Syntax::Count;
  }

  // The syntax of what an ABAP SQL function's parentheses hold.
  Syntax sqlFunction(Word word) const noexcept {
    return word < sqlFunctions_.size() ? sqlFunctions_[word] : Syntax::SqlFunction;
  }

  const Position& at(State state) const noexcept { return positions_[state]; }
  // Where the word leads from the state, nullptr where it is not a keyword there.
  const Transition* next(State state, Word word) const noexcept {
    const Position& p = positions_[state];
    const Transition* first = transitions_.data() + p.first;
    std::size_t count = p.count;
    // A search without branches that mispredict: the lower half is dropped while it is below.
    while (count > 1) {
      const std::size_t half = count / 2;
      if (first[half].word <= word) first += half;
      count -= half;
    }
    return count == 1 && first->word == word ? first : nullptr;
  }
  // The position before the first word of the statement that begins with it, 0 for none.
  State statement(Word first) const noexcept {
    return first < statements_.size() ? statements_[first] : 0;
  }
  // The same for a statement of dynpro flow logic.
  State flowStatement(Word first) const noexcept {
    return first < flowStatements_.size() ? flowStatements_[first] : 0;
  }
  State start(Syntax syntax) const noexcept { return syntaxes_[static_cast<std::size_t>(syntax)]; }

  // Writes the automaton as C++ tables, which a build without the grammar's builder reads.
  void writeTables(std::FILE* out) const;

  // Words that the rows name as keywords but that the list of the language lacks.
  const std::vector<std::string>& unknownWords() const noexcept { return unknown_; }

 private:
  Grammar();
  friend class GrammarBuilder;

  static std::uint32_t MarkKey(const char* text, std::size_t length) noexcept {
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < length && i < 3; ++i) {
      key |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return key;
  }

  Word longerMark(const char* text, std::size_t length) const noexcept;

  // The vocabulary's, or where a row names a word that it lacks, a copy with that word too.
  const WordTable* words_ = nullptr;
  WordTable extended_;
  std::vector<std::pair<std::uint32_t, Word>> marks_;  // sorted
  Word singleMarks_[256] = {};                         // the marks of one byte, by it
  std::vector<std::string> names_;                     // by word
  std::vector<Position> positions_;
  std::vector<Transition> transitions_;
  std::vector<State> statements_;      // by first word
  std::vector<State> flowStatements_;  // by first word: dynpro flow logic's
  State syntaxes_[static_cast<std::size_t>(Syntax::Count)] = {};
  std::vector<std::string> unknown_;
  std::vector<Syntax> constructors_;  // by word
  std::vector<Syntax> sqlFunctions_;  // by word
  const Vocabulary* vocabulary_ = nullptr;
};

}  // namespace zindle::abap
