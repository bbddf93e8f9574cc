// The record engine: every API record declares its members once, and these
// templates write, read, validate and (un)marshal any record from that list.
//
// A record is a plain struct with its members in the byte order of their JSON
// keys and one declared member list:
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
// The member's C++ type gives its kind:
//   std::string                 text or identifier (left out when empty)
//   std::optional<std::string>  optional text (written when present)
//   int64_t / int32_t           integer (left out when 0)
//   std::optional<int64_t/int32_t>  optional integer
//   bool / std::optional<bool>  boolean / optional boolean
//   DateTime                    date-time (always written)
//   Bytes                       byte text, standard Base64 (left out when empty)
//   std::vector<std::string>    list of text (left out when empty)
//   std::optional<R>            optional record (written when present, {} when empty)
//   NamedList<R>                named list of optional records (left out when empty)
//   std::optional<NamedList<R>> list always written: null when absent, [] when empty
//   MaybeList<R>                list read as absent (missing or null) or present,
//                               perhaps empty; left out when absent or empty
//   Generation                  the generation enumeration (left out when empty)
//   AnyValue                    any JSON value, kept as read (left out when absent)
// Checks, run in the order given: Pattern, OneOf (an allowed-values table),
// Minimum, Maximum, MultipleOf; an optional record or Generation member is
// validated through its own Validate unless marked NotValidated.
//
// A merged ("all of") record derives from its parts and names them:
//   struct NetworkInterfaceReference : ResourceReference, NetworkInterfaceReferenceAllOf1 {
//     using AllOfParts = AllOf<ResourceReference, NetworkInterfaceReferenceAllOf1>;
//   };
// A record with a JSON form of its own defines
//   static platform::json::Value ToJsonValue(const R&);
//   static platform::Status FromJsonValue(const platform::json::Value&, R&);
// and the engine uses those in place of the member rules. A record with
// checks of its own declares `ValidationResult Validate(const R&, const
// Formats&)` beside it; the engine finds it wherever the record is nested.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/models/allowed_values.h"
#include "api/models/validation.h"
#include "platform/datetime.h"
#include "platform/json.h"
#include "platform/result.h"

namespace corvel::api::models {

using platform::DateTime;
using JsonValue = platform::json::Value;

// Error kind of a decoding error (Error::kind).
inline constexpr int kDecodeError = 70;

// Byte text: written as standard Base64.
using Bytes = std::vector<std::uint8_t>;

// Any JSON value, held as read (numbers keep their text).
using AnyValue = std::optional<JsonValue>;

// A list type of its own whose items are each absent or one record.
template <class T>
struct NamedList : std::vector<std::optional<T>> {
  using Item = T;
  using std::vector<std::optional<T>>::vector;
};

// A named list whose absence is kept apart from a present, empty list when it
// is read; written like any optional list (left out when absent or empty).
template <class T>
struct MaybeList : std::optional<NamedList<T>> {
  using std::optional<NamedList<T>>::optional;
  using std::optional<NamedList<T>>::operator=;
};

// The generation code of a resource: "gt" or "gc".
struct Generation {
  std::string value;

