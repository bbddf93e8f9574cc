// A plug-in context whose token, trace setting and refresh the test sets.
#pragma once

#include <functional>
#include <string>

#include "sdk/plugin/plugin_context.h"

namespace corvel::test {

class FakeContext : public sdk::plugin::PluginContext {
 public:
  std::string token;
  std::string trace;
  int refreshes = 0;
  // Gives the new stored token, or an error.
  std::function<platform::Result<std::string>()> refresh = [] {
    return platform::Result<std::string>(platform::Error("no IAM endpoint"));
  };

  std::string IAMToken() override { return token; }
  std::string Trace() override { return trace; }
  std::optional<sdk::file_helpers::Writers> TraceNamedBy() override { return std::nullopt; }
  platform::Result<std::string> RefreshIAMToken() override {
    ++refreshes;
    auto r = refresh();
    if (r.ok()) token = *r;
    return r;
  }

  std::string APIEndpoint() override { return ""; }
  sdk::plugin::CFContext& CF() override { std::abort(); }
  std::string CLIName() override { return "hx"; }
  std::string CloudName() override { return ""; }
  std::string CloudType() override { return ""; }
  std::string ColorEnabled() override { return ""; }
  std::string CommandNamespace() override { return ""; }
  std::string ConsoleEndpoint() override { return ""; }
  sdk::models::Account CurrentAccount() override { return {}; }
  sdk::models::Region CurrentRegion() override { return {}; }
  sdk::models::ResourceGroup CurrentResourceGroup() override { return {}; }
  int32_t HTTPTimeout() override { return 0; }
  bool HasAPIEndpoint() override { return false; }
  bool HasTargetedAccount() override { return false; }
  bool HasTargetedCF() override { return false; }
  bool HasTargetedResourceGroup() override { return false; }
  std::string IAMEndpoint() override { return ""; }
  std::string IAMRefreshToken() override { return ""; }
  std::string IMSAccountID() override { return ""; }
  bool IsLoggedIn() override { return !token.empty(); }
  bool IsSSLDisabled() override { return false; }
  std::string Locale() override { return ""; }
  sdk::plugin::PluginConfig& PluginConfig() override { std::abort(); }
  std::string PluginDirectory() override { return ""; }
  std::string UserEmail() override { return ""; }
  bool VersionCheckEnabled() override { return false; }
};

}  // namespace corvel::test
