// REST client: sends built requests with default headers and decodes JSON answers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/http.h"
#include "platform/json.h"
#include "platform/result.h"
#include "sdk/common/rest/header.h"
#include "sdk/common/rest/request.h"

namespace corvel::sdk::rest {

// Error kinds of the REST client in platform::Error::kind.
inline constexpr int kErrorResponse = 5001;
inline constexpr int kEmptyBodyError = 5002;

// A status outside 200..299: the status and the whole answer body.
struct ErrorResponse {
  int StatusCode = 0;
  std::string Message;
  // "Error response from server. Status code: %v; message: %v"
  std::string Error() const;
  platform::Error ToError() const;
};

// "empty response body"
platform::Error EmptyBodyError();

// Where Do puts an answer body: nowhere, a JSON decoder, or a stream.
class Target {
 public:
  using Decoder = std::function<platform::Status(const platform::json::Value&)>;

  Target() = default;  // absent
  static Target Decode(Decoder decode) {
    Target t;
    t.decode_ = std::move(decode);
    return t;
  }
  static Target Into(platform::json::Value& out);
  static Target Stream(std::ostream& out) {
    Target t;
    t.stream_ = &out;
    return t;
  }

  bool present() const { return decode_ != nullptr || stream_ != nullptr; }
  bool is_stream() const { return stream_ != nullptr; }
  // Decodes a JSON body; a body that is not JSON is that parse error.
  platform::Status DecodeBody(const std::string& body) const;
  platform::Status CopyBody(const std::string& body) const;

 private:
  Decoder decode_;
  std::ostream* stream_ = nullptr;
};

// The platform client every Client without its own transport shares: one
// connection with default settings (certificate checks on).
std::shared_ptr<platform::HttpTransport> DefaultHTTPClient();

// Adds to a built request what every client sends: the values of each
// default header the request has none of, then Accept and Content-Type
// "application/json" where the request has none.
void ApplyDefaultHeaders(platform::HttpRequest& request, const Header& defaults);

struct Client {
  std::shared_ptr<platform::HttpTransport> HTTPClient;  // null: DefaultHTTPClient()
  Header DefaultHeader;                                 // added where a request has none
  // Bound on each exchange when the request carries none; zero: none.
  std::chrono::milliseconds Timeout{0};

  // Builds and sends the request. 2xx: the body goes into `result` (an empty
  // body with a decoding target is EmptyBodyError). Other statuses: when
  // `error` is present and the non-empty body decodes into it, no error;
  // otherwise an ErrorResponse. `response`, when given, receives the answer
  // whenever one arrived.
  platform::Status Do(Request& request, const Target& result = {}, const Target& error = {},
                      platform::HttpResponse* response = nullptr) const;
};

Client NewClient();

}  // namespace corvel::sdk::rest
