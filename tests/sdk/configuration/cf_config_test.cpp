// The CF configuration document and its store, through a temporary home.
#include "sdk/halvex/configuration/core_config/cf_config.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/tokens.h"

namespace corvel::sdk::configuration::core_config {
namespace {

// A CF document made while its file was missing.
constexpr char kNewDocument[] = R"({
  "ConfigVersion": 3,
  "Target": "",
  "APIVersion": "",
  "AuthorizationEndpoint": "",
  "LoggregatorEndpoint": "",
  "DopplerEndpoint": "",
  "UaaEndpoint": "",
  "RoutingAPIEndpoint": "",
  "AccessToken": "",
  "RefreshToken": "",
  "UAAOAuthClient": "cf",
  "UAAOAuthClientSecret": "",
  "SSHOAuthClient": "",
  "OrganizationFields": {
    "GUID": "",
    "Name": "",
    "QuotaDefinition": {
      "name": "",
      "memory_limit": 0,
      "instance_memory_limit": 0,
      "total_routes": 0,
      "total_services": 0,
      "non_basic_services_allowed": false,
      "app_instance_limit": 0
    }
  },
  "SpaceFields": {
    "GUID": "",
    "Name": "",
    "AllowSSH": false
  },
  "SSLDisabled": false,
  "AsyncTimeout": 0,
  "Trace": "",
  "ColorEnabled": "",
  "Locale": "",
  "PluginRepos": [
    {
      "Name": "CF-Community",
      "URL": "https://plugins.cloudfoundry.org"
    }
  ],
  "MinCLIVersion": "",
  "MinRecommendedCLIVersion": ""
})";

// Each test gets a fresh temporary home. Its store callback collects every reported error message
// into errors_, so a test can check that nothing was reported.
class CFConfigTest : public ::testing::Test {
 protected:
  // This path is relative to the temporary home. When the file is missing, its folder .halvex/.cf
  // is created with mode 0700, as the first test checks.
  static constexpr char kPath[] = ".halvex/.cf/config.json";

  // Every call builds a separate store over a DiskPersistor at kPath, which reads the file as it
  // is at that moment. Calling it twice shows what a later load finds.
  std::unique_ptr<CFConfigStore> NewStore() {
    return std::make_unique<CFConfigStore>(
        std::make_unique<DiskPersistor>(home_.Join(kPath)),
        [this](const platform::Error& e) { errors_.push_back(e.message); });
  }
  void WriteFile(const std::string& text) { home_.WriteFile(kPath, text); }
  std::string ReadFile() { return home_.ReadFile(kPath); }

  test::TempDir home_;
  std::vector<std::string> errors_;
};

// When the file is missing, building the store and doing one read writes kNewDocument byte for
// byte. That document includes UAAOAuthClient "cf" and the community plugin repository.
TEST_F(CFConfigTest, MissingFileIsCreatedWithVersion3AndTheCommunityRepository) {
  auto store = NewStore();
  EXPECT_EQ(store->UserEmail(), "");
  EXPECT_EQ(ReadFile(), kNewDocument);
  EXPECT_EQ(home_.Mode(".halvex/.cf"), 0700);
  EXPECT_TRUE(errors_.empty());
}

