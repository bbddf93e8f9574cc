// Tokens of the IAM and UAA token services.
#include "sdk/halvex/authentication/token.h"

#include <algorithm>
#include <cctype>

#include "platform/jwt.h"

namespace corvel::sdk::authentication {
namespace {

std::string Trimmed(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  auto first = s.find_first_not_of(ws);
  if (first == std::string::npos) return "";
  auto last = s.find_last_not_of(ws);
  // A string that is all whitespace gives "". Otherwise both ends are stripped of the six
  // whitespace characters.
  return s.substr(first, last - first + 1);
}

// The token type without the spaces and tabs around it.
std::string_view TypeWord(std::string_view type) {
  // Unlike Trimmed, only spaces and tabs are stripped, so other control characters stay and
  // CheckStorable can reject them.
  const auto first = type.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For example, "  bearer\t" gives "bearer".
  return type.substr(first, type.find_last_not_of(" \t") - first + 1);
}

bool IsBearer(std::string_view word) {
  constexpr std::string_view kBearer = "bearer";
  // The lengths must match too. Only the word side is lower-cased, so "BEARER" matches and "Bearer
  // x" does not.
  return std::ranges::equal(word, kBearer, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

// With an empty type the result is the access token alone. Whitespace at the outer ends is
// stripped.
std::string Token::Text() const { return Trimmed(TokenType + " " + AccessToken); }

std::string Token::IAMText() const {
  const std::string_view word = TypeWord(TokenType);
  // Any casing of bearer is written as "Bearer", and other type words stay as they are. For
  // example, type " bearer" with token "abc" gives "Bearer abc".
  return Trimmed((IsBearer(word) ? std::string("Bearer") : std::string(word)) + " " + AccessToken);
}

platform::Status Token::CheckStorable() const {
  using platform::Error;
  // Bytes below 0x20 and DEL count as control characters, tab included.
  auto control = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
  };
  const std::string_view word = TypeWord(TokenType);
  // An empty access token would be stored as the type word alone.
  if (AccessToken.empty()) return Error("without an access token");
  // The type word is checked after spaces and tabs are stripped, so blanks around the type are
  // allowed.
  if (std::ranges::any_of(AccessToken, control) || std::ranges::any_of(RefreshToken, control) ||
      std::ranges::any_of(word, control)) {
    return Error("with a token holding control characters");
  }
  if (word.empty()) return Error("without a token type");
  // The stored text is read back as later reads do: the bearer prefix is removed and the claims
  // are decoded as a JWT.
  const std::string stored = IAMText();
  auto claims = platform::jwt::DecodeClaims(WithoutBearer(stored));
  if (!claims.ok()) {
    return Error("with an access token that does not read back as a JWT (" +
                 claims.error().message + ")");
  }
  // For example, "Bearer a b" reads back as "a", which differs from "a b". A blank inside the
  // token or inside the type word fails this check.
  if (SentAccessToken(stored) != std::optional<std::string_view>(AccessToken)) {
    return Error("with an access token that does not read back as sent");
  }
  return {};
}

std::string_view WithoutBearer(std::string_view stored) {
  // Only these two exact prefixes are removed. "BEARER abc" is passed through whole.
  for (std::string_view prefix : {"bearer ", "Bearer "}) {
    if (stored.starts_with(prefix)) return stored.substr(prefix.size());
  }
  return stored;
}

std::optional<std::string_view> SentAccessToken(std::string_view stored) {
  const size_t blank = stored.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const size_t end = stored.find(' ', blank + 1);
  // When there is no second blank, substr with npos takes the rest. So "Bearer abc" gives "abc",
  // and "abc" alone gives nullopt.
  return stored.substr(blank + 1, end == std::string_view::npos ? end : end - blank - 1);
}

bool StoredTokenTimesHold(std::string_view stored, int64_t now) {
  auto token = platform::jwt::Decode(WithoutBearer(stored));
  // Text that does not decode as a JWT never holds.
  if (!token.ok()) return false;
  // A token that decodes but whose claims are not usable counts as holding, and its times are not
  // checked.
  if (!token->claims_ok) return true;
  return platform::jwt::TimeClaimsHold(platform::jwt::ReadTimeClaims(token->claims), now);
}

}  // namespace corvel::sdk::authentication
