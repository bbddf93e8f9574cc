// The region commands through the built program, the fake regional API and
// the fake IAM token service.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "e2e/network/network_e2e.h"
#include "platform/base64.h"
#include "support/temp_dir.h"
#include "support/test_certs.h"

namespace corvel::e2e {
namespace {

// The built-in Basic client credential of the regions client.
const char kBasic[] = "Basic Y29ydmVsOjZiOGYyYzFkOWU0YTdmM2IwYzVkOGUxZjJhNmI5YzRkN2UwZjNhNWI=";

Json RegionJson(const std::string& name, const std::string& status = "available") {
  return {{"endpoint", "https://" + name + ".api.example.com"},
          {"href", "https://api.example.com/v1/regions/" + name},
          {"name", name},
          {"status", status}};
}

class RegionCommands : public NetworkE2E {
 protected:
  // The request checks of the regions client: the bare token and the Basic
  // client credential, no body.
  void ExpectRegionsRequest(const test::RecordedRequest& r, const std::string& target,
                            const std::string& access_token) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(r.Header("X-Auth-Token"), access_token);
    // Every regions request carries both credentials: the bare token in X-Auth-Token and the fixed
    // Basic client credential in Authorization.
    EXPECT_EQ(r.Header("Authorization"), kBasic);
    EXPECT_EQ(r.Header("Accept"), "application/json");
    EXPECT_EQ(r.body, "");
  }
};

// Fifty-five records are more than fifty, yet one answer without a next link must give one request
// and one table. Record 7 is "unavailable" so that the Status column is shown to come from each
// record.
TEST_F(RegionCommands, ListOfMoreThanFiftyRegionsIsOneRequestAndOneTable) {
  Json body = {{"regions", Json::array()}};
  Rows rows = {{"Name", "Endpoint", "Status"}};
  for (int i = 0; i < 55; ++i) {
    const std::string name = std::string("r").append(std::to_string(i));
    body["regions"].push_back(RegionJson(name, i == 7 ? "unavailable" : "available"));
    rows.push_back(
        {name, "https://" + name + ".api.example.com", i == 7 ? "unavailable" : "available"});
  }
  api.On("GET", "/v1/regions", test::FakeResponse::Json(200, body.dump()));
  // The operand after "regions" is taken and ignored: the output and the request are the same as
  // without it.
  auto r = Run({"regions", "ignored-operand"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing regions") + Tabulate(rows));
  // The target has no query, so the list goes out without a limit or start value.
  ExpectRegionsRequest(OnlyRequest(), "/v1/regions", token);
}

// Two commands tracing to one file wrote an answer of more than 64 KiB in
// pieces, each command under a lock of its own only: with two answers of
// 2 MiB traced at once, the pieces of one came between those of the other.
// So did those of a command whose standard error was that file too
// (`HALVEX_TRACE=trace.log hx cv regions 2>>trace.log`), which wrote them
// without the lock. The fake answers both requests of a trial together, so
// that both dumps are written at the same time; each reaches the file whole.
TEST_F(RegionCommands, TwoCommandsTracingToOneFileWriteEachAnswerWhole) {
  // The answer is a valid regions document with one region, followed by a padding string. The
  // trace holds it as a single run of text, and the search below looks for that run.
  std::string body = R"({"regions":[)" + RegionJson("r1").dump() + R"(],"padding":")";
  // Appends counted numbers until the body reaches 2 MiB, well past 64 KiB, so each dump is
  // written in many pieces.
  for (int i = 0; body.size() < 2 * 1024 * 1024; ++i) body += std::to_string(i) + " ";
  body += "\"}";
  std::mutex mu;
  std::condition_variable arrived;
  int requests = 0;
  api.SetHandler([&](const test::RecordedRequest&) {
    std::unique_lock lock(mu);
    // Pairs the requests of a trial. Request 1 gives pair (1+1)/2 = 1 and waits until the count
    // reaches 2. Request 2 gives pair 1, and the count is already 2. Request 3 gives pair 2 and
    // waits for 4. So both commands of a trial get their answers together.
    const int pair = (++requests + 1) / 2;
    arrived.notify_all();
    (void)arrived.wait_for(lock, std::chrono::seconds(20), [&] { return requests >= 2 * pair; });
    return std::optional(test::FakeResponse::Json(200, body));
  });
  test::TempDir dir;
  test::RunOptions traced = Options({"regions"});
  traced.env.push_back({"HALVEX_TRACE", dir.Join("trace.log")});
  test::RunOptions traced_and_err = traced;
  // The shell runs the binary ($0) with "regions" ($@) and adds its standard error to the same
  // trace file, so that one command writes both the trace and its error stream there.
  traced_and_err.args = {"-c", R"(exec "$0" "$@" 2>>"$HALVEX_TRACE")", CORVEL_BINARY, "regions"};
  const std::string listing =
      Progress("Listing regions") +
      Tabulate({{"Name", "Endpoint", "Status"}, {"r1", "https://r1.api.example.com", "available"}});
  for (const bool err_too : {false, true}) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(testing::Message()
                   << (err_too ? "the first one's standard error too, " : "") << "trial " << trial);
      // Empties the file before each trial, so the count below sees only this trial's two dumps.
      dir.WriteFile("trace.log", "", 0600);
      test::RunResult other;
      // The second command runs on its own thread while the first runs here, so both are in flight
      // at once.
      std::thread second([&] { other = test::RunCorvel(traced); });
      const test::RunResult first =
          err_too ? test::RunProgram("/bin/sh", traced_and_err) : test::RunCorvel(traced);
      second.join();
      // Both commands print the same listing, traced or not.
      for (const test::RunResult& r : {first, other}) {
        EXPECT_EQ(r.exit_code, 0) << r.Describe();
        EXPECT_EQ(r.out, listing);
      }
      const std::string trace = dir.ReadFile("trace.log");
      int whole = 0;
      // Counts the places where the whole body appears, searching again from the next byte. Two
      // means each dump reached the file in one piece; an interleaved dump matches nowhere.
      for (size_t at = trace.find(body); at != std::string::npos; at = trace.find(body, at + 1)) {
        ++whole;
      }
      EXPECT_EQ(whole, 2) << "answers traced whole, of 2";
    }
  }
}

