// HTTP transport that writes every exchange, masked, to the trace printer.
#include "sdk/halvex/http/trace_logging_transport.h"

#include <ctime>

#include "platform/format.h"
#include "platform/url.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/trace.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::http {
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Result;

namespace {

bool SendsContentLength(const HttpRequest& r) {
  // A GET with an empty body gets no Content-Length line, while a POST with an empty body gets
  // "Content-Length: 0".
  return !r.body.empty() || r.method == "POST" || r.method == "PUT" || r.method == "PATCH";
}

bool IsMultipart(const HttpRequest& r) {
  const std::string* type = platform::FindHeader(r.headers, "Content-Type");
  // A substring match, so "multipart/form-data; boundary=x" also counts.
  return type != nullptr && type->find("multipart/form-data") != std::string::npos;
}

}  // namespace

Result<std::string> DumpRequest(const HttpRequest& request, bool body) {
  auto url = platform::url::Parse(request.url);
  if (!url.ok()) return url.error();
  // A URL that parses but has no host is refused, since the dump needs a Host line.
  if (url->host.empty()) return platform::Error("http: no Host in request URL");
  std::string out = request.method + " " + url->RequestUri() + " HTTP/1.1\r\n";
  out += "Host: " + url->host + "\r\n";
  if (SendsContentLength(request)) {
    out += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  }
  // Stored headers follow Host and Content-Length, in their stored order.
  for (const auto& h : request.headers) out += h.name + ": " + h.value + "\r\n";
  out += "\r\n";
  // With body false, the blank line ending the head is still written.
  if (body) out += request.body;
  return out;
}

namespace {

// The response's status line and header lines, and the empty line after them.
std::string DumpResponseHead(const HttpResponse& response) {
  // The defaults fill empty fields: an empty status with code 404 gives "HTTP/1.1 404".
  std::string proto = response.proto.empty() ? "HTTP/1.1" : response.proto;
  std::string status =
      response.status.empty() ? std::to_string(response.status_code) : response.status;
  std::string out = proto + " " + status + "\r\n";
  for (const auto& h : response.headers) out += h.name + ": " + h.value + "\r\n";
  out += "\r\n";
  return out;
}

}  // namespace

std::string DumpResponse(const HttpResponse& response) {
  return DumpResponseHead(response) + response.body;
}

std::string FormatTraceTime(std::chrono::system_clock::time_point t) {
  // The time is local time at whole seconds; sub-second parts are dropped.
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  std::string out = buf;
  // tm_gmtoff is in seconds east of UTC: 19800 gives "+05:30", -12600 gives "-03:30", and 0 gives
  // "Z".
  long offset = local.tm_gmtoff;
  if (offset == 0) return out + "Z";
  std::string sign = offset < 0 ? "-" : "+";
  if (offset < 0) offset = -offset;
  return out + platform::Sprintf("%s%02d:%02d", sign, offset / 3600, (offset / 60) % 60);
}

std::string FormatElapsedMs(std::chrono::system_clock::time_point start,
                            std::chrono::system_clock::time_point end) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  // Whole seconds and the remainder are converted apart. For example, 1,500,000,000 ns gives 1000
  // + 500 = 1500 ms, printed "1500"; "%.0f" rounds, so 2,499,999 ns prints "2".
  double ms = static_cast<double>(ns / 1000000000) * 1000.0 +
              static_cast<double>(ns % 1000000000) / 1000000.0;
  return platform::Sprintf("%.0f", ms);
}

TraceLoggingTransport::TraceLoggingTransport(std::shared_ptr<platform::HttpTransport> rt,
                                             Clock clock)
    : rt_(std::move(rt)), clock_(std::move(clock)) {}

Result<HttpResponse> TraceLoggingTransport::Send(const HttpRequest& request) {
  auto logger = trace::Logger();
  // start is read before dumping, so the elapsed time includes the request dump.
  const auto start = clock_();

  // Nothing is dumped or masked for a printer that discards it.
  const bool show_body = !IsMultipart(request);
  // When disabled, the dump is an ok empty string, so neither branch below writes anything.
  auto dump = logger->Enabled() ? DumpRequest(request, show_body) : std::string();
  if (!dump.ok()) {
    logger->Write(i18n::T("An error occurred while dumping request:\n{{.Error}}\n",
                          {{"Error", dump.error().message}}));
  } else if (logger->Enabled()) {
    logger->Printf("\n%s [%s]\n%s\n", terminal::HeaderColor(i18n::T("REQUEST:")),
                   FormatTraceTime(start), trace::Sanitize(*dump));
    // For multipart requests, the body was left out of the dump, and this marker stands in its
    // place.
    if (!show_body) logger->Println("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
  }

  auto result = rt_->Send(request);
  // A transport failure is returned without any response trace.
  if (!result.ok()) return result;

  const auto end = clock_();
  if (logger->Enabled()) {
    // Masked in pieces, and the body not copied: an answer may be large.
    const std::string lead = platform::Sprintf(
        "\n%s [%s] %s %sms\n", terminal::HeaderColor(i18n::T("RESPONSE:")), FormatTraceTime(end),
        terminal::HeaderColor(i18n::T("Elapsed:")), FormatElapsedMs(start, end));
    // The lead, then the masked head and body, are handed to the printer piece by piece, with the
    // body passed by reference.
    logger->WriteInPieces([&](const trace::Printer::PieceWriter& write) {
      write(lead);
      trace::SanitizeDumpTo(DumpResponseHead(*result), result->body, "\n", write);
    });
  }
  return result;
}

std::shared_ptr<platform::HttpTransport> NewTraceLoggingTransport(
    std::shared_ptr<platform::HttpTransport> rt) {
  // The constructor's default clock is used here.
  return std::make_shared<TraceLoggingTransport>(std::move(rt));
}

}  // namespace corvel::sdk::http
