#pragma once

// `zindle --lsp`: the Language Server Protocol over standard input and output, for editors that
// format on save and show what is not in the style.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "cli/Options.h"
#include "cli/Run.h"
#include "cli/Settings.h"
#include "conversion/SourceText.h"

namespace zindle::cli {

// The server's state and answers, without the streams: each message's body in, the bodies to
// send out.
class LanguageServer {
 public:
  explicit LanguageServer(const Options& options);
  ~LanguageServer();

  void handle(std::string_view body, std::vector<std::string>& out);
  // A message whose header could not be read.
  void badHeader(const std::string& why, std::vector<std::string>& out);
  // Whether documents changed since their diagnostics were sent.
  bool diagnosticsDue() const noexcept;
  // Sends the diagnostics of every document that changed.
  void publishDiagnostics(std::vector<std::string>& out);
  // Set once `exit` came: the status to end with.
  std::optional<int> exitStatus() const noexcept { return exit_; }
  // What the server holds of an open document, its text and its line index; null when closed.
  const std::string* text(const std::string& uri) const;
  const LineIndex* lines(const std::string& uri) const;

  struct Document;

 private:
  void request(const nlohmann::json& message, std::vector<std::string>& out);
  void notification(const nlohmann::json& message);
  nlohmann::json initialize(const nlohmann::json& params);
  nlohmann::json format(const nlohmann::json& params, bool range);
  Document* document(const nlohmann::json& params);
  // The rules for the document, or none when an exclude leaves it out.
  std::optional<TextRules> rulesFor(const Document& document) const;
  // The lines of the document out of the style; throws what reading its settings throws.
  void diagnose(const Document& document, nlohmann::json& diagnostics) const;

  const Options& options_;
  Settings clientSettings_;  // initializationOptions, where no .zindle is found
  bool initialized_ = false;
  bool shutdown_ = false;
  std::optional<int> exit_;
  std::map<std::string, Document> documents_;
  std::vector<std::string> closed_;  // documents closed since diagnostics were sent
};

// A position's byte in a line of UTF-8, from a count of UTF-16 code units (past its end: its
// end); and the other way round.
std::size_t ByteOfUtf16(std::string_view line, std::size_t units);
std::size_t Utf16Length(std::string_view text);

}  // namespace zindle::cli
