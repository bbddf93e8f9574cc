// HttpConnection against the loopback fake: what goes on the wire, reuse, TLS trust and failures.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/gzip.h"
#include "platform/http.h"
#include "support/fake_server.h"
#include "support/temp_dir.h"
#include "support/test_certs.h"

namespace corvel::test {
namespace {

using platform::HttpConnection;
using platform::HttpConnectionOptions;
using platform::HttpErrorKind;
using platform::HttpRequest;
using std::chrono::milliseconds;

HttpConnectionOptions Trusting(const FakeServer& server) {
  HttpConnectionOptions o;
  o.ca_file = server.ca_file();
  return o;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HttpConnection, RequestArrivesAsSentAndIsRecorded) {
  FakeServer server;
  server.On("POST", "/v1/vpcs",
            FakeResponse{201, R"({"id":"r1"})", "application/json", {{"X-Trace", "t-1"}}});
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.method = "POST";
  req.url = server.url() + "/v1/vpcs?limit=50&resource_group.id=a%2Fb;x";
  req.headers = {{"X-Auth-Token", "tok"}, {"Content-Type", "application/json"}, {"X-Empty", ""}};
  req.body = "{\"name\":\"n\"}\n";

  auto res = conn.Send(req);
  ASSERT_TRUE(res.ok()) << res.error().message;
  EXPECT_EQ(res->status_code, 201);
  EXPECT_EQ(res->status, "201 Created");
  EXPECT_EQ(res->proto, "HTTP/1.1");
  EXPECT_EQ(res->body, R"({"id":"r1"})");
  ASSERT_NE(res->Header("x-trace"), nullptr);
  EXPECT_EQ(*res->Header("x-trace"), "t-1");

  ASSERT_EQ(server.request_count(), 1u);
  RecordedRequest got = server.last_request();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/v1/vpcs");
  EXPECT_EQ(got.query, "limit=50&resource_group.id=a%2Fb;x");
  EXPECT_EQ(got.body, "{\"name\":\"n\"}\n");
  EXPECT_EQ(got.Header("X-Auth-Token"), "tok");
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_EQ(got.Header("Content-Length"), "13");
  EXPECT_EQ(got.Header("Host"), server.host());
  EXPECT_TRUE(got.HasHeader("X-Empty"));
  EXPECT_EQ(got.Header("X-Empty"), "");
  // The caller's headers keep their order and letter case.
  std::vector<std::string> names;
  for (const auto& [name, value] : got.headers) {
    if (name.starts_with("X-") || name == "Content-Type") names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"X-Auth-Token", "Content-Type", "X-Empty"}));
  // Nothing the caller did not ask for.
  for (const char* absent :
       {"Accept", "User-Agent", "Accept-Encoding", "Expect", "Transfer-Encoding"}) {
    EXPECT_FALSE(got.HasHeader(absent)) << absent;
  }
}

TEST(HttpConnection, MethodsAndBodiesOnTheWire) {
  struct Case {
    std::string method;
    std::string body;
    std::string content_length;  // "" = no such header
  };
  const Case cases[] = {
      {"GET", "", ""},      {"DELETE", "", ""}, {"POST", "", "0"},
      {"PATCH", "{}", "2"}, {"PUT", "x", "1"},  {"DELETE", "{}", "2"},
  };
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "ok"));
  HttpConnection conn(Trusting(server));
  for (const auto& c : cases) {
    server.ClearRecords();
    HttpRequest req;
    req.method = c.method;
    req.url = server.url() + "/p/a%20b";
    req.body = c.body;
    auto res = conn.Send(req);
    ASSERT_TRUE(res.ok()) << c.method << ": " << res.error().message;
    RecordedRequest got = server.last_request();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.path, "/p/a%20b") << c.method;
    EXPECT_FALSE(got.has_query);
    EXPECT_EQ(got.body, c.body) << c.method;
    EXPECT_EQ(got.Header("Content-Length"), c.content_length) << c.method;
    EXPECT_FALSE(got.HasHeader("Content-Type")) << c.method;
  }
}

TEST(HttpConnection, AcceptWithAnEmptyValueIsSentOnce) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(201, "{}"));
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.method = "POST";
  req.url = server.url() + "/v1/instances";
  req.headers = {{"Accept", ""}, {"Content-Type", "application/json"}};
  req.body = "{}\n";
  ASSERT_TRUE(conn.Send(req).ok());
  EXPECT_EQ(server.last_request().HeaderValues("Accept"), std::vector<std::string>{""});
}

