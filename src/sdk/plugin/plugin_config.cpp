// A plug-in's own key/value settings with typed getters.
#include "sdk/plugin/plugin_config.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/boolparse.h"
#include "sdk/halvex/configuration/core_config/hx_config.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::plugin {

using platform::Error;
using platform::Result;
using platform::Status;
using platform::json::Value;

namespace {

// The host's name of a stored value's kind.
const char* KindTypeName(const Value& v) {
  // Only Message uses these names, so errors read in the host's terms; every number reports
  // float64, and a kind outside the cases gives an empty name.
  switch (v.kind()) {
    case Value::Kind::Null:
      return "<nil>";
    case Value::Kind::Bool:
      return "bool";
    case Value::Kind::Number:
      return "float64";
    case Value::Kind::String:
      return "string";
    case Value::Kind::Array:
      return "[]interface {}";
    case Value::Kind::Object:
      return "map[string]interface {}";
  }
  return "";
}

// Drops json::ToFloat's error cause; callers report the wrong-kind error instead.
std::optional<double> NumberOf(const Value& v) {
  Result<double> d = platform::json::ToFloat(v);
  if (!d.ok()) return std::nullopt;
  return *d;
}

// Null becomes the empty string, so a null item in a string list or map reads as ""; arrays and
// objects have no text and fail.
std::optional<std::string> ToString(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return std::string();
    case Value::Kind::Bool:
      return std::string(v.as_bool() ? "true" : "false");
    case Value::Kind::String:
      return v.as_string();
    case Value::Kind::Number: {
      std::optional<double> d = NumberOf(v);
      if (!d) return std::nullopt;
      char buf[400];
      // Fixed notation never uses an exponent: 3 prints "3" and 1e21 prints 22 digits; the
      // 400-byte buffer fits the 309 integer digits of the largest double.
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::fixed);
      if (ec != std::errc()) return std::nullopt;
      return std::string(buf, end);
    }
    default:
      return std::nullopt;
  }
}

// Only a real bool or a string that ParseBool accepts converts; the number 1 is the wrong kind
// here.
std::optional<bool> ToBool(const Value& v) {
  if (v.is_bool()) return v.as_bool();
  if (!v.is_string()) return std::nullopt;
  Result<bool> b = platform::ParseBool(v.as_string());
  if (!b.ok()) return std::nullopt;
  return *b;
}

// An integer text with an optional sign and a base prefix: 0x/0X
// hexadecimal, a leading 0 octal, else decimal; it must fit 32 bits.
std::optional<int32_t> ParseInt32Text(std::string_view s) {
  bool negative = false;
  // The sign comes off first because from_chars reads an unsigned magnitude, so "+-5" fails.
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // The size tests keep a lone "0" decimal and send "0x" to the octal branch, where the leftover
  // "x" fails; "0x1F" reads 31 and "017" reads 15.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '0') {
    base = 8;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // The bound is asymmetric: 2147483648 fits only with a minus sign, giving INT32_MIN; negating in
  // 64 bits below keeps that from overflowing.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return std::nullopt;
  int64_t n = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(n);
}

// A string follows the integer grammar above, so "1.5" fails, while the JSON number 1.5 truncates
// to 1 and -2.7 to -2.
std::optional<int32_t> ToInt(const Value& v) {
  if (v.is_string()) return ParseInt32Text(v.as_string());
  if (!v.is_number()) return std::nullopt;
  std::optional<double> d = NumberOf(v);
  if (!d) return std::nullopt;
  double truncated = std::trunc(*d);
  // Numbers outside the 32-bit range are the wrong kind rather than wrapped.
  if (!(truncated >= std::numeric_limits<int32_t>::min() &&
        truncated <= std::numeric_limits<int32_t>::max())) {
    // Also reached for NaN, since every comparison with it is false.
    return std::nullopt;
  }
  return static_cast<int32_t>(truncated);
}

// A string must parse as a whole: "2.5e3" gives 2500, while " 2" and "2x" fail.
std::optional<double> ToFloat(const Value& v) {
  if (v.is_number()) return NumberOf(v);
  if (!v.is_string()) return std::nullopt;
  std::string_view s = v.as_string();
  // from_chars rejects a leading plus, so one is dropped here.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return d;
}

