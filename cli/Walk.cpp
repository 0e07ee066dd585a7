#include "cli/Walk.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "cli/GitChanges.h"
#include "cli/GitIgnore.h"
#include "cli/Paths.h"
#include "cli/Settings.h"
#include "cli/System.h"

namespace zindle::cli {

namespace {

struct FileIdHash {
  std::size_t operator()(const FileId& id) const noexcept {
    return std::hash<unsigned long long>{}(id.file * 31 + id.device);
  }
};

std::string Reason(std::string_view what, int error) {
  return std::string(what) + ": " + SystemMessage(error);
}

// The folder part of a path as given, "." for a bare name.
std::string FolderOfGiven(const std::string& path) {
  const std::string_view name = BaseName(path);
  if (name.size() == path.size()) return ".";
  std::string folder = path.substr(0, path.size() - name.size());
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

// The glob that leaves the path out, if any: one that matches it, or, for a named file, one of
// the folders it is in (below the glob's own folder).
const Glob* ExcludedBy(const Settings& settings, const std::string& absolute, bool folder,
                       bool withFolders) {
  for (const Glob* glob : settings.excludes.items()) {
    if (glob->glob.matches(absolute, folder)) return glob;
    if (!withFolders) continue;
    std::string relative;
    for (std::string above = ParentFolder(absolute);
         !above.empty() && RelativePath(above, glob->glob.base(), relative);
         above = ParentFolder(above)) {
      if (glob->glob.matches(above, true)) return glob;
    }
  }
  return nullptr;
}

// A version control system's own folder: its files are its copies, never sources to convert.
bool IsVersionControlFolder(std::string_view name) {
  const auto is = [&](std::string_view folder) {
    return name.size() == folder.size() &&
           std::equal(name.begin(), name.end(), folder.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
           });
  };
  return is(".git") || is(".svn") || is(".hg");
}

bool Included(const Settings& settings, const std::string& absolute) {
  if (settings.includes.empty()) {
    const std::string_view name = BaseName(absolute);
    return GlobMatches("*.abap", name) || GlobMatches("*.abp", name);
  }
  const std::vector<const Glob*> includes = settings.includes.items();
  return std::any_of(includes.begin(), includes.end(),
                     [&](const Glob* glob) { return glob->glob.matches(absolute, false); });
}

class Collector {
 public:
  explicit Collector(const Options& options)
      : options_(options),
        configs_(options.configFile),
        changes_(options.changedSince.value_or("HEAD")) {
    if (options.likeWindow) {
      // The rules live with the jobs that point to them, not in this collector.
      list_.rules.push_back(TextRules{.choice = options.windowChoice,
                                      .lineEnds = LineEnds::Window,
                                      .codeRule = CodeRule::FirstQuote,
                                      .caseStyle = CaseStyle::AllCode});
      window_ = &list_.rules.back();
    }
  }

  JobList collect() {
    try {
      collectEach();
    } catch (const Stopped&) {
      return {};  // nothing is started; the run tells it was interrupted
    }
    return std::move(list_);
  }

  // Nothing is written while the jobs are collected: an interrupt stops it where it is.
  struct Stopped {};
  static void stopIfInterrupted() {
    if (Interrupted() != 0) throw Stopped{};
  }

  void collectEach() {
    for (const std::string& path : options_.paths) {
      stopIfInterrupted();
      if (path == "-") {
        standardInput();
      } else if (IsFolder(path)) {
        walkRoot(path);
      } else {
        named(path);
      }
    }
    if (!options_.lines.empty()) {
      for (Job& job : list_.jobs) {
        job.someLines = true;
        job.lines = options_.lines;
      }
    }
    once();
    if (options_.changedSince) onlyChanged();
  }

  std::string describe(const std::string& path) {
    const std::string folder = AbsolutePath(FolderOfGiven(path));
    if (folder.empty()) return "zindle: " + path + ": no such folder\n";
    const Folder& here = folderOf(folder);
    const std::string absolute = Joined(folder, BaseName(path));
    std::string text = "# " + path + "\n";
    if (options_.likeWindow) {
      text += "# --like-window: the window's rules, no .zindle file read\n";
    } else {
      text += Describe(here.settings);
    }
    const Glob* by = ExcludedBy(here.settings, absolute, IsFolder(path), true);
    text += by == nullptr ? "# excluded: no\n"
                          : "# excluded: yes, by " + by->glob.text() + " (" + by->origin + ")\n";
    if (!GitIgnore::Supported()) {
      text += "# ignored by git: not known to this build\n";
    } else if (options_.useIgnore) {
      text += std::string("# ignored by git: ") +
              (git_.ignored(absolute, IsFolder(path)) ? "yes" : "no") + "\n";
    }
    return text;
  }

