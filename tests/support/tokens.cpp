// Builds unsigned JSON web tokens with chosen claims for tests.
#include "support/tokens.h"

#include <ctime>

#include "platform/base64.h"

namespace corvel::test {

// The clock's time_t, widened to int64_t for the claims.
int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

TestToken& TestToken::Alg(std::string alg) {
  alg_ = std::move(alg);
  return *this;
}
// Each setter goes through Claim, so setting a claim twice replaces its value in its first place.
TestToken& TestToken::Email(std::string email) { return Claim("email", std::move(email)); }
TestToken& TestToken::Exp(int64_t unix_seconds) { return Claim("exp", unix_seconds); }
TestToken& TestToken::Iat(int64_t unix_seconds) { return Claim("iat", unix_seconds); }
TestToken& TestToken::Nbf(int64_t unix_seconds) { return Claim("nbf", unix_seconds); }
TestToken& TestToken::IamId(std::string iam_id) { return Claim("iam_id", std::move(iam_id)); }

TestToken& TestToken::Account(std::string account_id, std::string ims_id) {
  // An omitted ims_id is still written, as the empty string.
  return Claim("account", Json{{"bss", std::move(account_id)}, {"ims", std::move(ims_id)}});
}

TestToken& TestToken::Claim(const std::string& key, Json value) {
  // claims_ starts as an empty object, so claims are written in the order they were first set.
  claims_[key] = std::move(value);
  return *this;
}

TestToken& TestToken::ExpiresIn(int64_t seconds) {
  // A single clock reading feeds both claims, so exp minus iat is exactly `seconds`.
  int64_t now = UnixNow();
  Iat(now);
  return Exp(now + seconds);
}

std::string TestToken::Build() const {
  Json header = {{"alg", alg_}, {"typ", "JWT"}};
  // An "alg":"none" token carries an empty signature part.
  std::string signature = alg_ == "none" ? "" : platform::Base64UrlEncode("not a real signature");
  // Compact dumps give identical bytes for identical claims, so the token text is repeatable.
  return platform::Base64UrlEncode(header.dump()) + "." +
         platform::Base64UrlEncode(claims_.dump()) + "." + signature;
}

}  // namespace corvel::test
