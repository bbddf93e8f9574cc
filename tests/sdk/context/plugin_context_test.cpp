// The plug-in context over a temporary home: settings, version choice and the IAM token refresh.
#include "sdk/plugin/plugin_context.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base64.h"
#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/settings.h"
#include "sdk/halvex/trace/trace.h"
#include "support/harness.h"

namespace corvel::sdk::plugin {
namespace {
using test::FakeIam;
using test::FakeResponse;
using test::Json;
using test::TestHome;
using test::TestToken;

// Each test gets a fresh home and a fake IAM service; contexts are built over them through seams
// for the environment, the HTTP transport and the stop action.
struct ContextTest : ::testing::Test {
  // A context over `home`, with the environment `vars` and a transport that
  // trusts the fake IAM service's certificate.
  std::unique_ptr<PluginContext> Context(std::map<std::string, std::string> vars = {}) {
    // Set last, so the temporary home replaces any HALVEX_HOME that a test passes in vars.
    vars["HALVEX_HOME"] = home.path();
    // The context gets only a raw pointer to the environment, so the environment is kept in envs
    // for the rest of the test.
    envs.push_back(std::make_unique<halvex::MapEnvironment>(vars));
    ContextSeams seams;
    seams.env = envs.back().get();
    platform::HttpConnectionOptions options;
    options.ca_file = iam.ca_file();
    seams.http = std::make_shared<platform::HttpConnection>(options);
    // Stops by throwing instead of ending the process, so a test can catch a configuration error
    // as std::runtime_error.
    seams.stop = [](const std::string& message) { throw std::runtime_error(message); };
    // "corvel" is the plug-in name, which is why PluginDirectory ends in plugins/corvel.
    return InitPluginContext("corvel", std::move(seams));
  }

  // A logged-in document whose access token expired 60 seconds ago, with refresh token refresh-1
  // and the fake service as IAM endpoint; the nested unknown key shows whether data the document
  // does not know survives a rewrite.
  Json LoggedIn() {
    auto doc = TestHome::LoggedInConfig(TestToken().Email("u@example.com").ExpiresIn(-60).Build(),
                                        "refresh-1", iam.endpoint());
    doc["UnknownToTheDocument"] = {{"z", 1}, {"a", "kept"}};
    doc["APIEndpoint"] = "https://api.example";
    return doc;
  }

