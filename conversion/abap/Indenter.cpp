#include "conversion/abap/Indenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Grammar.h"
#include "conversion/abap/KeywordClassifier.h"
#include "conversion/abap/Scan.h"
#include "conversion/text/LineIndex.h"

namespace zindle::abap {

namespace {

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// Scan's reader knows the words that place statements or decide where: those with a role and
// those that begin or decide a row, by the vocabulary's numbers, as the grammar's reader gives.
// Built once: an indenter is made for each file.
const WordTable& BlockWords(const Vocabulary& v) {
  static const WordTable words = [&] {
    WordTable table;
    const std::vector<std::string>& names = v.names();
    for (std::size_t w = 1; w < names.size(); ++w) {
      if ((v.roles(static_cast<Vocabulary::Word>(w)) & kBlockRoles) != 0) {
        table.add(names[w], static_cast<std::uint32_t>(w));
      }
    }
    for (const Vocabulary::StatementRow& row : v.statementRows()) {
      for (const Vocabulary::Requirement& r : row.needs) {
        for (const Vocabulary::Word w : r.words) table.add(names[w], w);
      }
      for (const Vocabulary::Word w : row.otherForms) table.add(names[w], w);
    }
    for (const Vocabulary::StatementRow& row : v.flowRows()) {
      table.add(names[row.first], row.first);
      for (const Vocabulary::Requirement& r : row.needs) {
        for (const Vocabulary::Word w : r.words) table.add(names[w], w);
      }
    }
    return table;
  }();
  return words;
}

// The row ends only blocks that the older layout does not indent.
bool ClosesOnly754(const Vocabulary& v, const Vocabulary::StatementRow& row) noexcept {
  for (std::size_t b = 0; b < v.blocks().size(); ++b) {
    if ((row.blocks >> b & 1) != 0 && !v.blocks()[b].since754) return false;
  }
  return row.blocks != 0;
}

}  // namespace

Indenter::Indenter() : v_(Vocabulary::Get()), ownWords_(&BlockWords(v_)) {}

Indenter::Indenter(const Grammar& grammar) : v_(grammar.vocabulary()) {}

void Indenter::scan(const char* text, std::size_t size) {
  StatementReader reader(*ownWords_);
  reader.text(text, size, *this);
  finish();
}

void Indenter::beginLine(const char* line, std::size_t size) {
  if (text_ != nullptr) {
    ++line_;
  } else {
    base_ = line;
  }
  offset_ = static_cast<std::size_t>(line - base_);
  if (inStatement_ && line_ == first_ + 1) secondOffset_ = offset_;
  text_ = line;
  lineSize_ = size;
  lead_ = SkipBlanks(line, 0, size);
  tokensOnLine_ = 0;
  blankBefore_ = blankLine_;
  blankLine_ = lead_ >= size || line[lead_] == '\r' || line[lead_] == '\n';
  // `size` may run on to the text's end: the line ends at its first CR or LF.
  if (inStatement_ && lead_ < size && !IsLineEnd(line[lead_]) && !(lead_ == 0 && line[0] == '*')) {
    lastLead_ = lead_;
  }
}

void Indenter::statementStart() {
  // A pragma before it on its line is no comment line of its own.
  if (tokensOnLine_ == 0 && !comments_.empty() && comments_.back().line == line_) {
    comments_.pop_back();
  }
  start(line_, tokensOnLine_ == 0);
}

void Indenter::statementEnd() {
  // The '.' is on the line: a statement after it does not begin the line.
  if (tokensOnLine_ == 0) tokensOnLine_ = 1;
  if (inStatement_) end(line_);
}

void Indenter::start(std::size_t line, bool ownsLine) {
  inStatement_ = true;
  owns_ = ownsLine;
  first_ = line;
  firstOffset_ = offset_;
  firstLead_ = lead_;
  lastLead_ = lead_;
  elementBegins_ = false;
  chained_ = false;
  separator_ = false;
  firstStar_ = ownsLine && lead_ < lineSize_ && text_[lead_] == '*';
  carry_ = assigned_ > line ? lastColumns_ : 0;
  words_ = 0;
  depth_ = 0;
  head_ = 0;
  std::fill(std::begin(places_), std::end(places_), Word{0});
  headRoles_ = 0;
  declares_ = readsAll_ = loopOnly_ = notKeyword_ = false;
  seen_.clear();
  single_ = table_ = package_ = groupBy_ = aggregate_ = column_ = false;
  inList_ = afterAs_ = afterAggregate_ = false;
  intoWords_ = packageWords_ = 0;
}

void Indenter::token(const Token* tokens, std::size_t count, std::size_t i) {
  const Token& t = tokens[i];
  const std::size_t onLine = tokensOnLine_++;
  static_cast<void>(count);
  // Another language's code keeps its place: it stands in no statement. Its lines go with the
  // statement that opens it, so that a range of them is read from where the body begins, as the
  // whole text reads them.
  if (t.kind == Token::Foreign) {
    if (spans_ != nullptr && !spans_->empty()) {
      spans_->back().second = std::max(spans_->back().second, line_);
    }
    return;
  }
  if (t.kind == Token::Comment || (t.kind == Token::Pragma && !inStatement_)) {
    // A comment line of its own between statements; a '*' line stays where it is. A pragma
    // before a statement is read so too: on a line of its own it goes with the statement after
    // it, and a statement after it on its line still begins the line.
    if (t.kind == Token::Pragma) tokensOnLine_ = onLine;
    if (onLine == 0 && !inStatement_ && !(lead_ == 0 && text_[0] == '*') &&
        (comments_.empty() || comments_.back().line != line_)) {
      comments_.push_back({line_, offset_, lead_, blankBefore_});
    }
    return;
  }
  // A pragma says something to the checks, nothing of the statement's structure: its words are
  // counted as if it were not there, before the statement's first word too.
  if (t.kind == Token::Pragma) return;
  const Word word = t.kind == Token::Word ? t.id : 0;
  const std::uint32_t roles = v_.roles(word);
  const std::size_t index = words_++;
  if (index == 0) headAt_ = offset_ + t.begin;
  if (declares_) {
    if (t.is(':')) {
      chainStart();
    } else if (t.is(',')) {
      chainElement();
    } else if (separator_ || index == 1) {
      // The first word of an element of the declaration.
      separator_ = false;
      elementBegins_ = (roles & WordRole::StructureBegin) != 0;
      if (elementBegins_) {
        ++structures_;
        beginColumn_ = t.begin;
      } else if ((roles & WordRole::StructureEnd) != 0 && structures_ > 0) {
        --structures_;
      }
    }
  }
  if (index == 0) {
    head_ = word;
    headRoles_ = roles;
    declares_ = (roles & WordRole::Declaration) != 0;
    inList_ = (roles & WordRole::SelectList) != 0;
    readsAll_ = (roles & WordRole::ReadsAllWords) != 0;
    loopOnly_ = (roles & WordRole::LoopOnlyStatement) != 0;
    return;
  }
  if (index < static_cast<std::size_t>(Vocabulary::kPlaces)) places_[index] = word;
  if (index == 1) {
    // The first word is a name: if = 1, loop->run( ), case( ), case+0(1) = …
    notKeyword_ = FirstWordIsOperand(t);
  }
  if (!readsAll_) return;
  if ((roles & WordRole::Decides) != 0) seen_.push_back(word);
  if (loopOnly_) selectToken(t, roles);
}

// What a SELECT reads into, and what it selects, decide whether it is a loop.
void Indenter::selectToken(const Token& t, std::uint32_t roles) {
  if (afterAggregate_) {
    // COUNT( … ) is an aggregate, a column named count is not.
    afterAggregate_ = false;
    (t.is('(') ? aggregate_ : column_) = true;
  }
  if (t.kind == Token::Pragma) return;  // no column: SELECT MAX( x ) ##ITAB_DB_SELECT FROM …
  if (t.kind == Token::Punctuation) {
    if (t.is('(') || t.is('[')) {
      ++depth_;
    } else if (t.is(')') || t.is(']')) {
      if (depth_ > 0) --depth_;
    } else if (depth_ == 0 && inList_ && t.is('*')) {
      column_ = true;
    }
    return;
  }
  if (depth_ > 0) return;
  if (intoWords_ > 0) --intoWords_;
  if (packageWords_ > 0) --packageWords_;
  if (afterAs_) {
    // An alias is a name whatever it says: AS count, AS max.
    afterAs_ = false;
    return;
  }
  if ((roles & WordRole::SelectList) != 0) {
    inList_ = true;
  } else if ((roles & WordRole::SingleRow) != 0) {
    single_ = true;
  } else if ((roles & WordRole::ListModifier) != 0) {
  } else if ((roles & WordRole::FieldList) != 0) {
    if (intoWords_ == 0) inList_ = true;
  } else if ((roles & WordRole::Target) != 0) {
    intoWords_ = 5;
    inList_ = false;
  } else if ((roles & WordRole::Grouping) != 0) {
    groupBy_ = true;
    inList_ = false;
  } else if ((roles & WordRole::Clause) != 0) {
    inList_ = false;
    packageWords_ = 0;
  } else if ((roles & WordRole::TableTarget) != 0) {
    if (intoWords_ > 0) {
      table_ = true;
      // PACKAGE SIZE is an addition of INTO|APPENDING … TABLE itab: right after the target, which
      // may be NEW @DATA(x). Elsewhere PACKAGE is a name (a column, a host variable).
      packageWords_ = 4;
    }
  } else if ((roles & WordRole::Packages) != 0) {
    package_ = package_ || packageWords_ > 0;
  } else if ((roles & WordRole::Aggregate) != 0) {
    afterAggregate_ = inList_;
  } else if ((roles & WordRole::Alias) != 0) {
    afterAs_ = true;
  } else if (inList_ && t.kind != Token::Literal) {
    column_ = true;
  }
}

void Indenter::open(Block block, int level) {
  stack_.push_back({block, level, level + v_.blocks()[block].body});
  if (Rank(block) > 1) procedures_ = true;
}

void Indenter::beginInside(int levels) {
  for (int level = 0; level < levels; ++level) stack_.push_back({0, level, level + 1});
  procedures_ = true;
}

Indenter::Role Indenter::close(std::uint64_t blocks, int own, int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Frame& f = stack_[i];
    if (In(blocks, f.block) || f.block == 0) {
      level = f.base;
      stack_.resize(i);
      return Role::Ends;
    }
    const int inner = Rank(f.block);
    if (inner > own || (inner == own && own > 1)) break;
  }
  return Role::StrayEnd;
}

