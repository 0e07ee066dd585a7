#include "cli/LanguageServer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/Diff.h"
#include "cli/Paths.h"
#include "cli/System.h"
#include "cli/Walk.h"

namespace zindle::cli {

using nlohmann::json;

namespace {

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// A request's parameters that are not what the protocol says.
struct BadParams {
  std::string why;
};

// What goes out: a byte that is not UTF-8 (a path's, a .zindle's bad key) becomes U+FFFD, so
// that no text of ours ever makes the message invalid or the writing throw.
std::string Sent(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Error(const json& id, int code, const std::string& message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

json Position(std::size_t line, std::size_t character) {
  return {{"line", line}, {"character", character}};
}

// file:///path with %XX escapes → /path; empty for any other scheme. On Windows
// file:///c%3A/path → c:/path and file://server/share/path → //server/share/path.
std::string PathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!uri.starts_with(kScheme)) return {};
  uri.remove_prefix(kScheme.size());
  std::string_view host;
  if (const std::size_t slash = uri.find('/'); slash != 0) {
    if (slash == std::string_view::npos) return {};
    host = uri.substr(0, slash);
    uri.remove_prefix(slash);  // file://localhost/path
  }
  std::string path;
  for (std::size_t k = 0; k < uri.size(); ++k) {
    if (uri[k] == '%' && k + 2 < uri.size()) {
      unsigned value = 0;
      const auto [end, error] = std::from_chars(uri.data() + k + 1, uri.data() + k + 3, value, 16);
      if (error == std::errc() && end == uri.data() + k + 3) {
        path += static_cast<char>(value);
        k += 2;
        continue;
      }
    }
    path += uri[k];
  }
  if (kSeparator == '\\') {
    const bool drive = path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
                       std::isalpha(static_cast<unsigned char>(path[1]));
    if (drive) {
      path.erase(0, 1);
    } else if (!host.empty() && host != "localhost") {
      path.insert(0, "//" + std::string(host));
    }
  }
  return path;
}

const json& Member(const json& object, const char* name) {
  static const json kNull;
  if (!object.is_object()) throw BadParams{"params are not an object"};
  const auto found = object.find(name);
  return found == object.end() ? kNull : *found;
}

std::size_t Natural(const json& value, const char* what) {
  if (!value.is_number_integer() || value.get<long long>() < 0) {
    throw BadParams{std::string(what) + " is not a position"};
  }
  return value.get<std::size_t>();
}

}  // namespace

std::size_t ByteOfUtf16(std::string_view line, std::size_t units) {
  std::size_t at = 0;
  while (units > 0 && at < line.size()) {
    const auto lead = static_cast<unsigned char>(line[at]);
    std::size_t bytes = lead < 0x80    ? 1
                        : lead >= 0xf0 ? 4
                        : lead >= 0xe0 ? 3
                        : lead >= 0xc0 ? 2
                                       : 1;
    bytes = std::min(bytes, line.size() - at);
    const std::size_t width = bytes == 4 ? 2 : 1;  // beyond the BMP: a surrogate pair
    if (width > units) break;
    units -= width;
    at += bytes;
  }
  return at;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xc0) != 0x80) units += byte >= 0xf0 ? 2 : 1;
  }
  return units;
}

struct LanguageServer::Document {
  std::string path;  // absolute, empty for a document that is no file
  std::string text;
  LineIndex lines;
  std::optional<TextLayout> layout;  // read at the first range formatting of a version
  bool diagnosticsDue = true;

  void setText(std::string content) {
    text = std::move(content);
    lines = LineIndex(text);
    layout.reset();
    diagnosticsDue = true;
  }

  // Replaces bytes [from, to): the lines before stay, those after move, those between are found
  // again.
  void replace(std::size_t from, std::size_t to, const std::string& with) {
    text.replace(from, to - from, with);
    lines.replaced(text, from, to - from, with.size());
    layout.reset();
    diagnosticsDue = true;
  }

  // The byte of a position: a line past the last is the end, a character past its line the
  // line's end.
  std::size_t byteOf(const json& position) const {
    const std::size_t line = Natural(Member(position, "line"), "line");
    const std::size_t character = Natural(Member(position, "character"), "character");
    if (line >= lines.lines()) return text.size();
    return lines.start(line) + ByteOfUtf16(lines.content(text, line), character);
  }
};

