#include "conversion/abap/KeywordScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "conversion/LineCase.h"
#include "conversion/abap/FindAny.h"
#include "conversion/abap/WordTable.h"
#include "conversion/abap/Words.h"

namespace zindle::abap {

namespace {

// A linear search of a short list. Callers pass the upper-case text that ScanWord put into the
// key, which is why the lists are written in upper case.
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
// classify consults this list only when the statement's first word is in kDeclaring and no earlier
// branch has decided, as for a TYPE after the name in a DATA statement.
constexpr std::string_view kDeclarationAdditions[] = {
    "TYPE",     "LIKE",       "REF",   "TO",      "STANDARD",  "SORTED",     "HASHED", "ANY",
    "INDEX",    "TABLE",      "OF",    "WITH",    "DEFAULT",   "NON-UNIQUE", "UNIQUE", "KEY",
    "EMPTY",    "COMPONENTS", "ALIAS", "VALUE",   "IS",        "INITIAL",    "SIZE",   "LENGTH",
    "DECIMALS", "BEGIN",      "END",   "INCLUDE", "STRUCTURE", "RANGE",      "LINE",   "READ-ONLY",
    "BOXED",    "OCCURS",     "AS",    "ENUM",    "BASE",      "RENAMING",   "SUFFIX", "HEADER",
    "WORDS",    "SECONDARY",  "KEYS",  "NULL",    "INTO",      "STRUCTURE"};
// Statements that declare methods, events and forms, and their additions.
constexpr std::string_view kParameterised[] = {"METHODS", "CLASS-METHODS", "EVENTS", "CLASS-EVENTS",
                                               "FORM"};
// classify uses this list in two places: for the whole of a kParameterised statement, and, leaving
// out VALUE and REFERENCE, where a parameter name is expected.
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
                                                 "REPORT",
                                                 "TEXTPOOL",
                                                 "BLOCK",
                                                 "TABBED",
                                                 "BINARY",
                                                 "LEGACY",
                                                 "DATABASE",
                                                 "TEXT",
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
    "TO",    "INTO", "FROM",        "CLEAR",    "ASSIGNING", "IF",       "ELSEIF", "WHILE",
    "CHECK", "WHEN", "AND",         "OR",       "ASSERT",    "IN",       "INDEX",  "WHERE",
    "UNTIL", "AT",   "RETURN",      "CONDENSE", "TRANSLATE", "SHIFT",    "SPLIT",  "LENGTH",
    "BY",    "MOVE", "CONCATENATE", "ADD",      "SUBTRACT",  "MULTIPLY", "DIVIDE", "CASE",
    "LINES", "NOT",  "INSERT",      "APPEND",   "DO",        "OF",       "SORT",   "EQ",
    "NE",    "LT",   "GT",          "LE",       "GE",        "CS",       "CP",     "CA",
    "CO",    "CN",   "NA",          "NS",       "NP"};
// Constructor operators: keywords where a '#' or a type with its parenthesis follows.
constexpr std::string_view kConstructors[] = {"VALUE",  "NEW",    "CONV",          "COND",
                                              "SWITCH", "REF",    "CORRESPONDING", "EXACT",
                                              "REDUCE", "FILTER", "CAST"};
// Statements all of whose words of the language are keywords.
constexpr std::string_view kAllKeywords[] = {"COMMIT", "ROLLBACK", "CONVERT", "SUBMIT"};
// Keywords after which names follow one another.
constexpr std::string_view kListTakers[] = {"KEY", "COMPONENTS", "FIELDS", "COMPARING"};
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
    "READ-ONLY",     "UPTO",         "UPDATE"};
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

// Each word's sets above, as one mask: one lookup a word instead of a search in every set.
constexpr std::uint32_t kNamingSet = 1u << 0;
constexpr std::uint32_t kDeclaringSet = 1u << 1;
constexpr std::uint32_t kDeclarationAdditionsSet = 1u << 2;
constexpr std::uint32_t kParameterisedSet = 1u << 3;
constexpr std::uint32_t kParameterAdditionsSet = 1u << 4;
constexpr std::uint32_t kTypeWordsSet = 1u << 5;
constexpr std::uint32_t kOperandKeywordsSet = 1u << 6;
constexpr std::uint32_t kOperandTakersSet = 1u << 7;
constexpr std::uint32_t kConstructorsSet = 1u << 8;
constexpr std::uint32_t kAllKeywordsSet = 1u << 9;
constexpr std::uint32_t kListTakersSet = 1u << 10;
constexpr std::uint32_t kListKeywordsSet = 1u << 11;
constexpr std::uint32_t kKeyListKeywordsSet = 1u << 12;
constexpr std::uint32_t kPredicatesSet = 1u << 13;
constexpr std::uint32_t kAggregatesSet = 1u << 14;
constexpr std::uint32_t kFormatOptionsSet = 1u << 15;

