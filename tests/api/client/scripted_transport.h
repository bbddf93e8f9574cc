// An in-memory HTTP transport for the runtime's tests: records each request
// and answers from a script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/client/quarn.h"
#include "api/runtime/runtime.h"
#include "platform/http.h"

namespace corvel::api::testing {

class ScriptedTransport : public platform::HttpTransport {
 public:
  using Answer =
      std::function<platform::Result<platform::HttpResponse>(const platform::HttpRequest&)>;

  platform::Result<platform::HttpResponse> Send(const platform::HttpRequest& request) override {
    sent.push_back(request);
    if (answer) return answer(request);
    return Reply(200, "{}");
  }

  static platform::HttpResponse Reply(int status, std::string body,
                                      std::string content_type = "application/json") {
    platform::HttpResponse r;
    r.status_code = status;
    r.status = std::to_string(status);
    r.proto = "HTTP/1.1";
    if (!content_type.empty()) r.headers.push_back({"Content-Type", content_type});
    r.body = std::move(body);
    return r;
  }

  std::vector<platform::HttpRequest> sent;
  Answer answer;
};

// A root client on a runtime for host "api.test" over https, with the
// runtime's own JSON decoder, answering through `transport`.
struct ScriptedApi {
  ScriptedApi()
      : transport(std::make_shared<ScriptedTransport>()),
        runtime(std::make_shared<runtime::Runtime>("api.test", "/v1",
                                                   std::vector<std::string>{"https"}, transport)),
        quarn(client::New(runtime, nullptr)) {}

  std::shared_ptr<ScriptedTransport> transport;
  std::shared_ptr<runtime::Runtime> runtime;
  std::shared_ptr<client::Quarn> quarn;
};

}  // namespace corvel::api::testing
