// Home folder and configuration folder rules.
#include "sdk/halvex/configuration/config_helpers/helpers.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace corvel::sdk::configuration::config_helpers {
namespace {

using halvex::MapEnvironment;

// In each case, vars are the environment variables set, password_home is what the password
// database gives (empty means none), and want is the expected home.
struct HomeCase {
  const char* name;
  std::map<std::string, std::string> vars;
  std::string password_home;
  std::string want;
};

// Each case pits one source against a later one. ORVANECLOUD_HOME beats HALVEX_HOME, and HOMEDRIVE
// and USERPROFILE beat HOME. An empty variable counts as unset. HOMEDRIVE "C:" plus HOMEPATH
// "\Users\x" gives "C:\Users\x". With no source at all, the result is empty.
TEST(HomeDirTest, FollowsTheVariablesInOrderAndNeverTheWorkingFolder) {
  const HomeCase cases[] = {
      {"newer home wins",
       {{"ORVANECLOUD_HOME", "/a"}, {"HALVEX_HOME", "/b"}, {"HOME", "/h"}},
       "/p",
       "/a"},
      {"empty newer home is unset", {{"ORVANECLOUD_HOME", ""}, {"HALVEX_HOME", "/b"}}, "/p", "/b"},
      {"drive without path", {{"HOMEDRIVE", "C:"}, {"HOME", "/h"}}, "/p", "C:"},
      {"drive and path joined without separator",
       {{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\x"}},
       "",
       "C:\\Users\\x"},
      {"user profile", {{"USERPROFILE", "/u"}, {"HOME", "/h"}}, "/p", "/u"},
      {"HOME after the others", {{"HOME", "/h"}}, "/p", "/h"},
      {"password database last", {}, "/p", "/p"},
      {"nothing known", {}, "", ""},
  };
  for (const HomeCase& c : cases) {
    MapEnvironment env(c.vars, c.password_home);
    EXPECT_EQ(HomeDir(env), c.want) << c.name;
  }
}

// With no variables and no password home, every derived path is empty instead of a relative one
// such as ".halvex/config.json". A relative path would land in the working folder.
TEST(HomeDirTest, UnknownHomeGivesNoPathsRatherThanRelativeOnes) {
  MapEnvironment env;
  EXPECT_EQ(ConfigDir(env), "");
  EXPECT_EQ(ConfigFilePath(env), "");
  EXPECT_EQ(CFConfigFilePath(env), "");
  EXPECT_EQ(PluginDir("corvel", env), "");
  EXPECT_EQ(PluginConfigFilePath("corvel", env), "");
}

struct FolderCase {
  const char* name;
  std::vector<std::string> folders;  // made in the home first
  std::vector<std::string> files;
  std::string want;  // relative to the home
};

// .orvanecloud is chosen whenever an entry by that name exists, even a plain file. Otherwise
// .halvex is used, even when it does not exist yet.
TEST(ConfigDirTest, PrefersTheNewerFolderWhenItExists) {
  const FolderCase cases[] = {
      {"neither exists", {}, {}, ".halvex"},
      {"only the older one", {".halvex"}, {}, ".halvex"},
      {"both exist", {".halvex", ".orvanecloud"}, {}, ".orvanecloud"},
      {"newer one is a plain file", {".halvex"}, {".orvanecloud"}, ".orvanecloud"},
  };
  for (const FolderCase& c : cases) {
    test::TempDir home;
    // Writing a keep file inside each folder is what makes the folder exist.
    for (const std::string& f : c.folders) home.WriteFile(f + "/keep", "");
    for (const std::string& f : c.files) home.WriteFile(f, "");
    // The trailing slash on the home checks that joining does not double the separator.
    MapEnvironment env({{"HALVEX_HOME", home.path() + "/"}});
    EXPECT_EQ(ConfigDir(env), home.Join(c.want)) << c.name;
    EXPECT_EQ(ConfigFilePath(env), home.Join(c.want + "/config.json")) << c.name;
    EXPECT_EQ(CFConfigFilePath(env), home.Join(c.want + "/.cf/config.json")) << c.name;
    EXPECT_EQ(PluginDir("corvel", env), home.Join(c.want + "/plugins/corvel")) << c.name;
    EXPECT_EQ(PluginConfigFilePath("corvel", env),
              home.Join(c.want + "/plugins/corvel/config.json"))
        << c.name;
  }
}

// The home is cleaned lexically. Repeated slashes collapse, "." is removed, ".." removes the
// element before it, and ".x" stays a name. Relative homes stay relative with a leading ".." kept,
// "C:" is a plain element, and slashes alone become "/".
TEST(ConfigFilePathTest, CleansTheHomeAsAPathJoinDoes) {
  const std::pair<const char*, const char*> cases[] = {
      {"/h", "/h/.halvex/config.json"},       {"/h/", "/h/.halvex/config.json"},
      {"/h//x", "/h/x/.halvex/config.json"},  {"/h/./x", "/h/x/.halvex/config.json"},
      {"/h/../x", "/x/.halvex/config.json"},  {"/h/x/.", "/h/x/.halvex/config.json"},
      {"/h/.x", "/h/.x/.halvex/config.json"}, {"rel/h", "rel/h/.halvex/config.json"},
      {"../up", "../up/.halvex/config.json"}, {"C:", "C:/.halvex/config.json"},
      {"/", "/.halvex/config.json"},          {"//", "/.halvex/config.json"},
      {"///", "/.halvex/config.json"},
  };
  for (const auto& [home, want] : cases) {
    MapEnvironment env(std::map<std::string, std::string>{{"HALVEX_HOME", home}});
    EXPECT_EQ(ConfigFilePath(env), want) << home;
  }
}

}  // namespace
}  // namespace corvel::sdk::configuration::config_helpers
