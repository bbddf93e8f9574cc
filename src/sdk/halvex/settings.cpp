// Built-in client credentials and addresses, with their environment overrides.
#include "sdk/halvex/settings.h"

#include "sdk/halvex/env.h"

namespace corvel::sdk::halvex {

namespace {

// An environment variable that is set but empty counts as missing and gives the fallback, the same
// as an unset one.
std::string SettingOr(const char* name, std::string fallback) {
  std::optional<std::string> value = ProcessEnvironment().Lookup(name);
  if (value && !value->empty()) return *value;
  return fallback;
}

}  // namespace

const Settings& BuiltinSettings() {
  // Static local: the environment is read once, at the first call, so later changes to these
  // variables are never seen.
  static const Settings settings{
      SettingOr("CORVEL_IAM_CLIENT_ID", "hx"),
      SettingOr("CORVEL_IAM_CLIENT_SECRET", "hx"),
      SettingOr("CORVEL_UAA_CLIENT_ID", "cf"),
      SettingOr("CORVEL_UAA_CLIENT_SECRET", ""),
      SettingOr("CORVEL_CF_PLUGIN_REPO_URL", "https://plugins.cloudfoundry.org"),
  };
  return settings;
}

}  // namespace corvel::sdk::halvex
