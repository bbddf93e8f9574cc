// The CF configuration document (".cf/config.json" of the configuration
// folder) and its store, built like the host store.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "sdk/halvex/configuration/core_config/hx_config.h"

namespace corvel::sdk::configuration::core_config {

// The fields map one to one onto JSON keys through kMembers. `raw` holds the document's key map as
// read, kept apart from the fields.
struct CFConfigData : DataInterface {
  // On read, any other value makes Unmarshal discard the whole document.
  int32_t ConfigVersion = 0;  // always 3 when written
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  // Stored as given by SetUAAToken. UserEmail, UserGUID and Username decode their values from its
  // claims.
  std::string AccessToken;
  std::string RefreshToken;
  // NewCFConfigData fills this from the built-in UAA client identifier.
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  models::OrganizationFields OrganizationFields;
  models::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  // No store accessor reads or writes this. It only travels with the document.
  uint32_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  // Unset and empty differ: the constructor sets it to the single "CF-Community" repository only
  // for a file that does not exist yet.
  std::optional<std::vector<models::PluginRepo>> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  // Unmarshal rebuilds it from the parsed document. PrepareFullWrite rebuilds it from the fields,
  // and the token setters change single keys in it.
  RawMap raw;  // never written as a key of its own

  using D = CFConfigData;
  // The strings are the JSON key names and their order is the written order. Renaming a field must
  // keep its string, or stored files lose that value.
  static constexpr auto kMembers =
      std::tuple{Member("ConfigVersion", &D::ConfigVersion, Always{}),
                 Member("Target", &D::Target, Always{}),
                 Member("APIVersion", &D::APIVersion, Always{}),
                 Member("AuthorizationEndpoint", &D::AuthorizationEndpoint, Always{}),
                 Member("LoggregatorEndpoint", &D::LoggregatorEndpoint, Always{}),
                 Member("DopplerEndpoint", &D::DopplerEndpoint, Always{}),
                 Member("UaaEndpoint", &D::UaaEndpoint, Always{}),
                 Member("RoutingAPIEndpoint", &D::RoutingAPIEndpoint, Always{}),
                 Member("AccessToken", &D::AccessToken, Always{}),
                 Member("RefreshToken", &D::RefreshToken, Always{}),
                 Member("UAAOAuthClient", &D::UAAOAuthClient, Always{}),
                 Member("UAAOAuthClientSecret", &D::UAAOAuthClientSecret, Always{}),
                 Member("SSHOAuthClient", &D::SSHOAuthClient, Always{}),
                 Member("OrganizationFields", &D::OrganizationFields, Always{}),
                 Member("SpaceFields", &D::SpaceFields, Always{}),
                 Member("SSLDisabled", &D::SSLDisabled, Always{}),
                 Member("AsyncTimeout", &D::AsyncTimeout, Always{}),
                 Member("Trace", &D::Trace, Always{}),
                 Member("ColorEnabled", &D::ColorEnabled, Always{}),
                 Member("Locale", &D::Locale, Always{}),
                 Member("PluginRepos", &D::PluginRepos, Always{}),
                 Member("MinCLIVersion", &D::MinCLIVersion, Always{}),
                 Member("MinRecommendedCLIVersion", &D::MinRecommendedCLIVersion, Always{})};

  // Written as version 3, in field order, two-blank indentation.
  platform::Result<std::string> Marshal() const override;
  // A document of any version but 3 is read as the empty document.
  platform::Status Unmarshal(std::string_view bytes) override;
  // Every instance returns true.
  bool HoldsLogin() const override { return true; }
};

// The default document: the UAA client identifier of the settings, an empty
// client secret, everything else empty.
CFConfigData NewCFConfigData();
// Built from the kMembers fields only; `raw` adds no key.
platform::json::Value ToJson(const CFConfigData& data);
// Replaces the key map by the fields.
void PrepareFullWrite(CFConfigData& data);

// Claim names of a UAA access token are mapped here to the three fields.
struct UAATokenInfo {
  std::string Username;
  std::string Email;
  std::string UserGUID;

