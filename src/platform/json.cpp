// JSON values: parsing through nlohmann's SAX tokenizer, and the writer.
#include "platform/json.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/byte_scan.h"
#include "platform/utf8.h"

namespace corvel::platform::json {

namespace {

constexpr int kMaxDepth = 10000;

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

// Walks the text for the tokenizer and records how far it has read, so that
// the builder can recover the source text of a number.
class TrackingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator(const char* p, const char** read_up_to) : p_(p), read_up_to_(read_up_to) {}
  reference operator*() const { return *p_; }
  TrackingIterator& operator++() {
    *read_up_to_ = ++p_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackingIterator& o) const { return p_ == o.p_; }

 private:
  const char* p_;
  const char** read_up_to_;
};

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Builds a Value tree from SAX events.
class Builder {
 public:
  using json_t = nlohmann::json;

  Builder(std::string_view text, const char* const* read_up_to)
      : text_(text), read_up_to_(read_up_to) {}

  bool null() { return Put(Value()); }
  bool boolean(bool b) { return Put(Value::Bool(b)); }
  bool number_integer(json_t::number_integer_t n) {
    // The tokenizer hands integers over as values; only "-0" does not come
    // back the same from its value. (The text may run on past the number,
    // as in "-01" read with trailing text allowed: its sign is what counts.)
    if (n == 0 && LastNumberText().starts_with('-')) return Put(Value::Number("-0"));
    return Put(Value::Int(n));
  }
  bool number_unsigned(json_t::number_unsigned_t n) { return Put(Value::Uint(n)); }
  bool number_float(json_t::number_float_t, const json_t::string_t& text) {
    return Put(Value::Number(text));
  }
  bool string(json_t::string_t& s) { return Put(Value::String(std::move(s))); }
  bool binary(json_t::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(Value::Object()); }
  bool key(json_t::string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Value::Array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    error_position_ = position;
    return false;
  }

  Value& root() { return root_; }
  bool too_deep() const { return too_deep_; }
  std::size_t error_position() const { return error_position_; }

 private:
  Value* Insert(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Value* top = stack_.back();
    if (top->is_array()) return &top->Push(std::move(v));
    return &top->Add(std::move(key_), std::move(v));
  }
  bool Put(Value v) {
    Insert(std::move(v));
    return true;
  }
  bool Open(Value v) {
    if (static_cast<int>(stack_.size()) >= kMaxDepth) {
      too_deep_ = true;
      return false;
    }
    stack_.push_back(Insert(std::move(v)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // The number the tokenizer has just read: it stopped one character past
  // it, or at the end of the text.
  std::string_view LastNumberText() const {
    size_t end = static_cast<size_t>(*read_up_to_ - text_.data());
    if (end > 0 && !IsNumberChar(text_[end - 1])) --end;
    size_t start = end;
    while (start > 0 && IsNumberChar(text_[start - 1])) --start;
    return text_.substr(start, end - start);
  }

  std::string_view text_;
  const char* const* read_up_to_;
  Value root_;
  std::vector<Value*> stack_;
  std::string key_;
  bool too_deep_ = false;
  std::size_t error_position_ = 0;
};

std::string QuoteChar(char c) {
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "'\\x%02x'", static_cast<unsigned char>(c));
    return buf;
  }
  return std::string("'") + c + "'";
}

Error SyntaxError(std::string_view text, std::size_t position) {
  // nlohmann reports the count of bytes read; the offending byte is the last.
  std::size_t at = position == 0 ? 0 : position - 1;
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
  if (at >= text.size()) return Error("unexpected end of JSON input", kSyntaxError);
  return Error("invalid character " + QuoteChar(text[at]) + " at offset " + std::to_string(at),
               kSyntaxError);
}

void AppendHex4(std::string& out, unsigned v) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  out += kHex[(v >> 12) & 0xF];
  out += kHex[(v >> 8) & 0xF];
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

void AppendIndent(std::string& out, int indent, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(indent) * static_cast<std::size_t>(depth), ' ');
}

void WriteValue(std::string& out, const Value& v, int indent, int depth) {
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
    case Value::Kind::Array: {
      if (v.items().empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const Value& item : v.items()) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) AppendIndent(out, indent, depth + 1);
        WriteValue(out, item, indent, depth + 1);
      }
      if (indent > 0) AppendIndent(out, indent, depth);
      out += ']';
      return;
    }
    case Value::Kind::Object: {
      if (v.members().empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, member] : v.members()) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) AppendIndent(out, indent, depth + 1);
        AppendQuoted(out, key);
        out += indent > 0 ? ": " : ":";
        WriteValue(out, member, indent, depth + 1);
      }
      if (indent > 0) AppendIndent(out, indent, depth);
      out += '}';
      return;
    }
  }
}