// Bit 31 marks the words that Keywords() lists. Apart from OTHERS, ANY and aggregates in a SELECT,
// classify treats a word as a keyword only when its mask has this bit. The other bits record which
// lists a word is in: LINES, which stands in both kOperandKeywords and kOperandTakers, is added
// with bits 6 and 7.
constexpr std::uint32_t kKeywordSet = 1u << 31;

// The table is built once, on the first call, by a function-local static; C++ runs that
// initialisation a single time even with threads. Each list is added with its own bit, so a word
// that stands in several lists is added several times.
const WordTable& Table() {
  static const WordTable table = [] {
    WordTable words;
    const auto add = [&words](std::span<const std::string_view> list, std::uint32_t set) {
      for (const std::string_view w : list) words.add(w, set);
    };
    add(kNaming, kNamingSet);
    add(kDeclaring, kDeclaringSet);
    add(kDeclarationAdditions, kDeclarationAdditionsSet);
    add(kParameterised, kParameterisedSet);
    add(kParameterAdditions, kParameterAdditionsSet);
    add(kTypeWords, kTypeWordsSet);
    add(kOperandKeywords, kOperandKeywordsSet);
    add(kOperandTakers, kOperandTakersSet);
    add(kConstructors, kConstructorsSet);
    add(kAllKeywords, kAllKeywordsSet);
    add(kListTakers, kListTakersSet);
    add(kListKeywords, kListKeywordsSet);
    add(kKeyListKeywords, kKeyListKeywordsSet);
    add(kPredicates, kPredicatesSet);
    add(kAggregates, kAggregatesSet);
    add(kFormatOptions, kFormatOptionsSet);
    // Keywords() is added last. Only words with this bit go through the long chain of cases in
    // classify.
    add(Keywords(), kKeywordSet);
    return words;
  }();
  return table;
}

// Only blank and tab count as spaces. code() treats any other control byte as punctuation.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Past the blanks from `at`: indentation makes runs of them, taken sixteen at a time.
std::size_t SkipBlanks(const char* line, std::size_t at, std::size_t to) noexcept {
#if defined(__SSE2__)
  // The vector loop compares only with ' ', so a tab ends it and the byte loop below carries on
  // over tabs. It loads only while 16 bytes remain before `to`, so it never reads past it.
  const __m128i space = _mm_set1_epi8(' ');
  while (to - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    // movemask sets one bit for each blank. The XOR leaves, in the low 16 bits, one bit for each
    // byte that is not a blank.
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space))) ^ 0xFFFFu;
    if (blanks != 0) {
      // The lowest of those bits is the first non-blank. Four blanks followed by 'x' give 0b10000
      // and a ctz of 4, so `at` moves four bytes.
      at += static_cast<std::size_t>(__builtin_ctz(blanks));
      break;
    }
    at += 16;
  }
#endif
  while (at < to && IsSpace(line[at])) ++at;
  return at;
}

#if defined(__SSE2__)
// Which of 16 bytes lie from `first` to `last`, as 0xFF: an unsigned compare made signed.
__m128i Within(__m128i x, char first, char last) noexcept {
  // Adding -128 - first moves `first` to -128 and `last` to -128 + (last - first). A signed
  // less-than against -128 + (last - first + 1) then keeps just the range. For 'a' to 'z' the
  // addend is 31: 'a' becomes -128, 'z' becomes -103 and '{' becomes -102, which fails the compare
  // against -102.
  const __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(-128 - first)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + (last - first + 1))));
}

// A mask of the first n of 16 bytes.
__m128i Prefix(std::size_t n) noexcept {
  // The table holds sixteen -1 bytes followed by sixteen zeros, and loading at 16 - n puts n set
  // bytes first. For n = 3 the load starts at index 13, so bytes 0 to 2 are set. n must lie from 0
  // to 16.
  alignas(16) static constexpr signed char kOnes[32] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1};
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kOnes + 16 - n));
}
#endif

