#include "conversion/abap/Grammar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion/abap/Words.h"

namespace zindle::abap {

#if defined(ZINDLE_GRAMMAR_BUILDER)

namespace {

using namespace rows;

struct Row {
  const char* head;
  const char* additions;
  bool sql;  // ABAP SQL from after the head's first keywords
};

// The rows of words and their roles are the vocabulary's (Words.cpp).
#define WORD(word)
#define ROLE(role, words)
#define CONSTRUCTOR(syntax, words)
#define SQL_FUNCTION(word)
#define AGGREGATE(word)
#define WINDOW_FUNCTION(word)
#define SQL_WORD(word)
#define SQL_EXPRESSION(syntax, words)

constexpr Row kStatements[] = {
#define STATEMENT(head, additions, ...) {head, additions, RowRole{__VA_ARGS__}.sql},
#define EXPRESSION(name, head, additions)
#include "conversion/abap/grammar/Declarations.def"
#include "conversion/abap/grammar/Eml.def"
#include "conversion/abap/grammar/Processing.def"
#include "conversion/abap/grammar/Sql.def"
#undef STATEMENT
#undef EXPRESSION
};

// Dynpro flow logic's statements, a language of their own (FlowLogic.def).
constexpr Row kFlowStatements[] = {
#define FLOW(head, additions, ...) {head, additions, false},
#include "conversion/abap/grammar/FlowLogic.def"
#undef FLOW
};

struct ExpressionRow {
  Grammar::Syntax syntax;
  const char* name;
  const char* head;
  const char* additions;
};

constexpr ExpressionRow kExpressions[] = {
#define EXPRESSION(name, head, additions) {Grammar::Syntax::name, #name, head, additions},
#define STATEMENT(head, additions, ...)
#include "conversion/abap/grammar/Eml.def"
#include "conversion/abap/grammar/Expressions.def"
#include "conversion/abap/grammar/Sql.def"
#undef STATEMENT
#undef EXPRESSION
};

#undef WORD
#undef ROLE
#undef CONSTRUCTOR
#undef SQL_FUNCTION
#undef AGGREGATE
#undef WINDOW_FUNCTION
#undef SQL_WORD
#undef SQL_EXPRESSION

[[noreturn]] void Fail(const std::string& what, const char* row) {
  std::fprintf(stderr, "zindle: ABAP grammar: %s in \"%s\"\n", what.c_str(), row);
  std::abort();
}

}  // namespace

// Turns the rows into one automaton: each phrase into a chain of positions (an optional part is
// a way around it), each syntax's phrases into a loop, and sets of positions into states.
class GrammarBuilder {
 public:
  explicit GrammarBuilder(Grammar& grammar) : g_(grammar) {}

