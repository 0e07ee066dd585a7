// The language server: framing, the loop over its input and standard input itself as each system
// reads it; then without its streams: the protocol's errors, documents kept in step with a
// client's changes (UTF-16 positions), and the edits and diagnostics it answers.
#include "cli/LanguageServer.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "../support/EditorText.h"
#include "cli/LspTransport.h"
#include "cli/System.h"

namespace zindle::cli {
namespace {

using nlohmann::json;

// Puts the header before the body with the body's length in bytes, not characters: for {"b":"ü"}
// that is 10, since ü takes two bytes in UTF-8.
std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The reader has to hold partial input across feeds and give each body once, whatever the cut: one
// byte at a time cuts inside the header, inside its CR LF pairs and inside the two bytes of ü.
TEST(MessageReaderTest, CutsMessagesFromAnyPieces) {
  const std::string a = R"({"a":1})";
  const std::string b = R"({"b":"ü"})";
  // The Content-Type line comes first in the second message's header, so the reader must take a
  // header of two fields and find the length in the second.
  const std::string stream =
      Framed(a) + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" + Framed(b);
  // Cuts of one byte, of seven bytes, and the whole stream in one feed.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
    MessageReader reader;
    std::vector<std::string> bodies;
    std::string body, error;
    // The last cut may be shorter than the others; substr stops at the stream's end.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::string_view(stream).substr(at, piece));
      while (reader.next(body, error) == MessageReader::Got::Message) bodies.push_back(body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{a, b})) << "pieces of " << piece;
  }
}

// Each bad start is followed by a good framed "{}": the first next() reports BadHeader with some
// text in error, and the second must still find that message.
TEST(MessageReaderTest, ABadHeaderIsReportedAndTheNextMessageRead) {
  // Bad headers with a blank line, without one (the next message's header read on), stray bytes
  // before the next header, more than a header can hold.
  for (const std::string& bad :
       {std::string("Content-Lenth: 2\r\n\r\n"), std::string("Content-Length: x2\r\n\r\n"),
        std::string("no colon\r\n\r\n"), std::string("no colon\r\n"),
        std::string("X: y\r\nstray bytes"), std::string("{} stray\r\n"), std::string(70000, 'z')}) {
    MessageReader reader;
    reader.feed(bad + Framed("{}"));
    std::string body, error;
    EXPECT_EQ(reader.next(body, error), MessageReader::Got::BadHeader) << bad.substr(0, 40);
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(reader.next(body, error), MessageReader::Got::Message) << bad.substr(0, 40);
    EXPECT_EQ(body, "{}");
  }
}

using namespace std::chrono_literals;

// What a client does between the server's reads: sends bytes, pauses, or closes its end.
struct Pause {};
struct Close {};
using Step = std::variant<std::string, Pause, Close>;

