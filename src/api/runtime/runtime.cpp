// The REST runtime: request building, sending and the choice of body decoder.
#include "api/runtime/runtime.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/format.h"
#include "platform/url.h"

namespace corvel::api::runtime {
namespace {

// The request as parameter records and writers build it.
class BuiltRequest final : public ClientRequest {
 public:
  // Only stores the value; Submit uses it as the request's time-out only when the operation
  // carries no context.
  Status SetTimeout(std::chrono::nanoseconds timeout) override {
    timeout_ = timeout;
    return {};
  }
  Status SetPathParam(std::string_view name, std::string value) override {
    // A name set twice keeps its last value; BuildPath looks placeholders up in this map by name.
    path_params_.insert_or_assign(std::string(name), std::move(value));
    return {};
  }
  Status SetQueryParam(std::string_view name, std::vector<std::string> values) override {
    // Dropping earlier values first makes a second call replace the parameter rather than add to
    // it.
    query_.Del(name);
    for (auto& v : values) query_.Add(name, std::move(v));
    return {};
  }
  Status SetHeaderParam(std::string_view name, std::vector<std::string> values) override {
    // A linear search keeps the headers in the order of their first setting; a repeated name
    // replaces the earlier values in place.
    auto it = std::find_if(headers_.begin(), headers_.end(),
                           [&](const auto& h) { return h.first == name; });
    if (it == headers_.end()) {
      headers_.emplace_back(std::string(name), std::move(values));
    } else {
      it->second = std::move(values);
    }
    return {};
  }
  Status SetBodyParam(platform::json::Value body) override {
    body_ = std::move(body);
    return {};
  }

  // A value of zero means the writers set no time-out.
  std::chrono::nanoseconds timeout_{0};
  std::map<std::string, std::string, std::less<>> path_params_;
  platform::url::Values query_;
  std::vector<std::pair<std::string, std::vector<std::string>>> headers_;
  // Empty means no body: no body is sent, and a GET then gets no Content-Type.
  std::optional<platform::json::Value> body_;
};

// All of BuildPath's refusals go through here, so they share the kRefusedRequest kind and name the
// operation's id.
Error Refused(const OperationSpec& spec, std::string why) {
  return Error("refused to send " + std::string(spec.id) + ": " + why, kRefusedRequest);
}

// The base path joined with the pattern, each placeholder replaced by its
// escaped value. Values that would name another resource are refused.
Result<std::string> BuildPath(const OperationSpec& spec, std::string_view base,
                              const std::map<std::string, std::string, std::less<>>& values) {
  // Trailing slashes are dropped and one leading slash is ensured. For example, base "api/" and
  // pattern "/v1/{id}" with id "42" give "/api/v1/42"; base "/" and pattern "x" give "/x".
  std::string out(base);
  while (!out.empty() && out.back() == '/') out.pop_back();
  if (!out.empty() && out.front() != '/') out.insert(out.begin(), '/');
  std::string_view pattern = spec.path;
  // Adds a separator when the pattern does not start with one, so base and pattern never run
  // together.
  if (pattern.empty() || pattern.front() != '/') out.push_back('/');
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '{') {
      out.push_back(pattern[i++]);
      continue;
    }
    size_t close = pattern.find('}', i);
    // An unclosed brace is not a placeholder; the rest of the pattern is copied as it stands.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view name = pattern.substr(i + 1, close - i - 1);
    auto it = values.find(name);
    // Every placeholder must have a value; a missing one refuses the request before anything is
    // sent.
    if (it == values.end())
      return Refused(spec, "the path value \"" + std::string(name) + "\" is not set");
    const std::string& v = it->second;
    if (v.empty()) return Refused(spec, "the path value \"" + std::string(name) + "\" is empty");
    // A lone "." or ".." would step to the current or parent resource once the URL is resolved, so
    // both are refused.
    if (v == "." || v == "..") {
      return Refused(spec, "the path value \"" + std::string(name) + "\" can't be \"" + v + "\"");
    }
    out += platform::url::PathEscape(v);
    i = close + 1;
  }
  return out;
}

// Rounds up to whole milliseconds, with at least 1 ms; for example, 1,000,001 ns gives 2 ms and
// zero gives 1 ms.
std::chrono::milliseconds CeilMillis(std::chrono::nanoseconds d) {
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(d);
  return ms.count() < 1 ? std::chrono::milliseconds(1) : ms;
}