TEST(HttpConnection, HeadReturnsHeadersWithoutBody) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "body"));
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.method = "HEAD";
  req.url = server.url() + "/h";
  auto res = conn.Send(req);
  ASSERT_TRUE(res.ok()) << res.error().message;
  EXPECT_EQ(res->status_code, 200);
  EXPECT_EQ(res->body, "");
}

TEST(HttpConnection, SeveralRequestsShareOneConnection) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, R"({"ok":true})"));
  HttpConnection conn(Trusting(server));
  for (int i = 0; i < 7; ++i) {
    HttpRequest req;
    req.url = server.url() + "/v1/page?start=" + std::to_string(i);
    auto res = conn.Send(req);
    ASSERT_TRUE(res.ok()) << res.error().message;
  }
  EXPECT_EQ(server.request_count(), 7u);
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(conn.stats().requests_sent, 7u);
  EXPECT_EQ(conn.stats().connections_opened, 1u);
}

TEST(HttpConnection, MovedConnectionKeepsItsHandle) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  HttpConnection first(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/a";
  ASSERT_TRUE(first.Send(req).ok());
  HttpConnection second(std::move(first));
  ASSERT_TRUE(second.Send(req).ok());
  HttpConnection third;
  third = std::move(second);
  ASSERT_TRUE(third.Send(req).ok());
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(third.stats().requests_sent, 3u);
}

TEST(HttpConnection, RedirectIsNotFollowed) {
  FakeServer server;
  server.On("GET", "/old", FakeResponse{302, "", "", {{"Location", "/new"}}});
  server.On("GET", "/new", FakeResponse::Json(200, "moved"));
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/old";
  auto res = conn.Send(req);
  ASSERT_TRUE(res.ok()) << res.error().message;
  EXPECT_EQ(res->status_code, 302);
  EXPECT_EQ(server.request_count(), 1u);
}

TEST(HttpConnection, TrustsTheCaNamedBySslCertFile) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  ScopedEnv env("SSL_CERT_FILE", server.ca_file());
  HttpConnection conn;
  HttpRequest req;
  req.url = server.url() + "/trusted";
  auto res = conn.Send(req);
  ASSERT_TRUE(res.ok()) << res.error().message;
  EXPECT_EQ(server.last_request().path, "/trusted");
}

TEST(HttpConnection, RefusesCertificateOfAnotherCa) {
  FakeServer server;
  TempDir other_dir;
  TestCertificates other = MakeTestCertificates(other_dir.path(), {"other"});
  ScopedEnv env("SSL_CERT_FILE", other.ca_file);
  HttpConnection conn;
  HttpRequest req;
  req.url = server.url() + "/x";
  auto res = conn.Send(req);
  ASSERT_FALSE(res.ok());
  EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kTlsUnknownAuthority))
      << res.error().message;
  EXPECT_EQ(res.error().message.rfind("Get \"" + server.url() + "/x\": ", 0), 0u)
      << res.error().message;
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(HttpConnection, CertificateFailuresAreToldApart) {
  TempDir dir;
  struct Case {
    std::string name;
    CertificateOptions cert;
    HttpErrorKind kind;
  };
  const Case cases[] = {
      {"host", {"wrong host", "DNS:elsewhere.example"}, HttpErrorKind::kTlsHostMismatch},
      {"expired", {"expired", "IP:127.0.0.1", true}, HttpErrorKind::kTlsInvalidCertificate},
  };
  for (const auto& c : cases) {
    TestCertificates certs = MakeTestCertificates(dir.Join(c.name), c.cert);
    FakeServer server(certs);
    HttpConnectionOptions o;
    o.ca_file = certs.ca_file;
    HttpConnection conn(o);
    HttpRequest req;
    req.url = server.url() + "/";
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok()) << c.name;
    EXPECT_TRUE(platform::IsHttpError(res.error(), c.kind))
        << c.name << ": " << res.error().kind << " " << res.error().message;
  }
}

TEST(HttpConnection, VerificationOffAcceptsAnUntrustedServer) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  TempDir other_dir;
  HttpConnectionOptions o;
  o.ca_file = MakeTestCertificates(other_dir.path()).ca_file;
  o.verify_peer = false;
  HttpConnection conn(o);
  HttpRequest req;
  req.url = server.url() + "/";
  auto res = conn.Send(req);
  ASSERT_TRUE(res.ok()) << res.error().message;
}

TEST(HttpConnection, TimeOutIsReportedAsTimeOut) {
  FakeServer server;
  server.On("GET", "/slow", FakeResponse{200, "{}", "application/json", {}, milliseconds(5000)});
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/slow";
  req.timeout = milliseconds(300);
  auto res = conn.Send(req);
  ASSERT_FALSE(res.ok());
  EXPECT_TRUE(platform::IsHttpTimeout(res.error()))
      << res.error().kind << " " << res.error().message;
}

