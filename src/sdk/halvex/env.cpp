// The host's environment-variable lists and the process environment.
#include "sdk/halvex/env.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::sdk::halvex {

using platform::Error;
using platform::Status;

namespace {

class ProcessEnv : public Environment {
 public:
  std::optional<std::string> Lookup(const std::string& name) const override {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // The value is copied at once, because a later setenv may invalidate the pointer that getenv
    // returned.
    return std::string(value);
  }

  Status Set(const std::string& name, const std::string& value) override {
    // The overwrite argument 1 replaces any existing value; the failure text is taken from errno.
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) {
      return Error("cannot set " + name + ": " + std::strerror(errno));
    }
    return {};
  }

  std::string PasswordDatabaseHome() const override {
    // The home comes from the password entry of the real user id; it is empty when no entry is
    // found.
    const std::optional<file_helpers::UserEntry> entry = file_helpers::LookUpUser(::getuid());
    return entry ? entry->home : std::string();
  }
};

}  // namespace

Environment& ProcessEnvironment() {
  // As a function-local static, it is built on the first call and shared by every later caller.
  static ProcessEnv env;
  return env;
}

std::optional<std::string> MapEnvironment::Lookup(const std::string& name) const {
  auto it = vars_.find(name);
  // An unset name yields nullopt, while a name set to "" yields an empty string, so the two stay
  // distinct here.
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

Status MapEnvironment::Set(const std::string& name, const std::string& value) {
  vars_[name] = value;
  return {};
}

std::string Env::Get(const Environment& env) const {
  for (const std::string& name : names_) {
    std::optional<std::string> value = env.Lookup(name);
    // An empty value counts as unset. With ORVANECLOUD_TRACE="" and HALVEX_TRACE="true", the
    // result is "true".
    if (value && !value->empty()) return *value;
  }
  return {};
}

Status Env::Set(const std::string& value, Environment& env) const {
  for (const std::string& name : names_) {
    Status s = env.Set(name, value);
    // Names set before the failing one keep their new value.
    if (!s.ok()) return s;
  }
  return {};
}

// String-literal concatenation builds both names, so TraceEnv gives {"ORVANECLOUD_TRACE",
// "HALVEX_TRACE"}, newer first, built once per function.
#define CORVEL_ENV_LIST(Function, suffix)                            \
  const Env& Function() {                                            \
    static const Env env({"ORVANECLOUD_" suffix, "HALVEX_" suffix}); \
    return env;                                                      \
  }

CORVEL_ENV_LIST(TraceEnv, "TRACE")
CORVEL_ENV_LIST(ColorEnv, "COLOR")
CORVEL_ENV_LIST(VersionCheckEnv, "VERSION_CHECK")
CORVEL_ENV_LIST(AnalyticsEnv, "ANALYTICS")
CORVEL_ENV_LIST(HTTPTimeoutEnv, "HTTP_TIMEOUT")
CORVEL_ENV_LIST(APIKeyEnv, "API_KEY")
CORVEL_ENV_LIST(HomeEnv, "HOME")
CORVEL_ENV_LIST(CLINameEnv, "CLI")
CORVEL_ENV_LIST(PluginNamespaceEnv, "PLUGIN_NAMESPACE")

#undef CORVEL_ENV_LIST

}  // namespace corvel::sdk::halvex