// An existing version-3 file that has no PluginRepos does not get the community entry. After the
// full write that SetLocale makes, the key is written as null, and the stored Target is kept.
TEST_F(CFConfigTest, ExistingFileWithoutRepositoriesGetsNone) {
  WriteFile(R"({"ConfigVersion": 3, "Target": "https://api.cf"})");
  auto store = NewStore();
  store->SetLocale("de_DE");
  std::string text = ReadFile();
  EXPECT_NE(text.find("\"PluginRepos\": null"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Target\": \"https://api.cf\""), std::string::npos);
}

// A version-2 document reads as empty and stays untouched until a write. SetLocale then writes a
// fresh version-3 document with an empty Target and an empty UAAOAuthClient, unlike the "cf" of a
// missing file. It also drops the unknown key Zeta.
TEST_F(CFConfigTest, OtherVersionIsReadAsTheEmptyDocumentAndLeftUntilAWrite) {
  const std::string old =
      R"({"ConfigVersion": 2, "Target": "https://api.cf", "APIVersion": "2.0", "Zeta": 1})";
  WriteFile(old);
  auto store = NewStore();
  EXPECT_EQ(store->APIEndpoint(), "");
  EXPECT_FALSE(store->HasAPIEndpoint());
  EXPECT_EQ(ReadFile(), old);
  store->SetLocale("de_DE");
  std::string text = ReadFile();
  EXPECT_EQ(text.rfind("{\n  \"ConfigVersion\": 3,\n  \"Target\": \"\",", 0), 0u) << text;
  EXPECT_NE(text.find("\"UAAOAuthClient\": \"\""), std::string::npos);
  EXPECT_EQ(text.find("Zeta"), std::string::npos);
}

// A version-2 file reads as empty. So the second store can only find the token's email if the
// first store's write left a document that later loads accept.
TEST_F(CFConfigTest, TokenStoredOverAnOldVersionSurvivesTheNextLoad) {
  WriteFile(R"({"ConfigVersion": 2, "Target": "https://api.cf"})");
  NewStore()->SetUAAToken("bearer " + test::TestToken().Email("cf@example.com").Build());
  auto reread = NewStore();
  EXPECT_EQ(reread->UserEmail(), "cf@example.com");
}

// SetUAAToken rewrites only the keys already in the file, sorted with two-space indent, nested
// keys included, so x comes before y. SetLocale writes the whole document and loses Zeta.
TEST_F(CFConfigTest, RawWriteKeepsUnknownKeysAndFullWriteDropsThem) {
  WriteFile(R"({"ConfigVersion": 3, "Zeta": {"y": 1, "x": 2}, "AccessToken": "old"})");
  auto store = NewStore();
  store->SetUAAToken("new");
  EXPECT_EQ(ReadFile(), R"({
  "AccessToken": "new",
  "ConfigVersion": 3,
  "Zeta": {
    "x": 2,
    "y": 1
  }
})");
  store->SetLocale("de_DE");
  EXPECT_EQ(ReadFile().find("Zeta"), std::string::npos);
}

// An empty quota GUID leaves the "guid" key out entirely. Once the GUID is set, "guid" is written
// before "name" at six spaces, which is the quota's nesting depth inside OrganizationFields.
TEST_F(CFConfigTest, QuotaWithoutGUIDIsWrittenWithoutIt) {
  auto store = NewStore();
  models::OrganizationFields org{"o", "org", {}};
  org.QuotaDefinition.Name = "q";
  store->SetOrganization(org);
  EXPECT_EQ(ReadFile().find("\"guid\""), std::string::npos);
  org.QuotaDefinition.GUID = "qg";
  store->SetOrganization(org);
  EXPECT_NE(ReadFile().find("\"guid\": \"qg\",\n      \"name\": \"q\""), std::string::npos)
      << ReadFile();
}

// A Target alone is not enough: HasAPIEndpoint turns true only after an API version is stored too.
TEST_F(CFConfigTest, HasAPIEndpointNeedsTargetAndVersion) {
  WriteFile(R"({"ConfigVersion": 3, "Target": "https://api.cf"})");
  auto store = NewStore();
  EXPECT_FALSE(store->HasAPIEndpoint());
  store->SetAPIVersion("3.1");
  EXPECT_TRUE(store->HasAPIEndpoint());
}

// ClearSession drops the token and the targeted space but keeps the endpoint and version. UnsetAPI
// drops the endpoint but keeps the token and organization that were set after it.
TEST_F(CFConfigTest, ClearSessionKeepsEndpointsAndUnsetAPIKeepsTheSession) {
  auto store = NewStore();
  store->SetAPIEndpoint("https://api.cf");
  store->SetAPIVersion("3");
  store->SetSpace({"s", "space", true});
  store->SetUAAToken("t");
  store->ClearSession();
  EXPECT_TRUE(store->HasAPIEndpoint());
  EXPECT_FALSE(store->IsLoggedIn());
  EXPECT_FALSE(store->HasTargetedSpace());
  store->SetUAAToken("u");
  store->SetOrganization({"o", "org", {}});
  store->UnsetAPI();
  EXPECT_FALSE(store->HasAPIEndpoint());
  EXPECT_EQ(store->UAAToken(), "u");
  EXPECT_TRUE(store->HasTargetedOrganization());
}

}  // namespace
}  // namespace corvel::sdk::configuration::core_config