TEST(HttpConnection, RefusedConnectionIsADialError) {
  HttpConnection conn;
  HttpRequest req;
  req.url = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  auto res = conn.Send(req);
  ASSERT_FALSE(res.ok());
  EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
}

TEST(HttpConnection, ProxyFromTheEnvironmentAndItsExceptions) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(ClosedPort());
  ScopedEnv no_lower("https_proxy", dead_proxy);
  ScopedEnv upper("HTTPS_PROXY", dead_proxy);
  HttpRequest req;
  req.url = server.url() + "/via";
  {
    ScopedEnv no_proxy_lower("no_proxy", "example.com");
    ScopedEnv no_proxy_upper("NO_PROXY", "example.com");
    HttpConnection conn(Trusting(server));
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok()) << "the request went around the proxy";
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
  }
  {
    ScopedEnv no_proxy_lower("no_proxy", "127.0.0.1");
    ScopedEnv no_proxy_upper("NO_PROXY", "127.0.0.1");
    HttpConnection conn(Trusting(server));
    auto res = conn.Send(req);
    ASSERT_TRUE(res.ok()) << res.error().message;
  }
  EXPECT_EQ(server.request_count(), 1u);
}

// A proxy at a closed port was reported as "Failed to connect to 127.0.0.1
// port 8899", as if the API itself could not be reached.
TEST(HttpConnection, AnUnreachableProxyIsNamedWithoutItsPassword) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  const std::string port = std::to_string(ClosedPort());
  ScopedEnv lower("https_proxy", "http://ops:pr0xy-s3cret@127.0.0.1:" + port);
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/v1/vpcs";
  auto res = conn.Send(req);
  ASSERT_FALSE(res.ok());
  const std::string& text = res.error().message;
  EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << text;
  EXPECT_TRUE(text.starts_with("Get \"" + server.url() +
                               "/v1/vpcs\": the proxy http://ops:xxxxx@127.0.0.1:" + port +
                               " could not be reached: "))
      << text;
  EXPECT_EQ(text.find("pr0xy-s3cret"), std::string::npos) << text;
  EXPECT_EQ(server.request_count(), 0u);
}

// A proxy that refused the tunnel gave only "CONNECT tunnel failed, response
// 403", which named neither the proxy nor which side refused.
TEST(HttpConnection, AProxyThatRefusesTheTunnelIsNamedWithItsStatus) {
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  FakeServer proxy{FakeServer::PlainHttp{}};
  ScopedEnv lower("https_proxy", "http://ops:pr0xy-s3cret@" + proxy.host());
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/v1/vpcs";
  for (int status : {403, 407}) {
    proxy.SetDefault(FakeResponse::Text(status, "not for you"));
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok()) << status;
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
    EXPECT_EQ(res.error().message, "Get \"" + server.url() +
                                       "/v1/vpcs\": the proxy http://ops:xxxxx@" + proxy.host() +
                                       " refused to connect: status " + std::to_string(status));
  }
  // The tunnel was asked for, with the proxy's credentials; the API saw nothing.
  const auto asked = proxy.requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].method, "CONNECT");
  EXPECT_EQ(asked[0].target, server.host());
  EXPECT_EQ(asked[0].Header("Proxy-Authorization"), "Basic b3BzOnByMHh5LXMzY3JldA==");
  EXPECT_EQ(server.request_count(), 0u);
}

// A proxy that hung up while the tunnel was being set up gave "Recv failure:
// Connection reset by peer" or "Proxy CONNECT aborted", naming no proxy.
TEST(HttpConnection, AProxyThatHangsUpWhileSettingUpTheTunnelIsNamed) {
  const std::string closed = "closed the connection while setting up the tunnel";
  const std::string reset = "reset the connection while setting up the tunnel";
  FakeResponse no_status = FakeResponse::TunnelEstablished();
  no_status.status = 0;
  struct Case {
    std::string name;
    HangUp when;
    bool reset;
    FakeResponse answer;
    std::string what;
  };
  const Case cases[] = {
      {"closes on accepting", HangUp::kOnAccept, false, {}, closed},
      {"resets on accepting", HangUp::kOnAccept, true, {}, reset},
      {"closes after reading the CONNECT", HangUp::kAfterRequest, false, {}, closed},
      {"resets after reading the CONNECT", HangUp::kAfterRequest, true, {}, reset},
      // Not a hang-up: libcurl's word on the answer is the cause.
      {"answers without a status", HangUp::kNever, false, no_status,
       "could not set up the tunnel: CONNECT tunnel failed, response 0"},
  };
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  // One connection for all: what a failure leaves in it must not colour the next.
  HttpConnection conn(Trusting(server));
  HttpRequest req;
  req.url = server.url() + "/v1/vpcs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer proxy{FakeServer::PlainHttp{c.when, c.reset}};
    proxy.SetDefault(c.answer);
    ScopedEnv lower("https_proxy", "http://ops:pr0xy-s3cret@" + proxy.host());
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok());
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
    EXPECT_EQ(res.error().message, "Get \"" + server.url() +
                                       "/v1/vpcs\": the proxy http://ops:xxxxx@" + proxy.host() +
                                       " " + c.what);
    EXPECT_EQ(proxy.connections(), 1);
    if (c.when != HangUp::kOnAccept) {
      ASSERT_EQ(proxy.request_count(), 1u);
      EXPECT_EQ(proxy.last_request().method, "CONNECT");
      EXPECT_EQ(proxy.last_request().target, server.host());
    }
  }
  EXPECT_EQ(server.request_count(), 0u);
}