// Digits, with an optional leading minus; no fraction or exponent.
bool IsIntegerText(std::string_view t) {
  std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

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

const Value* Value::Find(std::string_view key) const {
  const Value* folded = nullptr;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->first == key) return &it->second;
    if (folded == nullptr && AsciiEqualFold(it->first, key)) folded = &it->second;
  }
  return folded;
}

Value& Value::Add(std::string key, Value v) {
  members_.emplace_back(std::move(key), std::move(v));
  return members_.back().second;
}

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

namespace {

// The four hexadecimal digits at text[at] as a number, or -1.
int Hex4(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return -1;
  int n = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return -1;
    n = n * 16 + d;
  }
  return n;
}

bool IsHighSurrogate(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Rewrites in place every escape inside a string that names half of a
// surrogate pair without its other half (a lone D800-DFFF) as the escape of
// U+FFFD. Such text is valid JSON, which the tokenizer refuses; the rewrite
// keeps the text's length, so error offsets stay as they were.
void ReplaceLoneSurrogates(std::string& text) {
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_string) {
      in_string = c == '"';
      continue;
    }
    if (c == '"') {
      in_string = false;
      continue;
    }
    if (c != '\\') continue;
    if (i + 1 >= text.size() || text[i + 1] != 'u') {
      ++i;  // a one-letter escape
      continue;
    }
    const int unit = Hex4(text, i + 2);
    if (unit < 0) continue;  // not an escape: the tokenizer reports it
    if (IsHighSurrogate(unit) && i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u' &&
        IsLowSurrogate(Hex4(text, i + 8))) {
      i += 11;  // a whole pair
      continue;
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) text.replace(i + 2, 4, "fffd");
    i += 5;
  }
}

// Whether the text holds an escape that may name a surrogate (u followed by d).
bool MayHoldSurrogateEscape(std::string_view text) {
  for (size_t at = text.find("\\u"); at != std::string_view::npos; at = text.find("\\u", at + 2)) {
    if (at + 2 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D')) return true;
  }
  return false;
}

}  // namespace

Result<Value> Parse(std::string_view text, ParseOptions options) {
  std::string sanitized;
  if (!utf8::Valid(text)) {
    sanitized = utf8::Sanitize(text);
    text = sanitized;
  }
  if (MayHoldSurrogateEscape(text)) {
    if (sanitized.empty()) sanitized = std::string(text);
    ReplaceLoneSurrogates(sanitized);
    text = sanitized;
  }
  const char* read_up_to = text.data();
  Builder builder(text, &read_up_to);
  const bool ok =
      nlohmann::json::sax_parse(TrackingIterator(text.data(), &read_up_to),
                                TrackingIterator(text.data() + text.size(), &read_up_to), &builder,
                                nlohmann::json::input_format_t::json, !options.allow_trailing);
  if (!ok) {
    if (builder.too_deep()) return Error("exceeded max depth", kSyntaxError);
    return SyntaxError(text, builder.error_position());
  }
  return std::move(builder.root());
}

std::string Write(const Value& v, int indent) {
  std::string out;
  WriteValue(out, v, indent, 0);
  return out;
}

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
  if (!v.is_number() || !IsIntegerText(v.number_text())) return TypeError(v, type);
  int64_t n = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return TypeError(v, type);
  if (bits < 64) {
    const int64_t max = (int64_t{1} << (bits - 1)) - 1;
    if (n > max || n < -max - 1) return TypeError(v, type);
  }
  return n;
}

Result<uint64_t> ToUint(const Value& v, int bits) {
  const std::string type = "uint" + std::to_string(bits);
  if (!v.is_number() || !IsIntegerText(v.number_text()) || v.number_text()[0] == '-')
    return TypeError(v, type);
  uint64_t n = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return TypeError(v, type);
  if (bits < 64 && n > ((uint64_t{1} << bits) - 1)) return TypeError(v, type);
  return n;
}

Result<double> ToFloat(const Value& v) {
  if (!v.is_number()) return TypeError(v, "float64");
  double d = 0;
  const std::string& t = v.number_text();
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(d))
    return TypeError(v, "float64");
  return d;
}

std::string FormatNumber(double d) {
  char buf[64];
  const double a = std::fabs(d);
  const bool exp = a != 0 && (a < 1e-6 || a >= 1e21);
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d,
                                 exp ? std::chars_format::scientific : std::chars_format::fixed);
  std::string s(buf, ec == std::errc() ? end : buf);
  // "1e-07" is written "1e-7"; two-digit positive exponents stay ("1e+21").
  const std::size_t n = s.size();
  if (exp && n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
  return s;
}

}  // namespace corvel::platform::json
