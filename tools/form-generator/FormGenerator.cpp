// Build-time generator for the Win32 window, run on the build machine:
//   FormGenerator form LAYOUT.ui OUT.h   the form's setup code, as uic writes it for Qt, over the
//                                         Win32 stand-ins: one stored layout for both backends
//   FormGenerator icon PICTURE.xpm OUT.ico   the program's picture as a 16-colour icon
// Reads only what our layout and picture use, and stops with an error on anything else, so that
// nothing in them is dropped without notice.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) Fail("cannot write " + path);
}

// ---------------------------------------------------------------------------------------------
// The layout: a small XML reader, enough for elements, attributes, text, comments, entities.

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<std::unique_ptr<Element>> children;

  const Element* child(const std::string& childName) const {
    for (const auto& c : children) {
      if (c->name == childName) return c.get();
    }
    return nullptr;
  }
  std::string attribute(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
  }
};

class XmlReader {
 public:
  explicit XmlReader(std::string text) : text_(std::move(text)) {}

  std::unique_ptr<Element> document() {
    skipMisc();
    auto root = element();
    skipMisc();
    if (at_ != text_.size()) Fail("text after the root element");
    return root;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool startsWith(const char* s) const { return text_.compare(at_, std::strlen(s), s) == 0; }
  void skipPast(const char* end) {
    const auto found = text_.find(end, at_);
    if (found == std::string::npos) Fail(std::string("no ") + end);
    at_ = found + std::strlen(end);
  }
  // Declarations and comments between elements.
  void skipMisc() {
    for (;;) {
      skipSpace();
      if (startsWith("<?")) {
        skipPast("?>");
      } else if (startsWith("<!--")) {
        skipPast("-->");
      } else {
        return;
      }
    }
  }
  static std::string Decode(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const auto end = raw.find(';', i);
      if (end == std::string::npos) Fail("an unfinished entity");
      const std::string entity = raw.substr(i + 1, end - i - 1);
      if (entity == "amp") {
        out += '&';
      } else if (entity == "lt") {
        out += '<';
      } else if (entity == "gt") {
        out += '>';
      } else if (entity == "quot") {
        out += '"';
      } else if (entity == "apos") {
        out += '\'';
      } else {
        Fail("the entity &" + entity + ";");
      }
      i = end;
    }
    return out;
  }
  std::string name() {
    const std::size_t begin = at_;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
            text_[at_] == ':' || text_[at_] == '-' || text_[at_] == '.')) {
      ++at_;
    }
    if (at_ == begin) Fail("a name expected at byte " + std::to_string(at_));
    return text_.substr(begin, at_ - begin);
  }
  std::unique_ptr<Element> element() {
    if (!startsWith("<")) Fail("an element expected at byte " + std::to_string(at_));
    ++at_;
    auto e = std::make_unique<Element>();
    e->name = name();
    for (;;) {
      skipSpace();
      if (startsWith("/>")) {
        at_ += 2;
        return e;
      }
      if (startsWith(">")) {
        ++at_;
        break;
      }
      const std::string key = name();
      skipSpace();
      if (!startsWith("=")) Fail("'=' expected after " + key);
      ++at_;
      skipSpace();
      const char quote = text_[at_];
      if (quote != '"' && quote != '\'') Fail("a quoted value expected for " + key);
      const auto end = text_.find(quote, at_ + 1);
      if (end == std::string::npos) Fail("an unfinished value for " + key);
      e->attributes[key] = Decode(text_.substr(at_ + 1, end - at_ - 1));
      at_ = end + 1;
    }
    std::string raw;
    for (;;) {
      if (at_ >= text_.size()) Fail("no end of <" + e->name + ">");
      if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("</")) {
        at_ += 2;
        if (name() != e->name) Fail("mismatched end of <" + e->name + ">");
        skipSpace();
        if (!startsWith(">")) Fail("'>' expected");
        ++at_;
        e->text = Decode(raw);
        return e;
      } else if (startsWith("<")) {
        e->children.push_back(element());
      } else {
        raw += text_[at_++];
      }
    }
  }

  std::string text_;
  std::size_t at_ = 0;
};

// A C++ string literal.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Where the stand-ins live; a layout may name one of them with it.
constexpr std::string_view kNamespace = "zindle::platform::";

// The stand-in for each kind of component the layout may use.
std::string StandIn(const std::string& qtClass) {
  static const std::map<std::string, std::string> kinds = {
      {"QGroupBox", "TRadioGroup"}, {"QRadioButton", "TRadioButton"}, {"QMenuBar", "TMainMenu"},
      {"QMenu", "TMenu"},           {"QAction", "TMenuItem"},         {"QWidget", ""}};
  if (qtClass.rfind(kNamespace, 0) == 0) return qtClass.substr(kNamespace.size());
  const auto found = kinds.find(qtClass);
  if (found == kinds.end()) Fail("no stand-in for the component kind " + qtClass);
  return found->second;
}