Indenter::Role Indenter::divide(std::uint64_t blocks, int at, int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    Frame& f = stack_[i];
    if (In(blocks, f.block)) {
      stack_.resize(i + 1);
      // ELSE and ELSEIF stand at IF's level; WHEN, CATCH and the sections one in, their
      // statements two.
      level = f.base + at;
      f.body = f.base + at + 1;
      return Role::Divides;
    }
    if (Rank(f.block) > 1) break;
  }
  return Role::StrayDivider;
}

bool Indenter::closeEvent(int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Frame& f = stack_[i];
    if (v_.blocks()[f.block].event) {
      level = f.base;
      stack_.resize(i);
      return true;
    }
    if (Rank(f.block) > 1) break;
  }
  return false;
}

// The row whose words the statement has, the one with the most of them: CATCH SYSTEM-EXCEPTIONS
// over CATCH, AT SELECTION-SCREEN over AT field.
const Vocabulary::StatementRow* Indenter::row() const noexcept {
  if ((headRoles_ & WordRole::BeginsRow) == 0) return nullptr;
  const auto [first, rows] = flow_ ? v_.flowRowsOf(head_) : v_.rowsOf(head_);
  const std::vector<Vocabulary::StatementRow>& table = flow_ ? v_.flowRows() : v_.statementRows();
  const Vocabulary::StatementRow* best = nullptr;
  if (rows == 1 && table[first].needs.empty() && table[first].otherForms.empty()) {
    return &table[first];
  }
  for (std::size_t r = first; r < first + rows; ++r) {
    const Vocabulary::StatementRow& candidate = table[r];
    const auto& others = candidate.otherForms;
    bool all = std::find(others.begin(), others.end(), places_[1]) == others.end();
    for (const Vocabulary::Requirement& q : candidate.needs) {
      const auto has = [&](Word w) {
        return q.index > 0 ? w == places_[q.index]
                           : std::find(seen_.begin(), seen_.end(), w) != seen_.end();
      };
      all = all && std::any_of(q.words.begin(), q.words.end(), has);
    }
    if (all && (best == nullptr || candidate.needs.size() > best->needs.size())) {
      best = &candidate;
    }
  }
  return best;
}