  void build() {
    // The vocabulary's words keep their numbers; the marks and any word only a row names follow.
    const Vocabulary& vocabulary = Vocabulary::Get();
    g_.vocabulary_ = &vocabulary;
    g_.names_ = vocabulary.names();
    g_.extended_ = vocabulary.words();
    g_.words_ = &g_.extended_;
    for (const char* mark : {"=",  "(",  ")",  "?=", "+=", "-=", "*=", "/=", "&&=", "<>", "<",
                             ">",  "<=", ">=", "><", "=<", ",",  "#",  "*",  "-",   "+",  "/",
                             "**", "&&", "&",  "[",  "]",  "~",  "@",  ":",  "?"}) {
      const Grammar::Word id = addWord(mark, true);
      marks_[mark] = id;
      const std::size_t length = std::char_traits<char>::length(mark);
      g_.marks_.emplace_back(Grammar::MarkKey(mark, length), id);
      if (length == 1) g_.singleMarks_[static_cast<unsigned char>(mark[0])] = id;
    }
    std::sort(g_.marks_.begin(), g_.marks_.end());
    // The syntaxes of statements: one for the rows that begin with the same word; ABAP's, and
    // dynpro flow logic's apart.
    const auto statements = [&](std::span<const Row> rowsOfLanguage,
                                std::map<Grammar::Word, std::vector<int>>& heads) {
      std::map<Grammar::Word, std::vector<const Row*>> byFirst;
      for (const Row& row : rowsOfLanguage) {
        const std::vector<std::string> head = SplitPhrase(row.head);
        if (head.empty() || !IsWordText(head[0])) Fail("a head without its first word", row.head);
        byFirst[wordFor(head[0])].push_back(&row);
      }
      for (const auto& [first, rows] : byFirst) {
        const int syntax = newSyntax();
        for (const Row* row : rows) {
          const std::vector<std::string> head = SplitPhrase(row->head);
          const std::vector<int> entry = phrase(head, syntax, row->head);
          if (row->sql) markSql(entry, head, row->head);
          add(heads[first], entry);
          additions(row->additions, syntax, 0);
        }
      }
    };
    statements(kStatements, statementHeads_);
    statements(kFlowStatements, flowHeads_);
    for (const ExpressionRow& row : kExpressions) {
      const int syntax = newSyntax();
      expressionSyntax_[static_cast<std::size_t>(row.syntax)] = syntax;
      std::vector<std::string> head = SplitPhrase(row.head);
      if (head.empty()) {
        syntaxes_[syntax].heads.push_back(Loop(syntax));
      } else {
        add(syntaxes_[syntax].heads, phrase(head, syntax, row.head));
      }
      additions(row.additions, syntax, 0);
    }
    // Positions: state 0 stands for none.
    g_.positions_.emplace_back();
    g_.statements_.assign(g_.names_.size(), 0);
    for (const auto& [first, heads] : statementHeads_)
      g_.statements_[first] = state(closure(heads));
    g_.flowStatements_.assign(g_.names_.size(), 0);
    for (const auto& [first, heads] : flowHeads_) g_.flowStatements_[first] = state(closure(heads));
    for (std::size_t s = 0; s < std::size(g_.syntaxes_); ++s) {
      if (expressionSyntax_[s] < 0) Fail("a syntax without its row", "Expressions.def");
      g_.syntaxes_[s] = state(closure(syntaxes_[expressionSyntax_[s]].heads));
    }
    while (!pending_.empty()) {
      const Grammar::State s = pending_.back();
      pending_.pop_back();
      expand(s);
    }
    g_.constructors_.assign(g_.names_.size(), Grammar::Syntax::Count);
    for (std::size_t w = 1; w < vocabulary.names().size(); ++w) {
      const std::string_view syntax = vocabulary.constructorSyntax(static_cast<Grammar::Word>(w));
      if (syntax.empty()) continue;
      const auto row = std::find_if(std::begin(kExpressions), std::end(kExpressions),
                                    [&](const ExpressionRow& e) { return syntax == e.name; });
      if (row == std::end(kExpressions)) Fail("no expression " + std::string(syntax), "");
      g_.constructors_[w] = row->syntax;
    }
    g_.sqlFunctions_.assign(g_.names_.size(), Grammar::Syntax::SqlFunction);
    for (std::size_t w = 1; w < vocabulary.names().size(); ++w) {
      const std::string_view syntax = vocabulary.sqlSyntax(static_cast<Grammar::Word>(w));
      if (syntax.empty()) continue;
      const auto row = std::find_if(std::begin(kExpressions), std::end(kExpressions),
                                    [&](const ExpressionRow& e) { return syntax == e.name; });
      if (row == std::end(kExpressions)) Fail("no expression " + std::string(syntax), "");
      g_.sqlFunctions_[w] = row->syntax;
    }
  }

 private:
  struct Node {
    bool keyword = true;
    bool first = false;  // of a phrase among the additions
    bool sql = false;    // ABAP SQL begins after it
    Grammar::Operand operand = Grammar::Operand::None;
    std::vector<Grammar::Word> words;
    std::vector<int> next;  // nodes, or Loop(syntax): back between the additions
  };
  struct Syntax {
    std::vector<int> heads;
    std::vector<int> additions;
  };
  // Each syntax's loop is a negative number among the nodes.
  static int Loop(int syntax) { return -1 - syntax; }

  static bool IsWordText(const std::string& text) {
    const auto c = static_cast<unsigned char>(text[0]);
    // %_HINTS and the like: obsolete additions, words that code never spells so today.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (c == '/' && text.size() > 1 && text[1] != '=') ||
           (c == '%' && text.size() > 1 && text[1] == '_');
  }