// An input that plays steps in order and notes how long the loop was ready to wait at each read.
class ScriptedInput final : public ServerInput {
 public:
  // The steps go into a deque so that read() can take them from the front one at a time.
  explicit ScriptedInput(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  // Each call first notes whether a limit came with it. A Close step, or running out of steps,
  // ends the input. Bytes are appended to what the caller already holds, not put in its place, as
  // the standard input's read also does.
  Got read(std::string& bytes, std::optional<std::chrono::milliseconds> pause) override {
    waits.push_back(pause.has_value());
    if (steps_.empty()) return Got::End;
    const Step step = steps_.front();
    steps_.pop_front();
    if (std::holds_alternative<Close>(step)) return Got::End;
    if (std::holds_alternative<Pause>(step)) {
      // A loop that waits without a limit would never see this pause: it would hang.
      EXPECT_TRUE(pause) << "a pause where the loop waits for ever, read " << waits.size();
      // Without a limit the pause is passed over and the next step read, so a faulty loop fails
      // this expectation instead of hanging; the recursion adds one more entry to waits.
      return pause ? Got::Pause : read(bytes, pause);
    }
    bytes.append(std::get<std::string>(step));
    return Got::Bytes;
  }

  // One entry per call to read(), counting the extra call made when a pause is passed over.
  std::vector<bool> waits;  // per read: whether the loop asked for a pause

 private:
  // The steps not yet played, in order.
  std::deque<Step> steps_;
};

// The message dumped as compact JSON and framed.
std::string Message(const json& message) { return Framed(message.dump()); }
// A request with the given id; params default to an empty object.
std::string Request(int id, const std::string& method, json params = json::object()) {
  return Message({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
}
// A notification: no id, so the server must not answer it.
std::string Notification(const std::string& method, json params = json::object()) {
  return Message({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}
// Opens the fixed untitled document, version 1, with the given text.
std::string DidOpen(const std::string& text) {
  return Notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", "untitled:a.abap"}, {"languageId", "abap"}, {"version", 1}, {"text", text}}}});
}

// The loop over a script: the messages it sent, each checked for its framing, and its status.
struct Served {
  // Every message the server wrote, parsed, in the order written.
  std::vector<json> messages;
  // Stays at -1 only if Serve never returns a status.
  int status = -1;
  // Copied from the input after the loop ends.
  std::vector<bool> waits;
};
// Runs the loop over the script, gathers everything it writes into one string, then cuts that
// string back into messages. A stretch that does not start with the length header, or has no blank
// line after it, fails the test and stops the cutting.
Served Serve(std::vector<Step> steps) {
  // All code upper case: the loop, not the style, is under test.
  Options options;
  // Upper case from the command line gives every formatting an edit, so the loop's answers show up
  // as edits.
  options.commandLine.caseMode = {CaseMode::Upper, "--upper"};
  LanguageServer server(options);
  ScriptedInput input(std::move(steps));
  std::string written;
  Served served;
  served.status = Serve(server, input, [&](std::string_view bytes) { written.append(bytes); });
  served.waits = input.waits;
  for (std::string_view rest = written; !rest.empty();) {
    constexpr std::string_view kHeader = "Content-Length: ";
    const std::size_t blank = rest.find("\r\n\r\n");
    if (!rest.starts_with(kHeader) || blank == std::string_view::npos) {
      ADD_FAILURE() << "not framed: " << rest;
      break;
    }
    // stoul reads the digits after the header and stops at the CR; the parsing assumes the header
    // has this one field only.
    const std::size_t length = std::stoul(std::string(rest.substr(kHeader.size())));
    served.messages.push_back(json::parse(rest.substr(blank + 4, length)));
    // Drops the header, the blank line and the body.
    rest.remove_prefix(blank + 4 + length);
  }
  return served;
}

// Notifications are named by their method and answers by their id, e.g. "answer 2", so a whole
// exchange compares as one list.
std::vector<std::string> Kinds(const std::vector<json>& messages) {
  std::vector<std::string> kinds;
  for (const json& message : messages) {
    kinds.push_back(message.contains("method") ? message["method"].get<std::string>()
                                               : "answer " + message["id"].dump());
  }
  return kinds;
}

// The first read gives only five bytes of the initialize request. The third step answers the first
// shutdown, and the exit after it ends the loop, so the second shutdown is never answered and the
// fourth step is never read. Status 0 because shutdown came before exit.
TEST(ServeTest, AnswersMessagesInAnyPiecesAndStopsReadingAtExit) {
  const std::string init = Request(1, "initialize");
  const Served served = Serve({
      init.substr(0, 5),
      init.substr(5) + DidOpen("write a.\n") +
          Request(2, "textDocument/formatting", {{"textDocument", {{"uri", "untitled:a.abap"}}}}),
      Request(3, "shutdown") + Notification("exit") + Request(4, "shutdown"),
      "not read: the loop ended at exit",
  });
  EXPECT_EQ(served.status, 0);
  ASSERT_EQ(Kinds(served.messages), (std::vector<std::string>{"answer 1", "answer 2", "answer 3"}));
  // Upper case turns both the keyword and the name into capitals.
  EXPECT_EQ(served.messages[1]["result"][0]["newText"], "WRITE A.\n");
  // No pause came, so no diagnostics either; the loop only waited for one once they were due.
  EXPECT_EQ(served.waits, (std::vector<bool>{false, false, true}));
}

// Two changes come in a row and then one pause: a single publishDiagnostics covers both changes,
// sent only when the client pauses.
TEST(ServeTest, PublishesDiagnosticsWhenTheClientPausesOncePerBurst) {
  const std::string change = Notification(
      "textDocument/didChange", {{"textDocument", {{"uri", "untitled:a.abap"}, {"version", 2}}},
                                 {"contentChanges", {{{"text", "WRITE a.\nwrite b.\n"}}}}});
  const Served served = Serve({Request(1, "initialize"), DidOpen("write a.\n"), change, change,
                               Pause{}, Request(2, "shutdown"), Notification("exit")});
  EXPECT_EQ(served.status, 0);
  ASSERT_EQ(Kinds(served.messages),
            (std::vector<std::string>{"answer 1", "textDocument/publishDiagnostics", "answer 2"}));
  // Both lines of the changed text are out of style, WRITE a. through its lower-case name, so
  // there are two diagnostics.
  EXPECT_EQ(served.messages[1]["params"]["diagnostics"].size(), 2u);
  // Sent: nothing is due until the next change, and the loop waits without a limit again.
  EXPECT_EQ(served.waits, (std::vector<bool>{false, false, true, true, true, false, false}));
}

// The misspelled header is answered with the parse error; the initialize request after it still
// gets its result.
TEST(ServeTest, ABadHeaderIsAnsweredAndTheNextMessageRead) {
  const Served served = Serve({"Content-Lenght: 2\r\n\r\n" + Request(1, "initialize")});
  ASSERT_EQ(served.messages.size(), 2u);
  EXPECT_EQ(served.messages[0]["error"]["code"], -32700);
  EXPECT_TRUE(served.messages[1].contains("result"));
}

// Each script ends the input without exit, and each gives status 1: after shutdown, before
// shutdown, or in the middle of a header.
TEST(ServeTest, EndsWithAFailureWhenTheClientGoesWithoutExit) {
  // The input closed after shutdown, before exit; before shutdown; half a message read.
  const std::string init = Request(1, "initialize");
  // The last script breaks off after nine bytes of the initialize request's header.
  for (const auto& steps : std::vector<std::vector<Step>>{
           {init + Request(2, "shutdown"), Close{}}, {init}, {init.substr(0, 9)}}) {
    EXPECT_EQ(Serve(steps).status, 1);
  }
  // Its reading end closed: the server has nobody to answer.
  const Options options;
  LanguageServer server(options);
  ScriptedInput input({Request(1, "initialize"), Request(2, "shutdown"), Notification("exit")});
  // Writing the answer to initialize throws, so the loop ends with 1 after its first read and
  // never reads the shutdown or the exit.
  EXPECT_EQ(Serve(server, input, [](std::string_view) { throw OutputClosed{}; }), 1);
  EXPECT_EQ(input.waits.size(), 1u);
}

// Standard input made a pipe that the test writes, as an editor's is.
class StandardInputPipe {
 public:
#ifdef _WIN32
  // Saves the real standard input handle and makes an anonymous pipe, asking for a 4096-byte
  // buffer; its read end becomes standard input.
  StandardInputPipe() : saved_(::GetStdHandle(STD_INPUT_HANDLE)) {
    EXPECT_TRUE(::CreatePipe(&read_, &write_, nullptr, 4096));
    ::SetStdHandle(STD_INPUT_HANDLE, read_);
  }
  // Closes the write end first, then puts back the saved handle and closes the read end.
  ~StandardInputPipe() {
    close();
    ::SetStdHandle(STD_INPUT_HANDLE, saved_);
    ::CloseHandle(read_);
  }
  // WriteFile may take fewer bytes than given, so the loop writes until every byte is gone.
  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      DWORD wrote = 0;
      ASSERT_TRUE(
          ::WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr));
      bytes.remove_prefix(wrote);
    }
  }
  // exchange leaves the handle null, so a second close, such as the destructor's after the test's
  // own, does nothing.
  void close() {
    if (write_ != nullptr) ::CloseHandle(std::exchange(write_, nullptr));
  }

 private:
  HANDLE saved_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
#else
  // dup keeps a copy of the real standard input. dup2 puts the pipe's read end on descriptor 0,
  // and its first descriptor is then closed, so descriptor 0 alone holds that end.
  StandardInputPipe() : saved_(::dup(STDIN_FILENO)) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    write_ = ends[1];
  }
  // Closes the write end, then puts the saved descriptor back on 0 and closes the copy.
  ~StandardInputPipe() {
    close();
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }
  // write may take fewer bytes than given. A return of 0 or -1 fails the assertion and leaves the
  // function.
  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t wrote = ::write(write_, bytes.data(), bytes.size());
      ASSERT_GT(wrote, 0);
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
  }
  // The descriptor becomes -1 once closed, so closing twice does nothing. Closing the write end is
  // what lets reads see the end of input.
  void close() {
    if (write_ >= 0) ::close(std::exchange(write_, -1));
  }

