/*
 * Builds, once per process, the vocabulary the rest of the ABAP conversion reads: each word
 * numbered once with a bit set of roles, the named blocks that statements open, and the statement
 * rows that place a statement in the block structure. The grammar .def files are included several
 * times, each time with one kind of row macro expanded and every other one empty, so each table
 * below takes its own kind of row from the same sources. The constructor numbers keywords first,
 * then the word rows' words, then adds roles, constructors and SQL syntaxes, then blocks, then
 * statement and flow rows indexed by first word, then flow-logic event heads and foreign openers.
 * A row naming a word that no earlier list defined still gets it numbered, and the row is recorded
 * in mistakes_.
 */
#include "conversion/abap/Words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace zindle::abap {

namespace {

using namespace rows;

// The words that no row of their own defines.
constexpr std::string_view kKeywords[] = {
#define WORD(word) word,
#include "conversion/abap/grammar/Words.def"
#undef WORD
};

// Words that rows define, with their roles.
struct WordRow {
  const char* word;
  std::uint32_t roles;
};
// Roles that rows give to words defined elsewhere, blank apart.
struct RoleRow {
  std::uint32_t role;
  const char* words;
};
struct ConstructorRow {
  const char* syntax;
  const char* words;
};
struct RowOfRole {
  const char* head;
  RowRole role;
};

// Every row macro starts out empty, so an include expands nothing; each table below redefines only
// its own macro around its includes and sets it back to empty afterwards.
#define WORD(word)
#define EXPRESSION(name, head, additions)
#define ROLE(role, words)
#define CONSTRUCTOR(syntax, words)
#define SQL_FUNCTION(word)
#define AGGREGATE(word)
#define WINDOW_FUNCTION(word)
#define SQL_WORD(word)
#define SQL_EXPRESSION(syntax, words)
#define STATEMENT(head, additions, ...)

#undef SQL_FUNCTION
#undef AGGREGATE
#undef WINDOW_FUNCTION
#undef SQL_WORD
// SQL_WORD gives no role bit: it only makes the word exist, and the constructor marks it SqlOnly
// when no keyword spelled it first.
#define SQL_FUNCTION(word) {word, WordRole::SqlFunction},
#define AGGREGATE(word) {word, WordRole::Aggregate},
#define WINDOW_FUNCTION(word) {word, WordRole::WindowFunction},
#define SQL_WORD(word) {word, 0},
constexpr WordRow kWordRows[] = {
#include "conversion/abap/grammar/Declarations.def"
#include "conversion/abap/grammar/Eml.def"
#include "conversion/abap/grammar/Expressions.def"
#include "conversion/abap/grammar/Processing.def"
#include "conversion/abap/grammar/Sql.def"
};
#undef SQL_FUNCTION
#undef AGGREGATE
#undef WINDOW_FUNCTION
#undef SQL_WORD
#define SQL_FUNCTION(word)
#define AGGREGATE(word)
#define WINDOW_FUNCTION(word)
#define SQL_WORD(word)

#undef ROLE
#define ROLE(role, words) {WordRole::role, words},
constexpr RoleRow kRoleRows[] = {
#include "conversion/abap/grammar/Declarations.def"
#include "conversion/abap/grammar/Eml.def"
#include "conversion/abap/grammar/Expressions.def"
#include "conversion/abap/grammar/Processing.def"
#include "conversion/abap/grammar/Sql.def"
};
#undef ROLE
#define ROLE(role, words)

#undef CONSTRUCTOR
// #syntax turns the first argument into a string literal, so the syntax is kept as its written
// name.
#define CONSTRUCTOR(syntax, words) {#syntax, words},
constexpr ConstructorRow kConstructorRows[] = {
#include "conversion/abap/grammar/Expressions.def"
};
#undef CONSTRUCTOR
#define CONSTRUCTOR(syntax, words)

#undef SQL_EXPRESSION
#define SQL_EXPRESSION(syntax, words) {#syntax, words},
constexpr ConstructorRow kSqlExpressionRows[] = {
#include "conversion/abap/grammar/Sql.def"
};
#undef SQL_EXPRESSION
#define SQL_EXPRESSION(syntax, words)

#undef STATEMENT
// Only the rows with a role: a braced list with nothing after its last comma is the row without.
#define STATEMENT(head, additions, ...) {head, RowRole{__VA_ARGS__}},
// Rows keep the include order (declarations, EML, processing, SQL); the stable sort in index
// preserves it among rows that share a first word.
constexpr RowOfRole kStatementRows[] = {
#include "conversion/abap/grammar/Declarations.def"
#include "conversion/abap/grammar/Eml.def"
#include "conversion/abap/grammar/Processing.def"
#include "conversion/abap/grammar/Sql.def"
};
#undef STATEMENT
#define STATEMENT(head, additions, ...)

// Dynpro flow logic's statements, a language of their own.
#define FLOW(head, additions, ...) {head, RowRole{__VA_ARGS__}},
// Flow rows open their blocks after the statement rows' blocks and are indexed apart, in
// flowRows_.
constexpr RowOfRole kFlowRows[] = {
#include "conversion/abap/grammar/FlowLogic.def"
};
#undef FLOW

#undef WORD
#undef EXPRESSION
#undef ROLE
#undef CONSTRUCTOR
#undef SQL_FUNCTION
#undef AGGREGATE
#undef WINDOW_FUNCTION
#undef SQL_WORD
#undef SQL_EXPRESSION
#undef STATEMENT

// True when rowOf has anything to use: a block kind or a per-word fact; other rows are skipped
// before their heads are read.
bool HasRole(const RowRole& r) {
  return r.kind != RowRole::None || r.sql || r.subqueries || r.declares || r.components || r.macro;
}

// Upper-case or digit-led head elements are keywords, the rest operands; reads element[0]
// unchecked, so the element must be non-empty, as SplitPhrase elements always are.
bool IsKeyword(const std::string& element) {
  const auto c = static_cast<unsigned char>(element[0]);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Splits on separator, trims spaces, drops empty parts: "A, ,B" gives "A" and "B". The <= bound
// reads the part after the last separator; for "A,B", at goes 0, 2, then 4 and stops.
std::vector<std::string_view> Parts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(at, end - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) parts.push_back(part);
    at = end + 1;
  }
  return parts;
}

}  // namespace

