// The CF configuration document and its store.
#include "sdk/halvex/configuration/core_config/cf_config.h"

#include "platform/json.h"
#include "platform/record.h"
#include "sdk/halvex/settings.h"

namespace corvel::sdk::configuration::core_config {

using platform::Result;
using platform::Status;
using platform::json::Value;

namespace {

// Every written document carries this version. Unmarshal throws away any document whose version
// differs.
constexpr int32_t kCurrentConfigVersion = 3;

}  // namespace

Value ToJson(const CFConfigData& data) { return platform::record::ToJson(data); }

// The copy gets the version, so the object in memory keeps whatever ConfigVersion it held. The
// output comes from the fields through ToJson, not from the raw key map.
Result<std::string> CFConfigData::Marshal() const {
  CFConfigData written = *this;
  written.ConfigVersion = kCurrentConfigVersion;
  return platform::json::Write(ToJson(written), 2);
}

// Steps run in this order: parse, fill the fields, check the version, then rebuild the key map. A
// parse or fill error returns before `raw` is touched.
Status CFConfigData::Unmarshal(std::string_view bytes) {
  Result<Value> parsed = platform::json::Parse(bytes);
  if (!parsed.ok()) return parsed.error();
  Status filled = platform::record::FromJson(*parsed, *this);
  if (!filled.ok()) return filled;
  // Example: a file holding ConfigVersion 2 and an access token parses and fills, then is reset to
  // an empty document, `raw` included. The call still succeeds, so the login is lost without an
  // error.
  if (ConfigVersion != kCurrentConfigVersion) {
    // A document of another format version is read as the empty document.
    *this = CFConfigData();
    return {};
  }
  // The key map is built aside and moved in only when Add succeeds. A failing Add returns its
  // error with the fields already filled and the old `raw` still in place.
  RawMap fresh;
  Status keys = fresh.Add(std::move(parsed).value());
  if (!keys.ok()) return keys;
  raw = std::move(fresh);
  return {};
}

CFConfigData NewCFConfigData() {
  CFConfigData data;
  data.UAAOAuthClient = halvex::BuiltinSettings().uaa_client_id;
  // The secret is always empty, whatever the settings hold.
  data.UAAOAuthClientSecret = "";
  return data;
}

void PrepareFullWrite(CFConfigData& data) {
  data.ConfigVersion = kCurrentConfigVersion;
  // The version is set before ToJson, so the new key map also carries 3.
  data.raw.Reset(ToJson(data));
}

UAATokenInfo NewUAATokenInfo(std::string_view token) {
  Result<Value> claims = DecodeTokenClaims(token);
  UAATokenInfo info;
  // A decode failure of either the claims or the fields gives all three strings empty, never a
  // partly filled result.
  if (!claims.ok() || !platform::record::FromJson(*claims, info).ok()) return {};
  return info;
}

// ---- store

namespace {

// The store calls this to make its starting document.
CFConfigData InitialCFData(const Persistor& persistor) {
  CFConfigData data = NewCFConfigData();
  // The default repository is added only when no file exists at construction, so an existing file
  // never gains it. PluginRepos stays unset otherwise.
  if (!persistor.Exists()) {
    data.PluginRepos = std::vector<models::PluginRepo>{
        {"CF-Community", halvex::BuiltinSettings().cf_plugin_repo_url}};
  }
  return data;
}

}  // namespace

CFConfigStore::CFConfigStore(std::unique_ptr<Persistor> persistor, ErrorHandler on_error)
    : store_(std::move(persistor), std::move(on_error), InitialCFData) {}

std::string CFConfigStore::APIEndpoint() { return store_.Get(&CFConfigData::Target); }
std::string CFConfigStore::APIVersion() { return store_.Get(&CFConfigData::APIVersion); }
std::string CFConfigStore::AuthenticationEndpoint() {
  return store_.Get(&CFConfigData::AuthorizationEndpoint);
}
std::string CFConfigStore::DopplerEndpoint() { return store_.Get(&CFConfigData::DopplerEndpoint); }
std::string CFConfigStore::LoggregatorEndpoint() {
  return store_.Get(&CFConfigData::LoggregatorEndpoint);
}
std::string CFConfigStore::UAAEndpoint() { return store_.Get(&CFConfigData::UaaEndpoint); }
std::string CFConfigStore::RoutingAPIEndpoint() {
  return store_.Get(&CFConfigData::RoutingAPIEndpoint);
}
std::string CFConfigStore::SSHOAuthClient() { return store_.Get(&CFConfigData::SSHOAuthClient); }
std::string CFConfigStore::MinCFCLIVersion() { return store_.Get(&CFConfigData::MinCLIVersion); }
std::string CFConfigStore::MinRecommendedCFCLIVersion() {
  return store_.Get(&CFConfigData::MinRecommendedCLIVersion);
}
std::string CFConfigStore::UAAToken() { return store_.Get(&CFConfigData::AccessToken); }
std::string CFConfigStore::UAARefreshToken() { return store_.Get(&CFConfigData::RefreshToken); }
models::OrganizationFields CFConfigStore::CurrentOrganization() {
  return store_.Get(&CFConfigData::OrganizationFields);
}
models::SpaceFields CFConfigStore::CurrentSpace() { return store_.Get(&CFConfigData::SpaceFields); }
bool CFConfigStore::IsSSLDisabled() { return store_.Get(&CFConfigData::SSLDisabled); }
std::string CFConfigStore::Trace() { return store_.Get(&CFConfigData::Trace); }
std::string CFConfigStore::ColorEnabled() { return store_.Get(&CFConfigData::ColorEnabled); }
std::string CFConfigStore::Locale() { return store_.Get(&CFConfigData::Locale); }

// Both fields are read in one Read, so they come from the same state. A version without a target,
// or a target without a version, counts as no endpoint.
bool CFConfigStore::HasAPIEndpoint() {
  return store_.Read(
      [](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}
// Any non-empty token counts as logged in; its expiry and claims are not looked at.
bool CFConfigStore::IsLoggedIn() { return !UAAToken().empty(); }
bool CFConfigStore::HasTargetedOrganization() {
  // The whole organization is copied out; both GUID and Name must be set.
  models::OrganizationFields org = CurrentOrganization();
  return !org.GUID.empty() && !org.Name.empty();
}
bool CFConfigStore::HasTargetedSpace() {
  models::SpaceFields space = CurrentSpace();
  return !space.GUID.empty() && !space.Name.empty();
}
std::string CFConfigStore::UserEmail() {
  // The claims are decoded from the stored token on each call. The result is empty when there is
  // no token or it does not decode.
  return store_.Read([](const CFConfigData& d) { return NewUAATokenInfo(d.AccessToken).Email; });
}
std::string CFConfigStore::UserGUID() {
  return store_.Read([](const CFConfigData& d) { return NewUAATokenInfo(d.AccessToken).UserGUID; });
}
std::string CFConfigStore::Username() {
  return store_.Read([](const CFConfigData& d) { return NewUAATokenInfo(d.AccessToken).Username; });
}

void CFConfigStore::SetAPIVersion(const std::string& v) {
  store_.Put(&CFConfigData::APIVersion, v);
}
void CFConfigStore::SetAPIEndpoint(const std::string& v) { store_.Put(&CFConfigData::Target, v); }
void CFConfigStore::SetAuthenticationEndpoint(const std::string& v) {
  store_.Put(&CFConfigData::AuthorizationEndpoint, v);
}
void CFConfigStore::SetLoggregatorEndpoint(const std::string& v) {
  store_.Put(&CFConfigData::LoggregatorEndpoint, v);
}
void CFConfigStore::SetDopplerEndpoint(const std::string& v) {
  store_.Put(&CFConfigData::DopplerEndpoint, v);
}
void CFConfigStore::SetUAAEndpoint(const std::string& v) {
  store_.Put(&CFConfigData::UaaEndpoint, v);
}
void CFConfigStore::SetRoutingAPIEndpoint(const std::string& v) {
  store_.Put(&CFConfigData::RoutingAPIEndpoint, v);
}
void CFConfigStore::SetSSHOAuthClient(const std::string& v) {
  store_.Put(&CFConfigData::SSHOAuthClient, v);
}
void CFConfigStore::SetMinCFCLIVersion(const std::string& v) {
  store_.Put(&CFConfigData::MinCLIVersion, v);
}
void CFConfigStore::SetMinRecommendedCFCLIVersion(const std::string& v) {
  store_.Put(&CFConfigData::MinRecommendedCLIVersion, v);
}
void CFConfigStore::SetOrganization(const models::OrganizationFields& v) {
  store_.Put(&CFConfigData::OrganizationFields, v);
}
void CFConfigStore::SetSpace(const models::SpaceFields& v) {
  store_.Put(&CFConfigData::SpaceFields, v);
}
void CFConfigStore::SetLocale(const std::string& v) { store_.Put(&CFConfigData::Locale, v); }
void CFConfigStore::SetSSLDisabled(bool v) { store_.Put(&CFConfigData::SSLDisabled, v); }
void CFConfigStore::SetTrace(const std::string& v) { store_.Put(&CFConfigData::Trace, v); }
void CFConfigStore::SetColorEnabled(const std::string& v) {
  store_.Put(&CFConfigData::ColorEnabled, v);
}

// Only the endpoints and the API version are cleared. Tokens, organization, space, the SSH client
// and the CLI version limits stay.
void CFConfigStore::UnsetAPI() {
  store_.Write([](CFConfigData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
}

// The login and the targeted organization and space go; endpoints stay, so a new login needs no
// new API setting.
void CFConfigStore::ClearSession() {
  store_.Write([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = {};
    d.SpaceFields = {};
  });
}

// The raw writes also mark the key map as the current format version: a file
// without it would be read back as the empty document, losing the token.
void CFConfigStore::SetUAAToken(const std::string& token) {
  // The field and its raw key are set together, so the fields and the key map agree. Only this key
  // and ConfigVersion change in the map.
  store_.WriteRaw([&](CFConfigData& d) {
    d.AccessToken = token;
    d.ConfigVersion = kCurrentConfigVersion;
    d.raw.Set("AccessToken", Value::String(token));
    d.raw.Set("ConfigVersion", Value::Int(kCurrentConfigVersion));
  });
}

void CFConfigStore::SetUAARefreshToken(const std::string& token) {
  // The same pairing as SetUAAToken, for the refresh token key.
  store_.WriteRaw([&](CFConfigData& d) {
    d.RefreshToken = token;
    d.ConfigVersion = kCurrentConfigVersion;
    d.raw.Set("RefreshToken", Value::String(token));
    d.raw.Set("ConfigVersion", Value::Int(kCurrentConfigVersion));
  });
}

}  // namespace corvel::sdk::configuration::core_config