// The word from `at`, parts joined by '-' (sy-subrc, ls_x-field), into `key`; gives its end.
// `limit` is as far as the line's bytes may be read, sixteen at a time.
std::size_t ScanWord(const char* line, std::size_t at, std::size_t to,
                     [[maybe_unused]] std::size_t limit, WordKey& key) noexcept {
  // end walks the line and kept counts the key's bytes. The two grow together, since every word
  // byte and every joining '-' counts once. Example: for 'sy-subrc = 1', a run of 2 stops at '-',
  // the join adds the '-', a run of 5 stops at the blank, and the key holds SY-SUBRC with a length
  // of 8.
  std::size_t end = at;
  std::size_t kept = 0;
  for (;;) {
#if defined(__SSE2__)
    // The 16-byte load is bounded by limit, not by `to`. convertText lets it run into the text
    // after the line, while followedBy passes the line's size.
    if (limit - end >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + end));
      const __m128i lower = Within(bytes, 'a', 'z');
      const __m128i word = _mm_or_si128(
          _mm_or_si128(_mm_or_si128(lower, Within(bytes, 'A', 'Z')), Within(bytes, '0', '9')),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))));
      // The complement sets a bit for each byte that is not a letter, digit, '_' or '/', and sets
      // every bit from 16 up as well. The count of trailing zeros, which is the run of word bytes,
      // is therefore at most 16.
      const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(word));
      std::size_t run = static_cast<std::size_t>(__builtin_ctz(others | 0x10000u));
      // A run that reaches past `to` is cut there, so a word never takes bytes beyond the code
      // span even when the load has read them.
      if (run > to - end) run = to - end;
      if (kept < WordKey::kLongest) {
        // 0x20 is subtracted from lower-case letters only. The store writes 16 bytes, but
        // Prefix(run) zeroes those past the word. The store is skipped once kept reaches kLongest,
        // while kept goes on counting.
        const __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key.bytes + kept),
                         _mm_and_si128(upper, Prefix(run)));
      }
      kept += run;
      end += run;
      // Sixteen word bytes fill the whole load, so the word may go on, and the loop loads again
      // from the new end.
      if (run == 16) continue;
    } else
#endif
    {
      // This path takes bytes one at a time, either without SSE2 or near the limit. The loop stops
      // at the first byte for which UpperWordByte gives '\0'.
      for (char upper; end < to && (upper = UpperWordByte(line[end])) != '\0'; ++end) {
        if (kept < WordKey::kLongest) key.bytes[kept] = upper;
        ++kept;
      }
    }
    // A '-' joins two parts only when a word byte follows it right away, before `to`. So
    // 'ls_x-field' is one word, while 'a - b' or a trailing '-' ends it.
    if (end + 1 < to && line[end] == '-' && IsWordByte(line[end + 1])) {
      if (kept < WordKey::kLongest) key.bytes[kept] = '-';
      ++kept;
      ++end;
      continue;
    }
    // The length counts every byte of the word, including those past kLongest that the key did not
    // keep. This lets the caller recover the word's start as end minus length.
    key.length = end - at;
    return end;
  }
}

// The first byte from `at` on that is not a blank, or '\0' at the end of the line.
char NextByte(const char* line, std::size_t size, std::size_t& at) {
  while (at < size && IsSpace(line[at])) ++at;
  // `at` is advanced in place, so word() receives the offset of the next non-blank in w.next.
  return at < size ? line[at] : '\0';
}

// Whether an operator begins at `at`, which makes the word before it an operand, as value in
// 'value = 1'.
bool IsOperatorStart(const char* line, std::size_t size, std::size_t at) {
  const char c = at < size ? line[at] : '\0';
  const char d = at + 1 < size ? line[at + 1] : '\0';
  switch (c) {
    case '=':
      // '=>' selects a class component and is not an operator.
      return d != '>';
    case '<':
    case '>':
      // A '<' before a word byte opens a field symbol. So '<' counts as an operator only before a
      // blank, '=', '>' or the line's end, as in '< 5', '<=' or '<>'.
      return d == ' ' || d == '=' || d == '>' || d == '\0';
    case '?':
    case '+':
    case '*':
    case '/':
      // Here these bytes are operators only as the compound assignments ?=, +=, *= and /=; '-'
      // likewise only as -=.
      return d == '=';
    case '-':
      return d == '=';
    case '&':
      // '&&=' concatenates and assigns; a single '&' does not count as an operator.
      return d == '&' && at + 2 < size && line[at + 2] == '=';
    default:
      return false;
  }
}

}  // namespace

// keywordCase_ sets the case of keywords, and names always get the other case.
KeywordScanner::KeywordScanner(CaseChoice keywordCase) noexcept : keywordCase_(keywordCase) {}

