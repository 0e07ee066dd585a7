#include "conversion/abap/Indenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "conversion/abap/FindAny.h"
#include "conversion/abap/Grammar.h"
#include "conversion/abap/Scan.h"

namespace zindle::abap {

namespace {

using W = BlockWord;

constexpr std::pair<BlockWord, std::string_view> kWords[] = {
    {W::If, "IF"},
    {W::ElseIf, "ELSEIF"},
    {W::Else, "ELSE"},
    {W::EndIf, "ENDIF"},
    {W::Case, "CASE"},
    {W::When, "WHEN"},
    {W::EndCase, "ENDCASE"},
    {W::Try, "TRY"},
    {W::Catch, "CATCH"},
    {W::Cleanup, "CLEANUP"},
    {W::EndTry, "ENDTRY"},
    {W::Do, "DO"},
    {W::EndDo, "ENDDO"},
    {W::While, "WHILE"},
    {W::EndWhile, "ENDWHILE"},
    {W::Loop, "LOOP"},
    {W::EndLoop, "ENDLOOP"},
    {W::Select, "SELECT"},
    {W::EndSelect, "ENDSELECT"},
    {W::With, "WITH"},
    {W::EndWith, "ENDWITH"},
    {W::At, "AT"},
    {W::EndAt, "ENDAT"},
    {W::Provide, "PROVIDE"},
    {W::EndProvide, "ENDPROVIDE"},
    {W::On, "ON"},
    {W::EndOn, "ENDON"},
    {W::Exec, "EXEC"},
    {W::EndExec, "ENDEXEC"},
    {W::EndCatch, "ENDCATCH"},
    {W::TestSeam, "TEST-SEAM"},
    {W::EndTestSeam, "END-TEST-SEAM"},
    {W::Define, "DEFINE"},
    {W::EndOfDefinition, "END-OF-DEFINITION"},
    {W::EnhancementSection, "ENHANCEMENT-SECTION"},
    {W::EndEnhancementSection, "END-ENHANCEMENT-SECTION"},
    {W::Enhancement, "ENHANCEMENT"},
    {W::EndEnhancement, "ENDENHANCEMENT"},
    {W::Class, "CLASS"},
    {W::EndClass, "ENDCLASS"},
    {W::Interface, "INTERFACE"},
    {W::EndInterface, "ENDINTERFACE"},
    {W::Method, "METHOD"},
    {W::EndMethod, "ENDMETHOD"},
    {W::Form, "FORM"},
    {W::EndForm, "ENDFORM"},
    {W::Function, "FUNCTION"},
    {W::EndFunction, "ENDFUNCTION"},
    {W::Module, "MODULE"},
    {W::EndModule, "ENDMODULE"},
    {W::Public, "PUBLIC"},
    {W::Protected, "PROTECTED"},
    {W::Private, "PRIVATE"},
    {W::Initialization, "INITIALIZATION"},
    {W::StartOfSelection, "START-OF-SELECTION"},
    {W::EndOfSelection, "END-OF-SELECTION"},
    {W::TopOfPage, "TOP-OF-PAGE"},
    {W::EndOfPage, "END-OF-PAGE"},
    {W::LoadOfProgram, "LOAD-OF-PROGRAM"},
    {W::SelectionScreen, "SELECTION-SCREEN"},
    {W::LineSelection, "LINE-SELECTION"},
    {W::UserCommand, "USER-COMMAND"},
    {W::Section, "SECTION"},
    {W::Deferred, "DEFERRED"},
    {W::Load, "LOAD"},
    {W::Local, "LOCAL"},
    {W::Implementation, "IMPLEMENTATION"},
    {W::SystemExceptions, "SYSTEM-EXCEPTIONS"},
    {W::Change, "CHANGE"},
    {W::Sql, "SQL"},
    {W::Single, "SINGLE"},
    {W::Into, "INTO"},
    {W::Appending, "APPENDING"},
    {W::Table, "TABLE"},
    {W::Package, "PACKAGE"},
    {W::Group, "GROUP"},
    {W::Fields, "FIELDS"},
    {W::From, "FROM"},
    {W::Where, "WHERE"},
    {W::Having, "HAVING"},
    {W::Order, "ORDER"},
    {W::Union, "UNION"},
    {W::Up, "UP"},
    {W::As, "AS"},
    {W::Distinct, "DISTINCT"},
    {W::Count, "COUNT"},
    {W::Sum, "SUM"},
    {W::Min, "MIN"},
    {W::Max, "MAX"},
    {W::Avg, "AVG"},
    {W::Types, "TYPES"},
    {W::Data, "DATA"},
    {W::Constants, "CONSTANTS"},
    {W::Statics, "STATICS"},
    {W::ClassData, "CLASS-DATA"},
    {W::Begin, "BEGIN"},
    {W::End, "END"},
    {W::Include, "INCLUDE"},
    {W::Type, "TYPE"},
    {W::Structure, "STRUCTURE"},
};

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

bool IsDeclaration(BlockWord word) noexcept {
  return word == W::Types || word == W::Data || word == W::Constants || word == W::Statics ||
         word == W::ClassData;
}

}  // namespace

int Indenter::Rank(Block block) noexcept {
  if (block == Block::Unknown) return 0;
  if (block >= Block::ClassDefinition) return 3;
  if (block >= Block::Define) return 2;
  return 1;
}

Indenter::Indenter() {
  for (const auto& [word, text] : kWords) ownWords_.add(text, static_cast<std::uint32_t>(word));
  byId_.resize(static_cast<std::size_t>(BlockWord::Last));
  for (std::size_t i = 0; i < byId_.size(); ++i) byId_[i] = static_cast<BlockWord>(i);
}

Indenter::Indenter(const Grammar& grammar) {
  for (const auto& [word, text] : kWords) {
    const std::size_t id = grammar.word(text);
    if (id == 0) continue;
    if (id >= byId_.size()) byId_.resize(id + 1, BlockWord::None);
    byId_[id] = word;
  }
}

void Indenter::scan(const char* text, std::size_t size) {
  StatementReader reader(ownWords_);
  reader.text(text, size, *this);
  finish();
}

Skip Indenter::skip() const noexcept {
  // A statement's first token, the second after a word that may place the statement, all of
  // those decided by what follows, the first of each element of a declaration, and in native SQL
  // each line's first: the rest only as far as its end, and in a declaration where its elements
  // begin (a BEGIN OF or END OF comes first in one).
  if (!inStatement_ || words_ == 0 || (words_ == 1 && head_ != W::None) || head_ == W::Select ||
      head_ == W::With || head_ == W::Class || head_ == W::Interface || separator_ ||
      (inExec_ && tokensOnLine_ == 0)) {
    return Skip::None;
  }
  return IsDeclaration(head_) ? Skip::ToSeparator : Skip::ToEnd;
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
  // `size` may run on to the text's end: the line ends at its first CR or LF.
  if (inStatement_ && lead_ < size && line[lead_] != '\r' && line[lead_] != '\n' &&
      !(lead_ == 0 && line[0] == '*')) {
    lastLead_ = lead_;
  }
}

void Indenter::statementStart() { start(line_, tokensOnLine_ == 0); }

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
  head_ = second_ = BlockWord::None;
  secondIsFunctionKey_ = notKeyword_ = false;
  deferred_ = local_ = implementation_ = false;
  single_ = table_ = package_ = groupBy_ = aggregate_ = column_ = false;
  inList_ = afterAs_ = afterAggregate_ = false;
  intoWords_ = 0;
}

