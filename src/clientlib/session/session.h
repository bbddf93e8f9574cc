// The API session of one command: the REST runtime on HTTPS under "/v1" with
// the tolerant JSON reader, the root client on it, and the token writer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api/client/quarn.h"
#include "api/runtime/runtime.h"
#include "platform/http.h"
#include "platform/result.h"

namespace corvel::clientlib::session {

// Seams for tests; the defaults serve the program.
struct SessionOptions {
  // Receives the debug dump, already masked, in pieces (a block of less than
  // 64 KiB in one call; see sdk::trace::SanitizeTo). Default: standard error.
  std::function<void(std::string_view)> debug_out;
  // The HTTP client. Default: one new connection with certificate checks on,
  // reused by every request of the session.
  std::shared_ptr<platform::HttpTransport> transport;
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string IAMToken;  // the bare access token, sent as X-Auth-Token
  std::string IMSToken;  // never used
  std::shared_ptr<api::client::Quarn> Quarn;

  // The writer that sets X-Auth-Token to IAMToken as it is when the request
  // is built. It refers to this session, which must outlive it.
  api::runtime::AuthWriter Auth() const;

  // The runtime under Quarn (host, base path, debug switch).
  std::shared_ptr<api::runtime::Runtime> runtime;
};

// A session for `host` ("name" or "name:port") over HTTPS with `token`;
// `debug` dumps every request and answer, masked, to the debug output.
// Certificate checks are always on, whatever the host's SSL switch says.
std::shared_ptr<Session> New(std::string token, std::string host, bool debug,
                             SessionOptions options = {});

// The tolerant JSON decoder of answer bodies. Reads the first JSON value and
// ignores what follows. An error document whose body is empty, exactly
// "null", not JSON or JSON of another shape gets one item of code
// "unexpected_return_value" with the raw body as message. Any other record
// takes what decodes from a JSON object, a member of an unexpected kind
// passed over; a body that is empty, not JSON at all, cut short, or JSON
// other than an object (null, a list, a number, a text) is a failure.
platform::Status QuarnJSONConsumer(std::string_view body, api::runtime::DecodeTarget& target);
api::runtime::Consumer quarnJSONConsumer();

}  // namespace corvel::clientlib::session
