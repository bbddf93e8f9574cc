// Builds unsigned JSON web tokens with chosen claims for tests.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_json.h"

namespace corvel::test {

// A token "<header>.<claims>.<signature>", each part base64url without
// padding. The signature is not a real one; nothing checks it.
class TestToken {
 public:
  TestToken() = default;

  TestToken& Alg(std::string alg);  // "none" (the default) or e.g. "HS256"
  TestToken& Email(std::string email);
  TestToken& Exp(int64_t unix_seconds);
  TestToken& Iat(int64_t unix_seconds);
  TestToken& Nbf(int64_t unix_seconds);
  // "account": {"bss": account_id, "ims": ims_id}
  TestToken& Account(std::string account_id, std::string ims_id = "");
  TestToken& IamId(std::string iam_id);
  TestToken& Claim(const std::string& key, Json value);

  // exp = now + seconds (negative: already expired), iat = now.
  TestToken& ExpiresIn(int64_t seconds);

  std::string Build() const;
  std::string Bearer() const { return "Bearer " + Build(); }  // as the host stores it

 private:
  std::string alg_ = "none";
  Json claims_ = Json::object();
};

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t UnixNow();

}  // namespace corvel::test