void KeywordScanner::setCase(char* begin, std::size_t length, bool keyword) {
  // upper is true for a keyword under CaseChoice::Upper and for a name under any other choice.
  // Under Upper, 'Data' becomes 'DATA' as a keyword and 'data' as a name.
  const bool upper = (keywordCase_ == CaseChoice::Upper) == keyword;
  const unsigned char first = upper ? 'a' : 'A';
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(begin[i]);
    // The unsigned compare picks only the letters of the opposite case ('a'..'z' when raising),
    // and XOR 0x20 flips them. changed_ is set only by a byte that actually flips.
    if (static_cast<unsigned char>(c - first) < 26) {
      begin[i] = static_cast<char>(c ^ 0x20);
      changed_ = true;
    }
  }
}

// The steps taken for every word are inlined into the scanner's loop: a call costs about as much
// as a step.
[[gnu::always_inline]] inline void KeywordScanner::setCase(char* line, std::size_t begin,
                                                           const WordKey& key, bool keyword) {
  // When the key does not fit, its bytes are not used; the line's own bytes are flipped one by one
  // instead.
  if (!key.fits()) {
    setCase(line + begin, key.length, keyword);
    return;
  }
  // The key holds the word in upper case already.
  const bool upper = (keywordCase_ == CaseChoice::Upper) == keyword;
#if defined(__SSE2__)
  // The 16-byte loads and stores run only when at least kLongest bytes from the word's start lie
  // within readable_, which counts from the line's start. Bytes of the load that lie outside the
  // word are written back as they were.
  if (readable_ - begin >= WordKey::kLongest) {
    for (std::size_t half = 0; half < key.length; half += 16) {
      __m128i target = _mm_load_si128(reinterpret_cast<const __m128i*>(key.bytes + half));
      if (!upper) {
        // This gives the word lower case by OR-ing 0x20 onto 'A'..'Z' only, so digits, '-', '_'
        // and '/' keep their bytes.
        target = _mm_or_si128(target, _mm_and_si128(Within(target, 'A', 'Z'), _mm_set1_epi8(0x20)));
      }
      auto* at = reinterpret_cast<__m128i*>(line + begin + half);
      const __m128i old = _mm_loadu_si128(at);
      const __m128i word = Prefix(key.length - half < 16 ? key.length - half : 16);
      // The blend takes the key's bytes where Prefix marks the word and the old bytes elsewhere.
      // For a 20-byte word, the second pass marks 4 bytes.
      const __m128i result = _mm_or_si128(_mm_and_si128(word, target), _mm_andnot_si128(word, old));
      // changed_ is set when any of the 16 bytes differs from before. Bytes outside the word never
      // differ.
      changed_ |= _mm_movemask_epi8(_mm_cmpeq_epi8(result, old)) != 0xFFFF;
      _mm_storeu_si128(at, result);
    }
    return;
  }
#endif
  bool changed = false;
  // The byte path copies the key's upper-case bytes over the word, lowers the letters when lower
  // case is wanted, and notes any difference.
  for (std::size_t i = 0; i < key.length; ++i) {
    char c = key.bytes[i];
    if (!upper && static_cast<unsigned char>(c - 'A') < 26) c = static_cast<char>(c | 0x20);
    changed |= line[begin + i] != c;
    line[begin + i] = c;
  }
  changed_ |= changed;
}

