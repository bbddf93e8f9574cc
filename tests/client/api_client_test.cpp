// The regions client's REST client and operations over a scripted transport.
#include "client/api_client.h"

#include <gtest/gtest.h>

#include <deque>

#include "client/geography/client.h"
#include "platform/base64.h"
#include "plugin/utils/fake_context.h"
#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/env.h"

namespace corvel::client {
namespace {

using platform::Error;
using platform::HttpErrorKind;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Result;

// Answers from a script, in order, and keeps every request it was given.
class ScriptedTransport final : public platform::HttpTransport {
 public:
  // The script is consumed front first, one answer for each Send. A test pushes its answers before
  // making the call that needs them.
  std::deque<Result<HttpResponse>> answers;
  // Holds every request in the order it was sent, including those that got the "no answer
  // scripted" error. Tests use its size to show that a call sent nothing, sent once, or resent
  // once.
  std::vector<HttpRequest> sent;

  // The request is recorded before the script is checked. A call made with no answer left
  // therefore still appears in `sent`, and then fails with "no answer scripted".
  Result<HttpResponse> Send(const HttpRequest& request) override {
    sent.push_back(request);
    if (answers.empty()) return Error("no answer scripted");
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

// Only the status and body are set and the headers stay empty, so the client under test has
// nothing but the body to read.
HttpResponse Answer(int status, std::string body = "") {
  HttpResponse r;
  r.status_code = status;
  r.body = std::move(body);
  return r;
}

// A missing header gives the text "<absent>" rather than a null dereference, so a failed EXPECT_EQ
// prints something readable.
std::string HeaderOf(const HttpRequest& r, std::string_view name) {
  const std::string* v = platform::FindHeader(r.headers, name);
  return v ? *v : "<absent>";
}

class RegionsClientTest : public ::testing::Test {
 protected:
  // The token carries a "Bearer " type prefix, and the tests expect only "access-1" to travel. The
  // 40-character password is later expected inside the Basic header as base64 of "user:" followed
  // by it.
  RegionsClientTest() {
    context.token = "Bearer access-1";
    transport = std::make_shared<ScriptedTransport>();
    // The fixture keeps its own pointer to the transport, so tests can still push answers and read
    // `sent` after the client has taken a copy.
    client = std::make_unique<geography::Client>(
        geography::NewClient(context, transport, "https://api.example.com/v1"));
    client->api().Credential = {"user", "0123456789abcdef0123456789abcdef01234567"};
  }

  // Tests change token and refresh between calls on the same client. The client reads them again
  // on each call, as the token and refresh tests show.
  test::FakeContext context;
  std::shared_ptr<ScriptedTransport> transport;
  std::unique_ptr<geography::Client> client;
};

TEST(FullURL, BaseAndPathRules) {
  test::FakeContext context;
  struct Case {
    std::string base;
    std::string path;
    std::string url;
  };
  const Case cases[] = {
      {"api.example.com/v1", "regions", "https://api.example.com/v1/regions"},
      {"api.example.com/v1", "/regions", "https://api.example.com/v1/regions"},
      {"http://api.example.com/v1", "/regions", "http://api.example.com/v1/regions"},
      {"https://api.example.com/v1", "", "https://api.example.com/v1/"},
      {"https://api.example.com/v1", "https://other.example.com/x", "https://other.example.com/x"},
      {"https://api.example.com/v1", "//a/./b/../c/", "https://api.example.com/v1/a/c"},
  };
  for (const auto& c : cases) {
    // A fresh client for each case, so no BaseURL from an earlier case can leak into the next.
    APIClient api(context);
    // The lambda captures `c` by reference. This is sound only because `api` dies with the loop
    // iteration.
    api.BaseURL = [&] { return c.base; };
    EXPECT_EQ(api.FullURL(c.path), c.url) << c.base << " + " << c.path;
  }
  // With no BaseURL set, FullURL returns the path untouched: no scheme is added and no slash is
  // prepended.
  APIClient without_base(context);
  EXPECT_EQ(without_base.FullURL("regions"), "regions");
}

// Cleaning is purely lexical. It anchors at root ("" and "a" both gain "/"), collapses repeated
// slashes, drops a trailing slash, and stops ".." at root, so "/../a/.." ends as "/".
TEST(CleanPath, LexicalRules) {
  EXPECT_EQ(CleanPath(""), "/");
  EXPECT_EQ(CleanPath("a"), "/a");
  EXPECT_EQ(CleanPath("/a//b/"), "/a/b");
  EXPECT_EQ(CleanPath("/../a/.."), "/");
}

TEST_F(RegionsClientTest, SendsTheBareAccessTokenAndTheBasicCredential) {
  transport->answers.push_back(Answer(200, R"({"regions":[]})"));
  geography::GetRegionsParams params;
  auto ok = client->GetRegions(&params);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  ASSERT_EQ(transport->sent.size(), 1u);
  const HttpRequest& r = transport->sent[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.url, "https://api.example.com/v1/regions");
  // The "Bearer " type is stripped; only the part after it is sent.
  EXPECT_EQ(HeaderOf(r, "X-Auth-Token"), "access-1");
  EXPECT_EQ(HeaderOf(r, "Authorization"),
            "Basic " + platform::Base64Encode("user:0123456789abcdef0123456789abcdef01234567"));
  EXPECT_EQ(HeaderOf(r, "Accept"), "application/json");
  // "regions":[] gives a present but empty list. This is distinct from the absent list that a bare
  // "{}" yields in SuccessWithoutARecordFails.
  ASSERT_TRUE(ok->Payload.Regions.has_value());
  EXPECT_TRUE(ok->Payload.Regions->empty());
}

// Both token checks happen before the transport is reached. An empty token gives the login-expired
// text, and a token with no type before it gives "Invalid token". `sent` stays empty across both
// calls.
TEST_F(RegionsClientTest, MissingOrMalformedTokenSendsNothing) {
  geography::GetRegionsParams params;
  context.token = "";
  auto r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "\nYour login state has expired. Use 'hx' to relogin and try again.\n");
  context.token = "secret-without-type";
  r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Invalid token");
  EXPECT_TRUE(transport->sent.empty());
}

// A null params pointer is refused before any request is built.
TEST_F(RegionsClientTest, NullParametersAreRefusedWithoutRequest) {
  auto r = client->GetRegionsName(nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "parameter cannot be nil");
  EXPECT_TRUE(transport->sent.empty());
}

// The first 401 triggers exactly one context.refresh. The request is then resent with the
// refreshed token in place of the old one.
TEST_F(RegionsClientTest, A401IsRefreshedOnceAndResentWithTheNewTokenOnly) {
  context.refresh = [] { return Result<std::string>(std::string("Bearer access-2")); };
  transport->answers.push_back(Answer(401, "no"));
  transport->answers.push_back(Answer(200, R"({"endpoint":"e","name":"eu"})"));
  geography::GetRegionsNameParams params;
  params.Name = "eu";
  auto ok = client->GetRegionsName(&params);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_EQ(ok->Payload.Name, "eu");
  EXPECT_EQ(context.refreshes, 1);
  ASSERT_EQ(transport->sent.size(), 2u);
  EXPECT_EQ(HeaderOf(transport->sent[1], "X-Auth-Token"), "access-2");
  int token_headers = 0;
  // Counts headers named exactly X-Auth-Token. A count of two would mean the resend appended the
  // new token instead of replacing the old one.
  for (const auto& h : transport->sent[1].headers) token_headers += h.name == "X-Auth-Token";
  EXPECT_EQ(token_headers, 1);
}

// Only one refresh per call. The second 401 isn't refreshed again and goes to the GetRegions
// reader, which has no reading of its own for 401. The result is the generic status text carrying
// the body of the second answer.
TEST_F(RegionsClientTest, ASecond401ReachesTheReaderAsServerError) {
  context.refresh = [] { return Result<std::string>(std::string("Bearer access-2")); };
  transport->answers.push_back(Answer(401, "no"));
  transport->answers.push_back(Answer(401, "still no"));
  geography::GetRegionsParams params;
  auto r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Sever error. Status code: 401, message: still no.");
  EXPECT_EQ(context.refreshes, 1);
  EXPECT_EQ(transport->sent.size(), 2u);
}

// Two 401 answers are scripted, one for each call. After the failed refresh nothing is resent, so
// `sent` ends at 2. A plain Error has its message embedded in the text. An InvalidTokenError maps
// to the same login-expired text as an empty token.
TEST_F(RegionsClientTest, RefreshFailuresGiveTheirTexts) {
  transport->answers.push_back(Answer(401));
  transport->answers.push_back(Answer(401));
  geography::GetRegionsParams params;
  context.refresh = [] { return Result<std::string>(Error("IAM is down")); };
  auto r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "\nAuthentication failed. Unable to refresh auth token: IAM is down. Try again "
            "later.\n");
  context.refresh = [] {
    return Result<std::string>(
        sdk::authentication::ToError(sdk::authentication::InvalidTokenError{"bad refresh"}));
  };
  r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "\nYour login state has expired. Use 'hx' to relogin and try again.\n");
  EXPECT_EQ(transport->sent.size(), 2u) << "no resend after a failed refresh";
}

TEST_F(RegionsClientTest, StatusesAreJudgedByTheReaderOfEachOperation) {
  const std::string doc =
      R"({"errors":[{"code":"not_found","message":"gone"}],"trace":"4a0e7c6e-2b44-4bbf-9a38-8d3e3d1c7b21"})";
  struct Case {
    bool named;  // GetRegionsName, else GetRegions
    int status;
    std::string body;
    std::string text;
  };
  // GetRegionsName reads 404 and 500 as error documents. GetRegions reads 500 but not 404, and
  // neither reads 418. An unread status gives the generic text with the raw body, even when that
  // body is a valid error document, as in the first case. An empty body on a read 500 still
  // formats as a document with no errors and a nil trace.
  const Case cases[] = {
      {false, 404, "nope", "Sever error. Status code: 404, message: nope."},
      {true, 404, doc,
       "[GET /regions/{name}][404] getRegionsNameNotFound  {Errors:[{Code:not_found "
       "Message:gone MoreInfo: Target:<nil>}] Trace:4a0e7c6e-2b44-4bbf-9a38-8d3e3d1c7b21}"},
      {false, 500, doc,
       "[GET /regions][500] getRegionsInternalServerError  {Errors:[{Code:not_found "
       "Message:gone MoreInfo: Target:<nil>}] Trace:4a0e7c6e-2b44-4bbf-9a38-8d3e3d1c7b21}"},
      {true, 500, "",
       "[GET /regions/{name}][500] getRegionsNameInternalServerError  "
       "{Errors:[] Trace:<nil>}"},
      {true, 418, "", "Sever error. Status code: 418, message: ."},
  };
  for (const auto& c : cases) {
    transport->answers.push_back(Answer(c.status, c.body));
    platform::Status failure;
    if (c.named) {
      geography::GetRegionsNameParams params;
      params.Name = "eu";
      auto r = client->GetRegionsName(&params);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.text);
    } else {
      geography::GetRegionsParams params;
      auto r = client->GetRegions(&params);
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.text);
    }
  }
}