  Generation() = default;
  Generation(std::string v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
  Generation(const char* v) : value(v) {}             // NOLINT(google-explicit-constructor)
  bool empty() const { return value.empty(); }
  friend bool operator==(const Generation&, const Generation&) = default;
};

// Validates a generation code alone: no unset test, a single failure with an
// empty name (not a composite).
ValidationResult Validate(const Generation& g, const Formats& formats = {});

// ---- Member declarations -------------------------------------------------

struct Pattern {
  std::string_view expression;
};
struct OneOf {
  int table;
};
struct Minimum {
  int64_t bound;
};
struct Maximum {
  int64_t bound;
};
struct MultipleOf {
  int64_t factor;
};
// An optional record member whose record is not validated by its holder.
struct NotValidated {};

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
// A member list written as a std::tuple serves as well, at a higher cost to
// the compiler.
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
  static constexpr bool kNotValidated = (std::same_as<Checks, NotValidated> || ...);
};

// Declares one member: its JSON key, the member and its checks.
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
struct IsOptional<MaybeList<T>> : std::true_type {};

template <class T>
struct IsMaybeList : std::false_type {};
template <class T>
struct IsMaybeList<MaybeList<T>> : std::true_type {};

template <class T>
struct IsNamedList : std::false_type {};
template <class T>
struct IsNamedList<NamedList<T>> : std::true_type {};

template <class T>
concept Integer = std::same_as<T, int64_t> || std::same_as<T, int32_t>;

template <class R>
concept OwnJson = requires(const R& r, const JsonValue& v, R& out) {
  { R::ToJsonValue(r) } -> std::same_as<JsonValue>;
  { R::FromJsonValue(v, out) } -> std::same_as<platform::Status>;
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

namespace detail {

// "json: cannot read <what the JSON holds> into the <expected> member \"<key>\""
// (without a key: "... as a <expected>").
platform::Error WrongKind(const JsonValue& v, std::string_view expected, std::string_view key);
bool KeyEqualsFold(std::string_view a, std::string_view b);

JsonValue WriteDateTime(const DateTime& t);
platform::Status ReadDateTime(const JsonValue& v, std::string_view key, DateTime& out);
JsonValue WriteBytes(const Bytes& b);
platform::Status ReadBytes(const JsonValue& v, std::string_view key, Bytes& out);
platform::Status ReadInteger(const JsonValue& v, std::string_view key, int bits, int64_t& out);

// Parses JSON text; a syntax error is a decoding error.
platform::Result<JsonValue> ParseText(std::string_view text);

// Joins the members of part objects into one object, in part order.
JsonValue JoinObjects(std::vector<JsonValue> parts);

}  // namespace detail

template <class T>
JsonValue ToJson(const T& value);
template <class T>
platform::Status FromJson(const JsonValue& v, T& out, std::string_view key = {});
template <Record R>
ValidationResult Validate(const R& record, const Formats& formats = {});
template <class T>
ValidationResult Validate(const NamedList<T>& list, const Formats& formats = {});

namespace detail {

// Unset by the table of kinds: left out of JSON and skipped by Validate.
template <class T>
bool IsUnset(const T& v) {
  if constexpr (std::same_as<T, DateTime>) {
    return false;  // a date-time is always written
  } else if constexpr (IsOptionalNamedList<T>::value) {
    return false;  // always written: null or an array
  } else if constexpr (IsMaybeList<T>::value) {
    return !v || v->empty();
  } else if constexpr (IsOptional<T>::value) {
    return !v.has_value();
  } else if constexpr (std::same_as<T, bool>) {
    return !v;
  } else if constexpr (Integer<T>) {
    return v == 0;
  } else if constexpr (std::same_as<T, JsonValue>) {
    return v.is_null();
  } else {
    return v.empty();  // text, byte text, lists, named lists, Generation
  }
}

template <class R>
JsonValue WriteRecord(const R& r);
template <class R>
platform::Status ReadRecord(const JsonValue& v, R& r);

}  // namespace detail

// Writes any record, named list or member value as a JSON value.
template <class T>
JsonValue ToJson(const T& v) {
  if constexpr (std::same_as<T, std::string>) {
    return JsonValue::String(v);
  } else if constexpr (std::same_as<T, Generation>) {
    return JsonValue::String(v.value);
  } else if constexpr (std::same_as<T, bool>) {
    return JsonValue::Bool(v);
  } else if constexpr (detail::Integer<T>) {
    return JsonValue::Int(v);
  } else if constexpr (std::same_as<T, DateTime>) {
    return detail::WriteDateTime(v);
  } else if constexpr (std::same_as<T, Bytes>) {
    return detail::WriteBytes(v);
  } else if constexpr (std::same_as<T, JsonValue>) {
    return v;
  } else if constexpr (detail::IsOptional<T>::value) {
    return v.has_value() ? ToJson(*v) : JsonValue();
  } else if constexpr (detail::IsNamedList<T>::value) {
    std::vector<JsonValue> items;
    items.reserve(v.size());
    for (const auto& item : v) items.push_back(ToJson(item));
    return JsonValue::Array(std::move(items));
  } else if constexpr (std::same_as<T, std::vector<std::string>>) {
    std::vector<JsonValue> items;
    items.reserve(v.size());
    for (const auto& s : v) items.push_back(JsonValue::String(s));
    return JsonValue::Array(std::move(items));
  } else {
    static_assert(Record<T>, "not a record or member kind");
    return detail::WriteRecord(v);
  }
}

// Reads a JSON value into a record, named list or member value by the reading
// rules: null leaves a text, integer or boolean unchanged and makes an
// optional value or list absent or empty; a value of the wrong kind is an
// error (reading of the other members goes on; the first error is returned).
// A null for a date-time or byte text reads as the unset value. `key` names
// the member in errors.
template <class T>
platform::Status FromJson(const JsonValue& v, T& out, std::string_view key) {
  using platform::Status;
  if constexpr (std::same_as<T, DateTime>) {
    return detail::ReadDateTime(v, key, out);
  } else if constexpr (std::same_as<T, Bytes>) {
    return detail::ReadBytes(v, key, out);
  } else if constexpr (std::same_as<T, JsonValue>) {
    out = v;
    return {};
  } else if constexpr (std::same_as<T, AnyValue>) {
    if (v.is_null())
      out.reset();
    else
      out = v;
    return {};
  } else if constexpr (detail::IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    typename T::value_type fresh{};
    Status s = FromJson(v, fresh, key);
    // An object or array read in part is kept with its error; a value of the
    // wrong kind leaves the member as it was.
    if (s.ok() || v.is_object() || v.is_array()) out = std::move(fresh);
    return s;
  } else if constexpr (std::same_as<T, std::string> || std::same_as<T, Generation>) {
    if (v.is_null()) return {};
    if (!v.is_string()) return detail::WrongKind(v, "text", key);
    if constexpr (std::same_as<T, Generation>)
      out.value = v.as_string();
    else
      out = v.as_string();
    return {};
  } else if constexpr (std::same_as<T, bool>) {
    if (v.is_null()) return {};
    if (!v.is_bool()) return detail::WrongKind(v, "boolean", key);
    out = v.as_bool();
    return {};
  } else if constexpr (detail::Integer<T>) {
    if (v.is_null()) return {};
    int64_t n = 0;
    Status s = detail::ReadInteger(v, key, static_cast<int>(sizeof(T) * 8), n);
    if (s.ok()) out = static_cast<T>(n);
    return s;
  } else if constexpr (std::same_as<T, std::vector<std::string>> || detail::IsNamedList<T>::value) {
    if (v.is_null()) {
      out.clear();
      return {};
    }
    if (!v.is_array()) return detail::WrongKind(v, "list", key);
    T fresh;
    fresh.resize(v.items().size());
    Status first;
    for (size_t i = 0; i < v.items().size(); ++i) {
      Status s = FromJson(v.items()[i], fresh[i], key);
      if (!s.ok() && first.ok()) first = s;
    }
    out = std::move(fresh);
    return first;
  } else {
    static_assert(Record<T>, "not a record or member kind");
    if constexpr (!detail::OwnJson<T>) {
      if (!v.is_null() && !v.is_object()) return detail::WrongKind(v, "record", key);
    }
    return detail::ReadRecord(v, out);
  }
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
    JsonValue out = JsonValue::Object();
    Apply(
        [&](const auto&... m) {
          ((IsUnset(r.*(m.member)) ? void()
                                   : void(out.Add(std::string(m.key), ToJson(r.*(m.member))))),
           ...);
        },
        R::kMembers);
    return out;
  }
}

// Reads one key into the member it names: with `fold`, a member whose key
// equals it ignoring letter case. Gives false when no member has the key.
template <class R>
bool ReadKey(std::string_view key, const JsonValue& v, R& r, platform::Status& first, bool fold) {
  bool done = false;
  Apply(
      [&](const auto&... m) {
        (
            [&] {
              if (done || (fold ? !KeyEqualsFold(m.key, key) : m.key != key)) return;
              done = true;
              platform::Status s = FromJson(v, r.*(m.member), m.key);
              if (!s.ok() && first.ok()) first = s;
            }(),
            ...);
      },
      R::kMembers);
  return done;
}

template <class R>
platform::Status ReadRecord(const JsonValue& v, R& r) {
  if constexpr (OwnJson<R>) {
    return R::FromJsonValue(v, r);
  } else if constexpr (Merged<R>) {
    // The whole object is read into each part in turn; a part is replaced
    // only when it reads without error, and the first error ends the read.
    return [&]<class... Parts>(AllOf<Parts...>) {
      platform::Status status;
      (void)(([&] {
               Parts fresh{};
               status = ReadRecord(v, fresh);
               if (status.ok()) static_cast<Parts&>(r) = std::move(fresh);
               return status.ok();
             }()) &&
             ...);
      return status;
    }(typename R::AllOfParts{});
  } else {
    if (!v.is_object()) return {};  // null: nothing to read
    platform::Status first;
    for (const auto& [key, value] : v.members()) {
      if (!ReadKey(key, value, r, first, false)) ReadKey(key, value, r, first, true);
    }
    return first;
  }
}

template <class T, class Check>
ValidationResult RunCheck(std::string_view key, const T& value, const Check& check) {
  if constexpr (std::same_as<Check, NotValidated>) {
    return std::nullopt;
  } else if constexpr (std::same_as<Check, Pattern>) {
    static_assert(std::same_as<T, std::string>, "a pattern checks text");
    return CheckPattern(key, kInBody, value, check.expression);
  } else if constexpr (std::same_as<Check, OneOf>) {
    if constexpr (std::same_as<T, std::string>) {
      return CheckEnum(key, kInBody, value, TextValues(check.table));
    } else {
      return CheckEnum(key, kInBody, static_cast<int64_t>(value), NumberValues(check.table));
    }
  } else if constexpr (std::same_as<Check, Minimum>) {
    return CheckMinimum(key, kInBody, value, check.bound);
  } else if constexpr (std::same_as<Check, Maximum>) {
    return CheckMaximum(key, kInBody, value, check.bound);
  } else {
    static_assert(std::same_as<Check, MultipleOf>, "unknown check");
    return CheckMultipleOf(key, kInBody, value, check.factor);
  }
}

// The step of one member: none while the member is unset; at most one failure.
template <class Spec, class R>
ValidationResult ValidateMember(const Spec& spec, const R& r, const Formats& formats) {
  using T = typename Spec::Type;
  const T& value = r.*(spec.member);
  constexpr bool kSkipNested = Spec::kNotValidated;
  if constexpr (std::same_as<T, Generation>) {
    if (value.empty()) return std::nullopt;
    auto failure = Validate(value, formats);
    if (!failure) return std::nullopt;
    return NameNested(std::move(*failure), spec.key);
  } else if constexpr (IsOptionalRecord<T>::value) {
    if (kSkipNested || !value) return std::nullopt;
    auto failure = Validate(*value, formats);
    if (!failure) return std::nullopt;
    return NameNested(std::move(*failure), spec.key);
  } else if constexpr (decltype(spec.checks)::size == 0) {
    return std::nullopt;
  } else {
    if (IsUnset(value)) return std::nullopt;
    const auto& tested = [&]() -> const auto& {
      if constexpr (IsOptional<T>::value)
        return *value;
      else
        return value;
    }
    ();
    return Apply(
        [&](const auto&... check) {
          ValidationResult failure;
          (void)((failure = RunCheck(spec.key, tested, check), !failure) && ...);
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
  return Composite(std::move(failures));
}

// Validates the present items in order; the first failing item ends the walk
// (a single failure without a name is named by the item's index).
template <class T>
ValidationResult Validate(const NamedList<T>& list, const Formats& formats) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    if (auto f = Validate(*list[i], formats)) return NameNested(std::move(*f), std::to_string(i));
  }
  return std::nullopt;
}

// Parses JSON text into a fresh record or list; on success it replaces the
// receiver's whole content, on failure the receiver keeps its content.
template <class T>
platform::Status ReadJson(std::string_view text, T& out);

// JSON text of a record or list: compact when indent is 0, else indented.
template <class T>
std::string WriteJson(const T& value, int indent = 0) {
  return platform::json::Write(ToJson(value), indent);
}

// The record's compact JSON text.
template <Record R>
platform::Result<std::string> MarshalBinary(const R& record) {
  return WriteJson(record);
}
// An absent record gives no bytes and no error.
template <Record R>
platform::Result<std::string> MarshalBinary(const R* record) {
  if (record == nullptr) return std::string();
  return WriteJson(*record);
}
template <Record R>
platform::Result<std::string> MarshalBinary(const std::optional<R>& record) {
  return MarshalBinary(record ? &*record : static_cast<const R*>(nullptr));
}

// Decodes `bytes` into a fresh record; on success it replaces the receiver's
// whole content, on failure the receiver keeps its content.
template <Record R>
platform::Status UnmarshalBinary(R& record, std::string_view bytes) {
  return ReadJson(bytes, record);
}

// The JSON form of a merged record (the parts' objects joined into one).
template <MergedRecord R>
platform::Result<std::string> MarshalJSON(const R& record) {
  return WriteJson(record);
}
// Reads `bytes` into each part in turn: a part is replaced when it reads
// without error; the first error is returned and the later parts stay.
template <MergedRecord R>
platform::Status UnmarshalJSON(R& record, std::string_view bytes) {
  auto parsed = detail::ParseText(bytes);
  if (!parsed.ok()) return parsed.error();
  return FromJson(*parsed, record);
}

template <class T>
platform::Status ReadJson(std::string_view text, T& out) {
  auto parsed = detail::ParseText(text);
  if (!parsed.ok()) return parsed.error();
  T fresh{};
  platform::Status s = FromJson(*parsed, fresh);
  if (!s.ok()) return s;
  out = std::move(fresh);
  return {};
}

// Compiling the engine for a record is the heavy part of every file that
// writes, reads or validates it, so each record header lists its records once
// and has them compiled once, in its own source file:
//
//   #define CORVEL_VPC_RECORDS(X) X(Vpc) X(AddressPoolPrefix)
//   CORVEL_VPC_RECORDS(CORVEL_RECORD_EXTERN)       // vpc.h: compiled elsewhere
//   CORVEL_VPC_RECORDS(CORVEL_RECORD_INSTANCE)     // vpc.cpp: compiled here
//
// A record left out of its header's list works all the same; it is then
// compiled in every file that uses it. Both are used inside this namespace.
#define CORVEL_RECORD_EXTERN(R)                                                         \
  extern template JsonValue ToJson<R>(const R&);                                        \
  extern template platform::Status FromJson<R>(const JsonValue&, R&, std::string_view); \
  extern template ValidationResult Validate<R>(const R&, const Formats&);
#define CORVEL_RECORD_INSTANCE(R)                                                \
  template JsonValue ToJson<R>(const R&);                                        \
  template platform::Status FromJson<R>(const JsonValue&, R&, std::string_view); \
  template ValidationResult Validate<R>(const R&, const Formats&);

}  // namespace corvel::api::models