// Converts a whole buffer line by line and returns whether any byte changed. The statement state
// is not cleared between lines, so a statement may run over several lines.
bool KeywordScanner::convertText(char* text, std::size_t size) {
  changed_ = false;
  for (std::size_t at = 0; at < size;) {
    const std::size_t end = at + FindAny<'\r', '\n'>(text + at, size - at);
    // The bytes after the line may be read, and written back unchanged, sixteen at a time.
    readable_ = size - at;
    walk(text + at, end - at);
    // CR followed by LF counts as one break. In 'a\r\nb' the first line ends at offset 1 and the
    // next one starts at offset 3.
    at = end + (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
  }
  return changed_;
}

// Clears the state of one statement but leaves open_ alone. punctuation calls this at a '.' only
// while open_ is empty.
void KeywordScanner::endStatement() {
  head_.clear();
  headSets_ = 0;
  selecting_ = false;
  sortsBy_ = afterMemory_ = false;
  words_ = 0;
  selectFieldsDone_ = false;
  expect_ = Expect::Anything;
  depth_ = 0;
  last_ = Token::None;
}

// sortsBy_ and afterMemory_ hold only for the word right after the keyword that set them, so any
// punctuation clears them.
void KeywordScanner::punctuation(char c) {
  sortsBy_ = afterMemory_ = false;
  // An operator follows an operand, or another operator ("<=", "?="): '*' after SELECT is not.
  const bool operatorByte = c == '=' || c == '+' || c == '-' || c == '*' || c == '/' || c == '<' ||
                            c == '>' || c == '?' || c == '&';
  const Token before = last_;
  // An operator byte counts as an operator only after a name, a literal, an operator or other
  // punctuation; after a keyword, as in 'SELECT *', it is Other. Example: in 'a = b' the '='
  // follows a Name, so last_ becomes Operator and b is expected as an operand.
  last_ = operatorByte && (before == Token::Name || before == Token::Literal ||
                           before == Token::Operator || before == Token::Other)
              ? Token::Operator
              : Token::Other;
  if (operatorByte && last_ == Token::Operator) {
    expect_ = Expect::Operand;
  } else if (c == '(' || (c == ',' && depth_ > 0)) {
    // An opening parenthesis, or a comma inside one, is followed by an argument.
    expect_ = Expect::Operand;
  }
  switch (c) {
    case '.':
      // A period inside an open literal or template does not end the statement.
      if (open_.empty()) endStatement();
      break;
    case ':':
    case ',':
      // At depth 0, ':' and ',' start a chain element, and words_ starts again from 0. In a naming
      // statement the next word is a name, as b in 'DATA: a TYPE i, b TYPE c.'.
      if (depth_ == 0) {
        words_ = 0;
        if ((headSets_ & kNamingSet)) expect_ = Expect::Name;
      }
      break;
    case '(':
      ++depth_;
      break;
    case ')':
      // A stray ')' leaves the depth at 0 instead of taking it below zero.
      if (depth_ > 0) --depth_;
      // A closed call or expression is an operand: what follows is an operator or a keyword.
      last_ = Token::Name;
      expect_ = Expect::Anything;
      break;
    default:
      break;
  }
}

// Scans the word after this one, past the blanks. limit equals size, so the vector path reads only
// within the line. It relies on line, size and next, which word() fills in only for a word that
// has the keyword bit.
bool KeywordScanner::Word::followedBy(std::string_view upperWord) const noexcept {
  WordKey key;
  ScanWord(line, next, size, size, key);
  return key.text() == upperWord;
}

// Whether the next word runs straight into '(', as zcl_x does in 'NEW zcl_x( )'. Only word bytes
// are taken, so there is no '-' join and no blank is allowed before the parenthesis.
bool KeywordScanner::Word::typeFollows() const noexcept {
  std::size_t end = next;
  while (end < size && IsWordByte(line[end])) ++end;
  return end > next && end < size && line[end] == '(';
}

// Handles one scanned word: it builds the Word record, classifies it, writes its case and then
// updates the state. classify therefore sees the state as it stood before this word.
[[gnu::always_inline]] inline void KeywordScanner::word(char* line, std::size_t size,
                                                        std::size_t begin, const WordKey& key) {
  const std::size_t end = begin + key.length;
  Word w;
  w.text = key.text();
  w.sets = Table().find(key);
  // The line's edges count as blanks.
  w.before = begin > 0 ? line[begin - 1] : ' ';
  w.after = end < size ? line[end] : ' ';
  w.afterNext = end + 1 < size ? line[end + 1] : ' ';
  // True only for the very first word of a statement. After a chain's ':', words_ is 0 again but
  // head_ is still set, so this stays false.
  w.statementStart = head_.empty() && words_ == 0;
  // What follows matters only to a word of the language; most words are names.
  if ((w.sets & kKeywordSet) != 0) {
    w.line = line;
    w.size = size;
    w.next = end;
    // w.next moves past the blanks after the word, so operatorFollows and hashFollows detect
    // 'value = 1' and 'VALUE #( )' whether or not blanks stand in between.
    NextByte(line, size, w.next);
    w.operatorFollows = IsOperatorStart(line, size, w.next);
    w.hashFollows = w.next < size && line[w.next] == '#';
  }
  const bool keyword = classify(w);
  setCase(line, begin, key, keyword);
  advance(w, keyword);
}

// Decides whether one word is a keyword or a name. The first case that applies wins, so the order
// of the branches matters. OTHERS, ANY and SQL aggregates are decided before the keyword bit is
// looked at. Any other word is a name unless it has the bit and no branch turns it into a name.
[[gnu::always_inline]] inline bool KeywordScanner::classify(const Word& w) const {
  const std::string_view word = w.text;
  const std::uint32_t wordSets = w.sets;
  const char before = w.before;
  const char after = w.after;
  const bool statementStart = w.statementStart;
  const bool inSelect = selecting_;
  const bool inExpression = !open_.empty();
  bool keyword = (wordSets & kKeywordSet) != 0;
  if (word == "OTHERS") {
    keyword = before != '-' && before != '>' && before != '~';  // WHEN OTHERS, OTHERS = 9
  } else if (word == "ANY" && !w.followedBy("TABLE")) {
    // TYPE any is a generic type, and a component may be called any.
    keyword = expect_ == Expect::Anything || expect_ == Expect::Operand;
  } else if (after == '(' && inSelect && (wordSets & kAggregatesSet)) {
    // COUNT( or SUM( inside a SELECT is a keyword even without the keyword bit.
    keyword = true;
  } else if (keyword) {
    // For example, type in 'lo->type' and data in 'ls-data' are names.
    if (before == '-' || before == '~' || before == '>' || before == '!' || before == '<' ||
        before == '/') {
      keyword = false;  // a component, a method, an escaped name, a field symbol
    } else if (before == '@') {
      // After '@', only the inline declarations @DATA( and @FINAL( are keywords; a word such as
      // @value is a host variable.
      keyword = after == '(' && (word == "DATA" || word == "FINAL");
    } else if (after == '(') {
      // A word directly before '(' is a call or an offset unless it is one of these, as in DATA( )
      // or VALUE( p ).
      keyword = In(word, {"DATA", "FINAL", "FIELD-SYMBOL", "VALUE", "REFERENCE"});
    } else if (after == '~' || after == '[' || after == '>' ||
               ((after == '-' || after == '=') && w.afterNext == '>')) {
      keyword = false;  // an interface, a table, a field symbol's end, an object, a class
    } else if (w.operatorFollows) {
      // Assigned to, compared, or a parameter given a value; in a template, a format option.
      keyword = inExpression && (wordSets & kFormatOptionsSet);
    } else if (statementStart) {
      // If nothing above has decided, the first word of a statement is its keyword.
      keyword = true;
    } else if (expect_ == Expect::Name && head_ == "INCLUDE" && words_ == 1) {
      // In an INCLUDE statement the first word after INCLUDE is a keyword only if it is TYPE or
      // STRUCTURE; any other word names the include.
      keyword = word == "TYPE" || word == "STRUCTURE";
    } else if (expect_ == Expect::Name) {
      // BEGIN OF, END OF, INCLUDE TYPE open a part of the declaration; anything else is named.
      keyword = ((word == "BEGIN" || word == "END") && w.followedBy("OF")) ||
                (word == "INCLUDE" && (w.followedBy("TYPE") || w.followedBy("STRUCTURE")));
    } else if (expect_ == Expect::TypeName) {
      // A generic type (STANDARD TABLE) may end the type, and the additions go on.
      keyword = (wordSets & kTypeWordsSet) ||
                In(word, {"OPTIONAL", "DEFAULT", "RAISING", "EXPORTING", "IMPORTING", "CHANGING",
                          "RETURNING", "EXCEPTIONS", "WITH", "VALUE", "READ-ONLY", "PREFERRED"});
    } else if (expect_ == Expect::ParameterName) {
      // VALUE( ) and REFERENCE( ) were taken above; without a parenthesis they are names.
      keyword = (wordSets & kParameterAdditionsSet) && word != "VALUE" && word != "REFERENCE";
    } else if ((headSets_ & kAllKeywordsSet)) {
      keyword = true;
    } else if (expect_ == Expect::Operand) {
      // Example: after '=' the word VALUE is a keyword in 'VALUE #( )' or 'VALUE ty_x( )', and a
      // name in 'x = value.'.
      if ((wordSets & kConstructorsSet)) {
        // VALUE #( ), NEW zcl_x( ); a data object called value is not one.
        keyword =
            w.hashFollows || w.typeFollows() || (word == "CORRESPONDING" && w.followedBy("FIELDS"));
      } else {
        // ID is a keyword only right after MEMORY, and FOUND only in PERFORM and INCLUDE
        // statements. Any other word keeps its keyword status only if it is listed in
        // kOperandKeywords.
        keyword = word == "LINES"   ? w.followedBy("OF")
                  : word == "ID"    ? afterMemory_
                  : word == "FOUND" ? head_ == "PERFORM" || head_ == "INCLUDE"
                                    : (wordSets & kOperandKeywordsSet) != 0;
      }
    } else if (inSelect && !selectFieldsDone_ && words_ > 0) {
      // This covers the field list of a SELECT until FROM, INTO, FIELDS or APPENDING sets
      // selectFieldsDone_; in it, only list keywords stay keywords.
      keyword = (wordSets & kListKeywordsSet);
    } else if (expect_ == Expect::NameList) {
      // In a list of names, SQL statements use the wider kListKeywords and all other statements
      // use kKeyListKeywords.
      keyword = (wordSets & (inSelect ? kListKeywordsSet : kKeyListKeywordsSet)) != 0;
    } else if ((headSets_ & kDeclaringSet)) {
      // As a last resort in declarations of data, methods, events and forms, only the statement's
      // own additions are keywords, such as TYPE after the name in DATA.
      keyword = (wordSets & kDeclarationAdditionsSet);
    } else if ((headSets_ & kParameterisedSet)) {
      keyword = (wordSets & kParameterAdditionsSet);
    }
  }
  return keyword;
}

// Moves the statement state past one word, and the first case that applies sets expect_. Example:
// 'METHODS m IMPORTING a TYPE i b TYPE string.', with IMPORTING and TYPE as words of the language.
// METHODS sets Name; m reaches the last case and gives Anything; IMPORTING gives ParameterName,
// which a keeps; TYPE gives TypeName; i, a name, returns to ParameterName; so b is classified as a
// parameter name.
[[gnu::always_inline]] inline void KeywordScanner::advance(const Word& w, bool keyword) {
  const std::string_view word = w.text;
  const std::uint32_t wordSets = w.sets;
  const bool statementStart = w.statementStart;
  const bool inSelect = selecting_;

  // Only the first word of a statement sets head_ and headSets_. A statement that starts with WITH
  // is treated like a SELECT.
  if (statementStart) {
    head_ = word;
    headSets_ = wordSets;
    selecting_ = word == "SELECT" || word == "WITH";
  }
  // This uses inSelect from before this word, so the word SELECT itself does not count.
  if (inSelect && keyword && In(word, {"FROM", "INTO", "FIELDS", "APPENDING"})) {
    selectFieldsDone_ = true;
  }
  ++words_;
  const Token lastBefore = last_;
  last_ = keyword ? Token::Keyword : Token::Name;
  // What the statement expects after this word.
  if (keyword && (word == "TYPE" || word == "LIKE")) {
    // TYPE and LIKE come first, so in any statement the word after them is read as a type.
    expect_ = Expect::TypeName;
  } else if (keyword && expect_ == Expect::TypeName && (wordSets & kTypeWordsSet)) {
    // still the type to come
  } else if (keyword && (headSets_ & kParameterisedSet) &&
             In(word, {"IMPORTING", "EXPORTING", "CHANGING", "TABLES", "USING"})) {
    expect_ = Expect::ParameterName;
  } else if (statementStart && (wordSets & kNamingSet)) {
    expect_ = Expect::Name;
  } else if (expect_ == Expect::TypeName && !keyword && (headSets_ & kParameterisedSet)) {
    // In a method, event or form declaration, a name after TYPE ends the type, so the next word is
    // again a parameter.
    expect_ = Expect::ParameterName;
  } else if (expect_ == Expect::ParameterName && keyword && word == "DEFAULT") {
    expect_ = Expect::Operand;  // the value, then the next parameter
  } else if (expect_ == Expect::ParameterName && keyword) {
    // still a parameter to come
  } else if (keyword && (wordSets & kListTakersSet) && !(headSets_ & kParameterisedSet)) {
    // KEY, COMPONENTS, FIELDS and COMPARING open a list of names, except in method, event and form
    // declarations.
    expect_ = Expect::NameList;
  } else if (keyword && word == "BY" && (head_ == "SORT" || sortsBy_)) {
    // BY opens a list of names after SORT, or right after ORDER, GROUP, ASCENDING or DESCENDING,
    // each of which sets sortsBy_ for one word.
    expect_ = Expect::NameList;
  } else if (expect_ == Expect::NameList &&
             (!keyword || !In(word, {"WITH", "INTO", "FROM", "WHERE", "UP", "TO"}))) {
    // the list goes on
  } else if (keyword && (wordSets & kPredicatesSet)) {
    expect_ = Expect::Anything;  // IS NOT INITIAL AND ...
  } else if (keyword && word == "TRANSFORMATION") {
    expect_ = Expect::Name;
  } else if (keyword && statementStart && (word == "AT" || word == "CASE")) {
    // AT NEW, AT END OF, AT SELECTION-SCREEN: an event, not an operand. CASE x: the operand.
    expect_ = word == "CASE" ? Expect::Operand : Expect::Anything;
  } else if (keyword && word == "CASE") {
    expect_ = Expect::Anything;  // UPPER CASE, IGNORING CASE
  } else if (keyword && word == "NOT" &&
             (lastBefore == Token::Name || lastBefore == Token::Literal)) {
    expect_ = Expect::Anything;  // x NOT BETWEEN, x NOT IN: the operator goes on
  } else if (keyword && word == "AS" && expect_ != Expect::NameList) {
    expect_ = Expect::Name;  // an alias
  } else if (keyword && word == "OBJECT" && head_ == "CREATE") {
    // CREATE OBJECT is followed by the reference variable to fill.
    expect_ = Expect::Operand;
  } else if (keyword && (wordSets & kOperandTakersSet)) {
    expect_ = Expect::Operand;
  } else if (expect_ == Expect::Operand && keyword) {
    // INTO TABLE, TO UPPER CASE: the operand is still to come
  } else {
    // Any other word ends what was expected, except that the parameter list of a method, event or
    // form declaration goes on.
    expect_ = (headSets_ & kParameterisedSet) && expect_ == Expect::ParameterName
                  ? Expect::ParameterName
                  : Expect::Anything;
  }
  // ORDER BY, GROUP BY, and BY after a sort order: names follow.
  sortsBy_ = keyword && In(word, {"ORDER", "GROUP", "DESCENDING", "ASCENDING"});
  // Both flags describe only the word just read. The next word, punctuation, selector or literal
  // clears them.
  afterMemory_ = keyword && word == "MEMORY";
}

void KeywordScanner::code(char* line, std::size_t size, std::size_t from, std::size_t to) {
  std::size_t at = from;
  while (at < to) {
    const char c = line[at];
    if (IsSpace(c)) {
      // SkipBlanks starts one byte past the blank already seen.
      at = SkipBlanks(line, at + 1, to);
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
      sortsBy_ = afterMemory_ = false;
      // After '->*' the operand is complete, so the state is the same as after a name. After '->'
      // alone, last_ is Other and the component's name comes next.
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
      // Without a closing '>' on the line, the '<' falls through to punctuation and the word after
      // it is scanned as usual, as in 'a <b'.
      if (end < to && line[end] == '>') {
        setCase(line + at + 1, end - at - 1, false);
        at = end + 1;
        sortsBy_ = afterMemory_ = false;
        last_ = Token::Name;
        ++words_;
        // A field symbol completes an operand, but a list of parameters or names keeps going.
        if (expect_ != Expect::ParameterName && expect_ != Expect::NameList) {
          expect_ = Expect::Anything;
        }
        continue;
      }
    }
    if (IsWordByte(c)) {
      WordKey key;
      at = ScanWord(line, at, to, readable_, key);
      // ScanWord returns the word's end, so its start is that end minus the key's length.
      word(line, size, at - key.length, key);
      continue;
    }
    // Any other byte is handled one at a time: operators, parentheses, '.', ':' and ','.
    punctuation(c);
    ++at;
  }
}

// Converts a single line. Setting readable_ to size keeps every 16-byte read and write inside the
// line. The statement state carries over from earlier calls.
void KeywordScanner::convertLine(char* line, std::size_t size) {
  readable_ = size;
  walk(line, size);
}

// Hands the line to WalkLine together with open_, readable_ and an adapter, through which WalkLine
// reports code spans, literals and templates back into the scanner's state.
void KeywordScanner::walk(char* line, std::size_t size) {
  struct Classify {
    KeywordScanner& scanner;
    char* line;
    std::size_t size;
    void code(std::size_t from, std::size_t to) const { scanner.code(line, size, from, to); }
    // A literal or a template fills the place of the word expected.
    void literal() const { scanner.operandGiven(); }
    // A template's start counts as a word, so the statement's first word has already passed.
    void templateStart() const { ++scanner.words_; }
    void templateEnd() const {
      // When the template closes with nothing else open, the operand it formed is complete, unless
      // a parameter list is being read.
      if (scanner.open_.empty() && scanner.expect_ != Expect::ParameterName) {
        scanner.expect_ = Expect::Anything;
      }
    }
    // The first word of an embedded expression is read as an operand.
    void expressionStart() const { scanner.expect_ = Expect::Operand; }
  } classify{*this, line, size};
  WalkLine(line, size, open_, classify, readable_);
}

// A literal fills the operand and counts as a word of the statement. A parameter list still
// expects parameter names after it.
void KeywordScanner::operandGiven() {
  sortsBy_ = afterMemory_ = false;
  if (expect_ != Expect::ParameterName) expect_ = Expect::Anything;
  ++words_;
}

}  // namespace zindle::abap
