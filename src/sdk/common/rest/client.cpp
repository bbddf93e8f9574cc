// REST client: sends built requests with default headers and decodes JSON answers.
#include "sdk/common/rest/client.h"

#include "platform/format.h"

namespace corvel::sdk::rest {
namespace json = platform::json;
using platform::Error;
using platform::Status;

std::string ErrorResponse::Error() const {
  return platform::Sprintf("Error response from server. Status code: %v; message: %v", StatusCode,
                           Message);
}

// The kind kErrorResponse lets callers tell a server's refusal from a transport failure.
platform::Error ErrorResponse::ToError() const { return platform::Error(Error(), kErrorResponse); }

platform::Error EmptyBodyError() { return platform::Error("empty response body", kEmptyBodyError); }

Target Target::Into(json::Value& out) {
  // `out` is captured by reference and must outlive every use of the Target.
  return Decode([&out](const json::Value& v) -> Status {
    out = v;
    return {};
  });
}

Status Target::DecodeBody(const std::string& body) const {
  auto parsed = json::Parse(body);
  // A body that is not JSON returns the parse error, and the decoder is never called.
  if (!parsed.ok()) return parsed.error();
  return decode_(*parsed);
}

Status Target::CopyBody(const std::string& body) const {
  stream_->write(body.data(), static_cast<std::streamsize>(body.size()));
  // Checking the stream after the write also reports a failure state it already had before.
  if (!*stream_) return Error("write error");
  return {};
}

std::shared_ptr<platform::HttpTransport> DefaultHTTPClient() {
  // The function-local static is made once, on the first call, and shared by every caller.
  static auto client = std::make_shared<platform::HttpConnection>();
  return client;
}

void ApplyDefaultHeaders(platform::HttpRequest& req, const Header& defaults) {
  for (const auto& [name, values] : defaults.all()) {
    // A request with any value of its own for a name gets none of the defaults for that name.
    if (platform::FindHeader(req.headers, name) != nullptr) continue;
    for (const auto& v : values) req.headers.push_back({name, v});
  }
  if (platform::FindHeader(req.headers, "Accept") == nullptr) {
    req.headers.push_back({"Accept", "application/json"});
  }
  if (platform::FindHeader(req.headers, "Content-Type") == nullptr) {
    req.headers.push_back({"Content-Type", "application/json"});
  }
}

Status Client::Do(Request& request, const Target& result, const Target& error,
                  platform::HttpResponse* response) const {
  auto built = request.Build();
  if (!built.ok()) return built.error();
  platform::HttpRequest& req = *built;
  ApplyDefaultHeaders(req, DefaultHeader);
  // A zero timeout on the request takes the client's, which may be zero too.
  if (req.timeout.count() == 0) req.timeout = Timeout;

  auto transport = HTTPClient ? HTTPClient : DefaultHTTPClient();
  auto sent = transport->Send(req);
  if (!sent.ok()) return sent.error();
  // The answer is copied before the status check, so callers see non-2xx answers as well.
  if (response != nullptr) *response = *sent;
  const platform::HttpResponse& res = *sent;

  if (res.status_code < 200 || res.status_code > 299) {
    if (!res.body.empty() && error.present()) {
      Status decoded = error.is_stream() ? error.CopyBody(res.body) : error.DecodeBody(res.body);
      // A decoded error body returns success: the caller must look at the error target to tell.
      if (decoded.ok()) return {};
    }
    return ErrorResponse{res.status_code, res.body}.ToError();
  }
  if (!result.present()) return {};
  if (result.is_stream()) return result.CopyBody(res.body);
  // Only a decoding target rejects an empty body; a stream just receives nothing.
  if (res.body.empty()) return EmptyBodyError();
  return result.DecodeBody(res.body);
}

Client NewClient() { return Client{}; }

}  // namespace corvel::sdk::rest
