#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/CaseChoice.h"
#include "conversion/LineList.h"
#include "support/PlainRules.h"

namespace zindle::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::string path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

std::vector<std::string> ToVector(const LineList& lines);
LineList FromVector(const std::vector<std::string>& lines);

// Lines "WRITE 'line 0'.", "WRITE 'line 1'.", ...
LineList NumberedLines(std::size_t count);
// Source text "write 'line 0'." CR LF ... of at least this many bytes.
std::string NumberedSource(std::size_t bytes);

// Every *.abap file of the shared corpus; empty when it is not there.
std::vector<std::string> CorpusFiles();
// The *.abap files under the folder, sorted; none where there is no such folder.
std::vector<std::string> AbapFiles(const std::string& folder);

}  // namespace zindle::test
