// make_catalogue MESSAGES.json OUT_DIR LOCALE...: writes OUT_DIR/<LOCALE>.all.json
// for each locale, each mapping every message of the list to itself.
//
// The list is a JSON array of texts. Each catalogue is a JSON array of
// {"id", "translation"} objects sorted by id in byte order, indented by two
// blanks, non-ASCII text and "<", ">", "&" written plainly, no final line break.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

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
  nlohmann::json list;
  try {
    list = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    std::cerr << "make_catalogue: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  if (!list.is_array()) {
    std::cerr << "make_catalogue: " << argv[1] << " is not a JSON array\n";
    return 1;
  }
  std::set<std::string> ids;  // std::string orders by bytes
  for (const auto& item : list) {
    if (!item.is_string()) {
      std::cerr << "make_catalogue: every message must be a text: " << item.dump() << "\n";
      return 1;
    }
    if (!ids.insert(item.get<std::string>()).second) {
      std::cerr << "make_catalogue: message listed twice: " << item.dump() << "\n";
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
  return 0;
}
