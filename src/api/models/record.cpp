// The parts of the record engine that do not depend on a record's type:
// date-time and Base64 members, integer reading, errors and object joining.
#include "api/models/record.h"

#include <cctype>

#include "platform/base64.h"

namespace corvel::api::models {
namespace detail {
namespace {

std::string_view KindWord(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null:
      return "null";
    case JsonValue::Kind::Bool:
      return "a boolean";
    case JsonValue::Kind::Number:
      return "a number";
    case JsonValue::Kind::String:
      return "a string";
    case JsonValue::Kind::Array:
      return "an array";
    case JsonValue::Kind::Object:
      return "an object";
  }
  return "a value";
}

platform::Error Decode(std::string message) {
  return platform::Error(std::move(message), kDecodeError);
}

}  // namespace

platform::Error WrongKind(const JsonValue& v, std::string_view expected, std::string_view key) {
  std::string message = "json: cannot read " + std::string(KindWord(v));
  if (key.empty()) return Decode(message + " as a " + std::string(expected));
  return Decode(message + " into the " + std::string(expected) + " member \"" + std::string(key) +
                "\"");
}

bool KeyEqualsFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

JsonValue WriteDateTime(const DateTime& t) {
  return JsonValue::String(platform::FormatRfc3339(t, 3));
}

platform::Status ReadDateTime(const JsonValue& v, std::string_view key, DateTime& out) {
  // The API sends null for a time not yet reached: read it as unset.
  if (v.is_null()) {
    out = DateTime{};
    return {};
  }
  if (!v.is_string()) return WrongKind(v, "date-time", key);
  const std::string& text = v.as_string();
  if (text.empty()) {
    out = DateTime::FromUnix(0);
    return {};
  }
  // The forms in their order: six fraction digits, three, none (which takes
  // a fraction of any length too), up to nine. The last form's error stands.
  static const platform::Rfc3339Options kForms[] = {
      {.exact_fraction_digits = 6, .layout = "2006-01-02T15:04:05.000000Z07:00"},
      {.exact_fraction_digits = 3, .layout = "2006-01-02T15:04:05.000Z07:00"},
      {.exact_fraction_digits = -1, .layout = "2006-01-02T15:04:05Z07:00"},
      {.exact_fraction_digits = -1, .layout = "2006-01-02T15:04:05.999999999Z07:00"},
  };
  platform::Error last;
  for (const auto& form : kForms) {
    auto parsed = platform::ParseRfc3339(text, form);
    if (parsed.ok()) {
      out = *parsed;
      return {};
    }
    last = parsed.error();
  }
  return Decode(last.message);
}

JsonValue WriteBytes(const Bytes& b) {
  return JsonValue::String(
      platform::Base64Encode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
}

platform::Status ReadBytes(const JsonValue& v, std::string_view key, Bytes& out) {
  // As with date-times, a null reads as unset rather than failing the record.
  if (v.is_null()) {
    out.clear();
    return {};
  }
  if (!v.is_string()) return WrongKind(v, "byte text", key);
  std::string text;
  for (char c : v.as_string()) {
    if (c != '\r' && c != '\n') text += c;  // line breaks inside Base64 are ignored
  }
  auto decoded = platform::Base64Decode(text);
  if (!decoded.ok()) return Decode(decoded.error().message);
  out.assign(decoded->begin(), decoded->end());
  return {};
}

platform::Status ReadInteger(const JsonValue& v, std::string_view key, int bits, int64_t& out) {
  if (!v.is_number()) return WrongKind(v, "integer", key);
  auto n = platform::json::ToInt(v, bits);
  if (!n.ok()) {
    return Decode("json: cannot read " + v.number_text() + " into the " + std::to_string(bits) +
                  "-bit integer member \"" + std::string(key) + "\": " + n.error().message);
  }
  out = *n;
  return {};
}

platform::Result<JsonValue> ParseText(std::string_view text) {
  auto parsed = platform::json::Parse(text);
  if (!parsed.ok()) return Decode(parsed.error().message);
  return std::move(*parsed);
}

JsonValue JoinObjects(std::vector<JsonValue> parts) {
  JsonValue out = JsonValue::Object();
  for (auto& part : parts) {
    for (auto& [key, value] : part.members()) out.Add(std::move(key), std::move(value));
  }
  return out;
}

}  // namespace detail

ValidationResult Validate(const Generation& g, const Formats&) {
  return CheckEnum("", kInBody, g.value, TextValues(kGenerationValues));
}

}  // namespace corvel::api::models
