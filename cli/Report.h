#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zindle::cli {

// What --check tells of the files it looked at: their names, each line that would change, or a
// report for a CI server in one of the formats CI servers and code review read.
enum class Report {
  Files,       // the name of each file that would change
  Lines,       // PATH:LINE: not in the style
  Json,        // zindle's own: an object per file, one per line in it
  Checkstyle,  // checkstyle's XML
  Junit,       // JUnit's XML: a test case per file
  Github,      // GitHub Actions' workflow commands: ::error file=…,line=…::…
  Sarif,       // SARIF 2.1.0
  Gitlab,      // GitLab's code quality report (Code Climate's issues)
};

// Whether the report names lines (and so needs the lines each file would change), and whether it
// is one document written when all files are done.
bool ReportsLines(Report report) noexcept;
bool WholeDocument(Report report) noexcept;

// One file --check looked at.
struct CheckedFile {
  std::string path;                // relative to the working directory, as ReportPath gives it
  std::vector<std::size_t> lines;  // from 0: those that would change
  bool changed = false;
  bool failed = false;
  std::string error;  // what failed, for a failed file
};

// A path as reports name it: relative to the working directory where it lies under it or beside
// it, with '/' between its parts.
std::string ReportPath(const std::string& path);

// A report's text for one file, for the reports that are not one document (Files, Lines,
// Github).
std::string FileReport(Report report, const CheckedFile& file);
// The whole document of a report that is one, over every file looked at, in order.
std::string DocumentReport(Report report, const std::vector<CheckedFile>& files);

// The escapes of the formats, for the tests' sake too: JSON's string (quotes included), XML's
// text and attribute values; each turns a byte that is not UTF-8 into U+FFFD, and XML a control
// character that XML 1.0 cannot hold as well.
std::string JsonString(std::string_view text);
std::string XmlEscaped(std::string_view text);
// A relative reference of RFC 3986 for a path: every byte but the unreserved ones and '/' as %XX.
std::string UriOfPath(std::string_view path);

}  // namespace zindle::cli
