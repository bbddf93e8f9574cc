// JSON values, the writer and the number conversions (text is read by json_reader.cpp).
#include "platform/json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/byte_scan.h"
#include "platform/utf8.h"

namespace corvel::platform::json {

namespace {

// Compares byte by byte and folds only the ASCII letters A to Z, so bytes from 0x80 up must match
// exactly. Find uses it as its fallback when no key matches exactly.
bool AsciiEqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void AppendHex4(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  out += kHex[(v >> 12) & 0xF];
  out += kHex[(v >> 8) & 0xF];
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

// Starts a new line with indent times depth spaces, e.g. indent 2 at depth 3 gives six spaces.
void AppendIndent(std::string& out, int indent, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

// Array and Object write nothing here because WriteValue writes them itself. A Number goes out as
// its stored text, unchanged.
void WriteScalar(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      out += "null";
      return;
    case Value::Kind::Bool:
      out += v.as_bool() ? "true" : "false";
      return;
    case Value::Kind::Number:
      out += v.number_text();
      return;
    case Value::Kind::String:
      AppendQuoted(out, v.as_string());
      return;
    case Value::Kind::Array:
    case Value::Kind::Object:
      return;
  }
}

// Walks the value with a list of open containers instead of recursion, so
// that the deepest value the reader accepts is written in any build.
void WriteValue(std::string& out, const Value& root, int indent, int depth) {
  // One container being written: which one it is and the index of its next child.
  struct Open {
    const Value* container;
    std::size_t next;
  };
  std::vector<Open> open;
  const Value* v = &root;
  while (true) {
    const bool array = v->is_array();
    // Only a non-empty container is opened and pushed. An empty one is written whole as "[]" or
    // "{}", with no line break inside it even when indenting.
    if ((array && !v->items().empty()) || (v->is_object() && !v->members().empty())) {
      out += array ? '[' : '{';
      open.push_back({v, 0});
    } else if (array) {
      out += "[]";
    } else if (v->is_object()) {
      out += "{}";
    } else {
      WriteScalar(out, *v);
    }
    // The next value to write, closing every container that has no more.
    v = nullptr;
    while (!open.empty()) {
      Open& top = open.back();
      // Children sit one level below their container, e.g. with depth 0, indent 2 and one open
      // array, items get 2 spaces and the closing bracket (level - 1) gets none.
      const int level = depth + static_cast<int>(open.size());
      const bool in_array = top.container->is_array();
      const std::size_t size =
          in_array ? top.container->items().size() : top.container->members().size();
      if (top.next < size) {
        // A comma goes before every child except the first, so no trailing comma is written.
        if (top.next > 0) out += ',';
        if (indent > 0) AppendIndent(out, indent, level);
        if (in_array) {
          v = &top.container->items()[top.next];
        } else {
          const auto& [key, member] = top.container->members()[top.next];
          AppendQuoted(out, key);
          out += indent > 0 ? ": " : ":";
          v = &member;
        }
        ++top.next;
        break;
      }
      // Reached once the top container has no children left; its closing bracket goes on its own
      // line at the container's own level.
      if (indent > 0) AppendIndent(out, indent, level - 1);
      out += in_array ? ']' : '}';
      open.pop_back();
    }
    // Reached only when the stack emptied without finding a next value, which means the root is
    // finished.
    if (v == nullptr) return;
  }
}

// Digits, with an optional leading minus; no fraction or exponent.
bool IsIntegerText(std::string_view t) {
  // The empty text and "-" alone are both rejected because no digit follows.
  std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// Builds Go's encoding/json wording, e.g. the number 3.5 read into a 32-bit int gives "json:
// cannot unmarshal number 3.5 into Go value of type int32".
Error TypeError(const Value& v, const std::string& type) {
  std::string what = KindName(v.kind());
  if (v.is_number()) what += " " + v.number_text();
  return Error("json: cannot unmarshal " + what + " into Go value of type " + type, kTypeError);
}

}  // namespace

const char* KindName(Value::Kind k) {
  switch (k) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "bool";
    case Value::Kind::Number:
      return "number";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Array:
      return "array";
    case Value::Kind::Object:
      return "object";
  }
  // Reached only by a Kind value outside the listed enumerators.
  return "value";
}

Value Value::Bool(bool b) {
  Value v;
  v.kind_ = Kind::Bool;
  v.bool_ = b;
  return v;
}
Value Value::Number(std::string text) {
  Value v;
  v.kind_ = Kind::Number;
  v.text_ = std::move(text);
  return v;
}
Value Value::Int(int64_t n) { return Number(std::to_string(n)); }
Value Value::Uint(uint64_t n) { return Number(std::to_string(n)); }
// A NaN or an infinity has no JSON form, so it yields a default-constructed Value instead.
Value Value::Float(double d) {
  if (!std::isfinite(d)) return Value();
  return Number(FormatNumber(d));
}
Value Value::String(std::string s) {
  Value v;
  v.kind_ = Kind::String;
  v.text_ = std::move(s);
  return v;
}
Value Value::Array(std::vector<Value> items) {
  Value v;
  v.kind_ = Kind::Array;
  v.items_ = std::move(items);
  return v;
}
Value Value::Object(std::vector<Member> members) {
  Value v;
  v.kind_ = Kind::Object;
  v.members_ = std::move(members);
  return v;
}

// Scans from the last member back, so an exact match wins over any case-folded one and the last
// duplicate wins. With members "ID", "id" and "Id", Find("id") gives the second and Find("iD")
// gives the third.
const Value* Value::Find(std::string_view key) const {
  const Value* folded = nullptr;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->first == key) return &it->second;
    if (folded == nullptr && AsciiEqualFold(it->first, key)) folded = &it->second;
  }
  return folded;
}

