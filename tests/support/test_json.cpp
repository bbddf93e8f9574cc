// A JSON value for building test fixtures and reading the program's output.
#include "support/test_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "platform/json.h"

namespace corvel::test {
namespace {

// All three number kinds read as "number", so error messages use JSON's names rather than storage
// kinds.
const char* KindName(Json::Kind kind) {
  switch (kind) {
    case Json::Kind::kNull:
      return "null";
    case Json::Kind::kBool:
      return "boolean";
    case Json::Kind::kInt:
    case Json::Kind::kUint:
    case Json::Kind::kFloat:
      return "number";
    case Json::Kind::kString:
      return "string";
    case Json::Kind::kArray:
      return "array";
    case Json::Kind::kObject:
      return "object";
    case Json::Kind::kDiscarded:
      return "discarded";
  }
  return "?";
}

const Json& Null() {
  // One shared null returned by const lookups that miss, so they can hand back a reference that
  // outlives the call.
  static const Json null;
  return null;
}

void Quote(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Bytes from 0x80 up are copied unchanged, so UTF-8 passes through; only the quote, backslash
  // and control characters are escaped.
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xf];
          out += kHex[c & 0xf];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string FloatText(double d) {
  // NaN and infinities have no JSON form and are written as null.
  if (!std::isfinite(d)) return "null";
  std::string text = platform::json::FormatNumber(d);
  // Text of sign and digits alone, e.g. "2" for 2.0, gets ".0" appended so it reads back as a
  // float, not an integer.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

// A number as the reader keeps it (its text) made a value: an integer when
// it has neither fraction nor exponent and fits 64 bits, else a double.
Json NumberOf(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // On the integer path "-5" becomes kInt and "9223372036854775808" (above INT64_MAX) becomes
  // kUint; text too big for 64 bits fails from_chars and falls through to the double parse below,
  // as "1e3" does.
  if (text.find_first_of(".eE") == std::string::npos) {
    if (text[0] == '-') {
      int64_t n = 0;
      if (auto [end, ec] = std::from_chars(first, last, n); ec == std::errc() && end == last) {
        return Json(static_cast<long long>(n));
      }
    } else {
      uint64_t n = 0;
      if (auto [end, ec] = std::from_chars(first, last, n); ec == std::errc() && end == last) {
        if (n <= static_cast<uint64_t>(INT64_MAX)) return Json(static_cast<long long>(n));
        return Json(static_cast<unsigned long long>(n));
      }
    }
  }
  double d = 0;
  auto [end, ec] = std::from_chars(first, last, d);
  if (ec != std::errc() || end != last) {
    // Thrown as invalid_argument so that parse's handler treats it like a syntax error.
    throw std::invalid_argument("number out of range: " + text);
  }
  return Json(d);
}

Json FromValue(const platform::json::Value& v) {
  using K = platform::json::Value::Kind;
  switch (v.kind()) {
    case K::Null:
      return Json();
    case K::Bool:
      return Json(v.as_bool());
    case K::Number:
      return NumberOf(v.number_text());
    case K::String:
      return Json(v.as_string());
    case K::Array: {
      Json out = Json::array();
      for (const auto& item : v.items()) out.push_back(FromValue(item));
      return out;
    }
    case K::Object: {
      Json out = Json::object();
      // Members go through operator[], so a repeated key keeps its first position and its last
      // value.
      for (const auto& [key, value] : v.members()) out[key] = FromValue(value);
      return out;
    }
  }
  return Json();
}

}  // namespace

Json::Json(std::initializer_list<Element> elements) {
  // The list becomes an object only when every element is a two-item array with a string first,
  // e.g. {{"a", 1}, {"b", 2}}; any other element makes it an array. An empty list passes all_of
  // and gives an empty object.
  const bool pairs = std::all_of(elements.begin(), elements.end(), [](const Element& e) {
    return e.value().is_array() && e.value().items_.size() == 2 && e.value().items_[0].is_string();
  });
  if (!pairs) {
    kind_ = Kind::kArray;
    for (const Element& e : elements) items_.push_back(e.value());
    return;
  }
  kind_ = Kind::kObject;
  for (const Element& e : elements) {
    const std::string& key = e.value().items_[0].string_;
    // Unlike the FromValue path, a repeated key keeps its first value here.
    if (!FindMember(key)) members_.emplace_back(key, e.value().items_[1]);
  }
}

// Takes its argument by value and swaps every field, so the old contents are destroyed with other
// and self-assignment is harmless.
Json& Json::operator=(Json other) noexcept {
  std::swap(kind_, other.kind_);
  std::swap(bool_, other.bool_);
  std::swap(int_, other.int_);
  std::swap(uint_, other.uint_);
  std::swap(float_, other.float_);
  string_.swap(other.string_);
  items_.swap(other.items_);
  members_.swap(other.members_);
  return *this;
}

Json Json::array(std::initializer_list<Element> items) {
  Json out;
  out.kind_ = Kind::kArray;
  for (const Element& e : items) out.items_.push_back(e.value());
  return out;
}

Json Json::object() {
  Json out;
  out.kind_ = Kind::kObject;
  return out;
}

Json Json::parse(std::string_view text, bool allow_exceptions) {
  auto read = platform::json::Parse(text);
  try {
    // A parser error and a number that NumberOf cannot hold both arrive as invalid_argument;
    // without exceptions, either one gives a discarded value.
    if (!read.ok()) throw std::invalid_argument(read.error().message);
    return FromValue(*read);
  } catch (const std::invalid_argument&) {
    if (allow_exceptions) throw;
    Json discarded;
    discarded.kind_ = Kind::kDiscarded;
    return discarded;
  }
}

bool Json::is_number() const {
  return kind_ == Kind::kInt || kind_ == Kind::kUint || kind_ == Kind::kFloat;
}

void Json::Expect(Kind kind, const char* operation) const {
  if (kind_ != kind) {
    throw std::logic_error(std::string(operation) + " needs a " + KindName(kind) + ", not a " +
                           KindName(kind_));
  }
}

Json* Json::FindMember(std::string_view key) {
  for (auto& [k, v] : members_) {
    if (k == key) return &v;
  }
  return nullptr;
}

const Json* Json::FindMember(std::string_view key) const {
  return const_cast<Json*>(this)->FindMember(key);
}

Json& Json::operator[](std::string_view key) {
  // A null value becomes an empty object on first lookup, and a missing key is appended as null. A
  // later insertion may move the vector, so the returned reference must not be kept across one.
  if (is_null()) *this = object();
  Expect(Kind::kObject, "a member lookup");
  if (Json* found = FindMember(key)) return *found;
  return members_.emplace_back(std::string(key), Json()).second;
}

const Json& Json::operator[](std::string_view key) const {
  // Unlike the non-const form, a null value throws here, and a missing key returns the shared null
  // without inserting.
  Expect(Kind::kObject, "a member lookup");
  const Json* found = FindMember(key);
  return found ? *found : Null();
}

Json& Json::operator[](size_t index) {
  if (is_null()) *this = array();
  Expect(Kind::kArray, "an item lookup");
  // Writing past the end grows the array with nulls, e.g. index 2 of an empty array leaves size 3.
  if (index >= items_.size()) items_.resize(index + 1);
  return items_[index];
}

const Json& Json::operator[](size_t index) const {
  Expect(Kind::kArray, "an item lookup");
  return index < items_.size() ? items_[index] : Null();
}

Json& Json::at(std::string_view key) {
  // Shares the const lookup, including its out_of_range for a missing key.
  return const_cast<Json&>(static_cast<const Json*>(this)->at(key));
}

const Json& Json::at(std::string_view key) const {
  Expect(Kind::kObject, "at(key)");
  const Json* found = FindMember(key);
  if (!found) throw std::out_of_range("no member \"" + std::string(key) + "\"");
  return *found;
}

Json& Json::at(size_t index) {
  return const_cast<Json&>(static_cast<const Json*>(this)->at(index));
}

const Json& Json::at(size_t index) const {
  Expect(Kind::kArray, "at(index)");
  if (index >= items_.size()) throw std::out_of_range("no item " + std::to_string(index));
  return items_[index];
}

// Returns false, not an exception, for values that are not objects.
bool Json::contains(std::string_view key) const { return is_object() && FindMember(key); }

std::string Json::value(std::string_view key, const std::string& fallback) const {
  const Json* found = is_object() ? FindMember(key) : nullptr;
  // The fallback covers only a missing member or a non-object; a present member of another kind
  // throws from AsString.
  return found ? found->AsString() : fallback;
}

bool Json::value(std::string_view key, bool fallback) const {
  const Json* found = is_object() ? FindMember(key) : nullptr;
  return found ? found->AsBool() : fallback;
}

size_t Json::size() const {
  // Null counts 0 and every scalar counts 1.
  switch (kind_) {
    case Kind::kNull:
      return 0;
    case Kind::kArray:
      return items_.size();
    case Kind::kObject:
      return members_.size();
    default:
      return 1;
  }
}

size_t Json::erase(std::string_view key) {
  Expect(Kind::kObject, "erase(key)");
  // Removes the first member with that key and returns how many were removed, 0 or 1.
  auto it = std::find_if(members_.begin(), members_.end(),
                         [&](const Member& m) { return m.first == key; });
  if (it == members_.end()) return 0;
  members_.erase(it);
  return 1;
}

void Json::erase(size_t index) {
  Expect(Kind::kArray, "erase(index)");
  if (index >= items_.size()) throw std::out_of_range("no item " + std::to_string(index));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Empties the contents but keeps kind_, so an array stays an empty array and a number reads 0.
void Json::clear() {
  string_.clear();
  items_.clear();
  members_.clear();
  bool_ = false;
  int_ = 0;
  uint_ = 0;
  float_ = 0;
}

void Json::push_back(Json item) {
  // On an object, a two-item array with a string first sets that member, overwriting any existing
  // one, rather than being appended.
  if (is_object() && item.is_array() && item.items_.size() == 2 && item.items_[0].is_string()) {
    (*this)[item.items_[0].string_] = std::move(item.items_[1]);
    return;
  }
  if (is_null()) *this = array();
  Expect(Kind::kArray, "push_back");
  items_.push_back(std::move(item));
}

Json& Json::emplace_back(Json item) {
  if (is_null()) *this = array();
  Expect(Kind::kArray, "emplace_back");
  // Unlike push_back, no pair becomes a member: only arrays, or null, accept items.
  return items_.emplace_back(std::move(item));
}

void Json::update(const Json& other) {
  if (is_null()) *this = object();
  Expect(Kind::kObject, "update");
  other.Expect(Kind::kObject, "update");
  // Keys of other overwrite same-named members in place; new ones are appended in other's order.
  for (const auto& [key, value] : other.members_) (*this)[key] = value;
}

const std::vector<Json::Member>& Json::items() const {
  // Returns an object's members, not an array's items.
  Expect(Kind::kObject, "items()");
  return members_;
}

std::vector<Json::Member>& Json::items() {
  Expect(Kind::kObject, "items()");
  return members_;
}

const Json* Json::begin() const { return const_cast<Json*>(this)->begin(); }
const Json* Json::end() const { return const_cast<Json*>(this)->end(); }

Json* Json::begin() {
  // A null value iterates as an empty range, since begin and end are both null; an object throws,
  // so only arrays can be range-iterated.
  if (is_null()) return nullptr;
  Expect(Kind::kArray, "iteration");
  return items_.data();
}

Json* Json::end() {
  if (is_null()) return nullptr;
  Expect(Kind::kArray, "iteration");
  return items_.data() + items_.size();
}

const std::string& Json::AsString() const {
  Expect(Kind::kString, "get<std::string>");
  return string_;
}

bool Json::AsBool() const {
  Expect(Kind::kBool, "get<bool>");
  return bool_;
}

int64_t Json::AsInt() const {
  switch (kind_) {
    case Kind::kInt:
      return int_;
    case Kind::kUint:
      return static_cast<int64_t>(uint_);
    case Kind::kFloat:
      // A float is truncated toward zero, e.g. 2.9 gives 2.
      return static_cast<int64_t>(float_);
    default:
      throw std::logic_error(std::string("get of an integer needs a number, not a ") +
                             KindName(kind_));
  }
}

uint64_t Json::AsUint() const {
  // A negative value wraps in the conversion, e.g. -1 reads 18446744073709551615.
  return kind_ == Kind::kUint ? uint_ : static_cast<uint64_t>(AsInt());
}

double Json::AsFloat() const {
  switch (kind_) {
    case Kind::kInt:
      return static_cast<double>(int_);
    case Kind::kUint:
      return static_cast<double>(uint_);
    case Kind::kFloat:
      return float_;
    default:
      throw std::logic_error(std::string("get<double> needs a number, not a ") + KindName(kind_));
  }
}

void Json::Write(std::string& out, int indent, int depth) const {
  // An indent below zero writes one line with no spaces; otherwise each element starts a new line
  // with indent times its depth in spaces.
  auto open_line = [&](int level) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
  };
  // An array's items or an object's members: one a line when indented, an
  // empty one as "[]" or "{}".
  auto write_list = [&](char open, char close, size_t size, const auto& write_element) {
    out += open;
    if (size == 0) {
      out += close;
      return;
    }
    // Example, dump(2) of {"a":[1]}: "{", newline and 2 spaces, "\"a\": [", newline and 4 spaces,
    // "1", newline and 2 spaces, "]", newline, "}".
    for (size_t i = 0; i < size; ++i) {
      if (i > 0) out += ',';
      open_line(depth + 1);
      write_element(i);
    }
    open_line(depth);
    out += close;
  };
  switch (kind_) {
    case Kind::kNull:
      out += "null";
      return;
    case Kind::kDiscarded:
      // A marker for a failed parse, not valid JSON.
      out += "<discarded>";
      return;
    case Kind::kBool:
      out += bool_ ? "true" : "false";
      return;
    case Kind::kInt:
      out += std::to_string(int_);
      return;
    case Kind::kUint:
      out += std::to_string(uint_);
      return;
    case Kind::kFloat:
      out += FloatText(float_);
      return;
    case Kind::kString:
      Quote(out, string_);
      return;
    case Kind::kArray:
      write_list('[', ']', items_.size(),
                 [&](size_t i) { items_[i].Write(out, indent, depth + 1); });
      return;
    case Kind::kObject:
      write_list('{', '}', members_.size(), [&](size_t i) {
        Quote(out, members_[i].first);
        out += indent < 0 ? ":" : ": ";
        members_[i].second.Write(out, indent, depth + 1);
      });
      return;
  }
}

std::string Json::dump(int indent) const {
  std::string out;
  Write(out, indent, 0);
  return out;
}

bool operator==(const Json& a, const Json& b) {
  using K = Json::Kind;
  // A discarded value equals nothing, itself included.
  if (a.is_discarded() || b.is_discarded()) return false;
  if (a.is_number() && b.is_number()) {
    // If either side is a float, both compare as doubles, so 1 equals 1.0.
    if (a.kind_ == K::kFloat || b.kind_ == K::kFloat) return a.AsFloat() == b.AsFloat();
    if (a.kind_ == b.kind_) return a.kind_ == K::kInt ? a.int_ == b.int_ : a.uint_ == b.uint_;
    const Json& signed_one = a.kind_ == K::kInt ? a : b;
    const Json& unsigned_one = a.kind_ == K::kInt ? b : a;
    // An int equals a uint only when it is non-negative with the same value: 5 equals 5u, and -1
    // never equals any uint.
    return signed_one.int_ >= 0 && static_cast<uint64_t>(signed_one.int_) == unsigned_one.uint_;
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case K::kBool:
      return a.bool_ == b.bool_;
    case K::kString:
      return a.string_ == b.string_;
    case K::kArray:
      return a.items_ == b.items_;
    case K::kObject:
      // Members compare in order, so the same members inserted in a different order are unequal;
      // SortedKeys makes such values comparable.
      return a.members_ == b.members_;
    default:
      // Reached for null, so two nulls are equal.
      return true;
  }
}

std::ostream& operator<<(std::ostream& out, const Json& v) { return out << v.dump(); }

// googletest's printer hook, so failed expectations show the JSON text.
void PrintTo(const Json& v, std::ostream* out) { *out << v.dump(); }

Json SortedKeys(Json v) {
  if (v.is_array()) {
    for (Json& item : v) item = SortedKeys(std::move(item));
  } else if (v.is_object()) {
    auto& members = v.items();
    // Keys sort bytewise, and stable_sort keeps repeated keys in their order; arrays keep their
    // item order, but the items are sorted inside.
    std::stable_sort(
        members.begin(), members.end(),
        [](const Json::Member& a, const Json::Member& b) { return a.first < b.first; });
    for (auto& member : members) member.second = SortedKeys(std::move(member.second));
  }
  return v;
}

}  // namespace corvel::test
