// The plug-in context: what a running plug-in learns about the host, and the IAM token refresh.
#include "sdk/plugin/plugin_context.h"

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/iam.h"
#include "sdk/halvex/authentication/token.h"
#include "sdk/halvex/authentication/uaa.h"
#include "sdk/halvex/configuration/config_helpers/helpers.h"
#include "sdk/halvex/configuration/core_config/repository.h"
#include "sdk/halvex/trace/secrets.h"

namespace corvel::sdk::plugin {
namespace core_config = configuration::core_config;
using platform::Error;
using platform::Result;

namespace {

// Writes straight to descriptor 2 and loops because write may take only part of the text; a failed
// or zero-length write gives up, so the exit with status 2 still happens.
void StopProcess(const std::string& message) {
  std::string line = message + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(2, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  std::exit(2);
}

// Splits on every dot and keeps empty pieces: "1..2" gives "1", "" and "2", and "" gives one empty
// piece.
std::vector<std::string> SplitVersion(std::string_view v) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = v.find('.', start);
    // For the last piece dot is npos, which as a length takes the rest of the text.
    parts.emplace_back(v.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// A decimal integer part; anything else counts 0.
long long VersionPart(const std::vector<std::string>& parts, size_t i) {
  if (i >= parts.size()) return 0;
  const std::string& p = parts[i];
  // One leading sign character is allowed; stoll reads it below.
  size_t at = (!p.empty() && (p[0] == '+' || p[0] == '-')) ? 1 : 0;
  // At most 18 digits always fit a long long, so stoll cannot overflow; longer parts, like a bare
  // sign, count 0.
  if (at == p.size() || p.size() - at > 18) return 0;
  for (size_t k = at; k < p.size(); ++k) {
    if (p[k] < '0' || p[k] > '9') return 0;
  }
  return std::stoll(p);
}

// A token the context hands out, read from the configuration or given by a
// renewal, is a secret of the process: every text the program shows masks it.
std::string Held(std::string token) {
  // Registers on each call, so a token changed since the last read is masked too.
  trace::RegisterSecret(token);
  return token;
}

rest::Client TokenClient(const std::shared_ptr<platform::HttpTransport>& http,
                         int32_t http_timeout) {
  // Each refresh gets a new client on the given transport, with the same time-out as the whole
  // renewal.
  rest::Client client = rest::NewClient();
  client.HTTPClient = http;
  client.Timeout = RefreshTimeout(http_timeout);
  return client;
}

class CFContextImpl final : public CFContext {
 public:
  // Keeps a reference to the host configuration owned by the context, so it must not outlive it;
  // each call reads the CF section anew through cf().
  CFContextImpl(core_config::ReadWriter& config, std::shared_ptr<platform::HttpTransport> http)
      : config_(config), http_(std::move(http)) {}

  std::string APIEndpoint() override { return cf().APIEndpoint(); }
  std::string APIVersion() override { return cf().APIVersion(); }
  models::OrganizationFields CurrentOrganization() override { return cf().CurrentOrganization(); }
  models::SpaceFields CurrentSpace() override { return cf().CurrentSpace(); }
  std::string DopplerEndpoint() override { return cf().DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return cf().HasAPIEndpoint(); }
  bool HasTargetedOrganization() override { return cf().HasTargetedOrganization(); }
  bool HasTargetedSpace() override { return cf().HasTargetedSpace(); }
  bool IsLoggedIn() override { return cf().IsLoggedIn(); }
  std::string UAAEndpoint() override { return cf().UAAEndpoint(); }
  std::string UAARefreshToken() override { return Held(cf().UAARefreshToken()); }
  std::string UAAToken() override { return Held(cf().UAAToken()); }
  std::string UserEmail() override { return cf().UserEmail(); }
  std::string UserGUID() override { return cf().UserGUID(); }
  std::string Username() override { return cf().Username(); }

  Result<std::string> RefreshUAAToken() override {
    if (!cf().HasAPIEndpoint()) return Error("CF API endpoint is not set");
    auto repo = authentication::NewUAARepository({cf().AuthenticationEndpoint(), "", ""},
                                                 TokenClient(http_, config_.HTTPTimeout()));
    auto token = repo->RefreshToken(cf().UAARefreshToken());
    if (!token.ok()) return token.error();
    // An answer without an access token is refused before anything is stored.
    if (token->AccessToken.empty()) {
      return Error("the UAA service answered without an access token");
    }
    std::string text = token->Text();
    // The full token text is stored, and the refresh token only when the service sent one, so an
    // empty one never replaces the old.
    cf().SetUAAToken(text);
    if (!token->RefreshToken.empty()) cf().SetUAARefreshToken(token->RefreshToken);
    return text;
  }

 private:
  core_config::CFConfig& cf() { return config_.CFConfig(); }

  core_config::ReadWriter& config_;
  std::shared_ptr<platform::HttpTransport> http_;
};

class PluginContextImpl final : public PluginContext {
 public:
  PluginContextImpl(std::unique_ptr<core_config::ReadWriter> config,
                    std::unique_ptr<PluginConfigStore> plugin_config, std::string plugin_path,
                    const halvex::Environment& env, std::shared_ptr<platform::HttpTransport> http,
                    platform::Clock& clock)
      : config_(std::move(config)),
        cf_(*config_, http),
        plugin_config_(std::move(plugin_config)),
        plugin_path_(std::move(plugin_path)),
        env_(env),
        http_(std::move(http)),
        clock_(clock) {}

  std::string APIEndpoint() override {
    // SDKVersion "0.1.10" compares as 0, 1, 10 against 0, 1, 1 and takes the host endpoint; an
    // empty version splits to one 0 part, compares below, and takes the CF one.
    if (CompareVersion(config_->SDKVersion(), "0.1.1") >= 0) return config_->APIEndpoint();
    return config_->CFConfig().APIEndpoint();
  }
  CFContext& CF() override { return cf_; }
  std::string CLIName() override {
    std::string name = Var("HALVEX_CLI");
    return name.empty() ? "hx" : name;
  }
  std::string CloudName() override { return config_->CloudName(); }
  std::string CloudType() override { return config_->CloudType(); }
  std::string ColorEnabled() override {
    return EnvFirst({"ORVANECLOUD_COLOR", "HALVEX_COLOR"}, config_->ColorEnabled());
  }
  std::string CommandNamespace() override { return Var("HALVEX_PLUGIN_NAMESPACE"); }
  std::string ConsoleEndpoint() override { return config_->ConsoleEndpoint(); }
  models::Account CurrentAccount() override { return config_->CurrentAccount(); }
  models::Region CurrentRegion() override { return config_->CurrentRegion(); }
  models::ResourceGroup CurrentResourceGroup() override { return config_->CurrentResourceGroup(); }
  int32_t HTTPTimeout() override { return config_->HTTPTimeout(); }
  // Follows the same version choice as APIEndpoint.
  bool HasAPIEndpoint() override { return !APIEndpoint().empty(); }
  bool HasTargetedAccount() override { return config_->HasTargetedAccount(); }
  bool HasTargetedCF() override { return config_->HasTargetedCF(); }
  bool HasTargetedResourceGroup() override { return config_->HasTargetedResourceGroup(); }
  std::string IAMEndpoint() override { return config_->IAMEndpoint(); }
  std::string IAMRefreshToken() override { return Held(config_->IAMRefreshToken()); }
  std::string IAMToken() override { return Held(config_->IAMToken()); }
  std::string IMSAccountID() override { return config_->IMSAccountID(); }
  bool IsLoggedIn() override { return config_->IsLoggedIn(); }
  bool IsSSLDisabled() override { return config_->IsSSLDisabled(); }
  std::string Locale() override { return config_->Locale(); }
  sdk::plugin::PluginConfig& PluginConfig() override { return *plugin_config_; }
  std::string PluginDirectory() override { return plugin_path_; }
  std::string Trace() override {
    const std::string named = halvex::TraceEnv().Get(env_);
    return named.empty() ? config_->Trace() : named;
  }
  std::optional<file_helpers::Writers> TraceNamedBy() override {
    // Mirrors Trace: when the environment names the setting, no file writer named it.
    if (!halvex::TraceEnv().Get(env_).empty()) return std::nullopt;
    return config_->Writers();
  }
  std::string UserEmail() override { return config_->UserEmail(); }
  bool VersionCheckEnabled() override { return !config_->CheckCLIVersionDisabled(); }

  Result<std::string> RefreshIAMToken() override {
    // IAM_ENDPOINT, when set and not empty, overrides the endpoint stored with the pair.
    const std::string named = Var("IAM_ENDPOINT");
    if (named.empty() && config_->IAMEndpoint().empty()) return Error("IAM endpoint is not set");

    // Read once so the lock wait and the HTTP client share one bound.
    const int32_t http_timeout = config_->HTTPTimeout();
    // Another process that renewed first has stored a pair other than the
    // one this process read at its start.
    const std::string held = config_->IAMToken();
    // A stored pair counts as good by its recorded times against the context's clock, so tests can
    // set the clock through ContextSeams.
    const core_config::IAMTokenPairHolds holds = [&](const core_config::IAMTokenPair& stored) {
      return authentication::StoredTokenTimesHold(stored.token, clock_.Now().unix_seconds);
    };
    using Renewed = std::optional<core_config::IAMTokenPair>;
    // The callback receives the pair as stored under the lock, which may differ from what this
    // process read before.
    auto renewed = config_->RenewIAMTokens(
        RefreshTimeout(http_timeout),
        [&](const core_config::StoredIAMTokens& stored,
            const std::function<platform::Status()>& ready) -> Result<Renewed> {
          // A different token that still holds means another process already renewed: no new pair,
          // and the service is not called. A stored token equal to held is renewed even if its
          // times still hold.
          if (stored.token != held && holds(stored)) return Renewed();
          // The service that the file holding the pair names.
          const std::string endpoint = named.empty() ? stored.endpoint : named;
          if (endpoint.empty()) return Error("IAM endpoint is not set");
          // The service may retire the stored refresh token: not asked where
          // the pair it gives could not be saved.
          if (platform::Status readied = ready(); !readied.ok()) return readied.error();
          // The token service is reached under /identity/token of the chosen endpoint.
          auto repo = authentication::NewIAMAuthRepository({endpoint + "/identity/token", "", ""},
                                                           TokenClient(http_, http_timeout));
          auto token = repo->RefreshToken(stored.refresh_token);
          // A failed request returns before any new pair exists.
          if (!token.ok()) return token.error();
          // An answer the next command would refuse is no renewal: the stored
          // pair, refresh token included, stays as it was. One without a
          // refresh token keeps the stored refresh token.
          if (platform::Status storable = token->CheckStorable(); !storable.ok()) {
            return Error("the IAM token service answered " + storable.error().message);
          }
          // The pair carries IAMText, the form IAMToken() shows, together with the refresh token
          // the service gave.
          return Renewed(core_config::IAMTokenPair{token->IAMText(), token->RefreshToken});
        },
        holds);
    if (!renewed.ok()) return renewed.error();
    // Registered as a secret before being handed to the plug-in.
    return Held(renewed->token);
  }

 private:
  // A variable set to the empty text reads the same as an unset one.
  std::string Var(const std::string& name) const { return env_.Lookup(name).value_or(""); }
  std::string EnvFirst(std::vector<std::string> names, std::string fallback) const {
    // An empty result, whether or not the environment set it, yields the fallback.
    std::string v = halvex::Env(std::move(names)).Get(env_);
    return v.empty() ? fallback : v;
  }

  // Declared before cf_, which is built from *config_: members initialise in declaration order, so
  // moving this below cf_ would hand cf_ a reference through a still-empty pointer.
  std::unique_ptr<core_config::ReadWriter> config_;
  CFContextImpl cf_;
  std::unique_ptr<PluginConfigStore> plugin_config_;
  std::string plugin_path_;
  // Only referenced: the environment and clock given through ContextSeams must outlive the
  // context.
  const halvex::Environment& env_;
  std::shared_ptr<platform::HttpTransport> http_;
  platform::Clock& clock_;
};

}  // namespace

int CompareVersion(std::string_view a, std::string_view b) {
  auto pa = SplitVersion(a);
  auto pb = SplitVersion(b);
  // The shorter text is padded with 0 parts, so "1.2" equals "1.2.0", and "1.10" is above "1.9".
  size_t n = std::max(pa.size(), pb.size());
  for (size_t i = 0; i < n; ++i) {
    long long x = VersionPart(pa, i);
    long long y = VersionPart(pb, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::chrono::milliseconds RefreshTimeout(int32_t http_timeout_seconds) {
  // Seconds convert to milliseconds: 20 gives 20000; 0 or a negative setting gives kRenewalBound.
  if (http_timeout_seconds > 0) return std::chrono::seconds(http_timeout_seconds);
  return core_config::kRenewalBound;
}

std::unique_ptr<PluginContext> InitPluginContext(const std::string& name, ContextSeams seams) {
  const halvex::Environment& env = seams.env ? *seams.env : halvex::ProcessEnvironment();
  // An empty stop function falls back to StopProcess for both handlers below.
  auto stop = seams.stop ? seams.stop : StopProcess;
  auto config = core_config::NewCoreConfig(
      [stop](const Error& e) { stop("configuration error: " + e.message); }, env);
  // The directory is computed now, while the file itself is read only at the store's first use.
  std::string dir = configuration::config_helpers::PluginDir(name, env);
  // Empty when no home folder is known: the load then fails cleanly instead
  // of reaching "/config.json".
  auto plugin_config =
      LoadPluginConfigFromPath(configuration::config_helpers::PluginConfigFilePath(name, env),
                               [stop](const Error& e) { stop(e.message); });
  // A null transport is passed on unchanged; a null clock becomes the system clock.
  return std::make_unique<PluginContextImpl>(std::move(config), std::move(plugin_config),
                                             std::move(dir), env, std::move(seams.http),
                                             seams.clock ? *seams.clock : platform::SystemClock());
}

}  // namespace corvel::sdk::plugin