void Indenter::token(const Token* tokens, std::size_t count, std::size_t i) {
  const Token& t = tokens[i];
  const std::size_t onLine = tokensOnLine_++;
  static_cast<void>(count);
  if (t.kind == Token::Comment) {
    // A comment line of its own between statements; a '*' line stays where it is.
    if (onLine == 0 && !inStatement_ && !(lead_ == 0 && text_[0] == '*')) {
      comments_.push_back({line_, offset_, lead_});
    }
    return;
  }
  const BlockWord word =
      t.kind == Token::Word && t.id < byId_.size() ? byId_[t.id] : BlockWord::None;
  // Native SQL has no '.' of its own: its end is ENDEXEC's line.
  if (inExec_ && word == W::EndExec && onLine == 0 && inStatement_ && words_ > 0) {
    end(line_ - 1);
    start(line_, true);
  }
  const std::size_t index = words_++;
  if (IsDeclaration(head_)) {
    if (t.is(':')) {
      chainStart();
    } else if (t.is(',')) {
      chainElement();
    } else if (separator_ || index == 1) {
      // The first word of an element of the declaration.
      separator_ = false;
      elementBegins_ = word == W::Begin;
      if (elementBegins_) {
        ++structures_;
        beginColumn_ = t.begin;
      } else if (word == W::End && structures_ > 0) {
        --structures_;
      }
    }
  }
  if (index == 0) {
    head_ = word;
    if (head_ == W::Select) inList_ = true;
    return;
  }
  if (index == 1) {
    second_ = word;
    if (t.kind == Token::Punctuation) {
      // The first word is a name: if = 1, loop->run( ), case( ) …
      notKeyword_ = t.is('=') || t.is('-', '>') || t.is('=', '>') || t.is('~') ||
                    (t.is('(') && !t.blankBefore) || (t.length == 2 && t.text[1] == '=') ||
                    (t.is('[') && !t.blankBefore);
    } else if (t.kind == Token::Word && t.size >= 3 && (text_[t.begin] | 0x20) == 'p' &&
               (text_[t.begin + 1] | 0x20) == 'f' && text_[t.begin + 2] >= '0' &&
               text_[t.begin + 2] <= '9') {
      secondIsFunctionKey_ = true;
    }
  }
  switch (head_) {
    case W::Class:
    case W::Interface:
      if (word == W::Deferred || word == W::Load) deferred_ = true;
      if (word == W::Local) local_ = true;
      if (word == W::Implementation) implementation_ = true;
      return;
    case W::Select:
    case W::With:
      break;
    default:
      return;
  }
  // What a SELECT reads into, and what it selects, decide whether it is a loop.
  if (afterAggregate_) {
    // COUNT( … ) is an aggregate, a column named count is not.
    afterAggregate_ = false;
    (t.is('(') ? aggregate_ : column_) = true;
  }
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
  switch (word) {
    case W::Select:
      inList_ = true;
      break;
    case W::Single:
      single_ = true;
      break;
    case W::Distinct:
      break;
    case W::Fields:
      if (intoWords_ == 0) inList_ = true;
      break;
    case W::Into:
    case W::Appending:
      intoWords_ = 5;
      inList_ = false;
      break;
    case W::Group:
      groupBy_ = true;
      inList_ = false;
      break;
    case W::From:
    case W::Where:
    case W::Having:
    case W::Order:
    case W::Union:
    case W::Up:
      inList_ = false;
      break;
    case W::Table:
      if (intoWords_ > 0) table_ = true;
      break;
    case W::Package:
      package_ = true;
      break;
    case W::Count:
    case W::Sum:
    case W::Min:
    case W::Max:
    case W::Avg:
      afterAggregate_ = inList_;
      break;
    case W::As:
      afterAs_ = true;
      return;
    default:
      if (inList_ && !afterAs_ && t.kind != Token::Literal) column_ = true;
      break;
  }
  afterAs_ = false;
}

