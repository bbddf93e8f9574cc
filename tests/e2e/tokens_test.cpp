// The access token on the command road: checked, renewed once when its time
// claims no longer hold, and sent to the API without its type word.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace corvel::test {
namespace {

TEST(AccessToken, TimeClaimsDecideWhetherTheTokenIsRenewedBeforeTheRequest) {
  const int64_t now = UnixNow();
  struct Case {
    const char* name;
    TestToken stored;
    bool renewed;
  };
  const Case cases[] = {
      {"valid for an hour", TestToken().Email("u@example.com").Exp(now + 3600), false},
      {"expired", TestToken().Email("u@example.com").Exp(now - 600), true},
      {"not yet valid", TestToken().Exp(now + 3600).Nbf(now + 600), true},
      {"issued in the future", TestToken().Exp(now + 3600).Iat(now + 600), true},
      {"claims of 0 are never tested", TestToken().Exp(0).Iat(0).Nbf(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    const std::string fresh = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
    w.iam.SetTokens(fresh, "refresh-2");
    w.home.WriteConfig(TestHome::LoggedInConfig(c.stored.Build(), "refresh-1", w.iam.endpoint()));
    w.api.SetDefault(FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));

    auto r = w.Run({"vpcs", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(w.iam.request_count(), c.renewed ? 1u : 0u);
    ASSERT_EQ(w.api.requests().size(), 1u);
    EXPECT_EQ(w.api.last_request().Header("X-Auth-Token"), c.renewed ? fresh : c.stored.Build());
    EXPECT_EQ(w.home.ReadConfig()["IAMToken"], "Bearer " + (c.renewed ? fresh : c.stored.Build()));
  }
}

// The failure of a command whose expired login could not be renewed, with
// `err` on standard error.
void ExpectExpiredLogin(const RunResult& r, const std::string& err = "") {
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out,
            "FAILED\n"
            "Login token is expired. Please update tokens using 'hx login' and try again\n"
            "\n");
  EXPECT_EQ(r.err, err);
}

TEST(AccessToken, ExpiredLoginWithoutRefreshEndpointFailsWithStatusOne) {
  TestWorld w;
  w.home.WriteConfig(TestHome::LoggedInConfig(TestToken().Exp(UnixNow() - 60).Build(), "r", ""));
  auto r = w.Run({"vpcs"});
  ExpectExpiredLogin(r);
  EXPECT_TRUE(w.api.requests().empty());
  EXPECT_EQ(w.iam.request_count(), 0u);
}

// A command on an expired login whose renewal the token service answers with
// `answer`: the renewal fails, nothing goes to the API, the configuration
// stays byte for byte as it was.
void ExpectFailedRenewalKeepsTheLogin(FakeResponse answer) {
  TestWorld w;
  w.iam.Fail(std::move(answer));
  w.home.WriteConfig(TestHome::LoggedInConfig(
      TestToken().Email("u@example.com").Exp(UnixNow() - 60).Build(), "r", w.iam.endpoint()));
  const std::string before = w.home.ReadConfigText();
  auto r = w.Run({"vpcs"});
  ExpectExpiredLogin(r);
  EXPECT_EQ(w.iam.request_count(), 1u);
  EXPECT_TRUE(w.api.requests().empty());
  EXPECT_EQ(w.home.ReadConfigText(), before);
}

TEST(AccessToken, RefusedRenewalFailsWithTheExpiredLoginText) {
  ExpectFailedRenewalKeepsTheLogin(
      FakeResponse::Json(400, R"({"errorCode":"BXNIM0407E","errorMessage":"x"})"));
}

// Such answers were saved: the next command asked for a new login, and the
// working refresh token was gone; a non-JWT access token even served the
// renewing command once.
TEST(AccessToken, AnswerTheNextCommandWouldRefuseIsAFailedRenewalThatKeepsTheLogin) {
  const std::string jwt = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  // {"alg":"none"} . [1] . sig: a header, but claims that are no JSON object.
  const std::string array_claims = "eyJhbGciOiJub25lIn0.WzFd.c2ln";
  struct Case {
    const char* name;
    Json answer;
  };
  const Case cases[] = {
      {"no token type", {{"access_token", jwt}, {"refresh_token", "refresh-2"}}},
      {"empty token type",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", ""}}},
      {"a type word the next command does not strip",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", "MAC"}}},
      {"access token not a JWT",
       {{"access_token", "opaque-token"},
        {"refresh_token", "refresh-2"},
        {"token_type", "Bearer"}}},
      {"JWT claims that are no object",
       {{"access_token", array_claims}, {"refresh_token", "refresh-2"}, {"token_type", "Bearer"}}},
      {"access token holding a blank",
       {{"access_token", jwt + " more"}, {"refresh_token", "refresh-2"}, {"token_type", "Bearer"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailedRenewalKeepsTheLogin(FakeResponse::Json(200, c.answer.dump()));
  }
}

// The type word is not case-sensitive, and a service may leave the refresh
// token out of a refresh answer: such answers were refused, and every
// renewal against such a service failed.
TEST(AccessToken, ABearerTypeInAnyFormOrNoRefreshTokenIsARenewalAndTheNextCommandUsesThePair) {
  const std::string jwt = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  const std::string expired = TestToken().Email("u@example.com").Exp(UnixNow() - 60).Build();
  struct Case {
    const char* name;
    Json answer;
    std::string stored_refresh_token;
  };
  const Case cases[] = {
      {"BEARER",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", "BEARER"}},
       "refresh-2"},
      {"bEaReR",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", "bEaReR"}},
       "refresh-2"},
      {"blanks around",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", " Bearer "}},
       "refresh-2"},
      {"a blank behind",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", "Bearer "}},
       "refresh-2"},
      {"no refresh token", {{"access_token", jwt}, {"token_type", "Bearer"}}, "refresh-1"},
      {"empty refresh token",
       {{"access_token", jwt}, {"refresh_token", ""}, {"token_type", "Bearer"}},
       "refresh-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    w.iam.Fail(FakeResponse::Json(200, c.answer.dump()));
    Json config = TestHome::LoggedInConfig(expired, "refresh-1", w.iam.endpoint());
    w.home.WriteConfig(config);
    w.api.SetDefault(FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));

    auto renewing = w.Run({"vpcs", "--json"});
    ASSERT_EQ(renewing.exit_code, 0) << renewing.Describe();
    EXPECT_EQ(renewing.err, "");
    EXPECT_EQ(w.api.last_request().Header("X-Auth-Token"), jwt);
    EXPECT_EQ(w.home.ReadConfig()["IAMToken"], "Bearer " + jwt);
    EXPECT_EQ(w.home.ReadConfig()["IAMRefreshToken"], c.stored_refresh_token);

    // The next command sends the stored access token as it is.
    auto next = w.Run({"vpcs", "--json"});
    ASSERT_EQ(next.exit_code, 0) << next.Describe();
    EXPECT_EQ(w.iam.request_count(), 1u);
    EXPECT_EQ(w.api.last_request().Header("X-Auth-Token"), jwt);

    // Once that expires, the refresh token kept from before renews it.
    if (c.stored_refresh_token != "refresh-1") continue;
    config = w.home.ReadConfig();
    config["IAMToken"] = "Bearer " + expired;
    w.home.WriteConfig(config);
    auto later = w.Run({"vpcs", "--json"});
    ASSERT_EQ(later.exit_code, 0) << later.Describe();
    ASSERT_EQ(w.iam.request_count(), 2u);
    EXPECT_EQ(w.iam.requests()[1].body, "grant_type=refresh_token&refresh_token=" +
                                            c.stored_refresh_token + "&response_type=cloud_iam");
    EXPECT_EQ(w.api.request_count(), 3u);
  }
}

// The reason of a refused answer was never shown, not even under CV_DEBUG;
// without it, the failure stays as it was.
TEST(AccessToken, ARefusedRenewalAnswerIsExplainedInTheDebugOutputWithoutAToken) {
  const std::string jwt = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  struct Case {
    const char* name;
    Json answer;
    std::string why;  // after "the IAM token service answered "
  };
  const Case cases[] = {
      {"no access token",
       {{"refresh_token", "refresh-2"}, {"token_type", "Bearer"}},
       "without an access token"},
      {"access token not a JWT",
       {{"access_token", "opaque-token"}, {"refresh_token", "refresh-2"}, {"token_type", "Bearer"}},
       "with an access token that does not read back as a JWT (token contains an invalid number "
       "of segments)"},
      {"another type word",
       {{"access_token", jwt}, {"refresh_token", "refresh-2"}, {"token_type", "MAC"}},
       "with an access token that does not read back as a JWT (token is malformed: could not "
       "base64 decode header)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    w.iam.Fail(FakeResponse::Json(200, c.answer.dump()));
    w.home.WriteConfig(
        TestHome::LoggedInConfig(TestToken().Email("u@example.com").Exp(UnixNow() - 60).Build(),
                                 "refresh-1", w.iam.endpoint()));
    const std::string line =
        "Failed to refresh IAM token: the IAM token service answered " + c.why + "\n";
    const std::string trace = w.home.dir().Join("trace.log");

    RunOptions debug;
    debug.env = {{"CV_DEBUG", "true"}};
    ExpectExpiredLogin(w.Run({"vpcs"}, debug), line);

    RunOptions traced;
    traced.env = {{"HALVEX_TRACE", trace}};
    ExpectExpiredLogin(w.Run({"vpcs"}, traced));
    std::string log;
    test::ReadWholeFile(trace, &log);
    EXPECT_NE(log.find("\n" + line), std::string::npos) << log;

    EXPECT_EQ(w.api.request_count(), 0u);
    for (const std::string& secret :
         {jwt, std::string("opaque-token"), std::string("refresh-1"), std::string("refresh-2")}) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
  }
}

TEST(AccessToken, MissingOrBrokenLoginFailsBeforeAnyRequest) {
  for (const std::string stored : {"", "Bearer not-a-token", "notoken"}) {
    TestWorld w;
    auto doc = TestHome::LoggedInConfig("x", "r", w.iam.endpoint());
    doc["IAMToken"] = stored;
    w.home.WriteConfig(doc);
    auto r = w.Run({"vpcs"});
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, "FAILED\nPlease login first using 'hx login'\n\n");
    EXPECT_TRUE(w.api.requests().empty());
  }
}

}  // namespace
}  // namespace corvel::test
