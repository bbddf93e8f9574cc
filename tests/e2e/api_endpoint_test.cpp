// How the program reaches the API, through the built program: the CV_URL
// forms it takes and refuses; a proxy that cannot be reached, refuses, hangs
// up or stalls, or whose tunnel carries no answer; a proxy's user part never shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;
using test::TestWorld;

// "https://host:port/" once became "https://https://host:port//v1/vpcs".
TEST(ApiEndpoint, HttpsInFrontAndSlashesBehindNameTheSameHost) {
  TestWorld w;
  w.api.On("GET", "/v1/vpcs", FakeResponse::Json(200, R"({"vpcs":[]})"));
  w.api.On("GET", "/v1/regions", FakeResponse::Json(200, R"({"regions":[]})"));
  const std::pair<std::string, std::string> cases[] = {
      {"https://" + w.api.host() + "/", "vpcs"},
      {"HTTPS://" + w.api.host() + "//", "regions"},
  };
  for (const auto& [cv_url, command] : cases) {
    test::RunOptions options;
    options.env = {{"CV_URL", cv_url}};
    w.api.ClearRecords();
    auto r = w.Run({command, "--json"}, options);
    EXPECT_EQ(r.exit_code, 0) << cv_url << r.Describe();
    auto requests = w.api.requests();
    ASSERT_EQ(requests.size(), 1u) << cv_url;
    EXPECT_EQ(requests[0].path, "/v1/" + command) << cv_url;
  }
}

// "http://" would have sent the token in the clear from the region commands.
TEST(ApiEndpoint, OtherSchemesAreRefusedBeforeAnyRequest) {
  TestWorld w;
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"http://" + w.api.host(), {"vpcs"}},
      {"http://" + w.api.host(), {"regions"}},
      {"ftp://" + w.api.host(), {"region", "eu"}},
  };
  for (const auto& [cv_url, line] : cases) {
    test::RunOptions options;
    options.env = {{"CV_URL", cv_url}};
    auto r = w.Run(line, options);
    EXPECT_EQ(r.exit_code, 1) << cv_url << " " << line[0] << r.Describe();
    EXPECT_TRUE(r.out.ends_with(Failed("CV_URL \"" + cv_url +
                                       "\" is refused: the API is only reached over HTTPS; "
                                       "give its host, with or without \"https://\" in front")))
        << r.out;
  }
  EXPECT_EQ(w.api.request_count(), 0u);
}

// What the regions client puts before a failure to connect.
const std::string kProxyTip =
    "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy "
    "environment variable is correctly set. Else, check your network connection.\n";

// Runs each command line with CV_URL set to its value, the debug dumps on and
// the trace going to `trace` ("true": standard error, else a file), under a
// login that has expired, so that a command that ran would first renew it.
// Each must fail with `refusal`, show "pw-s3cret" in no output and send no
// request at all.
void ExpectRefusedAndNeverShown(
    TestWorld& w, const std::vector<std::pair<std::string, std::vector<std::string>>>& cases,
    const std::string& refusal, const std::string& trace) {
  auto config = w.home.ReadConfig();
  config["IAMToken"] = test::TestToken().Email("user@example.com").ExpiresIn(-60).Bearer();
  w.home.WriteConfig(config);
  for (const auto& [cv_url, line] : cases) {
    SCOPED_TRACE(cv_url + " " + line[0]);
    test::RunOptions options;
    options.env = {{"CV_URL", cv_url}, {"CV_DEBUG", "true"}, {"HALVEX_TRACE", trace}};
    auto r = w.Run(line, options);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_TRUE(r.out.ends_with(Failed(refusal))) << r.out;
    std::string traced;
    if (trace != "true") test::ReadWholeFile(trace, &traced);
    for (const std::string& shown : {r.out, r.err, traced}) {
      EXPECT_EQ(shown.find("pw-s3cret"), std::string::npos) << shown;
    }
  }
  EXPECT_EQ(w.api.request_count(), 0u);
  EXPECT_EQ(w.iam.request_count(), 0u);
}

// Each value with each of the command lines that reach the API: through the
// API session ("vpcs") and through the regions client ("regions", "region").
std::vector<std::pair<std::string, std::vector<std::string>>> OnEveryClient(
    const std::vector<std::string>& values) {
  std::vector<std::pair<std::string, std::vector<std::string>>> cases;
  for (const std::string& cv_url : values) {
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"vpcs"}, {"regions"}, {"region", "eu"}}) {
      cases.emplace_back(cv_url, line);
    }
  }
  return cases;
}

