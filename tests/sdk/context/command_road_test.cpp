// The command road: context for the plug-in's name, SDK locale switch, then Run.
#include "sdk/plugin/command_road.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/i18n/i18n.h"
#include "sdk/plugin/plugin_context.h"
#include "support/harness.h"

namespace corvel::sdk::plugin {
namespace {
using test::TestHome;

// Counts its calls and records what Run received, including a translated string, so the test can
// see which locale was active while Run ran.
struct StubPlugin : Plugin {
  PluginMetadata GetMetadata() override {
    ++metadata_calls;
    PluginMetadata m;
    m.Name = "corvel";
    return m;
  }
  int Run(PluginContext& context, const std::vector<std::string>& args) override {
    ++runs;
    got_args = args;
    failed_marker = i18n::T("FAILED");
    plugin_dir = context.PluginDirectory();
    return 0;
  }
  int metadata_calls = 0;
  int runs = 0;
  std::vector<std::string> got_args;
  std::string failed_marker;
  std::string plugin_dir;
};

struct CommandRoadTest : ::testing::Test {
  // RunCommandRoad is given no environment, so the temporary home is set on the process itself.
  void SetUp() override { setenv("HALVEX_HOME", home.path().c_str(), 1); }
  void TearDown() override {
    unsetenv("HALVEX_HOME");
    // Restores English so the locale switched by the road does not carry into later tests.
    i18n::SetTranslator(i18n::English());
  }
  TestHome home;
};

TEST_F(CommandRoadTest, ArgumentsReachRunUnchangedInTheHostLocale) {
  home.WriteConfig({{"Locale", "de_DE"}});
  const std::vector<std::vector<std::string>> cases = {
      {"SendMetadata", "extra"}, {"sendmetadata"}, {}, {"vpcs", "--json"}};
  for (const auto& args : cases) {
    StubPlugin plugin;
    EXPECT_EQ(RunCommandRoad(plugin, args), 0);
    EXPECT_EQ(plugin.metadata_calls, 1);
    EXPECT_EQ(plugin.runs, 1);
    EXPECT_EQ(plugin.got_args, args);
    // The host locale de_DE is applied before Run, so i18n::T("FAILED") already returns the German
    // text.
    EXPECT_EQ(plugin.failed_marker, "FEHLGESCHLAGEN");
    EXPECT_EQ(plugin.plugin_dir, home.path() + "/.halvex/plugins/corvel");
  }
}

TEST_F(CommandRoadTest, UndecodableConfigurationStopsWithStatusTwo) {
  // The threadsafe style re-executes the test binary to run the statement, rather than running it
  // in a forked copy of the current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string broken = "{\"Locale\": \"de_DE\",";
  home.WriteConfigText(broken);
  StubPlugin plugin;
  // The child process must exit with status 2 and print a message that starts with "configuration
  // error: ".
  EXPECT_EXIT(RunCommandRoad(plugin, {"vpcs"}), ::testing::ExitedWithCode(2),
              "^configuration error: ");
  // The undecodable file is left exactly as it was written.
  EXPECT_EQ(home.ReadConfigText(), broken);
  // Checked in the parent, whose plugin object was never used: the statement ran in the child, on
  // the child's own copy.
  EXPECT_EQ(plugin.runs, 0);
}

}  // namespace
}  // namespace corvel::sdk::plugin