std::span<const std::string_view> Keywords() noexcept { return kKeywords; }

// A function-local static, built on the first call; every later call returns the same object.
const Vocabulary& Vocabulary::Get() {
  static const Vocabulary vocabulary;
  return vocabulary;
}

// Callers treat 0 as no word; a spelling too long for WordKey returns 0 without a lookup.
Vocabulary::Word Vocabulary::word(std::string_view upper) const noexcept {
  WordKey key;
  key.length = upper.size();
  if (!key.fits()) return 0;
  std::copy(upper.begin(), upper.end(), key.bytes);
  return static_cast<Word>(words_.find(key));
}

// A new word's number is names_.size(), so names_ and roles_ stay parallel and indexed by word; a
// known spelling keeps its first number.
Vocabulary::Word Vocabulary::add(std::string_view text) {
  if (const Word known = word(text); known != 0) return known;
  const auto id = static_cast<Word>(names_.size());
  names_.emplace_back(text);
  roles_.push_back(0);
  words_.add(text, id);
  return id;
}

// A word that no keyword or word row defined is recorded in mistakes_ with the row's text, then
// added anyway so the caller still gets a number.
std::vector<Vocabulary::Word> Vocabulary::wordsOf(std::string_view text, const char* row) {
  std::vector<Word> out;
  for (const std::string_view part : Parts(text, ' ')) {
    const Word w = word(part);
    if (w == 0) mistakes_.push_back(std::string(part) + " in " + row);
    out.push_back(w != 0 ? w : add(part));
  }
  return out;
}

// Bit i stands for block i: names found at blocks 3 and 5 give 0b101000. Unknown names are
// reported and contribute no bit.
std::uint64_t Vocabulary::blocksNamed(std::string_view names, const char* row) {
  std::uint64_t mask = 0;
  for (const std::string_view name : Parts(names, ',')) {
    const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                    [&](const Block& b) { return b.name == name; });
    if (found == blocks_.end()) {
      mistakes_.push_back("no block " + std::string(name) + " opens for " + row);
      continue;
    }
    mask |= std::uint64_t{1} << (found - blocks_.begin());
  }
  return mask;
}

