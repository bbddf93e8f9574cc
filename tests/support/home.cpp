// A temporary home folder holding the host CLI's configuration for one test.
#include "support/home.h"

#include <gtest/gtest.h>

namespace corvel::test {

TestHome::TestHome(std::string config_folder) : folder_(std::move(config_folder)) {}

std::string TestHome::config_dir() const { return dir_.Join(folder_); }
std::string TestHome::config_path() const { return config_dir() + "/config.json"; }

void TestHome::WriteConfig(const Json& doc) const { WriteConfigText(doc.dump(2)); }

void TestHome::WriteConfigText(const std::string& text) const {
  dir_.WriteFile(folder_ + "/config.json", text);
}

std::string TestHome::ReadConfigText() const { return dir_.ReadFile(folder_ + "/config.json"); }

Json TestHome::ReadConfig() const {
  std::string text = ReadConfigText();
  auto doc = Json::parse(text, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    ADD_FAILURE() << "config.json does not parse:\n" << text;
    return nullptr;
  }
  return doc;
}

bool TestHome::ConfigExists() const { return dir_.Exists(folder_ + "/config.json"); }

std::vector<std::pair<std::string, std::string>> TestHome::Env() const {
  return {{"HALVEX_HOME", path()}};
}

Json TestHome::LoggedInConfig(const std::string& iam_token, const std::string& refresh_token,
                              const std::string& iam_endpoint) {
  return {
      {"IAMEndpoint", iam_endpoint},
      {"IAMToken", "Bearer " + iam_token},
      {"IAMRefreshToken", refresh_token},
      {"Account",
       {{"GUID", "acc-guid-0001"}, {"Name", "Test Account"}, {"Owner", "owner@example.com"}}},
      {"ResourceGroup",
       {{"GUID", "rg-guid-0001"},
        {"Name", "Default"},
        {"State", "ACTIVE"},
        {"Default", true},
        {"QuotaID", ""}}},
      {"SSLDisabled", false},
      {"Locale", ""},
      {"Trace", ""},
      {"HTTPTimeout", 0},
  };
}

}  // namespace corvel::test