bool Indenter::unlessHit(const Vocabulary::StatementRow& row) const noexcept {
  for (const Word w : row.unless) {
    if (std::find(seen_.begin(), seen_.end(), w) != seen_.end()) return true;
  }
  return false;
}

Indenter::Role Indenter::place(const Vocabulary::StatementRow* r, int& level) {
  level = plainLevel();
  if (notKeyword_) return Role::Plain;
  if (r == nullptr) return Role::Plain;
  // In the older layout these blocks are no blocks at all: their ends are plain statements too.
  if (older_ && ((r->role.kind == RowRole::Opens && v_.blocks()[r->opens].since754) ||
                 (r->role.kind == RowRole::Closes && ClosesOnly754(v_, *r)))) {
    return Role::Plain;
  }
  // CLASS … DEFERRED; SELECT SINGLE, INTO TABLE without PACKAGE SIZE, aggregates alone: a
  // statement that opens nothing ends no event block either.
  if (r->role.kind == RowRole::Opens && (unlessHit(*r) || (r->role.loopOnly && readsOneRow()))) {
    return Role::Plain;
  }
  if (r->role.endsEvent) closeEvent(level);
  switch (r->role.kind) {
    case RowRole::Opens:
      open(r->opens, level);
      return Role::Opens;
    case RowRole::Divides:
      return divide(r->blocks, r->role.at, level);
    case RowRole::Closes:
      return close(r->blocks, r->strength, level);
    case RowRole::None:
      break;
  }
  return Role::Plain;
}

