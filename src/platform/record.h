// The member-list engine: a record declares its members once, and these
// templates write, read, validate and (un)marshal any record from that list.
//
// A record is a plain struct with one declared member list:
//
//   struct ResourceReference {
//     std::string Crn;
//     std::string Href;
//     std::string ID;
//     std::string Name;
//     static constexpr auto kMembers = MemberList{
//         Member("crn", &ResourceReference::Crn),
//         Member("href", &ResourceReference::Href, Pattern{kUrlPattern}),
//         Member("id", &ResourceReference::ID),
//         Member("name", &ResourceReference::Name, Pattern{kNamePattern})};
//   };
//
// The members are written in the order of the list. The member's C++ type
// gives its kind and when it is unset (left out of JSON, skipped by Validate):
//   std::string                 text or identifier (unset when empty)
//   std::optional<std::string>  optional text (unset when absent)
//   int64_t / int32_t / uint32_t  integer (unset when 0)
//   std::optional<int64_t/int32_t>  optional integer
//   bool / std::optional<bool>  boolean / optional boolean
//   std::chrono::nanoseconds    a span of time as whole nanoseconds (unset when 0)
//   DateTime                    date-time (never unset: always written)
//   Bytes                       byte text, standard Base64 (unset when empty)
//   std::vector<std::string>    list of text (unset when empty)
//   std::vector<R>              list of records (unset when empty)
//   R                           a record held by value (never unset)
//   std::optional<R>            optional record (written when present, {} when empty)
//   NamedList<R>                named list of optional records (unset when empty);
//                               tells an absent list from an empty one
//   std::optional<NamedList<R>> list never unset: null when absent, [] when empty
//   a type derived from EnumText  an enumeration text such as the generation
//                               code (unset when empty)
//   AnyValue                    any JSON value, kept as read (unset when absent)
//
// After the member come its marks and checks, in the order given:
//   Always{}       written also when unset (an empty text as "", an absent value as null)
//   Required{}     must be set (a text not empty, an optional value present);
//                  written also when unset
//   Pattern{e}, Minimum{n}, Maximum{n}, MultipleOf{n}, Format{"uuid"}, or a
//                  check type of its own with `Test(key, value)`: run in order
//                  on a set member, the first failure stands
//   EachItem{}     a list validated item by item
//   NotValidated{} an optional record that its holder does not validate
// An optional record, a record held by value and an enumeration text are
// validated through their own Validate.
//
// A merged ("all of") record derives from its parts and names them:
//   struct NetworkInterfaceReference : ResourceReference, NetworkInterfaceReferenceAllOf1 {
//     using AllOfParts = AllOf<ResourceReference, NetworkInterfaceReferenceAllOf1>;
//   };
// A record with a JSON form of its own defines
//   static json::Value ToJsonValue(const R&);
//   static Status FromJsonValue(const json::Value&, R&);
// and the engine uses those in place of the member rules. A record with
// checks of its own declares `ValidationResult Validate(const R&, const
// Formats&)` beside it; the engine finds it wherever the record is nested.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/datetime.h"
#include "platform/json.h"
#include "platform/json_reader.h"
#include "platform/result.h"
#include "platform/validation.h"

namespace corvel::platform::record {

using JsonValue = json::Value;
using validation::Formats;
using validation::kInBody;
using validation::ValidationError;
using validation::ValidationResult;

// Error kind of a decoding error (Error::kind).
inline constexpr int kDecodeError = 70;

// Byte text: written as standard Base64.
using Bytes = std::vector<std::uint8_t>;

// Any JSON value, held as read (numbers keep their text).
using AnyValue = std::optional<JsonValue>;

// A list type of its own whose items are each absent or one record. It tells
// no list (a missing key or null) from an empty one ([]), as the API does:
// written on its own, the first is null and the second []. Inside a record
// both are left out.
template <class T>
struct NamedList : std::vector<std::optional<T>> {
  using Item = T;
  using std::vector<std::optional<T>>::vector;