// All or nothing: one failing item makes the whole list the wrong kind. With null_is_wrong false,
// as for strings, ["a", null, 3] gives "a", "" and "3".
template <class T, class Convert>
std::optional<std::vector<T>> ToSlice(const Value& v, Convert convert, bool null_is_wrong) {
  if (!v.is_array()) return std::nullopt;
  std::vector<T> out;
  for (const Value& item : v.items()) {
    if (null_is_wrong && item.is_null()) return std::nullopt;
    std::optional<T> converted = convert(item);
    if (!converted) return std::nullopt;
    out.push_back(std::move(*converted));
  }
  return out;
}

}  // namespace

std::string PluginConfigInvalidTypeError::Message() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + KindTypeName(Value);
}

// ---- the key map as a document

Result<std::string> PluginData::Marshal() const {
  // Every entry goes into one JSON object, and RawMap::Marshal writes the text.
  Value object = Value::Object();
  for (const auto& [key, value] : map) object.Add(key, value);
  configuration::core_config::RawMap sorted;
  sorted.Reset(std::move(object));
  return sorted.Marshal();
}

// Merges rather than replaces: keys absent from the bytes stay in the map, and a failed read
// leaves the map untouched.
Status PluginData::Unmarshal(std::string_view bytes) {
  configuration::core_config::RawMap read;
  Status s = read.Unmarshal(bytes);
  if (!s.ok()) return s;
  for (const Value::Member& m : read.value().members()) map[m.first] = m.second;
  return {};
}

// ---- store

PluginConfigStore::PluginConfigStore(std::unique_ptr<configuration::Persistor> persistor,
                                     PluginConfigLoadErrorHandler on_load_error)
    : persistor_(std::move(persistor)), on_load_error_(std::move(on_load_error)) {}

std::unique_ptr<PluginConfigStore> LoadPluginConfigFromPath(
    const std::string& path, PluginConfigLoadErrorHandler on_load_error) {
  // Nothing is read here; Init loads the file on first use.
  return std::make_unique<PluginConfigStore>(std::make_unique<configuration::DiskPersistor>(path),
                                             std::move(on_load_error));
}

void PluginConfigStore::Init() {
  // call_once loads at most once, even when several readers holding the shared lock arrive
  // together; a failure is remembered so Change never saves, and the handler, which may end the
  // process, runs once.
  std::call_once(init_once_, [this] {
    Status loaded = persistor_->Load(data_);
    if (!loaded.ok()) {
      load_failed_ = true;
      if (on_load_error_) on_load_error_(loaded.error());
    }
  });
}

Value PluginConfigStore::Get(const std::string& key) {
  std::shared_lock guard(lock_);
  Init();
  auto it = data_.map.find(key);
  // An absent key gives a default Value, which is null, so a stored null and a missing key look
  // alike to every getter.
  if (it == data_.map.end()) return Value();
  return it->second;
}

Value PluginConfigStore::GetWithDefault(const std::string& key, const Value& fallback) {
  Value v = Get(key);
  return v.is_null() ? fallback : v;
}

bool PluginConfigStore::Exists(const std::string& key) { return !Get(key).is_null(); }

namespace {

// A typed lookup: the fallback when missing; the converted value when it
// converts; else the fallback and the error naming `type`.
template <class T, class Convert>
Got<T> Typed(const std::string& key, const Value& v, T fallback, const char* type,
             Convert convert) {
  // A missing or null key is no error: the fallback comes back with no error set.
  if (v.is_null()) return {std::move(fallback), std::nullopt};
  std::optional<T> converted = convert(v);
  if (converted) return {std::move(*converted), std::nullopt};
  return {std::move(fallback), PluginConfigInvalidTypeError{key, type, v}};
}

}  // namespace

Got<std::string> PluginConfigStore::GetStringWithDefault(const std::string& key,
                                                         const std::string& fallback) {
  // Numbers and bools convert, so 8080 reads as "8080" with no error; only arrays and objects
  // fail.
  return Typed(key, Get(key), fallback, "string", ToString);
}
Got<std::string> PluginConfigStore::GetString(const std::string& key) {
  return GetStringWithDefault(key, "");
}