 private:
  int saved_;
  int write_ = -1;
#endif
};

// Reads the real standard input through the pipe: a read with a limit returns Pause when nothing
// has come, bytes are appended as they arrive, and End comes once the write end is closed.
TEST(StandardServerInputTest, ReadsAPipeAsItComesPausesAndEndsWhenItCloses) {
  StandardInputPipe pipe;
  const std::unique_ptr<ServerInput> input = StandardServerInput();
  std::string bytes;
  // Nothing written yet: the 20 ms limit passes and the read gives Pause, not End.
  EXPECT_EQ(input->read(bytes, 20ms), ServerInput::Got::Pause);
  pipe.write("Content-Length: 2\r\n\r\n");
  // Without a limit the read waits until bytes are there.
  ASSERT_EQ(input->read(bytes, std::nullopt), ServerInput::Got::Bytes);
  EXPECT_EQ(bytes, "Content-Length: 2\r\n\r\n");  // binary: CR LF stays
  EXPECT_EQ(input->read(bytes, 20ms), ServerInput::Got::Pause);
  pipe.write("{}");
  ASSERT_EQ(input->read(bytes, std::nullopt), ServerInput::Got::Bytes);
  // The second read appended to the first one's bytes.
  EXPECT_EQ(bytes, "Content-Length: 2\r\n\r\n{}");
  // More than the pipe holds and than one read takes, written while the server reads.
  const std::string large(300'000, 'x');
  std::thread writer([&] { pipe.write(large); });
  bytes.clear();
  // Reads until every byte has come, or until a read gives anything but Bytes.
  while (bytes.size() < large.size() &&
         input->read(bytes, std::nullopt) == ServerInput::Got::Bytes) {
  }
  writer.join();
  EXPECT_EQ(bytes, large);
  // With the write end closed, both kinds of read give End.
  pipe.close();
  EXPECT_EQ(input->read(bytes, 5s), ServerInput::Got::End);
  EXPECT_EQ(input->read(bytes, std::nullopt), ServerInput::Got::End);
}

// a, é and b are one unit each, 😀 is a surrogate pair of two units and c is one more: 6 units over
// 9 bytes.
TEST(Utf16Test, CountsCodeUnitsOfUtf8) {
  const std::string line =
      "a\xc3\xa9"
      "b\xf0\x9f\x98\x80"
      "c";  // a é b 😀 c
  EXPECT_EQ(Utf16Length(line), 6u);
  // a is 1 byte and é 2, so unit 2 falls at byte 3.
  EXPECT_EQ(ByteOfUtf16(line, 2), 3u);  // after é
  EXPECT_EQ(ByteOfUtf16(line, 3), 4u);  // after b
  EXPECT_EQ(ByteOfUtf16(line, 5), 8u);  // after the pair
  // Unit 4 falls between the two halves of the pair and is taken back to the byte where the emoji
  // starts.
  EXPECT_EQ(ByteOfUtf16(line, 4), 4u);  // inside the pair: before it
  // A unit past the end gives the line's length in bytes.
  EXPECT_EQ(ByteOfUtf16(line, 99), line.size());
}

// Drives a LanguageServer by hand, one message at a time, without the loop or its streams.
// options_ is declared before server_, so it is built first and can be passed to the server's
// constructor.
class LanguageServerTest : public testing::Test {
 protected:
  LanguageServerTest() : server_(options_) {}

  // The answers to one message.
  std::vector<json> send(const json& message) {
    std::vector<std::string> out;
    server_.handle(message.dump(), out);
    std::vector<json> answers;
    for (const std::string& body : out) answers.push_back(json::parse(body));
    return answers;
  }
  // Each request gets the next id. Exactly one answer is expected, and a null JSON value is
  // returned when none came.
  json request(const std::string& method, json params) {
    const std::vector<json> answers =
        send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? json() : answers[0];
  }
  // A notification must get no answer at all.
  void notify(const std::string& method, json params) {
    EXPECT_TRUE(send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}).empty());
  }
  // Initializes with the given client settings and fails the test unless the answer carries a
  // result.
  void start(json initializationOptions = json::object()) {
    const json answer = request("initialize", {{"initializationOptions", initializationOptions}});
    ASSERT_TRUE(answer.contains("result")) << answer;
  }
  void open(const std::string& text) {
    notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", kUri}, {"languageId", "abap"}, {"version", 1}, {"text", text}}}});
  }
  // Formats the whole fixed document with empty formatting options.
  json formatting() {
    return request("textDocument/formatting",
                   {{"textDocument", {{"uri", kUri}}}, {"options", json::object()}});
  }

  static constexpr const char* kUri = "untitled:a.abap";  // no file: no .zindle
  Options options_;
  LanguageServer server_;
  // The last id used; the first request gets 1.
  int id_ = 0;
};