LanguageServer::LanguageServer(const Options& options) : options_(options) {}
LanguageServer::~LanguageServer() = default;

const std::string* LanguageServer::text(const std::string& uri) const {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second.text;
}

const LineIndex* LanguageServer::lines(const std::string& uri) const {
  const auto found = documents_.find(uri);
  return found == documents_.end() ? nullptr : &found->second.lines;
}

void LanguageServer::badHeader(const std::string& why, std::vector<std::string>& out) {
  out.push_back(Sent(Error(nullptr, kParseError, "bad header: " + why)));
}

void LanguageServer::handle(std::string_view body, std::vector<std::string>& out) {
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    out.push_back(Sent(Error(nullptr, kParseError, "the body is not JSON")));
    return;
  }
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    // A response to a request of ours (we send none) or no message at all.
    if (message.is_object() && (message.contains("result") || message.contains("error"))) return;
    const json id = message.is_object() && message.contains("id") ? message["id"] : json();
    out.push_back(Sent(Error(id, kInvalidRequest, "not a request or a notification")));
    return;
  }
  if (message.contains("id")) {
    request(message, out);
    return;
  }
  // A notification has no answer: what cannot be understood is dropped, any other failure
  // logged to the client, and the server goes on.
  const auto log = [&](const std::string& what) {
    out.push_back(Sent({{"jsonrpc", "2.0"},
                        {"method", "window/logMessage"},
                        {"params", {{"type", 1}, {"message", "zindle: " + what}}}}));
  };
  try {
    notification(message);
  } catch (const BadParams&) {
  } catch (const std::exception& error) {
    log(error.what());
  } catch (...) {
    log("an unknown failure");
  }
}

void LanguageServer::request(const json& message, std::vector<std::string>& out) {
  const json& id = message["id"];
  const std::string method = message["method"];
  const json params = message.value("params", json::object());
  const auto answer = [&](json result) {
    out.push_back(Sent({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
  };
  try {
    if (method == "initialize") {
      if (initialized_) {
        out.push_back(Sent(Error(id, kInvalidRequest, "initialize came twice")));
        return;
      }
      answer(initialize(params));
      initialized_ = true;
    } else if (!initialized_) {
      out.push_back(Sent(Error(id, kServerNotInitialized, "initialize first")));
    } else if (shutdown_) {
      out.push_back(Sent(Error(id, kInvalidRequest, "the server is shutting down")));
    } else if (method == "shutdown") {
      shutdown_ = true;
      answer(nullptr);
    } else if (method == "textDocument/formatting") {
      answer(format(params, false));
    } else if (method == "textDocument/rangeFormatting") {
      answer(format(params, true));
    } else {
      out.push_back(Sent(Error(id, kMethodNotFound, "no method " + method)));
    }
  } catch (const BadParams& bad) {
    out.push_back(Sent(Error(id, kInvalidParams, bad.why)));
  } catch (const ConfigError& error) {
    out.push_back(Sent(Error(id, kInvalidParams, error.what())));
  } catch (const std::exception& error) {
    out.push_back(Sent(Error(id, kInternalError, error.what())));
  } catch (...) {
    out.push_back(Sent(Error(id, kInternalError, "an unknown failure")));
  }
}

json LanguageServer::initialize(const json& params) {
  // The client's settings, as a .zindle would give them, for documents where none is found.
  const json& given = Member(params, "initializationOptions");
  if (given.is_object()) {
    std::string text;
    for (const auto& entry : given.items()) {
      // Named, not bound: clang before 16 lets no lambda capture a structured binding.
      const std::string key = entry.key();
      const json& value = entry.value();
      const auto line = [&](const json& one) {
        if (one.is_boolean()) {
          text += key + " = " + (one.get<bool>() ? "true" : "false") + "\n";
        } else if (one.is_string()) {
          text += key + " = " + one.get<std::string>() + "\n";
        } else {
          throw BadParams{"initializationOptions." + key + " is not a string"};
        }
      };
      if (value.is_array()) {
        for (const json& element : value) line(element);
      } else {
        line(value);
      }
    }
    clientSettings_ = ParseConfig(text, "initializationOptions", AbsolutePath("."));
    clientSettings_.fromFile = false;
  }
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", 2}}},
            {"documentFormattingProvider", true},
            {"documentRangeFormattingProvider", true}}},
          {"serverInfo", {{"name", "zindle"}}}};
}

