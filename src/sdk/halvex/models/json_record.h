// Records declared as member lists, read from and written to JSON by one engine.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"

namespace corvel::sdk::models::record {

using platform::json::Value;

// One member of a record T: its JSON key, how it is written into an object
// and how it is read from a non-missing value.
template <class T>
struct Member {
  std::string key;
  std::function<void(const T&, Value& object)> write;
  std::function<platform::Status(T&, const Value&)> read;
};

template <class T>
using Members = std::vector<Member<T>>;

// The failure of a value of the wrong kind.
platform::Error KindError(const Value& v, std::string_view key, std::string_view type);

// A value type V is read and written by Codec<V>. Records are found through
// `MembersOf(const V*)`, declared beside the record (found by argument lookup).
template <class V>
struct Codec;

template <class V>
concept RecordType = requires(const V* p) {
  MembersOf(p);
};

template <>
struct Codec<std::string> {
  static Value Write(const std::string& s) { return Value::String(s); }
  static platform::Status Read(std::string& out, const Value& v, std::string_view key) {
    if (v.is_null()) return {};
    if (!v.is_string()) return KindError(v, key, "string");
    out = v.as_string();
    return {};
  }
};

template <>
struct Codec<bool> {
  static Value Write(bool b) { return Value::Bool(b); }
  static platform::Status Read(bool& out, const Value& v, std::string_view key) {
    if (v.is_null()) return {};
    if (!v.is_bool()) return KindError(v, key, "bool");
    out = v.as_bool();
    return {};
  }
};

// Signed integers of 32 or 64 bits.
template <class I>
requires(std::is_integral_v<I>&& std::is_signed_v<I>) struct Codec<I> {
  static Value Write(I n) { return Value::Int(n); }
  static platform::Status Read(I& out, const Value& v, std::string_view key) {
    if (v.is_null()) return {};
    constexpr int kBits = static_cast<int>(sizeof(I) * 8);
    const char* type = kBits == 32 ? "int32" : "int64";
    if (!v.is_number()) return KindError(v, key, type);
    auto n = platform::json::ToInt(v, kBits);
    if (!n.ok()) return KindError(v, key, type);
    out = static_cast<I>(*n);
    return {};
  }
};

template <>
struct Codec<uint32_t> {
  static Value Write(uint32_t n) { return Value::Uint(n); }
  static platform::Status Read(uint32_t& out, const Value& v, std::string_view key) {
    if (v.is_null()) return {};
    if (!v.is_number()) return KindError(v, key, "uint32");
    auto n = platform::json::ToUint(v, 32);
    if (!n.ok()) return KindError(v, key, "uint32");
    out = static_cast<uint32_t>(*n);
    return {};
  }
};

// A span of time, as whole nanoseconds.
template <>
struct Codec<std::chrono::nanoseconds> {
  static Value Write(std::chrono::nanoseconds d) { return Value::Int(d.count()); }
  static platform::Status Read(std::chrono::nanoseconds& out, const Value& v,
                               std::string_view key) {
    int64_t n = out.count();
    platform::Status s = Codec<int64_t>::Read(n, v, key);
    if (s.ok()) out = std::chrono::nanoseconds(n);
    return s;
  }
};

// A list that may be absent: written as null when absent, [] when empty.
template <class V>
struct Codec<std::optional<std::vector<V>>> {
  static Value Write(const std::optional<std::vector<V>>& list) {
    if (!list) return Value();
    Value array = Value::Array();
    for (const V& item : *list) array.Push(Codec<V>::Write(item));
    return array;
  }
  static platform::Status Read(std::optional<std::vector<V>>& out, const Value& v,
                               std::string_view key) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    if (!v.is_array()) return KindError(v, key, "array");
    platform::Status first;
    std::vector<V> items;
    for (const Value& item : v.items()) {
      V element{};
      platform::Status s = Codec<V>::Read(element, item, key);
      if (!s.ok() && first.ok()) first = s;
      items.push_back(std::move(element));
    }
    out = std::move(items);
    return first;
  }
};

template <RecordType T>
struct Codec<T> {
  static Value Write(const T& record) {
    Value object = Value::Object();
    for (const Member<T>& m : MembersOf(&record)) m.write(record, object);
    return object;
  }
  // Members missing from `v` keep their values; a member of the wrong kind
  // keeps its value while the others are read, and the first failure is
  // returned. Keys are matched exactly first, then ignoring letter case.
  static platform::Status Read(T& record, const Value& v, std::string_view key) {
    if (v.is_null()) return {};
    if (!v.is_object()) return KindError(v, key, "object");
    platform::Status first;
    for (const Member<T>& m : MembersOf(&record)) {
      const Value* found = v.Find(m.key);
      if (found == nullptr) continue;
      platform::Status s = m.read(record, *found);
      if (!s.ok() && first.ok()) first = s;
    }
    return first;
  }
};

// A member written under `key` as its codec writes it.
template <class T, class V>
Member<T> Field(std::string key, V T::*field) {
  std::string k = key;
  return Member<T>{
      std::move(key),
      [k, field](const T& r, Value& object) { object.Add(k, Codec<V>::Write(r.*field)); },
      [k, field](T& r, const Value& v) { return Codec<V>::Read(r.*field, v, k); },
  };
}

// A text member left out of the object when it is empty.
template <class T>
Member<T> OmitEmpty(std::string key, std::string T::*field) {
  Member<T> m = Field(std::move(key), field);
  std::string k = m.key;
  m.write = [k, field](const T& r, Value& object) {
    if (!(r.*field).empty()) object.Add(k, Value::String(r.*field));
  };
  return m;
}

template <class T>
Value ToJson(const T& record) {
  return Codec<T>::Write(record);
}

// Reads `v` into `record` as described for records above.
template <class T>
platform::Status FromJson(T& record, const Value& v) {
  return Codec<T>::Read(record, v, "");
}

}  // namespace corvel::sdk::models::record
