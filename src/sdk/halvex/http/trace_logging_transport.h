// HTTP transport that writes every exchange, masked, to the trace printer.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/http.h"

namespace corvel::sdk::http {

using Clock = std::function<std::chrono::system_clock::time_point()>;

// The request in HTTP/1.1 wire form as the platform connection sends it:
// request line, Host, Content-Length (for a body, or an empty POST, PUT or
// PATCH), the headers in their order, an empty line and, when `body`, the
// body. Lines end with CR LF. Fails for a URL that is not absolute.
platform::Result<std::string> DumpRequest(const platform::HttpRequest& request, bool body);
// The response in HTTP/1.1 wire form: status line, headers in received
// order, an empty line and the body.
std::string DumpResponse(const platform::HttpResponse& response);

// RFC 3339 with whole seconds in the local zone ("Z" for a zero offset).
std::string FormatTraceTime(std::chrono::system_clock::time_point t);

// Milliseconds from start to end, to the nearest whole number.
std::string FormatElapsedMs(std::chrono::system_clock::time_point start,
                            std::chrono::system_clock::time_point end);

class TraceLoggingTransport final : public platform::HttpTransport {
 public:
  explicit TraceLoggingTransport(std::shared_ptr<platform::HttpTransport> rt,
                                 Clock clock = std::chrono::system_clock::now);

  // Writes the request block, sends through the wrapped transport and, when
  // that gives an answer, writes the response block. The wrapped transport's
  // result is given back unchanged; its failures are not traced.
  platform::Result<platform::HttpResponse> Send(const platform::HttpRequest& request) override;

 private:
  std::shared_ptr<platform::HttpTransport> rt_;
  Clock clock_;
};

std::shared_ptr<platform::HttpTransport> NewTraceLoggingTransport(
    std::shared_ptr<platform::HttpTransport> rt);

}  // namespace corvel::sdk::http
