// JSON web token reading.
#include "platform/jwt.h"

#include "platform/base64.h"

namespace corvel::platform::jwt {

namespace {

// A base64url segment holding a JSON object.
Result<json::Value> DecodeSegment(std::string_view segment, std::string_view what) {
  // A segment that is not base64url fails as malformed before any JSON is tried.
  auto bytes = Base64UrlDecode(segment);
  if (!bytes.ok())
    return Error("token is malformed: could not base64 decode " + std::string(what), kMalformed);
  auto value = json::Parse(*bytes);
  // Valid JSON that is no object, such as an array or a number, gets the same malformed error as
  // text that does not parse.
  if (!value.ok() || !value->is_object()) {
    return Error("token is malformed: could not JSON decode " + std::string(what), kMalformed);
  }
  return std::move(value).value();
}

// Gives 0 for a claim that is absent, not a number (the string "123" included) or out of range,
// and TimeClaimsHold treats 0 as unset.
int64_t Claim(const json::Value& claims, std::string_view name) {
  const json::Value* v = claims.Find(name);
  if (!v || !v->is_number()) return 0;
  if (auto n = json::ToInt(*v); n.ok()) return *n;
  // A claim written with a fraction counts by its whole seconds. One beyond
  // the range of whole seconds counts as absent, as a text does.
  auto f = json::ToFloat(*v);
  // The ±2^63 bounds keep the cast defined and reject NaN; the cast drops the fraction toward
  // zero, e.g. 1700000000.9 gives 1700000000.
  if (!f.ok() || !(*f > -0x1p63 && *f < 0x1p63)) return 0;
  return static_cast<int64_t>(*f);
}

}  // namespace

Result<Token> Decode(std::string_view token) {
  const size_t first = token.find('.');
  // Exactly two dots are required: "a.b" and "a.b.c.d" both fail. The third segment is never
  // decoded here.
  const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return Error("token contains an invalid number of segments", kSegments);
  }
  auto header = DecodeSegment(token.substr(0, first), "header");
  if (!header.ok()) return header.error();
  Token t;
  t.header = std::move(header).value();
  // A bad claims segment does not fail the decode; its error is kept, so the header stays
  // readable.
  auto claims = DecodeSegment(token.substr(first + 1, second - first - 1), "claim");
  if (claims.ok()) {
    t.claims = std::move(claims).value();
    t.claims_ok = true;
  } else {
    t.claims_error = claims.error();
  }
  return t;
}

Result<json::Value> DecodeClaims(std::string_view token) {
  auto t = Decode(token);
  if (!t.ok()) return t.error();
  if (!t->claims_ok) return t->claims_error;
  return std::move(t->claims);
}

TimeClaims ReadTimeClaims(const json::Value& claims) {
  if (!claims.is_object()) return {};
  return {Claim(claims, "exp"), Claim(claims, "iat"), Claim(claims, "nbf")};
}

bool TimeClaimsHold(const TimeClaims& c, int64_t now) {
  // Zero means unset. now equal to exp still holds; only a later time fails.
  if (c.exp != 0 && now > c.exp) return false;
  if (c.iat != 0 && now < c.iat) return false;
  if (c.nbf != 0 && now < c.nbf) return false;
  return true;
}

}  // namespace corvel::platform::jwt
