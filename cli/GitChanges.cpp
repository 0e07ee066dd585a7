#include "cli/GitChanges.h"

#include <git2.h>

#include <map>
#include <unordered_map>
#include <utility>

#include "cli/GitRepository.h"
#include "cli/Paths.h"

namespace zindle::cli {

namespace {

std::string LastError(const char* what) {
  const git_error* error = git_error_last();
  return std::string(what) + (error != nullptr && error->message != nullptr
                                  ? std::string(": ") + error->message
                                  : std::string());
}

}  // namespace

struct GitChanges::Trees {
  // One work tree's diff against the revision: each changed file's new lines, by path from it.
  struct Tree {
    std::string workdir;  // without its last '/'
    std::string error;    // why nothing is known here
    struct File {
      bool whole = false;
      bool conflicted = false;  // its lines are not known until the merge is resolved
      std::vector<LineRange> lines;
    };
    std::map<std::string, File> files;
  };
  std::vector<std::unique_ptr<Tree>> trees;
  std::unordered_map<std::string, Tree*> byFolder;
  bool initialised = false;

  ~Trees() {
    if (initialised) git_libgit2_shutdown();
  }

  static int OnFile(const git_diff_delta* delta, float, void* payload) {
    auto& files = static_cast<Tree*>(payload)->files;
    if (delta->status == GIT_DELTA_DELETED || delta->new_file.path == nullptr) return 0;
    Tree::File& file = files[delta->new_file.path];
    file.whole = delta->status == GIT_DELTA_ADDED || delta->status == GIT_DELTA_UNTRACKED;
    return 0;
  }

  static int OnHunk(const git_diff_delta* delta, const git_diff_hunk* hunk, void* payload) {
    auto& files = static_cast<Tree*>(payload)->files;
    if (delta->new_file.path == nullptr || hunk->new_lines <= 0) return 0;  // only taken away
    const auto first = static_cast<std::size_t>(hunk->new_start - 1);
    files[delta->new_file.path].lines.push_back(
        {first, first + static_cast<std::size_t>(hunk->new_lines) - 1});
    return 0;
  }

  Tree* open(const std::string& folder, const std::string& revision) {
    if (const auto found = byFolder.find(folder); found != byFolder.end()) return found->second;
    if (!initialised) git_libgit2_init(), initialised = true;
    auto tree = std::make_unique<Tree>();
    git_repository* repository = nullptr;
    const int opened = git_repository_open_ext(&repository, folder.c_str(), 0, nullptr);
    std::string where;
    const std::string refused = opened == 0 ? std::string() : GitRefusal(folder, opened, where);
    if (!refused.empty()) {
      tree->error = where + ": git refuses this repository (" + refused + ")";
    } else if (opened != 0 || git_repository_workdir(repository) == nullptr) {
      tree->error = "not in a git work tree";
    } else {
      tree->workdir = git_repository_workdir(repository);
      while (tree->workdir.size() > 1 && tree->workdir.back() == '/') tree->workdir.pop_back();
      for (const auto& known : trees) {
        if (known->workdir == tree->workdir) {
          git_repository_free(repository);
          byFolder.emplace(folder, known.get());
          return known.get();
        }
      }
      diff(*tree, repository, revision);
    }
    git_repository_free(repository);
    trees.push_back(std::move(tree));
    byFolder.emplace(folder, trees.back().get());
    return trees.back().get();
  }

  static void diff(Tree& tree, git_repository* repository, const std::string& revision) {
    git_object* object = nullptr;
    git_object* commit = nullptr;
    git_tree* base = nullptr;
    if (git_revparse_single(&object, repository, revision.c_str()) != 0) {
      // A repository without commits: every file is new since its HEAD (against no tree).
      if (revision != "HEAD" || git_repository_head_unborn(repository) != 1) {
        tree.error = "no revision '" + revision + "' in " + tree.workdir;
        return;
      }
    } else if (git_object_peel(&commit, object, GIT_OBJECT_COMMIT) != 0 ||
               git_commit_tree(&base, reinterpret_cast<git_commit*>(commit)) != 0) {
      // A tree ("HEAD:src") or a blob names no state of the work tree to compare with.
      tree.error = "'" + revision + "' names no commit";
      git_object_free(commit);
      git_object_free(object);
      return;
    }
    git_diff_options options;
    git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
    options.context_lines = 0;
    options.interhunk_lines = 0;
    // New files count as changed, every line of them.
    options.flags = GIT_DIFF_INCLUDE_UNTRACKED | GIT_DIFF_RECURSE_UNTRACKED_DIRS |
                    GIT_DIFF_SHOW_UNTRACKED_CONTENT;
    git_diff* diff = nullptr;
    if (git_diff_tree_to_workdir_with_index(&diff, repository, base, &options) != 0) {
      tree.error = LastError("cannot diff the work tree");
    } else if (git_diff_foreach(diff, OnFile, nullptr, OnHunk, nullptr, &tree) != 0) {
      tree.error = LastError("cannot diff the work tree");
    }
    git_diff_free(diff);
    git_tree_free(base);
    git_object_free(commit);
    git_object_free(object);
    conflicts(tree, repository);
  }

  // The files with a merge conflict in the index, whatever the diff made of them.
  static void conflicts(Tree& tree, git_repository* repository) {
    git_index* index = nullptr;
    if (git_repository_index(&index, repository) != 0) return;
    git_index_conflict_iterator* each = nullptr;
    if (git_index_has_conflicts(index) && git_index_conflict_iterator_new(&each, index) == 0) {
      const git_index_entry* ancestor = nullptr;
      const git_index_entry* ours = nullptr;
      const git_index_entry* theirs = nullptr;
      while (git_index_conflict_next(&ancestor, &ours, &theirs, each) == 0) {
        for (const git_index_entry* entry : {ours, theirs, ancestor}) {
          if (entry != nullptr && entry->path != nullptr) {
            tree.files[entry->path].conflicted = true;
            break;
          }
        }
      }
      git_index_conflict_iterator_free(each);
    }
    git_index_free(index);
  }
};

GitChanges::GitChanges(std::string revision)
    : revision_(std::move(revision)), trees_(std::make_unique<Trees>()) {}
GitChanges::~GitChanges() = default;

bool GitChanges::Supported() { return true; }

GitChanges::Answer GitChanges::changes(const std::string& name, std::vector<LineRange>& lines,
                                       std::string& error) {
  lines.clear();
  const std::string absolute = GitPath(name);
  const Trees::Tree* tree = trees_->open(ParentFolder(absolute), revision_);
  if (!tree->error.empty()) {
    error = tree->error;
    return Answer::Failed;
  }
  std::string relative;
  if (!RelativePath(absolute, tree->workdir, relative)) return Answer::Unchanged;
  const auto found = tree->files.find(relative);
  if (found == tree->files.end()) return Answer::Unchanged;
  if (found->second.conflicted) {
    error = "has a merge conflict; resolve it, then format its changes";
    return Answer::Failed;
  }
  if (found->second.whole) return Answer::Whole;
  lines = found->second.lines;
  return lines.empty() ? Answer::Unchanged : Answer::Lines;
}

}  // namespace zindle::cli
