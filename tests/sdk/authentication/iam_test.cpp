// The IAM and UAA token clients: the requests they send and how their error answers map.
#include "sdk/halvex/authentication/iam.h"

#include <gtest/gtest.h>

#include "platform/base64.h"
#include "platform/url.h"
#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/authentication/uaa.h"
#include "sdk/halvex/settings.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/rest/recording_transport.h"

namespace corvel::sdk::authentication {
namespace {
using test::HeaderOf;
using test::RecordingTransport;

struct IAMTest : ::testing::Test {
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
  std::unique_ptr<IAMAuthRepository> iam = NewIAMAuthRepository(
      {"https://iam.example/identity/token", "hx", "ab"}, rest::Client{transport, {}, {}});
};

TEST_F(IAMTest, RefreshPostsOneFormWithBasicCredentials) {
  transport->Answer(200, R"({"access_token":"A1","refresh_token":"R2","token_type":"Bearer"})");
  auto token = iam->RefreshToken("R1 +&=");
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(token->AccessToken, "A1");
  EXPECT_EQ(token->RefreshToken, "R2");
  EXPECT_EQ(token->Text(), "Bearer A1");

  ASSERT_EQ(transport->requests.size(), 1u);
  const auto& sent = transport->requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "https://iam.example/identity/token");
  EXPECT_EQ(HeaderOf(sent, "Authorization"), "Basic aHg6YWI=");
  EXPECT_EQ(HeaderOf(sent, "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(HeaderOf(sent, "Accept"), "application/json");
  EXPECT_EQ(sent.body,
            "grant_type=refresh_token&refresh_token=R1+%2B%26%3D&response_type=cloud_iam");
}

TEST_F(IAMTest, BuiltInCredentialsServeWhenNoneAreGiven) {
  auto repo = NewIAMAuthRepository({"https://iam.example/identity/token", "", ""},
                                   rest::Client{transport, {}, {}});
  transport->Answer(200, R"({"access_token":"A"})");
  ASSERT_TRUE(repo->RefreshToken("R").ok());
  const auto& s = halvex::BuiltinSettings();
  EXPECT_EQ(HeaderOf(transport->requests[0], "Authorization"),
            "Basic " + platform::Base64Encode(s.iam_client_id + ":" + s.iam_client_secret));
}

TEST_F(IAMTest, GrantsFillTheirFields) {
  transport->Answer(200, R"({"access_token":"A","uaa_token":"U","uaa_refresh_token":"UR"})");
  AccountsInfo acc{"bss1", "ims1"};
  const std::string uaa_id = platform::url::QueryEscape(halvex::BuiltinSettings().uaa_client_id);
  struct Case {
    std::function<bool()> call;
    std::string body;
  } cases[] = {
      {[&] { return iam->AuthenticateAPIKey("K").ok(); },
       "apikey=K&grant_type=urn%3Aorvane%3Aparams%3Aoauth%3Agrant-type%3Aapikey&response_type="
       "cloud_iam"},
      {[&] { return iam->AuthenticatePassword("u", "p").ok(); },
       "grant_type=password&password=p&response_type=cloud_iam&username=u"},
      {[&] { return iam->AuthenticateSSO("P").ok(); },
       "grant_type=urn%3Aorvane%3Aparams%3Aoauth%3Agrant-type%3Apasscode&passcode=P&response_type="
       "cloud_iam"},
      {[&] { return iam->RefreshTokenToLinkAccounts("R", acc).ok(); },
       "bss_account=bss1&grant_type=refresh_token&ims_account=ims1&refresh_token=R&response_type="
       "cloud_iam"},
      {[&] { return iam->GetUAAToken("T").ok(); },
       "access_token=T&grant_type=urn%3Aorvane%3Aparams%3Aoauth%3Agrant-type%3Aderive&response_"
       "type=uaa&uaa_client_id=" +
           uaa_id + "&uaa_client_secret="},
      {[&] { return iam->RefreshTokenToLinkAccountsAndGetUAAToken("R", acc).ok(); },
       "bss_account=bss1&grant_type=refresh_token&ims_account=ims1&refresh_token=R&response_type="
       "cloud_iam%2Cuaa&uaa_client_id=" +
           uaa_id + "&uaa_client_secret="},
  };
  for (auto& c : cases) {
    transport->requests.clear();
    ASSERT_TRUE(c.call());
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests[0].body, c.body);
  }
  auto both = iam->RefreshTokenToLinkAccountsAndGetUAAToken("R", acc);
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->first.AccessToken, "A");
  EXPECT_EQ(both->second.AccessToken, "U");
  EXPECT_EQ(both->second.RefreshToken, "UR");
}

TEST_F(IAMTest, ErrorAnswersMapByCode) {
  struct Case {
    int status;
    std::string body;
    int kind;
    std::string text;
  } cases[] = {
      {400, R"({"errorCode":"HXNIM0407E","errorMessage":"msg","errorDetails":"details"})",
       kInvalidTokenError, "Invalid token: details"},
      {400, R"({"errorCode":"HXNIM0407E","errorMessage":"msg","errorDetails":""})",
       kInvalidTokenError, "Invalid token: msg"},
      {400, R"({"errorCode":"HXNIM0436E","errorMessage":"msg","errorDetails":"details"})",
       kServerError,
       "Remote server error. Status code: 400, error code: HXNIM0436E, message: details"},
      {500, "oops", rest::kErrorResponse,
       "Error response from server. Status code: 500; message: oops"},
      {500, R"({"errorMessage":"no code"})", rest::kErrorResponse,
       R"(Error response from server. Status code: 500; message: {"errorMessage":"no code"})"},
      {200, "", rest::kEmptyBodyError, "empty response body"},
  };
  for (const auto& c : cases) {
    transport->Answer(c.status, c.body);
    auto got = iam->RefreshToken("R");
    transport = std::make_shared<RecordingTransport>();
    iam = NewIAMAuthRepository({"https://iam.example/identity/token", "hx", "ab"},
                               rest::Client{transport, {}, {}});
    ASSERT_FALSE(got.ok()) << c.body;
    EXPECT_EQ(got.error().kind, c.kind) << c.body;
    EXPECT_EQ(got.error().message, c.text);
  }
}

// A token service that quoted the client's secret or the Basic value that
// carries it had it shown in clear.
TEST(IAMSecrets, TheClientSecretAndItsBasicValueAreRegistered) {
  trace::ForgetSecrets();
  auto transport = std::make_shared<RecordingTransport>();
  auto repo = NewIAMAuthRepository({"https://iam.example/identity/token", "cid", "Cs-3vL9q/Xw"},
                                   rest::Client{transport, {}, {}});
  const std::string basic = platform::Base64Encode("cid:Cs-3vL9q/Xw");
  EXPECT_EQ(
      trace::MaskSecrets("quoted Cs-3vL9q%2fXw, Cs-3vL9q/Xw and Basic " + basic + " or " + basic),
      "quoted [PRIVATE DATA HIDDEN], [PRIVATE DATA HIDDEN] and [PRIVATE DATA HIDDEN] or "
      "[PRIVATE DATA HIDDEN]");
  trace::ForgetSecrets();
}

TEST_F(IAMTest, TransportFailurePassesUnchanged) {
  transport->Fail(platform::Error("Post \"https://iam.example/identity/token\": timeout", 101));
  auto got = iam->RefreshToken("R");
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(platform::IsHttpTimeout(got.error()));
}

TEST(UAATest, RefreshAndErrorMapping) {
  auto transport = std::make_shared<RecordingTransport>();
  auto uaa = NewUAARepository({"https://uaa.example", "cf", ""}, rest::Client{transport, {}, {}});
  transport->Answer(200, R"({"access_token":"U1","token_type":"bearer","refresh_token":"UR"})");
  auto token = uaa->RefreshToken("R0");
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token->Text(), "bearer U1");
  const auto& sent = transport->requests.at(0);
  EXPECT_EQ(sent.url, "https://uaa.example/oauth/token");
  EXPECT_EQ(HeaderOf(sent, "Authorization"), "Basic Y2Y6");
  EXPECT_EQ(sent.body, "grant_type=refresh_token&refresh_token=R0&scope=");