void LanguageServer::notification(const json& message) {
  const std::string method = message["method"];
  const json params = message.value("params", json::object());
  if (method == "exit") {
    exit_ = shutdown_ ? 0 : 1;
    return;
  }
  if (!initialized_) return;
  if (method == "textDocument/didOpen") {
    const json& item = Member(params, "textDocument");
    const json& uri = Member(item, "uri");
    const json& text = Member(item, "text");
    if (!uri.is_string() || !text.is_string()) throw BadParams{"no uri or text"};
    Document& document = documents_[uri.get<std::string>()];
    document.path = PathOfUri(uri.get<std::string>());
    document.setText(text.get<std::string>());
  } else if (method == "textDocument/didChange") {
    Document* document = this->document(params);
    if (document == nullptr) return;
    const json& changes = Member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"no contentChanges"};
    for (const json& change : changes) {
      const json& text = Member(change, "text");
      if (!text.is_string()) throw BadParams{"a change without text"};
      const json& range = Member(change, "range");
      if (range.is_null()) {
        document->setText(text.get<std::string>());
        continue;
      }
      const std::size_t from = document->byteOf(Member(range, "start"));
      const std::size_t to = std::max(from, document->byteOf(Member(range, "end")));
      document->replace(from, to, text.get<std::string>());
    }
  } else if (method == "textDocument/didClose") {
    const json& uri = Member(Member(params, "textDocument"), "uri");
    if (uri.is_string() && documents_.erase(uri.get<std::string>()) > 0) {
      closed_.push_back(uri.get<std::string>());  // its diagnostics go
    }
  }
}

LanguageServer::Document* LanguageServer::document(const json& params) {
  const json& uri = Member(Member(params, "textDocument"), "uri");
  if (!uri.is_string()) throw BadParams{"no textDocument.uri"};
  const auto found = documents_.find(uri.get<std::string>());
  return found == documents_.end() ? nullptr : &found->second;
}

std::optional<TextRules> LanguageServer::rulesFor(const Document& document) const {
  Settings settings;
  std::string absolute;
  // Read again for each request: a .zindle edited meanwhile counts.
  ConfigFiles files(options_.configFile);
  if (!document.path.empty()) {
    const std::string folder = AbsolutePath(ParentFolder(document.path));
    if (!folder.empty()) {
      absolute = Joined(folder, BaseName(document.path));
      if (options_.useConfig) settings = files.of(folder);
    }
  }
  // --config's file applies to a document of no folder too.
  if (absolute.empty() && options_.useConfig && !options_.configFile.empty()) {
    settings = files.of({});
  }
  if (!settings.fromFile) settings = clientSettings_;
  settings.takeFrom(options_.commandLine);
  if (!absolute.empty() && Excluded(settings, absolute)) return std::nullopt;
  return RulesOf(settings);
}