// The answer leaves out "endpoint". The output still has all four keys, with the missing one as an
// empty string, and with --json there is no progress line.
TEST_F(RegionCommands, ListWithJsonWritesTheRegionsOnlyWithAllFourKeys) {
  api.On("GET", "/v1/regions",
         test::FakeResponse::Json(
             200, R"({"regions":[{"name":"eu","status":"available","href":"https://h/eu"}]})"));
  auto r = Run({"regions", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Json expected = Json::array(
      {{{"endpoint", ""}, {"href", "https://h/eu"}, {"name", "eu"}, {"status", "available"}}});
  // dump(4) is the four-space indented form, and the output must match it byte for byte.
  EXPECT_EQ(r.out, expected.dump(4));
}

TEST_F(RegionCommands, GetShowsTheFirstOperandsRegionAndIgnoresTheRest) {
  api.On("GET", "/v1/regions/eu-one", test::FakeResponse::Json(200, RegionJson("eu-one").dump()));
  // Only the first operand is used: "eu-two" leads to no request.
  auto r = Run({"region", "eu-one", "eu-two"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The detail view is a two-column table whose first row is blank.
  EXPECT_EQ(r.out, Progress("Getting region eu-one") +
                       Tabulate({{"", ""},
                                 {"Name", "eu-one"},
                                 {"Endpoint", "https://eu-one.api.example.com"},
                                 {"Status", "available"}}));
  ExpectRegionsRequest(OnlyRequest(), "/v1/regions/eu-one", token);

  r = Run({"region", "eu-one", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, RegionJson("eu-one").dump(4));
}

// The default answer serves every path, so only the request target is checked here.
TEST_F(RegionCommands, RegionNameCannotLeaveItsPathSegment) {
  api.SetDefault(test::FakeResponse::Json(200, RegionJson("x").dump()));
  const std::pair<std::string, std::string> cases[] = {
      {"a/b?c", "/v1/regions/a%2Fb%3Fc"},
      {"...", "/v1/regions/..."},
  };
  // "a/b?c" must stay one segment: "/" and "?" become %2F and %3F. "..." is neither "." nor "..",
  // so it goes out as it is.
  for (const auto& [name, target] : cases) {
    // Clears the records between cases so that each case sees exactly one request.
    api.ClearRecords();
    auto r = Run({"region", name});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    ExpectRegionsRequest(OnlyRequest(), target, token);
  }
}

TEST_F(RegionCommands, EmptyDotAndDotDotNamesAreRefusedBeforeAnyRequestLikeZoneNames) {
  api.SetDefault(test::FakeResponse::Json(200, RegionJson("x").dump()));
  struct Case {
    std::vector<std::string> args;
    std::string progress, message;
  };
  const Case cases[] = {
      // An empty name would send GET /v1/regions/, which lists the regions.
      {{"region", ""},
       "Getting region ",
       R"(refused to send GetRegionsName: the path value "name" is empty)"},
      {{"region", "."},
       "Getting region .",
       R"(refused to send GetRegionsName: the path value "name" can't be ".")"},
      {{"region", ".."},
       "Getting region ..",
       R"(refused to send GetRegionsName: the path value "name" can't be "..")"},
      // The zone commands go through the API session, which refuses alike.
      {{"zones", ""},
       "Listing zones in region ",
       R"(refused to send GetRegionsRegionNameZones: the path value "region_name" is empty)"},
      {{"zone", "eu", ".."},
       "Getting zones .. in region eu",
       R"(refused to send GetRegionsRegionNameZonesZoneName: the path value "zone_name" can't be "..")"},
  };
  // Each case prints its progress line first, then the refusal, and exits with status 1.
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Progress(c.progress) + Failed(c.message)) << c.args[0];
  }
  // None of the five cases reached the fake.
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(RegionCommands, FailuresArePrintedAsTextWithStatusOne) {
  const std::string doc =
      R"({"errors":[{"code":"not_found","message":"no such region"}],"trace":"t-1"})";
  // A JSON error document on 404 is printed as the text of the error it decodes to, not as a
  // table, and the exit status is 1.
  api.On("GET", "/v1/regions/nope", test::FakeResponse::Json(404, doc));
  auto r = Run({"region", "nope"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting region nope") +
                       Failed("[GET /regions/{name}][404] getRegionsNameNotFound  "
                              "{Errors:[{Code:not_found Message:no such region MoreInfo: "
                              "Target:<nil>}] Trace:t-1}"));

  // A plain-text 404 on the list gives the status and body in one sentence, matched here
  // literally.
  api.On("GET", "/v1/regions", test::FakeResponse::Text(404, "no list here"));
  r = Run({"regions"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing regions") +
                       Failed("Sever error. Status code: 404, message: no list here."));
}

TEST_F(RegionCommands, GetWithoutOperandFailsWithoutRequest) {
  auto r = Run({"region"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  // The missing operand fails before the progress line and before any request.
  EXPECT_EQ(r.out, Failed("region name is required"));
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(RegionCommands, WithoutStoredTokenTheProgressLineComesFirstThenTheExpiredLogin) {
  // Port 9 on the loopback address is the token service endpoint. It is never asked, because an
  // empty stored token leads straight to the expired-login text.
  auto doc = test::TestHome::LoggedInConfig(token, "refresh-1", "https://127.0.0.1:9");
  doc["IAMToken"] = "";
  home.WriteConfig(doc);
  auto r = Run({"regions"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  // The user's e-mail comes from the token: none without one.
  EXPECT_EQ(r.out, Progress("Listing regions", "") +
                       Failed("\nYour login state has expired. Use 'hx' to relogin and try "
                              "again.\n"));
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(RegionCommands, A401IsAnsweredWithOneRefreshAndOneResend) {
  test::FakeIam iam;
  const std::string fresh = test::TestToken().Email("ops@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(fresh, "refresh-2");
  home.WriteConfig(test::TestHome::LoggedInConfig(token, "refresh-1", iam.endpoint()));
  // Two answers are queued for one path: the first request gets 401 and the resend gets 200.
  api.On("GET", "/v1/regions/eu", test::FakeResponse::Json(401, "{}"));
  api.On("GET", "/v1/regions/eu", test::FakeResponse::Json(200, RegionJson("eu").dump()));
  auto r = Run({"region", "eu", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, RegionJson("eu").dump(4));
  EXPECT_EQ(iam.request_count(), 1u);
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The first request carries the stored token and the resend carries the renewed one. The renewed
  // token is stored with its "Bearer " prefix.
  ExpectRegionsRequest(requests[0], "/v1/regions/eu", token);
  ExpectRegionsRequest(requests[1], "/v1/regions/eu", fresh);
  EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + fresh);
}

// The renewal on a 401 refuses what the renewal before a command refuses: an
// answer stored so would lose the login, and it would go out again at once.
TEST_F(RegionCommands, A401RenewalAnswerTheNextCommandWouldRefuseIsNeitherStoredNorSent) {
  test::FakeIam iam;
  // "opaque-token" has no JWT segments, so the renewed answer is refused.
  iam.SetTokens("opaque-token", "refresh-2");
  home.WriteConfig(test::TestHome::LoggedInConfig(token, "refresh-1", iam.endpoint()));
  // The configuration text is taken whole, so any write to it, even an equal one, would show as a
  // difference.
  const std::string before = home.ReadConfigText();
  api.On("GET", "/v1/regions/eu", test::FakeResponse::Json(401, "{}"));
  auto r = Run({"region", "eu"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting region eu") +
                       Failed("\nAuthentication failed. Unable to refresh auth token: the IAM "
                              "token service answered with an access token that does not read "
                              "back as a JWT (token contains an invalid number of segments). Try "
                              "again later.\n"));
  EXPECT_EQ(iam.request_count(), 1u);
  // Only the first request went out; the refused token was never sent.
  ExpectRegionsRequest(OnlyRequest(), "/v1/regions/eu", token);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// The type word is not case-sensitive, and a service may leave the refresh
// token out: the renewal on a 401 refused such answers, as the one before a
// command did.
TEST_F(RegionCommands, A401RenewalTakesABearerTypeInAnyFormAndKeepsAMissingRefreshToken) {
  const std::string fresh = test::TestToken().Email("ops@example.com").ExpiresIn(3600).Build();
  struct Case {
    const char* name;
    Json answer;
    std::string stored_refresh_token;
  };
  const Case cases[] = {
      {"BEARER, no refresh token",
       {{"access_token", fresh}, {"token_type", "BEARER"}},
       "refresh-1"},
      {"blanks around, an empty refresh token",
       {{"access_token", fresh}, {"refresh_token", ""}, {"token_type", " bearer "}},
       "refresh-1"},
      {"bEaReR",
       {{"access_token", fresh}, {"refresh_token", "refresh-2"}, {"token_type", "bEaReR"}},
       "refresh-2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeIam iam;
    // Sets the service's raw 200 answer for this case.
    iam.Fail(test::FakeResponse::Json(200, c.answer.dump()));
    // Each case gets a fresh token service, while the regional fake persists. Set therefore
    // replaces that path's queue before the 401-then-200 answers are queued again.
    home.WriteConfig(test::TestHome::LoggedInConfig(token, "refresh-1", iam.endpoint()));
    api.Set("GET", "/v1/regions/eu", test::FakeResponse::Json(401, "{}"));
    api.On("GET", "/v1/regions/eu", test::FakeResponse::Json(200, RegionJson("eu").dump()));
    api.ClearRecords();
    auto r = Run({"region", "eu", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, RegionJson("eu").dump(4));
    EXPECT_EQ(iam.request_count(), 1u);
    EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + fresh);
    // An absent or empty refresh token in the answer keeps the stored "refresh-1". Only a
    // non-empty one replaces it.
    EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], c.stored_refresh_token);

    // The second command starts with the stored renewed token. It needs no renewal, so the token
    // service count stays at 1 and the requests total three.
    r = Run({"region", "eu", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(iam.request_count(), 1u);
    auto requests = api.requests();
    ASSERT_EQ(requests.size(), 3u);
    ExpectRegionsRequest(requests[0], "/v1/regions/eu", token);
    ExpectRegionsRequest(requests[1], "/v1/regions/eu", fresh);
    ExpectRegionsRequest(requests[2], "/v1/regions/eu", fresh);
  }
}

TEST_F(RegionCommands, TraceHoldsTheRequestWithoutTokenOrClientSecret) {
  auto doc = test::TestHome::LoggedInConfig(token, "refresh-1", "https://127.0.0.1:9");
  // The Trace setting names a file in the home directory, and the trace is read back from there.
  doc["Trace"] = home.dir().Join("trace.log");
  home.WriteConfig(doc);
  api.On("GET", "/v1/regions", test::FakeResponse::Json(200, R"({"regions":[]})"));
  auto r = Run({"regions"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  const std::string trace = home.dir().ReadFile("trace.log");
  EXPECT_NE(trace.find("GET /v1/regions"), std::string::npos) << trace;
  // Checks the token, a fixed literal, and the Basic credential with its six-character "Basic "
  // prefix dropped. None of them may reach the trace, the standard output or the standard error.
  for (const std::string& secret : {token, std::string("6bfe2da6def33b03c5ff5991716d33912d5f16e2"),
                                    std::string(kBasic).substr(6)}) {
    EXPECT_EQ(trace.find(secret), std::string::npos) << trace;
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
  }
}

// A server whose certificate the program does not trust (signed by another CA).
class UntrustedRegionServer : public RegionCommands {
 protected:
  test::RunResult RunAgainstUntrusted(bool ssl_disabled) {
    auto doc = test::TestHome::LoggedInConfig(token, "refresh-1", "https://127.0.0.1:9");
    // The user's choice to turn certificate checks off is stored in the configuration, not passed
    // on the command line.
    doc["SSLDisabled"] = ssl_disabled;
    home.WriteConfig(doc);
    test::RunOptions o;
    o.args = {"regions"};
    o.env = home.Env();
    // Points the program at the untrusted server. The trust setting only adds the CA of the
    // regular fake, which did not sign this server's certificate.
    o.env.push_back({"CV_URL", untrusted.host()});
    o.env.push_back(api.TrustEnv());
    // Color is turned off so the failure text compares as plain text.
    o.env.push_back({"HALVEX_COLOR", "false"});
    return test::RunCorvel(o);
  }

  // Declared before the server, so the certificates are written into the directory before the
  // server starts. The server is also destroyed before the directory.
  test::TempDir dir;
  test::FakeServer untrusted{test::MakeTestCertificates(dir.path())};
};

TEST_F(UntrustedRegionServer, IsRefusedUnlessTheUserTurnedCertificateChecksOff) {
  untrusted.SetDefault(test::FakeResponse::Json(200, R"({"regions":[]})"));
  auto r = RunAgainstUntrusted(false);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing regions") + Failed("Received invalid SSL certificate from " +
                                                        untrusted.host() + " - unknown authority"));
  // The handshake failed, so the server saw no request.
  EXPECT_EQ(untrusted.request_count(), 0u);

  r = RunAgainstUntrusted(true);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  // With checks off the same server answers, and exactly one request reaches it.
  EXPECT_EQ(untrusted.request_count(), 1u);
}

TEST_F(RegionCommands, UnreachableHostGivesTheProxyTipAndTheErrorText) {
  // A port nobody listens on: the fake's port after it stopped.
  std::string host;
  {
    // The block ends the fake. Its port is then left with nothing listening on it.
    test::FakeServer gone;
    host = gone.host();
  }
  test::RunOptions o;
  o.args = {"regions"};
  o.env = home.Env();
  o.env.push_back({"CV_URL", host});
  o.env.push_back({"HALVEX_COLOR", "false"});
  auto r = test::RunCorvel(o);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  const std::string tip =
      "FAILED\nTIP: If you are behind a firewall and require an HTTP proxy, verify the "
      "https_proxy environment variable is correctly set. Else, check your network "
      "connection.\nGet \"https://" +
      host + "/v1/regions\": ";
  EXPECT_NE(r.out.find(tip), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvel::e2e
