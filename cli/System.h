#pragma once

// What the command line needs of the operating system: one version over POSIX, one over Win32.
#include <string>
#include <string_view>
#include <vector>

namespace zindle::cli {

// What joins a folder and a name in the paths shown.
extern const char kSeparator;

struct FolderEntry {
  std::string name;
  bool folder;  // a link to a folder is not one: folders are walked, links are not followed
};

// The entries of a folder but "." and ".."; false, with the system's code in `error`, when it
// cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, int& error);
// Whether the path names a folder, following links: a folder named on the command line is walked.
bool IsFolder(const std::string& path);
// The system's text for one of its error codes.
std::string SystemMessage(int error);

// Standard output is gone (a pipe whose reader has ended): nothing more is worth doing.
struct OutputClosed {};

// Sets up the standard streams: binary, and a closed pipe reported as an error, not a signal.
void PrepareStandardStreams();
enum class Stream { Output, Error };
// Writes all of the text; throws OutputClosed when standard output has gone.
void WriteStandard(Stream stream, std::string_view text);

}  // namespace zindle::cli