// A user part of CV_URL went out as Basic authorization, and the debug and
// trace dumps showed its password.
TEST(ApiEndpoint, AUserPartIsRefusedBeforeAnyRequestAndNeverShown) {
  TestWorld w;
  ExpectRefusedAndNeverShown(
      w,
      {
          {"ops:pw-s3cret@" + w.api.host(), {"vpcs"}},
          {"https://ops:pw-s3cret@" + w.api.host() + "/", {"regions"}},
          {"http://ops:pw-s3cret@" + w.api.host(), {"region", "eu"}},
      },
      "CV_URL is refused: it holds a user name or password (a part ending in \"@\"); give the "
      "API host alone, with or without \"https://\" in front",
      w.home.dir().Join("trace.log"));
}

// A user part behind "%3A" and "%40", a full-width "@" (U+FF20) or a
// backslash passed the "@" check: the address did not parse, and the error
// line showed the whole value, and the debug dumps and trace twice more.
TEST(ApiEndpoint, AUserPartInAnotherFormIsRefusedBeforeAnyRequestAndNeverShown) {
  TestWorld w;
  const std::string host = w.api.host();
  ExpectRefusedAndNeverShown(
      w,
      OnEveryClient({
          "ops%3Apw-s3cret%40" + host,
          "https://ops:pw-s3cret%40" + host + "/",
          "http://ops:pw-s3cret%40" + host,
          "ops:pw-s3cret\xef\xbc\xa0" + host,
          "https://ops:pw-s3cret\\" + host,
          "ops:pw-s3cret\t" + host,
      }),
      "CV_URL is refused: it holds a character that no host name holds (\"%\", \"\\\", a blank, "
      "a control character or one beyond ASCII); give the API host alone, with or without "
      "\"https://\" in front",
      "true");
}

// Values that the HTTP library could not parse and that held none of the
// characters above showed whole in the request error, password included, and
// twice more in the debug dumps and the trace.
TEST(ApiEndpoint, AValueNotOfTheHostFormIsRefusedBeforeAnyRequestAndNeverShown) {
  TestWorld w;
  std::vector<std::string> values = {
      "https://ops:pw-s3cret",
      "ops:pw-s3cret",
      "https://ops:pw-s3cret:443",
      "https://[ops:pw-s3cret]:443",
  };
  for (char c : std::string("|`{^\"<,")) {
    values.push_back("https://ops:pw-s3cret" + (c + w.api.host()));
  }
  ExpectRefusedAndNeverShown(
      w, OnEveryClient(values),
      "CV_URL is refused: it is not of the form [https://]host[:port][/path] (a host name of "
      "letters, digits, \"-\" and \".\", or an IPv6 address in brackets; a port from 1 to "
      "65535; a path of letters, digits, \"-._~\" and \"/\"); give the API host alone, with or "
      "without \"https://\" in front",
      "true");
}