void Indenter::open(Block block, int level) {
  stack_.push_back({block, level, level + (block == Block::Try ? 2 : 1)});
  if (Rank(block) > 1) procedures_ = true;
}

void Indenter::beginInside(int levels) {
  for (int level = 0; level < levels; ++level) stack_.push_back({Block::Unknown, level, level + 1});
  procedures_ = true;
}

Indenter::Role Indenter::close(Block block, int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Frame& f = stack_[i];
    const bool same = f.block == block ||
                      (block == Block::ClassDefinition && f.block == Block::ClassImplementation);
    if (same || f.block == Block::Unknown) {
      level = f.base;
      stack_.resize(i);
      return Role::Ends;
    }
    const int inner = Rank(f.block);
    const int own = Rank(block);
    if (inner > own || (inner == own && own > 1)) break;
  }
  return Role::StrayEnd;
}

Indenter::Role Indenter::divide(Block block, int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    Frame& f = stack_[i];
    const bool same = f.block == block || (block == Block::If && f.block == Block::On);
    if (same) {
      stack_.resize(i + 1);
      // ELSE and ELSEIF stand at IF's level; WHEN, CATCH and the sections one in, their
      // statements two.
      const int in = block == Block::If ? 0 : 1;
      level = f.base + in;
      f.body = f.base + in + 1;
      return Role::Divides;
    }
    if (Rank(f.block) > 1) break;
  }
  return Role::StrayDivider;
}