void Indenter::end(std::size_t last) {
  inStatement_ = false;
  const int before = plainLevel();
  int level = before;
  const Vocabulary::StatementRow* r = (headRoles_ & WordRole::BeginsRow) != 0 ? row() : nullptr;
  const Role role = place(r, level);
  const bool stray = role == Role::StrayEnd || role == Role::StrayDivider;
  if (!owns_) {
    if (starts_ != nullptr && !stray) starts_->push_back({headAt_, level * 2});
    stray_ |= stray;
    structureColumn_ = -1;  // where it stands is not its own
    assign(first_ + 1, secondOffset_, last, carry_);
    return;
  }
  int columns = 0;
  int comments = -1;  // the level of the comments before it; -1: they stay
  if (stray) {
    // Its column is the only evidence of the structure: it stays, and what follows takes it up.
    const int follows = static_cast<int>(firstLead_ / 2) + (role == Role::StrayEnd ? 0 : 1);
    if (follows > before) stack_.push_back({0, before, follows});
    // The first of these, an end before any procedure: the text began inside the block it ends.
    // Only the first, as it is found by the structure alone, whatever the columns.
    if (role == Role::StrayEnd && !procedures_ && !stray_) {
      startsInside_ = static_cast<int>(firstLead_ / 2) + 1;
    }
    stray_ = true;
  } else {
    columns = level * 2 - static_cast<int>(firstLead_);
    // INCLUDE TYPE inside a structure that a declaration left open stands with its components:
    // below the line before, or one level in from a BEGIN OF that line begins with.
    if (r != nullptr && r->role.components && structures_ > 0 && structureColumn_ >= 0) {
      columns = structureColumn_ - static_cast<int>(firstLead_);
    }
    // A '*' in the first column would make a comment of it: the statement stays where it is.
    if (level == 0 && firstStar_) columns = 0;
    comments = role == Role::Divides || role == Role::Ends ? before : level;
  }
  // Where a component after this statement would stand: one level in from a BEGIN OF that ends
  // it in a chain or on a line of its own, else below the start of its last line (so after a
  // separate TYPES BEGIN OF x, on its level).
  structureColumn_ = -1;
  if (declares_ || (headRoles_ & WordRole::StructureStatement) != 0) {
    const bool inward = elementBegins_ && (chained_ || beginColumn_ == lastLead_);
    structureColumn_ = inward ? std::max(0, static_cast<int>(beginColumn_) + columns) + 2
                              : std::max(0, static_cast<int>(lastLead_) + columns);
  }
  // Before a branch of a control block whose branches stand one level in (WHEN, CATCH; not a
  // class's sections): comment lines right after a statement go on with the body before them,
  // or stand with the first branch's body; comment lines set apart by a blank line head the
  // branch and take its column.
  std::size_t headsFrom = comments_.size();
  int heads = comments;
  if (role == Role::Divides && r->role.at > 0 && Rank(stack_.back().block) == 1) {
    comments = level + 1;
    std::size_t k = comments_.size();
    while (k > 0 && comments_[k - 1].line + (comments_.size() - k) + 1 == first_) --k;
    if (k < comments_.size() && comments_[k].afterBlank) {
      headsFrom = k;
      heads = level;
    }
  }
  for (std::size_t k = 0; k < comments_.size(); ++k) {
    const Pending& c = comments_[k];
    const int at = k >= headsFrom ? heads : comments;
    assign(c.line, c.offset, c.line, at < 0 ? 0 : at * 2 - static_cast<int>(c.lead));
  }
  comments_.clear();
  assign(first_, firstOffset_, last, columns);
}

