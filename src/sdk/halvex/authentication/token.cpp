// Tokens of the IAM and UAA token services.
#include "sdk/halvex/authentication/token.h"

#include <algorithm>

#include "platform/jwt.h"

namespace corvel::sdk::authentication {

std::string Token::Text() const {
  std::string s = TokenType + " " + AccessToken;
  const char* ws = " \t\r\n\v\f";
  auto first = s.find_first_not_of(ws);
  if (first == std::string::npos) return "";
  auto last = s.find_last_not_of(ws);
  return s.substr(first, last - first + 1);
}

bool Token::HoldsControlCharacters() const {
  auto control = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
  };
  return std::ranges::any_of(AccessToken, control) || std::ranges::any_of(RefreshToken, control) ||
         std::ranges::any_of(TokenType, control);
}

std::string_view WithoutBearer(std::string_view stored) {
  for (std::string_view prefix : {"bearer ", "Bearer "}) {
    if (stored.starts_with(prefix)) return stored.substr(prefix.size());
  }
  return stored;
}

bool StoredTokenTimesHold(std::string_view stored, int64_t now) {
  auto token = platform::jwt::Decode(WithoutBearer(stored));
  if (!token.ok()) return false;
  if (!token->claims_ok) return true;
  return platform::jwt::TimeClaimsHold(platform::jwt::ReadTimeClaims(token->claims), now);
}

}  // namespace corvel::sdk::authentication
