// The REST client: default headers, status handling and answer decoding.
#include "sdk/common/rest/client.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/rest/recording_transport.h"

namespace corvel::sdk::rest {
namespace {
namespace json = platform::json;
using test::HeaderOf;
using test::RecordingTransport;

// The client sends through a RecordingTransport, so every built request lands in
// transport->requests and each answer comes from the script, with no network involved.
struct ClientTest : ::testing::Test {
  std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
  Client client{transport, {}, {}};
};

TEST_F(ClientTest, AcceptAndContentTypeDefaultToJSONAndDefaultHeadersFillGaps) {
  transport->Answer(200, "{}");
  // Both X-Default values must be sent, while the default X-Own is dropped because the request
  // sets its own X-Own.
  client.DefaultHeader.Add("X-Default", "d1");
  client.DefaultHeader.Add("X-Default", "d2");
  client.DefaultHeader.Add("X-Own", "ignored");
  Request r = GetRequest("https://h/x");
  r.Set("X-Own", "mine");
  ASSERT_TRUE(client.Do(r).ok());
  const auto& sent = transport->requests.at(0);
  EXPECT_EQ(HeaderOf(sent, "Accept"), "application/json");
  EXPECT_EQ(HeaderOf(sent, "Content-Type"), "application/json");
  EXPECT_EQ(HeaderOf(sent, "X-Own"), "mine");
  // Counts by name because HeaderOf returns only one value and cannot show that both defaults were
  // sent.
  int defaults = 0;
  for (const auto& h : sent.headers) defaults += h.name == "X-Default";
  EXPECT_EQ(defaults, 2);
}

TEST_F(ClientTest, SuccessDecodesJSONIntoTheResultTarget) {
  transport->Answer(200, R"({"id":"r1"})");
  json::Value got;
  Request r = GetRequest("https://h/x");
  ASSERT_TRUE(client.Do(r, Target::Into(got)).ok());
  ASSERT_NE(got.Find("id"), nullptr);
  EXPECT_EQ(got.Find("id")->as_string(), "r1");
}

TEST_F(ClientTest, SuccessCopiesIntoAStreamTarget) {
  transport->Answer(200, "plain text");
  std::ostringstream out;
  Request r = GetRequest("https://h/x");
  ASSERT_TRUE(client.Do(r, Target::Stream(out)).ok());
  EXPECT_EQ(out.str(), "plain text");
}

TEST_F(ClientTest, EmptySuccessBodyIsAnErrorOnlyWithAResultTarget) {
  // A 204 with an empty body: it fails when a result target is given and succeeds when no target
  // is given.
  transport->Answer(204, "");
  json::Value got;
  Request r = GetRequest("https://h/x");
  auto with_target = client.Do(r, Target::Into(got));
  ASSERT_FALSE(with_target.ok());
  EXPECT_EQ(with_target.error().message, "empty response body");
  EXPECT_EQ(with_target.error().kind, kEmptyBodyError);
  Request again = GetRequest("https://h/x");
  EXPECT_TRUE(client.Do(again).ok());
}

TEST_F(ClientTest, StatusOutsideSuccessIsAnErrorResponseWithTheWholeBody) {
  // Passing an empty header list drops Answer's default application/json Content-Type, and the
  // body is not JSON anyway.
  transport->Answer(404, "not json at all", {});
  Request r = GetRequest("https://h/x");
  json::Value result, error;
  platform::HttpResponse response;
  auto status = client.Do(r, Target::Into(result), Target::Into(error), &response);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, kErrorResponse);
  // The whole raw body is placed after "message: ", and the status code goes in front of it.
  EXPECT_EQ(status.error().message,
            "Error response from server. Status code: 404; message: not json at all");
  EXPECT_EQ(response.status_code, 404);
}

TEST_F(ClientTest, ErrorBodyThatDecodesIntoTheErrorTargetIsNoError) {
  transport->Answer(400, R"({"code":"bad"})");
  json::Value error;
  Request r = GetRequest("https://h/x");
  // An error status whose body decodes into the error target counts as success; the caller reads
  // the server's error from that target.
  ASSERT_TRUE(client.Do(r, {}, Target::Into(error)).ok());
  EXPECT_EQ(error.Find("code")->as_string(), "bad");
}

TEST_F(ClientTest, TransportFailurePassesUnchanged) {
  // The kind 102 and the message given here must come back exactly as they were, not wrapped in a
  // client error.
  transport->Fail(platform::Error("Get \"https://h/x\": connection refused", 102));
  Request r = GetRequest("https://h/x");
  auto status = client.Do(r);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, 102);
  EXPECT_EQ(status.error().message, "Get \"https://h/x\": connection refused");
}

TEST_F(ClientTest, ClientTimeoutBoundsRequestsWithoutTheirOwn) {
  transport->Answer(200, "");
  // The request sets no timeout of its own, so the 7 seconds seen on the sent request can only
  // come from the client.
  client.Timeout = std::chrono::seconds(7);
  Request r = GetRequest("https://h/x");
  ASSERT_TRUE(client.Do(r).ok());
  EXPECT_EQ(transport->requests.at(0).timeout, std::chrono::seconds(7));
}

}  // namespace
}  // namespace corvel::sdk::rest