  // The last of the head's first keywords, after which ABAP SQL begins.
  void markSql(const std::vector<int>& entry, const std::vector<std::string>& head,
               const char* row) {
    if (entry.size() != 1 || entry[0] < 0) Fail("SQL after no keyword", row);
    int n = entry[0];
    for (std::size_t k = 1; k < head.size() && head[k] != "[" && IsWordText(head[k]); ++k) {
      const Node& node = nodes_[static_cast<std::size_t>(n)];
      if (node.next.size() != 1 || node.next[0] < 0) break;
      n = node.next[0];
    }
    nodes_[static_cast<std::size_t>(n)].sql = true;
  }

  Grammar::Word addWord(std::string_view text, bool mark) {
    if (!mark) {
      WordKey key;
      key.length = text.size();
      std::copy(text.begin(), text.end(), key.bytes);
      if (const std::uint32_t known = g_.extended_.find(key); known != 0) {
        return static_cast<Grammar::Word>(known);
      }
    }
    const auto id = static_cast<Grammar::Word>(g_.names_.size());
    g_.names_.emplace_back(text);
    if (!mark) g_.extended_.add(text, id);
    return id;
  }

  Grammar::Word wordFor(const std::string& text) {
    if (IsWordText(text)) {
      WordKey key;
      key.length = text.size();
      if (!key.fits()) Fail("a word too long: " + text, text.c_str());
      std::copy(text.begin(), text.end(), key.bytes);
      if (const std::uint32_t known = g_.extended_.find(key); known != 0) {
        return static_cast<Grammar::Word>(known);
      }
      if (std::find(g_.unknown_.begin(), g_.unknown_.end(), text) == g_.unknown_.end()) {
        g_.unknown_.push_back(text);
      }
      return addWord(text, false);
    }
    const auto found = marks_.find(text);
    if (found == marks_.end()) Fail("an unknown mark '" + text + "'", text.c_str());
    return found->second;
  }

  int newSyntax() {
    syntaxes_.emplace_back();
    return static_cast<int>(syntaxes_.size()) - 1;
  }

  static void add(std::vector<int>& to, const std::vector<int>& from) {
    for (const int n : from) {
      if (std::find(to.begin(), to.end(), n) == to.end()) to.push_back(n);
    }
  }

  // The additions of a row (phrases apart by ';'), and those of an expression it names <So>.
  void additions(std::string_view text, int syntax, int depth) {
    if (depth > 8) Fail("expressions that include each other", std::string(text).c_str());
    std::size_t at = 0;
    while (at <= text.size()) {
      std::size_t end = text.find(';', at);
      if (end == std::string_view::npos) end = text.size();
      const std::string part(text.substr(at, end - at));
      const std::vector<std::string> elements = SplitPhrase(part);
      if (elements.size() == 1 && elements[0].front() == '<' && elements[0].size() > 2 &&
          elements[0].back() == '>') {
        const std::string name = elements[0].substr(1, elements[0].size() - 2);
        bool found = false;
        for (const ExpressionRow& row : kExpressions) {
          if (name == row.name) {
            additions(row.additions, syntax, depth + 1);
            found = true;
          }
        }
        if (!found) Fail("no expression " + name, part.c_str());
      } else if (!elements.empty()) {
        const std::vector<int> starts = phrase(elements, syntax, part.c_str());
        for (const int n : starts) {
          if (n < 0) Fail("an addition that may be empty", part.c_str());
          nodes_[n].first = true;
        }
        add(syntaxes_[syntax].additions, starts);
      }
      at = end + 1;
    }
  }

  // The entry nodes of a phrase, whose last elements lead back between the additions.
  std::vector<int> phrase(const std::vector<std::string>& elements, int syntax, const char* row) {
    std::size_t at = 0;
    std::vector<int> entry = sequence(elements, at, {Loop(syntax)}, row);
    if (at != elements.size()) Fail("an unbalanced ']'", row);
    return entry;
  }

