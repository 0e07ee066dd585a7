#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

#include "conversion/files/Posix.h"

namespace zindle::files {

// A new file made beside a target that takes the target's place only when commit() succeeds, in
// the manner of QSaveFile: it is made without a name where the file system allows (else
// exclusively under a random one), given everything the existing file is, written, flushed to
// disk, given a random name and renamed over the target. Until the commit the target is
// untouched, and a replacement that is not committed removes itself.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string target) : target_(std::move(target)) {}
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the file; false, with errno set, when the folder takes no new file.
  bool create();
  // Gives it the owner, group, permission bits and every extended attribute (ACLs included) of
  // the existing file open at `existing`, and no others. False when any one of them cannot be
  // carried over: then the replacement would not be the same file, and must not be used.
  bool takeOver(int existing, const struct stat& st);
  // For a target that does not exist yet: the permission bits a newly created file gets.
  void setNewFileMode(const std::string& fileName);

  int fd() const noexcept { return fd_.get(); }
  // Flushes the content to disk, renames the file over the target and syncs the folder. Errors
  // name `fileName`, the name the user knows. `beforeRename`, when given, runs last before the
  // rename; what it throws leaves the target untouched and the replacement removed.
  void commit(const std::string& fileName, const std::function<void()>& beforeRename = {});

 private:
  // Links a file made without a name under a random one beside the target.
  void name(const std::string& fileName);

  std::string target_;
  std::string path_;  // empty while it has no name
  FileDescriptor fd_;
  bool unnamed_ = false;
};

}  // namespace zindle::files
