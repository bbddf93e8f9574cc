// The differential tests' JSON oracle: nlohmann's SAX tokenizer.
#include "support/json_oracle.h"

#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/json_reader.h"
#include "platform/utf8.h"

namespace corvel::test {
namespace {

using platform::Error;
using platform::json::kSyntaxError;
using platform::json::Value;

constexpr int kMaxDepth = 10000;
constexpr int kNumberOverflowId = 406;  // nlohmann's out_of_range error of a float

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
    // Integers come as values; only "-0" does not come back the same.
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
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_position_ = position;
    overflow_ = e.id == kNumberOverflowId;
    return false;
  }

  Value& root() { return root_; }
  bool too_deep() const { return too_deep_; }
  bool overflow() const { return overflow_; }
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
  bool overflow_ = false;
  std::size_t error_position_ = 0;
};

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
// surrogate pair without its other half as the escape of U+FFFD: such text
// is valid JSON, which the tokenizer refuses. The text keeps its length, so
// error offsets stay as they were.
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

}  // namespace

platform::Result<Value> OracleParse(std::string_view original,
                                    platform::json::ParseOptions options) {
  std::string text = platform::utf8::Sanitize(original);
  ReplaceLoneSurrogates(text);
  const char* read_up_to = text.data();
  Builder builder(text, &read_up_to);
  const bool strict = !options.allow_trailing;
  const bool ok =
      nlohmann::json::sax_parse(TrackingIterator(text.data(), &read_up_to),
                                TrackingIterator(text.data() + text.size(), &read_up_to), &builder,
                                nlohmann::json::input_format_t::json, strict);
  if (!ok) {
    if (builder.too_deep()) return Error("exceeded max depth", kSyntaxError);
    if (builder.overflow()) return Error("number overflow", kOracleNumberOverflow);
    // nlohmann reports the count of bytes read; the offending byte is the last.
    const std::size_t position = builder.error_position();
    return platform::json::SyntaxErrorAt(text, position == 0 ? 0 : position - 1);
  }
  // nlohmann takes a NUL byte for the end of the text; JSON does not.
  const size_t read = static_cast<size_t>(read_up_to - text.data());
  if (strict && read > 0 && read <= text.size() && text[read - 1] == '\0') {
    return platform::json::SyntaxErrorAt(text, read - 1);
  }
  return std::move(builder.root());
}

}  // namespace corvel::test