// Codes in order: request before initialize, text that is not JSON, a batch array, an unknown
// method, a textDocument that is not an object. Then a clean shutdown and exit give status 0.
TEST_F(LanguageServerTest, AnswersWhatItCannotFollowWithTheProtocolsErrors) {
  EXPECT_EQ(request("textDocument/formatting", json::object())["error"]["code"], -32002);
  std::vector<std::string> out;
  server_.handle("{not json", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(json::parse(out[0])["error"]["code"], -32700);
  EXPECT_EQ(send(json::array())[0]["error"]["code"], -32600);
  start();
  EXPECT_EQ(request("workspace/symbol", json::object())["error"]["code"], -32601);
  EXPECT_EQ(request("textDocument/formatting", {{"textDocument", 3}})["error"]["code"], -32602);
  notify("$/cancelRequest", {{"id", 1}});  // unknown notifications are dropped
  EXPECT_EQ(request("shutdown", nullptr)["result"], nullptr);
  notify("exit", nullptr);
  EXPECT_EQ(server_.exitStatus(), 0);
}

// Exit without a shutdown before it gives status 1.
TEST_F(LanguageServerTest, ExitWithoutShutdownIsAFailure) {
  start();
  notify("exit", nullptr);
  EXPECT_EQ(server_.exitStatus(), 1);
}

TEST_F(LanguageServerTest, FormatsWithOneEditPerRunOfChangedLines) {
  start({{"case", "keywords-upper"}, {"indent", true}});
  open("IF a = 1.\n  WRITE a.\n  write b.\n  WRITE c.\n  write: d,\n  e.\nENDIF.");
  const json edits = formatting()["result"];
  ASSERT_EQ(edits.size(), 2u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"], (json{{"line", 2}, {"character", 0}}));
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 3}, {"character", 0}}));
  EXPECT_EQ(edits[0]["newText"], "  WRITE b.\n");
  EXPECT_EQ(edits[1]["range"]["start"]["line"], 4);
  EXPECT_EQ(edits[1]["newText"], "  WRITE: d,\n");  // "  e." stays: a name, its place kept
  // A document in the style gets no edit.
  notify("textDocument/didChange",
         {{"textDocument", {{"uri", kUri}, {"version", 2}}},
          {"contentChanges", {{{"text", "IF a = 1.\n  WRITE a.\nENDIF."}}}}});
  // A full-text change, with no range, replaces the document; once it is in the style the answer
  // is an empty list, not null.
  EXPECT_TRUE(formatting()["result"].empty());
}

TEST_F(LanguageServerTest, IncrementalChangesCountUtf16UnitsPastNonAsciiText) {
  start({{"case", "upper"}});
  open("write 'é😀x'. \" ü\nwrite b.\n");
  // Replace the x after the emoji (units: w r i t e _ ' é 😀=2 → x at 10).
  notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
       {"contentChanges",
        {{{"range",
           {{"start", {{"line", 0}, {"character", 10}}},
            {"end", {{"line", 0}, {"character", 11}}}}},
          {"text", "y"}},
         {{"range",
           {{"start", {{"line", 1}, {"character", 6}}}, {"end", {{"line", 1}, {"character", 7}}}}},
          {"text", "c"}}}}});
  const json edits = formatting()["result"];
  // Both lines change and lie next to each other, so they form one run and one edit.
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["newText"], "WRITE 'é😀y'. \" ü\nWRITE C.\n");
}

// Each change is made on the text the one before left, so the server's line starts must follow
// every insert, join and split.
TEST_F(LanguageServerTest, ChangesThatMakeAndJoinLinesKeepTheLinesInStep) {
  start({{"case", "upper"}});
  open("");
  const auto change = [&](int line, int from, int endLine, int to, const std::string& text) {
    notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                      {"contentChanges",
                                       {{{"range",
                                          {{"start", {{"line", line}, {"character", from}}},
                                           {"end", {{"line", endLine}, {"character", to}}}}},
                                         {"text", text}}}}});
  };
  change(0, 0, 0, 0, "write a.");
  // Adds a CR LF line end and an LF one after "write a.", which gives three lines.
  change(0, 8, 0, 8, "\r\nwrite b.\nwrite c.");
  change(1, 6, 2, 6, "x.\nwrite ");  // "write b." / "write c." → "write x." / "write c."
  // Replaces the c of "write c." with d.
  change(2, 6, 2, 7, "d");
  const json edits = formatting()["result"];
  ASSERT_EQ(edits.size(), 1u) << edits;
  // Each line keeps its own end, since no line-end rule was given.
  EXPECT_EQ(edits[0]["newText"], "WRITE A.\r\nWRITE X.\nWRITE D.");
  // The last line has no end, so the edit ends at its eighth character and not at a following
  // line.
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 2}, {"character", 8}}));
}