// Never checks for an existing key, so duplicates are allowed. The returned reference lasts only
// until members_ next grows.
Value& Value::Add(std::string key, Value v) {
  members_.emplace_back(std::move(key), std::move(v));
  return members_.back().second;
}

// Replaces the value of the first member whose key matches exactly, keeping its position;
// otherwise appends.
Value& Value::Set(std::string key, Value v) {
  for (auto& m : members_) {
    if (m.first == key) {
      m.second = std::move(v);
      return m.second;
    }
  }
  return Add(std::move(key), std::move(v));
}

Value& Value::Push(Value v) {
  items_.push_back(std::move(v));
  return items_.back();
}

// Indent 0 gives the compact form, with no spaces or line breaks.
std::string Write(const Value& v, int indent) {
  std::string out;
  WriteValue(out, v, indent, 0);
  return out;
}

// Depth shifts every indentation, so the text fits inside an outer document at that nesting.
void WriteTo(std::string& out, const Value& v, int indent, int depth) {
  WriteValue(out, v, indent, depth);
}

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    // A run of bytes written as they are goes out in one piece.
    // Written as they are: ASCII other than the controls, the quote, the
    // backslash and the HTML-special "<>&".
    const std::size_t plain = FindStop<true, '"', '\\', '<', '>', '&'>(s, i);
    if (plain > i) {
      out.append(s.data() + i, plain - i);
      i = plain;
      continue;
    }
    // This byte stopped the plain run: an ASCII byte that needs escaping, or the start of a
    // multi-byte sequence.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Quote and backslash escaped by a backslash, three controls by a
      // letter, other controls and the HTML-special "<>&" as \u00XX.
      static constexpr std::string_view kShort = "\"\\\n\r\t";
      static constexpr std::string_view kLetter = "\"\\nrt";
      const size_t k = kShort.find(static_cast<char>(c));
      if (k != std::string_view::npos) {
        out += '\\';
        out += kLetter[k];
      } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
        AppendHex4(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    char32_t r;
    const std::size_t n = utf8::DecodeRune(s, i, r);
    if (r == utf8::kReplacement && n == 1) {
      out += "\\ufffd";
    } else if (r == 0x2028 || r == 0x2029) {
      AppendHex4(out, static_cast<unsigned>(r));
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  out += '"';
}

Result<int64_t> ToInt(const Value& v, int bits) {
  const std::string type = "int" + std::to_string(bits);
  // Only plain digits pass, so "1.0" and "1e3" fail even though their values are whole numbers.
  if (!v.is_number() || !IsIntegerText(v.number_text())) return TypeError(v, type);
  int64_t n = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return TypeError(v, type);
  // For bits 8, max is 127 and min is -128. Text beyond the int64 range already failed in
  // from_chars.
  if (bits < 64) {
    const int64_t max = (int64_t{1} << (bits - 1)) - 1;
    if (n > max || n < -max - 1) return TypeError(v, type);
  }
  return n;
}

Result<uint64_t> ToUint(const Value& v, int bits) {
  const std::string type = "uint" + std::to_string(bits);
  // A leading minus is refused even for "-0".
  if (!v.is_number() || !IsIntegerText(v.number_text()) || v.number_text()[0] == '-')
    return TypeError(v, type);
  uint64_t n = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return TypeError(v, type);
  // For bits 16 the limit is 65535.
  if (bits < 64 && n > ((uint64_t{1} << bits) - 1)) return TypeError(v, type);
  return n;
}

Result<double> ToFloat(const Value& v) {
  if (!v.is_number()) return TypeError(v, "float64");
  double d = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // from_chars reports "1e400" as out of range, and the finite check turns any other non-finite
  // result into the same type error.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d))
    return TypeError(v, "float64");
  return d;
}

// Uses exponent form only when |d| is below 1e-6 or at least 1e21, as JavaScript does. to_chars
// without a precision gives the shortest text that reads back to d, e.g. 0.1 gives "0.1" and 1e21
// gives "1e+21".
std::string FormatNumber(double d) {
  char buf[64];
  const double a = std::fabs(d);
  const bool exp = a != 0 && (a < 1e-6 || a >= 1e21);
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d,
                                 exp ? std::chars_format::scientific : std::chars_format::fixed);
  std::string s(buf, ec == std::errc() ? end : buf);
  // "1e-07" is written "1e-7"; two-digit positive exponents stay ("1e+21").
  const std::size_t n = s.size();
  // With "1e-07", n is 5 and s[1..3] is "e-0", so index 3 is dropped, leaving "1e-7". A
  // three-digit exponent such as "1e-100" does not match.
  if (exp && n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
  return s;
}

}  // namespace corvel::platform::json
