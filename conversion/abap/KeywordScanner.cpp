#include "conversion/abap/KeywordScanner.h"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>

#include "conversion/LineCase.h"
#include "conversion/abap/Words.h"

namespace zindle::abap {

namespace {

bool In(std::string_view word, std::span<const std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}
bool In(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Statements whose next word, and the first word of each element of their chain, is a name.
constexpr std::string_view kNaming[] = {
    "DATA",         "CLASS-DATA", "STATICS",        "CONSTANTS",  "TYPES",         "FIELD-SYMBOLS",
    "PARAMETERS",   "PARAMETER",  "SELECT-OPTIONS", "METHODS",    "CLASS-METHODS", "EVENTS",
    "CLASS-EVENTS", "ALIASES",    "INTERFACES",     "CLASS",      "INTERFACE",     "METHOD",
    "FORM",         "PERFORM",    "FUNCTION",       "REPORT",     "PROGRAM",       "DEFINE",
    "TABLES",       "RANGES",     "FUNCTION-POOL",  "TYPE-POOLS", "TYPE-POOL",     "INCLUDE",
    "MODULE",       "NODES"};
// Statements that declare data or types: only these additions are keywords in them.
constexpr std::string_view kDeclaring[] = {"DATA", "CLASS-DATA", "STATICS", "CONSTANTS", "TYPES"};
constexpr std::string_view kDeclarationAdditions[] = {
    "TYPE",    "LIKE",     "REF",       "TO",         "STANDARD", "SORTED",    "HASHED",
    "ANY",     "INDEX",    "TABLE",     "OF",         "WITH",     "DEFAULT",   "NON-UNIQUE",
    "UNIQUE",  "KEY",      "EMPTY",     "COMPONENTS", "ALIAS",    "VALUE",     "IS",
    "INITIAL", "LENGTH",   "DECIMALS",  "BEGIN",      "END",      "INCLUDE",   "STRUCTURE",
    "RANGE",   "LINE",     "READ-ONLY", "BOXED",      "OCCURS",   "AS",        "ENUM",
    "BASE",    "RENAMING", "SUFFIX",    "HEADER",     "WORDS",    "SECONDARY", "KEYS",
    "NULL",    "INTO",     "STRUCTURE"};
// Statements that declare methods, events and forms, and their additions.
constexpr std::string_view kParameterised[] = {"METHODS", "CLASS-METHODS", "EVENTS", "CLASS-EVENTS",
                                               "FORM"};
constexpr std::string_view kParameterAdditions[] = {
    "IMPORTING", "EXPORTING", "CHANGING",  "RETURNING", "RAISING",      "EXCEPTIONS", "VALUE",
    "REFERENCE", "TYPE",      "LIKE",      "REF",       "TO",           "OPTIONAL",   "DEFAULT",
    "PREFERRED", "PARAMETER", "ABSTRACT",  "FINAL",     "REDEFINITION", "FOR",        "TESTING",
    "EVENT",     "OF",        "RESUMABLE", "STANDARD",  "TABLE",        "ANY",        "INDEX",
    "SORTED",    "HASHED",    "LINE",      "AMDP",      "OPTIONS",      "READ-ONLY",  "BY",
    "DATABASE",  "PROCEDURE", "FUNCTION",  "FAIL",      "IGNORE",       "RANGE",      "TABLES",
    "USING",     "STRUCTURE", "CDS",       "SESSION",   "CLIENT",       "DEPENDENT"};
// The words that may open the type after TYPE or LIKE.
constexpr std::string_view kTypeWords[] = {"REF",  "TO",        "STANDARD", "SORTED", "HASHED",
                                           "ANY",  "INDEX",     "TABLE",    "OF",     "RANGE",
                                           "LINE", "STRUCTURE", "HANDLE"};
// Keywords that may stand where an operand is expected: constructor operators, and the words
// that lead to the operand (INTO TABLE, TO UPPER CASE, APPEND INITIAL LINE, LINES OF).
constexpr std::string_view kOperandKeywords[] = {"VALUE",
                                                 "NEW",
                                                 "CONV",
                                                 "COND",
                                                 "SWITCH",
                                                 "REF",
                                                 "CORRESPONDING",
                                                 "EXACT",
                                                 "REDUCE",
                                                 "FILTER",
                                                 "CAST",
                                                 "NOT",
                                                 "BIT-NOT",
                                                 "LINES",
                                                 "TABLE",
                                                 "DATA",
                                                 "FIELDS",
                                                 "OF",
                                                 "INITIAL",
                                                 "LINE",
                                                 "UPPER",
                                                 "LOWER",
                                                 "CASE",
                                                 "SORTED",
                                                 "REFERENCE",
                                                 "FIELD-SYMBOL",
                                                 "MEMORY",
                                                 "PROGRAM",
                                                 "SCREEN",
                                                 "FIRST",
                                                 "ALL",
                                                 "OCCURRENCES",
                                                 "OCCURRENCE",
                                                 "REGEX",
                                                 "PCRE",
                                                 "SUBSTRING",
                                                 "SECTION",
                                                 "RESPECTING",
                                                 "IGNORING",
                                                 "LEADING",
                                                 "TRAILING",
                                                 "BYTE",
                                                 "CHARACTER",
                                                 "MODE",
                                                 "EXCEPTION",
                                                 "RESUMABLE",
                                                 "DEFAULT",
                                                 "GROUP",
                                                 "BOUND",
                                                 "ASSIGNED",
                                                 "SUPPLIED",
                                                 "REQUESTED",
                                                 "INSTANCE",
                                                 "COMPONENT",
                                                 "STRUCTURE",
                                                 "SINGLE",
                                                 "DISTINCT",
                                                 "CHANGING",
                                                 "EXPORTING",
                                                 "IMPORTING",
                                                 "RECEIVING",
                                                 "EXCEPTIONS",
                                                 "PARAMETER-TABLE",
                                                 "EXCEPTION-TABLE",
                                                 "PRIMARY_KEY",
                                                 "ASSIGNING",
                                                 "INTO",
                                                 "TRANSPORTING",
                                                 "NO",
                                                 "WHERE",
                                                 "USING",
                                                 "CASTING",
                                                 "ELSE",
                                                 "UNASSIGN",
                                                 "SHARED",
                                                 "BUFFER",
                                                 "CLASS",
                                                 "ABAP_SYSTEM_TIMEZONE",
                                                 "ABAP_USER_TIMEZONE"};
// Keywords that take an operand after them.
constexpr std::string_view kOperandTakers[] = {
    "TO",       "INTO",     "FROM",   "CLEAR", "ASSIGNING", "IF",          "ELSEIF",
    "WHILE",    "CHECK",    "WHEN",   "AND",   "OR",        "ASSERT",      "IN",
    "INDEX",    "WHERE",    "UNTIL",  "AT",    "RETURN",    "CONDENSE",    "TRANSLATE",
    "SHIFT",    "SPLIT",    "LENGTH", "BY",    "MOVE",      "CONCATENATE", "ADD",
    "SUBTRACT", "MULTIPLY", "DIVIDE", "CASE",  "LINES",     "NOT"};
// Constructor operators: keywords where a '#' or a type with its parenthesis follows.
constexpr std::string_view kConstructors[] = {"VALUE",  "NEW",    "CONV",          "COND",
                                              "SWITCH", "REF",    "CORRESPONDING", "EXACT",
                                              "REDUCE", "FILTER", "CAST"};
// Statements all of whose words of the language are keywords.
constexpr std::string_view kAllKeywords[] = {"COMMIT", "ROLLBACK"};
// Keywords after which names follow one another.
constexpr std::string_view kListTakers[] = {"KEY", "COMPONENTS", "FIELDS"};
// The keywords that may stand among such names.
constexpr std::string_view kListKeywords[] = {
    "WITH",          "COMPONENTS",   "ASCENDING", "DESCENDING", "AS",        "STABLE",
    "TEXT",          "INTO",         "FROM",      "WHERE",      "UP",        "TO",
    "ROWS",          "FIELDS",       "SINGLE",    "DISTINCT",   "FOR",       "ALL",
    "ENTRIES",       "IN",           "GROUP",     "ORDER",      "HAVING",    "INNER",
    "LEFT",          "OUTER",        "JOIN",      "ON",         "AND",       "OR",
    "NOT",           "BYPASSING",    "BUFFER",    "CLIENT",     "SPECIFIED", "UNIQUE",
    "NON-UNIQUE",    "SORTED",       "HASHED",    "KEY",        "DEFAULT",   "EMPTY",
    "ALIAS",         "INITIAL",      "SIZE",      "BY",         "APPENDING", "TABLE",
    "CORRESPONDING", "OF",           "PACKAGE",   "UNION",      "EXCEPT",    "INTERSECT",
    "CROSS",         "IS",           "NULL",      "BETWEEN",    "LIKE",      "ESCAPE",
    "PRIMARY",       "TRANSPORTING", "ASSIGNING", "REFERENCE",  "USING",     "CASTING",
    "READ-ONLY",     "UPTO"};
// The keywords among the names of a sort or a key.
constexpr std::string_view kKeyListKeywords[] = {
    "WITH",   "COMPONENTS",   "ASCENDING", "DESCENDING", "AS",    "TEXT",    "STABLE",
    "INTO",   "FROM",         "WHERE",     "BY",         "TO",    "UNIQUE",  "NON-UNIQUE",
    "SORTED", "HASHED",       "KEY",       "DEFAULT",    "EMPTY", "ALIAS",   "INITIAL",
    "SIZE",   "TRANSPORTING", "ASSIGNING", "REFERENCE",  "USING", "CASTING", "READ-ONLY",
    "TABLE",  "OF",           "IS",        "NOT",        "AND",   "OR"};
// Predicates: the operand is complete after them.
constexpr std::string_view kPredicates[] = {"INITIAL", "BOUND", "ASSIGNED", "SUPPLIED",
                                            "REQUESTED"};
// SQL's aggregate functions, written as keywords.
constexpr std::string_view kAggregates[] = {"COUNT", "MAX", "MIN", "SUM", "AVG"};
// Formatting options of an embedded expression, written "option = value".
constexpr std::string_view kFormatOptions[] = {
    "WIDTH",    "ALIGN",   "PAD",   "CASE",     "SIGN",       "EXPONENT", "DECIMALS",
    "ZERO",     "NUMBER",  "STYLE", "CURRENCY", "DATE",       "TIME",     "TIMESTAMP",
    "TIMEZONE", "COUNTRY", "XSD",   "ALPHA",    "ENVIRONMENT"};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string Upper(const char* begin, std::size_t length) {
  std::string word(begin, length);
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return word;
}

// The first byte from `at` on that is not a blank, or '\0' at the end of the line.
char NextByte(const char* line, std::size_t size, std::size_t& at) {
  while (at < size && IsSpace(line[at])) ++at;
  return at < size ? line[at] : '\0';
}

bool IsOperatorStart(const char* line, std::size_t size, std::size_t at) {
  const char c = at < size ? line[at] : '\0';
  const char d = at + 1 < size ? line[at + 1] : '\0';
  switch (c) {
    case '=':
      return d != '>';
    case '<':
    case '>':
      return d == ' ' || d == '=' || d == '>' || d == '\0';
    case '?':
    case '+':
    case '*':
    case '/':
      return d == '=';
    case '-':
      return d == '=';
    case '&':
      return d == '&' && at + 2 < size && line[at + 2] == '=';
    default:
      return false;
  }
}

}  // namespace

KeywordScanner::KeywordScanner(CaseChoice keywordCase) noexcept : keywordCase_(keywordCase) {}

void KeywordScanner::setCase(char* begin, std::size_t length, bool keyword) const {
  const bool upper = (keywordCase_ == CaseChoice::Upper) == keyword;
  RecaseCopy(begin, begin, length, upper ? CaseChoice::Upper : CaseChoice::Lower);
}

void KeywordScanner::endStatement() {
  head_.clear();
  previous_.clear();
  words_ = 0;
  selectFieldsDone_ = false;
  expect_ = Expect::Anything;
  depth_ = 0;
  last_ = Token::None;
}

void KeywordScanner::punctuation(char c) {
  previous_.clear();
  // An operator follows an operand, or another operator ("<=", "?="): '*' after SELECT is not.
  const bool operatorByte = c == '=' || c == '+' || c == '-' || c == '*' || c == '/' || c == '<' ||
                            c == '>' || c == '?' || c == '&';
  const Token before = last_;
  last_ = operatorByte && (before == Token::Name || before == Token::Literal ||
                           before == Token::Operator || before == Token::Other)
              ? Token::Operator
              : Token::Other;
  if (operatorByte && last_ == Token::Operator) {
    expect_ = Expect::Operand;
  } else if (c == '(' || (c == ',' && depth_ > 0)) {
    expect_ = Expect::Operand;
  }
  switch (c) {
    case '.':
      if (open_.empty()) endStatement();
      break;
    case ':':
    case ',':
      if (depth_ == 0) {
        words_ = 0;
        if (In(head_, kNaming)) expect_ = Expect::Name;
      }
      break;
    case '(':
      ++depth_;
      break;
    case ')':
      if (depth_ > 0) --depth_;
      // A closed call or expression is an operand: what follows is an operator or a keyword.
      last_ = Token::Name;
      expect_ = Expect::Anything;
      break;
    default:
      break;
  }
}

void KeywordScanner::word(char* line, std::size_t size, std::size_t begin, std::size_t end) {
  const std::string word = Upper(line + begin, end - begin);
  const char before = begin > 0 ? line[begin - 1] : ' ';
  const char after = end < size ? line[end] : ' ';
  std::size_t next = end;
  NextByte(line, size, next);
  const bool inExpression = !open_.empty();
  const bool statementStart = head_.empty() && words_ == 0;
  const bool inSelect = head_ == "SELECT" || head_ == "WITH";
  std::size_t wordAfter = next;
  std::size_t wordAfterEnd = wordAfter;
  while (wordAfterEnd < size && IsWordByte(line[wordAfterEnd])) ++wordAfterEnd;
  const std::string following = Upper(line + wordAfter, wordAfterEnd - wordAfter);

  bool keyword = IsKeyword(word);
  if (word == "OTHERS") {
    keyword = before != '-' && before != '>' && before != '~';  // WHEN OTHERS, OTHERS = 9
  } else if (word == "ANY" && following != "TABLE") {
    keyword = expect_ != Expect::TypeName && IsKeyword(word);  // TYPE any is a generic type
  } else if (after == '(' && inSelect && In(word, kAggregates)) {
    keyword = true;
  } else if (keyword) {
    if (before == '-' || before == '~' || before == '>' || before == '!' || before == '<' ||
        before == '/') {
      keyword = false;  // a component, a method, an escaped name, a field symbol
    } else if (before == '@') {
      keyword = after == '(' && (word == "DATA" || word == "FINAL");
    } else if (after == '(') {
      keyword = In(word, {"DATA", "FINAL", "FIELD-SYMBOL", "VALUE", "REFERENCE"});
    } else if (after == '~' || after == '[' || after == '>' ||
               (after == '-' && end + 1 < size && line[end + 1] == '>') ||
               (after == '=' && end + 1 < size && line[end + 1] == '>')) {
      keyword = false;  // an interface, a table, a field symbol's end, an object, a class
    } else if (IsOperatorStart(line, size, next)) {
      // Assigned to, compared, or a parameter given a value; in a template, a format option.
      keyword = inExpression && In(word, kFormatOptions);
    } else if (statementStart) {
      keyword = true;
    } else if (expect_ == Expect::Name && head_ == "INCLUDE" && words_ == 1) {
      keyword = word == "TYPE" || word == "STRUCTURE";
    } else if (expect_ == Expect::Name) {
      std::size_t peek = next;
      const bool opens =
          In(word, {"BEGIN", "END", "INCLUDE"}) && peek < size && IsWordByte(line[peek]);
      keyword = opens;
      if (opens) {
        std::size_t wordEnd = peek;
        while (wordEnd < size && IsWordByte(line[wordEnd])) ++wordEnd;
        const std::string following = Upper(line + peek, wordEnd - peek);
        keyword = following == "OF" || following == "TYPE" || following == "STRUCTURE";
      }
    } else if (expect_ == Expect::TypeName) {
      keyword = In(word, kTypeWords);
    } else if (expect_ == Expect::ParameterName) {
      // VALUE( ) and REFERENCE( ) were taken above; without a parenthesis they are names.
      keyword = In(word, kParameterAdditions) && word != "VALUE" && word != "REFERENCE";
    } else if (In(head_, kAllKeywords)) {
      keyword = true;
    } else if (expect_ == Expect::Operand) {
      if (In(word, kConstructors)) {
        // VALUE #( ), NEW zcl_x( ); a data object called value is not one.
        std::size_t wordEnd = wordAfterEnd;
        keyword = (next < size && line[next] == '#') ||
                  (wordEnd > wordAfter && wordEnd < size && line[wordEnd] == '(') ||
                  (word == "CORRESPONDING" && following == "FIELDS");
      } else {
        keyword = In(word, kOperandKeywords);
      }
    } else if (inSelect && !selectFieldsDone_ && words_ > 0) {
      keyword = In(word, kListKeywords);
    } else if (expect_ == Expect::NameList) {
      keyword = In(word, inSelect ? std::span<const std::string_view>(kListKeywords)
                                  : std::span<const std::string_view>(kKeyListKeywords));
    } else if (In(head_, kDeclaring)) {
      keyword = In(word, kDeclarationAdditions);
    } else if (In(head_, kParameterised)) {
      keyword = In(word, kParameterAdditions);
    }
  }
  setCase(line + begin, end - begin, keyword);

  if (statementStart) head_ = word;
  if (inSelect && keyword && In(word, {"FROM", "INTO", "FIELDS", "APPENDING"})) {
    selectFieldsDone_ = true;
  }
  ++words_;
  last_ = keyword ? Token::Keyword : Token::Name;
  // What the statement expects after this word.
  if (keyword && (word == "TYPE" || word == "LIKE")) {
    expect_ = Expect::TypeName;
  } else if (keyword && expect_ == Expect::TypeName && In(word, kTypeWords)) {
    // still the type to come
  } else if (keyword && In(head_, kParameterised) &&
             In(word, {"IMPORTING", "EXPORTING", "CHANGING", "TABLES", "USING"})) {
    expect_ = Expect::ParameterName;
  } else if (statementStart && In(word, kNaming)) {
    expect_ = Expect::Name;
  } else if (expect_ == Expect::TypeName && !keyword && In(head_, kParameterised)) {
    expect_ = Expect::ParameterName;
  } else if (expect_ == Expect::ParameterName && keyword && word == "DEFAULT") {
    expect_ = Expect::Operand;  // the value, then the next parameter
  } else if (expect_ == Expect::ParameterName && keyword) {
    // still a parameter to come
  } else if (keyword && In(word, kListTakers) && !In(head_, kParameterised)) {
    expect_ = Expect::NameList;
  } else if (keyword && word == "BY" &&
             (head_ == "SORT" || previous_ == "ORDER" || previous_ == "GROUP" ||
              previous_ == "DESCENDING" || previous_ == "ASCENDING")) {
    expect_ = Expect::NameList;
  } else if (expect_ == Expect::NameList &&
             (!keyword || !In(word, {"WITH", "INTO", "FROM", "WHERE", "UP", "TO"}))) {
    // the list goes on
  } else if (keyword && In(word, kPredicates)) {
    expect_ = Expect::Anything;  // IS NOT INITIAL AND ...
  } else if (keyword && word == "TRANSFORMATION") {
    expect_ = Expect::Name;
  } else if (keyword && In(word, kOperandTakers)) {
    expect_ = Expect::Operand;
  } else if (expect_ == Expect::Operand && keyword) {
    // INTO TABLE, TO UPPER CASE: the operand is still to come
  } else {
    expect_ = In(head_, kParameterised) && expect_ == Expect::ParameterName ? Expect::ParameterName
                                                                            : Expect::Anything;
  }
  previous_ = word;
}

void KeywordScanner::code(char* line, std::size_t size, std::size_t from, std::size_t to) {
  std::size_t at = from;
  while (at < to) {
    const char c = line[at];
    if (IsSpace(c)) {
      ++at;
      continue;
    }
    if (c == '#' && at + 2 < to && line[at + 1] == '#' && IsWordByte(line[at + 2])) {
      // A pragma: a word of the language, whatever it says.
      std::size_t end = at + 2;
      while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
      setCase(line + at + 2, end - at - 2, true);
      at = end;
      continue;
    }
    if ((c == '-' || c == '=') && at + 1 < to && line[at + 1] == '>') {
      // An object's or a class's component; "->*" dereferences a whole operand.
      at += 2;
      previous_.clear();
      if (at < to && line[at] == '*') {
        ++at;
        last_ = Token::Name;
        expect_ = Expect::Anything;
      } else {
        last_ = Token::Other;
      }
      continue;
    }
    if (c == '<' && at + 1 < to && IsWordByte(line[at + 1])) {
      // A field symbol: <name>, a name whatever it says.
      std::size_t end = at + 1;
      while (end < to && (IsWordByte(line[end]) || line[end] == '-')) ++end;
      if (end < to && line[end] == '>') {
        setCase(line + at + 1, end - at - 1, false);
        at = end + 1;
        previous_.clear();
        last_ = Token::Name;
        ++words_;
        if (expect_ != Expect::ParameterName && expect_ != Expect::NameList) {
          expect_ = Expect::Anything;
        }
        continue;
      }
    }
    if (IsWordByte(c)) {
      std::size_t end = at;
      while (end < to && (IsWordByte(line[end]) ||
                          (line[end] == '-' && end + 1 < to && IsWordByte(line[end + 1])))) {
        ++end;
      }
      word(line, size, at, end);
      at = end;
      continue;
    }
    punctuation(c);
    ++at;
  }
}

void KeywordScanner::convertLine(char* line, std::size_t size) {
  if (size > 0 && line[0] == '*') return;
  std::size_t at = 0;
  while (at < size) {
    if (!open_.empty() && open_.back() == Open::TemplateText) {
      while (at < size) {
        const char c = line[at];
        if (c == '\\') {
          at += 2;
          continue;
        }
        ++at;
        if (c == '|') {
          open_.pop_back();
          break;
        }
        if (c == '{') {
          open_.push_back(Open::Expression);
          break;
        }
      }
      previous_.clear();
      continue;
    }
    std::size_t stop = at;
    while (stop < size && line[stop] != '\'' && line[stop] != '`' && line[stop] != '|' &&
           line[stop] != '"' && line[stop] != '}') {
      ++stop;
    }
    code(line, size, at, stop);
    if (stop >= size) break;
    const char c = line[stop];
    at = stop + 1;
    if (c == '"') break;
    if (c == '\'' || c == '`') {
      while (at < size) {
        if (line[at] == c) {
          if (at + 1 < size && line[at + 1] == c) {
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        ++at;
      }
      previous_.clear();
      // A literal fills the place of the word expected.
      if (expect_ != Expect::ParameterName) expect_ = Expect::Anything;
      ++words_;
    } else if (c == '|') {
      open_.push_back(Open::TemplateText);
      ++words_;
    } else if (!open_.empty()) {  // '}'
      open_.pop_back();
    }
  }
  if (!open_.empty() && open_.back() == Open::TemplateText) open_.clear();
}

}  // namespace zindle::abap