// A proxy that stalled while the tunnel was being set up ended with the
// time-out of the request, naming neither the proxy nor the tunnel; so did an
// https:// or socks5:// address given for a plain HTTP proxy.
TEST(HttpConnection, AProxyThatStallsWhileSettingUpTheTunnelIsNamed) {
  FakeResponse silent = FakeResponse::TunnelEstablished();
  silent.delay = std::chrono::seconds(60);  // cut short when the proxy stops
  struct Case {
    std::string name;
    std::string scheme;
    FakeResponse answer;
    bool connect_limit;  // the time-out of the connection set-up, not the request's
    // A plain proxy waits for the end of a request head that a TLS handshake
    // never sends (though its random bytes may look like one to the fake).
    bool waits_for_a_head = false;
  };
  const Case cases[] = {
      {"reads the CONNECT and says nothing", "http://", silent, false},
      {"the same under a connect time-out", "http://", silent, true},
      {"an https:// address", "https://", FakeResponse::TunnelEstablished(), false, true},
      {"a socks5:// address", "socks5://", FakeResponse::TunnelEstablished(), false},
  };
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  HttpConnection conn(Trusting(server));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer proxy{FakeServer::PlainHttp{.silent = c.waits_for_a_head}};
    proxy.SetDefault(c.answer);
    ScopedEnv lower("https_proxy", c.scheme + "ops:pr0xy-s3cret@" + proxy.host());
    HttpRequest req;
    req.url = server.url() + "/v1/vpcs";
    (c.connect_limit ? req.connect_timeout : req.timeout) = milliseconds(300);
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok());
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
    EXPECT_EQ(res.error().message, "Get \"" + req.url + "\": the proxy " + c.scheme + "ops:xxxxx@" +
                                       proxy.host() +
                                       " did not answer in time while setting up the tunnel");
    EXPECT_EQ(proxy.connections(), 1);
  }
  EXPECT_EQ(server.request_count(), 0u);
}

// Through a proxy that said yes to the CONNECT, a failure before the API host
// answered was told as the proxy's ("closed the connection while setting up
// the tunnel"), as the request's time-out, or in the TLS library's words
// ("wrong version number"). The tunnel stood: the proxy is named as the way.
TEST(HttpConnection, AFailureBeforeTheApiHostAnsweredNamesTheProxyAsTheWay) {
  const std::string ended =
      "the connection through the proxy {} ended before the API host answered";
  struct Case {
    std::string name;
    FakeServer::PlainHttp proxy;
    std::optional<FakeServer::PlainHttp> api;  // a plain host in place of the API's
    std::string what;                          // "{}": the proxy as shown
  };
  const Case cases[] = {
      {"the proxy relays nothing",
       {.holds_tunnel = true},
       {},
       "the API host did not answer in time through the proxy {}"},
      {"the proxy sends what is no TLS",
       {.holds_tunnel = true, .instead_of_tunnel = "HTTP/1.1 400 Bad Request\r\n\r\n"},
       {},
       "the connection through the proxy {} did not carry a TLS answer from the API host"},
      {"the proxy closes", {HangUp::kAfterAnswer, false}, {}, ended},
      {"the proxy resets", {HangUp::kAfterAnswer, true}, {}, ended},
      {"the API host closes at once", {}, FakeServer::PlainHttp{HangUp::kOnAccept, false}, ended},
      {"the API host resets at once", {}, FakeServer::PlainHttp{HangUp::kOnAccept, true}, ended},
      {"the API host says nothing",
       {},
       FakeServer::PlainHttp{.silent = true},
       "the API host did not answer in time through the proxy {}"},
  };
  FakeServer server;
  server.SetDefault(FakeResponse::Json(200, "{}"));
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer proxy{c.proxy};
    proxy.SetDefault(FakeResponse::TunnelEstablished());
    std::optional<FakeServer> plain_api;
    if (c.api) plain_api.emplace(*c.api);
    HttpRequest req;
    req.url = "https://" + (plain_api ? plain_api->host() : server.host()) + "/v1/vpcs";
    req.timeout = milliseconds(300);
    auto send = [&](const std::string& through) {
      ScopedEnv lower("https_proxy", through);
      return HttpConnection(Trusting(server)).Send(req);
    };
    auto res = send("http://ops:pr0xy-s3cret@" + proxy.host());
    ASSERT_FALSE(res.ok());
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kDial)) << res.error().message;
    std::string what = c.what;
    what.replace(what.find("{}"), 2, "http://ops:xxxxx@" + proxy.host());
    EXPECT_EQ(res.error().message, "Get \"" + req.url + "\": " + what);
    ASSERT_EQ(proxy.request_count(), 1u);
    EXPECT_EQ(proxy.last_request().target, plain_api ? plain_api->host() : server.host());
    if (plain_api) {
      // Without the proxy the same host fails in its own words.
      auto direct = send("");
      ASSERT_FALSE(direct.ok());
      EXPECT_EQ(direct.error().message.find("proxy"), std::string::npos) << direct.error().message;
    }
  }
  EXPECT_EQ(server.request_count(), 0u);
}