// The first call consumes the 200 and the second the 404. The check shows that an unparsable 404
// body isn't formatted as the operation's "[GET ..." document.
TEST_F(RegionsClientTest, BodyThatIsNotJsonFailsSuccessAndErrorAlike) {
  transport->answers.push_back(Answer(200, "{not json"));
  transport->answers.push_back(Answer(404, "{not json"));
  geography::GetRegionsNameParams params;
  params.Name = "eu";
  auto r = client->GetRegionsName(&params);
  ASSERT_FALSE(r.ok());
  r = client->GetRegionsName(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.find("[GET"), std::string::npos) << r.error().message;
}

// A number beyond the range of a double is JSON: once "not valid JSON", the
// answer is now read as any other (a member that can't hold it would be
// refused as a number 12 is).
TEST_F(RegionsClientTest, ANumberBeyondADoubleIsRead) {
  // Only the region name is checked. "size" and "total" are out-of-range numbers whose values the
  // test leaves unexamined.
  transport->answers.push_back(
      Answer(200, R"({"regions":[{"name":"eu","size":1e400}],"total":-1e999})"));
  geography::GetRegionsParams params;
  auto r = client->GetRegions(&params);
  ASSERT_TRUE(r.ok()) << r.error().message;
  ASSERT_TRUE(r->Payload.Regions.has_value());
  ASSERT_EQ(r->Payload.Regions->size(), 1u);
  ASSERT_TRUE((*r->Payload.Regions)[0].has_value());
  EXPECT_EQ((*r->Payload.Regions)[0]->Name, "eu");
}

