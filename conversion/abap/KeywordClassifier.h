#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/abap/Grammar.h"
#include "conversion/abap/Lexer.h"

namespace zindle::abap {

// Whether the token after a statement's first word makes that word an operand assigned to,
// called, selected or cut (offset and length): case+0(1) = …, loop &&= …, if->m( ), data = 1.
inline bool FirstWordIsOperand(const Token& next) noexcept {
  if (next.kind != Token::Punctuation) return false;
  return (next.is('(') && !next.blankBefore) || (next.is('[') && !next.blankBefore) ||
         next.is('=') || next.is('-', '>') || next.is('=', '>') || next.is('~') ||
         (next.is('-') && !next.blankBefore) ||
         (next.length == 2 && next.text[1] == '=' && next.text[0] != '<' && next.text[0] != '>') ||
         (next.length == 3 && next.text[0] == '&') || (next.is('+') && !next.blankBefore) ||
         (next.is('-') && !next.blankBefore);  // result-%create
}

// How the keyword style writes a token: in the keywords' case, in the names', or as it stands.
enum class WordCase : unsigned char { Name, Keyword, AsWritten };

// Tells for each word of code whether it is a keyword where it stands, by following the grammar
// through the statement: words are not reserved in ABAP, so `data`, `type` or `line` are names
// wherever the syntax puts an operand. It touches no bytes. Fed by the StatementReader.
class KeywordClassifier {
 public:
  KeywordClassifier() : g_(Grammar::Get()) {}

  // The text is dynpro flow logic: its statements are that language's. Before the first token.
  void readFlowLogic(bool flow) noexcept { flow_ = flow; }
  // Macros the text defines before the piece read (upper case), whose calls take names.
  void knowMacros(const std::vector<std::string>& names) {
    macros_.insert(macros_.end(), names.begin(), names.end());
  }
  // The first word of the statement that defines a macro, by its row.
  static Grammar::Word MacroDefinition();

  void statementStart();
  void chainStart();
  void chainElement();
  // How the token is written: a word as a keyword or a name; a pragma with its parameters and a
  // text symbol (TEXT-001, the id of 'literal'(a01)) as written, since code laid out by the pretty
  // printer holds them in either case (##NEEDED, ##no_text; TEXT-010, text-001). Other tokens:
  // Name. `line` holds the bytes.
  WordCase token(const char* line, const Token* tokens, std::size_t count, std::size_t i);

 private:
  // Where the frame is in an operand.
  enum class Phase : unsigned char {
    None,     // at `state`: keywords or an operand may come
    Primary,  // an operand's first part comes (after an operator)
    After,    // an operand has been read and may go on (an operator, a selector, a call)
  };
  struct Frame {
    Grammar::State state = 0;
    Grammar::State afterOperand = 0;
    Phase phase = Phase::None;
    char closer = 0;    // ')', ']' or '}'; 0 for the statement or a condition within it
    bool list = false;  // in a list of operands: a word that fits nowhere is one more
    bool row = false;   // inside VALUE or NEW: a '(' with a blank before opens a row
    bool host = false;  // a host expression @( … )
  };

  bool word(const Token* tokens, std::size_t count, std::size_t i);
  bool primary(const Token* tokens, std::size_t count, std::size_t i);
  void punctuation(const Token* tokens, std::size_t count, std::size_t i);
  // Whether the frame ends at a comma after its operand.
  bool endsAtComma() const;
  void operand();  // a literal, a template, a field symbol
  void open(Grammar::Syntax syntax, char closer);
  void close(char closer);
  // Leaves `After`: the operand is complete, the frame goes on after it.
  static void Complete(Frame& f) {
    if (f.phase == Phase::After) {
      f.state = f.afterOperand;
      f.phase = Phase::None;
    }
  }
  // Whether a keyword that could also begin the operand expected is the keyword: what follows
  // must fit it.
  bool assignedTo(const Grammar::Transition& t, const Token* tokens, std::size_t count,
                  std::size_t i) const;
  bool fits(const Grammar::Transition& t, Grammar::State state, bool list, const Token* tokens,
            std::size_t count, std::size_t i) const;
  // Whether tokens[j] is a keyword that may stand at the state, with what follows it.
  bool startsHere(Grammar::State state, const Token* tokens, std::size_t count,
                  std::size_t j) const;
  Grammar::Word wordOf(const Token& t) const noexcept;
  // The word's number, 0 for a word that is one of the language only in ABAP SQL, outside it.
  Grammar::Word idOf(const Token& t) const noexcept;

  const Grammar& g_;
  std::vector<Frame> frames_;
  std::vector<Frame> chain_;  // the frames at the chain's ':'
  bool start_ = true;         // the next token begins the statement
  bool flow_ = false;         // dynpro flow logic, not ABAP
  bool sql_ = false;          // the statement is ABAP SQL's from here
  bool subqueries_ = false;   // the statement may hold a subquery ( SELECT … ), ABAP SQL
  int host_ = 0;              // host expressions @( … ) open, which are ABAP's
  bool hostNext_ = false;     // the last token was the '@' of one
  bool component_ = false;    // the next word follows a selector (->, =>, ~, -)
  bool typeName_ = false;     // the next word is a constructor's type
  // What a '(' right after the last word opens.
  bool pendingOpen_ = false;
  Grammar::Syntax pending_ = Grammar::Syntax::Call;
  // The macros defined so far in the text, their names in upper case: a statement that begins
  // with one is its call, and the words after it are its arguments.
  std::vector<std::string> macros_;
  int macroName_ = 0;  // 1: the next word names a macro being defined (2: after the one now)
  bool isMacro(std::string_view name) const;
};

}  // namespace zindle::abap