// Through a tunnel that stood, the TLS handshake and the exchange are the API
// host's: their failures read as they do without a proxy, naming none.
TEST(HttpConnection, FailuresAfterTheTunnelStoodAreTheApiHostsOwn) {
  FakeServer server;
  FakeServer proxy{FakeServer::PlainHttp{}};
  proxy.SetDefault(FakeResponse::TunnelEstablished());
  ScopedEnv no_proxy_lower("no_proxy", "");
  ScopedEnv no_proxy_upper("NO_PROXY", "");
  HttpRequest req;
  req.url = server.url() + "/v1/vpcs";
  auto send = [&](const HttpConnectionOptions& options, bool through_proxy) {
    ScopedEnv lower("https_proxy", through_proxy ? "http://ops:pr0xy-s3cret@" + proxy.host() : "");
    return HttpConnection(options).Send(req);
  };

  server.Set("GET", "/v1/vpcs", FakeResponse::Json(200, R"({"vpcs":[]})"));
  auto carried = send(Trusting(server), true);
  ASSERT_TRUE(carried.ok()) << carried.error().message;
  EXPECT_EQ(carried->body, R"({"vpcs":[]})");
  ASSERT_EQ(proxy.request_count(), 1u);
  EXPECT_EQ(proxy.last_request().target, server.host());
  EXPECT_EQ(server.last_request().path, "/v1/vpcs");

  TempDir other_dir;
  HttpConnectionOptions distrusting;
  distrusting.ca_file = MakeTestCertificates(other_dir.path(), {"other"}).ca_file;
  FakeResponse hang_up = FakeResponse::Json(200, "{}");
  hang_up.hang_up = true;
  struct Case {
    std::string name;
    HttpConnectionOptions options;
    FakeResponse answer;
    HttpErrorKind kind;
  };
  const Case cases[] = {
      {"certificate of another CA", distrusting, FakeResponse::Json(200, "{}"),
       HttpErrorKind::kTlsUnknownAuthority},
      {"the API host hangs up instead of answering", Trusting(server), hang_up,
       HttpErrorKind::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("GET", "/v1/vpcs", c.answer);
    auto direct = send(c.options, false);
    auto tunnelled = send(c.options, true);
    ASSERT_FALSE(direct.ok());
    ASSERT_FALSE(tunnelled.ok());
    EXPECT_TRUE(platform::IsHttpError(tunnelled.error(), c.kind)) << tunnelled.error().message;
    EXPECT_EQ(tunnelled.error().message, direct.error().message);
  }
  EXPECT_EQ(proxy.request_count(), 3u);
}

TEST(HttpConnection, ProxyChoiceFollowsTheEnvironment) {
  struct Case {
    std::string url, https_proxy, all_proxy, no_proxy;
    std::optional<std::string> proxy;
  };
  const std::string p = "http://proxy:3128";
  const Case cases[] = {
      {"https://api.example.com/v1", p, "", "", p},
      {"https://api.example.com/v1", "", p, "", p},
      {"https://api.example.com/v1", "", "", "", std::nullopt},
      {"http://api.example.com/v1", p, "", "", std::nullopt},
      {"https://api.example.com/v1", p, "", "*", std::nullopt},
      {"https://api.example.com/v1", p, "", "example.com", std::nullopt},
      {"https://api.example.com/v1", p, "", " other.org , .Example.COM", std::nullopt},
      {"https://api.example.com/v1", p, "", "ample.com", p},
      {"https://api.example.com:8443/v1", p, "", "api.example.com", std::nullopt},
      {"https://10.1.2.3:8443/v1", p, "", "10.0.0.0/8", std::nullopt},
      {"https://11.1.2.3/v1", p, "", "10.0.0.0/8", p},
      {"https://[::1]:8443/v1", p, "", "::1", std::nullopt},
      {"https://user@api.example.com/v1", p, "", "api.example.com", std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedEnv a("https_proxy", c.https_proxy), b("HTTPS_PROXY", ""), d("all_proxy", c.all_proxy),
        e("ALL_PROXY", ""), f("http_proxy", ""), g("HTTP_PROXY", ""), h("no_proxy", c.no_proxy),
        i("NO_PROXY", "");
    EXPECT_EQ(platform::ProxyFor(c.url), c.proxy) << c.url << " no_proxy=" << c.no_proxy;
  }
}

// A password holding "/", "#" or "?" was shown from that character on, a
// token given as the user name was shown whole, and so was a password with
// no "@" and no host after it.
TEST(HttpConnection, ProxyUserPartsAreRedacted) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://u:secret@proxy:3128", "http://u:xxxxx@proxy:3128"},
      {"http://u:se:cr@et@proxy:3128/x", "http://u:xxxxx@proxy:3128/x"},
      {"u:secret@proxy:3128", "u:xxxxx@proxy:3128"},
      {"HTTPS://u:secret@proxy:3128", "HTTPS://u:xxxxx@proxy:3128"},
      {"http://dave:p/s#s?w d@127.0.0.1:29599", "http://dave:xxxxx@127.0.0.1:29599"},
      {"http://dave:p@ssPW9@127.0.0.1:29599", "http://dave:xxxxx@127.0.0.1:29599"},
      {"htp://dave:secret@[127.0.0.1:99999", "htp://dave:xxxxx@[127.0.0.1:99999"},
      {"http://dave:secret@", "http://dave:xxxxx@"},
      {"dave:p://s@proxy:3128", "dave:xxxxx@proxy:3128"},
      {"http://t0ken@proxy:3128", "http://xxxxx@proxy:3128"},
      {"http://t0/ken@proxy:3128", "http://xxxxx@proxy:3128"},
      {"socks5://t0ken@proxy:1080", "socks5://xxxxx@proxy:1080"},
      {"http://proxy:3128", "http://proxy:3128"},
      {"http://proxy:3128/", "http://proxy:3128/"},
      {"proxy:3128", "proxy:3128"},
      // No "@" and no host: the port that is no number is the password, and
      // a proxy has no path after it.
      {"http://puser:S3CRETPW", "http://puser:xxxxx"},
      {"puser:S3CRETPW", "puser:xxxxx"},
      {"http://puser:S3C/RET?PW", "http://puser:xxxxx"},
      {"http://proxy:/", "http://proxy:/"},
  };
  for (const auto& [proxy, shown] : cases) EXPECT_EQ(platform::RedactedProxy(proxy), shown);
}