  // Set when the list was read from a JSON array, even an empty one.
  bool read_from_array = false;
  // Set when the JSON held a value of another kind where the list belongs:
  // no list was read (and the reading reported the error), which a reader
  // of pages must not take for a list that ends.
  bool read_from_other_kind = false;
  // No list at all: empty and not read from an array.
  bool IsNull() const { return this->empty() && !read_from_array; }
};

// A text whose values come from a table (an enumeration type of its own,
// such as the generation code). A family derives its type from it and
// declares the type's Validate beside it.
struct EnumText {
  std::string value;

  EnumText() = default;
  EnumText(std::string v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
  EnumText(const char* v) : value(v) {}             // NOLINT(google-explicit-constructor)
  bool empty() const { return value.empty(); }
  friend bool operator==(const EnumText&, const EnumText&) = default;
};

// ---- Member declarations -------------------------------------------------

// Marks: how a member is written and which steps its Validate runs.
struct Always {};
struct Required {};
struct EachItem {};
struct NotValidated {};

// The checks of a set member. Each gives no failure or one named `key`.
struct Pattern {
  std::string_view expression;
  ValidationResult Test(std::string_view key, std::string_view value) const {
    return validation::CheckPattern(key, kInBody, value, expression);
  }
};
// A check of an integer against one number: its bound or its factor.
template <ValidationResult (*Check)(std::string_view, std::string_view, int64_t, int64_t)>
struct IntegerCheck {
  int64_t number;
  ValidationResult Test(std::string_view key, int64_t value) const {
    return Check(key, kInBody, value, number);
  }
};
using Minimum = IntegerCheck<&validation::CheckMinimum>;
using Maximum = IntegerCheck<&validation::CheckMaximum>;
using MultipleOf = IntegerCheck<&validation::CheckMultipleOf>;
struct Format {
  std::string_view name;
  ValidationResult Test(std::string_view key, std::string_view value) const {
    return validation::CheckFormat(key, kInBody, name, value, Formats{});
  }
};

namespace detail {

template <size_t I, class T>
struct Slot {
  T value;
};

template <class Indices, class... T>
struct SlotsOf;
template <size_t... I, class... T>
struct SlotsOf<std::index_sequence<I...>, T...> : Slot<I, T>... {
  constexpr explicit SlotsOf(T... values) : Slot<I, T>{values}... {}
};

}  // namespace detail

// A fixed list of values of any types: the member list of a record and the
// checks of a member. A std::tuple would serve, but costs the compiler far
// more for each record declared; this holds the values and nothing else.
template <class... T>
struct MemberList : detail::SlotsOf<std::index_sequence_for<T...>, T...> {
  constexpr MemberList(T... values)  // NOLINT(google-explicit-constructor)
      : detail::SlotsOf<std::index_sequence_for<T...>, T...>(values...) {}
  static constexpr size_t size = sizeof...(T);
};
template <class... T>
MemberList(T...) -> MemberList<T...>;

namespace detail {

template <class F, size_t... I, class... T>
constexpr decltype(auto) ApplySlots(F&& f, const SlotsOf<std::index_sequence<I...>, T...>& list) {
  return std::forward<F>(f)(static_cast<const Slot<I, T>&>(list).value...);
}

}  // namespace detail

// Calls `f` with every value of the list, in order.
template <class F, class... T>
constexpr decltype(auto) Apply(F&& f, const MemberList<T...>& list) {
  return detail::ApplySlots(std::forward<F>(f), list);
}
template <class F, class... T>
constexpr decltype(auto) Apply(F&& f, const std::tuple<T...>& list) {
  return std::apply(std::forward<F>(f), list);
}

// The values of `a` followed by those of `b`: the member list of a record
// that adds members before or after those of another.
template <class... A, class... B>
constexpr MemberList<A..., B...> Join(const MemberList<A...>& a, const MemberList<B...>& b) {
  return Apply(
      [&](const A&... x) {
        return Apply([&](const B&... y) { return MemberList<A..., B...>(x..., y...); }, b);
      },
      a);
}

template <class R, class T, class... Checks>
struct MemberSpec {
  using Record = R;
  using Type = T;
  std::string_view key;
  T R::*member;
  MemberList<Checks...> checks;

