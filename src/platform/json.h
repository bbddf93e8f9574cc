// JSON values as the system exchanges them: numbers keep their source text,
// object members keep their order, and writing follows one exact form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace corvel::platform::json {

// Error kinds of this module (Error::kind).
constexpr int kSyntaxError = 1;  // the text is not JSON
constexpr int kTypeError = 2;    // a value of the wrong kind, or a number that does not fit

class Value {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  using Member = std::pair<std::string, Value>;

  Value() = default;  // null
  static Value Bool(bool b);
  static Value Number(std::string text);  // text must be a valid JSON number
  static Value Int(int64_t n);
  static Value Uint(uint64_t n);
  static Value Float(double d);  // shortest text that reads back exactly; null if not finite
  static Value String(std::string s);
  static Value Array(std::vector<Value> items = {});
  static Value Object(std::vector<Member> members = {});

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_bool() const { return bool_; }
  // The number exactly as read or made ("1.50" stays "1.50").
  const std::string& number_text() const { return text_; }
  const std::string& as_string() const { return text_; }
  const std::vector<Value>& items() const { return items_; }
  std::vector<Value>& items() { return items_; }
  const std::vector<Member>& members() const { return members_; }
  std::vector<Member>& members() { return members_; }

  // Object lookup as the decoders do it: an exact key first, else a key equal
  // ignoring letter case; among several, the last one wins. nullptr if none.
  const Value* Find(std::string_view key) const;

  // Appends a member to an object (kept in insertion order, no de-duplication).
  Value& Add(std::string key, Value v);
  // Sets a member: replaces the value of an exactly equal key, else appends.
  Value& Set(std::string key, Value v);
  // Appends an item to an array.
  Value& Push(Value v);

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;  // number text or string value
  std::vector<Value> items_;
  std::vector<Member> members_;
};

struct ParseOptions {
  // Read the first JSON value and ignore whatever text follows it.
  bool allow_trailing = false;
  // Read the text as it is given: a byte of no valid UTF-8 in a string is
  // read as itself, not as U+FFFD, so that the offsets and strings of a
  // Reader are those of the text given, and the text is not copied. The same
  // texts are JSON either way.
  bool keep_invalid_utf8 = false;
};

// Parses UTF-8 JSON text into a tree, by the rules and with the errors of
// the pull reader (json_reader.h). Duplicate keys are all kept (Find picks
// the last); numbers of any size keep their text (ToInt and the others tell
// whether one fits).
Result<Value> Parse(std::string_view text, ParseOptions options = {});

// Writes `v`: compact when indent is 0, else one member or item per line
// indented by `indent` blanks per level. "<", ">" and "&" inside strings are
// written as \u003c, \u003e, \u0026; invalid UTF-8 becomes U+FFFD. No
// trailing line feed.
std::string Write(const Value& v, int indent = 0);
// Appends `v` as Write writes it when it stands `depth` levels deep inside
// other values (the indentation of its inner lines), so that a long list
// can be written one item at a time.
void WriteTo(std::string& out, const Value& v, int indent = 0, int depth = 0);

// Appends `s` as a quoted JSON string with the escaping rules of Write.
void AppendQuoted(std::string& out, std::string_view s);

// The kind as error texts name it: "null", "bool", "number", "string",
// "array", "object".
const char* KindName(Value::Kind k);

// Integer reading for record members: rejects fractions and exponents and
// values outside a signed integer of `bits` bits. Errors (kind kTypeError)
// read "json: cannot unmarshal number 1.5 into Go value of type int32".
Result<int64_t> ToInt(const Value& v, int bits = 64);
Result<uint64_t> ToUint(const Value& v, int bits = 64);
Result<double> ToFloat(const Value& v);

// Text of a float as the writer puts it: shortest digits that read back,
// plain decimal unless |d| < 1e-6 or |d| >= 1e21 ("1e+21", "1e-7").
std::string FormatNumber(double d);

}  // namespace corvel::platform::json
