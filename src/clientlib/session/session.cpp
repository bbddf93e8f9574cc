// The per-command API session.
#include "clientlib/session/session.h"

#include <utility>

#include "api/models/quarnerror.h"
#include "platform/std_streams.h"
#include "sdk/halvex/terminal/visible.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::clientlib::session {

namespace json = platform::json;
namespace models = api::models;
namespace runtime = api::runtime;

api::runtime::AuthWriter Session::Auth() const {
  return [this](runtime::ClientRequest& request, const runtime::Formats*) {
    return request.SetHeaderParam("X-Auth-Token", {IAMToken});
  };
}

std::shared_ptr<Session> New(std::string token, std::string host, bool debug,
                             SessionOptions options) {
  auto session = std::make_shared<Session>();
  session->IAMToken = std::move(token);
  std::shared_ptr<platform::HttpTransport> transport = std::move(options.transport);
  if (!transport) {
    platform::HttpConnectionOptions tls;
    tls.verify_peer = true;
    transport = std::make_shared<platform::HttpConnection>(tls);
  }
  auto rt = std::make_shared<runtime::Runtime>(std::move(host), "/v1",
                                               std::vector<std::string>{"https"}, transport);
  rt->Debug = debug;
  auto out = options.debug_out;
  if (!out) out = [](std::string_view text) { platform::StdErr() << text << std::flush; };
  // A dump quotes the server: masked, and escaped for the terminal it
  // reaches, in pieces, so that a large answer is never held again whole.
  rt->debug_writer = [out](std::string_view head, std::string_view body) {
    sdk::trace::SanitizeDumpTo(
        head, body, "\n", [&](std::string_view piece) { out(sdk::terminal::VisibleDump(piece)); });
  };
  rt->SetConsumer(std::string(runtime::kJSON), quarnJSONConsumer());
  session->runtime = rt;
  session->Quarn = api::client::New(rt, nullptr);
  return session;
}

platform::Status QuarnJSONConsumer(std::string_view body, runtime::DecodeTarget& target) {
  platform::Status decoded;
  bool not_json = false;
  bool value_is_object = false;
  if (body.empty()) {
    decoded = platform::Error("EOF");
  } else {
    // Straight into the record, without a value tree.
    const auto read = target.ReadJSONText(body, json::ParseOptions{.allow_trailing = true});
    if (read.syntax.ok()) {
      value_is_object = read.object;
      decoded = read.decoded;
    } else {
      decoded = read.syntax;
      not_json = true;
    }
  }
  if (auto* document = target.As<models::Quarnerror>()) {
    if (body != "null" && decoded.ok()) return {};
    models::QuarnerrorErrorsItems item;
    item.Code = "unexpected_return_value";
    item.Message = std::string(body);
    item.Target = models::QuarnerrorErrorsItemsTarget{};
    document->Errors = models::QuarnerrorErrors{item};
    return {};
  }
  if (not_json) {
    return platform::Error("the API's answer is not valid JSON: " + decoded.error().message,
                           runtime::kBadAnswer);
  }
  // A success that returns a record or a page must hold one: an empty body,
  // null, a list, a number or a text would pass for an empty record.
  if (body.empty()) {
    return platform::Error("the API's answer holds no record: its body is empty",
                           runtime::kBadAnswer);
  }
  if (!value_is_object) {
    return platform::Error("the API's answer holds no record: its body is not a JSON object",
                           runtime::kBadAnswer);
  }
  return {};
}

api::runtime::Consumer quarnJSONConsumer() { return QuarnJSONConsumer; }

}  // namespace corvel::clientlib::session
