// Client of the CF UAA token service.
#pragma once

#include <memory>
#include <string>

#include "platform/result.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/token.h"

namespace corvel::sdk::authentication {

// Settings for NewUAARepository. The constructor checks ClientID alone to choose between these
// values and the built-in pair.
struct UAAConfig {
  std::string UAAEndpoint;  // base URL of the UAA service
  // Basic credential; empty ClientID: the built-in settings.
  std::string ClientID;
  // Used only when ClientID is non-empty. When ClientID is empty, this value is replaced along
  // with it.
  std::string ClientSecret;
};

// Token service calls. Each Authenticate call and RefreshToken returns the decoded access, refresh
// and type strings, or the service's error mapped by MapUAAError.
class UAARepository {
 public:
  virtual ~UAARepository() = default;
  virtual platform::Result<Token> AuthenticateAPIKey(const std::string& api_key) = 0;
  virtual platform::Result<Token> AuthenticatePassword(const std::string& username,
                                                       const std::string& password) = 0;
  virtual platform::Result<Token> AuthenticatePasswordAndConnectIAM(
      const std::string& username, const std::string& password, const std::string& iam_token) = 0;
  virtual platform::Result<Token> AuthenticateSSO(const std::string& passcode) = 0;
  virtual platform::Result<Token> AuthenticateSSOAndConnectIAM(const std::string& passcode,
                                                               const std::string& iam_token) = 0;
  virtual platform::Result<Token> AuthenticateWithIAMToken(const std::string& iam_token) = 0;
  // `token` is sent as the complete Authorization header, type word included.
  virtual platform::Status DisconnectIAM(const std::string& token) = 0;
  virtual platform::Result<Token> RefreshToken(const std::string& refresh_token) = 0;
};

// Client identifier defaults are resolved here, once, and not on each request.
std::unique_ptr<UAARepository> NewUAARepository(UAAConfig config, rest::Client client);

}  // namespace corvel::sdk::authentication