  // Compiles elements from `at` to the end or to a ']' that closes them, back to front.
  std::vector<int> sequence(const std::vector<std::string>& elements, std::size_t& at,
                            std::vector<int> next, const char* row) {
    struct Item {
      std::size_t begin;
      std::size_t end;
      bool optional;
    };
    std::vector<Item> items;
    while (at < elements.size() && elements[at] != "]") {
      if (elements[at] == "[") {
        const std::size_t begin = ++at;
        int depth = 1;
        while (at < elements.size() && depth > 0) {
          if (elements[at] == "[") ++depth;
          if (elements[at] == "]") --depth;
          ++at;
        }
        if (depth != 0) Fail("an unbalanced '['", row);
        items.push_back({begin, at - 1, true});
      } else {
        items.push_back({at, at + 1, false});
        ++at;
      }
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (item->optional) {
        std::size_t inner = item->begin;
        const std::vector<std::string> part(elements.begin() + item->begin,
                                            elements.begin() + item->end);
        std::size_t partAt = 0;
        std::vector<int> entry = sequence(part, partAt, next, row);
        static_cast<void>(inner);
        add(entry, next);
        next = entry;
      } else {
        next = {node(elements[item->begin], next, row)};
      }
    }
    return next;
  }

  int node(const std::string& element, const std::vector<int>& next, const char* row) {
    // A mark written before a word without a blank (MOVE a ?TO b): the mark, then the word.
    if (element.size() > 1 && element[0] == '?' && IsWordText(element.substr(1))) {
      Node mark;
      mark.next = {node(element.substr(1), next, row)};
      mark.words.push_back(wordFor(element.substr(0, 1)));
      nodes_.push_back(std::move(mark));
      return static_cast<int>(nodes_.size()) - 1;
    }
    Node n;
    n.next = next;
    if (element == "@") {
      n.keyword = false;
      n.operand = Grammar::Operand::Expression;
    } else if (element == "@...") {
      n.keyword = false;
      n.operand = Grammar::Operand::List;
    } else if (element == "%") {
      n.keyword = false;
      n.operand = Grammar::Operand::Name;
    } else if (element == "?") {
      n.keyword = false;
      n.operand = Grammar::Operand::Condition;
    } else {
      std::size_t at = 0;
      while (at <= element.size()) {
        std::size_t end = element.find('|', at);
        // "|" alone, or a trailing one, is no alternative.
        if (end == std::string::npos || element.size() == 1) end = element.size();
        const std::string alternative = element.substr(at, end - at);
        if (alternative.empty()) Fail("an empty alternative", row);
        n.words.push_back(wordFor(alternative));
        at = end + 1;
      }
    }
    nodes_.push_back(std::move(n));
    return static_cast<int>(nodes_.size()) - 1;
  }