// The head of a request's debug block: the request line and header lines,
// and the empty line after them; the body and a line feed follow it.
std::string DumpRequestHead(const HttpRequest& r, std::string_view host) {
  std::string target = r.url;
  if (size_t scheme = target.find("://"); scheme != std::string::npos) {
    size_t slash = target.find('/', scheme + 3);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  std::string out = r.method + " " + target + " HTTP/1.1\nHost: " + std::string(host) + "\n";
  for (const auto& h : r.headers) out += h.name + ": " + h.value + "\n";
  // Content-Length is added only to the dump, and only when the body is not empty.
  if (!r.body.empty()) out += "Content-Length: " + std::to_string(r.body.size()) + "\n";
  return out + "\n";
}

// The head of an answer's debug block, as DumpRequestHead.
std::string DumpResponseHead(const HttpResponse& a) {
  // When the answer carries no protocol or status text, it falls back to HTTP/1.1 and the bare
  // numeric code.
  std::string proto = a.proto.empty() ? "HTTP/1.1" : a.proto;
  std::string status = a.status.empty() ? std::to_string(a.status_code) : a.status;
  std::string out = proto + " " + status + "\n";
  for (const auto& h : a.headers) out += h.name + ": " + h.value + "\n";
  return out + "\n";
}

bool IsTokenChar(unsigned char c) {
  // Control characters, space, DEL and bytes above it, and the separator characters listed below
  // are not token characters.
  if (c <= ' ' || c >= 0x7f) return false;
  return std::string_view("()<>@,;:\\\"/[]?=").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The runtime's own JSON decoder: strict; an empty body reads as nothing.
Status StrictJSON(std::string_view body, DecodeTarget& target) {
  if (body.empty()) return {};
  // A syntax error becomes a kBadAnswer error; otherwise the result of decoding into the target is
  // returned as it is.
  const DecodeTarget::TextRead read = target.ReadJSONText(body, {});
  if (!read.syntax.ok()) return Status(Error(read.syntax.error().message, kBadAnswer));
  return read.decoded;
}

}  // namespace

std::string PickScheme(const std::vector<std::string>& schemes) {
  if (schemes.empty()) return "http";
  // "https" wins only over other entries: {"http","https"} gives "https", and {"ws"} gives "ws".
  if (schemes.size() > 1 && std::find(schemes.begin(), schemes.end(), "https") != schemes.end()) {
    return "https";
  }
  return schemes.front();
}

Result<std::string> ParseMediaType(std::string_view value) {
  size_t semi = value.find(';');
  // For example, "Application/JSON; charset=utf-8" yields "application/json". Only blanks and tabs
  // are trimmed.
  std::string_view type = Trim(value.substr(0, semi));
  if (type.empty()) return Error("mime: no media type");
  size_t slash = type.find('/');
  auto tokens = [](std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
      return IsTokenChar(static_cast<unsigned char>(c));
    });
  };
  if (slash == std::string_view::npos) {
    // Without a slash, the error text depends on whether the whole type is a valid token.
    if (!tokens(type)) return Error("mime: expected token after slash");
    return Error("mime: expected slash after first token");
  }
  if (!tokens(type.substr(0, slash))) return Error("mime: expected slash after first token");
  std::string_view sub = type.substr(slash + 1);
  if (sub.empty()) return Error("mime: expected token after slash");
  if (!tokens(sub)) return Error("mime: unexpected content after media subtype");
  if (semi != std::string_view::npos) {
    std::string_view rest = value.substr(semi + 1);
    // Each non-empty parameter needs a name before an "="; parameter values are not checked and
    // are discarded.
    while (!rest.empty()) {
      size_t next = rest.find(';');
      std::string_view param = Trim(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      if (param.empty()) continue;
      size_t eq = param.find('=');
      if (eq == std::string_view::npos || eq == 0) return Error("mime: invalid media parameter");
    }
  }
  return Lower(type);
}

Consumer RecordlessConsumer(std::string media_type) {
  // The lambda holds its own copy of the media type, so it can outlive the argument.
  return [media_type](std::string_view body, DecodeTarget&) -> Status {
    if (body.empty()) return {};
    return Status(Error("a " + media_type + " answer can't be read into a record", kBadAnswer));
  };
}

Runtime::Runtime(std::string host, std::string base_path, std::vector<std::string> schemes,
                 std::shared_ptr<HttpSender> sender)
    : Host(std::move(host)),
      BasePath(std::move(base_path)),
      Schemes(std::move(schemes)),
      sender_(std::move(sender)) {
  // emplace does not overwrite, so these are defaults; SetConsumer replaces any of them.
  consumers_.emplace(std::string(kJSON), StrictJSON);
  for (const char* m : {"application/xml", "text/plain", "application/octet-stream"}) {
    consumers_.emplace(m, RecordlessConsumer(m));
  }
}

