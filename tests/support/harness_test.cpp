// The harness's own helpers: scripted answers, recorded requests, test tokens and the home folder.
#include "support/harness.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base64.h"
#include "platform/http.h"

namespace corvel::test {
namespace {

using platform::HttpConnection;
using platform::HttpConnectionOptions;
using platform::HttpRequest;

platform::Result<platform::HttpResponse> Send(HttpConnection& conn, std::string method,
                                              std::string url, std::string body = "") {
  HttpRequest req;
  req.method = std::move(method);
  req.url = std::move(url);
  req.body = std::move(body);
  return conn.Send(req);
}

HttpConnection Trusting(const FakeServer& server) {
  HttpConnectionOptions o;
  o.ca_file = server.ca_file();
  return HttpConnection(o);
}

TEST(FakeServer, QueuedAnswersRunOutToTheLastAndOthersGetTheDefault) {
  FakeServer server;
  server.On("GET", "/v1/vpcs", FakeResponse::Json(200, "page1"))
      .On("GET", "/v1/vpcs", FakeResponse::Json(200, "page2"))
      .On("DELETE", "/v1/vpcs/a", FakeResponse{204, "", "", {}});
  HttpConnection conn = Trusting(server);
  struct Step {
    std::string method, target;
    int status;
    std::string body;
  };
  const Step steps[] = {
      {"GET", "/v1/vpcs?limit=50", 200, "page1"},
      {"GET", "/v1/vpcs?start=x", 200, "page2"},
      {"GET", "/v1/vpcs", 200, "page2"},
      {"DELETE", "/v1/vpcs/a", 204, ""},
      {"GET", "/v1/other", 404, "{}"},
  };
  for (const auto& s : steps) {
    auto r = Send(conn, s.method, server.url() + s.target);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(r->status_code, s.status) << s.target;
    EXPECT_EQ(r->body, s.body) << s.target;
  }
  auto recorded = server.requests();
  ASSERT_EQ(recorded.size(), 5u);
  EXPECT_EQ(recorded[0].target, "/v1/vpcs?limit=50");
  EXPECT_EQ(recorded[2].has_query, false);
}

TEST(FakeServer, HandlerSeesTheRequestAndMayDecline) {
  FakeServer server;
  server.SetHandler([](const RecordedRequest& r) -> std::optional<FakeResponse> {
    if (r.Header("X-Auth-Token") == "old") return FakeResponse::Json(401, R"({"errors":[]})");
    return std::nullopt;
  });
  server.SetDefault(FakeResponse::Text(200, "fine"));
  HttpConnection conn = Trusting(server);
  HttpRequest req;
  req.url = server.url() + "/x";
  req.headers = {{"X-Auth-Token", "old"}};
  auto first = conn.Send(req);
  req.headers = {{"X-Auth-Token", "new"}};
  auto second = conn.Send(req);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->status_code, 401);
  EXPECT_EQ(second->status_code, 200);
  EXPECT_EQ(*second->Header("Content-Type"), "text/plain; charset=utf-8");
}

TEST(FakeServer, ReasonPhraseAndHangUp) {
  FakeServer server;
  FakeResponse teapot = FakeResponse::Json(418, "{}");
  teapot.reason = "I'm a teapot";
  FakeResponse gone;
  gone.hang_up = true;
  server.On("GET", "/teapot", teapot).On("GET", "/gone", gone);
  HttpConnection conn = Trusting(server);
  auto r = Send(conn, "GET", server.url() + "/teapot");
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->status, "418 I'm a teapot");
  // A fresh connection: on a reused one libcurl sends again once after a hang-up.
  HttpConnection fresh = Trusting(server);
  auto dropped = Send(fresh, "GET", server.url() + "/gone");
  ASSERT_FALSE(dropped.ok());
  EXPECT_TRUE(platform::IsHttpError(dropped.error(), platform::HttpErrorKind::kOther))
      << dropped.error().message;
  EXPECT_EQ(server.request_count(), 2u);
}

TEST(FakeServer, QueryAndFormHelpers) {
  RecordedRequest r;
  r.query = "limit=50&resource_group.id=a%2Fb&empty=&flag";
  r.body = "grant_type=refresh_token&refresh_token=a%2Bb+c&response_type=cloud_iam";
  EXPECT_EQ(
      r.QueryPairs(),
      (HeaderList{{"limit", "50"}, {"resource_group.id", "a%2Fb"}, {"empty", ""}, {"flag", ""}}));
  EXPECT_EQ(r.FormFields(), (HeaderList{{"grant_type", "refresh_token"},
                                        {"refresh_token", "a+b c"},
                                        {"response_type", "cloud_iam"}}));
}

