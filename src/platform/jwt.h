// Reading JSON web tokens without verifying their signature.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace corvel::platform::jwt {

// Error kinds of Decode.
enum ErrorKind {
  kSegments = 1,   // not three segments joined by "."
  kMalformed = 2,  // a segment that is not base64url or not a JSON object
};

// A token split and read: the header always decoded; the claims may have
// failed on their own (claims_ok false, claims_error set, claims null).
struct Token {
  json::Value header;
  json::Value claims;
  bool claims_ok = false;
  Error claims_error;
};

// Splits `token` into its three segments and decodes header and claims.
// Fails (kSegments) unless there are exactly three segments, or
// (kMalformed) when the header is not base64url JSON. The signature is not
// examined.
Result<Token> Decode(std::string_view token);

// The claims alone: fails when the token does not decode or its claims do not.
Result<json::Value> DecodeClaims(std::string_view token);

// The standard time claims of a token, seconds since the epoch; 0 when absent.
struct TimeClaims {
  int64_t exp = 0;
  int64_t iat = 0;
  int64_t nbf = 0;
};

// The time claims of decoded claims: a number member each (one written with
// a fraction counts by its whole seconds); anything else counts 0.
TimeClaims ReadTimeClaims(const json::Value& claims);

// Whether the claims hold at `now`: not past `exp`, not before `iat` or
// `nbf`. A claim of 0 is not tested.
bool TimeClaimsHold(const TimeClaims& claims, int64_t now);

}  // namespace corvel::platform::jwt
