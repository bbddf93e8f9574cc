// A JSON value for building test fixtures and reading the program's output:
// brace-built, members in insertion order, written in one exact form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvel::test {

// Compiled once in the test support library (no templates to instantiate in
// every test file). Its written text is what the tests compare with the
// program's own output, so the form is a contract:
//   dump()   compact, no blanks: {"a":1,"b":[1,2],"c":{}}
//   dump(n)  one member or item per line, n blanks per level, ": " after a
//            key, [] and {} when empty, no line feed at the end
// Strings escape '"', '\\' and the control bytes below 0x20 (\b \f \n \r \t,
// the others \u00xx in lower-case hex); every other byte, DEL and UTF-8
// included, is written as it is. Integers are written in decimal, other
// numbers in the shortest form that reads back, ".0" after a whole one.
class Json {
 public:
  enum class Kind { kNull, kBool, kInt, kUint, kFloat, kString, kArray, kObject, kDiscarded };
  using Member = std::pair<std::string, Json>;
  class Element;

  Json() = default;  // null
  Json(std::nullptr_t) {}
  Json(bool b) : kind_(Kind::kBool), bool_(b) {}
  Json(int n) : Json(static_cast<long long>(n)) {}
  Json(long n) : Json(static_cast<long long>(n)) {}
  Json(long long n) : kind_(Kind::kInt), int_(n) {}
  Json(unsigned n) : Json(static_cast<unsigned long long>(n)) {}
  Json(unsigned long n) : Json(static_cast<unsigned long long>(n)) {}
  Json(unsigned long long n) : kind_(Kind::kUint), uint_(n) {}
  Json(double d) : kind_(Kind::kFloat), float_(d) {}
  Json(std::string s) : kind_(Kind::kString), string_(std::move(s)) {}
  Json(std::string_view s) : Json(std::string(s)) {}
  Json(const char* s) : Json(std::string(s)) {}
  // An object when every element is an array of two whose first is a
  // string (the first of two equal keys wins), else an array: so
  // {{"a", 1}, {"b", {1, 2}}} is {"a":1,"b":[1,2]}, and {"a", {x}} holds
  // [x] (unless x itself is such a pair). The language makes Json{x} alone
  // a copy of x with some compilers: Json::array({x}) says it.
  Json(std::initializer_list<Element> elements);
  Json(const Json&) = default;
  Json(Json&&) noexcept = default;
  // By value, so that a value can be given a part of itself.
  Json& operator=(Json other) noexcept;
  ~Json() = default;

  static Json array(std::initializer_list<Element> items = {});
  static Json object();
  // Reads JSON text; numbers without fraction or exponent become integers.
  // Of two equal keys the last value stays, in the first one's place. A text
  // that is not JSON throws std::invalid_argument, or gives a value for
  // which is_discarded() is true when `allow_exceptions` is false.
  static Json parse(std::string_view text, bool allow_exceptions = true);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::kNull; }
  bool is_boolean() const { return kind_ == Kind::kBool; }
  bool is_number() const;
  bool is_number_integer() const { return kind_ == Kind::kInt || kind_ == Kind::kUint; }
  bool is_string() const { return kind_ == Kind::kString; }
  bool is_array() const { return kind_ == Kind::kArray; }
  bool is_object() const { return kind_ == Kind::kObject; }
  bool is_discarded() const { return kind_ == Kind::kDiscarded; }

  // An object's member, added as null when missing (a null value becomes
  // an empty object first); a member keeps its place when it is assigned.
  Json& operator[](std::string_view key);
  // A missing member of a const object reads as null.
  const Json& operator[](std::string_view key) const;
  // An array's item; past the end (or on null) the array grows with nulls.
  Json& operator[](size_t index);
  const Json& operator[](size_t index) const;
  Json& operator[](int index) { return (*this)[static_cast<size_t>(index)]; }
  const Json& operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
  // Like operator[], but a missing member or item throws std::out_of_range.
  Json& at(std::string_view key);
  const Json& at(std::string_view key) const;
  Json& at(size_t index);
  const Json& at(size_t index) const;

  bool contains(std::string_view key) const;
  // A member's text or flag, or `fallback` when there is no such member.
  std::string value(std::string_view key, const std::string& fallback) const;
  std::string value(std::string_view key, const char* fallback) const {
    return value(key, std::string(fallback));
  }
  bool value(std::string_view key, bool fallback) const;

  // Members or items; 0 for null, 1 for any other value.
  size_t size() const;
  bool empty() const { return size() == 0; }
  // Removes a member; gives how many were removed (0 or 1).
  size_t erase(std::string_view key);
  // Removes an array's item.
  void erase(size_t index);
  void clear();
  // Appends an item (null becomes an empty array first); to an object, a
  // pair ["key", value] is added as a member.
  void push_back(Json item);
  Json& emplace_back(Json item);
  // Sets each member of the object `other` in this one (null becomes an
  // empty object first).
  void update(const Json& other);

  // An object's members in order; throws std::logic_error for other values.
  const std::vector<Member>& items() const;
  std::vector<Member>& items();
  // An array's items (nothing for null); throws std::logic_error for other
  // values, objects included: they are walked with items().
  const Json* begin() const;
  const Json* end() const;
  Json* begin();
  Json* end();
  Json& front() { return *begin(); }
  Json& back() { return *(end() - 1); }
  const Json& front() const { return *begin(); }
  const Json& back() const { return *(end() - 1); }

  // The value as T: std::string, bool, or an arithmetic type for a number;
  // throws std::logic_error when the value is of another kind.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, std::string>) {
      return AsString();
    } else if constexpr (std::is_same_v<T, bool>) {
      return AsBool();
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(AsFloat());
    } else if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(AsInt());
    } else {
      return static_cast<T>(AsUint());
    }
  }
  // A string's text where a std::string is wanted; throws std::logic_error
  // for other values.
  operator std::string() const { return AsString(); }

  // See the class comment; indent < 0 writes compact text.
  std::string dump(int indent = -1) const;

  // Same kind and value, members in the same order; numbers compare by
  // value whatever their kind (1 == 1.0). A discarded value equals nothing.
  friend bool operator==(const Json& a, const Json& b);
  friend std::ostream& operator<<(std::ostream& out, const Json& v);
  // How googletest shows a value: its compact text.
  friend void PrintTo(const Json& v, std::ostream* out);

 private:
  const std::string& AsString() const;
  int64_t AsInt() const;
  uint64_t AsUint() const;
  double AsFloat() const;
  bool AsBool() const;
  void Expect(Kind kind, const char* operation) const;
  Json* FindMember(std::string_view key);
  const Json* FindMember(std::string_view key) const;
  void Write(std::string& out, int indent, int depth) const;

  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double float_ = 0;
  std::string string_;
  std::vector<Json> items_;
  std::vector<Member> members_;
};

// An element of a braced list. Being another type than Json, a braced list
// of one value inside a list, {x}, is always a list: a list of one Json
// would initialize a Json as a copy of x.
class Json::Element {
 public:
  Element() = default;  // {} stands for null
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, Element> && std::is_constructible_v<Json, T&&>)
      Element(T&& v)
      : value_(std::forward<T>(v)) {}
  Element(std::initializer_list<Element> elements) : value_(elements) {}

  const Json& value() const { return value_; }

 private:
  Json value_;
};

// `v` with the members of every object in it sorted by the bytes of their
// keys: for comparing values whose member order does not matter.
Json SortedKeys(Json v);

}  // namespace corvel::test