 private:
  struct Folder {
    Settings settings;
    const TextRules* rules;
  };

  // A file reached by several names (hard links, a link and its target, a path given twice) is
  // converted once, under the first: two saves of one file would race each other.
  void once() {
    std::unordered_set<FileId, FileIdHash> seen;
    std::erase_if(list_.jobs, [&](const Job& job) {
      FileId id;
      return job.kind == Job::Kind::Convert && !job.standardInput && IdentifyFile(job.path, id) &&
             !seen.insert(id).second;
    });
  }

  // Each file takes only its changed lines; one without any is left out.
  void onlyChanged() {
    std::vector<Job> kept;
    for (Job& job : list_.jobs) {
      stopIfInterrupted();
      if (job.kind != Job::Kind::Convert) {
        kept.push_back(std::move(job));
        continue;
      }
      const std::string& name = job.standardInput ? options_.stdinName : job.path;
      const std::string folder = AbsolutePath(FolderOfGiven(name));
      std::string error;
      switch (changes_.changes(Joined(folder, BaseName(name)), job.lines, error)) {
        case GitChanges::Answer::Unchanged:
          if (job.standardInput) {
            job.kind = Job::Kind::Unchanged;
            kept.push_back(std::move(job));
          }
          break;
        case GitChanges::Answer::Lines:
          job.someLines = true;
          kept.push_back(std::move(job));
          break;
        case GitChanges::Answer::Whole:
          kept.push_back(std::move(job));
          break;
        case GitChanges::Answer::Failed:
          job.kind = Job::Kind::Failure;
          job.message = job.path + ": --changed: " + error;
          kept.push_back(std::move(job));
          break;
      }
    }
    list_.jobs = std::move(kept);
  }

  const Folder& folderOf(const std::string& absolute, std::optional<bool> hasConfig = {}) {
    if (const auto found = folders_.find(absolute); found != folders_.end()) return found->second;
    stopIfInterrupted();
    Folder folder;
    if (options_.useConfig && !absolute.empty()) folder.settings = configs_.of(absolute, hasConfig);
    folder.settings.takeFrom(options_.commandLine);
    if (options_.likeWindow) {
      folder.rules = window_;
    } else {
      list_.rules.push_back(RulesOf(folder.settings));
      folder.rules = &list_.rules.back();
    }
    return folders_.emplace(absolute, std::move(folder)).first->second;
  }

  bool ignored(const std::string& absolute, bool folder) {
    return options_.useIgnore && git_.ignored(absolute, folder);
  }

  void add(Job::Kind kind, std::string path, std::string message, const TextRules* rules) {
    Job job;
    job.kind = kind;
    job.path = std::move(path);
    job.message = std::move(message);
    job.rules = rules;
    list_.jobs.push_back(std::move(job));
  }

  void standardInput() {
    if (options_.stdinName.empty()) {
      add(Job::Kind::Convert, "-", {}, folderOf(AbsolutePath(".")).rules);
    } else {
      // Standard input is the named file in everything but where its bytes come from.
      const std::string& name = options_.stdinName;
      const std::string folder = AbsolutePath(FolderOfGiven(name));
      const Folder& here = folderOf(folder);
      const bool left = !folder.empty() && !options_.force &&
                        (ExcludedBy(here.settings, Joined(folder, BaseName(name)), false, true) ||
                         ignored(Joined(folder, BaseName(name)), false));
      add(left ? Job::Kind::Unchanged : Job::Kind::Convert, name, {}, here.rules);
    }
    list_.jobs.back().standardInput = true;
  }

  void named(const std::string& path) {
    // The folder as given, not the one a link leads to: its .zindle is the one the user sees.
    const std::string folder = AbsolutePath(FolderOfGiven(path));
    const Folder& here = folderOf(folder);
    if (!folder.empty() && !options_.force) {
      const std::string absolute = Joined(folder, BaseName(path));
      if (ExcludedBy(here.settings, absolute, false, true) || ignored(absolute, false)) return;
      // `zindle src/*` names the metadata beside the sources too: told, not converted, no
      // failure.
      if (!Included(here.settings, absolute)) {
        add(Job::Kind::Notice, path, path + ": not an ABAP file (use --force to convert it)", {});
        return;
      }
      // Where a link leads is not up to whoever made it: see the README.
      if (IsLink(path)) {
        add(Job::Kind::Failure, path,
            path + ": a symbolic link; --force converts the file it leads to", {});
        return;
      }
    }
    // What is wrong with it shows when it is opened.
    add(Job::Kind::Convert, path, {}, here.rules);
  }