TEST_F(LanguageServerTest, RangeFormattingTakesTheStatementsThatTouchTheRange) {
  start({{"case", "upper"}});
  open("write a.\nwrite: b,\n c.\nwrite d.");
  const json edits = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 0}}}}},
       {"options", json::object()}})["result"];
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"]["line"], 1);
  EXPECT_EQ(edits[0]["newText"], "WRITE: B,\n C.\n");
  // The last line has no end: the edit ends at its end.
  const json last = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 3}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 3}}}}},
       {"options", json::object()}})["result"];
  ASSERT_EQ(last.size(), 1u);
  // "write d." is 8 characters; the edit runs to the text's end.
  EXPECT_EQ(last[0]["range"]["end"], (json{{"line", 3}, {"character", 8}}));
}

TEST_F(LanguageServerTest, RangeFormattingKeepsTheOffSwitchsLinesAndCountsLoneCrs) {
  start({{"case", "upper"}, {"line-ends", "crlf"}});
  open("write a.\r\" zindle:off\rwrite: b,\r c.\r\" zindle:on\rwrite d.");
  const json edits = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 5}, {"character", 2}}}}},
       {"options", json::object()}})["result"];
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"]["line"], 1);
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 5}, {"character", 8}}));
  // The last line had no end and gains a CR LF.
  EXPECT_EQ(edits[0]["newText"],
            "\" zindle:off\r\nwrite: b,\r\n c.\r\n\" zindle:on\r\nWRITE D.\r\n");
}

// Diagnostics wait until they are due. Publishing clears that state, and closing a document makes
// the next publish send it an empty list.
TEST_F(LanguageServerTest, PublishesOneDiagnosticPerLineOutOfStyleAndClearsThemOnClose) {
  start({{"case", "upper"}});
  open("WRITE a.\rwrite b.\n");  // a lone CR ends a line too, as for the editor
  ASSERT_TRUE(server_.diagnosticsDue());
  std::vector<std::string> out;
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  const json sent = json::parse(out[0]);
  EXPECT_EQ(sent["method"], "textDocument/publishDiagnostics");
  const json& diagnostics = sent["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 2u);  // "WRITE A." too: the a is code
  EXPECT_EQ(diagnostics[1]["range"]["start"]["line"], 1);
  // "write b." is 8 units long; the diagnostic covers the whole line.
  EXPECT_EQ(diagnostics[1]["range"]["end"], (json{{"line", 1}, {"character", 8}}));
  EXPECT_EQ(diagnostics[1]["message"], "not in the style");
  // Publishing cleared the due state.
  EXPECT_FALSE(server_.diagnosticsDue());
  notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  out.clear();
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(json::parse(out[0])["params"]["diagnostics"].empty());
}

// A .zindle that cannot be read, its bad key not UTF-8: the document's diagnostics name it, a
// formatting of the document is answered with an error naming it, every message sent is JSON
// (parsed here, which takes only UTF-8), and the server goes on.
TEST_F(LanguageServerTest, ABadZindleIsADiagnosticAndAnErrorNamingItAndTheServerGoesOn) {
  // A fresh folder with a random number in its name, so runs do not share a .zindle.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("zindle-lsp-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  // The 0xFF byte inside the key is not valid UTF-8.
  std::ofstream(folder / ".zindle", std::ios::binary) << "ca\xffse = upper\n";
  const std::string path = (folder / "a.abap").generic_string();
  const std::string uri = "file://" + std::string(path.front() == '/' ? "" : "/") + path;
  start();
  notify("textDocument/didOpen",
         {{"textDocument",
           {{"uri", uri}, {"languageId", "abap"}, {"version", 1}, {"text", "write a.\n"}}}});
  std::vector<std::string> out;
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  const json diagnostics = json::parse(out[0])["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics;
  // Severity 1 is an error in the protocol.
  EXPECT_EQ(diagnostics[0]["severity"], 1);
  EXPECT_NE(diagnostics[0]["message"].get<std::string>().find(".zindle"), std::string::npos)
      << diagnostics;
  const json answer = request("textDocument/formatting",
                              {{"textDocument", {{"uri", uri}}}, {"options", json::object()}});
  ASSERT_TRUE(answer.contains("error")) << answer;
  EXPECT_NE(answer["error"]["message"].get<std::string>().find(".zindle"), std::string::npos);
  // The bad byte shows up as U+FFFD, the replacement character, so the message is still UTF-8.
  EXPECT_NE(answer["error"]["message"].get<std::string>().find("\xef\xbf\xbd"), std::string::npos);
  // Mended, it counts at the next request.
  std::ofstream(folder / ".zindle", std::ios::binary) << "case = upper\n";
  EXPECT_EQ(request("textDocument/formatting",
                    {{"textDocument", {{"uri", uri}}}, {"options", json::object()}})["result"]
                .size(),
            1u);
  std::filesystem::remove_all(folder);
}

// A case value the server cannot follow makes initialize fail with invalid params.
TEST_F(LanguageServerTest, RefusesClientSettingsItCannotFollow) {
  EXPECT_EQ(
      request("initialize", {{"initializationOptions", {{"case", "title"}}}})["error"]["code"],
      -32602);
}

// One entry of contentChanges replacing a range, lines and characters counted in UTF-16 units.
json Change(std::size_t line, std::size_t from, std::size_t endLine, std::size_t to,
            const std::string& text) {
  return {{"range",
           {{"start", {{"line", line}, {"character", from}}},
            {"end", {{"line", endLine}, {"character", to}}}}},
          {"text", text}};
}

// "x.\n" has two lines, the second empty, so (1, 0) names the text's end. Two inserts there must
// leave the line index the same as one built from scratch.
TEST_F(LanguageServerTest, AnInsertAtTheEndOfATextEndedByALineEndKeepsTheLinesInStep) {
  start();
  open("x.\n");
  for (const char* inserted : {"b", "a"}) {
    notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                      {"contentChanges", {Change(1, 0, 1, 0, inserted)}}});
  }
  ASSERT_NE(server_.text(kUri), nullptr);
  // "a" went in at the same position after "b", so it comes before it.
  EXPECT_EQ(*server_.text(kUri), "x.\nab");
  EXPECT_EQ(server_.lines(kUri)->starts(), LineIndex(*server_.text(kUri)).starts());
}