// The URL's user part went whole into every error text of a request.
TEST(HttpConnection, ErrorTextsMaskTheUserPartOfTheUrl) {
  const std::string at = "@127.0.0.1:" + std::to_string(ClosedPort());
  struct Case {
    const char* name;
    std::string method, url, starts;
  } cases[] = {
      {"nothing listens", "POST", "https://someone:S3CRETPW" + at + "/identity/token",
       "Post \"https://someone:xxxxx" + at + "/identity/token\": "},
      {"a token as the user name", "GET", "https://S3CRETPW" + at + "/x",
       "Get \"https://xxxxx" + at + "/x\": "},
      {"refused before sending", "G ET", "https://someone:S3CRETPW" + at + "/x",
       "G et \"https://someone:xxxxx" + at + "/x\": invalid method \"G ET\""},
      {"a password holding \"/\" that libcurl misreads", "GET",
       "https://someone:S3CR/ETPW" + at + "/x", "Get \"https://someone:xxxxx" + at + "/x\": "},
  };
  for (const auto& c : cases) {
    HttpConnection conn;
    HttpRequest req;
    req.method = c.method;
    req.url = c.url;
    auto res = conn.Send(req);
    ASSERT_FALSE(res.ok()) << c.name;
    const std::string& text = res.error().message;
    EXPECT_TRUE(text.starts_with(c.starts)) << c.name << ": " << text;
    for (const char* piece : {"S3CR", "ETPW"}) {
      EXPECT_EQ(text.find(piece), std::string::npos) << c.name << ": " << text;
    }
  }
}

