#include "cli/GitIgnore.h"

#include <git2.h>

#include <unordered_map>
#include <vector>

#include "cli/GitRepository.h"
#include "cli/Paths.h"
#include "cli/Settings.h"

namespace zindle::cli {

struct GitIgnore::Repositories {
  struct Tree {
    git_repository* repository;
    git_index* index;     // what git tracks: never ignored, whatever the rules say
    std::string workdir;  // without its last '/'
  };
  std::vector<Tree> trees;
  // Folder → the work tree that holds it (an index into trees, -1 for none).
  std::unordered_map<std::string, int> treeOf;

  Repositories() { git_libgit2_init(); }
  ~Repositories() {
    for (const Tree& tree : trees) {
      git_index_free(tree.index);
      git_repository_free(tree.repository);
    }
    git_libgit2_shutdown();
  }

  int find(const std::string& folder) {
    if (const auto found = treeOf.find(folder); found != treeOf.end()) return found->second;
    // A folder without a repository of its own is where its parent is (in a work tree or in
    // none): no need to look for one again in every folder of a walk.
    if (const auto parent = treeOf.find(ParentFolder(folder));
        parent != treeOf.end() && !HasGitEntry(folder)) {
      treeOf.emplace(folder, parent->second);
      return parent->second;
    }
    int tree = -1;
    git_repository* repository = nullptr;
    const int opened = git_repository_open_ext(&repository, folder.c_str(), 0, nullptr);
    if (opened != 0) {
      // Its rules are not to be dropped without a word: the run stops (status 2).
      std::string where;
      const std::string why = GitRefusal(folder, opened, where);
      if (!why.empty()) {
        throw ConfigError(where + ": git refuses this repository (" + why +
                          "); its ignore rules are not applied");
      }
    } else {
      const char* workdir = git_repository_workdir(repository);
      if (workdir == nullptr) {
        git_repository_free(repository);  // a bare repository has nothing to ignore
      } else {
        std::string path = workdir;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        for (std::size_t k = 0; k < trees.size() && tree < 0; ++k) {
          if (trees[k].workdir == path) tree = static_cast<int>(k);
        }
        git_index* index = nullptr;
        if (tree < 0 && git_repository_index(&index, repository) != 0) index = nullptr;
        if (tree < 0) {
          trees.push_back({repository, index, path});
          tree = static_cast<int>(trees.size() - 1);
        } else {
          git_repository_free(repository);
        }
      }
    }
    treeOf.emplace(folder, tree);
    return tree;
  }
};

GitIgnore::GitIgnore() : repositories_(std::make_unique<Repositories>()) {}
GitIgnore::~GitIgnore() = default;

bool GitIgnore::Supported() { return true; }

bool GitIgnore::ignored(const std::string& name, bool folder) {
  const std::string absolute = GitPath(name);
  const int found = repositories_->find(ParentFolder(absolute));
  if (found < 0) return false;
  const Repositories::Tree& tree = repositories_->trees[static_cast<std::size_t>(found)];
  std::string relative;
  if (!RelativePath(absolute, tree.workdir, relative)) return false;
  // Git ignores only what it does not track: a tracked file, or a folder that holds one, is
  // taken whatever the rules say. It is also the quick answer for most files of a repository.
  if (tree.index != nullptr) {
    if (folder) {
      std::size_t at = 0;
      if (git_index_find_prefix(&at, tree.index, (relative + '/').c_str()) == 0) return false;
    } else if (git_index_get_bypath(tree.index, relative.c_str(), 0) != nullptr) {
      return false;
    }
  }
  if (folder) relative += '/';
  int ignored = 0;
  return git_ignore_path_is_ignored(&ignored, tree.repository, relative.c_str()) == 0 &&
         ignored == 1;
}

}  // namespace zindle::cli