// A proxy at a closed port was reported as "Failed to connect to 127.0.0.1
// port N", which named neither the proxy nor the cause.
TEST(ApiEndpoint, AnUnreachableProxyIsNamedWithoutItsPassword) {
  TestWorld w;
  const std::string port = std::to_string(test::ClosedPort());
  test::RunOptions options;
  options.env = {{"HTTPS_PROXY", "http://ops:pr0xy-s3cret@127.0.0.1:" + port}};
  for (const std::vector<std::string>& line : {std::vector<std::string>{"vpcs"}, {"regions"}}) {
    auto r = w.Run(line, options);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(
        r.out.find("the proxy http://ops:xxxxx@127.0.0.1:" + port + " could not be reached: "),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("pr0xy-s3cret"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("pr0xy-s3cret"), std::string::npos) << r.err;
  }
  EXPECT_EQ(w.api.request_count(), 0u);
}

// A proxy that refused the tunnel was reported as "CONNECT tunnel failed,
// response 407", naming neither the proxy nor which side refused.
TEST(ApiEndpoint, AProxyThatRefusesTheTunnelIsNamedWithItsStatus) {
  TestWorld w;
  test::FakeServer proxy{test::FakeServer::PlainHttp{}};
  proxy.SetDefault(FakeResponse::Text(407, ""));
  test::RunOptions options;
  options.env = {{"HTTPS_PROXY", "http://ops:pr0xy-s3cret@" + proxy.host()}};
  for (const std::vector<std::string>& line : {std::vector<std::string>{"vpcs"}, {"regions"}}) {
    auto r = w.Run(line, options);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_TRUE(r.out.ends_with("the proxy http://ops:xxxxx@" + proxy.host() +
                                " refused to connect: status 407\n\n"))
        << r.out;
    EXPECT_EQ(r.out.find("pr0xy-s3cret"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("pr0xy-s3cret"), std::string::npos) << r.err;
  }
  EXPECT_EQ(proxy.request_count(), 2u);
  EXPECT_EQ(w.api.request_count(), 0u);
}

// A proxy that hung up while the tunnel was being set up was reported as
// "Recv failure: Connection reset by peer" or "Proxy CONNECT aborted",
// naming no proxy.
TEST(ApiEndpoint, AProxyThatHangsUpWhileSettingUpTheTunnelIsNamed) {
  TestWorld w;
  struct Case {
    std::string name;
    test::HangUp when;
    bool reset;
    std::string what;
  };
  const Case cases[] = {
      {"closes on accepting", test::HangUp::kOnAccept, false, "closed"},
      {"resets on accepting", test::HangUp::kOnAccept, true, "reset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeServer proxy{test::FakeServer::PlainHttp{c.when, c.reset}};
    proxy.SetDefault(FakeResponse::TunnelEstablished());
    test::RunOptions options;
    options.env = {{"HTTPS_PROXY", "http://ops:pr0xy-s3cret@" + proxy.host()}};
    const std::string named = "\": the proxy http://ops:xxxxx@" + proxy.host() + " " + c.what +
                              " the connection while setting up the tunnel";
    auto vpcs = w.Run({"vpcs"}, options);
    EXPECT_EQ(vpcs.exit_code, 1) << vpcs.Describe();
    EXPECT_EQ(vpcs.out, "Listing VPCs under account Test Account as user user@example.com...\n" +
                            Failed("Get \"" + w.api.url() + "/v1/vpcs?limit=50" + named));
    auto regions = w.Run({"regions"}, options);
    EXPECT_EQ(regions.exit_code, 1) << regions.Describe();
    EXPECT_EQ(regions.out,
              "Listing regions under account Test Account as user user@example.com...\n" +
                  Failed(kProxyTip + "Get \"" + w.api.url() + "/v1/regions" + named));
    for (const auto& r : {vpcs, regions}) {
      EXPECT_EQ(r.err, "");
      for (const std::string& secret :
           {std::string("pr0xy-s3cret"), w.access_token, w.refresh_token}) {
        EXPECT_EQ(r.out.find(secret), std::string::npos) << secret;
      }
    }
    EXPECT_EQ(proxy.connections(), 2);
  }
  EXPECT_EQ(w.api.request_count(), 0u);
}

// A proxy value that libcurl could not read came back quoted whole in its
// error text, password and all; a password holding "/", "#" or "?" was
// shown from that character on even in the program's own words, and a token
// given as the user name was never masked.
TEST(ApiEndpoint, NoPartOfAProxysUserPartIsEverShown) {
  TestWorld w;
  // Each piece of a user part stands out: any of them in an output is a leak.
  const std::vector<std::string> pieces = {"Pa55", "w0rd", "T0ken", "Ta1l"};
  const std::string port = std::to_string(test::ClosedPort());
  const std::string at = "@127.0.0.1:" + port;
  struct Case {
    std::string proxy;
    std::string shown;
  };
  std::vector<Case> cases;
  for (const std::string separator : {"@", "/", "#", "?", " "}) {
    cases.push_back({"http://dave:Pa55" + separator + "w0rd" + at, "http://dave:xxxxx" + at});
  }
  const std::vector<Case> unreadable = {
      {"http://dave:Pa55w0rd@127.0.0.1:99999", "http://dave:xxxxx@127.0.0.1:99999"},
      {"http://dave:Pa55w0rd@[127.0.0.1:" + port, "http://dave:xxxxx@[127.0.0.1:" + port},
      {"htp://dave:Pa55w0rd" + at, "htp://dave:xxxxx" + at},
      {"http://dave:Pa55w0rd@", "http://dave:xxxxx@"},
      {"http://dave:Pa55w0rd", "http://dave:xxxxx"},
      {"http://T0kenTa1l" + at, "http://xxxxx" + at},
      {"http://T0ken/Ta1l" + at, "http://xxxxx" + at},
  };
  cases.insert(cases.end(), unreadable.begin(), unreadable.end());
  const std::string trace = w.home.dir().Join("trace.log");
  for (const auto& c : cases) {
    for (const std::string command : {"vpcs", "regions"}) {
      SCOPED_TRACE(c.proxy + " " + command);
      std::filesystem::remove(trace);
      test::RunOptions options;
      options.env = {{"HTTPS_PROXY", c.proxy}, {"CV_DEBUG", "true"}, {"HALVEX_TRACE", trace}};
      auto r = w.Run({command}, options);
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_NE(r.out.find("\": the proxy " + c.shown + " "), std::string::npos) << r.out;
      std::string traced;
      test::ReadWholeFile(trace, &traced);
      EXPECT_NE(traced, "");
      for (const std::string& shown : {r.out, r.err, traced}) {
        for (const std::string& piece : pieces) {
          EXPECT_EQ(shown.find(piece), std::string::npos) << piece << " in " << shown;
        }
      }
    }
  }
  EXPECT_EQ(w.api.request_count(), 0u);
}

// A proxy that stalled while setting up the tunnel, or one that said yes and
// then relayed nothing, ended with "Timed out trying to connect to Orvane
// Cloud Corvel."; one that said yes and then sent what is no TLS gave the TLS
// library's "wrong version number"; and an API host that dropped the
// connection behind a working proxy was told as the proxy's hang-up.
TEST(ApiEndpoint, AFailedTunnelNamesTheProxyAsTheCulpritOrAsTheWay) {
  TestWorld w;
  test::FakeServer dropping_host{test::FakeServer::PlainHttp{test::HangUp::kOnAccept}};
  FakeResponse silent = FakeResponse::TunnelEstablished();
  silent.delay = std::chrono::seconds(60);  // cut short when the proxy stops
  struct Case {
    std::string name;
    test::FakeServer::PlainHttp proxy;
    FakeResponse answer;
    const test::FakeServer* api;
    bool stalls;       // ends at the time-out: regions alone, whose time-out is set to 1 s
    std::string what;  // "{}": the proxy as shown
  };
  const std::string ended =
      "the connection through the proxy {} ended before the API host answered";
  const Case cases[] = {
      {"the proxy says nothing",
       {},
       silent,
       &w.api,
       true,
       "the proxy {} did not answer in time while setting up the tunnel"},
      {"the proxy says yes and relays nothing",
       {.holds_tunnel = true},
       FakeResponse::TunnelEstablished(),
       &w.api,
       true,
       "the API host did not answer in time through the proxy {}"},
      {"the proxy says yes and sends what is no TLS",
       {.holds_tunnel = true, .instead_of_tunnel = "HTTP/1.1 400 Bad Request\r\n\r\n"},
       FakeResponse::TunnelEstablished(),
       &w.api,
       false,
       "the connection through the proxy {} did not carry a TLS answer from the API host"},
      {"the proxy says yes and closes",
       {test::HangUp::kAfterAnswer, false},
       FakeResponse::TunnelEstablished(),
       &w.api,
       false,
       ended},
      {"the proxy says yes and resets",
       {test::HangUp::kAfterAnswer, true},
       FakeResponse::TunnelEstablished(),
       &w.api,
       false,
       ended},
      {"the API host drops the connection",
       {},
       FakeResponse::TunnelEstablished(),
       &dropping_host,
       false,
       ended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeServer proxy{c.proxy};
    proxy.SetDefault(c.answer);
    std::string what = c.what;
    what.replace(what.find("{}"), 2, "http://ops:xxxxx@" + proxy.host());
    test::RunOptions options;
    options.env = {{"HTTPS_PROXY", "http://ops:pr0xy-s3cret@" + proxy.host()},
                   {"CV_URL", c.api->host()},
                   {"HALVEX_HTTP_TIMEOUT", "1"}};
    std::vector<test::RunResult> runs;
    if (!c.stalls) {
      runs.push_back(w.Run({"vpcs"}, options));
      EXPECT_EQ(runs.back().out,
                "Listing VPCs under account Test Account as user user@example.com...\n" +
                    Failed("Get \"https://" + c.api->host() + "/v1/vpcs?limit=50\": " + what));
    }
    runs.push_back(w.Run({"regions"}, options));
    EXPECT_EQ(runs.back().out,
              "Listing regions under account Test Account as user user@example.com...\n" +
                  Failed(kProxyTip + "Get \"https://" + c.api->host() + "/v1/regions\": " + what));
    for (const auto& r : runs) {
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_EQ(r.err, "");
      for (const std::string& secret :
           {std::string("pr0xy-s3cret"), w.access_token, w.refresh_token}) {
        EXPECT_EQ(r.out.find(secret), std::string::npos) << secret;
      }
    }
    EXPECT_EQ(proxy.request_count(), runs.size());
  }
  EXPECT_EQ(w.api.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::e2e
