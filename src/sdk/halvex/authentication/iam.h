// Client of the IAM token service.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/result.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/token.h"

namespace corvel::sdk::authentication {

struct IAMConfig {
  std::string TokenEndpoint;  // the full URL the client posts to
  // Basic credential of the host tool; empty: the built-in settings.
  std::string ClientID;
  std::string ClientSecret;
};

class IAMAuthRepository {
 public:
  virtual ~IAMAuthRepository() = default;
  virtual platform::Result<Token> AuthenticateAPIKey(const std::string& api_key) = 0;
  virtual platform::Result<Token> AuthenticatePassword(const std::string& username,
                                                       const std::string& password) = 0;
  virtual platform::Result<Token> AuthenticateSSO(const std::string& passcode) = 0;
  virtual platform::Result<Token> GetUAAToken(const std::string& iam_access_token) = 0;
  virtual platform::Result<Token> RefreshToken(const std::string& refresh_token) = 0;
  virtual platform::Result<Token> RefreshTokenToLinkAccounts(const std::string& refresh_token,
                                                             const AccountsInfo& accounts) = 0;
  // The IAM token first, the UAA token second.
  virtual platform::Result<std::pair<Token, Token>> RefreshTokenToLinkAccountsAndGetUAAToken(
      const std::string& refresh_token, const AccountsInfo& accounts) = 0;
};

std::unique_ptr<IAMAuthRepository> NewIAMAuthRepository(IAMConfig config, rest::Client client);

}  // namespace corvel::sdk::authentication
