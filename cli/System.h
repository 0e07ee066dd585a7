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
// The absolute path of an existing file or folder (links resolved where the system has them);
// empty when there is none.
std::string AbsolutePath(const std::string& path);
// Reads a whole small file; false with `error` 0 when there is no such file, with the system's
// code when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text, int& error);
// Whether a file name is one our replacement files are made under: what a kill left.
bool IsLeftOver(std::string_view name);

// From here on SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl-C and Ctrl-Break) do not
// end the process but are noted for Interrupted(); a second one ends it at once.
void CatchInterrupts();
// 128 + the signal received, as a shell shows it; 0 while none came.
int Interrupted() noexcept;
// While standard input is read nothing has been written: an interrupt then ends the process.
void ReadingStandardInput(bool reading) noexcept;

// Standard output is gone (a pipe whose reader has ended): nothing more is worth doing.
struct OutputClosed {};

// Sets up the standard streams: binary, and a closed pipe reported as an error, not a signal.
void PrepareStandardStreams();
enum class Stream { Output, Error };
// Writes all of the text; throws OutputClosed when standard output has gone.
void WriteStandard(Stream stream, std::string_view text);

}  // namespace zindle::cli