class FormWriter {
 public:
  std::string write(const Element& ui) {
    const Element* form = ui.child("widget");
    const Element* className = ui.child("class");
    if (form == nullptr || className == nullptr) Fail("no form in the layout");
    formName_ = form->attribute("name");
    std::string headers;
    if (const Element* custom = ui.child("customwidgets")) {
      for (const auto& w : custom->children) {
        if (const Element* header = w->child("header")) {
          headers += "#include \"" + header->text + "\"\n";
        }
      }
    }
    // Menu items first: menus refer to them.
    for (const auto& c : form->children) {
      if (c->name == "action") component(*c, "QAction", formName_);
    }
    properties(*form, formName_);
    for (const auto& c : form->children) {
      if (c->name == "widget") widget(*c, formName_);
    }
    for (const auto& c : form->children) {
      if (c->name == "property" || c->name == "action" || c->name == "widget") continue;
      Fail("the form's <" + c->name + ">");
    }
    std::string out;
    out += "// Generated from " + className->text + "'s stored layout; do not edit.\n";
    out += "#pragma once\n\n#include \"platform/Controls.h\"\n#include \"platform/Form.h\"\n";
    out += headers + "\nnamespace Ui {\n\nclass " + className->text + " {\n public:\n";
    out += members_;
    out += "\n  void setupUi(zindle::platform::TForm* " + formName_ + ") {\n";
    out += body_;
    out += "  }\n};\n\n}  // namespace Ui\n";
    return out;
  }

 private:
  void widget(const Element& w, const std::string& parent) {
    const std::string kind = w.attribute("class");
    if (StandIn(kind).empty()) {
      // A plain container: its children belong to the form, placed in its client area.
      properties(w, "");
      for (const auto& c : w.children) {
        if (c->name == "widget") widget(*c, parent);
      }
      return;
    }
    const std::string name = component(w, kind, parent);
    if (kind == "QMenuBar") body_ += "    " + parent + "->setMenuBar(" + name + ");\n";
    for (const auto& c : w.children) {
      if (c->name == "widget") {
        widget(*c, name);
      } else if (c->name == "addaction") {
        const std::string added = c->attribute("name");
        if (menus_.count(added) != 0) {
          body_ += "    " + name + "->addMenu(" + added + ");\n";
        } else {
          body_ += "    " + name + "->addAction(" + added + ");\n";
        }
      } else if (c->name != "property") {
        Fail("<" + c->name + "> in " + name);
      }
    }
  }
  std::string component(const Element& w, const std::string& kind, const std::string& parent) {
    const std::string name = w.attribute("name");
    const std::string type = std::string(kNamespace) + StandIn(kind);
    members_ += "  " + type + "* " + name + ";\n";
    body_ += "    " + name + " = new " + type + "(" + parent + ");\n";
    body_ += "    " + name + "->setObjectName(" + Quoted(name) + ");\n";
    if (kind == "QMenu") menus_.insert(name);
    properties(w, name);
    return name;
  }

  void properties(const Element& w, const std::string& name) {
    for (const auto& p : w.children) {
      if (p->name != "property") continue;
      const std::string key = p->attribute("name");
      const bool dynamic = p->attribute("stdset") == "0";
      if (name.empty()) Fail("the property " + key + " of a plain container");
      const Element& value = *p->children.at(0);
      const std::string call = "    " + name + "->";
      if (value.name == "rect") {
        const std::string rect = Number(value, "x") + ", " + Number(value, "y") + ", " +
                                 Number(value, "width") + ", " + Number(value, "height");
        if (key == "geometry") {
          body_ += call + "setGeometry(" + rect + ");\n";
        } else if (dynamic && key == "clientGeometry") {
          body_ += call + "setClientGeometry(" + rect + ");\n";
        } else {
          Fail("the rectangle " + key);
        }
      } else if (value.name == "font") {
        const Element* family = value.child("family");
        const Element* size = value.child("pointsize");
        if (family == nullptr || size == nullptr || value.children.size() != 2) {
          Fail("a font other than a family and a point size");
        }
        body_ += call + "setFont(" + Quoted(family->text) + ", " + size->text + ");\n";
      } else if (value.name == "string") {
        static const std::map<std::string, std::string> setters = {
            {"windowTitle", "setWindowTitle"},
            {"title", "setTitle"},
            {"text", "setText"},
            {"shortcut", "setShortcut"}};
        if (dynamic) {
          body_ += call + "setProperty(" + Quoted(key) + ", " + Quoted(value.text) + ");\n";
        } else if (const auto setter = setters.find(key); setter != setters.end()) {
          body_ += call + setter->second + "(" + Quoted(value.text) + ");\n";
        } else {
          Fail("the text property " + key);
        }
      } else if (value.name == "bool") {
        if (key != "checked" && key != "enabled") Fail("the yes/no property " + key);
        const std::string setter = key == "checked" ? "setChecked" : "setEnabled";
        body_ += call + setter + "(" + (value.text == "true" ? "true" : "false") + ");\n";
      } else {
        Fail("a property of type " + value.name);
      }
    }
  }