// Random edits as an editor sends them: insertions and deletions anywhere a position can name,
// at line ends, at the end, over CR LF pairs and lone CRs, past characters beyond the BMP. After
// each the server's text is the editor's, and its line index the one built from scratch.
TEST_F(LanguageServerTest, RandomEditSequencesKeepTheServersTextAndLinesAsTheEditorsAre) {
  start();
  std::mt19937 random(28);
  // CR, LF and CR LF ends, two CRs in a row, and an emoji that needs a surrogate pair.
  const std::vector<std::string> pieces = {"a", ".", " ", "é", "😀", "\r", "\n", "\r\n", "\r\r"};
  // Zero to four pieces, so a piece may be empty.
  const auto piece = [&] {
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n) {
      text += pieces[random() % pieces.size()];
    }
    return text;
  };
  int differences = 0;
  constexpr int kSequences = 10000;
  for (int sequence = 0; sequence < kSequences && differences < 5; ++sequence) {
    // The editor's side: the text it holds and its view of positions in that text.
    EditorText client{piece() + piece()};
    open(client.text);
    json changes = json::array();
    std::string trail;
    for (int edit = std::uniform_int_distribution<int>(1, 8)(random); edit > 0; --edit) {
      // Taken before each edit, from the text as the earlier edits left it.
      const std::size_t lines = client.lineStarts().size();
      // Lines one past the last too, characters past a line's end, never inside a pair.
      const auto position = [&](std::size_t& line, std::size_t& character) {
        line = random() % (lines + 1);
        const std::size_t units = client.units(line);
        character = random() % (units + 2);
        const std::size_t at = client.byteOf(line, character);
        character =
            at == client.byteOf(line, units + 1)
                ? character
                : Utf16Length(std::string_view(client.text)
                                  .substr(client.byteOf(line, 0), at - client.byteOf(line, 0)));
      };
      std::size_t line = 0, character = 0, endLine = 0, endCharacter = 0;
      position(line, character);
      position(endLine, endCharacter);
      std::size_t from = client.byteOf(line, character);
      std::size_t to = client.byteOf(endLine, endCharacter);
      // Puts the earlier position first, so the range never runs backwards.
      if (to < from) {
        std::swap(line, endLine);
        std::swap(character, endCharacter);
        std::swap(from, to);
      }
      // One edit in three is an insertion at the start position.
      if (random() % 3 == 0) {  // an insertion
        endLine = line;
        endCharacter = character;
        to = from;
      }
      // One in four inserts nothing: a deletion, or no change at all when it is also an insertion.
      const std::string text = random() % 4 == 0 ? std::string() : piece();
      // The editor applies each edit at once, so positions drawn for the next one count from the
      // changed text, as the changes in one notification must.
      client.text.replace(from, to - from, text);
      changes.push_back(Change(line, character, endLine, endCharacter, text));
      // The changes so far, shown if the texts end up apart.
      trail += changes.back().dump() + "\n";
      // Several changes in one notification as often as one each.
      if (random() % 2 == 0 || edit == 1) {
        notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                          {"contentChanges", std::exchange(changes, {})}});
      }
    }
    const std::string& held = *server_.text(kUri);
    // Both the text and its line starts must match the editor's.
    if (held != client.text || server_.lines(kUri)->starts() != LineIndex(held).starts()) {
      ++differences;
      ADD_FAILURE() << "after\n"
                    << trail << "the server holds " << json(held).dump() << ", the editor "
                    << json(client.text).dump();
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(LanguageServerTest, ALayoutThatJoinsOrSplitsLinesIsOneEditOfTheLinesThatDiffer) {
  start({{"case", "keep"}, {"layout", "clean"}});
  open("a = 1.\nx = meth( a\n  ).\nb  = 2. c = 3.\nd = 4.\n");
  const json edits = formatting()["result"];
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"], (json{{"line", 1}, {"character", 0}}));
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 4}, {"character", 0}}));
  EXPECT_EQ(edits[0]["newText"], "x = meth( a ).\nb = 2.\nc = 3.\n");
  // The range's statements only.
  const json ranged = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 3}, {"character", 0}}}, {"end", {{"line", 3}, {"character", 3}}}}},
       {"options", json::object()}})["result"];
  ASSERT_EQ(ranged.size(), 1u) << ranged;
  EXPECT_EQ(ranged[0]["range"]["start"], (json{{"line", 3}, {"character", 0}}));
  EXPECT_EQ(ranged[0]["range"]["end"], (json{{"line", 4}, {"character", 0}}));
  EXPECT_EQ(ranged[0]["newText"], "b = 2.\nc = 3.\n");
  // A diagnostic on each line a layout edit touches.
  std::vector<std::string> out;
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  const json diagnostics = json::parse(out[0])["params"]["diagnostics"];
  // One diagnostic for each of the old lines the edit covers.
  ASSERT_EQ(diagnostics.size(), 3u) << diagnostics;
  EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 1);
  EXPECT_EQ(diagnostics[1]["range"]["start"]["line"], 2);
  EXPECT_EQ(diagnostics[2]["range"]["start"]["line"], 3);
}