// A success without a record once printed an empty list and ended with 0.
TEST_F(RegionsClientTest, SuccessWithoutARecordFails) {
  // An empty body and a non-object JSON value give different messages. "{}" is accepted and leaves
  // Regions unset.
  const std::pair<std::string, std::string> cases[] = {
      {"", "the API's answer holds no record: its body is empty"},
      {"null", "the API's answer holds no record: its body is not a JSON object"},
      {"[]", "the API's answer holds no record: its body is not a JSON object"},
      {"7", "the API's answer holds no record: its body is not a JSON object"},
      {"\"eu\"", "the API's answer holds no record: its body is not a JSON object"},
  };
  for (const auto& [body, message] : cases) {
    transport->answers.push_back(Answer(200, body));
    geography::GetRegionsParams params;
    auto r = client->GetRegions(&params);
    ASSERT_FALSE(r.ok()) << body;
    EXPECT_EQ(r.error().message, message);
  }
  transport->answers.push_back(Answer(200, "{}"));
  geography::GetRegionsParams params;
  auto ok = client->GetRegions(&params);
  ASSERT_TRUE(ok.ok()) << ok.error().message;
  EXPECT_FALSE(ok->Payload.Regions.has_value());
}

// Each path value is percent-escaped so that '/', '?', ' ' and '#' can't open a new segment, query
// or fragment; for example, "a/b?c" becomes "a%2Fb%3Fc". "..." isn't a dot segment and is sent as
// is.
TEST_F(RegionsClientTest, PathValuesStayInsideTheirSegment) {
  struct Case {
    std::string name;
    std::string url;
  };
  const Case cases[] = {
      {"a/b?c", "https://api.example.com/v1/regions/a%2Fb%3Fc"},
      {"...", "https://api.example.com/v1/regions/..."},
      {"a b#c", "https://api.example.com/v1/regions/a%20b%23c"},
  };
  for (const auto& c : cases) {
    transport->answers.push_back(Answer(200, "{}"));
    geography::GetRegionsNameParams params;
    params.Name = c.name;
    ASSERT_TRUE(client->GetRegionsName(&params).ok());
    EXPECT_EQ(transport->sent.back().url, c.url);
  }
  transport->answers.push_back(Answer(200, "{}"));
  geography::GetRegionsRegionNameZonesZoneNameParams zone;
  // Two path values in one URL are each escaped on their own.
  zone.RegionName = "eu/1";
  zone.ZoneName = "z?1";
  ASSERT_TRUE(client->GetRegionsRegionNameZonesZoneName(&zone).ok());
  EXPECT_EQ(transport->sent.back().url, "https://api.example.com/v1/regions/eu%2F1/zones/z%3F1");
}

