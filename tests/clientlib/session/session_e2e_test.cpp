// The session against the loopback HTTPS fake: certificate checks, one
// connection for every page of a list, and the error road end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "clientlib/errors/errors.h"
#include "clientlib/session/session.h"
#include "clientlib/utils/next.h"
#include "support/fake_server.h"

namespace corvel::clientlib::session {
namespace {

namespace network = api::client::network;

// Sets SSL_CERT_FILE for the test's lifetime (empty: unset).
class CertFile {
 public:
  explicit CertFile(const std::string& path) {
    if (const char* old = std::getenv("SSL_CERT_FILE")) old_ = old;
    if (path.empty()) {
      unsetenv("SSL_CERT_FILE");
    } else {
      setenv("SSL_CERT_FILE", path.c_str(), 1);
    }
  }
  ~CertFile() {
    if (old_.empty()) {
      unsetenv("SSL_CERT_FILE");
    } else {
      setenv("SSL_CERT_FILE", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

TEST(SessionE2E, CertificatesAreAlwaysChecked) {
  test::FakeServer server;
  server.SetDefault(test::FakeResponse::Json(200, R"({"regions":[]})"));
  {
    CertFile untrusted("");
    auto s = New("tok", server.host(), false);
    auto r = s->Quarn->Geography->GetRegions(nullptr, s->Auth());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().record, nullptr);
    EXPECT_EQ(server.request_count(), 0u);
  }
  CertFile trusted(server.ca_file());
  auto s = New("tok", server.host(), false);
  auto r = s->Quarn->Geography->GetRegions(nullptr, s->Auth());
  ASSERT_TRUE(r.ok()) << r.error().Error();
  ASSERT_EQ(server.request_count(), 1u);
  auto req = server.last_request();
  EXPECT_EQ(req.target, "/v1/regions");
  EXPECT_EQ(req.Header("X-Auth-Token"), "tok");
}

TEST(SessionE2E, EveryPageOfAListReusesOneConnection) {
  test::FakeServer server;
  CertFile trusted(server.ca_file());
  server.SetHandler([](const test::RecordedRequest& req) -> std::optional<test::FakeResponse> {
    if (req.query == "limit=50") {
      return test::FakeResponse::Json(
          200,
          R"({"vpcs":[{"id":"v1"}],"next":{"href":"https://x/v1/vpcs?limit=50&start=p%2B2"}})");
    }
    if (req.query == "limit=50&start=p%2B2") {
      return test::FakeResponse::Json(
          200, R"({"vpcs":[{"id":"v2"}],"next":{"href":"/v1/vpcs?start=p3;limit=50"}})");
    }
    return test::FakeResponse::Json(200, R"({"vpcs":[{"id":"v3"}]})");
  });
  auto s = New("tok", server.host(), false);
  utils::PageCursor cursor;
  std::vector<std::string> ids;
  for (;;) {
    network::GetVpcsParams p;
    p.SetStart(cursor.Start());
    auto page = s->Quarn->Network->GetVpcs(&p, s->Auth());
    ASSERT_TRUE(page.ok()) << page.error().Error();
    for (const auto& v : page->Payload->Vpcs) ids.push_back(v->ID);
    auto more = cursor.Advance(page->Payload->Next);
    ASSERT_TRUE(more.ok()) << more.error().message;
    if (!*more) break;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"v1", "v2", "v3"}));
  EXPECT_EQ(server.request_count(), 3u);
  EXPECT_EQ(server.connections(), 1);
}

TEST(SessionE2E, PathsGoOutAsBuilt) {
  test::FakeServer server;
  CertFile trusted(server.ca_file());
  server.SetDefault(test::FakeResponse::Json(200, "{}"));
  auto s = New("tok", server.host(), false);
  for (const std::string id : {"../x", "a/b", "..."}) {
    (void)s->Quarn->Network->GetVpcsID(&network::GetVpcsIDParams().WithID(id), s->Auth());
  }
  std::vector<std::string> paths;
  for (const auto& r : server.requests()) paths.push_back(r.target);
  EXPECT_EQ(paths, (std::vector<std::string>{"/v1/vpcs/..%2Fx", "/v1/vpcs/a%2Fb", "/v1/vpcs/..."}));
}

TEST(SessionE2E, ErrorAnswerBecomesQuarnError) {
  test::FakeServer server;
  CertFile trusted(server.ca_file());
  server.On("GET", "/v1/vpcs", test::FakeResponse{502, "<html>Bad gateway</html>", "", {}, {}});
  auto s = New("tok", server.host(), false);
  auto r = s->Quarn->Network->GetVpcs(nullptr, s->Auth());
  ASSERT_FALSE(r.ok());
  ASSERT_NE(r.error().As<network::GetVpcsDefault>(), nullptr);
  EXPECT_EQ(r.error().As<network::GetVpcsDefault>()->Code(), 502);
  platform::Status converted = errors::ToError(r);
  ASSERT_FALSE(converted.ok());
  auto q = errors::AsQuarnError(converted.error());
  ASSERT_TRUE(q.has_value());
  ASSERT_EQ(q->Payload->Errors.size(), 1u);
  EXPECT_EQ(q->Payload->Errors[0]->Message, "<html>Bad gateway</html>");
  EXPECT_EQ(q->Payload->Errors[0]->Target->Name, "502");
  EXPECT_EQ(q->Payload->Errors[0]->Target->Type, "http_code");
}

}  // namespace
}  // namespace corvel::clientlib::session