// Linear search; the first pair for the word wins.
std::string_view Vocabulary::constructorSyntax(Word w) const noexcept {
  for (const auto& [word, syntax] : constructors_) {
    if (word == w) return syntax;
  }
  return {};
}

std::string_view Vocabulary::sqlSyntax(Word w) const noexcept {
  for (const auto& [word, syntax] : sqlSyntaxes_) {
    if (word == w) return syntax;
  }
  return {};
}

// Starts at 1 to skip word 0; a word qualifies when it shares any bit with role.
std::vector<Vocabulary::Word> Vocabulary::withRole(std::uint32_t role) const {
  std::vector<Word> out;
  for (std::size_t w = 1; w < roles_.size(); ++w) {
    if ((roles_[w] & role) != 0) out.push_back(static_cast<Word>(w));
  }
  return out;
}

Vocabulary::Vocabulary() : words_(std::size(kKeywords) + std::size(kWordRows)) {
  // Word 0 must exist before any add, so the first real word is numbered 1.
  names_.emplace_back();  // word 0: none
  roles_.push_back(0);
  // Keywords come first, taking numbers 1 to N in Words.def order.
  for (const std::string_view word : kKeywords) add(word);
  for (const WordRow& row : kWordRows) {
    // A function that only ABAP SQL knows is a word of the language only there.
    const Word known = word(row.word);
    // A word row for a keyword keeps that keyword's number and is not SqlOnly; an unknown one,
    // such as CONCAT, is added with SqlOnly.
    const Word w = known != 0 ? known : add(row.word);
    // A function bit already present means a second function row for the same word.
    if ((roles_[w] & (SqlFunction | Aggregate | WindowFunction)) != 0) {
      mistakes_.push_back(std::string(row.word) + " is a function twice");
    }
    roles_[w] |= row.roles | (known != 0 ? 0u : std::uint32_t{WordRole::SqlOnly});
  }
  for (const RoleRow& row : kRoleRows) {
    for (const Word w : wordsOf(row.words, row.words)) roles_[w] |= row.role;
  }
  for (const ConstructorRow& row : kConstructorRows) {
    for (const Word w : wordsOf(row.words, row.words)) {
      roles_[w] |= WordRole::Constructor;
      constructors_.emplace_back(w, row.syntax);
    }
  }
  for (const ConstructorRow& row : kSqlExpressionRows) {
    for (const Word w : wordsOf(row.words, row.words)) {
      // An SQL syntax row must name a word a function row marked; otherwise it is reported, yet
      // its syntax is still recorded.
      if ((roles_[w] & (SqlFunction | Aggregate | WindowFunction)) == 0) {
        mistakes_.push_back(std::string(names_[w]) + " has a syntax but is no function");
      }
      sqlSyntaxes_.emplace_back(w, row.syntax);
    }
  }
  // The blocks, in the order their openers come; 0 is the one an end implies.
  blocks_.emplace_back();
  // Block 0 has an empty name and strength 0, so no opener's name matches it.
  blocks_[0].strength = 0;
  std::vector<const RowOfRole*> openers;
  // Statement openers before flow openers fix the block numbering; when several rows open one
  // name, the first row's strength, body and flags win.
  for (const RowOfRole& row : kStatementRows) openers.push_back(&row);
  for (const RowOfRole& row : kFlowRows) openers.push_back(&row);
  for (const RowOfRole* opener : openers) {
    const RowOfRole& row = *opener;
    if (row.role.kind != RowRole::Opens) continue;
    const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                    [&](const Block& b) { return b.name == row.role.blocks; });
    if (found != blocks_.end()) continue;  // several rows open it
    Block b;
    b.name = row.role.blocks;
    b.strength = row.role.strength;
    b.body = row.role.body;
    b.event = row.role.event;
    b.foreign = row.role.foreign;
    b.since754 = row.role.since754;
    blocks_.push_back(std::move(b));
  }
  // Block masks are 64-bit, so block numbers from 64 upward have no bit.
  if (blocks_.size() > kMaxBlocks) mistakes_.push_back("too many blocks");
  const auto rowOf = [&](const RowOfRole& source) -> std::optional<StatementRow> {
    // The facts of a whole statement are its first word's.
    const Word first = word(SplitPhrase(source.head)[0]);
    if (source.role.subqueries) roles_[first] |= WordRole::SubqueryStatement;
    if (source.role.declares) roles_[first] |= WordRole::Declaration;
    if (source.role.components) roles_[first] |= WordRole::StructureStatement;
    // Only a row that places its statement, or that decides INCLUDE TYPE's place, is one here.
    if (source.role.kind == RowRole::None && !source.role.components) return std::nullopt;
    const std::vector<std::string> head = SplitPhrase(source.head);
    const RowOfRole* s = &source;
    Vocabulary::StatementRow row;
    row.head = s->head;
    row.role = s->role;
    // wordsOf, unlike word, reports an undefined first word.
    row.first = wordsOf(head[0], s->head)[0];
    // The head's keywords after the first: the second word where it is one, and any keyword
    // after an operand, anywhere; optional parts decide nothing.
    bool onlyKeywords = true;
    // For a head like "LOOP AT itab INTO wa": AT (k 1, only keywords before) needs index 1; itab
    // clears onlyKeywords; INTO becomes an anywhere need (-1). Bracketed parts also clear it, and
    // their keywords are never needs.
    int depth = 0;
    for (std::size_t k = 1; k < head.size(); ++k) {
      const std::string& e = head[k];
      if (e == "[") ++depth;
      if (e == "]") --depth;
      if (depth > 0 || e == "[" || e == "]") {
        onlyKeywords = false;
        continue;
      }
      if (!IsKeyword(e)) {
        onlyKeywords = false;
        continue;
      }
      std::string alternatives = e;
      // "A|B" becomes "A B", so wordsOf yields both alternatives.
      std::replace(alternatives.begin(), alternatives.end(), '|', ' ');
      // A word past the places decides nothing the words before it have not.
      if (onlyKeywords && k >= static_cast<std::size_t>(kPlaces)) continue;
      row.needs.push_back(
          {wordsOf(alternatives, s->head), onlyKeywords ? static_cast<int>(k) : -1});
    }
    if (s->role.exceptOtherForms) {
      // The keywords that stand second in the heads of the statement's other rows.
      for (const RowOfRole& other : kStatementRows) {
        const std::vector<std::string> form = SplitPhrase(other.head);
        // Other rows of the same first word contribute their second element when it is a keyword:
        // a GET node row collects TIME.
        if (&other == s || form[0] != head[0] || form.size() < 2 || !IsKeyword(form[1])) continue;
        std::string alternatives = form[1];
        std::replace(alternatives.begin(), alternatives.end(), '|', ' ');
        for (const Word w : wordsOf(alternatives, other.head)) row.otherForms.push_back(w);
      }
    }
    row.unless = wordsOf(s->role.unless, s->head);
    if (s->role.kind == RowRole::Opens) {
      const std::uint64_t opens = blocksNamed(s->role.blocks, s->head);
      // __builtin_ctzll is undefined for 0, hence the check; an empty mask opens block 0,
      // otherwise the lowest-numbered named block.
      row.opens = static_cast<std::uint8_t>(opens == 0 ? 0 : __builtin_ctzll(opens));
    } else if (s->role.kind != RowRole::None) {
      row.blocks = blocksNamed(s->role.blocks, s->head);
      for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Closing blocks of strength 1 and 3 gives the row strength 3.
        if ((row.blocks >> b & 1) != 0) row.strength = std::max(row.strength, blocks_[b].strength);
      }
    }
    row.needsAllWords = !row.unless.empty() || s->role.loopOnly;
    // Keywords after the second, anywhere or in their places, are read past the reader's skip.
    for (const Requirement& r : row.needs) row.needsAllWords |= r.index < 0 || r.index > 1;
    for (const Requirement& r : row.needs) {
      if (r.index < 0) {
        // Only anywhere-needs mark Decides; positional needs do not.
        for (const Word w : r.words) roles_[w] |= WordRole::Decides;
      }
    }
    for (const Word w : row.unless) roles_[w] |= WordRole::Decides;
    roles_[row.first] |= WordRole::BeginsRow;
    if (row.needsAllWords) roles_[row.first] |= WordRole::ReadsAllWords;
    if (s->role.loopOnly) roles_[row.first] |= WordRole::LoopOnlyStatement;
    return row;
  };
  // Sorts by first word, stable to keep row order, then stores {start, count} per word: firsts [5,
  // 5, 9] give byFirst[5] = {0, 2}, byFirst[9] = {2, 1}. byFirst covers only words numbered so
  // far; rowsOf returns {} past that.
  const auto index = [&](std::vector<StatementRow>& rows,
                         std::vector<std::pair<std::size_t, std::size_t>>& byFirst) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    byFirst.assign(names_.size(), {0, 0});
    for (std::size_t i = 0; i < rows.size();) {
      std::size_t j = i;
      while (j < rows.size() && rows[j].first == rows[i].first) ++j;
      byFirst[rows[i].first] = {i, j - i};
      i = j;
    }
  };
  for (const RowOfRole& source : kStatementRows) {
    if (!HasRole(source.role)) continue;
    if (std::optional<StatementRow> row = rowOf(source)) statementRows_.push_back(std::move(*row));
  }
  // Must follow the row loop, since the sort reorders the rows.
  index(statementRows_, rowsByFirst_);
  for (const RowOfRole& source : kFlowRows) {
    if (!HasRole(source.role)) continue;
    if (std::optional<StatementRow> row = rowOf(source)) flowRows_.push_back(std::move(*row));
  }
  index(flowRows_, flowRowsByFirst_);
  // The words that begin flow logic: the heads of its events, each word a set of alternatives.
  for (const RowOfRole& source : kFlowRows) {
    if (!source.role.event) continue;
    std::vector<std::vector<Word>> head;
    for (std::string alternatives : SplitPhrase(source.head)) {
      std::replace(alternatives.begin(), alternatives.end(), '|', ' ');
      head.push_back(wordsOf(alternatives, source.head));
    }
    flowStarts_.push_back(std::move(head));
  }
  for (const StatementRow& row : statementRows_) {
    // Only statement rows can be foreign openers; flow rows are not scanned.
    if (row.role.kind != RowRole::Opens || !blocks_[row.opens].foreign) continue;
    ForeignOpener opener;
    opener.first = row.first;
    // Needs lose their place here: each is a set of alternatives matched anywhere.
    for (const Requirement& r : row.needs) opener.needs.push_back(r.words);
    for (const StatementRow& end : statementRows_) {
      // An end is any closing row whose mask holds the opened block's bit.
      if (end.role.kind == RowRole::Closes && (end.blocks >> row.opens & 1) != 0) {
        opener.ends.push_back(end.first);
      }
    }
    foreignOpeners_.push_back(std::move(opener));
  }
}

