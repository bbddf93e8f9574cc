// The host's environment-variable lists.
#include "sdk/halvex/env.h"

#include <gtest/gtest.h>

namespace corvel::sdk::halvex {
namespace {

// The cases check the order of the names. When both are set, the ORVANECLOUD_ name wins. An empty
// value counts as unset, so "newer empty" falls through to HALVEX_TRACE. When only the older name
// is set, its value is used, and with neither set Get returns an empty string.
TEST(EnvTest, GetGivesTheFirstNonEmptyValue) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> vars;
    std::string want;
  };
  const Case cases[] = {
      {"both set", {{"ORVANECLOUD_TRACE", "a"}, {"HALVEX_TRACE", "b"}}, "a"},
      {"newer empty", {{"ORVANECLOUD_TRACE", ""}, {"HALVEX_TRACE", "true"}}, "true"},
      {"only older", {{"HALVEX_TRACE", "/tmp/t"}}, "/tmp/t"},
      {"none", {}, ""},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.vars);
    EXPECT_EQ(TraceEnv().Get(env), c.want) << c.name;
  }
}

// Set writes one value under every name in the list, so both the newer and the older variable read
// back "/h" afterwards.
TEST(EnvTest, SetSetsEveryName) {
  MapEnvironment env;
  ASSERT_TRUE(HomeEnv().Set("/h", env).ok());
  EXPECT_EQ(env.Lookup("ORVANECLOUD_HOME"), "/h");
  EXPECT_EQ(env.Lookup("HALVEX_HOME"), "/h");
}

// Every list is expected to hold exactly two names, the ORVANECLOUD_ name first and then the
// HALVEX_ name, both ending in the same suffix. For example, CLINameEnv gives ORVANECLOUD_CLI and
// then HALVEX_CLI.
TEST(EnvTest, ListsPairTheNewerNameWithTheOlder) {
  const std::pair<const Env*, const char*> lists[] = {
      {&TraceEnv(), "TRACE"},
      {&ColorEnv(), "COLOR"},
      {&VersionCheckEnv(), "VERSION_CHECK"},
      {&AnalyticsEnv(), "ANALYTICS"},
      {&HTTPTimeoutEnv(), "HTTP_TIMEOUT"},
      {&APIKeyEnv(), "API_KEY"},
      {&HomeEnv(), "HOME"},
      {&CLINameEnv(), "CLI"},
      {&PluginNamespaceEnv(), "PLUGIN_NAMESPACE"},
  };
  for (const auto& [env, suffix] : lists) {
    EXPECT_EQ(env->names(), (std::vector<std::string>{std::string("ORVANECLOUD_") + suffix,
                                                      std::string("HALVEX_") + suffix}));
  }
}

}  // namespace
}  // namespace corvel::sdk::halvex