  // Whether the member carries the mark or check `C`.
  template <class C>
  static constexpr bool Has() {
    return (std::same_as<C, Checks> || ...);
  }
};

// Declares one member: its JSON key, the member and its marks and checks.
template <class R, class T, class... Checks>
constexpr MemberSpec<R, T, Checks...> Member(std::string_view key, T R::*member, Checks... checks) {
  return {key, member, MemberList<Checks...>(checks...)};
}

// The parts of a merged record, in order.
template <class... Parts>
struct AllOf {};

// ---- Kind traits ---------------------------------------------------------

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsNamedList : std::false_type {};
template <class T>
struct IsNamedList<NamedList<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
concept Integer = std::same_as<T, int64_t> || std::same_as<T, int32_t>;

template <class T>
concept Enumeration = std::derived_from<T, EnumText>;

template <class R>
concept OwnJson = requires(const R& r, const JsonValue& v, R& out) {
  { R::ToJsonValue(r) } -> std::same_as<JsonValue>;
  { R::FromJsonValue(v, out) } -> std::same_as<Status>;
};

template <class R>
concept Merged = requires {
  typename R::AllOfParts;
};

template <class R>
concept Declared = requires {
  R::kMembers;
};

}  // namespace detail

template <class R>
concept Record = detail::OwnJson<R> || detail::Merged<R> || detail::Declared<R>;

// A record of two or more parts written and read as one object.
template <class R>
concept MergedRecord = detail::Merged<R>;

namespace detail {

template <class T>
struct IsOptionalRecord : std::false_type {};
template <class R>
struct IsOptionalRecord<std::optional<R>> : std::bool_constant<Record<R>> {};

template <class T>
struct IsOptionalNamedList : std::false_type {};
template <class T>
struct IsOptionalNamedList<std::optional<NamedList<T>>> : std::true_type {};

}  // namespace detail

// ---- Helpers implemented once (record.cpp) --------------------------------

// The decoding error of a value of the wrong kind: "json: cannot read <what
// the JSON holds> into the <expected> member \"<key>\"" (without a key:
// "... as a <expected>").
Error WrongKind(const JsonValue& v, std::string_view expected, std::string_view key);

namespace detail {

bool KeyEqualsFold(std::string_view a, std::string_view b);

// The decoding error of a value of kind `kind` where `expected` belongs,
// as WrongKind words it.
Error WrongKindOf(json::Token kind, std::string_view expected, std::string_view key);
// The same for the value `in` stands before, which is passed over.
template <class In>
Error WrongKind(In& in, json::Token kind, std::string_view expected, std::string_view key) {
  in.Skip();
  return WrongKindOf(kind, expected, key);
}

JsonValue WriteDateTime(const DateTime& t);
// A date-time's text: empty is the Unix epoch, else one of the RFC 3339 forms.
Status ReadDateTime(std::string_view text, DateTime& out);
JsonValue WriteBytes(const Bytes& b);
// Byte text: standard Base64, line breaks ignored.
Status ReadBytes(std::string_view text, Bytes& out);
// The text of a number as a whole number of `bits` bits, signed or not.
Status ReadInteger(std::string_view number, std::string_view key, int bits, int64_t& out);
Status ReadInteger(std::string_view number, std::string_view key, int bits, uint64_t& out);

// Parses JSON text; a syntax error is a decoding error.
Result<JsonValue> ParseText(std::string_view text);

// Joins the members of part objects into one object, in part order.
JsonValue JoinObjects(std::vector<JsonValue> parts);

}  // namespace detail

template <class T>
JsonValue ToJson(const T& value);
template <class T>
Status FromJson(const JsonValue& v, T& out, std::string_view key = {});
template <class In, class T>
Status ReadFrom(In& in, T& out, std::string_view key = {});
template <Record R>
ValidationResult Validate(const R& record, const Formats& formats = {});
template <class T>
ValidationResult Validate(const NamedList<T>& list, const Formats& formats = {});

namespace detail {

// Unset by the table of kinds: left out of JSON and skipped by Validate.
template <class T>
bool IsUnset(const T& v) {
  if constexpr (std::same_as<T, DateTime> || IsOptionalNamedList<T>::value || Record<T>) {
    return false;  // always written
  } else if constexpr (IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (std::same_as<T, bool>) {
    return !v;
  } else if constexpr (std::integral<T>) {
    return v == 0;
  } else if constexpr (std::same_as<T, std::chrono::nanoseconds>) {
    return v.count() == 0;
  } else if constexpr (std::same_as<T, JsonValue>) {
    return v.is_null();
  } else {
    return v.empty();  // text, byte text, lists, named lists, enumeration texts
  }
}

template <class R>
JsonValue WriteRecord(const R& r);
template <class In, class R>
Status ReadRecord(In& in, R& r);

// A list as one JSON array, each item written by ToJson.
template <class List>
JsonValue WriteItems(const List& list) {
  std::vector<JsonValue> items;
  items.reserve(list.size());
  for (const auto& item : list) items.push_back(ToJson(item));
  return JsonValue::Array(std::move(items));
}

}  // namespace detail

// Writes any record, named list or member value as a JSON value.
template <class T>
JsonValue ToJson(const T& v) {
  if constexpr (std::same_as<T, std::string>) {
    return JsonValue::String(v);
  } else if constexpr (detail::Enumeration<T>) {
    return JsonValue::String(v.value);
  } else if constexpr (std::same_as<T, bool>) {
    return JsonValue::Bool(v);
  } else if constexpr (detail::Integer<T>) {
    return JsonValue::Int(v);
  } else if constexpr (std::same_as<T, uint32_t>) {
    return JsonValue::Uint(v);
  } else if constexpr (std::same_as<T, std::chrono::nanoseconds>) {
    return JsonValue::Int(v.count());
  } else if constexpr (std::same_as<T, DateTime>) {
    return detail::WriteDateTime(v);
  } else if constexpr (std::same_as<T, Bytes>) {
    return detail::WriteBytes(v);
  } else if constexpr (std::same_as<T, JsonValue>) {
    return v;
  } else if constexpr (detail::IsOptionalNamedList<T>::value) {
    // A present list is an array, even an empty one made in code.
    return v.has_value() ? detail::WriteItems(*v) : JsonValue();
  } else if constexpr (detail::IsOptional<T>::value) {
    return v.has_value() ? ToJson(*v) : JsonValue();
  } else if constexpr (detail::IsNamedList<T>::value) {
    return v.IsNull() ? JsonValue() : detail::WriteItems(v);
  } else if constexpr (detail::IsVector<T>::value) {
    return detail::WriteItems(v);  // texts or records
  } else {
    static_assert(Record<T>, "not a record or member kind");
    return detail::WriteRecord(v);
  }
}

// Reads the value `in` stands before into a record, named list or member
// value by the reading rules: null leaves a text, integer or boolean
// unchanged and makes an optional value or list absent or empty; a value of
// the wrong kind is an error (reading of the other members goes on; the
// first error is returned). A null for a date-time or byte text reads as the
// unset value. `key` names the member in errors. `in` is a json::Reader over
// JSON text, read straight into the record without a value tree, or a
// json::TreeReader over a value: one set of rules serves both. A syntax
// error of the text is the reader's to report (its Finish).
template <class In, class T>
Status ReadFrom(In& in, T& out, std::string_view key) {
  using json::Token;
  const Token kind = in.Peek();
  if (kind == Token::kError) return {};
  if constexpr (std::same_as<T, DateTime> || std::same_as<T, Bytes>) {
    if (kind == Token::kNull) {
      // The API sends null for a time not yet reached: read it as unset.
      in.ReadNull();
      out = T{};
      return {};
    }
    if constexpr (std::same_as<T, DateTime>) {
      if (kind != Token::kString) return detail::WrongKind(in, kind, "date-time", key);
      return detail::ReadDateTime(in.ReadString(), out);
    } else {
      if (kind != Token::kString) return detail::WrongKind(in, kind, "byte text", key);
      return detail::ReadBytes(in.ReadString(), out);
    }
  } else if constexpr (std::same_as<T, JsonValue>) {
    out = in.ReadValue();
    return {};
  } else if constexpr (std::same_as<T, AnyValue>) {
    if (kind == Token::kNull) {
      in.ReadNull();
      out.reset();
    } else {
      out = in.ReadValue();
    }
    return {};
  } else if constexpr (detail::IsOptional<T>::value) {
    if (kind == Token::kNull) {
      in.ReadNull();
      out.reset();
      return {};
    }
    typename T::value_type fresh{};
    Status s = ReadFrom(in, fresh, key);
    // An object or array read in part is kept with its error; a value of the
    // wrong kind leaves the member as it was.
    if (s.ok() || kind == Token::kObject || kind == Token::kArray) out = std::move(fresh);
    return s;
  } else if constexpr (std::same_as<T, std::string> || detail::Enumeration<T>) {
    if (kind == Token::kNull) {
      in.ReadNull();
      return {};
    }
    if (kind != Token::kString) return detail::WrongKind(in, kind, "text", key);
    if constexpr (detail::Enumeration<T>)
      in.ReadString(out.value);
    else
      in.ReadString(out);
    return {};
  } else if constexpr (std::same_as<T, bool>) {
    if (kind == Token::kNull) {
      in.ReadNull();
      return {};
    }
    if (kind != Token::kBool) return detail::WrongKind(in, kind, "boolean", key);
    out = in.ReadBool();
    return {};
  } else if constexpr (detail::Integer<T> || std::same_as<T, std::chrono::nanoseconds> ||
                       std::same_as<T, uint32_t>) {
    if (kind == Token::kNull) {
      in.ReadNull();
      return {};
    }
    constexpr bool kSigned = !std::same_as<T, uint32_t>;
    if (kind != Token::kNumber) {
      return detail::WrongKind(in, kind, kSigned ? "integer" : "unsigned integer", key);
    }
    std::conditional_t<kSigned, int64_t, uint64_t> n = 0;
    constexpr int kBits = kSigned ? static_cast<int>(sizeof(T) * 8) : 32;
    Status s = detail::ReadInteger(in.ReadNumber(), key, kBits, n);
    if (s.ok()) out = T(n);
    return s;
  } else if constexpr (detail::IsVector<T>::value || detail::IsNamedList<T>::value) {
    if (kind == Token::kNull) {
      in.ReadNull();
      out = T{};
      return {};
    }
    if (kind != Token::kArray) {
      if constexpr (detail::IsNamedList<T>::value) out.read_from_other_kind = true;
      return detail::WrongKind(in, kind, "list", key);
    }
    T fresh;
    if constexpr (detail::IsNamedList<T>::value) fresh.read_from_array = true;
    Status first;
    in.BeginArray();
    while (in.NextItem()) {
      Status s = ReadFrom(in, fresh.emplace_back(), key);
      if (!s.ok() && first.ok()) first = s;
    }
    out = std::move(fresh);
    return first;
  } else {
    static_assert(Record<T>, "not a record or member kind");
    if constexpr (!detail::OwnJson<T>) {
      if (kind != Token::kNull && kind != Token::kObject) {
        return detail::WrongKind(in, kind, "record", key);
      }
    }
    return detail::ReadRecord(in, out);
  }
}

// Reads a JSON value by the rules of ReadFrom.
template <class T>
Status FromJson(const JsonValue& v, T& out, std::string_view key) {
  json::TreeReader in(v);
  return ReadFrom(in, out, key);
}

namespace detail {

template <class R>
JsonValue WriteRecord(const R& r) {
  if constexpr (OwnJson<R>) {
    return R::ToJsonValue(r);
  } else if constexpr (Merged<R>) {
    return [&]<class... Parts>(AllOf<Parts...>) {
      return JoinObjects({WriteRecord(static_cast<const Parts&>(r))...});
    }(typename R::AllOfParts{});
  } else {
    // Room for every member at once: the object is never moved as it grows.
    std::vector<JsonValue::Member> members;
    members.reserve(Apply([](const auto&... m) { return sizeof...(m); }, R::kMembers));
    Apply(
        [&](const auto&... m) {
          (
              [&] {
                using Spec = std::remove_cvref_t<decltype(m)>;
                const auto& value = r.*(m.member);
                const bool written = Spec::template Has<Always>() || Spec::template Has<Required>();
                if (written || !IsUnset(value)) members.emplace_back(m.key, ToJson(value));
              }(),
              ...);
        },
        R::kMembers);
    return JsonValue::Object(std::move(members));
  }
}

// Reads the value of one key into the member it names: with `fold`, a
// member whose key equals it ignoring letter case. Gives false when no
// member has the key (the value is then still to be read).
template <class In, class R>
bool ReadKey(std::string_view key, In& in, R& r, Status& first, bool fold) {
  bool done = false;
  Apply(
      [&](const auto&... m) {
        (
            [&] {
              if (done || (fold ? !KeyEqualsFold(m.key, key) : m.key != key)) return;
              done = true;
              Status s = ReadFrom(in, r.*(m.member), m.key);
              if (!s.ok() && first.ok()) first = s;
            }(),
            ...);
      },
      R::kMembers);
  return done;
}

template <class In, class R>
Status ReadRecord(In& in, R& r) {
  if constexpr (OwnJson<R>) {
    return R::FromJsonValue(in.ReadValue(), r);
  } else if constexpr (Merged<R>) {
    // The whole object is read into each part in turn; a part is replaced
    // only when it reads without error, and the first error ends the read.
    return [&]<class... Parts>(AllOf<Parts...>) {
      Status status;
      (void)(([&] {
               Parts fresh{};
               In part = in;  // each part reads the object from its start
               status = ReadRecord(part, fresh);
               if (status.ok()) static_cast<Parts&>(r) = std::move(fresh);
               return status.ok();
             }()) &&
             ...);
      in.Skip();
      return status;
    }(typename R::AllOfParts{});
  } else {
    if (in.Peek() != json::Token::kObject) {  // null: nothing to read
      in.Skip();
      return {};
    }
    Status first;
    in.BeginObject();
    while (const json::Key key = in.NextKey()) {
      if (!ReadKey(key.text, in, r, first, false) && !ReadKey(key.text, in, r, first, true)) {
        in.Skip();
      }
    }
    return first;
  }
}

// The value a member holds, seen through its optional.
template <class T>
const auto& Held(const T& value) {
  if constexpr (IsOptional<T>::value)
    return *value;
  else
    return value;
}

// The presence step of a Required member.
template <class T>
ValidationResult RequiredStep(std::string_view key, const T& value) {
  if constexpr (IsOptional<T>::value) {
    return validation::CheckPresent(key, kInBody, value.has_value());
  } else {
    static_assert(std::same_as<T, std::string>, "Required marks a text or an optional member");
    return validation::CheckRequired(key, kInBody, value);
  }
}

template <class C>
inline constexpr bool kIsMark = std::same_as<C, Always> || std::same_as<C, Required> ||
                                std::same_as<C, EachItem> || std::same_as<C, NotValidated>;

// The step of one member: at most one failure, the first of its steps.
template <class Spec, class R>
ValidationResult ValidateMember(const Spec& spec, const R& r, const Formats& formats) {
  using T = typename Spec::Type;
  const T& value = r.*(spec.member);
  if constexpr (Spec::template Has<Required>()) {
    if (auto missing = RequiredStep(spec.key, value)) return missing;
  }
  if constexpr (Enumeration<T>) {
    if (value.empty()) return std::nullopt;
    auto failure = Validate(value, formats);
    if (!failure) return std::nullopt;
    return validation::NameNested(std::move(*failure), spec.key);
  } else if constexpr (IsOptionalRecord<T>::value || Record<T>) {
    if constexpr (Spec::template Has<NotValidated>()) {
      return std::nullopt;
    } else {
      if constexpr (IsOptional<T>::value) {
        if (!value) return std::nullopt;
      }
      auto failure = Validate(Held(value), formats);
      if (!failure) return std::nullopt;
      return validation::NameNested(std::move(*failure), spec.key);
    }
  } else if constexpr (Spec::template Has<EachItem>()) {
    if constexpr (IsOptional<T>::value) {
      if (!value) return std::nullopt;
    }
    return Validate(Held(value), formats);
  } else {
    if (IsUnset(value)) return std::nullopt;
    return Apply(
        [&](const auto&... check) {
          ValidationResult failure;
          (void)(([&] {
                   using C = std::remove_cvref_t<decltype(check)>;
                   if constexpr (!kIsMark<C>) failure = check.Test(spec.key, Held(value));
                   return !failure;
                 }()) &&
                 ...);
          return failure;
        },
        spec.checks);
  }
}

}  // namespace detail

// Runs the record's steps in member order and joins their failures into one
// composite failure; none when every step passes. A merged record validates
// each part and collects their failures unchanged.
template <Record R>
ValidationResult Validate(const R& record, const Formats& formats) {
  std::vector<ValidationError> failures;
  if constexpr (detail::Merged<R>) {
    [&]<class... Parts>(AllOf<Parts...>) {
      (
          [&] {
            if (auto f = Validate(static_cast<const Parts&>(record), formats)) {
              failures.push_back(std::move(*f));
            }
          }(),
          ...);
    }(typename R::AllOfParts{});
  } else if constexpr (detail::Declared<R>) {
    Apply(
        [&](const auto&... m) {
          (
              [&] {
                if (auto f = detail::ValidateMember(m, record, formats)) {
                  failures.push_back(std::move(*f));
                }
              }(),
              ...);
        },
        R::kMembers);
  }
  return validation::Composite(std::move(failures));
}

// Validates the present items in order; the first failing item ends the walk
// (a single failure without a name is named by the item's index).
template <class T>
ValidationResult Validate(const NamedList<T>& list, const Formats& formats) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    if (auto f = Validate(*list[i], formats)) {
      return validation::NameNested(std::move(*f), std::to_string(i));
    }
  }
  return std::nullopt;
}