json LanguageServer::format(const json& params, bool range) {
  Document* document = this->document(params);
  if (document == nullptr) throw BadParams{"the document is not open"};
  json edits = json::array();
  const std::optional<TextRules> rules = rulesFor(*document);
  if (!rules) return edits;
  // The document's lines from `offset` on, what they become, and which of them change (from
  // `offset`).
  std::vector<std::string_view> before;
  std::vector<std::string_view> after;
  std::vector<std::size_t> changed;
  std::size_t offset = 0;
  std::string work;
  std::string grown;
  // Lines [from, to) replaced: up to the start of the line after them, or, for the document's
  // last line without an end, to its end.
  const bool openEnd =
      !document->text.empty() && document->text.back() != '\n' && document->text.back() != '\r';
  const auto edit = [&](std::size_t from, std::size_t to, std::string text) {
    const bool open =
        openEnd && to == before.size() && to > 0 && document->lines.lines() == offset + to;
    const json end =
        open ? Position(offset + to - 1, Utf16Length(before[to - 1])) : Position(offset + to, 0);
    edits.push_back({{"range", {{"start", Position(offset + from, 0)}, {"end", end}}},
                     {"newText", std::move(text)}});
  };
  if (range) {
    const json& span = Member(params, "range");
    const std::size_t first = Natural(Member(Member(span, "start"), "line"), "line");
    std::size_t last = Natural(Member(Member(span, "end"), "line"), "line");
    // A range that ends at the start of a line does not take that line.
    if (last > first && Natural(Member(Member(span, "end"), "character"), "character") == 0) {
      --last;
    }
    // The statements and the levels are read once a version, the range's lines converted alone.
    if (!document->layout || document->layout->flatScreenBlocks != rules->flatScreenBlocks) {
      document->layout = LayoutOf(document->text, document->lines, *rules);
    }
    const TextLayout& layout = *document->layout;
    ConvertedRange converted = Format(document->text, layout, *rules, {first, last});
    if (converted.text.empty()) return edits;
    offset = converted.first;
    work = std::move(converted.text);
    for (std::size_t i = converted.first; i <= converted.last; ++i) {
      before.push_back(layout.index.line(document->text, i));
    }
    after = SplitLines(work);
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
      if (before[i] != after[i]) changed.push_back(i);
    }
  } else {
    // The lines that change, and what takes their place, come from the formatting itself: one
    // edit a run of them, also where a layout joined or split lines.
    work = document->text;
    std::vector<ChangedRun> runs;
    const Converted converted =
        Format(work.data(), work.size(), *rules, grown, 0, nullptr, &changed, &runs);
    if (!converted.changed) return edits;
    before = SplitLines(document->text, document->lines);
    for (const ChangedRun& run : runs) {
      edit(run.lines.first, run.lines.last + 1,
           std::string(converted.text.substr(run.now.begin, run.now.end - run.now.begin)));
    }
    return edits;
  }
  if (before.size() != after.size()) {
    // A layout joined or split lines of the range: one edit from the first line that differs to
    // the last.
    std::size_t front = 0;
    while (front < before.size() && front < after.size() && before[front] == after[front]) {
      ++front;
    }
    std::size_t back = 0;
    while (back < before.size() - front && back < after.size() - front &&
           before[before.size() - 1 - back] == after[after.size() - 1 - back]) {
      ++back;
    }
    std::string text;
    for (std::size_t i = front; i < after.size() - back; ++i) text.append(after[i]);
    edit(front, before.size() - back, std::move(text));
    return edits;
  }
  // One edit per run of changed lines.
  for (std::size_t k = 0; k < changed.size();) {
    const std::size_t from = changed[k];
    std::size_t to = from;
    std::string text;
    for (; k < changed.size() && changed[k] == to; ++k, ++to) text.append(after[to]);
    edit(from, to, std::move(text));
  }
  return edits;
}

bool LanguageServer::diagnosticsDue() const noexcept {
  return !closed_.empty() ||
         std::any_of(documents_.begin(), documents_.end(),
                     [](const auto& entry) { return entry.second.diagnosticsDue; });
}

void LanguageServer::publishDiagnostics(std::vector<std::string>& out) {
  const auto publish = [&](const std::string& uri, json diagnostics) {
    out.push_back(Sent({{"jsonrpc", "2.0"},
                        {"method", "textDocument/publishDiagnostics"},
                        {"params", {{"uri", uri}, {"diagnostics", std::move(diagnostics)}}}}));
  };
  for (const std::string& uri : std::exchange(closed_, {})) publish(uri, json::array());
  for (auto& [uri, document] : documents_) {
    if (!document.diagnosticsDue) continue;
    document.diagnosticsDue = false;
    json diagnostics = json::array();
    try {
      diagnose(document, diagnostics);
    } catch (const std::exception& error) {
      // A .zindle that cannot be read (its name and line in the message): shown where its
      // document is, and the server goes on.
      diagnostics = json::array({{{"range", {{"start", Position(0, 0)}, {"end", Position(0, 0)}}},
                                  {"severity", 1},
                                  {"source", "zindle"},
                                  {"message", error.what()}}});
    }
    publish(uri, std::move(diagnostics));
  }
}

void LanguageServer::diagnose(const Document& document, json& diagnostics) const {
  const std::optional<TextRules> rules = rulesFor(document);
  if (!rules) return;
  std::string work = document.text;
  std::string grown;
  std::vector<std::size_t> changed;
  if (!Format(work.data(), work.size(), *rules, grown, 0, nullptr, &changed).changed) return;
  const LineIndex& lines = document.lines;
  for (const std::size_t line : changed) {
    const std::size_t length =
        line < lines.lines() ? Utf16Length(lines.content(document.text, line)) : 0;
    diagnostics.push_back(
        {{"range", {{"start", Position(line, 0)}, {"end", Position(line, length)}}},
         {"severity", 2},
         {"source", "zindle"},
         {"message", "not in the style"}});
  }
}

}  // namespace zindle::cli