void Indenter::finish() {
  if (inStatement_) end(line_);
  for (const Pending& c : comments_) {
    assign(c.line, c.offset, c.line, plainLevel() * 2 - static_cast<int>(c.lead));
  }
  comments_.clear();
}

void Indenter::assign(std::size_t from, std::size_t offset, std::size_t to, int columns) {
  if (from > to || from < assigned_) return;
  assigned_ = to + 1;
  lastColumns_ = columns;
  if (columns == 0) return;
  if (!moves_.empty() && moves_.back().columns == columns &&
      moves_.back().first + moves_.back().count == from) {
    moves_.back().count += to + 1 - from;
    return;
  }
  moves_.push_back({from, offset, to + 1 - from, columns});
}

bool IsFlowLogic(std::string_view text) {
  if (text.empty()) return false;
  const Vocabulary& v = Vocabulary::Get();
  Lexer lexer(v.words());
  lexer.beginText(text.data(), text.size());
  std::vector<Vocabulary::Word> words;
  do {
    for (Token t; lexer.next<true>(t);) {
      if (t.kind == Token::Comment) continue;
      if (t.kind != Token::Word || t.id == 0) return v.beginsFlowLogic(words);
      words.push_back(t.id);
      if (words.size() == v.flowLogicHead()) return v.beginsFlowLogic(words);
    }
  } while (lexer.nextLine());
  return v.beginsFlowLogic(words);
}

long long CollectEdits(std::string_view text, const std::vector<LineMove>& moves,
                       std::vector<LineEdit>& edits) {
  const char* p = text.data();
  long long growth = 0;
  for (const LineMove& move : moves) {
    LineSplitter lines(text, LineBreaks::Any, move.offset);
    Line line{};
    for (std::size_t k = 0; k < move.count && lines.next(line); ++k) {
      const std::size_t at = line.begin;
      const std::size_t end = line.end;
      std::size_t lead = at;
      while (lead < end && IsBlank(p[lead])) ++lead;
      if (lead < end && p[at] != '*') {
        const auto old = static_cast<long long>(lead - at);
        long long target = std::max(0LL, old + move.columns);
        // A '*' in the first column would make a comment of the line.
        if (target == 0 && p[lead] == '*') target = old;
        if (target != old) {
          edits.push_back(
              {at, static_cast<std::uint32_t>(old), static_cast<std::uint32_t>(target)});
          growth += target - old;
        }
      }
    }
  }
  return growth;
}