void Runtime::SetConsumer(std::string media_type, Consumer consumer) {
  // The key is lowered to match the lower-case type ParseMediaType returns, which Submit uses for
  // the lookup.
  consumers_.insert_or_assign(Lower(media_type), std::move(consumer));
}

OperationResult<ResponseRecord> Runtime::Submit(const Operation& operation) {
  const OperationSpec& spec = *operation.spec;
  BuiltRequest built;
  if (operation.params) {
    // Parameters are written before auth, so the auth writer sees them and can override anything
    // it sets again.
    if (Status st = operation.params->WriteToRequest(built, nullptr); !st) return st.error();
  }
  if (operation.auth) {
    if (Status st = operation.auth(built, nullptr); !st) return st.error();
  }

  auto path = BuildPath(spec, BasePath, built.path_params_);
  if (!path) return path.error();
  HttpRequest request;
  request.method = std::string(spec.method);
  // A runtime with its own schemes ignores the operation's list.
  request.url = PickScheme(Schemes.empty() ? operation.schemes : Schemes) + "://" + Host + *path;
  if (!built.query_.empty()) request.url += "?" + built.query_.Encode();

  request.headers.push_back({"Accept", std::string(spec.produces)});
  const bool has_body = built.body_.has_value();
  // Any method other than GET carries a Content-Type even with no body; the operation's consumes
  // defaults to kJSON.
  if (has_body || spec.method != "GET") {
    std::string type(spec.consumes.empty() ? kJSON : spec.consumes);
    request.headers.push_back({"Content-Type", type});
  }
  for (const auto& [name, values] : built.headers_) {
    for (const auto& v : values) request.headers.push_back({name, v});
  }
  // Pages of JSON shrink tenfold; the connection inflates what comes back.
  request.headers.push_back({"Accept-Encoding", "gzip"});
  // The JSON body is sent with a trailing line feed.
  if (has_body) request.body = platform::json::Write(*built.body_) + "\n";

  if (operation.context) {
    if (operation.context->deadline) {
      // A context deadline overrides any time-out the writers set; an expired deadline fails
      // before anything is sent or dumped.
      auto left = *operation.context->deadline - std::chrono::steady_clock::now();
      if (left <= std::chrono::nanoseconds::zero()) {
        return Error(std::string(kDeadlineText), kDeadlineExceeded);
      }
      request.timeout = CeilMillis(left);
    }
  } else if (built.timeout_ > std::chrono::nanoseconds::zero()) {
    request.timeout = CeilMillis(built.timeout_);
  }

  // The request is dumped before sending; the answer is dumped only after a successful send.
  const bool dump = Debug && debug_writer;
  if (dump) debug_writer(DumpRequestHead(request, Host), request.body);
  // The operation's own client, when set, takes the place of the runtime's sender.
  HttpSender* sender = operation.client ? operation.client.get() : sender_.get();
  if (!sender) return Error("no HTTP client to send " + std::string(spec.id));
  Result<HttpResponse> sent = sender->Send(request);
  if (!sent) {
    // A transport time-out reports the same text and kind as an expired deadline, so callers see
    // one kind of failure.
    if (platform::IsHttpTimeout(sent.error())) {
      return Error(std::string(kDeadlineText), kDeadlineExceeded);
    }
    return sent.error();
  }
  const HttpResponse& answer = *sent;
  if (dump) debug_writer(DumpResponseHead(answer), answer.body);

  // A missing or empty Content-Type is read as kJSON.
  std::string media(kJSON);
  const std::string* content_type = answer.Header("Content-Type");
  if (content_type && !content_type->empty()) {
    auto parsed = ParseMediaType(*content_type);
    if (!parsed) return Error("parse content type: " + parsed.error().message, kBadAnswer);
    media = *parsed;
  }
  auto consumer = consumers_.find(media);
  if (consumer == consumers_.end()) {
    // The error quotes the raw header when there is one, otherwise the default type.
    return Error("no consumer: " + platform::Quote(content_type ? *content_type : media),
                 kBadAnswer);
  }
  // The reader is checked only after a consumer is found, so a bad Content-Type is reported first.
  if (!operation.reader) return Error("no reader for " + std::string(spec.id));
  return operation.reader(answer, consumer->second);
}

}  // namespace corvel::api::runtime