// Empty, "." and ".." are refused before sending. Joined into the path, they would be dropped or
// resolved by the cleaning that FullURL applies.
TEST_F(RegionsClientTest, EmptyDotAndDotDotPathValuesAreRefusedWithoutARequest) {
  // Yields "sent" when the call succeeded, so an unexpected request shows up in the EXPECT_EQ text
  // rather than as an empty string.
  auto failure = [](const auto& result) { return result.ok() ? "sent" : result.error().message; };
  auto region = [&](std::string name) {
    geography::GetRegionsNameParams p;
    p.Name = std::move(name);
    return failure(client->GetRegionsName(&p));
  };
  auto zones = [&](std::string name) {
    geography::GetRegionsRegionNameZonesParams p;
    p.RegionName = std::move(name);
    return failure(client->GetRegionsRegionNameZones(&p));
  };
  auto zone = [&](std::string region_name, std::string zone_name) {
    geography::GetRegionsRegionNameZonesZoneNameParams p;
    p.RegionName = std::move(region_name);
    p.ZoneName = std::move(zone_name);
    return failure(client->GetRegionsRegionNameZonesZoneName(&p));
  };
  // The message names the operation and the path value's wire name, such as "name" or
  // "region_name", not the C++ field.
  EXPECT_EQ(region(""), R"(refused to send GetRegionsName: the path value "name" is empty)");
  EXPECT_EQ(region("."), R"(refused to send GetRegionsName: the path value "name" can't be ".")");
  EXPECT_EQ(region(".."), R"(refused to send GetRegionsName: the path value "name" can't be "..")");
  EXPECT_EQ(zones(""),
            R"(refused to send GetRegionsRegionNameZones: the path value "region_name" is empty)");
  EXPECT_EQ(
      zone("eu", "."),
      R"(refused to send GetRegionsRegionNameZonesZoneName: the path value "zone_name" can't be ".")");
  EXPECT_EQ(
      zone("..", "z"),
      R"(refused to send GetRegionsRegionNameZonesZoneName: the path value "region_name" can't be "..")");
  EXPECT_TRUE(transport->sent.empty());
}

