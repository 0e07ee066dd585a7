#include "conversion/abap/KeywordClassifier.h"

namespace zindle::abap {

namespace {

using Syntax = Grammar::Syntax;

// The punctuation that the reader itself must know; its words it knows by their roles.
struct Marks {
  Grammar::Word open, close;
  explicit Marks(const Grammar& g) : open(g.punctuation("(", 1)), close(g.punctuation(")", 1)) {}
};

const Marks& PunctuationMarks() {
  static const Marks marks(Grammar::Get());
  return marks;
}

bool Has(const Grammar& g, Grammar::Word w, std::uint32_t role) { return (g.roles(w) & role) != 0; }

bool Attached(const Token* tokens, std::size_t count, std::size_t i, char c) {
  return i < count && tokens[i].is(c) && !tokens[i].blankBefore;
}

// A text symbol: the word, a '-' and its three characters' id (TEXT-001, text-a01).
bool IsTextSymbol(const Grammar& g, const char* line, const Token& t) {
  if (t.size < 5 || t.size > WordKey::kLongest || line[t.begin + t.size - 4] != '-') return false;
  char upper[WordKey::kLongest];
  const std::size_t length = t.size - 4;
  for (std::size_t i = 0; i < length; ++i) upper[i] = UpperWordByte(line[t.begin + i]);
  return Has(g, g.word({upper, length}), WordRole::TextSymbol);
}

// Tokens after which an operand cannot be what follows: a keyword standing before them was the
// operand itself. A ':' is not one: the chain's first part may end with a keyword (MOVE EXACT:).
bool EndsOperand(const Token& t) {
  if (t.kind != Token::Punctuation) return false;
  switch (t.text[0]) {
    case '.':
    case ',':
    case ')':
    case ']':
      return true;
    case '=':
      return t.length == 1;
    default:
      return false;
  }
}

// Whether the words from tokens[j] on can be read from the state, as far as a few words tell:
// keywords where the syntax has them, single words as operands, a statement that may end at '.'.
bool Follows(const Grammar& g, Grammar::State state, bool list, const Token* tokens,
             std::size_t count, std::size_t j) {
  for (int steps = 0; steps < 4 && j < count; ++steps, ++j) {
    const Token& t = tokens[j];
    if (t.kind == Token::Punctuation) {
      if (t.is('.') || t.is(',')) return g.at(state).complete;
      return true;  // an expression: too far to tell
    }
    const Grammar::Word w = t.kind == Token::Word ? t.id : 0;
    const Grammar::Position& p = g.at(state);
    const bool operandHere = p.operand != Grammar::Operand::None || list;
    if (const Grammar::Transition* next = w != 0 ? g.next(state, w) : nullptr; next != nullptr) {
      // A word that would want an operand where the statement ends is the operand itself.
      const bool ends = j + 1 < count && (tokens[j + 1].is('.') || tokens[j + 1].is(','));
      if (!ends || g.at(next->target).complete || !operandHere) {
        if (next->startsAddition) list = false;
        state = next->target;
        continue;
      }
    }
    if (!operandHere) return false;                             // nothing expects an operand here
    if (p.operand == Grammar::Operand::Condition) return true;  // too far to tell
    if (j + 1 < count && tokens[j + 1].kind == Token::Punctuation && !tokens[j + 1].is('.') &&
        !tokens[j + 1].is(',')) {
      return true;  // the operand goes on: too far to tell
    }
    // After a list, every word that begins no addition is one more element.
    if (p.operand == Grammar::Operand::List) list = true;
    if (p.operand != Grammar::Operand::None) state = p.afterOperand;
  }
  return true;
}

}  // namespace

// The first word of the statement that defines a macro, by its row.
Grammar::Word KeywordClassifier::MacroDefinition() {
  static const Grammar::Word first = [] {
    for (const Vocabulary::StatementRow& row : Vocabulary::Get().statementRows()) {
      if (row.role.macro) return row.first;
    }
    return Grammar::Word{0};
  }();
  return first;
}

bool KeywordClassifier::isMacro(std::string_view name) const {
  for (const std::string& macro : macros_) {
    if (macro.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < name.size() &&
           (UpperWordByte(name[k]) != '\0' ? UpperWordByte(name[k]) : name[k]) == macro[k]) {
      ++k;
    }
    if (k == name.size()) return true;
  }
  return false;
}

void KeywordClassifier::statementStart() {
  frames_.clear();
  frames_.push_back({});
  start_ = true;
  macroName_ = 0;
  sql_ = false;
  subqueries_ = false;
  host_ = 0;
  hostNext_ = false;
  component_ = typeName_ = pendingOpen_ = false;
}

void KeywordClassifier::chainStart() {
  if (!frames_.empty()) Complete(frames_.back());
  chain_ = frames_;
}

void KeywordClassifier::chainElement() {
  frames_ = chain_;
  component_ = typeName_ = pendingOpen_ = false;
}

Grammar::Word KeywordClassifier::idOf(const Token& t) const noexcept {
  return t.id != 0 && !sql_ && Has(g_, t.id, WordRole::SqlOnly) ? 0 : t.id;
}

Grammar::Word KeywordClassifier::wordOf(const Token& t) const noexcept {
  if (t.kind == Token::Word) return idOf(t);
  if (t.kind == Token::Punctuation) return g_.punctuation(t.text, t.length);
  return 0;
}

bool KeywordClassifier::startsHere(Grammar::State state, const Token* tokens, std::size_t count,
                                   std::size_t j) const {
  if (j >= count) return false;
  const Grammar::Word w = wordOf(tokens[j]);
  const Grammar::Transition* t = w != 0 ? g_.next(state, w) : nullptr;
  if (t == nullptr) return false;
  const Grammar::Position& target = g_.at(t->target);
  if (target.complete) return true;
  if (j + 1 >= count) return false;  // nothing on the line to tell: no evidence against
  if (target.operand == Grammar::Operand::None) {
    // More keywords must follow it: the next one must be among them.
    const Grammar::Word after = wordOf(tokens[j + 1]);
    return after != 0 && g_.next(t->target, after) != nullptr;
  }
  // It needs an operand: the token after it must be able to begin one, and not be a word that
  // begins an addition where the operand would stand (`COMPONENTS type decimals`).
  if (EndsOperand(tokens[j + 1])) return false;
  const Grammar::Word after = tokens[j + 1].kind == Token::Word ? idOf(tokens[j + 1]) : 0;
  const Grammar::Transition* other = after != 0 ? g_.next(state, after) : nullptr;
  return other == nullptr || !other->startsAddition ||
         g_.at(other->target).operand == Grammar::Operand::None;
}

// The left side of '=' is a name (`( descending = abap_true )`, `WHERE text = 1`), unless the
// syntax writes the '=' after the word (`OTHERS = 3`, `COLOR = 5`).
bool KeywordClassifier::assignedTo(const Grammar::Transition& t, const Token* tokens,
                                   std::size_t count, std::size_t i) const {
  if (i + 1 >= count || !tokens[i + 1].is('=')) return false;
  const Grammar::Transition* same = g_.next(t.target, g_.punctuation(tokens[i + 1].text, 1));
  return same == nullptr || same->startsAddition;
}

bool KeywordClassifier::fits(const Grammar::Transition& t, Grammar::State state, bool list,
                             const Token* tokens, std::size_t count, std::size_t i) const {
  const Grammar::Position& here = g_.at(state);
  const Grammar::Position& target = g_.at(t.target);
  const bool moreKeywords = target.operand == Grammar::Operand::None && !target.complete;
  const bool operandHere =
      here.operand != Grammar::Operand::None && here.operand != Grammar::Operand::List;
  // Where an operand must stand, a word that would begin another addition leaves it out: it is
  // the operand (`MESSAGE result`, `BUFFER buffer`, `XML writer`).
  if (operandHere && !here.complete && t.startsAddition) return false;
  if (i + 1 >= count) {
    // The line ends: where an operand was expected, a word that needs more keywords after it
    // stands alone (TYPE any); in a list, it begins an addition on the next line.
    return !moreKeywords || !operandHere;
  }
  const Token& next = tokens[i + 1];
  const Grammar::Word w = wordOf(next);
  if (moreKeywords) {
    // More keywords must follow: the next one must be among them.
    return w != 0 && g_.next(t.target, w) != nullptr;
  }
  if (!target.complete && EndsOperand(next)) return false;
  // In a list of names, a word that would begin an addition whose operand would be a word that
  // begins an addition itself is one more element of the list: `KEY typekind length decimals`,
  // `COMPONENTS type decimals`; not after a binding's value (`error = 1 MESSAGE text`).
  const bool afterName =
      i > 0 && tokens[i - 1].kind == Token::Word && !(i > 1 && tokens[i - 2].is('='));
  if (list && t.startsAddition && afterName && !target.complete && next.kind == Token::Word &&
      w != 0 &&
      (target.operand == Grammar::Operand::Name ||
       target.operand == Grammar::Operand::Expression)) {
    if (const Grammar::Transition* other = g_.next(state, w);
        other != nullptr && other->startsAddition &&
        g_.at(other->target).operand != Grammar::Operand::None) {
      return false;
    }
  }
  // exists( x ), lines( t ): a word right before its parenthesis is called, unless the syntax
  // writes the parenthesis there itself (VALUE( p )).
  if (next.is('(') && !next.blankBefore && w != 0 && g_.next(t.target, w) == nullptr) return false;
  if (w == 0 || next.kind != Token::Word) return true;
  const Grammar::Transition* goesOn = g_.next(t.target, w);
  if (goesOn != nullptr && !goesOn->startsAddition) return true;
  // The word could be the operand, and the next one an addition that follows it: `DELETE table
  // INDEX 1`, `IMPORTING type TYPE i`. Then it is the operand.
  const Grammar::State after =
      here.operand != Grammar::Operand::None ? here.afterOperand : (list ? state : 0);
  if (after == 0) return true;
  // `level TYPE i`, `type TYPE i`: a name being typed; but `COMPONENTS type alignment` lists.
  if (Has(g_, w, WordRole::Typing) && (target.complete || Has(g_, t.word, WordRole::Typing))) {
    return !startsHere(after, tokens, count, i + 1);
  }
  if (target.complete) return true;
  // Both readings may go on: follow each over the next words of the line, and take the keyword
  // unless only the operand leads somewhere.
  return Follows(g_, t.target, false, tokens, count, i + 1) ||
         !Follows(g_, after, list && !operandHere, tokens, count, i + 1);
}

// The id of a text symbol joined to a text field literal: 'literal'(a01).
bool IsLiteralsTextId(const char* line, const Token* tokens, std::size_t count, std::size_t i) {
  return i >= 2 && tokens[i - 2].kind == Token::Literal && line[tokens[i - 2].begin] == '\'' &&
         Attached(tokens, count, i - 1, '(') && Attached(tokens, count, i + 1, ')');
}

WordCase KeywordClassifier::token(const char* line, const Token* tokens, std::size_t count,
                                  std::size_t i) {
  const Token& t = tokens[i];
  if (t.kind == Token::Comment || t.kind == Token::Foreign) return WordCase::Name;
  if (frames_.empty()) statementStart();
  if (start_) {
    // A pragma takes no place in the statement's syntax.
    if (t.kind == Token::Pragma) return WordCase::AsWritten;
    start_ = false;
    Frame& f = frames_.back();
    const Token* next = i + 1 < count ? &tokens[i + 1] : nullptr;
    bool statement = false;
    if (t.kind == Token::Word && !macros_.empty() && isMacro({line + t.begin, t.size})) {
      // A macro's call: its arguments are operands, whatever words they are.
      f.state = g_.start(Syntax::Names);
      return WordCase::Name;
    }
    if (t.kind == Token::Word && idOf(t) != 0) {
      // A statement's keyword, unless the word is an operand assigned to, called or selected.
      if (next == nullptr || !FirstWordIsOperand(*next)) {
        subqueries_ = Has(g_, t.id, WordRole::SubqueryStatement);
        macroName_ = t.id == MacroDefinition() ? 2 : 0;
        f.state = flow_ ? g_.flowStatement(t.id) : g_.statement(t.id);
        if (f.state == 0) f.state = g_.start(Syntax::Unknown);
        statement = true;
      }
    }
    if (!statement) f.state = g_.start(Syntax::ExpressionStatement);
  }
  switch (t.kind) {
    case Token::Word: {
      if (macroName_ != 0 && --macroName_ == 0) {
        std::string name(line + t.begin, t.size);
        for (char& c : name) c = UpperWordByte(c) != '\0' ? UpperWordByte(c) : c;
        macros_.push_back(std::move(name));
      }
      // After a selector the word is a component, whatever it looks like.
      const bool component = component_;
      const bool keyword = word(tokens, count, i);
      if (!component && (IsTextSymbol(g_, line, t) || IsLiteralsTextId(line, tokens, count, i))) {
        return WordCase::AsWritten;
      }
      return keyword ? WordCase::Keyword : WordCase::Name;
    }
    case Token::FieldSymbol:
    case Token::EscapedName:
      if (component_) {
        component_ = false;
        return WordCase::Name;
      }
      operand();
      pendingOpen_ = false;
      return WordCase::Name;
    case Token::Literal:
    case Token::TemplateStart:
      operand();
      pendingOpen_ = false;
      return WordCase::Name;
    case Token::TemplateEnd:
      return WordCase::Name;
    case Token::ExpressionStart:
      open(Syntax::Embedded, '}');
      return WordCase::Name;
    case Token::ExpressionEnd:
      close('}');
      return WordCase::Name;
    case Token::Punctuation:
      punctuation(tokens, count, i);
      return WordCase::Name;
    case Token::Pragma:
      return WordCase::AsWritten;
    case Token::Comment:
    case Token::Foreign:
      return WordCase::Name;
  }
  return WordCase::Name;
}

void KeywordClassifier::operand() {
  for (;;) {
    Frame& f = frames_.back();
    if (f.phase == Phase::Primary) {
      f.phase = Phase::After;
      return;
    }
    Complete(f);
    const Grammar::Position& p = g_.at(f.state);
    if (p.operand == Grammar::Operand::Condition) {
      f.state = p.afterOperand;
      open(Syntax::Condition, 0);
      continue;
    }
    if (p.operand != Grammar::Operand::None) {
      if (p.operand == Grammar::Operand::List) f.list = true;
      f.afterOperand = p.afterOperand;
      f.phase = Phase::After;
      return;
    }
    if (f.closer == 0 && frames_.size() > 1 && p.complete) {
      frames_.pop_back();
      continue;
    }
    f.afterOperand = f.state;
    f.phase = Phase::After;
    return;
  }
}

bool KeywordClassifier::word(const Token* tokens, std::size_t count, std::size_t i) {
  const Token& t = tokens[i];
  const Grammar::Word w = idOf(t);
  if (typeName_) {
    // The type of a constructor expression, up to its '(': names.
    component_ = false;
    pendingOpen_ = true;
    return false;
  }
  if (component_) {
    // A component after a selector: a name.
    component_ = false;
    pendingOpen_ = Attached(tokens, count, i + 1, '(');
    pending_ = Syntax::Call;
    return false;
  }
  pendingOpen_ = false;
  for (;;) {
    Frame& f = frames_.back();
    if (f.phase == Phase::Primary) return primary(tokens, count, i);
    if (f.phase == Phase::After) {
      if (w != 0 && Has(g_, w, WordRole::BinaryOperator)) {
        f.phase = Phase::Primary;
        return true;
      }
      Complete(f);
    }
    const Grammar::Position& p = g_.at(f.state);
    if (w != 0) {
      if (const Grammar::Transition* tr = g_.next(f.state, w);
          tr != nullptr && !assignedTo(*tr, tokens, count, i) &&
          ((p.operand == Grammar::Operand::None && !f.list) ||
           fits(*tr, f.state, f.list, tokens, count, i))) {
        f.list = false;  // a keyword ends a list; one after it begins with its operand
        sql_ |= tr->startsSql;
        f.state = tr->target;
        return true;
      }
    }
    switch (p.operand) {
      case Grammar::Operand::Name:
        f.afterOperand = p.afterOperand;
        f.phase = Phase::After;
        // dbtab(ar), e005(zmsg): where the row writes the parenthesis after the name, it is the
        // row's; elsewhere the name is called.
        pendingOpen_ = Attached(tokens, count, i + 1, '(') &&
                       g_.next(p.afterOperand, PunctuationMarks().open) == nullptr;
        pending_ = Syntax::Call;
        // A data source that ABAP SQL writes as a function of its own: HIERARCHY( … ).
        if (pendingOpen_ && sql_ && host_ == 0 && w != 0 && Has(g_, w, WordRole::SqlFunction) &&
            g_.sqlFunction(w) != Syntax::SqlFunction) {
          pending_ = g_.sqlFunction(w);
          return true;
        }
        return false;
      case Grammar::Operand::List:
        f.list = true;
        [[fallthrough]];
      case Grammar::Operand::Expression:
        f.afterOperand = p.afterOperand;
        f.phase = Phase::Primary;
        return primary(tokens, count, i);
      case Grammar::Operand::Condition:
        f.state = p.afterOperand;
        open(Syntax::Condition, 0);
        continue;
      case Grammar::Operand::None:
        break;
    }
    if (f.closer == 0 && frames_.size() > 1 && p.complete) {
      frames_.pop_back();  // the condition ends: the word is the statement's
      continue;
    }
    if (f.list) {
      f.afterOperand = f.state;
      f.phase = Phase::Primary;
      return primary(tokens, count, i);
    }
    // Nothing expects the word here: a constructor expression is still one (an addition the
    // rows lack took an operand); any other word of the language is taken for a keyword.
    if (w != 0 && g_.constructor(w) != Syntax::Count && i + 1 < count &&
        (tokens[i + 1].is('#') || Attached(tokens, count, i + 2, '('))) {
      f.afterOperand = f.state;
      f.phase = Phase::Primary;
      return primary(tokens, count, i);
    }
    return w != 0;
  }
}

bool KeywordClassifier::primary(const Token* tokens, std::size_t count, std::size_t i) {
  const Token& t = tokens[i];
  const Grammar::Word w = idOf(t);
  Frame& f = frames_.back();
  f.phase = Phase::After;
  if (w != 0) {
    const std::uint32_t roles = g_.roles(w);
    if (host_ == 0 && (roles & WordRole::Subquery) != 0 &&
        (sql_ || (subqueries_ && f.closer == ')'))) {
      // A subquery: ABAP SQL from here, also in INSERT dbtab FROM ( SELECT … ).
      sql_ = true;
      Frame query;
      query.state = g_.next(g_.statement(w), w)->target;
      frames_.push_back(query);
      return true;
    }
    if (sql_ && host_ == 0) {
      // ABAP SQL's own functions and expressions.
      if (Attached(tokens, count, i + 1, '(') && (roles & WordRole::InlineDeclaration) == 0) {
        pendingOpen_ = true;
        pending_ = g_.sqlFunction(w);
        return true;
      }
      if ((roles & WordRole::SqlCase) != 0) {
        open(Syntax::SqlCase, 0);
        return true;
      }
      if ((roles & WordRole::SqlValue) != 0) return true;
    }
    // INTO ( NEW @DATA(a), … ): a new data object for each column, in SELECT and in FETCH,
    // whose INTO is SELECT's. No constructor expression has a '@' after its operator.
    if (host_ == 0 && (roles & WordRole::Constructor) != 0 && i + 1 < count &&
        tokens[i + 1].is('@')) {
      return true;
    }
    if (Attached(tokens, count, i + 1, '(')) {
      if ((roles & WordRole::InlineDeclaration) != 0) {
        pendingOpen_ = true;
        pending_ = Syntax::Names;
        return true;
      }
    } else if (const Syntax constructor = g_.constructor(w);
               constructor != Syntax::Count && i + 1 < count) {
      const Token& next = tokens[i + 1];
      const bool inferred = next.is('#');
      // The type may be a class's or an interface's: zif_x=>ty( .
      std::size_t end = i + 1;
      while (end + 2 < count && tokens[end].kind == Token::Word &&
             (tokens[end + 1].is('=', '>') || tokens[end + 1].is('~')) &&
             tokens[end + 2].kind == Token::Word) {
        end += 2;
      }
      const bool typed =
          next.kind == Token::Word && next.blankBefore && Attached(tokens, count, end + 1, '(');
      if (inferred || typed) {
        pending_ = constructor;
        pendingOpen_ = inferred;
        typeName_ = typed;
        return true;
      }
    }
    if ((roles & WordRole::UnaryOperator) != 0) {
      f.phase = Phase::Primary;
      return true;
    }
  }
  pendingOpen_ = Attached(tokens, count, i + 1, '(');
  pending_ = Syntax::Call;
  return false;
}

void KeywordClassifier::open(Syntax syntax, char closer) {
  Frame frame;
  frame.state = g_.start(syntax);
  frame.closer = closer;
  frame.row = syntax == Syntax::Value;
  frames_.push_back(frame);
}

void KeywordClassifier::close(char closer) {
  for (std::size_t n = frames_.size(); n > 1; --n) {
    if (frames_[n - 1].closer == closer) {
      for (std::size_t k = n - 1; k < frames_.size(); ++k) host_ -= frames_[k].host ? 1 : 0;
      frames_.resize(n - 1);
      Frame& parent = frames_.back();
      // What was closed is an operand: a call, an expression in parentheses.
      if (parent.phase == Phase::Primary) parent.phase = Phase::After;
      return;
    }
  }
}

// A frame that an addition opens without brackets (its logical expression: `ON a = b`,
// `WHERE c = d`) holds no comma of its own outside a list: where it is complete, a comma after
// its operand ends it and belongs to the frame around, between the elements of that one's list
// (WITH ASSOCIATIONS ( JOIN … ON …, JOIN … )). The statement's own frame, a list of operands and
// a frame in brackets go on after a comma with another operand.
bool KeywordClassifier::endsAtComma() const {
  const Frame& f = frames_.back();
  if (f.closer != 0 || f.list || frames_.size() < 2) return false;
  Frame probe = f;
  Complete(probe);
  return g_.at(probe.state).complete;
}

void KeywordClassifier::punctuation(const Token* tokens, std::size_t count, std::size_t i) {
  const Token& t = tokens[i];
  const char c = t.text[0];
  // %cid, %key, %control: the components that RAP's derived types add, after a selector.
  if (component_ && t.is('%') && i + 1 < count && tokens[i + 1].kind == Token::Word &&
      !tokens[i + 1].blankBefore) {
    return;
  }
  component_ = false;
  if (t.is('#')) return;  // VALUE #( : the '(' still opens the constructor's parentheses
  const bool attachedOpen = pendingOpen_;
  pendingOpen_ = false;
  // Selectors: what follows is a component of the operand before.
  if (t.is('-', '>') || t.is('=', '>') || t.is('~') ||
      (t.is('-') && !t.blankBefore && i + 1 < count && !tokens[i + 1].blankBefore &&
       (tokens[i + 1].kind == Token::Word || tokens[i + 1].is('%')) &&
       !(i > 0 && tokens[i - 1].is('*')))) {
    // (After a '*' it is none: flow logic's ON *-INPUT.)
    component_ = true;
    return;
  }
  if (t.length == 3 && c == '-') return;  // ->*: the operand is complete as it is
  // tab~* in ABAP SQL: all columns, complete as it is.
  if (sql_ && t.is('*') && !t.blankBefore && i > 0 && tokens[i - 1].is('~')) return;
  if (t.is('@')) {
    hostNext_ = Attached(tokens, count, i + 1, '(');  // @( … ): an ABAP expression in SQL
    return;
  }
  if (t.is('!')) return;
  if (t.is('%') && !t.blankBefore) return;  // a%: part of the name before it
  if (t.is('(')) typeName_ = false;
  if (t.is('(') || t.is('[')) {
    // After a complete condition a '(' with a blank before is no part of it: a row of VALUE.
    while (t.is('(') && t.blankBefore && !attachedOpen && frames_.size() > 1 &&
           frames_.back().closer == 0 && frames_.back().phase == Phase::After) {
      Frame probe = frames_.back();
      Complete(probe);
      if (!g_.at(probe.state).complete || g_.next(probe.state, PunctuationMarks().open) != nullptr)
        break;
      frames_.pop_back();
    }
    Frame& f = frames_.back();
    // A '(' right after a call's name or a constructor's type is theirs, not the statement's.
    if (t.is('(') && f.phase != Phase::Primary && !(attachedOpen && !t.blankBefore)) {
      Frame probe = f;
      Complete(probe);
      if (const Grammar::Transition* tr = g_.next(probe.state, PunctuationMarks().open);
          tr != nullptr) {
        f = probe;
        f.state = tr->target;
        return;
      }
    }
    // The brackets are an operand of this frame (or part of one being read).
    while (frames_.back().phase == Phase::None) {
      Frame& owner = frames_.back();
      const Grammar::Position& p = g_.at(owner.state);
      if (p.operand == Grammar::Operand::Condition) {
        owner.state = p.afterOperand;
        open(Syntax::Condition, 0);
        continue;
      }
      if (p.operand == Grammar::Operand::List) owner.list = true;
      owner.afterOperand = p.operand != Grammar::Operand::None ? p.afterOperand : owner.state;
      break;
    }
    Frame& owner = frames_.back();
    owner.phase = Phase::After;
    const bool host = hostNext_ && t.is('(');
    hostNext_ = false;
    if (host) {
      open(Syntax::Condition, ')');
      frames_.back().host = true;
      ++host_;
      return;
    }
    if (t.is('[')) {
      // In ABAP SQL a path expression's attributes: \_assoc[ … ].
      open(sql_ && host_ == 0 ? Syntax::SqlPath : Syntax::TableExpression, ']');
    } else if (attachedOpen && !t.blankBefore) {
      open(pending_, ')');
    } else if (attachedOpen) {
      open(pending_, ')');  // VALUE #( with a blank between: still the constructor's
    } else {
      open(owner.row ? Syntax::Value : Syntax::Condition, ')');
    }
    return;
  }
  if (t.is(')') || t.is(']')) {
    Frame& f = frames_.back();
    if (t.is(')')) {
      Frame probe = f;
      Complete(probe);
      if (probe.closer == 0) {
        if (const Grammar::Transition* tr = g_.next(probe.state, PunctuationMarks().close);
            tr != nullptr) {
          f = probe;
          f.state = tr->target;
          return;
        }
      }
    }
    close(c);
    return;
  }
  // An operator, or a mark that a statement names ('=' of a binding, '*' of SELECT *).
  const Grammar::Word mark = g_.punctuation(t.text, t.length);
  for (;;) {
    Frame& f = frames_.back();
    if (f.phase == Phase::Primary) return;  // a sign: -1, +x
    if (f.phase == Phase::After) {
      if ((t.length == 1 && c != '=' && c != '<' && c != '>') || t.is('*', '*') || t.is('&', '&')) {
        if (mark == 0 || g_.next(f.afterOperand, mark) == nullptr) {
          if (!(c == ',' && endsAtComma())) {
            f.phase = Phase::Primary;  // arithmetic: another operand follows
            return;
          }
        }
      }
      Complete(f);
    }
    if (mark != 0) {
      if (const Grammar::Transition* tr = g_.next(f.state, mark); tr != nullptr) {
        f.state = tr->target;
        return;
      }
    }
    const Grammar::Position& p = g_.at(f.state);
    if (f.closer == 0 && frames_.size() > 1 && p.complete) {
      frames_.pop_back();
      continue;
    }
    if (t.is('*') || t.is(',')) {
      if (t.is('*') && p.operand != Grammar::Operand::None) operand();  // SELECT *
      return;
    }
    if (p.operand == Grammar::Operand::Condition) {
      f.state = p.afterOperand;
      open(Syntax::Condition, 0);
      continue;
    }
    // A sign before the operand expected (DEFAULT -1); or any other operator, after which an
    // operand follows and the frame goes on where it was.
    f.afterOperand = p.operand != Grammar::Operand::None ? p.afterOperand : f.state;
    f.phase = Phase::Primary;
    return;
  }
}

}  // namespace zindle::abap
