#pragma once

// How `zindle --lsp` talks: messages framed by headers, read from standard input by one loop on
// every system. Only the reading of standard input differs: one part over POSIX, one over Win32.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zindle::cli {

class LanguageServer;

// Cuts JSON-RPC messages out of a byte stream: headers ("Content-Length: N"), a blank line, N
// bytes of body. The bytes may come in any pieces.
class MessageReader {
 public:
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  enum class Got { Nothing, Message, BadHeader };
  // The next whole message's body, or a header that cannot be read (then what was wrong, and the
  // header is dropped), or nothing while a message is still incomplete.
  Got next(std::string& body, std::string& error);

 private:
  std::string buffer_;
};

// The bytes the server reads, as they come.
class ServerInput {
 public:
  virtual ~ServerInput() = default;
  enum class Got { Bytes, Pause, End };
  // Appends what came to `bytes`, waiting for it; with `pause`, gives Pause once nothing came for
  // that long. End: the stream closed or failed.
  virtual Got read(std::string& bytes, std::optional<std::chrono::milliseconds> pause) = 0;
};

// Standard input, binary: one part over POSIX, one over Win32.
std::unique_ptr<ServerInput> StandardServerInput();

// Serves the messages of `input` until `exit` or the input's end and gives the exit status;
// `write` sends bytes to the client and throws OutputClosed once it has gone.
int Serve(LanguageServer& server, ServerInput& input,
          const std::function<void(std::string_view)>& write);

}  // namespace zindle::cli
