// The language server without its streams: framing, the protocol's errors, documents kept in
// step with a client's changes (UTF-16 positions), and the edits and diagnostics it answers.
#include "cli/LanguageServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zindle::cli {
namespace {

using nlohmann::json;

std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(MessageReaderTest, CutsMessagesFromAnyPieces) {
  const std::string a = R"({"a":1})";
  const std::string b = R"({"b":"ü"})";
  const std::string stream =
      Framed(a) + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" + Framed(b);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
    MessageReader reader;
    std::vector<std::string> bodies;
    std::string body, error;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::string_view(stream).substr(at, piece));
      while (reader.next(body, error) == MessageReader::Got::Message) bodies.push_back(body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{a, b})) << "pieces of " << piece;
  }
}

TEST(MessageReaderTest, ABadHeaderIsReportedAndTheNextMessageRead) {
  for (const std::string bad :
       {"Content-Lenth: 2\r\n\r\n", "Content-Length: x2\r\n\r\n", "no colon\r\n\r\n"}) {
    MessageReader reader;
    reader.feed(bad + Framed("{}"));
    std::string body, error;
    EXPECT_EQ(reader.next(body, error), MessageReader::Got::BadHeader) << bad;
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(reader.next(body, error), MessageReader::Got::Message) << bad;
    EXPECT_EQ(body, "{}");
  }
}

TEST(Utf16Test, CountsCodeUnitsOfUtf8) {
  const std::string line =
      "a\xc3\xa9"
      "b\xf0\x9f\x98\x80"
      "c";  // a é b 😀 c
  EXPECT_EQ(Utf16Length(line), 6u);
  EXPECT_EQ(ByteOfUtf16(line, 2), 3u);  // after é
  EXPECT_EQ(ByteOfUtf16(line, 3), 4u);  // after b
  EXPECT_EQ(ByteOfUtf16(line, 5), 8u);  // after the pair
  EXPECT_EQ(ByteOfUtf16(line, 4), 4u);  // inside the pair: before it
  EXPECT_EQ(ByteOfUtf16(line, 99), line.size());
}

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
  json request(const std::string& method, json params) {
    const std::vector<json> answers =
        send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? json() : answers[0];
  }
  void notify(const std::string& method, json params) {
    EXPECT_TRUE(send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}).empty());
  }
  void start(json initializationOptions = json::object()) {
    const json answer = request("initialize", {{"initializationOptions", initializationOptions}});
    ASSERT_TRUE(answer.contains("result")) << answer;
  }
  void open(const std::string& text) {
    notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", kUri}, {"languageId", "abap"}, {"version", 1}, {"text", text}}}});
  }
  json formatting() {
    return request("textDocument/formatting",
                   {{"textDocument", {{"uri", kUri}}}, {"options", json::object()}});
  }

  static constexpr const char* kUri = "untitled:a.abap";  // no file: no .zindle
  Options options_;
  LanguageServer server_;
  int id_ = 0;
};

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
  EXPECT_TRUE(formatting()["result"].empty());
}

TEST_F(LanguageServerTest, IncrementalChangesCountUtf16UnitsPastNonAsciiText) {
  start();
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
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["newText"], "WRITE 'é😀y'. \" ü\nWRITE C.\n");
}

TEST_F(LanguageServerTest, ChangesThatMakeAndJoinLinesKeepTheLinesInStep) {
  start();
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
  change(0, 8, 0, 8, "\r\nwrite b.\nwrite c.");
  change(1, 6, 2, 6, "x.\nwrite ");  // "write b." / "write c." → "write x." / "write c."
  change(2, 6, 2, 7, "d");
  const json edits = formatting()["result"];
  ASSERT_EQ(edits.size(), 1u) << edits;
  EXPECT_EQ(edits[0]["newText"], "WRITE A.\r\nWRITE X.\nWRITE D.");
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
  EXPECT_EQ(last[0]["range"]["end"], (json{{"line", 3}, {"character", 8}}));
}

TEST_F(LanguageServerTest, PublishesOneDiagnosticPerLineOutOfStyleAndClearsThemOnClose) {
  start();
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
  EXPECT_EQ(diagnostics[1]["range"]["end"], (json{{"line", 1}, {"character", 8}}));
  EXPECT_EQ(diagnostics[1]["message"], "not in the style");
  EXPECT_FALSE(server_.diagnosticsDue());
  notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  out.clear();
  server_.publishDiagnostics(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(json::parse(out[0])["params"]["diagnostics"].empty());
}

TEST_F(LanguageServerTest, RefusesClientSettingsItCannotFollow) {
  EXPECT_EQ(
      request("initialize", {{"initializationOptions", {{"case", "title"}}}})["error"]["code"],
      -32602);
}

}  // namespace
}  // namespace zindle::cli
