// make_catalogue MESSAGES.json OUT_DIR LOCALE...: writes OUT_DIR/<LOCALE>.all.json
// for each locale, each mapping every message of the list to itself, and two
// lists of C++ string literals: OUT_DIR/identity.inc, the messages, and
// OUT_DIR/identity_locales.inc, the locales.
//
// The list is a JSON array of texts. Each catalogue is a JSON array of
// {"id", "translation"} objects sorted by id in byte order, indented by two
// blanks, non-ASCII text and "<", ">", "&" written plainly, no final line break.
// A list holds one literal and a comma per line, the messages in the order of
// the catalogues: the program translates with them instead of reading a
// catalogue that maps every message to itself.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "platform/json.h"

namespace {

// JSON string form: quotes, backslashes and control characters escaped;
// U+2028 and U+2029 escaped too; everything else as it is.
std::string Quote(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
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
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
          out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// C++ string literal: printable ASCII as it is, everything else, quotes and
// backslashes as three-digit octal escapes.
std::string CppLiteral(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: make_catalogue MESSAGES.json OUT_DIR LOCALE...\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_catalogue: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto list = corvel::platform::json::Parse(bytes.str());
  if (!list.ok()) {
    std::cerr << "make_catalogue: " << argv[1] << ": " << list.error().message << "\n";
    return 1;
  }
  if (!list->is_array()) {
    std::cerr << "make_catalogue: " << argv[1] << " is not a JSON array\n";
    return 1;
  }
  std::set<std::string> ids;  // std::string orders by bytes
  for (const auto& item : list->items()) {
    if (!item.is_string()) {
      std::cerr << "make_catalogue: every message must be a text: "
                << corvel::platform::json::Write(item) << "\n";
      return 1;
    }
    if (!ids.insert(item.as_string()).second) {
      std::cerr << "make_catalogue: message listed twice: " << corvel::platform::json::Write(item)
                << "\n";
      return 1;
    }
  }
  std::string text = "[";
  bool first = true;
  for (const std::string& id : ids) {
    text += first ? "\n" : ",\n";
    first = false;
    text += "  {\n    \"id\": " + Quote(id) + ",\n    \"translation\": " + Quote(id) + "\n  }";
  }
  text += ids.empty() ? "]" : "\n]";
  for (int i = 3; i < argc; ++i) {
    const std::string path = std::string(argv[2]) + "/" + argv[i] + ".all.json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::cerr << "make_catalogue: cannot write " << path << "\n";
      return 1;
    }
  }
  std::string messages;
  for (const std::string& id : ids) messages += CppLiteral(id) + ",\n";
  std::string locales;
  for (int i = 3; i < argc; ++i) locales += CppLiteral(argv[i]) + ",\n";
  for (const auto& [name, literals] :
       {std::pair{"identity.inc", messages}, std::pair{"identity_locales.inc", locales}}) {
    const std::string path = std::string(argv[2]) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << literals;
    if (!out) {
      std::cerr << "make_catalogue: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