TEST(FakeServer, StopsPromptlyWhileAnAnswerIsDelayed) {
  auto server = std::make_unique<FakeServer>();
  server->SetDefault(FakeResponse{200, "{}", "application/json", {}, std::chrono::seconds(60)});
  std::string url = server->url() + "/slow";
  std::thread client([url, ca = server->ca_file()] {
    HttpConnectionOptions o;
    o.ca_file = ca;
    HttpConnection conn(o);
    HttpRequest req;
    req.url = url;
    req.timeout = std::chrono::seconds(60);
    auto r = conn.Send(req);
    EXPECT_FALSE(r.ok());  // the server went away without answering
  });
  while (server->request_count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server.reset();  // must not wait out the delay
  client.join();
}

TEST(FakeIam, AnswersARefreshAndRecordsTheForm) {
  FakeIam iam;
  iam.SetTokens("new-access", "new-refresh");
  HttpConnection conn = Trusting(iam.server());
  HttpRequest req;
  req.method = "POST";
  req.url = iam.endpoint() + "/identity/token";
  req.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  req.body = "grant_type=refresh_token&refresh_token=old&response_type=cloud_iam";
  auto r = conn.Send(req);
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(r->status_code, 200);
  auto doc = Json::parse(r->body);
  EXPECT_EQ(doc["access_token"], "new-access");
  EXPECT_EQ(doc["refresh_token"], "new-refresh");
  EXPECT_EQ(doc["token_type"], "Bearer");
  ASSERT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(iam.requests()[0].FormFields()[1],
            (std::pair<std::string, std::string>{"refresh_token", "old"}));

  iam.Fail(FakeResponse::Json(400, R"({"errorCode":"BXNIM0407E"})"));
  auto failed = conn.Send(req);
  ASSERT_TRUE(failed.ok());
  EXPECT_EQ(failed->status_code, 400);
}

std::string Base64UrlDecode(const std::string& in) {
  auto decoded = platform::Base64UrlDecode(in);
  if (!decoded.ok()) {
    ADD_FAILURE() << "not base64url: " << in;
    return "";
  }
  return *decoded;
}

TEST(TestToken, CarriesTheChosenClaims) {
  std::string token = TestToken()
                          .Email("me@example.com")
                          .Exp(2000000000)
                          .Iat(1000)
                          .Nbf(999)
                          .Account("bss1", "ims1")
                          .Build();
  size_t dot1 = token.find('.'), dot2 = token.rfind('.');
  ASSERT_NE(dot1, dot2);
  EXPECT_EQ(token.substr(dot2 + 1), "");  // "alg":"none" has no signature
  EXPECT_EQ(Base64UrlDecode(token.substr(0, dot1)), R"({"alg":"none","typ":"JWT"})");
  EXPECT_EQ(
      Base64UrlDecode(token.substr(dot1 + 1, dot2 - dot1 - 1)),
      R"({"email":"me@example.com","exp":2000000000,"iat":1000,"nbf":999,"account":{"bss":"bss1","ims":"ims1"}})");
  EXPECT_EQ(token.find('='), std::string::npos);
}

TEST(TestToken, SignedLookingTokenAndBearerForm) {
  TestToken t;
  t.Alg("HS256").ExpiresIn(-60);
  std::string token = t.Build();
  EXPECT_NE(token.substr(token.rfind('.') + 1), "");
  EXPECT_EQ(t.Bearer().rfind("Bearer ", 0), 0u);
}

TEST(TestHome, WritesTheHostConfigurationIndentedByTwo) {
  std::string root;
  {
    TestHome home;
    root = home.path();
    home.WriteConfig({{"IAMToken", "Bearer x"}, {"Account", {{"GUID", "g"}}}});
    EXPECT_EQ(home.ReadConfigText(),
              "{\n  \"IAMToken\": \"Bearer x\",\n  \"Account\": {\n    \"GUID\": \"g\"\n  }\n}");
    EXPECT_EQ(home.config_path(), root + "/.halvex/config.json");
    EXPECT_EQ(home.dir().Mode(".halvex"), 0700);
    EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
    EXPECT_EQ(home.ReadConfig()["Account"]["GUID"], "g");
    EXPECT_EQ(home.Env(),
              (std::vector<std::pair<std::string, std::string>>{{"HALVEX_HOME", root}}));
    auto logged_in = TestHome::LoggedInConfig("tok", "ref", "https://iam");
    EXPECT_EQ(logged_in["IAMToken"], "Bearer tok");
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(TestHome, OtherConfigurationFolder) {
  TestHome home(".orvanecloud");
  home.WriteConfigText("{}");
  EXPECT_TRUE(home.ConfigExists());
  EXPECT_EQ(home.config_dir(), home.path() + "/.orvanecloud");
}

TEST(TestWorld, HomeIsLoggedInAgainstTheFakes) {
  TestWorld world;
  auto config = world.home.ReadConfig();
  EXPECT_EQ(config["IAMEndpoint"], world.iam.endpoint());
  EXPECT_EQ(config["IAMToken"], "Bearer " + world.access_token);
  EXPECT_EQ(config["IAMRefreshToken"], world.refresh_token);
  auto env = world.Env();
  auto has = [&](const std::string& k, const std::string& v) {
    return std::find(env.begin(), env.end(), std::make_pair(k, v)) != env.end();
  };
  EXPECT_TRUE(has("CV_URL", world.api.host()));
  EXPECT_TRUE(has("SSL_CERT_FILE", world.iam.ca_file()));
  EXPECT_TRUE(has("HALVEX_HOME", world.home.path()));
}

// The child of a death test ends with exit() and once left its home behind:
// a "corvel-test-XXXXXX" folder for every run of the suite.
TEST(TempDir, AProcessEndingWithExitRemovesItsFoldersButNotItsParents) {
  TempDir parent;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    TempDir own;
    own.WriteFile("config.json", "{}");
    (void)!::write(pipe_fds[1], own.path().data(), own.path().size());
    ::close(pipe_fds[1]);
    std::exit(2);  // no destructor runs
  }
  ::close(pipe_fds[1]);
  std::string child_path;
  char buf[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) child_path.append(buf, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
  ASSERT_FALSE(child_path.empty());
  EXPECT_FALSE(std::filesystem::exists(child_path)) << child_path;
  EXPECT_TRUE(std::filesystem::exists(parent.path()));
}

}  // namespace
}  // namespace corvel::test
