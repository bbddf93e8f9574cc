// Tokens of the IAM and UAA token services.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::sdk::authentication {

struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;

  // The form the host stores an access token in: the token type, a blank and
  // the access token, trimmed ("" type: the access token alone).
  std::string Text() const;
  // The form the host stores an IAM access token in: Text() of the type word
  // without the spaces and tabs around it, a type word that reads "bearer" in
  // any letter case written "Bearer" (the type is not case-sensitive, and a
  // command strips only "bearer " and "Bearer ").
  std::string IAMText() const;
  // Whether the token, stored as IAMText() beside its refresh token, serves
  // the next command: an access token and a token type, no control character
  // (C0 or DEL) in any text (one cannot go into a request header), and
  // IAMText() read back as a command reads the stored token (WithoutBearer, a
  // JWT whose claims are a JSON object, SentAccessToken) gives the access
  // token again. Stored otherwise, it would lose the working login. An empty
  // refresh token is no fault: a service may leave it out of a refresh
  // answer, and the stored one is kept. The error's message says what the
  // answer held, worded to follow "the ... token service answered ".
  platform::Status CheckStorable() const;
};

// A stored access token without its "bearer " or "Bearer " in front (only
// these two forms, and only once).
std::string_view WithoutBearer(std::string_view stored);

// The access token that a command sends of a stored one: the field after the
// first blank, up to the next blank. nullopt when there is no blank.
std::optional<std::string_view> SentAccessToken(std::string_view stored);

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
