// What the regions client's records need of the SDK's record engine beyond
// its own codecs: nullable values (null when absent), a nullable member left
// out when absent, and the binary (JSON bytes) form of a record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"
#include "sdk/halvex/models/json_record.h"

namespace corvel::sdk::models::record {

// A nullable value: written as null when absent; null or a missing key reads
// as absent.
template <class V>
struct Codec<std::optional<V>> {
  static Value Write(const std::optional<V>& value) {
    if (!value) return Value();
    return Codec<V>::Write(*value);
  }
  static platform::Status Read(std::optional<V>& out, const Value& v, std::string_view key) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    V value{};
    platform::Status s = Codec<V>::Read(value, v, key);
    if (!s.ok()) return s;
    out = std::move(value);
    return {};
  }
};

// A nullable member left out of the object when it is absent.
template <class T, class V>
Member<T> OmitAbsent(std::string key, std::optional<V> T::*field) {
  Member<T> m = Field(std::move(key), field);
  std::string k = m.key;
  m.write = [k, field](const T& r, Value& object) {
    if (r.*field) object.Add(k, Codec<std::optional<V>>::Write(r.*field));
  };
  return m;
}

}  // namespace corvel::sdk::models::record

namespace corvel::client::models {

// The record's compact JSON form; an absent record gives no bytes.
template <class T>
platform::Result<std::string> MarshalBinary(const T* record) {
  if (record == nullptr) return std::string();
  return platform::json::Write(sdk::models::record::ToJson(*record));
}

// Decodes `bytes` into a fresh record and, on success only, replaces every
// field of `record` with it; a failure leaves `record` as it was.
template <class T>
platform::Status UnmarshalBinary(T& record, std::string_view bytes) {
  auto value = platform::json::Parse(bytes);
  if (!value) return value.error();
  T fresh{};
  platform::Status s = sdk::models::record::FromJson(fresh, *value);
  if (!s.ok()) return s;
  record = std::move(fresh);
  return {};
}

}  // namespace corvel::client::models
