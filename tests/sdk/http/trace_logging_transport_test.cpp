// The tracing transport: masked request and response blocks around each exchange.
#include "sdk/halvex/http/trace_logging_transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/i18n/i18n.h"
#include "sdk/rest/recording_transport.h"

namespace corvel::sdk::http {
namespace {
using namespace std::chrono_literals;
using test::RecordingTransport;

// Each Write is kept as one entry, with a line feed added when the text lacks one. Tests can then
// count the blocks and compare each block whole.
class CapturingPrinter : public trace::Printer {
 public:
  void Write(std::string_view text) override {
    std::string s(text);
    if (s.empty() || s.back() != '\n') s += '\n';
    writes.push_back(s);
  }
  std::string all() const {
    std::string out;
    for (const auto& w : writes) out += w;
    return out;
  }
  std::vector<std::string> writes;
};

// A clock that gives the listed instants (milliseconds after the epoch) in turn.
Clock Instants(std::vector<int64_t> ms) {
  // The position lives in a shared counter, so copies of the returned lambda all advance through
  // the same list.
  auto at = std::make_shared<size_t>(0);
  return [ms, at] {
    // The index is clamped, so once the list is used up the last instant repeats. For example, {0,
    // 1200} yields 0, then 1200, then 1200 again.
    int64_t v = ms[std::min(*at, ms.size() - 1)];
    ++*at;
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(v));
  };
}

struct TraceTransportTest : ::testing::Test {
  // With TZ set to UTC, trace times print with a "Z" suffix. The English translator keeps
  // "REQUEST:" and "RESPONSE:" untranslated. The capturing printer becomes the trace logger for
  // the test.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    i18n::SetTranslator(i18n::English());
    trace::SetLogger(printer);
  }
  // The NullLogger is put back so that tracing after this test does not reach the fixture's
  // printer.
  void TearDown() override { trace::SetLogger(std::make_shared<trace::NullLogger>()); }

  // The request carries secrets in two headers and in the "password" body field, so the masking of
  // both headers and body can be checked.
  platform::HttpRequest JsonPost() {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = "https://api.example:8443/v1/regions?limit=50";
    r.headers = {{"X-Auth-Token", "tok-secret"},
                 {"Authorization", "Basic c2VjcmV0"},
                 {"Content-Type", "application/json"}};
    r.body = R"({"name":"n","password":"pw-secret"})";
    return r;
  }

  // Colour output stays switched off (false) while the fixture lives, because the expected blocks
  // are compared as plain text.
  terminal::ScopedColors no_colors{false};
  std::shared_ptr<CapturingPrinter> printer = std::make_shared<CapturingPrinter>();
  std::shared_ptr<RecordingTransport> inner = std::make_shared<RecordingTransport>();
};

// Instants({0, 1200}) stamps the request at 0 ms and the response at 1200 ms. The response block
// therefore shows 00:00:01Z, since the seconds are truncated, and "Elapsed: 1200ms".
TEST_F(TraceTransportTest, WritesMaskedRequestAndResponseBlocks) {
  inner->Answer(200, R"({"access_token": "at-secret","token_type":"Bearer"})",
                {{"Content-Type", "application/json"}});
  TraceLoggingTransport t(inner, Instants({0, 1200}));
  auto got = t.Send(JsonPost());
  ASSERT_TRUE(got.ok());
  // The caller still gets the whole, unmasked body.
  EXPECT_EQ(got->body, R"({"access_token": "at-secret","token_type":"Bearer"})");
  ASSERT_EQ(inner->requests.size(), 1u);
  EXPECT_EQ(inner->requests[0].body, JsonPost().body);

  ASSERT_EQ(printer->writes.size(), 2u);
  // The request line takes the path and query from the URL. Host keeps the port, and
  // Content-Length is the 35-byte body. The masked header lines end in a bare \n, while the other
  // lines end in \r\n.
  EXPECT_EQ(printer->writes[0],
            "\nREQUEST: [1970-01-01T00:00:00Z]\n"
            "POST /v1/regions?limit=50 HTTP/1.1\r\n"
            "Host: api.example:8443\r\n"
            "Content-Length: 35\r\n"
            "X-Auth-Token: [PRIVATE DATA HIDDEN]\n"
            "Authorization: [PRIVATE DATA HIDDEN]\n"
            "Content-Type: application/json\r\n"
            "\r\n"
            "{\"name\":\"n\",\"password\":\"[PRIVATE DATA HIDDEN]\"}\n");
  // The response body is written back out compactly, so the space after "access_token": in the raw
  // body is gone from the trace.
  EXPECT_EQ(printer->writes[1],
            "\nRESPONSE: [1970-01-01T00:00:01Z] Elapsed: 1200ms\n"
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: application/json\r\n"
            "\r\n"
            "{\"access_token\":\"[PRIVATE DATA HIDDEN]\",\"token_type\":\"Bearer\"}\n");
  // No secret appears anywhere in the output, and that includes the encoded Authorization value.
  for (const char* secret : {"tok-secret", "c2VjcmV0", "pw-secret", "at-secret"}) {
    EXPECT_EQ(printer->all().find(secret), std::string::npos) << secret;
  }
}