Got<bool> PluginConfigStore::GetBoolWithDefault(const std::string& key, bool fallback) {
  return Typed(key, Get(key), fallback, "bool", ToBool);
}
Got<bool> PluginConfigStore::GetBool(const std::string& key) {
  return GetBoolWithDefault(key, false);
}

Got<int32_t> PluginConfigStore::GetIntWithDefault(const std::string& key, int32_t fallback) {
  return Typed(key, Get(key), fallback, "int", ToInt);
}
Got<int32_t> PluginConfigStore::GetInt(const std::string& key) { return GetIntWithDefault(key, 0); }

Got<double> PluginConfigStore::GetFloatWithDefault(const std::string& key, double fallback) {
  return Typed(key, Get(key), fallback, "float", ToFloat);
}
Got<double> PluginConfigStore::GetFloat(const std::string& key) {
  return GetFloatWithDefault(key, 0);
}

Got<Value> PluginConfigStore::GetSlice(const std::string& key) {
  // The array comes back with its items unconverted; a missing key gives an empty Array.
  return Typed(key, Get(key), Value::Array(), "[]interface{}", [](const Value& v) {
    return v.is_array() ? std::optional<Value>(v) : std::nullopt;
  });
}

Got<std::vector<std::string>> PluginConfigStore::GetStringSlice(const std::string& key) {
  return Typed(key, Get(key), std::vector<std::string>{}, "[]string",
               [](const Value& v) { return ToSlice<std::string>(v, ToString, false); });
}

Got<std::vector<int32_t>> PluginConfigStore::GetIntSlice(const std::string& key) {
  return Typed(key, Get(key), std::vector<int32_t>{}, "[]int",
               [](const Value& v) { return ToSlice<int32_t>(v, ToInt, true); });
}

Got<std::vector<double>> PluginConfigStore::GetFloatSlice(const std::string& key) {
  return Typed(key, Get(key), std::vector<double>{}, "[]float64",
               [](const Value& v) { return ToSlice<double>(v, ToFloat, true); });
}

Got<Value> PluginConfigStore::GetStringMap(const std::string& key) {
  return Typed(key, Get(key), Value::Object(), "map[string]interface{}", [](const Value& v) {
    return v.is_object() ? std::optional<Value>(v) : std::nullopt;
  });
}

Got<std::map<std::string, std::string>> PluginConfigStore::GetStringMapString(
    const std::string& key) {
  return Typed(key, Get(key), std::map<std::string, std::string>{}, "map[string]string",
               [](const Value& v) -> std::optional<std::map<std::string, std::string>> {
                 if (!v.is_object()) return std::nullopt;
                 std::map<std::string, std::string> out;
                 // {"a": 1, "b": null} maps a to "1" and b to ""; a nested array or object fails
                 // the whole map.
                 for (const Value::Member& m : v.members()) {
                   std::optional<std::string> text = ToString(m.second);
                   if (!text) return std::nullopt;
                   out[m.first] = std::move(*text);
                 }
                 return out;
               });
}

Status PluginConfigStore::Change(const std::function<void(JsonMap&)>& change) {
  // The unique lock keeps readers out while the map changes and is saved; Init first loads the
  // file so the change lands on its contents.
  std::unique_lock guard(lock_);
  Init();
  // The change stays in memory even when the save below fails or is refused.
  change(data_.map);
  Status saved =
      load_failed_ ? Status(Error("its file could not be loaded")) : persistor_->Save(data_);
  if (saved.ok()) return {};
  return Error(i18n::T("Unable to save plugin config: ") + saved.error().message);
}

Status PluginConfigStore::Set(const std::string& key, const Value& value) {
  return Change([&](JsonMap& map) { map[key] = value; });
}

Status PluginConfigStore::Erase(const std::string& key) {
  // Erasing an absent key still saves the whole map.
  return Change([&](JsonMap& map) { map.erase(key); });
}

}  // namespace corvel::sdk::plugin
