// Errors of the IAM and UAA token services, and the mapping of their error answers.
#include "sdk/halvex/authentication/errors.h"

#include <map>
#include <optional>

#include "platform/json.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::authentication {
namespace json = platform::json;
namespace {

// The named string members of an error body; nothing when it does not decode.
std::optional<std::map<std::string, std::string, std::less<>>> DecodeStrings(
    std::string_view body, std::initializer_list<std::string_view> keys) {
  // Both non-JSON text and a wrongly typed member collapse to nullopt, and the callers then return
  // their fallback.
  auto parsed = json::Parse(body);
  if (!parsed.ok()) return std::nullopt;
  auto members = DecodeStringMembers(*parsed, keys);
  if (!members.ok()) return std::nullopt;
  return std::move(*members);
}

}  // namespace

platform::Result<std::map<std::string, std::string, std::less<>>> DecodeStringMembers(
    const json::Value& v, std::initializer_list<std::string_view> keys) {
  if (!v.is_object()) return platform::Error("json: cannot unmarshal into an object");
  std::map<std::string, std::string, std::less<>> out;
  for (auto key : keys) {
    const json::Value* m = v.Find(key);
    // The slot is created before the checks, so every requested key is present in the result. It
    // is "" when the member is absent or null, and callers can use at() on it without a throw.
    auto& slot = out[std::string(key)];
    if (m == nullptr || m->is_null()) continue;
    // A number, boolean, array or object in a requested member fails the whole decode.
    if (!m->is_string()) {
      return platform::Error("json: cannot unmarshal into Go struct field " + std::string(key) +
                             " of type string");
    }
    slot = m->as_string();
  }
  return out;
}

std::string InvalidTokenError::Error() const { return i18n::T("Invalid token: ") + Description; }

std::string InvalidGrantTypeError::Error() const {
  return i18n::T("Invalid grant type: ") + Description;
}

std::string ServerError::Error() const {
  // The named placeholders are filled from the fields. For example, status 500, code "E1" and
  // description "down" fill StatusCode, ErrorCode and Message.
  return i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
      "{{.Message}}",
      {{"StatusCode", std::to_string(StatusCode)},
       {"ErrorCode", ErrorCode},
       {"Message", Description}});
}

// Each ToError pairs the message with a kind constant, so IsInvalidTokenError recognises the error
// by kind rather than by text.
platform::Error ToError(const InvalidTokenError& e) {
  return platform::Error(e.Error(), kInvalidTokenError);
}
platform::Error ToError(const InvalidGrantTypeError& e) {
  return platform::Error(e.Error(), kInvalidGrantTypeError);
}
platform::Error ToError(const ServerError& e) { return platform::Error(e.Error(), kServerError); }

bool IsInvalidTokenError(const platform::Error& e) { return e.kind == kInvalidTokenError; }

platform::Error MapIAMError(int status, std::string_view body, platform::Error fallback) {
  auto fields = DecodeStrings(body, {"errorCode", "errorMessage", "errorDetails"});
  // If the body is not a JSON object, has a member of another kind, or has an empty or absent
  // errorCode, the fallback is returned unchanged.
  if (!fields || fields->at("errorCode").empty()) return fallback;
  IAMError e{fields->at("errorCode"), fields->at("errorMessage"), fields->at("errorDetails")};
  // Only the one IAM invalid-token code maps to InvalidTokenError. Every other code becomes a
  // ServerError with the HTTP status. In both cases the description prefers errorDetails over
  // errorMessage.
  if (e.ErrorCode == kIAMInvalidTokenCode) return ToError(InvalidTokenError{e.detailsOrMessage()});
  return ToError(ServerError{status, e.ErrorCode, e.detailsOrMessage()});
}

platform::Error MapUAAError(int status, std::string_view body, platform::Error fallback) {
  auto fields = DecodeStrings(body, {"error", "error_description"});
  // The UAA answer needs a non-empty "error" member, or the fallback is returned.
  if (!fields || fields->at("error").empty()) return fallback;
  UAAError e{fields->at("error"), fields->at("error_description")};
  // The codes are compared exactly as written: "invalid-token" with a hyphen, "invalid_grant" with
  // an underscore. Any other code becomes a ServerError.
  if (e.ErrorCode == "invalid-token") return ToError(InvalidTokenError{e.Description});
  if (e.ErrorCode == "invalid_grant") return ToError(InvalidGrantTypeError{e.Description});
  return ToError(ServerError{status, e.ErrorCode, e.Description});
}

}  // namespace corvel::sdk::authentication