// When the inner transport fails, only the request block is written. The caller gets the inner
// error with its kDial kind intact.
TEST_F(TraceTransportTest, FailedExchangeWritesTheRequestBlockAlone) {
  inner->Fail(
      platform::Error("Post \"https://api.example:8443/v1/regions?limit=50\": connection refused",
                      static_cast<int>(platform::HttpErrorKind::kDial)));
  TraceLoggingTransport t(inner, Instants({0, 5}));
  auto got = t.Send(JsonPost());
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(platform::IsHttpError(got.error(), platform::HttpErrorKind::kDial));
  ASSERT_EQ(printer->writes.size(), 1u);
  EXPECT_EQ(printer->writes[0].rfind("\nREQUEST: [", 0), 0u);
  EXPECT_EQ(printer->all().find("RESPONSE:"), std::string::npos);
}

// A multipart body is never printed. The request block ends after the headers and the blank line,
// then a separate placeholder write follows, and the response block makes the third write.
TEST_F(TraceTransportTest, MultipartBodyIsHidden) {
  inner->Answer(204, "", {});
  platform::HttpRequest r;
  r.method = "PUT";
  r.url = "https://h/upload";
  r.headers = {{"Content-Type", "multipart/form-data; boundary=abc"}};
  r.body = "--abc\r\nfile content\r\n--abc--\r\n";
  TraceLoggingTransport t(inner, Instants({0, 0}));
  ASSERT_TRUE(t.Send(r).ok());
  ASSERT_EQ(printer->writes.size(), 3u);
  EXPECT_EQ(printer->writes[0],
            "\nREQUEST: [1970-01-01T00:00:00Z]\n"
            "PUT /upload HTTP/1.1\r\nHost: h\r\nContent-Length: 30\r\n"
            "Content-Type: multipart/form-data; boundary=abc\r\n\r\n\n");
  EXPECT_EQ(printer->writes[1], "[MULTIPART/FORM-DATA CONTENT HIDDEN]\n");
  // The inner transport still receives the real multipart body.
  EXPECT_EQ(inner->requests.at(0).body, r.body);
}

// A URL with no scheme or host cannot be dumped. The dump error takes the place of the request
// block, yet the request is still sent and the response block is still written, for two writes in
// total.
TEST_F(TraceTransportTest, RequestThatCannotBeDumpedIsReportedAndStillSent) {
  inner->Answer(200, "{}");
  platform::HttpRequest r;
  r.url = "not-absolute";
  TraceLoggingTransport t(inner, Instants({0, 0}));
  ASSERT_TRUE(t.Send(r).ok());
  EXPECT_EQ(inner->requests.size(), 1u);
  ASSERT_EQ(printer->writes.size(), 2u);
  EXPECT_EQ(printer->writes[0].rfind("An error occurred while dumping request:\n", 0), 0u);
}

// With the NullLogger in place, nothing reaches the printer and the body comes back whole. This
// transport uses its default clock.
TEST_F(TraceTransportTest, NothingIsWrittenWhenTracingIsOff) {
  trace::SetLogger(std::make_shared<trace::NullLogger>());
  inner->Answer(200, "full body");
  TraceLoggingTransport t(inner);
  auto got = t.Send(JsonPost());
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->body, "full body");
  EXPECT_TRUE(printer->writes.empty());
}

// Elapsed time rounds half up to whole milliseconds. So 1499 µs gives "1" and 1500 µs gives "2",
// while 61,000,400,000 ns gives "61000".
TEST(TraceFormatTest, ElapsedMillisecondsRoundToWholeNumbers) {
  using TP = std::chrono::system_clock::time_point;
  struct Case {
    std::chrono::nanoseconds d;
    const char* want;
  } cases[] = {
      {1200ms, "1200"}, {0ns, "0"}, {1499us, "1"}, {1500us, "2"}, {61'000'400'000ns, "61000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormatElapsedMs(TP(), TP() + std::chrono::duration_cast<TP::duration>(c.d)), c.want);
  }
}

// EST5 is a fixed UTC-5 zone. An instant 3600 s after the epoch is 01:00Z, which prints as 20:00
// on the previous day with a -05:00 offset. Under UTC the offset prints as "Z", and 1999 ms
// truncates to second 1.
TEST(TraceFormatTest, TimeCarriesTheLocalOffset) {
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(FormatTraceTime(std::chrono::system_clock::time_point(std::chrono::seconds(3600))),
            "1969-12-31T20:00:00-05:00");
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(FormatTraceTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(1999))),
            "1970-01-01T00:00:01Z");
}

}  // namespace
}  // namespace corvel::sdk::http
