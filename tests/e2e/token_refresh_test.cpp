// The built program's command road over a host configuration that does not decode.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace corvel {
namespace {

TEST(CommandRoad, UndecodableHostConfigurationStopsWithStatusTwoAndKeepsTheFile) {
  // Three ways to fail decoding: a truncated object, text that is not JSON, and valid JSON that is
  // an array instead of an object. Each must be refused the same way.
  const std::string broken_docs[] = {"{\"Locale\": ", "not json at all", "[1,2]"};
  for (const auto& broken : broken_docs) {
    // A fresh home for each case, so that each run sees only its own broken file.
    test::TestHome home;
    home.WriteConfigText(broken);
    test::RunOptions o;
    o.args = {"vpcs"};
    o.env = home.Env();
    auto r = test::RunCorvel(o);
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(r.err.rfind("configuration error: ", 0), 0u) << r.Describe();
    // It names the file, and what to do.
    const std::string path = home.dir().Join(".halvex/config.json");
    EXPECT_TRUE(r.err.starts_with("configuration error: " + path + ": ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("; mend or remove " + path + " and log in again\n")) << r.err;
    EXPECT_EQ(r.out, "");
    // The unreadable file must be left byte for byte as written, neither rewritten nor removed.
    EXPECT_EQ(home.ReadConfigText(), broken);
    EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
  }
}

TEST(TokenRefresh, ExpiredTokenIsRenewedOnceAndStoredWithEveryOtherKeyKept) {
  test::FakeIam iam;
  const std::string new_token = test::TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(new_token, "refresh-2");
  test::FakeServer api;
  api.SetDefault(test::FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));
  test::TestHome home;
  // The stored token expired 600 seconds ago, so the command has to renew it before its request.
  auto doc = test::TestHome::LoggedInConfig(
      test::TestToken().Email("u@example.com").ExpiresIn(-600).Build(), "refresh-1",
      iam.endpoint());
  // A key the program does not use. Its nested values must survive the save that stores the new
  // pair.
  doc["KeyOfANewerHost"] = {{"b", 2}, {"a", 1}};
  home.WriteConfig(doc);

  test::RunOptions o;
  o.args = {"vpcs"};
  o.env = home.Env();
  o.env.push_back(iam.server().TrustEnv());
  o.env.push_back({"CV_URL", api.url()});
  // A trace file, so that it can be searched for secrets afterwards.
  o.env.push_back({"HALVEX_TRACE", home.dir().Join("trace.log")});
  auto r = test::RunCorvel(o);

  // ASSERT rather than EXPECT, so requests()[0] is only read when exactly one renewal happened.
  ASSERT_EQ(iam.request_count(), 1u) << r.Describe();
  const auto req = iam.requests()[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/identity/token");
  EXPECT_EQ(req.Header("Authorization").rfind("Basic ", 0), 0u);
  // The body sends the stored refresh token, refresh-1, as the grant.
  EXPECT_EQ(req.body, "grant_type=refresh_token&refresh_token=refresh-1&response_type=cloud_iam");

  auto after = home.ReadConfig();
  EXPECT_EQ(after["IAMToken"], "Bearer " + new_token);
  EXPECT_EQ(after["IAMRefreshToken"], "refresh-2");
  EXPECT_EQ(after["KeyOfANewerHost"]["a"], 1);
  EXPECT_EQ(after["KeyOfANewerHost"]["b"], 2);
  EXPECT_EQ(after["Account"]["GUID"], "acc-guid-0001");
  EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
  // No secret reaches the output streams or the trace file.
  std::string trace;
  test::ReadWholeFile(home.dir().Join("trace.log"), &trace);
  // substr(7) drops the seven characters of "Bearer " and leaves the raw expired token.
  const std::string old_token = doc["IAMToken"].get<std::string>().substr(7);
  for (const std::string& secret :
       {std::string("refresh-1"), std::string("refresh-2"), new_token, old_token}) {
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
    EXPECT_EQ(trace.find(secret), std::string::npos) << trace;
  }
}

}  // namespace
}  // namespace corvel
