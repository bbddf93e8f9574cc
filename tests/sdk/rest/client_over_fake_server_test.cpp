// The REST client over a real connection to the loopback HTTPS fake.
#include <gtest/gtest.h>

#include "sdk/common/rest/client.h"
#include "support/harness.h"

namespace corvel::sdk::rest {
namespace {

// Fixture holding one FakeServer per test; TrustingClient builds a fresh Client whose HTTP
// connection takes the server's CA file, so the TLS handshake with the loopback server can
// succeed.
struct ClientOverServerTest : ::testing::Test {
  Client TrustingClient() {
    platform::HttpConnectionOptions options;
    options.ca_file = server.ca_file();
    Client c = NewClient();
    // The connection is swapped in after NewClient, so the rest of the client's setup comes from
    // NewClient and only HTTPClient is set here.
    c.HTTPClient = std::make_shared<platform::HttpConnection>(options);
    return c;
  }
  test::FakeServer server;
};

TEST_F(ClientOverServerTest, HeaderValueWithLineBreakIsRefusedAndNothingIsSent) {
  // The three values carry CR LF, a lone LF and a lone CR; each must be refused as an invalid
  // request, and the single request_count check after the loop proves that none of the three
  // reached the server.
  for (const char* value : {"a\r\nX-Injected: 1", "a\nb", "a\rb"}) {
    Request r = GetRequest(server.url() + "/v1/x");
    r.Set("X-Auth-Token", value);
    auto status = TrustingClient().Do(r);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(platform::IsHttpError(status.error(), platform::HttpErrorKind::kInvalidRequest))
        << status.error().message;
  }
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(ClientOverServerTest, RedirectIsNotFollowed) {
  test::FakeResponse moved = test::FakeResponse::Text(302, "");
  // The Location points at another path on the same server; if the client followed it, the count
  // below would be 2, not 1.
  moved.headers = {{"Location", server.url() + "/elsewhere"}};
  server.On("GET", "/v1/x", moved);
  Request r = GetRequest(server.url() + "/v1/x");
  platform::HttpResponse response;
  // The fourth argument receives the raw response, so the 302 can be read even though Do reports
  // failure.
  auto status = TrustingClient().Do(r, {}, {}, &response);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, kErrorResponse);
  EXPECT_EQ(response.status_code, 302);
  EXPECT_EQ(server.request_count(), 1u);
}

TEST_F(ClientOverServerTest, FormPostArrivesAsBuilt) {
  server.On("POST", "/identity/token", test::FakeResponse::Json(200, R"({"ok":true})"));
  Request r = PostRequest(server.url() + "/identity/token");
  // The fields are added in reverse name order; the body expected below is sorted by name, so
  // grant_type comes first.
  r.Field("response_type", "cloud_iam").Field("grant_type", "refresh_token");
  platform::json::Value got;
  ASSERT_TRUE(TrustingClient().Do(r, Target::Into(got)).ok());
  auto sent = server.last_request();
  EXPECT_EQ(sent.body, "grant_type=refresh_token&response_type=cloud_iam");
  EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
  // Accept is not set on the request, so the application/json value comes from the client's own
  // defaults.
  EXPECT_EQ(sent.Header("Accept"), "application/json");
  EXPECT_TRUE(got.Find("ok")->as_bool());
}

}  // namespace
}  // namespace corvel::sdk::rest
