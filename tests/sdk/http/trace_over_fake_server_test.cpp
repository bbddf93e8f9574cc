// The tracing transport over a real connection to the loopback HTTPS fake.
#include <gtest/gtest.h>

#include <regex>

#include "sdk/halvex/http/trace_logging_transport.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/i18n/i18n.h"
#include "support/harness.h"

namespace corvel::sdk::http {
namespace {

// This printer stores each write exactly as given and adds no line feed. The regexes therefore see
// each block's own trailing line feed.
class Capture : public trace::Printer {
 public:
  void Write(std::string_view text) override { writes.emplace_back(text); }
  std::vector<std::string> writes;
};

struct TraceOverServerTest : ::testing::Test {
  // The connection is given the fake server's CA file, so the TLS handshake over loopback
  // succeeds. The tracing transport wraps that real connection.
  void SetUp() override {
    i18n::SetTranslator(i18n::English());
    trace::SetLogger(printer);
    platform::HttpConnectionOptions options;
    options.ca_file = server.ca_file();
    transport = NewTraceLoggingTransport(std::make_shared<platform::HttpConnection>(options));
  }
  void TearDown() override { trace::SetLogger(std::make_shared<trace::NullLogger>()); }

  terminal::ScopedColors no_colors{false};
  test::FakeServer server;
  std::shared_ptr<Capture> printer = std::make_shared<Capture>();
  std::shared_ptr<platform::HttpTransport> transport;
};

// The server holds its answer for 300 ms, so the traced elapsed time must be at least 300. The
// upper bound of 10.3 s leaves room for a slow machine.
TEST_F(TraceOverServerTest, ResponseBlockShowsTheElapsedTimeOfADelayedAnswer) {
  auto answer = test::FakeResponse::Json(200, R"({"refresh_token":"rt-secret","ok":true})");
  answer.delay = std::chrono::milliseconds(300);
  server.On("GET", "/v1/regions", answer);
  platform::HttpRequest req;
  req.url = server.url() + "/v1/regions?limit=50";
  req.headers = {{"X-Auth-Token", "xt-secret"}, {"Accept", "application/json"}};
  auto got = transport->Send(req);
  ASSERT_TRUE(got.ok()) << got.error().message;
  EXPECT_EQ(got->body, R"({"refresh_token":"rt-secret","ok":true})");

  ASSERT_EQ(printer->writes.size(), 2u);
  // This fixture does not set TZ, so the timestamp pattern accepts either "Z" or a ±hh:mm offset.
  // The request sets no method, and the block is expected to show GET.
  const std::regex request_block(
      "\nREQUEST: \\[\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)\\]\n"
      "GET /v1/regions\\?limit=50 HTTP/1.1\r\n"
      "Host: 127\\.0\\.0\\.1:" +
      std::to_string(server.port()) +
      "\r\n"
      "X-Auth-Token: \\[PRIVATE DATA HIDDEN\\]\n"
      "Accept: application/json\r\n\r\n\n");
  EXPECT_TRUE(std::regex_match(printer->writes[0], request_block)) << printer->writes[0];

  std::smatch m;
  // In ECMAScript regex syntax, [^] matches any character, line feeds included, so the real
  // server's headers are skipped whatever they are.
  const std::regex response_head(
      "\nRESPONSE: \\[[^\\]]+\\] Elapsed: (\\d+)ms\nHTTP/1.1 200 OK\r\n[^]*");
  ASSERT_TRUE(std::regex_match(printer->writes[1], m, response_head)) << printer->writes[1];
  const int elapsed = std::stoi(m[1].str());
  EXPECT_GE(elapsed, 300);
  EXPECT_LT(elapsed, 300 + 10000);
  // The block must end with the masked refresh_token in a compact body, while "ok" keeps its
  // value.
  const std::string tail = "\r\n\r\n{\"refresh_token\":\"[PRIVATE DATA HIDDEN]\",\"ok\":true}\n";
  ASSERT_GE(printer->writes[1].size(), tail.size());
  EXPECT_EQ(printer->writes[1].substr(printer->writes[1].size() - tail.size()), tail);
  for (const auto& w : printer->writes) {
    EXPECT_EQ(w.find("secret"), std::string::npos) << w;
  }
}

// Nothing is expected to listen on loopback port 1, so the connection fails and only the request
// block is written.
TEST_F(TraceOverServerTest, RefusedConnectionWritesOnlyTheRequestBlock) {
  platform::HttpRequest req;
  req.url = "https://127.0.0.1:1/v1/regions";
  auto got = transport->Send(req);
  ASSERT_FALSE(got.ok());
  ASSERT_EQ(printer->writes.size(), 1u);
  EXPECT_EQ(printer->writes[0].rfind("\nREQUEST: [", 0), 0u);
}

}  // namespace
}  // namespace corvel::sdk::http