std::size_t Vocabulary::flowLogicHead() const noexcept {
  std::size_t longest = 0;
  // 0 when no flow row is an event.
  for (const auto& head : flowStarts_) longest = std::max(longest, head.size());
  return longest;
}

// A prefix match: each head position's word must be one of its alternatives; fewer words than the
// head never match, extra words are ignored.
bool Vocabulary::beginsFlowLogic(std::span<const Word> words) const noexcept {
  for (const auto& head : flowStarts_) {
    bool all = head.size() <= words.size();
    for (std::size_t k = 0; all && k < head.size(); ++k) {
      all = std::find(head[k].begin(), head[k].end(), words[k]) != head[k].end();
    }
    if (all) return true;
  }
  return false;
}

// Splits on blanks, tabs and newlines and makes each bracket or parenthesis its own element: "READ
// [x]" gives READ, [, x, ]. No element is ever empty.
std::vector<std::string> SplitPhrase(std::string_view text) {
  std::vector<std::string> parts;
  std::string part;
  const auto flush = [&] {
    if (!part.empty()) parts.push_back(std::exchange(part, {}));
  };
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') {
      flush();
    } else if (c == '[' || c == ']' || c == '(' || c == ')') {
      flush();
      parts.emplace_back(1, c);
    } else {
      part += c;
    }
  }
  flush();
  return parts;
}

}  // namespace zindle::abap
