// Client of the IAM token service.
#include "sdk/halvex/authentication/iam.h"

#include <map>

#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/authentication/token_request.h"
#include "sdk/halvex/settings.h"
#include "sdk/halvex/trace/secrets.h"

namespace corvel::sdk::authentication {
namespace json = platform::json;
using platform::Result;
namespace {

constexpr const char* kGrantAPIKey = "urn:orvane:params:oauth:grant-type:apikey";
constexpr const char* kGrantPasscode = "urn:orvane:params:oauth:grant-type:passcode";
constexpr const char* kGrantDerive = "urn:orvane:params:oauth:grant-type:derive";

// The two flags select the tokens named in response_type. The data entries become extra form
// fields beside grant_type.
struct TokenRequest {
  bool iamTokenRequired = false;
  bool uaaTokenRequired = false;
  std::string grantType;
  std::map<std::string, std::string> data;
};

// The IAM service's answer.
struct TokenResponse {
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAAccessToken;
  std::string UAARefreshToken;
  std::string TokenType;

  // Both tokens take the single TokenType of the answer.
  Token iamToken() const { return {AccessToken, RefreshToken, TokenType}; }
  Token uaaToken() const { return {UAAAccessToken, UAARefreshToken, TokenType}; }
};

// The request fields whose values are credentials (not the user name nor
// the account IDs).
bool IsCredentialField(std::string_view name) {
  // Only the values of these names are registered as secrets. username, bss_account and
  // ims_account are sent without registration.
  return name == "apikey" || name == "password" || name == "passcode" || name == "access_token" ||
         name == "refresh_token";
}

class IAMRepository final : public IAMAuthRepository {
 public:
  IAMRepository(IAMConfig config, rest::Client client)
      : config_(std::move(config)), client_(std::move(client)) {
    // The built-in pair is used only when ClientID is empty. A given ID keeps its secret even when
    // that secret is empty.
    if (config_.ClientID.empty()) {
      config_.ClientID = halvex::BuiltinSettings().iam_client_id;
      config_.ClientSecret = halvex::BuiltinSettings().iam_client_secret;
    }
    // Sent with every token request; a service may quote either.
    trace::RegisterSecret(config_.ClientSecret);
    // Both the bare secret and the full Basic header value are registered.
    trace::RegisterSecret(BasicAuthorization(config_.ClientID, config_.ClientSecret));
  }

  Result<Token> AuthenticateAPIKey(const std::string& api_key) override {
    return IAM(kGrantAPIKey, {{"apikey", api_key}});
  }
  Result<Token> AuthenticatePassword(const std::string& username,
                                     const std::string& password) override {
    return IAM("password", {{"username", username}, {"password", password}});
  }
  Result<Token> AuthenticateSSO(const std::string& passcode) override {
    return IAM(kGrantPasscode, {{"passcode", passcode}});
  }
  Result<Token> GetUAAToken(const std::string& iam_access_token) override {
    // Only UAA is requested, so response_type is "uaa". The derive grant exchanges the IAM access
    // token.
    auto r = getToken({false, true, kGrantDerive, {{"access_token", iam_access_token}}});
    if (!r.ok()) return r.error();
    return r->uaaToken();
  }
  Result<Token> RefreshToken(const std::string& refresh_token) override {
    return IAM("refresh_token", {{"refresh_token", refresh_token}});
  }
  Result<Token> RefreshTokenToLinkAccounts(const std::string& refresh_token,
                                           const AccountsInfo& accounts) override {
    return IAM("refresh_token", LinkData(refresh_token, accounts));
  }
  Result<std::pair<Token, Token>> RefreshTokenToLinkAccountsAndGetUAAToken(
      const std::string& refresh_token, const AccountsInfo& accounts) override {
    // Both flags are set, so response_type becomes "cloud_iam,uaa" and both tokens are returned.
    auto r = getToken({true, true, "refresh_token", LinkData(refresh_token, accounts)});
    if (!r.ok()) return r.error();
    return std::make_pair(r->iamToken(), r->uaaToken());
  }

 private:
  static std::map<std::string, std::string> LinkData(const std::string& refresh_token,
                                                     const AccountsInfo& accounts) {
    return {{"refresh_token", refresh_token},
            {"bss_account", accounts.AccountID},
            {"ims_account", accounts.IMSAccountID}};
  }

  Result<Token> IAM(std::string grant, std::map<std::string, std::string> data) {
    // Only IAM is requested here (response_type "cloud_iam"), so the answer's UAA members are not
    // used.
    auto r = getToken({true, false, std::move(grant), std::move(data)});
    if (!r.ok()) return r.error();
    return r->iamToken();
  }

  Result<TokenResponse> getToken(const TokenRequest& tr) {
    rest::Request req = rest::PostRequest(config_.TokenEndpoint);
    req.Set("Authorization", BasicAuthorization(config_.ClientID, config_.ClientSecret));
    std::string response_type;
    if (tr.iamTokenRequired) response_type = "cloud_iam";
    if (tr.uaaTokenRequired) {
      // Both flags give "cloud_iam,uaa", IAM alone gives "cloud_iam", and UAA alone gives "uaa".
      response_type += response_type.empty() ? "uaa" : ",uaa";
      // The UAA client fields are sent only when a UAA token is requested, with the secret as an
      // empty string.
      req.Field("uaa_client_id", halvex::BuiltinSettings().uaa_client_id);
      req.Field("uaa_client_secret", "");
    }
    req.Field("response_type", response_type);
    req.Field("grant_type", tr.grantType);
    // Every entry becomes a form field. Only credential values are registered as secrets before
    // sending.
    for (const auto& [name, value] : tr.data) {
      req.Field(name, value);
      if (IsCredentialField(name)) trace::RegisterSecret(value);
    }

    TokenResponse answer;
    // The decoder fills answer by reference. If it never runs, answer stays default-constructed.
    auto decode = rest::Target::Decode([&answer](const json::Value& v) -> platform::Status {
      auto m = DecodeStringMembers(
          v, {"access_token", "refresh_token", "uaa_token", "uaa_refresh_token", "token_type"});
      // A token member that is not a string fails the decode with that error.
      if (!m.ok()) return m.error();
      // The JSON member uaa_token is stored as UAAAccessToken.
      answer = {m->at("access_token"), m->at("refresh_token"), m->at("uaa_token"),
                m->at("uaa_refresh_token"), m->at("token_type")};
      // As received, before the answer is judged: a refused one came all the same.
      for (const std::string* token : {&answer.AccessToken, &answer.RefreshToken,
                                       &answer.UAAAccessToken, &answer.UAARefreshToken}) {
        trace::RegisterSecret(*token);
      }
      return {};
    });
    // MapIAMError turns an error answer into the typed token errors. A failed status is returned
    // as this call's error.
    platform::Status sent = SendTokenRequest(client_, req, decode, MapIAMError);
    if (!sent.ok()) return sent.error();
    return answer;
  }

  IAMConfig config_;
  rest::Client client_;
};

}  // namespace

std::unique_ptr<IAMAuthRepository> NewIAMAuthRepository(IAMConfig config, rest::Client client) {
  // The repository owns its copies of the config and the client.
  return std::make_unique<IAMRepository>(std::move(config), std::move(client));
}

}  // namespace corvel::sdk::authentication