bool Indenter::closeEvent(int& level) {
  for (std::size_t i = stack_.size(); i-- > 0;) {
    const Frame& f = stack_[i];
    if (f.block == Block::Event) {
      level = f.base;
      stack_.resize(i);
      return true;
    }
    if (Rank(f.block) > 1) break;
  }
  return false;
}

Indenter::Role Indenter::place(int& level) {
  level = plainLevel();
  // Inside EXEC SQL every statement is native SQL, up to ENDEXEC.
  if (notKeyword_ || (inExec_ && head_ != W::EndExec)) return Role::Plain;
  const auto opens = [&](Block block) {
    open(block, level);
    return Role::Opens;
  };
  const auto event = [&] {
    closeEvent(level);
    return opens(Block::Event);
  };
  switch (head_) {
    case W::If:
      return opens(Block::If);
    case W::ElseIf:
    case W::Else:
      return divide(Block::If, level);
    case W::EndIf:
      return close(Block::If, level);
    case W::Case:
      return opens(Block::Case);
    case W::When:
      return divide(Block::Case, level);
    case W::EndCase:
      return close(Block::Case, level);
    case W::Try:
      return opens(Block::Try);
    case W::Catch:
      return second_ == W::SystemExceptions ? opens(Block::CatchSystem) : divide(Block::Try, level);
    case W::Cleanup:
      return divide(Block::Try, level);
    case W::EndTry:
      return close(Block::Try, level);
    case W::Do:
      return opens(Block::Do);
    case W::EndDo:
      return close(Block::Do, level);
    case W::While:
      return opens(Block::While);
    case W::EndWhile:
      return close(Block::While, level);
    case W::Loop:
      return opens(Block::Loop);
    case W::EndLoop:
      return close(Block::Loop, level);
    case W::Select:
    case W::With:
      // Not a loop: SELECT SINGLE, INTO TABLE without PACKAGE SIZE, aggregates alone.
      if (single_ || (table_ && !package_) || (aggregate_ && !column_ && !groupBy_)) {
        return Role::Plain;
      }
      return opens(head_ == W::Select ? Block::Select : Block::With);
    case W::EndSelect:
      return close(Block::Select, level);
    case W::EndWith:
      return close(Block::With, level);
    case W::At:
      if (second_ == W::SelectionScreen || second_ == W::LineSelection ||
          second_ == W::UserCommand || secondIsFunctionKey_) {
        return event();
      }
      return opens(Block::At);
    case W::EndAt:
      return close(Block::At, level);
    case W::Provide:
      return opens(Block::Provide);
    case W::EndProvide:
      return close(Block::Provide, level);
    case W::On:
      return second_ == W::Change ? opens(Block::On) : Role::Plain;
    case W::EndOn:
      return close(Block::On, level);
    case W::Exec:
      if (second_ != W::Sql) return Role::Plain;
      inExec_ = true;
      return opens(Block::Exec);
    case W::EndExec:
      inExec_ = false;
      return close(Block::Exec, level);
    case W::EndCatch:
      return close(Block::CatchSystem, level);
    case W::TestSeam:
      return opens(Block::TestSeam);
    case W::EndTestSeam:
      return close(Block::TestSeam, level);
    case W::Define:
      return opens(Block::Define);
    case W::EndOfDefinition:
      return close(Block::Define, level);
    case W::EnhancementSection:
      return opens(Block::EnhancementSection);
    case W::EndEnhancementSection:
      return close(Block::EnhancementSection, level);
    case W::Enhancement:
      return opens(Block::Enhancement);
    case W::EndEnhancement:
      return close(Block::Enhancement, level);
    case W::Class:
      closeEvent(level);
      if (deferred_ || local_) return Role::Plain;
      return opens(implementation_ ? Block::ClassImplementation : Block::ClassDefinition);
    case W::EndClass:
      return close(Block::ClassDefinition, level);
    case W::Interface:
      closeEvent(level);
      return deferred_ ? Role::Plain : opens(Block::Interface);
    case W::EndInterface:
      return close(Block::Interface, level);
    case W::Method:
      return opens(Block::Method);
    case W::EndMethod:
      return close(Block::Method, level);
    case W::Form:
      closeEvent(level);
      return opens(Block::Form);
    case W::EndForm:
      return close(Block::Form, level);
    case W::Function:
      closeEvent(level);
      return opens(Block::Function);
    case W::EndFunction:
      return close(Block::Function, level);
    case W::Module:
      closeEvent(level);
      return opens(Block::Module);
    case W::EndModule:
      return close(Block::Module, level);
    case W::Public:
    case W::Protected:
    case W::Private:
      return second_ == W::Section ? divide(Block::ClassDefinition, level) : Role::Plain;
    case W::Initialization:
    case W::StartOfSelection:
    case W::EndOfSelection:
    case W::TopOfPage:
    case W::EndOfPage:
    case W::LoadOfProgram:
      return event();
    default:
      return Role::Plain;
  }
}