  // Keys follow the token's claim names, not the field names.
  static constexpr auto kMembers =
      std::tuple{Member("user_name", &UAATokenInfo::Username, Always{}),
                 Member("email", &UAATokenInfo::Email, Always{}),
                 Member("user_id", &UAATokenInfo::UserGUID, Always{})};
};

// Read like NewIAMTokenInfo; all empty when the token does not decode.
UAATokenInfo NewUAATokenInfo(std::string_view token);

// The CF store as the core configuration hands it out.
class CFConfig {
 public:
  virtual ~CFConfig() = default;
  virtual std::string APIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual std::string AuthenticationEndpoint() = 0;
  // Drops the tokens and the targeted organization and space, and keeps the endpoints.
  virtual void ClearSession() = 0;
  virtual models::OrganizationFields CurrentOrganization() = 0;
  virtual models::SpaceFields CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  // True only when both the API version and the target are non-empty.
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedOrganization() = 0;
  virtual bool HasTargetedSpace() = 0;
  // True for any non-empty stored access token, expired or not.
  virtual bool IsLoggedIn() = 0;
  virtual std::string LoggregatorEndpoint() = 0;
  virtual std::string MinCFCLIVersion() = 0;
  virtual std::string MinRecommendedCFCLIVersion() = 0;
  virtual std::string RoutingAPIEndpoint() = 0;
  virtual std::string SSHOAuthClient() = 0;
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetAPIVersion(const std::string& version) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;
  virtual void SetOrganization(const models::OrganizationFields& org) = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  virtual void SetSpace(const models::SpaceFields& space) = 0;
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  // Writes the refresh token together with the current format version, so the file is not later
  // read as another version.
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual std::string UAAToken() = 0;
  virtual void UnsetAPI() = 0;
  // Decoded from the stored access token's claims on each call. Empty when the token is absent or
  // does not decode.
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
};

// The CF store. Like the host store it never fails an operation, and a store
// whose load failed never saves.
class CFConfigStore : public CFConfig {
 public:
  // Adds the default "CF-Community" repository when the file does not exist now.
  CFConfigStore(std::unique_ptr<Persistor> persistor, ErrorHandler on_error);

  std::string APIEndpoint() override;
  std::string APIVersion() override;
  std::string AuthenticationEndpoint() override;
  void ClearSession() override;
  models::OrganizationFields CurrentOrganization() override;
  models::SpaceFields CurrentSpace() override;
  std::string DopplerEndpoint() override;
  bool HasAPIEndpoint() override;
  bool HasTargetedOrganization() override;
  bool HasTargetedSpace() override;
  bool IsLoggedIn() override;
  std::string LoggregatorEndpoint() override;
  std::string MinCFCLIVersion() override;
  std::string MinRecommendedCFCLIVersion() override;
  std::string RoutingAPIEndpoint() override;
  std::string SSHOAuthClient() override;
  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetAPIVersion(const std::string& version) override;
  void SetAuthenticationEndpoint(const std::string& endpoint) override;
  void SetDopplerEndpoint(const std::string& endpoint) override;
  void SetLoggregatorEndpoint(const std::string& endpoint) override;
  void SetMinCFCLIVersion(const std::string& version) override;
  void SetMinRecommendedCFCLIVersion(const std::string& version) override;
  void SetOrganization(const models::OrganizationFields& org) override;
  void SetRoutingAPIEndpoint(const std::string& endpoint) override;
  void SetSSHOAuthClient(const std::string& client) override;
  void SetSpace(const models::SpaceFields& space) override;
  void SetUAAEndpoint(const std::string& endpoint) override;
  void SetUAARefreshToken(const std::string& token) override;
  void SetUAAToken(const std::string& token) override;
  std::string UAAEndpoint() override;
  std::string UAARefreshToken() override;
  std::string UAAToken() override;
  void UnsetAPI() override;
  std::string UserEmail() override;
  std::string UserGUID() override;
  std::string Username() override;

  // These settings are not part of CFConfig and can be reached only through the concrete store.
  bool IsSSLDisabled();
  std::string Trace();
  std::string ColorEnabled();
  std::string Locale();
  void SetSSLDisabled(bool disabled);
  void SetTrace(const std::string& trace);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);

 private:
  // Holds the document, its persistor and the error handler. Every accessor above reads or writes
  // through it, one field or one callback at a time.
  DocumentStore<CFConfigData> store_;
};

}  // namespace corvel::sdk::configuration::core_config
