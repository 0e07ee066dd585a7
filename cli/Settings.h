#pragma once

// The style settings of a run and where each came from: the command line, the `.zindle` files of
// a file's folder and the folders above it, or the defaults.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/Paths.h"
#include "conversion/SourceText.h"

namespace zindle::cli {

enum class CaseMode { Upper, Lower, KeywordsUpper, KeywordsLower, Keep };
// What a keyword case does to the other words: the other case, or nothing.
enum class NameCase { Other, Keep };

template <typename T>
struct Setting {
  std::optional<T> value;
  std::string origin;  // "DIR/.zindle:LINE" or the option as given
};

struct Glob {
  PathGlob glob;
  std::string origin;
};

// Globs in the order their sources were taken, farthest first. A folder's merged list shares
// the one of the folder above and adds its own, so that a deep tree costs what its files say,
// not that times its depth.
class GlobList {
 public:
  void push_back(Glob glob) { own_.push_back(std::move(glob)); }
  // Those of `nearer` after these.
  void append(const GlobList& nearer);
  bool empty() const noexcept { return size_ == 0 && own_.empty(); }
  std::size_t size() const noexcept { return size_ + own_.size(); }
  const Glob& operator[](std::size_t at) const { return *items()[at]; }
  // Each glob, farthest first.
  std::vector<const Glob*> items() const;

 private:
  struct Chunk {
    std::shared_ptr<const Chunk> before;
    std::vector<Glob> globs;
  };
  std::shared_ptr<const Chunk> shared_;
  std::size_t size_ = 0;  // in the shared chunks
  std::vector<Glob> own_;
};

// What one source says, or what several say merged.
struct Settings {
  Setting<CaseMode> caseMode;
  Setting<CodeRule> literals;
  Setting<LineEnds> lineEnds;
  Setting<bool> indent;
  Setting<bool> flatScreenBlocks;
  Setting<bool> keepGenerated;
  // The layout: a preset, then each rule by itself (LayoutRules' values).
  Setting<int> layout;
  Setting<int> spaces;
  Setting<int> missingSpaces;
  Setting<int> statementsPerLine;
  Setting<bool> keepOneLiners;
  Setting<int> blankLines;
  Setting<int> brackets;
  Setting<bool> declarationsApart;
  Setting<NameCase> names;
  GlobList includes;
  GlobList excludes;
  bool root = false;
  bool fromFile = false;  // a configuration file said something here

  // Each setting that `nearer` makes replaces this one's; globs add up (as the option table's
  // slots say).
  void takeFrom(const Settings& nearer);
};

// A configuration file that cannot be followed; its message names the file and line.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings of a configuration file's text; `name` is the file as messages show it, `folder`
// the absolute folder its path globs are relative to.
Settings ParseConfig(std::string_view text, const std::string& name, const std::string& folder);

// The case that applies: the one set; else none when indentation alone is asked for, upper case
// where literals are re-cased (the window's rule of code), else keywords upper.
CaseMode CaseInEffect(const Settings& settings);
// Whether statements are re-indented: as set; else only where nothing chose a case or literals
// (the default style is the pretty printer's, keywords upper and indentation).
bool IndentInEffect(const Settings& settings);

// This build's version, as --version shows it and required-version is held to.
extern const char* const kVersion;
// Whether a required-version's text accepts the version: "3", "3.1", "3.1.0" (the version begins
// so), or ">=" with one of those. Throws ConfigError naming `origin` for a text of another form.
bool VersionAccepts(std::string_view required, std::string_view version, const std::string& origin);

// The conversion rules the settings give (the off switch on), defaults where they say nothing.
// The layout rules in effect: the preset, then each rule's own setting.
abap::LayoutRules LayoutOf(const Settings& settings);
// Throws ConfigError where they cannot go together across sources (names kept without a keyword
// case).
TextRules RulesOf(const Settings& settings);

// The settings as lines of a configuration file, each with where it came from.
std::string Describe(const Settings& settings);

// The name of the configuration file in a folder.
extern const char* const kConfigName;

// The merged configuration of every folder asked about, each read once; or, given `only` (the
// path of a configuration file), that file's settings for every folder, no .zindle read.
class ConfigFiles {
 public:
  explicit ConfigFiles(std::string only = {}) : only_(std::move(only)) {}

  // The settings of the `.zindle` files that apply in the absolute folder. `hasFile`: whether
  // the folder holds one, when the caller knows. Throws ConfigError.
  const Settings& of(const std::string& folder, std::optional<bool> hasFile = std::nullopt);

 private:
  std::string only_;
  std::unordered_map<std::string, std::unique_ptr<Settings>> merged_;
};

}  // namespace zindle::cli
