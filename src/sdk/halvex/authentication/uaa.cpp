// Client of the CF UAA token service.
#include "sdk/halvex/authentication/uaa.h"

#include <map>
#include <vector>

#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/authentication/token_request.h"
#include "sdk/halvex/settings.h"

namespace corvel::sdk::authentication {
namespace json = platform::json;
using platform::Result;
using platform::Status;
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class UAARepositoryImpl final : public UAARepository {
 public:
  // An empty ClientID replaces both ClientID and ClientSecret with the built-in settings, so a
  // secret given without an identifier is dropped. A non-empty identifier keeps the secret as
  // given, even when it is empty.
  UAARepositoryImpl(UAAConfig config, rest::Client client)
      : config_(std::move(config)), client_(std::move(client)) {
    if (config_.ClientID.empty()) {
      config_.ClientID = halvex::BuiltinSettings().uaa_client_id;
      config_.ClientSecret = halvex::BuiltinSettings().uaa_client_secret;
    }
  }

  // An API key logs in through the password grant, with the fixed user name "apikey" and the key
  // as the password.
  Result<Token> AuthenticateAPIKey(const std::string& api_key) override {
    return getToken({{"grant_type", "password"}, {"username", "apikey"}, {"password", api_key}});
  }
  Result<Token> AuthenticatePassword(const std::string& username,
                                     const std::string& password) override {
    return getToken({{"grant_type", "password"}, {"username", username}, {"password", password}});
  }
  Result<Token> AuthenticatePasswordAndConnectIAM(const std::string& username,
                                                  const std::string& password,
                                                  const std::string& iam_token) override {
    // The IAM token goes as one more form field next to the ordinary password grant fields; the
    // grant type stays "password".
    return getToken({{"grant_type", "password"},
                     {"username", username},
                     {"password", password},
                     {"connect_to_iam_token", iam_token}});
  }
  Result<Token> AuthenticateSSO(const std::string& passcode) override {
    // A single sign-on passcode takes the place of username and password, with no username field
    // at all.
    return getToken({{"grant_type", "password"}, {"passcode", passcode}});
  }
  Result<Token> AuthenticateSSOAndConnectIAM(const std::string& passcode,
                                             const std::string& iam_token) override {
    return getToken(
        {{"grant_type", "password"}, {"passcode", passcode}, {"connect_to_iam_token", iam_token}});
  }
  Result<Token> AuthenticateWithIAMToken(const std::string& iam_token) override {
    return getToken({{"grant_type", "iam_token"}, {"iam_token", iam_token}});
  }
  Status DisconnectIAM(const std::string& token) override {
    // Unlike the token calls, this posts to the disconnect path without the Basic client
    // credential.
    rest::Request req = rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
    // `token` becomes the whole Authorization header value, unchanged, so the caller must include
    // its type word, as Token::Text() does.
    req.Set("Authorization", token);
    // An empty target is passed, so no answer body is decoded. A non-2xx answer is mapped by
    // MapUAAError.
    return SendTokenRequest(client_, req, {}, MapUAAError);
  }
  Result<Token> RefreshToken(const std::string& refresh_token) override {
    return getToken({{"grant_type", "refresh_token"}, {"refresh_token", refresh_token}});
  }

 private:
  // Every grant goes through here: a POST to <UAAEndpoint>/oauth/token with the client's Basic
  // credential and form fields.
  Result<Token> getToken(const Fields& data) {
    rest::Request req = rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
    req.Set("Authorization", BasicAuthorization(config_.ClientID, config_.ClientSecret));
    // An empty scope field goes before the grant's own fields on every request; the grant fields
    // follow in the order given.
    req.Field("scope", "");
    for (const auto& [name, value] : data) req.Field(name, value);
    Token token;
    auto decode = rest::Target::Decode([&token](const json::Value& v) -> Status {
      // All three members must be strings in the answer, or the decoder fails and `token` stays
      // empty.
      auto m = DecodeStringMembers(v, {"access_token", "token_type", "refresh_token"});
      if (!m.ok()) return m.error();
      // Token's order is AccessToken, RefreshToken, TokenType, so the refresh token comes second
      // here and the type third.
      token = {m->at("access_token"), m->at("refresh_token"), m->at("token_type")};
      return {};
    });
    Status sent = SendTokenRequest(client_, req, decode, MapUAAError);
    // On any failure the partly built token is dropped and only the error returns.
    if (!sent.ok()) return sent.error();
    return token;
  }

  UAAConfig config_;
  rest::Client client_;
};

}  // namespace

std::unique_ptr<UAARepository> NewUAARepository(UAAConfig config, rest::Client client) {
  return std::make_unique<UAARepositoryImpl>(std::move(config), std::move(client));
}

}  // namespace corvel::sdk::authentication