// Parses JSON text into a fresh record or list; on success it replaces the
// receiver's whole content, on failure the receiver keeps its content.
template <class T>
Status ReadJson(std::string_view text, T& out);

// JSON text of a record or list: compact when indent is 0, else indented.
template <class T>
std::string WriteJson(const T& value, int indent = 0) {
  return json::Write(ToJson(value), indent);
}

// The record's compact JSON text.
template <Record R>
Result<std::string> MarshalBinary(const R& record) {
  return WriteJson(record);
}
// An absent record gives no bytes and no error.
template <Record R>
Result<std::string> MarshalBinary(const R* record) {
  if (record == nullptr) return std::string();
  return WriteJson(*record);
}
template <Record R>
Result<std::string> MarshalBinary(const std::optional<R>& record) {
  return MarshalBinary(record ? &*record : static_cast<const R*>(nullptr));
}

// Decodes `bytes` into a fresh record; on success it replaces the receiver's
// whole content, on failure the receiver keeps its content.
template <Record R>
Status UnmarshalBinary(R& record, std::string_view bytes) {
  return ReadJson(bytes, record);
}

// The JSON form of a merged record (the parts' objects joined into one).
template <MergedRecord R>
Result<std::string> MarshalJSON(const R& record) {
  return WriteJson(record);
}
// Reads `bytes` into each part in turn: a part is replaced when it reads
// without error; the first error is returned and the later parts stay.
template <MergedRecord R>
Status UnmarshalJSON(R& record, std::string_view bytes) {
  auto parsed = detail::ParseText(bytes);
  if (!parsed.ok()) return parsed.error();
  return FromJson(*parsed, record);
}

template <class T>
Status ReadJson(std::string_view text, T& out) {
  json::Reader in(text);
  T fresh{};
  Status s = ReadFrom(in, fresh);
  // A syntax error comes first, as a decoding error.
  if (Status done = in.Finish(); !done.ok()) return Error(done.error().message, kDecodeError);
  if (!s.ok()) return s;
  out = std::move(fresh);
  return {};
}

}  // namespace corvel::platform::record