// An answer of any size was read whole into memory.
TEST(HttpConnection, AnAnswerBeyondTheLimitIsRefused) {
  FakeServer server;
  HttpConnectionOptions options = Trusting(server);
  options.max_answer_bytes = 1000;
  HttpConnection conn(options);
  HttpRequest req;
  req.url = server.url() + "/big";
  for (bool chunked : {false, true}) {
    FakeResponse fits = FakeResponse::Json(200, std::string(1000, 'a'));
    fits.chunked = chunked;
    server.Set("GET", "/big", fits);
    auto ok = conn.Send(req);
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    EXPECT_EQ(ok->body.size(), 1000u);

    FakeResponse big = FakeResponse::Json(200, std::string(200 * 1000, 'a'));
    big.chunked = chunked;
    server.Set("GET", "/big", big);
    auto refused = conn.Send(req);
    ASSERT_FALSE(refused.ok()) << "chunked " << chunked;
    EXPECT_TRUE(platform::IsHttpError(refused.error(), HttpErrorKind::kAnswerTooLarge));
    EXPECT_EQ(refused.error().message,
              "Get \"" + req.url +
                  "\": the answer is larger than the limit of 1000 bytes and was not read");
  }
  EXPECT_EQ(HttpConnectionOptions().max_answer_bytes, size_t{64} << 20);
}

FakeResponse GzipAnswer(const std::string& plain, bool chunked = false) {
  FakeResponse r = FakeResponse::Json(200, platform::Gzip(plain));
  r.headers = {{"Content-Encoding", "gzip"}, {"X-Trace", "t-2"}};
  r.chunked = chunked;
  return r;
}

HttpRequest AcceptingGzip(const FakeServer& server, std::string accept_encoding = "gzip") {
  HttpRequest req;
  req.url = server.url() + "/v1/vpcs";
  req.headers = {{"Accept", "application/json"}, {"Accept-Encoding", std::move(accept_encoding)}};
  return req;
}

// A request that accepts gzip gets the answer inflated, and the headers that
// describe the compressed bytes left out; one that does not gets the bytes.
TEST(HttpConnection, GzipAnswersAreInflatedForRequestsThatAcceptThem) {
  const std::string page = R"({"vpcs":[)" + std::string(5000, ' ') + "]}";
  FakeServer server;
  HttpConnection conn(Trusting(server));
  for (bool chunked : {false, true}) {
    for (const char* accepted : {"gzip", "GZIP", "deflate, gzip;q=0.5", "br , gzip"}) {
      SCOPED_TRACE(std::string(accepted) + (chunked ? ", chunked" : ""));
      server.Set("GET", "/v1/vpcs", GzipAnswer(page, chunked));
      auto res = conn.Send(AcceptingGzip(server, accepted));
      ASSERT_TRUE(res.ok()) << res.error().message;
      EXPECT_EQ(res->body, page);
      EXPECT_EQ(res->Header("Content-Encoding"), nullptr);
      EXPECT_EQ(res->Header("Content-Length"), nullptr);
      ASSERT_NE(res->Header("Content-Type"), nullptr);
      EXPECT_EQ(*res->Header("Content-Type"), "application/json");
      ASSERT_NE(res->Header("X-Trace"), nullptr);
      EXPECT_EQ(*res->Header("X-Trace"), "t-2");
      EXPECT_EQ(server.last_request().HeaderValues("Accept-Encoding"),
                std::vector<std::string>{accepted});
    }
  }
  // Not asked for: the compressed bytes as they came, their headers kept.
  const std::string compressed = platform::Gzip(page);
  server.Set("GET", "/v1/vpcs", GzipAnswer(page));
  for (const char* accepted : {"", "identity", "br", "gzipped"}) {
    SCOPED_TRACE(accepted);
    HttpRequest req = AcceptingGzip(server, accepted);
    if (*accepted == '\0') req.headers.pop_back();
    auto res = conn.Send(req);
    ASSERT_TRUE(res.ok()) << res.error().message;
    EXPECT_EQ(res->body, compressed);
    ASSERT_NE(res->Header("Content-Encoding"), nullptr);
    EXPECT_EQ(*res->Header("Content-Encoding"), "gzip");
    ASSERT_NE(res->Header("Content-Length"), nullptr);
  }
  // An answer that is not compressed, or has no body, is left as it is.
  server.Set("GET", "/v1/vpcs", FakeResponse::Json(200, page));
  auto plain = conn.Send(AcceptingGzip(server));
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  EXPECT_EQ(plain->body, page);
  FakeResponse empty = FakeResponse::Json(204, "");
  empty.headers = {{"Content-Encoding", "gzip"}};
  server.Set("GET", "/v1/vpcs", empty);
  auto none = conn.Send(AcceptingGzip(server));
  ASSERT_TRUE(none.ok()) << none.error().message;
  EXPECT_EQ(none->body, "");
  EXPECT_EQ(conn.stats().connections_opened, 1u);
}