  TestHome home;
  FakeIam iam;
  // One per context made, each living as long as the test.
  std::vector<std::unique_ptr<halvex::MapEnvironment>> envs;
};

TEST_F(ContextTest, RefreshPostsOnceStoresBothTokensAndKeepsEveryOtherKey) {
  home.WriteConfig(LoggedIn());
  // Snapshot taken before any context exists, so every other key can be compared with it after the
  // refresh.
  const Json before = home.ReadConfig();
  const std::string access = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(access, "refresh-2");
  auto ctx = Context();

  auto token = ctx->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(*token, "Bearer " + access);

  ASSERT_EQ(iam.request_count(), 1u);
  const auto req = iam.requests()[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/identity/token");
  const auto& s = halvex::BuiltinSettings();
  // The Basic value is the base64 of "client_id:client_secret" from the built-in settings, not
  // anything stored in the home.
  EXPECT_EQ(req.Header("Authorization"),
            "Basic " + platform::Base64Encode(s.iam_client_id + ":" + s.iam_client_secret));
  EXPECT_EQ(req.body, "grant_type=refresh_token&refresh_token=refresh-1&response_type=cloud_iam");

  Json after = home.ReadConfig();
  EXPECT_EQ(after["IAMToken"], "Bearer " + access);
  EXPECT_EQ(after["IAMRefreshToken"], "refresh-2");
  // Every key other than the two tokens, including the nested unknown key and APIEndpoint, must
  // come back with the same value.
  for (const auto& [key, value] : before.items()) {
    if (key == "IAMToken" || key == "IAMRefreshToken") continue;
    // Same value; the raw write sorts keys, so compare without member order.
    EXPECT_EQ(test::SortedKeys(after[key]), test::SortedKeys(value)) << key;
  }
  // The rewritten file keeps mode 0600, owner read and write only.
  EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
  EXPECT_EQ(ctx->IAMToken(), "Bearer " + access);
}

// The files renamed onto `name` inside the watched folder, counted from the
// events that a non-blocking inotify descriptor holds.
int RenamesOnto(int inotify_fd, const std::string& name) {
  int count = 0;
  // Aligned for inotify_event so that the cast at each event offset lands on a properly aligned
  // header.
  alignas(inotify_event) char buf[4096];
  // A non-blocking descriptor makes read return -1 with EAGAIN once the queue is empty, so only
  // events already queued are counted.
  for (ssize_t n; (n = ::read(inotify_fd, buf, sizeof buf)) > 0;) {
    for (char* p = buf; p < buf + n;) {
      auto* event = reinterpret_cast<inotify_event*>(p);
      // The name field is NUL-padded to len bytes, so comparing it as a C string works.
      if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++count;
      // Each record is the fixed header plus len bytes of name; with the 16-byte header and len
      // 16, the next event starts 32 bytes on.
      p += sizeof(inotify_event) + event->len;
    }
  }
  return count;
}

// A renewal replaced config.json twice, the new access token first: a kill
// between the two left it beside the old refresh token.
TEST_F(ContextTest, RefreshReplacesTheConfigurationOnceWithTheNewPair) {
  home.WriteConfig(LoggedIn());
  const std::string access = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(access, "refresh-2");
  auto ctx = Context();
  EXPECT_EQ(ctx->IAMRefreshToken(), "refresh-1");  // loaded before the watch starts
  // Opened after the context loaded the file, so only renames made by the refresh are seen.
  int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, home.config_dir().c_str(), IN_MOVED_TO), 0);
  ASSERT_TRUE(ctx->RefreshIAMToken().ok());
  // Exactly one rename onto config.json, so the new access and refresh tokens land in a single
  // replacement.
  EXPECT_EQ(RenamesOnto(watch, "config.json"), 1);
  ::close(watch);
  EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + access);
  EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], "refresh-2");
}

TEST_F(ContextTest, RefreshErrorAnswersMapAndLeaveTheFileAlone) {
  const std::string kControlCharacters =
      "the IAM token service answered with a token holding control characters";
  // kind and text are checked only where text is set; the control-character cases also expect kind
  // 0.
  struct Case {
    FakeResponse answer;
    int kind;
    std::string text;
  } cases[] = {
      {FakeResponse::Json(
           400,
           R"({"errorCode":"HXNIM0407E","errorMessage":"m","errorDetails":"refresh token expired"})"),
       authentication::kInvalidTokenError, "Invalid token: refresh token expired"},
      {FakeResponse::Json(400,
                          R"({"errorCode":"HXNIM0407E","errorMessage":"m","errorDetails":""})"),
       authentication::kInvalidTokenError, "Invalid token: m"},
      {FakeResponse::Json(503, R"({"errorCode":"HXNIM0999E","errorMessage":"busy"})"),
       authentication::kServerError,
       "Remote server error. Status code: 503, error code: HXNIM0999E, message: busy"},
      // An answer without an access token must not replace the stored tokens.
      {FakeResponse::Json(200, R"({"refresh_token":"r-new","token_type":"Bearer"})"), 0, ""},
      // Nor one whose tokens hold control characters: they were stored, and
      // the next request could not carry them.
      {FakeResponse::Json(200, R"({"access_token":"a\r\nX-Injected: 1","refresh_token":"r-new",)"
                               R"("token_type":"Bearer"})"),
       0, kControlCharacters},
      {FakeResponse::Json(200, R"({"access_token":"a-new","refresh_token":"r\nnew",)"
                               R"("token_type":"Bearer"})"),
       0, kControlCharacters},
      {FakeResponse::Json(200, R"({"access_token":"a-new","refresh_token":"r\u0000new",)"
                               R"("token_type":"Bearer"})"),
       0, kControlCharacters},
      {FakeResponse::Json(200, R"({"access_token":"a\u001bnew","refresh_token":"r-new",)"
                               R"("token_type":"Bearer"})"),
       0, kControlCharacters},
      {FakeResponse::Json(200, R"({"access_token":"a-new","refresh_token":"r-new",)"
                               R"("token_type":"Bea\trer"})"),
       0, kControlCharacters},
  };
  // Every case starts from a fresh logged-in file and context, and after the failure the file text
  // must match byte for byte.
  for (auto& c : cases) {
    home.WriteConfig(LoggedIn());
    const std::string before = home.ReadConfigText();
    iam.Fail(c.answer);
    auto ctx = Context();
    auto token = ctx->RefreshIAMToken();
    ASSERT_FALSE(token.ok()) << c.text;
    if (!c.text.empty()) {
      EXPECT_EQ(token.error().kind, c.kind);
      EXPECT_EQ(token.error().message, c.text);
    }
    EXPECT_EQ(home.ReadConfigText(), before);
  }
}

