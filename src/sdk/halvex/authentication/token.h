// Tokens of the IAM and UAA token services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvel::sdk::authentication {

struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;

  // The form the host stores an access token in: the token type, a blank and
  // the access token, trimmed ("" type: the access token alone).
  std::string Text() const;
  // Whether a text of the token holds a control character (C0 or DEL): such
  // a token cannot go into a request header, and stored it would lose the
  // working login.
  bool HoldsControlCharacters() const;
};

// A stored access token without its "bearer " or "Bearer " in front (only
// these two forms, and only once).
std::string_view WithoutBearer(std::string_view stored);

// Whether the time claims of a stored access token hold at `now` (seconds
// since the epoch). False when it is no token; claims that do not decode are
// not tested.
bool StoredTokenTimesHold(std::string_view stored, int64_t now);

// The account pair of the IAM token claims.
struct AccountsInfo {
  std::string AccountID;
  std::string IMSAccountID;
};

}  // namespace corvel::sdk::authentication