void Indenter::end(std::size_t last) {
  inStatement_ = false;
  const int before = plainLevel();
  int level = before;
  const Role role = place(level);
  const bool stray = role == Role::StrayEnd || role == Role::StrayDivider;
  if (!owns_) {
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
    if (follows > before) stack_.push_back({Block::Unknown, before, follows});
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
    if (head_ == W::Include && (second_ == W::Type || second_ == W::Structure) && structures_ > 0 &&
        structureColumn_ >= 0) {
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
  if (IsDeclaration(head_) || head_ == W::Include) {
    const bool inward = elementBegins_ && (chained_ || beginColumn_ == lastLead_);
    structureColumn_ = inward ? std::max(0, static_cast<int>(beginColumn_) + columns) + 2
                              : std::max(0, static_cast<int>(lastLead_) + columns);
  }
  for (const Pending& c : comments_) {
    assign(c.line, c.offset, c.line, comments < 0 ? 0 : comments * 2 - static_cast<int>(c.lead));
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

long long CollectEdits(std::string_view text, const std::vector<LineMove>& moves,
                       std::vector<LineEdit>& edits) {
  const char* p = text.data();
  const std::size_t size = text.size();
  long long growth = 0;
  for (const LineMove& move : moves) {
    std::size_t at = move.offset;
    for (std::size_t k = 0; k < move.count && at < size; ++k) {
      const std::size_t end = at + FindAny<'\r', '\n'>(p + at, size - at);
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
      at = end >= size ? size
                       : end + (p[end] == '\r' && end + 1 < size && p[end + 1] == '\n' ? 2 : 1);
    }
  }
  return growth;
}

void ApplyEdits(std::string_view text, const std::vector<LineEdit>& edits, std::string& out) {
  long long growth = 0;
  for (const LineEdit& e : edits) growth += static_cast<long long>(e.blanks) - e.old;
  out.reserve(out.size() + static_cast<std::size_t>(static_cast<long long>(text.size()) + growth));
  std::size_t copied = 0;
  for (const LineEdit& e : edits) {
    out.append(text.data() + copied, e.at - copied);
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
    shift += static_cast<long long>(edits[k].blanks) - edits[k].old;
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
    shift -= static_cast<long long>(edits[k].blanks) - edits[k].old;
  }
  for (const LineEdit& e : edits) {
    std::memset(text + static_cast<long long>(e.at) + shift, ' ', e.blanks);
    shift += static_cast<long long>(e.blanks) - e.old;
  }
}

}  // namespace zindle::abap