// Commands started together each renewed with the refresh token they had
// read at their start; a service that retires a used refresh token then
// refused all but the first.
TEST_F(ContextTest, ATokenAnotherProcessRenewedMeanwhileIsTakenWithoutARequest) {
  home.WriteConfig(LoggedIn());
  // late loads the file, with refresh-1, before another context renews.
  auto late = Context();
  EXPECT_EQ(late->IAMRefreshToken(), "refresh-1");  // read before the other renews
  const std::string renewed = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(renewed, "refresh-2");
  // A second context renews and stores refresh-2 with a fresh token, using one request.
  ASSERT_TRUE(Context()->RefreshIAMToken().ok());
  ASSERT_EQ(iam.request_count(), 1u);

  // late finds the newly stored token still valid and takes it without a request, although the
  // refresh token it read at its start is now out of date.
  auto token = late->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(*token, "Bearer " + renewed);
  EXPECT_EQ(late->IAMToken(), "Bearer " + renewed);
  EXPECT_EQ(iam.request_count(), 1u);

  // A token stored meanwhile that has itself expired is renewed, with the
  // refresh token stored beside it.
  auto doc = LoggedIn();
  // A newer pair whose token expired 5 seconds ago, so late must renew again, sending refresh-3
  // from the file rather than anything it read earlier.
  doc["IAMRefreshToken"] = "refresh-3";
  doc["IAMToken"] = "Bearer " + TestToken().Email("u@example.com").ExpiresIn(-5).Build();
  home.WriteConfig(doc);
  iam.SetTokens(TestToken().ExpiresIn(3600).Build(), "refresh-4");
  ASSERT_TRUE(late->RefreshIAMToken().ok());
  ASSERT_EQ(iam.request_count(), 2u);
  EXPECT_EQ(iam.requests()[1].body,
            "grant_type=refresh_token&refresh_token=refresh-3&response_type=cloud_iam");
  EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], "refresh-4");
}

