// Errors of the IAM and UAA token services, and the mapping of their error answers.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace corvel::sdk::authentication {

// Error kinds carried in platform::Error::kind by the token clients.
inline constexpr int kInvalidTokenError = 5101;
inline constexpr int kInvalidGrantTypeError = 5102;
inline constexpr int kServerError = 5103;

// The IAM service's code for a token it does not accept.
inline constexpr std::string_view kIAMInvalidTokenCode = "HXNIM0407E";

struct InvalidTokenError {
  std::string Description;
  // T("Invalid token: ") followed by the description.
  std::string Error() const;
};

struct InvalidGrantTypeError {
  std::string Description;
  std::string Error() const;
};

// The token services' error answer with a code of their own.
struct ServerError {
  int StatusCode = 0;
  std::string ErrorCode;
  std::string Description;
  std::string Error() const;
};

// The IAM service's error body.
struct IAMError {
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;
  // ErrorDetails when it is not empty, else ErrorMessage.
  const std::string& detailsOrMessage() const {
    return ErrorDetails.empty() ? ErrorMessage : ErrorDetails;
  }
};

// The UAA service's error body.
struct UAAError {
  std::string ErrorCode;
  std::string Description;
};

platform::Error ToError(const InvalidTokenError& e);
platform::Error ToError(const InvalidGrantTypeError& e);
platform::Error ToError(const ServerError& e);

bool IsInvalidTokenError(const platform::Error& e);

// Turns a non-2xx IAM answer into the client's error. `fallback` (the REST
// client's ErrorResponse) is given back when the body does not decode or
// carries no error code.
platform::Error MapIAMError(int status, std::string_view body, platform::Error fallback);
// The same for the UAA service ("invalid-token", "invalid_grant", others).
platform::Error MapUAAError(int status, std::string_view body, platform::Error fallback);

// Reads the named members of a JSON object as texts (absent or null: "").
// Fails when `v` is not an object or a member is of another kind.
platform::Result<std::map<std::string, std::string, std::less<>>> DecodeStringMembers(
    const platform::json::Value& v, std::initializer_list<std::string_view> keys);

}  // namespace corvel::sdk::authentication
