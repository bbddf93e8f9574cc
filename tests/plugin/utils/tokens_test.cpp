// Token check and renewal, API host and debug switch.
#include "plugin/utils/tokens.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fake_context.h"
#include "platform/base64.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "support/tokens.h"

namespace corvel::plugin::utils {
namespace {

using test::TestToken;

constexpr int64_t kNow = 1'700'000'000;

class CapturePrinter : public sdk::trace::Printer {
 public:
  std::string text;
  void Write(std::string_view t) override {
    text += t;
    if (!t.ends_with("\n")) text += "\n";
  }
};

struct TokenFixture : ::testing::Test {
  platform::ManualClock clock{platform::DateTime::FromUnix(kNow)};
  test::FakeContext context;
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<sdk::terminal::UI> ui = sdk::terminal::NewUI(in, out);
  std::shared_ptr<CapturePrinter> trace = std::make_shared<CapturePrinter>();

  void SetUp() override { sdk::trace::SetLogger(trace); }
  void TearDown() override { sdk::trace::SetLogger(std::make_shared<sdk::trace::NullLogger>()); }
};

TEST_F(TokenFixture, ValidTokenIsReturnedWithoutItsTypeWord) {
  context.token = "Bearer " + TestToken().Exp(kNow + 3600).Build();
  auto t = GetTokens(context, *ui, clock);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(*t, TestToken().Exp(kNow + 3600).Build());
  EXPECT_EQ(context.refreshes, 0);
  EXPECT_EQ(trace->text, "");
  EXPECT_EQ(clock.slept().count(), 0);
}

TEST_F(TokenFixture, TimeClaimsDecideTheRenewal) {
  struct Case {
    const char* name;
    TestToken token;
    bool renewed;
  };
  const Case cases[] = {
      {"exp this second", TestToken().Exp(kNow), false},
      {"exp one second ago", TestToken().Exp(kNow - 1), true},
      {"nbf in the future", TestToken().Exp(kNow + 60).Nbf(kNow + 1), true},
      {"iat in the future", TestToken().Iat(kNow + 1), true},
      {"iat now", TestToken().Iat(kNow).Nbf(kNow), false},
      {"no claims", TestToken(), false},
      {"zero claims never tested", TestToken().Exp(0).Iat(0).Nbf(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeContext ctx;
    ctx.token = "Bearer " + c.token.Build();
    const std::string fresh = TestToken().Exp(kNow + 3600).Build();
    ctx.refresh = [&] { return platform::Result<std::string>("Bearer " + fresh); };
    platform::ManualClock c_clock{platform::DateTime::FromUnix(kNow)};
    auto t = GetTokens(ctx, *ui, c_clock);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(ctx.refreshes, c.renewed ? 1 : 0);
    EXPECT_EQ(*t, c.renewed ? fresh : c.token.Build());
    EXPECT_EQ(c_clock.slept(), c.renewed ? std::chrono::seconds(1) : std::chrono::seconds(0));
  }
}

TEST_F(TokenFixture, RenewalTracesItsStepsAndPausesOneSecond) {
  context.token = "Bearer " + TestToken().Exp(kNow - 10).Build();
  context.refresh = [] { return platform::Result<std::string>("Bearer new.token.x"); };
  auto t = GetTokens(context, *ui, clock);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(*t, "new.token.x");
  EXPECT_EQ(trace->text,
            "The IAM token is expired, attempting to refresh\n"
            "\n"
            "Updated IAM token successfully\n"
            "Sleeping for a moment to allow token issue time to become valid\n");
  EXPECT_EQ(clock.slept(), std::chrono::seconds(1));
}

TEST_F(TokenFixture, FailuresGiveTheFixedTexts) {
  struct Case {
    std::string stored;
    bool refresh_ok;
    std::string error;
  };
  const std::string expired = TestToken().Exp(kNow - 10).Build();
  const Case cases[] = {
      {"", false, "Please login first using 'hx login'"},
      {"Bearer abc", false, "Please login first using 'hx login'"},
      {"Bearer !!!.e30.x", false, "Please login first using 'hx login'"},
      // The upper-case type word is not stripped, so the header does not decode.
      {"BEARER " + TestToken().Build(), false, "Please login first using 'hx login'"},
      {"Bearer " + expired, false,
       "Login token is expired. Please update tokens using 'hx login' and try again"},
      // A valid token stored without its type word has no second field.
      {TestToken().Build(), false, "Please login first using 'hx login'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    test::FakeContext ctx;
    ctx.token = c.stored;
    auto t = GetTokens(ctx, *ui, clock);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().message, c.error);
    EXPECT_LE(ctx.refreshes, 1);
  }
  EXPECT_EQ(clock.slept().count(), 0);
}

// A renewal that could not lock the host configuration, or not save what it
// would renew, said the login had expired, although it is fine.
TEST_F(TokenFixture, ALockedOrUnwritableConfigurationIsNamedInsteadOfAnExpiredLogin) {
  const platform::Error failures[] = {
      platform::Error("/h/.halvex stayed locked by another process for 30 seconds",
                      sdk::file_helpers::kLockHeld),
      platform::Error("cannot open the folder /h/.halvex to lock it: Permission denied",
                      sdk::file_helpers::kLockFailed),
      platform::Error("cannot write in the folder /h/.halvex: Read-only file system",
                      sdk::file_helpers::kCannotSave),
  };
  for (const platform::Error& failure : failures) {
    test::FakeContext ctx;
    ctx.token = "Bearer " + TestToken().Exp(kNow - 10).Build();
    ctx.refresh = [&] { return platform::Result<std::string>(failure); };
    auto t = GetTokens(ctx, *ui, clock);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().message, "the login token could not be renewed: " + failure.message);
  }
  EXPECT_EQ(clock.slept().count(), 0);
}

TEST(ParseJWTToken, StripsOneLowerOrTitleCaseTypeWord) {
  const std::string token = TestToken().Exp(42).Build();
  for (const std::string& text : {"bearer " + token, "Bearer " + token, token}) {
    auto c = parseJWTToken(text);
    ASSERT_TRUE(c.ok()) << text;
    EXPECT_EQ(c->exp, 42);
  }
  EXPECT_EQ(parseJWTToken("Bearer bearer " + token).error().message, "token malformed");
  EXPECT_EQ(parseJWTToken("a.b").error().message, "cannot parse token");
  // Claims that do not decode leave every claim 0: the token counts as valid.
  auto broken =
      parseJWTToken(TestToken().Build().substr(0, TestToken().Build().find('.')) + ".!!!.sig");
  ASSERT_TRUE(broken.ok());
  EXPECT_EQ(broken->exp, 0);
}

// A time claim that no whole number of seconds holds is left out, as a text
// is, and the other claims are read: a number beyond a double once lost them
// all, one beyond a 64-bit integer was cast out of range.
TEST(ParseJWTToken, AClaimBeyondWholeSecondsCountsAsAbsent) {
  const std::string header = platform::Base64UrlEncode(R"({"alg":"RS256","typ":"JWT"})");
  for (const char* exp :
       {"1e400", "-1e999", "1.5e300", "-1.5e300", "9223372036854775808", "9.3e18", "\"512\""}) {
    SCOPED_TRACE(exp);
    const std::string claims = std::string(R"({"exp":)") + exp + R"(,"iat":42,"nbf":7})";
    auto c = parseJWTToken(header + "." + platform::Base64UrlEncode(claims) + ".sig");
    ASSERT_TRUE(c.ok()) << c.error().message;
    EXPECT_EQ(c->exp, 0);
    EXPECT_EQ(c->iat, 42);
    EXPECT_EQ(c->nbf, 7);
  }
}

TEST(Endpoint, CvUrlWhenSetAndNotEmpty) {
  EXPECT_EQ(GetEndpoint(sdk::halvex::MapEnvironment()).value(), kDefaultAPIHost);
  EXPECT_EQ(
      GetEndpoint(sdk::halvex::MapEnvironment(std::map<std::string, std::string>{{"CV_URL", ""}}))
          .value(),
      kDefaultAPIHost);
  EXPECT_EQ(GetEndpoint(
                sdk::halvex::MapEnvironment(std::map<std::string, std::string>{{"CV_URL", "x:1"}}))
                .value(),
            "x:1");
}

// "https://host/" once became "https://https://host//v1/..."; "http://" would
// have sent the token in the clear from the regions commands. Values that the
// HTTP library could not parse showed whole in the request error, password
// included ("https://ops:s3cret", "ops:s3cret|host"): only
// [https://]host[:port][/path] is taken, anything else is refused without
// showing it.
TEST(Endpoint, OnlyHostPortAndPathAreTakenHttpsInFrontAndSlashesBehindDroppedOtherSchemesRefused) {
  const std::string not_a_host =
      "CV_URL is refused: it is not of the form [https://]host[:port][/path] (a host name of "
      "letters, digits, \"-\" and \".\", or an IPv6 address in brackets; a port from 1 to "
      "65535; a path of letters, digits, \"-._~\" and \"/\"); give the API host alone, with or "
      "without \"https://\" in front";
  const std::string refused =
      "\" is refused: the API is only reached over HTTPS; give its host, with or without "
      "\"https://\" in front";
  struct Case {
    std::string cv_url;
    std::string host;   // empty: refused
    std::string error;  // the refusal
  };
  const Case cases[] = {
      {"127.0.0.1:8443", "127.0.0.1:8443", ""},
      {"https://127.0.0.1:8443", "127.0.0.1:8443", ""},
      {"https://127.0.0.1:8443/", "127.0.0.1:8443", ""},
      {"HTTPS://api.example.com//", "api.example.com", ""},
      {"api.example.com/", "api.example.com", ""},
      {"[::1]:8443", "[::1]:8443", ""},
      {"https://[2001:db8::7]/", "[2001:db8::7]", ""},
      {"http://127.0.0.1:8443", "", "CV_URL \"http://127.0.0.1:8443" + refused},
      {"ftp://api.example.com", "", "CV_URL \"ftp://api.example.com" + refused},
      {"https://http://x", "", "CV_URL \"https://http://x" + refused},
      {"https://", "", "CV_URL \"https://\" names no host"},
      {"/", "", "CV_URL \"/\" names no host"},
      {"API-1.Example.com", "API-1.Example.com", ""},
      {"xn--bcher-kva.example", "xn--bcher-kva.example", ""},
      {"x:65535", "x:65535", ""},
      {"x:08443", "x:08443", ""},
      {"https://x:1/v2/a-b._~/c/", "x:1/v2/a-b._~/c", ""},
      {"[::ffff:192.0.2.1]:443", "[::ffff:192.0.2.1]:443", ""},
      {"[2001:DB8::a]/p", "[2001:DB8::a]/p", ""},
      // The forms that showed the password.
      {"https://ops:s3cret", "", not_a_host},
      {"ops:s3cret", "", not_a_host},
      {"https://ops:s3cret:443", "", not_a_host},
      {"https://ops:s3cret|api.example.com", "", not_a_host},
      {"https://ops:s3cret`api.example.com", "", not_a_host},
      {"https://ops:s3cret{api.example.com", "", not_a_host},
      {"https://ops:s3cret^api.example.com", "", not_a_host},
      {"https://ops:s3cret\"api.example.com", "", not_a_host},
      {"https://ops:s3cret<api.example.com", "", not_a_host},
      {"https://ops:s3cret,api.example.com", "", not_a_host},
      {"https://[ops:s3cret]:443", "", not_a_host},
      // Ports out of range or missing, and what no host is.
      {"x:0", "", not_a_host},
      {"x:65536", "", not_a_host},
      {"x:99999999999999999999", "", not_a_host},
      {"x:", "", not_a_host},
      {":443", "", not_a_host},
      {"x:+443", "", not_a_host},
      {"x_y", "", not_a_host},
      {"x/p?q", "", not_a_host},
      {"x/p#f", "", not_a_host},
      {"x/p:q", "", not_a_host},
      {"[]", "", not_a_host},
      {"[1.2.3.4]", "", not_a_host},
      {"[::1", "", not_a_host},
      {"[::g]", "", not_a_host},
      {"[::1]x", "", not_a_host},
      {"x[::1]", "", not_a_host},
      // Another scheme before a host is named; before anything else it is not.
      {"http://x:1/p/", "", "CV_URL \"http://x:1/p/" + refused},
      {"http://", "", "CV_URL \"http://" + refused},
      {"http://ops:s3cret", "", not_a_host},
      {"ht-tp://x", "", not_a_host},
      {"https:///", "", "CV_URL \"https:///\" names no host"},
  };
  for (const auto& c : cases) {
    auto got = GetEndpoint(
        sdk::halvex::MapEnvironment(std::map<std::string, std::string>{{"CV_URL", c.cv_url}}));
    ASSERT_EQ(got.ok(), !c.host.empty()) << c.cv_url;
    EXPECT_EQ(got.ok() ? *got : got.error().message, got.ok() ? c.host : c.error) << c.cv_url;
  }
}

// A user part went out as Basic authorization and showed in every dump; the
// refusal does not echo the value, which holds the password.
TEST(Endpoint, AValueWithAUserPartIsRefusedWithoutEchoingIt) {
  const std::string refused =
      "CV_URL is refused: it holds a user name or password (a part ending in \"@\"); give the "
      "API host alone, with or without \"https://\" in front";
  for (const std::string cv_url :
       {"ops:s3cret@127.0.0.1:8443", "https://ops:s3cret@api.example.com/", "ops@api.example.com",
        "http://ops:s3cret@api.example.com", "HTTPS://ops:p/w@x", "https://:s3cret@x"}) {
    auto got = GetEndpoint(
        sdk::halvex::MapEnvironment(std::map<std::string, std::string>{{"CV_URL", cv_url}}));
    ASSERT_FALSE(got.ok()) << cv_url;
    EXPECT_EQ(got.error().message, refused) << cv_url;
  }
}

// "ops%3As3cret%40host", a full-width at sign or a backslash hid a user part
// from the "@" check: the address did not parse, and the error line showed
// the whole value, password and all. No host name holds such a character.
TEST(Endpoint, AValueThatHidesAUserPartInAnotherFormIsRefusedWithoutEchoingIt) {
  const std::string refused =
      "CV_URL is refused: it holds a character that no host name holds (\"%\", \"\\\", a blank, "
      "a control character or one beyond ASCII); give the API host alone, with or without "
      "\"https://\" in front";
  for (const std::string cv_url : {
           "ops%3As3cret%40api.example.com",
           "https://ops%3As3cret%40api.example.com/",
           "http://ops:s3cret%40api.example.com",
           "ops:s3cret\xef\xbc\xa0"
           "api.example.com",  // U+FF20, the full-width "@"
           "ops:s3cret\\api.example.com",
           "https:\\\\ops:s3cret\\api.example.com",
           "ops s3cret api.example.com",
           " api.example.com",
           "api.example.com\t",
           "ops:s3cret\napi.example.com",
           "api.example.com\x7f",
           "api.exa\xc3\xa9mple.com",
           "\xff",
       }) {
    auto got = GetEndpoint(
        sdk::halvex::MapEnvironment(std::map<std::string, std::string>{{"CV_URL", cv_url}}));
    ASSERT_FALSE(got.ok()) << cv_url;
    EXPECT_EQ(got.error().message, refused) << cv_url;
  }
}

TEST(Debug, FirstReadingThatIsTrueWins) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string host_trace;
    bool debug;
  };
  const Case cases[] = {
      {{}, "", false},
      {{{"CV_DEBUG", "true"}}, "", true},
      {{{"CV_DEBUG", "yes"}}, "true", true},
      {{{"CV_DEBUG", "0"}, {"ORVANECLOUD_TRACE", "true"}}, "", true},
      {{{"HALVEX_TRACE", "T"}}, "", true},
      {{{"ORVANECLOUD_TRACE", "/tmp/trace.log"}, {"HALVEX_TRACE", "true"}}, "", false},
      {{}, "True", true},
      {{}, "/tmp/trace.log", false},
  };
  for (const auto& c : cases) {
    test::FakeContext ctx;
    ctx.trace = c.host_trace;
    // The context's own reading of the trace variables is the fake's host_trace here.
    EXPECT_EQ(GetDebug(ctx, sdk::halvex::MapEnvironment(c.env)), c.debug) << c.host_trace;
  }
}

}  // namespace
}  // namespace corvel::plugin::utils