// The pair and the token service it is sent to come from one read of the
// file, the one made under its lock: a command that read the file at its
// start, another login having since put in its place a file that names
// another service, sent that file's refresh token to the service of the
// file it had read first. IAM_ENDPOINT still names the service where set.
TEST_F(ContextTest, ARenewalSendsThePairToTheServiceOfTheFileItWasReadFrom) {
  // Two more fake services besides iam; read_first is named only by the file read at the start and
  // must never be asked.
  FakeIam named;       // IAM_ENDPOINT
  FakeIam read_first;  // named by the file read at the start
  struct Case {
    const char* name;
    FakeIam* iam_endpoint;  // null: unset
    FakeIam* asked;
  };
  const Case cases[] = {
      {"the service the file names", nullptr, &iam},
      {"the service IAM_ENDPOINT names", &named, &named},
  };
  // In each case the file is replaced after the context's first read by one that names iam and
  // holds refresh-now; the renewal sends refresh-now to iam, or to named where IAM_ENDPOINT is
  // set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json first = LoggedIn();
    first["IAMEndpoint"] = read_first.endpoint();
    home.WriteConfig(first);
    std::map<std::string, std::string> vars;
    if (c.iam_endpoint != nullptr) vars["IAM_ENDPOINT"] = c.iam_endpoint->endpoint();
    auto ctx = Context(vars);
    EXPECT_EQ(ctx->IAMRefreshToken(), "refresh-1");  // the first read
    // The file another login put in its place, naming `iam`.
    Json now = LoggedIn();
    now["IAMRefreshToken"] = "refresh-now";
    home.WriteConfig(now);
    const std::string access = TestToken().Email("u@example.com").ExpiresIn(3600).Build();
    c.asked->SetTokens(access, "refresh-2");
    const std::size_t asked_before = c.asked->request_count();

    auto token = ctx->RefreshIAMToken();
    ASSERT_TRUE(token.ok()) << token.error().message;
    EXPECT_EQ(*token, "Bearer " + access);
    EXPECT_EQ(read_first.request_count(), 0u) << "the service of the file read first was asked";
    ASSERT_EQ(c.asked->request_count(), asked_before + 1);
    EXPECT_EQ(c.asked->requests().back().body,
              "grant_type=refresh_token&refresh_token=refresh-now&response_type=cloud_iam");
    const Json after = home.ReadConfig();
    EXPECT_EQ(after["IAMRefreshToken"], "refresh-2");
    // The stored IAMEndpoint stays the one the replacing file named, even when IAM_ENDPOINT
    // received the request.
    EXPECT_EQ(after["IAMEndpoint"], iam.endpoint());
  }
  EXPECT_EQ(iam.request_count() + named.request_count(), 2u) << "one request in each case";
}

// Collects all text written to the trace so the test can assert that none was written.
class CapturingPrinter : public trace::Printer {
 public:
  void Write(std::string_view text) override { all += text; }
  std::string all;
};

TEST_F(ContextTest, RefreshWritesNothingToTheTrace) {
  auto printer = std::make_shared<CapturingPrinter>();
  trace::SetLogger(printer);
  home.WriteConfig(LoggedIn());
  // Tokens with a distinctive claim and refresh value, so a token printed to the trace would be
  // easy to spot; a success and a failure must both print nothing.
  iam.SetTokens(TestToken().Claim("planted", "access").Build(), "planted-refresh");
  ASSERT_TRUE(Context()->RefreshIAMToken().ok());
  iam.Fail(FakeResponse::Json(400, R"({"errorCode":"HXNIM0407E","errorMessage":"m"})"));
  EXPECT_FALSE(Context()->RefreshIAMToken().ok());
  // The trace logger is global, so it is reset before the assertion, whether or not the assertion
  // passes.
  trace::SetLogger(std::make_shared<trace::NullLogger>());
  EXPECT_EQ(printer->all, "");
}

// The file sets HTTPTimeout to 1 second and the fake answers after 3 seconds, so the refresh ends
// in an HTTP timeout and the file is left unchanged.
TEST_F(ContextTest, StalledIAMServiceEndsWithATimeout) {
  auto doc = LoggedIn();
  doc["HTTPTimeout"] = 1;
  home.WriteConfig(doc);
  const std::string before = home.ReadConfigText();
  FakeResponse slow = FakeResponse::Json(200, R"({"access_token":"late","token_type":"Bearer"})");
  slow.delay = std::chrono::seconds(3);
  iam.Fail(slow);
  auto token = Context()->RefreshIAMToken();
  ASSERT_FALSE(token.ok());
  EXPECT_TRUE(platform::IsHttpTimeout(token.error())) << token.error().message;
  EXPECT_EQ(home.ReadConfigText(), before);
}

// A positive host setting is used as seconds; zero or a negative value falls back to 30 seconds.
TEST_F(ContextTest, RefreshTimeoutIsTheHostSettingElseThirtySeconds) {
  EXPECT_EQ(RefreshTimeout(12), std::chrono::seconds(12));
  EXPECT_EQ(RefreshTimeout(0), std::chrono::seconds(30));
  EXPECT_EQ(RefreshTimeout(-5), std::chrono::seconds(30));
}