  // The nodes with every loop replaced by its syntax's additions; the loop stays to say that the
  // statement may end there.
  std::vector<int> closure(const std::vector<int>& set) {
    // Marks instead of searches: the additions of a large statement are hundreds of nodes.
    if (seen_.size() < nodes_.size() + syntaxes_.size()) {
      seen_.assign(nodes_.size() + syntaxes_.size(), 0);
    }
    ++generation_;
    std::vector<int> out;
    const auto take = [&](int n) {
      std::uint32_t& mark = seen_[static_cast<std::size_t>(n < 0 ? nodes_.size() - 1 - n : n)];
      if (mark == generation_) return;
      mark = generation_;
      out.push_back(n);
    };
    for (const int n : set) {
      take(n);
      if (n < 0) {
        for (const int a : syntaxes_[-1 - n].additions) take(a);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  Grammar::State state(std::vector<int>&& set) {
    const auto [found, added] =
        states_.try_emplace(std::move(set), static_cast<Grammar::State>(g_.positions_.size()));
    if (!added) return found->second;
    if (g_.positions_.size() >= 0xFFFF) Fail("too many positions", "");
    g_.positions_.emplace_back();
    sets_.push_back(&found->first);  // the map's keys stay where they are
    pending_.push_back(found->second);
    return found->second;
  }

  void expand(Grammar::State s) {
    const std::vector<int>& set = *sets_[s - 1];
    // Every keyword of the set with the node it stands in, grouped by word.
    std::vector<std::pair<Grammar::Word, int>> edges;
    std::vector<int> operandTarget;
    Grammar::Operand operand = Grammar::Operand::None;
    bool complete = false;
    for (const int n : set) {
      if (n < 0) {
        complete = true;
        continue;
      }
      const Node& node = nodes_[n];
      if (node.keyword) {
        for (const Grammar::Word w : node.words) edges.emplace_back(w, n);
      } else {
        operandTarget.insert(operandTarget.end(), node.next.begin(), node.next.end());
        // A condition holds operands and a list is one: the widest wins where they meet.
        if (Rank(node.operand) > Rank(operand)) operand = node.operand;
      }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<Grammar::Transition> transitions;
    std::vector<int> target;
    for (std::size_t at = 0; at < edges.size();) {
      const Grammar::Word w = edges[at].first;
      bool first = false;
      bool sql = false;
      target.clear();
      for (; at < edges.size() && edges[at].first == w; ++at) {
        const Node& node = nodes_[edges[at].second];
        target.insert(target.end(), node.next.begin(), node.next.end());
        first |= node.first;
        sql |= node.sql;
      }
      transitions.push_back({w, state(closure(target)), first, sql});
    }
    const Grammar::State afterOperand = operandTarget.empty() ? 0 : state(closure(operandTarget));
    Grammar::Position& position = g_.positions_[s];
    position.first = static_cast<std::uint32_t>(g_.transitions_.size());
    position.count = static_cast<std::uint16_t>(transitions.size());
    position.afterOperand = afterOperand;
    position.operand = operand;
    position.complete = complete;
    g_.transitions_.insert(g_.transitions_.end(), transitions.begin(), transitions.end());
  }

  static int Rank(Grammar::Operand operand) {
    switch (operand) {
      case Grammar::Operand::None:
        return 0;
      case Grammar::Operand::Name:
        return 1;
      case Grammar::Operand::List:
        return 2;
      case Grammar::Operand::Expression:
        return 3;
      case Grammar::Operand::Condition:
        return 4;
    }
    return 0;
  }

  Grammar& g_;
  std::map<std::string, Grammar::Word> marks_;
  std::vector<Node> nodes_;
  std::vector<Syntax> syntaxes_;
  std::map<Grammar::Word, std::vector<int>> statementHeads_;
  std::map<Grammar::Word, std::vector<int>> flowHeads_;
  std::vector<int> expressionSyntax_ =
      std::vector<int>(static_cast<std::size_t>(Grammar::Syntax::Count), -1);
  struct SetHash {
    std::size_t operator()(const std::vector<int>& set) const noexcept {
      std::size_t h = set.size();
      for (const int n : set) h = (h ^ static_cast<std::size_t>(n)) * 0x9E3779B97F4A7C15ull;
      return h;
    }
  };
  std::unordered_map<std::vector<int>, Grammar::State, SetHash> states_;
  std::vector<std::uint32_t> seen_;  // by node, then by syntax's loop: the closure's marks
  std::uint32_t generation_ = 0;
  std::vector<const std::vector<int>*> sets_;  // by state, from 1: the keys of states_
  std::vector<Grammar::State> pending_;
};

Grammar::Grammar() { GrammarBuilder(*this).build(); }

// The automaton as C++ data, which the program's own build compiles in: built at every start it
// would cost more than a small file's whole conversion.
void Grammar::writeTables(std::FILE* out) const {
  const auto words = [&](const std::vector<std::string>& texts) {
    std::fprintf(out, "{\"\"");  // one more, so that no array is empty
    for (const std::string& text : texts) std::fprintf(out, ",\"%s\"", text.c_str());
    std::fprintf(out, "}");
  };
  std::fprintf(out, "// Generated from grammar/*.def by tools/grammar-tables; do not edit.\n");
  std::fprintf(out, "namespace tables {\n");
  std::fprintf(out, "constexpr std::size_t kVocabularyWords = %zu;\n", vocabulary_->names().size());
  std::fprintf(out, "constexpr const char* kNames[] = ");
  words(names_);
  std::fprintf(out, ";\nconstexpr const char* kUnknown[] = ");
  words(unknown_);
  std::fprintf(out, ";\nconstexpr std::pair<std::uint32_t, Grammar::Word> kMarks[] = {");
  for (const auto& [key, id] : marks_) std::fprintf(out, "{%uu,%u},", key, id);
  std::fprintf(out, "};\nconstexpr Grammar::Word kSingleMarks[256] = {");
  for (const Word w : singleMarks_) std::fprintf(out, "%u,", w);
  std::fprintf(out, "};\nconstexpr Grammar::Position kPositions[] = {\n");
  for (const Position& p : positions_) {
    std::fprintf(out, "{%u,%u,%u,Grammar::Operand{%u},%s},\n", p.first, p.count, p.afterOperand,
                 static_cast<unsigned>(p.operand), p.complete ? "true" : "false");
  }
  std::fprintf(out, "};\nconstexpr Grammar::Transition kTransitions[] = {\n");
  for (const Transition& t : transitions_) {
    std::fprintf(out, "{%u,%u,%d,%d},\n", t.word, t.target, t.startsAddition ? 1 : 0,
                 t.startsSql ? 1 : 0);
  }
  std::fprintf(out, "};\nconstexpr Grammar::State kStatements[] = {");
  for (const State st : statements_) std::fprintf(out, "%u,", st);
  std::fprintf(out, "};\nconstexpr Grammar::State kFlowStatements[] = {");
  for (const State st : flowStatements_) std::fprintf(out, "%u,", st);
  std::fprintf(out, "};\nconstexpr Grammar::State kSyntaxes[] = {");
  for (const State st : syntaxes_) std::fprintf(out, "%u,", st);
  std::fprintf(out, "};\nconstexpr Grammar::Syntax kConstructors[] = {");
  for (const Syntax c : constructors_)
    std::fprintf(out, "Grammar::Syntax{%u},", static_cast<unsigned>(c));
  std::fprintf(out, "};\nconstexpr Grammar::Syntax kSqlFunctions[] = {");
  for (const Syntax c : sqlFunctions_)
    std::fprintf(out, "Grammar::Syntax{%u},", static_cast<unsigned>(c));
  std::fprintf(out, "};\n}  // namespace tables\n");
}

#else

#include "conversion/abap/GrammarTables.inc"

Grammar::Grammar() {
  const Vocabulary& vocabulary = Vocabulary::Get();
  // The tables come from the same rows as the vocabulary, by the same build.
  if (vocabulary.names().size() != tables::kVocabularyWords) std::abort();
  vocabulary_ = &vocabulary;
  words_ = &vocabulary.words();
  if (std::size(tables::kUnknown) > 1) {
    extended_ = vocabulary.words();
    words_ = &extended_;
  }
  names_.assign(std::begin(tables::kNames) + 1, std::end(tables::kNames));
  unknown_.assign(std::begin(tables::kUnknown) + 1, std::end(tables::kUnknown));
  marks_.assign(std::begin(tables::kMarks), std::end(tables::kMarks));
  std::copy(std::begin(tables::kSingleMarks), std::end(tables::kSingleMarks), singleMarks_);
  positions_.assign(std::begin(tables::kPositions), std::end(tables::kPositions));
  transitions_.assign(std::begin(tables::kTransitions), std::end(tables::kTransitions));
  statements_.assign(std::begin(tables::kStatements), std::end(tables::kStatements));
  flowStatements_.assign(std::begin(tables::kFlowStatements), std::end(tables::kFlowStatements));
  std::copy(std::begin(tables::kSyntaxes), std::end(tables::kSyntaxes), syntaxes_);
  constructors_.assign(std::begin(tables::kConstructors), std::end(tables::kConstructors));
  sqlFunctions_.assign(std::begin(tables::kSqlFunctions), std::end(tables::kSqlFunctions));
  // The words that only a row names follow the vocabulary's and the marks.
  for (const std::string& word : unknown_) {
    const auto id = std::find(names_.begin(), names_.end(), word) - names_.begin();
    extended_.add(word, static_cast<std::uint32_t>(id));
  }
}

#endif

const Grammar& Grammar::Get() {
  static const Grammar grammar;
  return grammar;
}

Grammar::Word Grammar::longerMark(const char* text, std::size_t length) const noexcept {
  const std::uint32_t key = MarkKey(text, length);
  const auto found =
      std::lower_bound(marks_.begin(), marks_.end(), key,
                       [](const auto& mark, std::uint32_t k) { return mark.first < k; });
  return found != marks_.end() && found->first == key ? found->second : 0;
}

Grammar::Word Grammar::word(std::string_view upper) const noexcept {
  WordKey key;
  key.length = upper.size();
  if (!key.fits()) return 0;
  std::copy(upper.begin(), upper.end(), key.bytes);
  return static_cast<Word>(words_->find(key));
}

}  // namespace zindle::abap