TEST_F(LanguageServerTest, ChangesOfALayoutApartAreAnEditEach) {
  start({{"case", "keep"}, {"layout", "clean"}});
  open("a  = 1.\nb = 2.\nc = 3.\nd = 4.\ne = 5. f = 6.");
  const json edits = formatting()["result"];
  ASSERT_EQ(edits.size(), 2u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"], (json{{"line", 0}, {"character", 0}}));
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 1}, {"character", 0}}));
  EXPECT_EQ(edits[0]["newText"], "a = 1.\n");
  // The last line, which has no end, to its end.
  EXPECT_EQ(edits[1]["range"]["start"], (json{{"line", 4}, {"character", 0}}));
  // "e = 5. f = 6." is 13 characters.
  EXPECT_EQ(edits[1]["range"]["end"], (json{{"line", 4}, {"character", 13}}));
  EXPECT_EQ(edits[1]["newText"], "e = 5.\nf = 6.");
}

TEST_F(LanguageServerTest, RangeFormattingToLfKeepsABlankLineAfterALoneCr) {
  start({{"case", "upper"}, {"line-ends", "lf"}});
  open("a.\r\rb.\rc.\r");
  const json edits = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 2}}}}},
       {"options", json::object()}})["result"];
  // The lone CR before the blank line becomes an LF too: kept, it would join the blank line's.
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["range"]["start"], (json{{"line", 0}, {"character", 0}}));
  EXPECT_EQ(edits[0]["range"]["end"], (json{{"line", 3}, {"character", 0}}));
  EXPECT_EQ(edits[0]["newText"], "a.\n\nB.\n");
  std::string text = "a.\r\rb.\r";
  std::string grown;
  const std::vector<LineRange> lines{{1, 2}};
  EXPECT_EQ(
      Format(text.data(), text.size(), TextRules{.lineEnds = LineEnds::Lf}, grown, 0, &lines).text,
      "a.\n\nB.\n");
}

// A random text of ABAP lines with mixed ends, the last one with or without an end.
std::string MixedText(std::mt19937& random) {
  // Single lines only; none holds a line end.
  static const std::vector<std::string> lines = {
      "write a.", "IF a = 1.",     "  endif.",     "write: b,", " c.",
      "",         "\" zindle:off", "\" zindle:on", "* note",    "data x type i."};
  static const std::vector<std::string> ends = {"\n", "\r\n", "\r"};
  std::string text;
  // One to eight lines; only the last may lack an end.
  for (int n = std::uniform_int_distribution<int>(1, 8)(random); n > 0; --n) {
    text += lines[random() % lines.size()];
    if (n > 1 || random() % 2 == 0) text += ends[random() % ends.size()];
  }
  // An empty line with no end, when it is the only one, would give an empty text; "write a." takes
  // its place, so there is at least one line to pick a range from.
  return text.empty() ? "write a." : text;
}