void ApplyEdits(std::string_view text, const std::vector<LineEdit>& edits, std::string& out) {
  long long growth = 0;
  for (const LineEdit& e : edits) growth += e.growth();
  out.reserve(out.size() + static_cast<std::size_t>(static_cast<long long>(text.size()) + growth));
  std::size_t copied = 0;
  for (const LineEdit& e : edits) {
    out.append(text.data() + copied, e.at - copied);
    if (e.mark != 0) out.push_back(e.mark);
    for (std::size_t b = 0; b < e.breaks; ++b) out.append(e.end, e.endSize);
    out.append(e.blanks, ' ');
    copied = e.at + e.old;
  }
  out.append(text.data() + copied, text.size() - copied);
}

void ApplyEditsInPlace(char* text, std::size_t size, const std::vector<LineEdit>& edits,
                       long long growth) {
  // The text after each edit moves by what the edits up to it add. Runs that move left are moved
  // first to last, runs that move right last to first: no run's new place overlaps another's old
  // one that is still to be read. The blanks go in when every run is in place.
  const auto span = [&](std::size_t k) {
    const std::size_t from = edits[k].at + edits[k].old;
    const std::size_t to = k + 1 < edits.size() ? edits[k + 1].at : size;
    return std::pair{from, to - from};
  };
  long long shift = 0;
  for (std::size_t k = 0; k < edits.size(); ++k) {
    shift += edits[k].growth();
    if (shift < 0) {
      const auto [from, length] = span(k);
      std::memmove(text + static_cast<long long>(from) + shift, text + from, length);
    }
  }
  shift = growth;
  for (std::size_t k = edits.size(); k-- > 0;) {
    if (shift > 0) {
      const auto [from, length] = span(k);
      std::memmove(text + static_cast<long long>(from) + shift, text + from, length);
    }
    shift -= edits[k].growth();
  }
  for (const LineEdit& e : edits) {
    char* to = text + static_cast<long long>(e.at) + shift;
    if (e.mark != 0) *to++ = e.mark;
    for (std::size_t b = 0; b < e.breaks; ++b, to += e.endSize) std::memcpy(to, e.end, e.endSize);
    std::memset(to, ' ', e.blanks);
    shift += e.growth();
  }
}

void StatementLines(const char* text, std::size_t size,
                    std::vector<std::pair<std::size_t, std::size_t>>& spans) {
  // The statements' lines need no token after the first: the reader finds each end in its skip
  // mode, and another language's body it reads as it does for the indenter, by the same words.
  struct Lines {
    std::vector<std::pair<std::size_t, std::size_t>>& spans;
    std::size_t line = 0;
    bool begun = false;
    void beginLine(const char*, std::size_t) noexcept {
      if (begun) ++line;
      begun = true;
    }
    void statementStart() noexcept {}
    void statementEnd() noexcept {}
    void chainStart() noexcept {}
    void chainElement() noexcept {}
    void token(const Token* tokens, std::size_t, std::size_t i) {
      // Another language's lines go with the statement that opens it.
      if (tokens[i].kind == Token::Foreign && !spans.empty()) {
        spans.back().second = std::max(spans.back().second, line);
      }
    }
    static Skip skip() noexcept { return Skip::ToEnd; }
    void statement(const Statement& s) { spans.emplace_back(s.firstLine, s.lastLine); }
  } lines{spans};
  StatementReader reader(BlockWords(Vocabulary::Get()));
  reader.text(text, size, lines);
}

}  // namespace zindle::abap
