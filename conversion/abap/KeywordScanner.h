#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/abap/Literals.h"

namespace zindle::abap {

// Puts the keywords of ABAP lines into one case and every other word of code into the other,
// keeping comments and the text of literals as CodeScanner does. Words are not reserved in ABAP:
// what a word is depends on where it stands, so the scanner follows each statement, across
// lines and through chains, and classifies every word by the statement and its additions.
struct WordKey;

class KeywordScanner {
 public:
  explicit KeywordScanner(CaseChoice keywordCase) noexcept;

  // Converts one line, without its line end, in place.
  void convertLine(char* line, std::size_t size);
  // Converts a whole text in place whose lines end in LF, CR LF or CR; gives whether any byte
  // changed.
  bool convertText(char* text, std::size_t size);

 private:
  // What kind of word the statement expects next.
  enum class Expect : unsigned char {
    Anything,
    Name,           // a name being declared
    TypeName,       // the type after TYPE or LIKE
    ParameterName,  // the next parameter of a method, an event or a form
    Operand,        // a data object or an expression
    NameList,       // names one after another: key components, fields to sort by or select
  };
  // The last token seen, to tell an operator from a '*' of SELECT * or a '-' of a component.
  enum class Token : unsigned char { None, Keyword, Name, Literal, Operator, Other };

  void walk(char* line, std::size_t size);
  void code(char* line, std::size_t size, std::size_t from, std::size_t to);
  // A word and what stands around it.
  struct Word {
    std::string_view text;   // upper case; empty for one too long to be a word of the language
    std::uint32_t sets = 0;  // the sets of words it is in
    char before = ' ';       // the bytes right before and after it
    char after = ' ';
    char afterNext = ' ';
    bool statementStart = false;
    // Whether the next word on the line is this one, where that matters (BEGIN OF, ANY TABLE).
    bool followedBy(std::string_view upperWord) const noexcept;
    const char* line = nullptr;
    std::size_t size = 0;
    std::size_t next = 0;  // where the next word would begin
    bool operatorFollows = false;
    bool hashFollows = false;           // VALUE #( )
    bool typeFollows() const noexcept;  // NEW zcl_x( )
  };

  void word(char* line, std::size_t size, std::size_t begin, const WordKey& key);
  // Whether the word is a keyword where it stands.
  bool classify(const Word& word) const;
  // What the statement expects after the word.
  void advance(const Word& word, bool keyword);
  void punctuation(char c);
  void endStatement();
  // A literal or a template stood where an operand was expected.
  void operandGiven();
  void setCase(char* begin, std::size_t length, bool keyword);
  // The same for a word scanned into `key`.
  void setCase(char* line, std::size_t begin, const WordKey& key, bool keyword);

  CaseChoice keywordCase_;
  bool changed_ = false;
  std::size_t readable_ = 0;  // bytes from the start of the line that may be read
  std::vector<Open> open_;

  // The statement so far.
  std::string head_;            // its first word, upper case
  std::uint32_t headSets_ = 0;  // the sets of words that it is in
  bool sortsBy_ = false;        // the word before was ORDER, GROUP or a sort order
  bool afterMemory_ = false;    // the word before was MEMORY
  bool selecting_ = false;      // the statement is a SELECT
  std::size_t words_ = 0;       // words since the statement or the chain element began
  Expect expect_ = Expect::Anything;
  Token last_ = Token::None;
  int depth_ = 0;                  // parentheses open
  bool selectFieldsDone_ = false;  // past the field list of a SELECT
};

}  // namespace zindle::abap