  struct Case {
    std::string body;
    int kind;
    std::string text;
  } cases[] = {
      {R"({"error":"invalid_grant","error_description":"gone"})", kInvalidGrantTypeError,
       "Invalid grant type: gone"},
      {R"({"error":"invalid-token","error_description":"bad"})", kInvalidTokenError,
       "Invalid token: bad"},
      {R"({"error":"other","error_description":"d"})", kServerError,
       "Remote server error. Status code: 401, error code: other, message: d"},
  };
  for (const auto& c : cases) {
    auto t = std::make_shared<RecordingTransport>();
    t->Answer(401, c.body);
    auto repo = NewUAARepository({"https://uaa.example", "cf", ""}, rest::Client{t, {}, {}});
    auto got = repo->RefreshToken("R");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, c.kind);
    EXPECT_EQ(got.error().message, c.text);
  }
}

TEST(UAATest, DisconnectSendsTheGivenAuthorizationAndNoForm) {
  auto transport = std::make_shared<RecordingTransport>();
  transport->Answer(200, "");
  auto uaa = NewUAARepository({"https://uaa.example", "cf", ""}, rest::Client{transport, {}, {}});
  ASSERT_TRUE(uaa->DisconnectIAM("bearer X").ok());
  const auto& sent = transport->requests.at(0);
  EXPECT_EQ(sent.url, "https://uaa.example/oauth/token/disconnect");
  EXPECT_EQ(HeaderOf(sent, "Authorization"), "bearer X");
  EXPECT_EQ(sent.body, "");
}

TEST(TokenTest, TextTrimsAnEmptyType) {
  EXPECT_EQ((Token{"A", "R", ""}).Text(), "A");
  EXPECT_EQ((Token{"A", "R", "Bearer"}).Text(), "Bearer A");
}

}  // namespace
}  // namespace corvel::sdk::authentication
