// The parts of the member-list engine that do not depend on a record's type:
// date-time and Base64 members, integer reading, errors and object joining.
#include "platform/record.h"

#include <cctype>
#include <type_traits>

#include "platform/base64.h"

namespace corvel::platform::record {
namespace {

// What a JSON value is, with its article: "a string", "an object", "null".
std::string_view KindWord(json::Token kind) {
  switch (kind) {
    case json::Token::kNull:
      return "null";
    case json::Token::kBool:
      return "a boolean";
    case json::Token::kNumber:
      return "a number";
    case json::Token::kString:
      return "a string";
    case json::Token::kArray:
      return "an array";
    case json::Token::kObject:
      return "an object";
    case json::Token::kError:
      break;
  }
  return "a value";
}

Error Decode(std::string message) { return Error(std::move(message), kDecodeError); }

}  // namespace

Error WrongKind(const JsonValue& v, std::string_view expected, std::string_view key) {
  return detail::WrongKindOf(json::TreeReader(v).Peek(), expected, key);
}

namespace detail {

Error WrongKindOf(json::Token kind, std::string_view expected, std::string_view key) {
  std::string message = "json: cannot read " + std::string(KindWord(kind));
  if (key.empty()) return Decode(message + " as a " + std::string(expected));
  return Decode(message + " into the " + std::string(expected) + " member \"" + std::string(key) +
                "\"");
}

}  // namespace detail

namespace detail {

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

JsonValue WriteDateTime(const DateTime& t) { return JsonValue::String(FormatRfc3339(t, 3)); }

Status ReadDateTime(std::string_view text, DateTime& out) {
  if (text.empty()) {
    out = DateTime::FromUnix(0);
    return {};
  }
  // The accepted forms are, in their order: six fraction digits, three, none
  // (which takes a fraction of any length too) and up to nine. The third
  // accepts every text the first two do and reads the same instant from it,
  // so one reading decides; a text that none accepts fails with the error of
  // the last form, which differs from the third only in the layout it names.
  static const Rfc3339Options kAnyFraction{.layout = "2006-01-02T15:04:05.999999999Z07:00"};
  auto parsed = ParseRfc3339(text, kAnyFraction);
  if (!parsed.ok()) return Decode(parsed.error().message);
  out = *parsed;
  return {};
}

JsonValue WriteBytes(const Bytes& b) {
  return JsonValue::String(
      Base64Encode(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
}

Status ReadBytes(std::string_view base64, Bytes& out) {
  std::string text;
  for (char c : base64) {
    if (c != '\r' && c != '\n') text += c;  // line breaks inside Base64 are ignored
  }
  auto decoded = Base64Decode(text);
  if (!decoded.ok()) return Decode(decoded.error().message);
  out.assign(decoded->begin(), decoded->end());
  return {};
}

namespace {

template <class N>
Status ReadWhole(std::string_view number, std::string_view key, int bits, N& out) {
  constexpr bool kSigned = std::is_signed_v<N>;
  const std::string what = kSigned ? "integer" : "unsigned integer";
  const JsonValue v = JsonValue::Number(std::string(number));
  auto n = [&] {
    if constexpr (kSigned)
      return json::ToInt(v, bits);
    else
      return json::ToUint(v, bits);
  }();
  if (!n.ok()) {
    return Decode("json: cannot read " + v.number_text() + " into the " + std::to_string(bits) +
                  "-bit " + what + " member \"" + std::string(key) + "\": " + n.error().message);
  }
  out = static_cast<N>(*n);
  return {};
}

}  // namespace

Status ReadInteger(std::string_view number, std::string_view key, int bits, int64_t& out) {
  return ReadWhole(number, key, bits, out);
}

Status ReadInteger(std::string_view number, std::string_view key, int bits, uint64_t& out) {
  return ReadWhole(number, key, bits, out);
}

Result<JsonValue> ParseText(std::string_view text) {
  auto parsed = json::Parse(text);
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

}  // namespace corvel::platform::record
