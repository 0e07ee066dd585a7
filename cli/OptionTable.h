#pragma once

// Every option of `zindle` and every key of a `.zindle` file, in one table: the help, the
// command-line parser, the configuration files' keys, the merge of settings and --print-config
// follow from its rows, and a test holds the man page to it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/SourceText.h"

namespace zindle::cli {

struct Options;
struct Settings;
struct Glob;
class GlobList;

// What follows an option's name.
enum class Value {
  None,          // nothing: `--force`
  Ignored,       // nothing, and a value after '=' is let pass: `--help=x` is help
  Switch,        // on or off: `--indent` and `--no-indent`; `true` or `false` in a .zindle file
  Choice,        // one of the row's choices: `--literals=keep`
  Number,        // a whole number within the row's bounds: `--jobs=4`, `-j 4`, `-j4`
  Text,          // a path, a glob, a range: after '=' or as the next argument
  OptionalText,  // a text only after '=' (`--changed`, `--changed=REV`): the next argument is a
                 // path
};

// The help's groups, in the order it shows them.
enum class Section { Style, Files, Run };

// One value of an option or a key.
struct Choice {
  const char* option = nullptr;  // after "--NAME=" on the command line
  const char* key = nullptr;     // in a .zindle file; null where a file cannot say it
  int value = 0;
  const char* help = nullptr;  // of "--NAME=OPTION"
};

// What an option or a key gives its setter.
struct Given {
  int value = 0;         // the choice's, a switch's (1 on, 0 off), the number
  std::string text;      // a Text's or an OptionalText's, as given
  bool hasText = false;  // an OptionalText given with '='
  std::string origin;    // "--line-ends=crlf", "DIR/.zindle:3": what --print-config names
  std::string folder;    // the absolute folder a glob is relative to
};

// How a keyed row reaches its member of Settings: one value, that a nearer source replaces, or a
// list of globs, that add up.
struct Slot {
  void (*set)(Settings&, const Given&) = nullptr;
  // Merges: the nearer source's value replaces this one's; globs add up. Null: not merged.
  void (*take)(Settings& mine, const Settings& nearer) = nullptr;
  // Where it was set, for "set twice" in a file and for --print-config; null while unset, and
  // always for what may be given again.
  const std::string* (*setAt)(const Settings&) = nullptr;
  // A list's globs; null for one value.
  const GlobList& (*globs)(const Settings&) = nullptr;
};

struct Option {
  Section section = Section::Run;
  const char* name = nullptr;  // long, without "--"; null for a key of .zindle files alone
  char letter = 0;             // short, without "-"
  Value value = Value::None;
  const char* valueName = nullptr;  // of a Number or a Text in the help: "N", "GLOB"
  // A Choice's values; for a keyed None row the one value it stands for in a file.
  std::span<const Choice> choices = {};
  unsigned minimum = 0;  // of a Number
  unsigned maximum = 0;
  bool repeatable = false;  // each one given counts: all of them are kept
  // False for a style of ours: --like-window takes the window's rules, and refuses this.
  bool withWindow = true;
  const char* key = nullptr;  // in a .zindle file; rows of one key share its slot
  const Slot* slot = nullptr;
  // A one-value key's value in effect, for --print-config: what it says, or the default (on the
  // key's first row).
  int (*shown)(const Settings&, const TextRules&) = nullptr;
  std::span<const char* const> defaults = {};     // a list key's, shown when nothing gives one
  void (*set)(Options&, const Given&) = nullptr;  // what a run does, beside the style
  const char* help = nullptr;
  const char* offHelp = nullptr;  // a Switch's "--no-NAME"
};

std::span<const Option> OptionTable();

// The row of "--NAME", "--no-NAME" (a Switch; `off` tells) or "-L"; null if none.
const Option* FindOption(std::string_view spelled, bool& off);
// The rows of a .zindle key; empty if it is none.
std::vector<const Option*> KeyRows(std::string_view key);
// What a key takes in a file: a Switch's true and false, else the choices of its rows.
std::span<const Choice> KeyChoices(const Option& row);
// "a, b or c".
std::string ChoiceList(const std::vector<const char*>& names);

// `zindle --help`.
std::string HelpText();

}  // namespace zindle::cli
