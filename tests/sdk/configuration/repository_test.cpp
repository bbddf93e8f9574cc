// The core configuration over both documents, through a temporary home.
#include "sdk/halvex/configuration/core_config/repository.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/tokens.h"

namespace corvel::sdk::configuration::core_config {
namespace {

// Each test gets a fresh temporary home, and env_ points HALVEX_HOME at it, so the two documents
// are .halvex/config.json and .halvex/.cf/config.json under that folder.
class RepositoryTest : public ::testing::Test {
 protected:
  std::unique_ptr<ReadWriter> NewConfig() {
    // Errors the repository reports are collected here rather than stopping the test, so a test
    // can assert that errors_ stayed empty.
    return NewCoreConfig([this](const platform::Error& e) { errors_.push_back(e.message); }, env_);
  }
  std::string Quoted(const std::string& s) {
    // The token goes through the JSON writer so that any quote or backslash in it stays valid
    // inside the hand-built document text.
    return platform::json::Write(platform::json::Value::String(s));
  }

  test::TempDir home_;
  // Declared after home_ because members are initialized in declaration order: home_.path() must
  // exist when env_ is built.
  halvex::MapEnvironment env_{{{"HALVEX_HOME", home_.path()}}};
  std::vector<std::string> errors_;
};

TEST_F(RepositoryTest, EmailFromTheIAMTokenLeavesTheCFDocumentUnread) {
  home_.WriteFile(
      ".halvex/config.json",
      "{\"IAMToken\": " + Quoted(test::TestToken().Email("iam@example.com").Bearer()) + "}");
  auto config = NewConfig();
  EXPECT_EQ(config->UserEmail(), "iam@example.com");
  EXPECT_TRUE(config->IsLoggedIn());
  // The email in the IAM token is enough, so the CF document is not needed and no file is created
  // for it.
  EXPECT_FALSE(home_.Exists(".halvex/.cf/config.json"));
}

TEST_F(RepositoryTest, EmailFallsBackToTheUAATokenOfTheCFDocument) {
  home_.WriteFile(".halvex/config.json",
                  "{\"IAMToken\": " + Quoted(test::TestToken().IamId("x").Bearer()) + "}");
  home_.WriteFile(".halvex/.cf/config.json",
                  "{\"ConfigVersion\": 3, \"AccessToken\": " +
                      Quoted("bearer " + test::TestToken().Email("cf@example.com").Build()) + "}");
  auto config = NewConfig();
  EXPECT_EQ(config->UserEmail(), "cf@example.com");
  EXPECT_TRUE(errors_.empty());
}

// With no documents in the home at all, the email is empty, both files exist afterwards, and the
// user does not count as logged in.
TEST_F(RepositoryTest, NoEmailAnywhereCreatesTheCFDocumentAndGivesNothing) {
  auto config = NewConfig();
  EXPECT_EQ(config->UserEmail(), "");
  EXPECT_TRUE(home_.Exists(".halvex/config.json"));
  EXPECT_TRUE(home_.Exists(".halvex/.cf/config.json"));
  EXPECT_FALSE(config->IsLoggedIn());
}

TEST_F(RepositoryTest, SharedSettingsAreWrittenToBothDocuments) {
  auto config = NewConfig();
  config->SetLocale("de_DE");
  // The search expects a space after the colon, so this check depends on how the writer formats
  // the document.
  EXPECT_NE(home_.ReadFile(".halvex/config.json").find("\"Locale\": \"de_DE\""), std::string::npos);
  EXPECT_NE(home_.ReadFile(".halvex/.cf/config.json").find("\"Locale\": \"de_DE\""),
            std::string::npos);
  EXPECT_EQ(config->Locale(), "de_DE");
}

TEST_F(RepositoryTest, CFEEIsTargetedOnlyWithACFEndpoint) {
  home_.WriteFile(".halvex/config.json", R"({"CFEETargeted": true})");
  home_.WriteFile(".halvex/.cf/config.json", R"({"ConfigVersion": 3, "Target": "https://api.cf"})");
  auto config = NewConfig();
  // The CFEETargeted flag and a Target are not enough by themselves: without an API version in the
  // CF document, neither CF nor CFEE counts as targeted.
  EXPECT_FALSE(config->HasTargetedCF());
  EXPECT_FALSE(config->HasTargetedCFEE());
  config->CFConfig().SetAPIVersion("3");
  EXPECT_TRUE(config->HasTargetedCFEE());
  // UnsetAPI clears the CFEE state and also writes false back into the main document.
  config->UnsetAPI();
  EXPECT_FALSE(config->HasTargetedCFEE());
  EXPECT_NE(home_.ReadFile(".halvex/config.json").find("\"CFEETargeted\": false"),
            std::string::npos);
}

TEST_F(RepositoryTest, TwoRepositoriesDoNotSeeEachOthersChanges) {
  auto first = NewConfig();
  auto second = NewConfig();
  // second reads before first writes, so it keeps the empty value it loaded; a third repository
  // built after the write reads the stored token from disk.
  EXPECT_EQ(second->IAMToken(), "");
  first->SetIAMToken("Bearer fresh");
  EXPECT_EQ(second->IAMToken(), "");
  EXPECT_EQ(NewConfig()->IAMToken(), "Bearer fresh");
}

}  // namespace
}  // namespace corvel::sdk::configuration::core_config
