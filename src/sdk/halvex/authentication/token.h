// Tokens of the IAM and UAA token services.
#pragma once

#include <string>

namespace corvel::sdk::authentication {

struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;

  // The form the host stores an access token in: the token type, a blank and
  // the access token, trimmed ("" type: the access token alone).
  std::string Text() const;
};

// The account pair of the IAM token claims.
struct AccountsInfo {
  std::string AccountID;
  std::string IMSAccountID;
};

}  // namespace corvel::sdk::authentication