  void walkRoot(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kSeparator)) {
      folder.pop_back();
    }
    found_ = 0;
    leftOut_ = false;
    root_ = AbsolutePath(folder);
    resolvedRoot_ = ResolvedPath(folder);
    walk(folder, root_);
    if (found_ == 0 && !leftOut_) add(Job::Kind::Failure, path, "no ABAP files under " + path, {});
  }

  // A folder being walked: its entries in order, and how far the walk has come.
  struct Level {
    std::string shown;
    std::string absolute;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
    const Folder* here = nullptr;
  };

  // Depth first, on a stack of its own: a tree as deep as paths go must not exhaust the thread's.
  void walk(const std::string& shown, const std::string& absolute) {
    std::vector<Level> levels;
    enter(levels, shown, absolute);
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next == level.entries.size()) {
        levels.pop_back();
        continue;
      }
      const FolderEntry& entry = level.entries[level.next++];
      stopIfInterrupted();
      const Folder& here = *level.here;
      std::string path = Joined(level.shown, entry.name);
      std::string inside = Joined(level.absolute, entry.name);
      if (entry.folder) {
        if (IsVersionControlFolder(entry.name)) continue;
        if (ExcludedBy(here.settings, inside, true, false) || ignored(inside, true)) {
          leftOut_ = true;
          continue;
        }
        enter(levels, std::move(path), std::move(inside));  // `level` and `entry` go stale
      } else if (IsLeftOver(entry.name)) {
        add(Job::Kind::Notice, path, path + ": left over from an interrupted run", {});
      } else if (Included(here.settings, inside)) {
        // Anything with a matching name is taken, so that what is wrong with it (a FIFO, a
        // dangling link) is reported when it is opened.
        ++found_;
        if (ExcludedBy(here.settings, inside, false, false) || ignored(inside, false)) {
          leftOut_ = true;
          continue;
        }
        if (entry.link && !inTree(path)) {
          add(Job::Kind::Notice, path, path + ": a link out of " + root_ + "; not followed", {});
          leftOut_ = true;
          continue;
        }
        add(Job::Kind::Convert, path, {}, here.rules);
      }
    }
  }

  void enter(std::vector<Level>& levels, std::string shown, std::string absolute) {
    Level level;
    level.shown = std::move(shown);
    level.absolute = std::move(absolute);
    int error = 0;
    if (!ListFolder(level.shown, level.entries, error)) {
      add(Job::Kind::Failure, level.shown, level.shown + ": " + Reason("cannot read folder", error),
          {});
      leftOut_ = true;  // whatever it holds is not known
      if (level.entries.empty()) return;
    }
    std::sort(level.entries.begin(), level.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    const bool hasConfig =
        std::any_of(level.entries.begin(), level.entries.end(),
                    [](const FolderEntry& e) { return !e.folder && e.name == kConfigName; });
    level.here = &folderOf(level.absolute, hasConfig);
    levels.push_back(std::move(level));
  }

  // Whether a link found in the walk leads into the folder walked. One that leads nowhere is
  // taken: opening it fails and says so, and writes nothing.
  bool inTree(const std::string& link) const {
    const std::string target = ResolvedPath(link);
    std::string relative;
    return target.empty() || RelativePath(target, resolvedRoot_, relative);
  }

  const Options& options_;
  ConfigFiles configs_;
  JobList list_;
  std::string root_;          // the folder walked, absolute
  std::string resolvedRoot_;  // and with every link on its way resolved
  GitIgnore git_;
  GitChanges changes_;
  std::unordered_map<std::string, Folder> folders_;
  const TextRules* window_ = nullptr;
  std::size_t found_ = 0;
  bool leftOut_ = false;
};

}  // namespace

JobList CollectJobs(const Options& options) { return Collector(options).collect(); }

bool Excluded(const Settings& settings, const std::string& absolute) {
  return ExcludedBy(settings, absolute, false, true) != nullptr;
}

std::string DescribeSettings(const Options& options, const std::string& path) {
  return Collector(options).describe(path);
}

}  // namespace zindle::cli