TEST(WrapNetworkErrors, CertificateAndDialFailures) {
  // The error kind travels as the Error's integer code, which WrapNetworkErrors uses to choose its
  // text.
  auto kind = [](HttpErrorKind k) {
    return Error("Get \"https://h:1/v1/regions\": boom", static_cast<int>(k));
  };
  // The three TLS kinds replace the message with certificate text that names the host. The dial
  // kind prepends a proxy tip to the original message. Any other kind, such as timeout, passes
  // unchanged.
  EXPECT_EQ(WrapNetworkErrors("h:1", kind(HttpErrorKind::kTlsUnknownAuthority)).message,
            "Received invalid SSL certificate from h:1 - unknown authority");
  EXPECT_EQ(WrapNetworkErrors("h:1", kind(HttpErrorKind::kTlsHostMismatch)).message,
            "Received invalid SSL certificate from h:1 - not valid for the requested host");
  EXPECT_EQ(WrapNetworkErrors("h:1", kind(HttpErrorKind::kTlsInvalidCertificate)).message,
            "Received invalid SSL certificate from h:1");
  EXPECT_EQ(WrapNetworkErrors("h:1", kind(HttpErrorKind::kDial)).message,
            "TIP: If you are behind a firewall and require an HTTP proxy, verify the "
            "https_proxy environment variable is correctly set. Else, check your network "
            "connection.\nGet \"https://h:1/v1/regions\": boom");
  EXPECT_EQ(WrapNetworkErrors("h:1", kind(HttpErrorKind::kTimeout)).message,
            "Get \"https://h:1/v1/regions\": boom");
}

