// The plug-in context: what a running plug-in learns about the host, and the IAM token refresh.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "platform/http.h"
#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/models/models.h"
#include "sdk/plugin/plugin_config.h"

namespace corvel::sdk::plugin {

// The CF side of the host's login, as the context shows it.
class CFContext {
 public:
  virtual ~CFContext() = default;
  virtual std::string APIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual models::OrganizationFields CurrentOrganization() = 0;
  virtual models::SpaceFields CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedOrganization() = 0;
  virtual bool HasTargetedSpace() = 0;
  virtual bool IsLoggedIn() = 0;
  // Renews the UAA token and stores it in the CF configuration; gives the
  // stored token text.
  virtual platform::Result<std::string> RefreshUAAToken() = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual std::string UAAToken() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
};

// Every operation reads the environment or the configuration stores at the
// moment it is called; nothing is cached here.
class PluginContext {
 public:
  virtual ~PluginContext() = default;
  // The host's APIEndpoint when its SDKVersion is 0.1.1 or above, else the CF one.
  virtual std::string APIEndpoint() = 0;
  virtual CFContext& CF() = 0;
  // HALVEX_CLI, else "hx".
  virtual std::string CLIName() = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  // ORVANECLOUD_COLOR, else HALVEX_COLOR, else the host setting.
  virtual std::string ColorEnabled() = 0;
  // HALVEX_PLUGIN_NAMESPACE; "" when unset.
  virtual std::string CommandNamespace() = 0;
  virtual std::string ConsoleEndpoint() = 0;
  virtual models::Account CurrentAccount() = 0;
  virtual models::Region CurrentRegion() = 0;
  virtual models::ResourceGroup CurrentResourceGroup() = 0;
  // Whole seconds, the host setting alone.
  virtual int32_t HTTPTimeout() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedAccount() = 0;
  virtual bool HasTargetedCF() = 0;
  virtual bool HasTargetedResourceGroup() = 0;
  virtual std::string IAMEndpoint() = 0;
  virtual std::string IAMRefreshToken() = 0;
  // As stored: the token type word, a blank and the access token.
  virtual std::string IAMToken() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool IsSSLDisabled() = 0;
  virtual std::string Locale() = 0;
  // The plug-in's key/value store made with the context.
  virtual sdk::plugin::PluginConfig& PluginConfig() = 0;
  virtual std::string PluginDirectory() = 0;
  // Renews the IAM access token through the IAM token service and stores the
  // new token and refresh token in the host configuration. Gives the stored
  // token text. On failure nothing is stored. Processes sharing the host
  // configuration renew one at a time, under a lock on it waited for as long
  // as the refresh itself may take (RefreshTimeout; then a failure of kind
  // file_helpers::kLockHeld); one that finds a token another process has
  // stored meanwhile, still good, takes it and asks the service nothing.
  // Where the renewed pair could not be saved, the service is not asked
  // (a failure of kind file_helpers::kCannotSave).
  virtual platform::Result<std::string> RefreshIAMToken() = 0;
  // ORVANECLOUD_TRACE, else HALVEX_TRACE, else the host setting.
  virtual std::string Trace() = 0;
  // Who named Trace(): whoever could have written the host configuration
  // file, where the setting is that file's; none where the environment
  // names it.
  virtual std::optional<file_helpers::Writers> TraceNamedBy() = 0;
  virtual std::string UserEmail() = 0;
  virtual bool VersionCheckEnabled() = 0;
};

// Compares two dotted version texts part by part as decimal integers (a
// missing or non-numeric part counts 0). Negative, zero or positive.
int CompareVersion(std::string_view a, std::string_view b);

// What the context reaches outside the configuration stores; tests replace them.
struct ContextSeams {
  // The process environment by default.
  const halvex::Environment* env = nullptr;
  // Transport of the token refresh; null: the platform's shared default client.
  std::shared_ptr<platform::HttpTransport> http;
  // Tells whether a token found stored is still good; null: the system clock.
  platform::Clock* clock = nullptr;
  // Stops the process: called with "configuration error: <cause>" when a host
  // or CF document cannot be loaded or saved, and with the bare cause when
  // the plug-in's key/value file cannot be loaded. The default writes the
  // text and a line feed to standard error and ends the process with status 2.
  std::function<void(const std::string& message)> stop;
};

// The bound of one token refresh: the host's HTTP time-out when above 0,
// else 30 seconds.
std::chrono::milliseconds RefreshTimeout(int32_t http_timeout_seconds);

// Builds the context for the plug-in of that name over the host
// configuration folder. Nothing is read yet.
std::unique_ptr<PluginContext> InitPluginContext(const std::string& name, ContextSeams seams = {});

}  // namespace corvel::sdk::plugin
