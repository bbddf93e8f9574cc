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

platform::Status Token::CheckStorable() const {
  using platform::Error;
  auto control = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
  };
  // An empty access token would be stored as the type word alone.
  if (AccessToken.empty()) return Error("without an access token");
  if (std::ranges::any_of(AccessToken, control) || std::ranges::any_of(RefreshToken, control) ||
      std::ranges::any_of(TokenType, control)) {
    return Error("with a token holding control characters");
  }
  // Blanks alone are no type word either (the other white space is control).
  if (TokenType.find_first_not_of(' ') == std::string::npos) {
    return Error("without a token type");
  }
  const std::string stored = Text();
  auto claims = platform::jwt::DecodeClaims(WithoutBearer(stored));
  if (!claims.ok()) {
    return Error("with an access token that does not read back as a JWT (" +
                 claims.error().message + ")");
  }
  if (SentAccessToken(stored) != std::optional<std::string_view>(AccessToken)) {
    return Error("with an access token that does not read back as sent");
  }
  if (RefreshToken.empty()) return Error("without a refresh token");
  return {};
}

std::string_view WithoutBearer(std::string_view stored) {
  for (std::string_view prefix : {"bearer ", "Bearer "}) {
    if (stored.starts_with(prefix)) return stored.substr(prefix.size());
  }
  return stored;
}

std::optional<std::string_view> SentAccessToken(std::string_view stored) {
  const size_t blank = stored.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const size_t end = stored.find(' ', blank + 1);
  return stored.substr(blank + 1, end == std::string_view::npos ? end : end - blank - 1);
}

bool StoredTokenTimesHold(std::string_view stored, int64_t now) {
  auto token = platform::jwt::Decode(WithoutBearer(stored));
  if (!token.ok()) return false;
  if (!token->claims_ok) return true;
  return platform::jwt::TimeClaimsHold(platform::jwt::ReadTimeClaims(token->claims), now);
}

}  // namespace corvel::sdk::authentication
