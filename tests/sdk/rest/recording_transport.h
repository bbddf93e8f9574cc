// An in-memory HTTP transport for tests: records requests, answers from a script.
#pragma once

#include <deque>
#include <vector>

#include "platform/http.h"

namespace corvel::test {

class RecordingTransport : public platform::HttpTransport {
 public:
  // Queues an answer; the last one repeats once the queue is down to it.
  RecordingTransport& Answer(int status, std::string body,
                             platform::HttpHeaders headers = {
                                 {"Content-Type", "application/json"}}) {
    platform::HttpResponse r;
    r.status_code = status;
    r.status = std::to_string(status) + " " + Reason(status);
    r.proto = "HTTP/1.1";
    r.headers = std::move(headers);
    r.body = std::move(body);
    answers_.push_back(std::move(r));
    return *this;
  }
  // Every Send fails with this error instead.
  RecordingTransport& Fail(platform::Error error) {
    failure_ = std::move(error);
    failing_ = true;
    return *this;
  }

  platform::Result<platform::HttpResponse> Send(const platform::HttpRequest& request) override {
    requests.push_back(request);
    if (failing_) return failure_;
    if (answers_.empty()) return platform::Error("no scripted answer");
    platform::HttpResponse r = answers_.front();
    if (answers_.size() > 1) answers_.pop_front();
    return r;
  }

  std::vector<platform::HttpRequest> requests;

 private:
  static std::string Reason(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 204:
        return "No Content";
      case 400:
        return "Bad Request";
      case 401:
        return "Unauthorized";
      case 404:
        return "Not Found";
      case 500:
        return "Internal Server Error";
      default:
        return "Status";
    }
  }

  std::deque<platform::HttpResponse> answers_;
  platform::Error failure_;
  bool failing_ = false;
};

// The value of a header of a built request ("" when absent).
inline std::string HeaderOf(const platform::HttpRequest& r, std::string_view name) {
  const std::string* v = platform::FindHeader(r.headers, name);
  return v ? *v : std::string();
}

}  // namespace corvel::test
