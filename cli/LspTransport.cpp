#include "cli/LspTransport.h"

#include <charconv>
#include <vector>

#include "cli/LanguageServer.h"
#include "cli/Paths.h"
#include "cli/Run.h"
#include "cli/System.h"

namespace zindle::cli {

namespace {

// Where the next "Content-Length" begins after the first byte, in any case: a bad header is
// dropped up to there, so that the message after it is read whatever the bad one held. Without
// one, the end of the blank line (or everything).
std::size_t Resynchronised(std::string_view buffer, std::size_t blank) {
  constexpr std::string_view kName = "content-length";
  for (std::size_t at = 1; at + kName.size() <= buffer.size(); ++at) {
    if ((buffer[at] | 0x20) == 'c' && Lowered(buffer.substr(at, kName.size())) == kName) {
      return at;
    }
  }
  return blank == std::string_view::npos ? buffer.size() : blank + 4;
}

}  // namespace

MessageReader::Got MessageReader::next(std::string& body, std::string& error) {
  const std::size_t blank = buffer_.find("\r\n\r\n");
  if (blank == std::string::npos) {
    if (buffer_.size() > (1u << 16)) {
      buffer_.erase(0, Resynchronised(buffer_, blank));
      error = "no end of the header in 64 KiB";
      return Got::BadHeader;
    }
    return Got::Nothing;
  }
  std::optional<std::size_t> length;
  error.clear();
  for (std::size_t at = 0; at < blank;) {
    std::size_t end = buffer_.find("\r\n", at);
    if (end > blank) end = blank;
    const std::string_view line(buffer_.data() + at, end - at);
    at = end + 2;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      error = "a header line without ':'";
      break;
    }
    if (Lowered(line.substr(0, colon)) != "content-length") continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    std::size_t n = 0;
    const auto [stop, failed] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (failed != std::errc() || stop != value.data() + value.size() || n > (1u << 30)) {
      error = "a Content-Length that is not a length";
      break;
    }
    length = n;
  }
  if (error.empty() && !length) error = "no Content-Length";
  if (!error.empty()) {
    buffer_.erase(0, Resynchronised(buffer_, blank));
    return Got::BadHeader;
  }
  if (buffer_.size() - blank - 4 < *length) return Got::Nothing;
  body.assign(buffer_, blank + 4, *length);
  buffer_.erase(0, blank + 4 + *length);
  return Got::Message;
}

int Serve(LanguageServer& server, ServerInput& input,
          const std::function<void(std::string_view)>& write) {
  MessageReader reader;
  std::vector<std::string> out;
  const auto send = [&] {
    for (const std::string& body : out) {
      write("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
      write(body);
    }
    out.clear();
  };
  std::string bytes;
  try {
    for (;;) {
      // Diagnostics wait until the client pauses: a burst of changes costs one pass.
      std::optional<std::chrono::milliseconds> pause;
      if (server.diagnosticsDue()) pause = std::chrono::milliseconds(150);
      bytes.clear();
      const ServerInput::Got got = input.read(bytes, pause);
      if (got == ServerInput::Got::Pause) {
        server.publishDiagnostics(out);
        send();
        continue;
      }
      if (got == ServerInput::Got::End) return server.exitStatus().value_or(1);
      reader.feed(bytes);
      std::string body;
      std::string error;
      for (;;) {
        const MessageReader::Got what = reader.next(body, error);
        if (what == MessageReader::Got::Nothing) break;
        if (what == MessageReader::Got::BadHeader) {
          server.badHeader(error, out);
        } else {
          server.handle(body, out);
        }
        send();
        if (server.exitStatus()) return *server.exitStatus();
      }
    }
  } catch (const OutputClosed&) {
    return 1;
  }
}

int RunLanguageServer(const Options& options) {
  PrepareStandardStreams();
  LanguageServer server(options);
  const std::unique_ptr<ServerInput> input = StandardServerInput();
  return Serve(server, *input,
               [](std::string_view bytes) { WriteStandard(Stream::Output, bytes); });
}

}  // namespace zindle::cli
