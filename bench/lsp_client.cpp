// Times `zindle --lsp` as an editor uses it: a whole document formatted over the protocol, and one
// line changed then formatted as a range, again and again. Prints medians in milliseconds.
//   lsp_client ZINDLE FILE [ROUNDS] [ZINDLE_OPTION...]
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/text/LineIndex.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Measures a language server started as a child process, talking to it over two pipes with
// Content-Length framed JSON messages and skipping notifications until the answer with the wanted
// id arrives. main converts the file's bytes to UTF-8, answers the handshake in order (initialize
// answered before didOpen), then times whole-document formatting rounds and a loop of didChange
// plus rangeFormatting on one middle line. Each message is sent only after the previous request's
// answer is read. shutdown is answered before exit is sent, and destruction closes both pipes
// before waiting for the child, so the server sees end of input.
class Server {
 public:
  explicit Server(std::vector<std::string> command) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // In the child, stdin becomes the read end of `in` and stdout the write end of `out`; execv
    // does not search PATH, so the first word must be a path, and a failed exec leaves the child
    // with status 127.
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      // The pointers refer into the child's own copy of `command`, which stays alive until execv
      // replaces the process.
      std::vector<char*> argv;
      for (std::string& word : command) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Server() {
    ::close(to_);
    ::close(from_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  void send(const json& message) {
    const std::string body = message.dump();
    // For a body of {} the frame is "Content-Length: 2\r\n\r\n{}".
    const std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // write may take fewer bytes than asked, so the loop resumes from where the last write
    // stopped.
    for (std::size_t at = 0; at < framed.size();) {
      const ssize_t wrote = ::write(to_, framed.data() + at, framed.size() - at);
      if (wrote <= 0) throw std::runtime_error("the server stopped reading");
      at += static_cast<std::size_t>(wrote);
    }
  }
  // The answer to request `id` (notifications on the way are passed over).
  json answer(int id) {
    for (;;) {
      const json message = read();
      if (message.contains("id") && message["id"] == id) return message;
    }
  }

 private:
  json read() {
    for (;;) {
      // The header ends at the first blank line; the length is the number after the buffer's first
      // ':'.
      const std::size_t blank = buffer_.find("\r\n\r\n");
      if (blank != std::string::npos) {
        const std::size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1));
        // Only a complete body is parsed; bytes after it stay in the buffer as the start of the
        // next message.
        if (buffer_.size() >= blank + 4 + length) {
          json message = json::parse(buffer_.substr(blank + 4, length));
          buffer_.erase(0, blank + 4 + length);
          return message;
        }
      }
      char chunk[1 << 16];
      const ssize_t got = ::read(from_, chunk, sizeof chunk);
      if (got <= 0) throw std::runtime_error("the server ended");
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this takes the upper middle value: of four sorted values, index 2.
  return values[values.size() / 2];
}

double Milliseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: lsp_client ZINDLE FILE [ROUNDS] [ZINDLE_OPTION...]\n");
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  std::string text = bytes.str();
  // The protocol carries text as JSON strings: bytes that are not UTF-8 come as Latin-1.
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Each byte at or above 0x80 becomes two UTF-8 bytes, so 0xE4 becomes 0xC3 0xA4.
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xc0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3f));
    }
  }
  // Twenty rounds by default and at least one; the whole-document loop runs a quarter as many but
  // never fewer than three, so 20 gives 5.
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
  std::vector<std::string> command = {argv[1], "--lsp"};
  for (int i = 4; i < argc; ++i) command.emplace_back(argv[i]);
  Server server(command);
  int id = 0;
  server.send(
      {{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "initialize"}, {"params", json::object()}});
  server.answer(id);
  const std::string uri = "untitled:bench.abap";
  server.send({{"jsonrpc", "2.0"},
               {"method", "textDocument/didOpen"},
               {"params",
                {{"textDocument",
                  {{"uri", uri}, {"languageId", "abap"}, {"version", 1}, {"text", utf8}}}}}});
  std::vector<double> whole;
  std::size_t edits = 0;
  for (int r = 0; r < std::max(3, rounds / 4); ++r) {
    const Clock::time_point start = Clock::now();
    server.send({{"jsonrpc", "2.0"},
                 {"id", ++id},
                 {"method", "textDocument/formatting"},
                 {"params", {{"textDocument", {{"uri", uri}}}, {"options", json::object()}}}});
    // The result is the array of text edits, so its size is the count of edits.
    edits = server.answer(id)["result"].size();
    whole.push_back(Milliseconds(start));
  }
  // One line in the middle changes (a blank typed at its start, taken away the next round), then
  // that line is formatted as a range.
  // Lines as the protocol counts them: LF, CR LF and a lone CR each end one.
  const std::size_t line = zindle::LineIndex(text).lines() / 2;
  std::vector<double> range;
  for (int r = 0; r < rounds; ++r) {
    // Even rounds insert a blank into the empty range at column 0; odd rounds delete the character
    // from 0 to 1, taking that blank away again.
    const bool add = r % 2 == 0;
    const json start = {{"line", line}, {"character", 0}};
    const json end = {{"line", line}, {"character", add ? 0 : 1}};
    const Clock::time_point started = Clock::now();
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params",
                  {{"textDocument", {{"uri", uri}, {"version", 2 + r}}},
                   {"contentChanges",
                    {{{"range", {{"start", start}, {"end", end}}}, {"text", add ? " " : ""}}}}}}});
    server.send({{"jsonrpc", "2.0"},
                 {"id", ++id},
                 {"method", "textDocument/rangeFormatting"},
                 {"params",
                  {{"textDocument", {{"uri", uri}}},
                   {"range", {{"start", start}, {"end", {{"line", line}, {"character", 3}}}}},
                   {"options", json::object()}}}});
    // didChange is a notification and gets no answer, so the time covers both sends and the wait
    // for the range's answer.
    server.answer(id);
    range.push_back(Milliseconds(started));
  }
  server.send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "shutdown"}});
  server.answer(id);
  server.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
  std::printf(
      "formatting: %.1f ms (median of %zu, %zu edits); didChange + rangeFormatting of line %zu: "
      "%.2f ms (median of %d, max %.2f)\n",
      Median(whole), whole.size(), edits, line + 1, Median(range), rounds,
      *std::max_element(range.begin(), range.end()));
}
