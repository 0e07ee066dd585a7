#pragma once

// What the command line needs of the operating system: one version over POSIX, one over Win32.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zindle::cli {

// What joins a folder and a name in the paths shown.
extern const char kSeparator;

struct FolderEntry {
  std::string name;
  bool folder;        // a link to a folder is not one: folders are walked, links are not followed
  bool link = false;  // a symbolic link (to anything)
};

// What tells one file from every other: the same for each name a file has (hard links, links).
struct FileId {
  unsigned long long device = 0;
  unsigned long long file = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};
// The file the path leads to, following links; false when there is none.
bool IdentifyFile(const std::string& path, FileId& id);
// The path of what the path leads to, every link on the way resolved; empty when there is none.
std::string ResolvedPath(const std::string& path);
// Whether the path itself is a symbolic link (on Windows, one or a junction).
bool IsLink(const std::string& path);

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
enum class SmallFile { Read, Missing, NotRegular, TooLarge, Failed };
// Reads a whole regular file of at most `limit` bytes, following links; with the system's code in
// `error` when it fails. A device, a FIFO or a folder is not read at all.
SmallFile ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, int& error);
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
// Standard output refuses what is written (a full disk, a closed descriptor): the run fails.
struct OutputFailed : OutputClosed {
  int error = 0;  // the system's code
};

// Whether standard input is a terminal (a console on Windows): someone typing, not a pipe.
bool StandardInputIsTerminal();

// Sets up the standard streams: binary, a closed pipe reported as an error, not a signal, and a
// closed one held open on nothing, so that no file the run opens takes its place.
void PrepareStandardStreams();
enum class Stream { Output, Error };
// Writes all of the text; throws OutputClosed when standard output has gone, OutputFailed when it
// fails otherwise. What standard error refuses is dropped: there is nowhere left to tell it.
void WriteStandard(Stream stream, std::string_view text);
// Closes standard output, where a file system may report a write it had deferred; throws
// OutputFailed.
void CloseStandardOutput();

}  // namespace zindle::cli