  static std::string Number(const Element& rect, const char* field) {
    const Element* e = rect.child(field);
    if (e == nullptr) Fail(std::string("a rectangle without ") + field);
    return std::to_string(std::stoi(e->text));
  }

  std::string formName_;
  std::string members_;
  std::string body_;
  std::set<std::string> menus_;  // the pull-down menus, which bars add with addMenu
};

// ---------------------------------------------------------------------------------------------
// The picture: an XPM of one character per pixel and #RRGGBB colours, to a 16-colour icon with
// the classic palette (every colour of the picture must be one of it).

constexpr std::uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

std::vector<std::string> XpmStrings(const std::string& text) {
  std::vector<std::string> strings;
  bool inComment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inComment) {
      if (text.compare(i, 2, "*/") == 0) {
        inComment = false;
        ++i;
      }
    } else if (text.compare(i, 2, "/*") == 0) {
      inComment = true;
      ++i;
    } else if (text[i] == '"') {
      const auto end = text.find('"', i + 1);
      if (end == std::string::npos) Fail("an unfinished string in the picture");
      strings.push_back(text.substr(i + 1, end - i - 1));
      i = end;
    }
  }
  return strings;
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Icon(const std::string& xpmText) {
  const std::vector<std::string> xpm = XpmStrings(xpmText);
  if (xpm.empty()) Fail("no picture");
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(xpm[0].c_str(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      perPixel != 1 || width != 32 || height != 32 ||
      xpm.size() != static_cast<std::size_t>(1 + colours + height)) {
    Fail("the picture is not 32x32 with one character a pixel");
  }
  std::map<char, int> index;
  for (int i = 1; i <= colours; ++i) {
    const std::string& entry = xpm[i];
    unsigned rgb = 0;
    if (entry.size() < 5 || std::sscanf(entry.c_str() + 1, " c #%6x", &rgb) != 1) {
      Fail("the colour entry \"" + entry + "\"");
    }
    int found = -1;
    for (int p = 0; p < 16; ++p) {
      if (kPalette[p] == rgb) found = p;
    }
    if (found < 0) Fail("a colour outside the 16 of the palette: \"" + entry + "\"");
    index[entry[0]] = found;
  }
  // ICONDIR, one ICONDIRENTRY, then the image: BITMAPINFOHEADER (height doubled for the mask),
  // the palette, the 4-bit pixels bottom-up, and an all-opaque 1-bit mask.
  const std::uint32_t pixelBytes = 32 * 32 / 2;
  const std::uint32_t maskBytes = 32 * 4;
  const std::uint32_t imageBytes = 40 + 16 * 4 + pixelBytes + maskBytes;
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out += static_cast<char>(32);
  out += static_cast<char>(32);
  out += static_cast<char>(16);
  out += '\0';
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, imageBytes);
  Put32(out, 6 + 16);
  Put32(out, 40);
  Put32(out, 32);
  Put32(out, 64);
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);
  Put32(out, pixelBytes + maskBytes);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 16);
  Put32(out, 0);
  for (const std::uint32_t rgb : kPalette) {
    out += static_cast<char>(rgb & 0xFF);
    out += static_cast<char>(rgb >> 8 & 0xFF);
    out += static_cast<char>(rgb >> 16 & 0xFF);
    out += '\0';
  }
  for (int row = height - 1; row >= 0; --row) {
    const std::string& pixels = xpm[1 + colours + row];
    if (pixels.size() != 32) Fail("a row of the picture is not 32 pixels");
    for (int x = 0; x < 32; x += 2) {
      const auto at = [&](int i) {
        const auto found = index.find(pixels[i]);
        if (found == index.end()) Fail(std::string("the undefined pixel '") + pixels[i] + "'");
        return found->second;
      };
      out += static_cast<char>(at(x) << 4 | at(x + 1));
    }
  }
  out.append(maskBytes, '\0');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 4) Fail("usage: FormGenerator form|icon INPUT OUTPUT");
    const std::string mode = argv[1];
    const std::string input = ReadFile(argv[2]);
    if (mode == "form") {
      const std::unique_ptr<Element> ui = XmlReader(input).document();
      if (ui->name != "ui") Fail("not a layout");
      WriteFile(argv[3], FormWriter().write(*ui));
    } else if (mode == "icon") {
      WriteFile(argv[3], Icon(input));
    } else {
      Fail("unknown mode " + mode);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FormGenerator: %s: %s\n", argc > 2 ? argv[2] : "", e.what());
    return 1;
  }
  return 0;
}
