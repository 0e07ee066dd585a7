// Edit sequences as an editor sends them to the language server: after every change its text is
// the editor's and its line index the one built from scratch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/LanguageServer.h"
#include "conversion/text/LineIndex.h"
#include "support/EditorText.h"

namespace {

using nlohmann::json;
using zindle::cli::EditorText;
using zindle::cli::LanguageServer;

// Bytes as pieces of text rich in line ends and in characters of one to four bytes.
std::string Piece(const std::uint8_t*& at, const std::uint8_t* end) {
  static const char* const kPieces[] = {"a", ".", "\r", "\n", "\r\n", "é", "😀", " "};
  std::string text;
  const std::size_t count = at < end ? *at++ % 6 : 0;
  for (std::size_t k = 0; k < count && at < end; ++k) text += kPieces[*at++ % 8];
  return text;
}

std::size_t Next(const std::uint8_t*& at, const std::uint8_t* end) { return at < end ? *at++ : 0; }

void Send(LanguageServer& server, const json& message) {
  std::vector<std::string> out;
  server.handle(message.dump(), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zindle::cli::Options options;
  LanguageServer server(options);
  Send(server,
       {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}});
  const std::uint8_t* at = data;
  const std::uint8_t* const end = data + size;
  EditorText editor{Piece(at, end)};
  const std::string uri = "untitled:f.abap";
  Send(server,
       {{"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params",
         {{"textDocument",
           {{"uri", uri}, {"languageId", "abap"}, {"version", 1}, {"text", editor.text}}}}}});
  while (at < end) {
    // A position: a line up to one past the last, a character up to two past its line's end,
    // taken back to the start of a pair it falls inside, as an editor never names that.
    const auto position = [&](std::size_t& line, std::size_t& character) {
      line = Next(at, end) % (editor.lineStarts().size() + 1);
      character = Next(at, end) % (editor.units(line) + 3);
      const std::size_t byte = editor.byteOf(line, character);
      if (byte < editor.byteOf(line, editor.units(line))) {
        const std::size_t start = editor.byteOf(line, 0);
        character =
            zindle::cli::Utf16Length(std::string_view(editor.text).substr(start, byte - start));
      }
    };
    std::size_t line = 0, character = 0, endLine = 0, endCharacter = 0;
    position(line, character);
    position(endLine, endCharacter);
    std::size_t from = editor.byteOf(line, character);
    std::size_t to = editor.byteOf(endLine, endCharacter);
    if (to < from) {
      std::swap(line, endLine);
      std::swap(character, endCharacter);
      std::swap(from, to);
    }
    const std::string text = Piece(at, end);
    editor.text.replace(from, to - from, text);
    Send(server, {{"jsonrpc", "2.0"},
                  {"method", "textDocument/didChange"},
                  {"params",
                   {{"textDocument", {{"uri", uri}, {"version", 2}}},
                    {"contentChanges",
                     {{{"range",
                        {{"start", {{"line", line}, {"character", character}}},
                         {"end", {{"line", endLine}, {"character", endCharacter}}}}},
                       {"text", text}}}}}}});
    const std::string* held = server.text(uri);
    if (held == nullptr || *held != editor.text ||
        server.lines(uri)->starts() != zindle::LineIndex(*held).starts()) {
      std::abort();
    }
  }
  return 0;
}