// The host in the text is taken from the request URL with its scheme and path removed:
// "api.example.com".
TEST_F(RegionsClientTest, TransportFailureIsWrappedWithTheRequestHost) {
  transport->answers.push_back(Error("Get \"https://api.example.com/v1/regions\": refused",
                                     static_cast<int>(HttpErrorKind::kTlsUnknownAuthority)));
  geography::GetRegionsParams params;
  auto r = client->GetRegions(&params);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "Received invalid SSL certificate from api.example.com - unknown authority");
}

// Fixes the host's own time-out setting at 60 seconds.
class TimeoutContext : public test::FakeContext {
 public:
  int32_t HTTPTimeout() override { return 60; }
};

TEST(GetTimeout, EnvironmentReplacesTheHostSettingOnlyWithAWholeNumber) {
  TimeoutContext context;
  struct Case {
    std::map<std::string, std::string> env;
    int64_t seconds;
  };
  // The first variable wins when it holds a whole number, even a negative one. If it holds
  // anything else ("2.5", "soon"), the host's 60 is used and the second variable's 7 is ignored.
  // The second variable counts only when the first is absent.
  const Case cases[] = {
      {{}, 60},
      {{{"ORVANECLOUD_HTTP_TIMEOUT", "20"}}, 20},
      {{{"ORVANECLOUD_HTTP_TIMEOUT", "-5"}}, -5},
      {{{"ORVANECLOUD_HTTP_TIMEOUT", "2.5"}, {"HALVEX_HTTP_TIMEOUT", "7"}}, 60},
      {{{"ORVANECLOUD_HTTP_TIMEOUT", "soon"}, {"HALVEX_HTTP_TIMEOUT", "7"}}, 60},
      {{{"HALVEX_HTTP_TIMEOUT", "7"}}, 7},
  };
  for (const auto& c : cases) {
    // Each case builds its own environment from the map, so no variable carries over between
    // cases.
    sdk::halvex::MapEnvironment env(c.env);
    EXPECT_EQ(GetTimeout(context, env).count(), c.seconds);
  }
}

class NoTimeoutContext : public test::FakeContext {
 public:
  int32_t HTTPTimeout() override { return 0; }
};

// With the host's time-out 0 (its default), a server that accepted the
// connection and never answered kept `regions` waiting for ever.
TEST(RequestTimeout, NoneSetIsThirtySeconds) {
  NoTimeoutContext none;
  TimeoutContext sixty;
  sdk::halvex::MapEnvironment empty;
  // A result that isn't positive becomes 30: the host's 0 here, and -5 from the environment below.
  // Positive results (60, 2) are kept.
  EXPECT_EQ(RequestTimeout(none, empty).count(), 30);
  EXPECT_EQ(RequestTimeout(sixty, empty).count(), 60);
  sdk::halvex::MapEnvironment negative(
      std::map<std::string, std::string>{{"ORVANECLOUD_HTTP_TIMEOUT", "-5"}});
  EXPECT_EQ(RequestTimeout(sixty, negative).count(), 30);
  sdk::halvex::MapEnvironment two(std::map<std::string, std::string>{{"HALVEX_HTTP_TIMEOUT", "2"}});
  EXPECT_EQ(RequestTimeout(none, two).count(), 2);
}

TEST(DefaultClientCredential, SettingReplacesTheBuiltInValues) {
  sdk::halvex::MapEnvironment empty;
  // With no settings, a non-empty built-in user and a 40-character password are used. Setting both
  // variables replaces both fields.
  auto built_in = DefaultClientCredential(empty);
  EXPECT_FALSE(built_in.User.empty());
  EXPECT_EQ(built_in.Password.size(), 40u);
  sdk::halvex::MapEnvironment env(std::map<std::string, std::string>{
      {"CORVEL_REGIONS_CLIENT_ID", "me"}, {"CORVEL_REGIONS_CLIENT_SECRET", "s3"}});
  auto set = DefaultClientCredential(env);
  EXPECT_EQ(set.User, "me");
  EXPECT_EQ(set.Password, "s3");
}

}  // namespace
}  // namespace corvel::client