// Range formatting and --lines over random texts, ranges and rules: the range formatted and
// spliced back into the editor's text is the whole text formatted with that range, which has as
// many lines as before (none joined by a changed end, dropped or repeated), each either as it
// was or as the whole text's formatting gives it.
TEST(RangeFormattingTest, NeverJoinsDropsOrRepeatsALineUnderAnyLineEndRule) {
  std::mt19937 random(2028);
  // The setting as the client writes it, with the rule the direct formatting gets.
  struct Rule {
    const char* lineEnds;
    LineEnds rule;
  };
  int differences = 0;
  for (const Rule& rule :
       {Rule{"keep", LineEnds::Keep}, Rule{"crlf", LineEnds::Crlf}, Rule{"lf", LineEnds::Lf}}) {
    for (const bool indent : {false, true}) {
      const Options options;
      // One server for each rule and indent choice, set up as rules below is.
      LanguageServer server(options);
      std::vector<std::string> out;
      server.handle(
          json{{"jsonrpc", "2.0"},
               {"id", 0},
               {"method", "initialize"},
               {"params",
                {{"initializationOptions",
                  {{"case", "upper"}, {"line-ends", rule.lineEnds}, {"indent", indent}}}}}}
              .dump(),
          out);
      const TextRules rules{.lineEnds = rule.rule, .indent = indent, .offSwitch = true};
      for (int round = 0; round < 1500 && differences < 5; ++round) {
        EditorText client{MixedText(random)};
        // At least 1, so the modulo that picks the first line never divides by zero.
        const std::size_t lines = LineIndex(client.text).lines();
        std::size_t first = random() % lines;
        // first is less than lines, and last lies between first and the last line.
        std::size_t last = first + random() % (lines - first);
        // --lines: the whole text with that range.
        std::string work = client.text;
        std::string grown;
        const std::vector<LineRange> range{{first, last}};
        const std::string ranged(Format(work.data(), work.size(), rules, grown, 0, &range).text);
        std::string whole;
        ConvertText(client.text, rules, whole);
        const LineIndex before(client.text), after(ranged), all(whole);
        // Neither formatting may change the number of lines.
        bool kept = after.lines() == before.lines() && all.lines() == before.lines();
        for (std::size_t i = 0; kept && i < before.lines(); ++i) {
          const std::string_view line = after.content(ranged, i);
          // Each line, without its end, is as it was or as the whole text's formatting gives it.
          kept = line == before.content(client.text, i) || line == all.content(whole, i);
        }
        // Range formatting of whole lines, the end at the start of the next; the editor applies
        // the edits, the last first.
        out.clear();
        // Every round opens the same URI with that round's text.
        server.handle(json{{"jsonrpc", "2.0"},
                           {"method", "textDocument/didOpen"},
                           {"params",
                            {{"textDocument",
                              {{"uri", "untitled:r.abap"},
                               {"languageId", "abap"},
                               {"version", 1},
                               {"text", client.text}}}}}}
                          .dump(),
                      out);
        out.clear();
        // The range ends at the start of the line after last, which is one past the last line when
        // last is the final line.
        server.handle(json{{"jsonrpc", "2.0"},
                           {"id", 1},
                           {"method", "textDocument/rangeFormatting"},
                           {"params",
                            {{"textDocument", {{"uri", "untitled:r.abap"}}},
                             {"range",
                              {{"start", {{"line", first}, {"character", 0}}},
                               {"end", {{"line", last + 1}, {"character", 0}}}}},
                             {"options", json::object()}}}}
                          .dump(),
                      out);
        const std::string original = client.text;
        const json edits = json::parse(out.at(0))["result"];
        // Applied last first, so the positions of the edits before it still name the same bytes.
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
          const json& span = (*edit)["range"];
          const std::size_t from = client.byteOf(span["start"]["line"], span["start"]["character"]);
          const std::size_t to = client.byteOf(span["end"]["line"], span["end"]["character"]);
          client.text.replace(from, to - from, (*edit)["newText"].get<std::string>());
        }
        if (!kept || client.text != ranged) {
          ++differences;
          ADD_FAILURE() << json(original).dump() << " lines " << first << "-" << last << " by "
                        << rule.lineEnds << (indent ? ", indented" : "") << ": --lines gives "
                        << json(ranged).dump() << ", range formatting " << json(client.text).dump();
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// A configuration file given in the options is used for the document in the folder, in place of
// the folder's .zindle, and for the untitled document, and over the client's case = keep.
TEST_F(LanguageServerTest, ConfigsFileGoesForEveryDocumentInPlaceOfTheFoldersZindle) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("zindle-lsp-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ".zindle", std::ios::binary) << "case = lower\n";
  std::ofstream(folder / "team.ini", std::ios::binary) << "case = upper\n";
  // Set before start, so the file is in place before initialize.
  options_.configFile = (folder / "team.ini").string();
  const std::string path = (folder / "a.abap").generic_string();
  const std::string uri = "file://" + std::string(path.front() == '/' ? "" : "/") + path;
  start({{"case", "keep"}});
  for (const std::string& document : {uri, std::string(kUri)}) {
    notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", document}, {"languageId", "abap"}, {"version", 1}, {"text", "write a.\n"}}}});
    const json edits = request("textDocument/formatting", {{"textDocument", {{"uri", document}}},
                                                           {"options", json::object()}})["result"];
    ASSERT_EQ(edits.size(), 1u) << document << ": " << edits;
    EXPECT_EQ(edits[0]["newText"], "WRITE A.\n") << document;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zindle::cli

namespace zindle::cli {
namespace {

// The class builder's parts: no diagnostic, no edit from formatting a document or a range of them,
// unless the settings say otherwise.
class ClassBuilderPartsTest : public LanguageServerTest,
                              public testing::WithParamInterface<bool> {};

TEST_P(ClassBuilderPartsTest, AreLeftAsTheCommandLineLeavesThem) {
  const bool kept = GetParam();
  start({{"case", "keywords-upper"}, {"indent", true}, {"keep-generated", kept}});
  open(
      "class ZCX_A definition\n  public\n  create public .\npublic section.\n"
      "  methods RUN .\n  PROTECTED SECTION.\n    data X type I.\nENDCLASS.\n");
  std::vector<std::string> out;
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  const json sent = json::parse(out[0]);
  std::vector<int> lines;
  for (const json& d : sent["params"]["diagnostics"]) lines.push_back(d["range"]["start"]["line"]);
  if (kept) {
    // Only "    data X type I." is out of the style.
    EXPECT_EQ(lines, (std::vector<int>{6}));
  } else {
    EXPECT_GT(lines.size(), 4u);
  }
  std::string all;
  const json formatted = formatting();
  for (const json& edit : formatted["result"]) {
    if (kept) {
      EXPECT_GE(edit["range"]["start"]["line"], 6) << edit;
    }
    all += edit["newText"].get<std::string>();
  }
  if (kept) {
    EXPECT_EQ(all, "    DATA x TYPE i.\n");
  }
  const json range = request(
      "textDocument/rangeFormatting",
      {{"textDocument", {{"uri", kUri}}},
       {"range",
        {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 4}, {"character", 1}}}}},
       {"options", json::object()}})["result"];
  // No edit when they are kept; at least one when they are not.
  EXPECT_EQ(range.empty(), kept) << range;
}

// Runs the test once with keep-generated false and once with it true.
INSTANTIATE_TEST_SUITE_P(KeptOrNot, ClassBuilderPartsTest, testing::Bool());

}  // namespace
}  // namespace zindle::cli
