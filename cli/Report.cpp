#include "cli/Report.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#ifndef ZINDLE_VERSION
#define ZINDLE_VERSION "unknown"
#endif

namespace zindle::cli {

namespace {

constexpr std::string_view kMessage = "not in the style";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at `at` and its code point; 0 where the bytes are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t Utf8At(std::string_view text, std::size_t at, std::uint32_t& code) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) {
    code = first;
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t least = 0;
  if ((first & 0xE0) == 0xC0) {
    length = 2, code = first & 0x1Fu, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, code = first & 0x0Fu, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, code = first & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string Hex(unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    out[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return out;
}

// GitHub's workflow commands: a property value escapes '%', CR, LF, ':' and ','; the message
// only the first three. The runner reads UTF-8.
std::string CommandEscaped(std::string_view text, bool property) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Utf8At(text, at, code);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    const char c = text[at];
    if (c == '%' || c == '\r' || c == '\n' || (property && (c == ':' || c == ','))) {
      out += '%' + Hex(static_cast<unsigned char>(c), 2);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string LineNumber(std::size_t line) { return std::to_string(line + 1); }

std::size_t Count(const std::vector<CheckedFile>& files, bool CheckedFile::*flag) {
  std::size_t n = 0;
  for (const CheckedFile& file : files) n += file.*flag ? 1 : 0;
  return n;
}

std::string Json(const std::vector<CheckedFile>& files) {
  std::string out = "{\"version\": 1, \"files\": [";
  const char* comma = "";
  for (const CheckedFile& file : files) {
    out += comma;
    comma = ",";
    out += "\n  {\"path\": " + JsonString(file.path) + ", \"status\": ";
    out += file.failed ? "\"failed\"" : file.changed ? "\"changed\"" : "\"unchanged\"";
    if (file.failed) out += ", \"error\": " + JsonString(file.error);
    out += ", \"lines\": [";
    const char* lineComma = "";
    for (const std::size_t line : file.lines) {
      out += lineComma;
      lineComma = ", ";
      out += "{\"line\": " + LineNumber(line) + ", \"message\": " + JsonString(kMessage) + "}";
    }
    out += "]}";
  }
  out += "\n], \"summary\": {\"files\": " + std::to_string(files.size()) +
         ", \"changed\": " + std::to_string(Count(files, &CheckedFile::changed)) +
         ", \"failed\": " + std::to_string(Count(files, &CheckedFile::failed)) + "}}\n";
  return out;
}

// As checkstyle's XML logger writes it: every file looked at, an error per line.
std::string Checkstyle(const std::vector<CheckedFile>& files) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<checkstyle version=\"4.3\">\n";
  for (const CheckedFile& file : files) {
    out += "<file name=\"" + XmlEscaped(file.path) + "\">\n";
    for (const std::size_t line : file.lines) {
      out += "<error line=\"" + LineNumber(line) + "\" severity=\"error\" message=\"" +
             std::string(kMessage) + "\" source=\"zindle.style\"/>\n";
    }
    if (file.failed) {
      out += "<error line=\"1\" severity=\"error\" message=\"" + XmlEscaped(file.error) +
             "\" source=\"zindle.failure\"/>\n";
    }
    out += "</file>\n";
  }
  out += "</checkstyle>\n";
  return out;
}

// A test case per file: a failure for a file that would change, its lines in the text, an error
// for one that failed.
std::string Junit(const std::vector<CheckedFile>& files) {
  const std::string counts = "tests=\"" + std::to_string(files.size()) + "\" failures=\"" +
                             std::to_string(Count(files, &CheckedFile::changed)) + "\" errors=\"" +
                             std::to_string(Count(files, &CheckedFile::failed)) + "\"";
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"zindle\" " +
                    counts + ">\n  <testsuite name=\"zindle\" " + counts + " skipped=\"0\">\n";
  for (const CheckedFile& file : files) {
    const std::string path = XmlEscaped(file.path);
    out += "    <testcase classname=\"zindle\" name=\"" + path + "\" file=\"" + path + "\"";
    if (!file.changed && !file.failed) {
      out += "/>\n";
      continue;
    }
    out += ">\n";
    if (file.failed) {
      out += "      <error type=\"failure\" message=\"" + XmlEscaped(file.error) + "\"/>\n";
    } else {
      out += "      <failure type=\"style\" message=\"" + std::to_string(file.lines.size()) +
             (file.lines.size() == 1 ? " line" : " lines") + " not in the style\">";
      for (const std::size_t line : file.lines) {
        out += path + ":" + LineNumber(line) + ": " + std::string(kMessage) + "\n";
      }
      out += "</failure>\n";
    }
    out += "    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

std::string SarifLocation(const CheckedFile& file, std::size_t line) {
  return "{\"physicalLocation\": {\"artifactLocation\": {\"uri\": " +
         JsonString(UriOfPath(file.path)) + "}, \"region\": {\"startLine\": " + LineNumber(line) +
         "}}}";
}

std::string Sarif(const std::vector<CheckedFile>& files) {
  std::string out =
      "{\"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\", \"version\": \"2.1.0\", "
      "\"runs\": [{\"tool\": {\"driver\": {\"name\": \"zindle\", \"version\": " +
      JsonString(ZINDLE_VERSION) +
      ", \"rules\": [{\"id\": \"style\", \"name\": \"NotInTheStyle\", \"shortDescription\": "
      "{\"text\": \"A line that formatting would change\"}, \"defaultConfiguration\": "
      "{\"level\": \"error\"}}]}},\n  \"invocations\": [{\"executionSuccessful\": " +
      std::string(Count(files, &CheckedFile::failed) == 0 ? "true" : "false") +
      ", \"toolExecutionNotifications\": [";
  const char* comma = "";
  for (const CheckedFile& file : files) {
    if (!file.failed) continue;
    out += comma;
    comma = ", ";
    out += "{\"level\": \"error\", \"message\": {\"text\": " + JsonString(file.error) +
           "}, \"locations\": [" + SarifLocation(file, 0) + "]}";
  }
  out += "]}],\n  \"results\": [";
  comma = "";
  for (const CheckedFile& file : files) {
    for (const std::size_t line : file.lines) {
      out += comma;
      comma = ",";
      out +=
          "\n    {\"ruleId\": \"style\", \"ruleIndex\": 0, \"level\": \"error\", \"message\": "
          "{\"text\": \"" +
          std::string(kMessage) + "\"}, \"locations\": [" + SarifLocation(file, line) + "]}";
    }
  }
  out += "]}]}\n";
  return out;
}

// splitmix64's finaliser: every bit of the hash depends on every bit of its input.
std::uint64_t Mixed(std::uint64_t h) noexcept {
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

// Two FNV-1a hashes of 64 bits from different starts, mixed, as 32 hex digits: an issue keeps
// its fingerprint from run to run, and two issues share one only by a 128-bit accident.
std::string Fingerprint(std::string_view what) {
  std::uint64_t a = 14695981039346656037ull;
  std::uint64_t b = 0x6a09e667f3bcc908ull;
  for (const char c : what) {
    a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    b = (b ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  std::string out;
  for (const std::uint64_t h : {Mixed(a), Mixed(b ^ a)}) {
    out += Hex(static_cast<unsigned>(h >> 32), 8) + Hex(static_cast<unsigned>(h), 8);
  }
  for (char& c : out) c = static_cast<char>(c >= 'A' ? c - 'A' + 'a' : c);
  return out;
}

std::string GitlabIssue(const CheckedFile& file, std::size_t line, std::string_view check,
                        std::string_view description, std::string_view severity) {
  return "{\"description\": " + JsonString(description) + ", \"check_name\": \"" +
         std::string(check) + "\", \"fingerprint\": \"" +
         Fingerprint(std::string(check) + '\0' + file.path + '\0' + LineNumber(line)) +
         "\", \"severity\": \"" + std::string(severity) +
         "\", \"location\": {\"path\": " + JsonString(file.path) +
         ", \"lines\": {\"begin\": " + LineNumber(line) + "}}}";
}

std::string Gitlab(const std::vector<CheckedFile>& files) {
  std::string out = "[";
  const char* comma = "";
  for (const CheckedFile& file : files) {
    if (file.failed) {
      out += comma;
      comma = ",";
      out += "\n  " + GitlabIssue(file, 0, "zindle-failure", file.error, "blocker");
    }
    for (const std::size_t line : file.lines) {
      out += comma;
      comma = ",";
      out += "\n  " + GitlabIssue(file, line, "zindle-style", "Not in the style", "minor");
    }
  }
  out += "\n]\n";
  return out;
}

}  // namespace

bool ReportsLines(Report report) noexcept { return report != Report::Files; }

bool WholeDocument(Report report) noexcept {
  return report != Report::Files && report != Report::Lines && report != Report::Github;
}

std::string ReportPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  if (path.empty() || path == "-") return path;
  const fs::path base = fs::current_path(error);
  if (error) return fs::path(path).generic_string();
  const fs::path absolute = (given.is_absolute() ? given : base / given).lexically_normal();
  const fs::path relative = absolute.lexically_relative(base);
  // Another drive, or nothing in common: the path as given.
  if (relative.empty()) return given.generic_string();
  return relative.generic_string();
}

std::string FileReport(Report report, const CheckedFile& file) {
  std::string out;
  switch (report) {
    case Report::Files:
      if (file.changed) out = file.path + "\n";
      break;
    case Report::Lines:
      for (const std::size_t line : file.lines) {
        out += file.path + ":" + LineNumber(line) + ": " + std::string(kMessage) + "\n";
      }
      break;
    case Report::Github:
      if (file.failed) {
        out += "::error file=" + CommandEscaped(file.path, true) +
               ",title=zindle::" + CommandEscaped(file.error, false) + "\n";
      }
      for (const std::size_t line : file.lines) {
        out += "::error file=" + CommandEscaped(file.path, true) + ",line=" + LineNumber(line) +
               ",title=zindle::" + std::string(kMessage) + "\n";
      }
      break;
    default:
      break;
  }
  return out;
}

std::string DocumentReport(Report report, const std::vector<CheckedFile>& files) {
  switch (report) {
    case Report::Json:
      return Json(files);
    case Report::Checkstyle:
      return Checkstyle(files);
    case Report::Junit:
      return Junit(files);
    case Report::Sarif:
      return Sarif(files);
    case Report::Gitlab:
      return Gitlab(files);
    default:
      return {};
  }
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Utf8At(text, at, code);
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    switch (code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (code < 0x20 || code == 0x7F) {
          out += "\\u" + Hex(code, 4);
        } else {
          out.append(text.substr(at, length));
        }
    }
    at += length;
  }
  out += '"';
  return out;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Utf8At(text, at, code);
    // XML 1.0 holds no other control character, nor U+FFFE and U+FFFF, even as a reference.
    if (length == 0 || (code < 0x20 && code != '\t' && code != '\n' && code != '\r') ||
        code == 0xFFFE || code == 0xFFFF) {
      out += kReplacement;
      at += length == 0 ? 1 : length;
      continue;
    }
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // In an attribute a parser turns these into blanks unless they are references.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string UriOfPath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                            (u >= '0' && u <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    out += unreserved ? std::string(1, c) : '%' + Hex(u, 2);
  }
  return out;
}

}  // namespace zindle::cli