// An empty IAMEndpoint with no IAM_ENDPOINT variable fails before any request is made and without
// touching the file.
TEST_F(ContextTest, NoIAMEndpointFailsWithoutRequestOrWrite) {
  auto doc = LoggedIn();
  doc["IAMEndpoint"] = "";
  home.WriteConfig(doc);
  struct stat st_before {};
  ASSERT_EQ(::stat(home.config_path().c_str(), &st_before), 0);
  const std::string before = home.ReadConfigText();
  auto token = Context()->RefreshIAMToken();
  ASSERT_FALSE(token.ok());
  EXPECT_EQ(token.error().message, "IAM endpoint is not set");
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// IAM_ENDPOINT sends the refresh to the fake, while IAMEndpoint() still reports the value stored
// in the file.
TEST_F(ContextTest, IAMEndpointVariableWinsForTheRefreshOnly) {
  auto doc = LoggedIn();
  doc["IAMEndpoint"] = "https://127.0.0.1:9";
  home.WriteConfig(doc);
  iam.SetTokens(TestToken().ExpiresIn(3600).Build(), "refresh-3");
  auto ctx = Context({{"IAM_ENDPOINT", iam.endpoint()}});
  auto token = ctx->RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(ctx->IAMEndpoint(), "https://127.0.0.1:9");
}

// ORVANECLOUD_TRACE wins over HALVEX_TRACE only when it is non-empty; HALVEX_COLOR overrides the
// stored ColorEnabled; ORVANECLOUD_CLI leaves the name at hx, while HALVEX_CLI changes it;
// HALVEX_PLUGIN_NAMESPACE sets the namespace.
TEST_F(ContextTest, EnvironmentSettingsComeBeforeTheHostOnes) {
  auto doc = LoggedIn();
  doc["Trace"] = "host-trace";
  doc["ColorEnabled"] = "false";
  home.WriteConfig(doc);
  struct Case {
    std::map<std::string, std::string> vars;
    std::string trace, color, cli, ns;
  } cases[] = {
      {{}, "host-trace", "false", "hx", ""},
      {{{"ORVANECLOUD_TRACE", ""}, {"HALVEX_TRACE", "true"}, {"HALVEX_COLOR", "true"}},
       "true",
       "true",
       "hx",
       ""},
      {{{"ORVANECLOUD_TRACE", "/tmp/t"}, {"HALVEX_TRACE", "true"}, {"ORVANECLOUD_CLI", "new"}},
       "/tmp/t",
       "false",
       "hx",
       ""},
      {{{"HALVEX_CLI", "hxx"}, {"HALVEX_PLUGIN_NAMESPACE", "cv"}},
       "host-trace",
       "false",
       "hxx",
       "cv"},
  };
  for (auto& c : cases) {
    auto ctx = Context(c.vars);
    EXPECT_EQ(ctx->Trace(), c.trace);
    EXPECT_EQ(ctx->ColorEnabled(), c.color);
    EXPECT_EQ(ctx->CLIName(), c.cli);
    EXPECT_EQ(ctx->CommandNamespace(), c.ns);
  }
}

// Values from the LoggedIn document; HTTPTimeout reads 0 for this document.
TEST_F(ContextTest, HostSettingsReadThroughTheContext) {
  home.WriteConfig(LoggedIn());
  auto ctx = Context();
  EXPECT_EQ(ctx->UserEmail(), "u@example.com");
  EXPECT_EQ(ctx->CurrentAccount().GUID, "acc-guid-0001");
  EXPECT_EQ(ctx->CurrentResourceGroup().Name, "Default");
  EXPECT_TRUE(ctx->HasTargetedResourceGroup());
  EXPECT_TRUE(ctx->IsLoggedIn());
  EXPECT_FALSE(ctx->IsSSLDisabled());
  EXPECT_EQ(ctx->HTTPTimeout(), 0);
  EXPECT_EQ(ctx->IAMRefreshToken(), "refresh-1");
  EXPECT_EQ(ctx->PluginDirectory(), home.path() + "/.halvex/plugins/corvel");
}

// A resource group that is present but has an empty name does not count as targeted.
TEST_F(ContextTest, ResourceGroupWithoutNameIsNotTargeted) {
  auto doc = LoggedIn();
  doc["ResourceGroup"]["Name"] = "";
  home.WriteConfig(doc);
  EXPECT_FALSE(Context()->HasTargetedResourceGroup());
}

// An SDKVersion at or above 0.1.1, compared part by part as numbers, takes the main document's
// APIEndpoint; a lower or empty version takes the CF document's Target.
TEST_F(ContextTest, APIEndpointFollowsTheStoredSDKVersion) {
  home.dir().WriteFile(".halvex/.cf/config.json",
                       R"({"ConfigVersion":3,"Target":"https://cf.example"})");
  struct Case {
    const char* version;
    const char* want;
  } cases[] = {{"0.1.1", "https://api.example"},   {"0.2", "https://api.example"},
               {"0.1.1.0", "https://api.example"}, {"0.1.0", "https://cf.example"},
               {"0.1", "https://cf.example"},      {"", "https://cf.example"}};
  for (const auto& c : cases) {
    auto doc = LoggedIn();
    doc["SDKVersion"] = c.version;
    home.WriteConfig(doc);
    auto ctx = Context();
    EXPECT_EQ(ctx->APIEndpoint(), c.want) << c.version;
    EXPECT_TRUE(ctx->HasAPIEndpoint());
  }
}

// With an empty CF Target the UAA refresh fails without a request; with one set, it posts ur-1 and
// an empty scope to the AuthorizationEndpoint's /oauth/token and stores the new pair with its
// "bearer" type prefix.
TEST_F(ContextTest, UAARefreshStoresTheCFTokensOrNeedsAnEndpoint) {
  home.WriteConfig(LoggedIn());
  home.dir().WriteFile(".halvex/.cf/config.json", R"({"ConfigVersion":3,"Target":""})");
  auto none = Context()->CF().RefreshUAAToken();
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message, "CF API endpoint is not set");
  EXPECT_EQ(iam.request_count(), 0u);

  iam.server().On(
      "POST", "/oauth/token",
      FakeResponse::Json(200,
                         R"({"access_token":"u-2","token_type":"bearer","refresh_token":"ur-2"})"));
  Json cf = {{"ConfigVersion", 3},          {"Target", "https://cf.example"},
             {"APIVersion", "2.75.0"},      {"AuthorizationEndpoint", iam.endpoint()},
             {"AccessToken", "bearer u-1"}, {"RefreshToken", "ur-1"}};
  home.dir().WriteFile(".halvex/.cf/config.json", cf.dump());
  auto ctx = Context();
  auto token = ctx->CF().RefreshUAAToken();
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(*token, "bearer u-2");
  ASSERT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(iam.requests()[0].body, "grant_type=refresh_token&refresh_token=ur-1&scope=");
  EXPECT_EQ(ctx->CF().UAAToken(), "bearer u-2");
  EXPECT_EQ(ctx->CF().UAARefreshToken(), "ur-2");
}

TEST(CompareVersionTest, PartsCompareAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {{"0.1.1.0", "0.1.1", 0}, {"0.2", "0.1.1", 1}, {"0.1", "0.1.1", -1},
               {"", "0.1.1", -1},       {"0.10", "0.9", 1},  {"1.x.3", "1.0.3", 0},
               {"0.1.1", "0.1.1", 0}};
  for (const auto& c : cases) EXPECT_EQ(CompareVersion(c.a, c.b), c.want) << c.a << " " << c.b;
}

// Building the context succeeds; the stop fires only on the first setting read, and the broken
// file is not rewritten.
TEST_F(ContextTest, UndecodableConfigurationStopsWithConfigurationError) {
  home.WriteConfigText("{\"IAMToken\": ");
  auto ctx = Context();
  try {
    (void)ctx->Locale();
    FAIL() << "no stop";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 returns 0 only if the message starts with the prefix.
    EXPECT_EQ(std::string(e.what()).rfind("configuration error: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(home.ReadConfigText(), "{\"IAMToken\": ");
}

}  // namespace
}  // namespace corvel::sdk::plugin