// A small body that inflates beyond the answer limit (a "gzip bomb") fails
// like an answer beyond the limit, without holding more than the limit; a
// body that does not inflate fails with the cause.
TEST(HttpConnection, GzipAnswersThatInflateTooFarOrNotAtAllFail) {
  FakeServer server;
  HttpConnectionOptions options = Trusting(server);
  options.max_answer_bytes = 100000;
  HttpConnection conn(options);
  const HttpRequest req = AcceptingGzip(server);

  server.Set("GET", "/v1/vpcs", GzipAnswer(std::string(100000, '0')));
  auto fits = conn.Send(req);
  ASSERT_TRUE(fits.ok()) << fits.error().message;
  EXPECT_EQ(fits->body.size(), 100000u);

  const std::string bomb = std::string(20u << 20, '0');
  FakeResponse bombed = GzipAnswer(bomb);
  ASSERT_LT(bombed.body.size(), 100000u);
  server.Set("GET", "/v1/vpcs", bombed);
  auto refused = conn.Send(req);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(platform::IsHttpError(refused.error(), HttpErrorKind::kAnswerTooLarge));
  EXPECT_EQ(refused.error().message,
            "Get \"" + req.url +
                "\": the answer inflates to more than the limit of 100000 bytes and was not read");

  std::string damaged = platform::Gzip("{\"vpcs\":[]}");
  damaged[damaged.size() - 8] ^= 0x01;  // the checksum
  FakeResponse bad = FakeResponse::Json(200, damaged);
  bad.headers = {{"Content-Encoding", "gzip"}};
  server.Set("GET", "/v1/vpcs", bad);
  auto broken = conn.Send(req);
  ASSERT_FALSE(broken.ok());
  EXPECT_TRUE(platform::IsHttpError(broken.error(), HttpErrorKind::kBadEncoding));
  EXPECT_EQ(broken.error().message, "Get \"" + req.url +
                                        "\": the answer's gzip content can't be read: "
                                        "gzip: invalid checksum");
  // The connection serves the next request.
  server.Set("GET", "/v1/vpcs", GzipAnswer("{}"));
  auto next = conn.Send(req);
  ASSERT_TRUE(next.ok()) << next.error().message;
  EXPECT_EQ(next->body, "{}");
}

TEST(HttpConnection, RefusesRequestsThatWouldChangeTheirFraming) {
  struct Case {
    std::string name;
    HttpRequest req;
  };
  FakeServer server;
  const std::string url = server.url() + "/x";
  auto make = [](std::string method, std::string target, platform::HttpHeaders headers) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(target);
    r.headers = std::move(headers);
    return r;
  };
  const Case cases[] = {
      {"LF in value", make("GET", url, {{"X-Auth-Token", "a\nInjected: 1"}})},
      {"CR in value", make("GET", url, {{"X-Auth-Token", "a\rb"}})},
      {"NUL in value", make("GET", url, {{"X-A", std::string("a\0b", 3)}})},
      {"colon in name", make("GET", url, {{"X:Y", "v"}})},
      {"blank in name", make("GET", url, {{"X Y", "v"}})},
      {"empty name", make("GET", url, {{"", "v"}})},
      {"CRLF in method", make("GET\r\nX", url, {})},
      {"blank in URL", make("GET", url + " HTTP/1.0", {})},
      {"LF in URL", make("GET", url + "\nX: y", {})},
      {"other scheme", make("GET", "ftp://127.0.0.1/", {})},
  };
  HttpConnection conn(Trusting(server));
  for (const auto& c : cases) {
    auto res = conn.Send(c.req);
    ASSERT_FALSE(res.ok()) << c.name;
    EXPECT_TRUE(platform::IsHttpError(res.error(), HttpErrorKind::kInvalidRequest)) << c.name;
  }
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(conn.stats().requests_sent, 0u);
}

TEST(HttpConnection, HeaderValueErrorNamesTheHeaderNotTheValue) {
  HttpConnection conn;
  HttpRequest req;
  req.url = "https://127.0.0.1:1/x";
  req.headers = {{"X-Auth-Token", "secret-token\r\n"}};
  auto res = conn.Send(req);
  ASSERT_FALSE(res.ok());
  EXPECT_NE(res.error().message.find("X-Auth-Token"), std::string::npos);
  EXPECT_EQ(res.error().message.find("secret-token"), std::string::npos);
}

}  // namespace
}  // namespace corvel::test
