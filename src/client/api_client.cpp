// The regions client's REST client.
#include "client/api_client.h"

#include <charconv>
#include <vector>

#include "platform/base64.h"
#include "platform/url.h"
#include "sdk/common/rest/client.h"
#include "sdk/halvex/authentication/errors.h"
#include "sdk/halvex/http/trace_logging_transport.h"

namespace corvel::client {

using platform::Error;
using platform::HttpResponse;
using platform::Result;
using platform::Status;

namespace {

// TimedTransport applies the connect and handshake bounds to each request; NewHTTPClient uses the
// keep-alive.
constexpr auto kConnectTimeout = std::chrono::seconds(30);
constexpr auto kKeepAlive = std::chrono::seconds(30);
constexpr auto kTLSHandshakeTimeout = std::chrono::seconds(10);

std::string SettingOr(const sdk::halvex::Environment& env, const char* name, std::string fallback) {
  std::optional<std::string> value = env.Lookup(name);
  // An empty variable counts as unset and gives the fallback.
  if (value && !value->empty()) return *value;
  return fallback;
}

bool HasScheme(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

// Splits at runs of blanks, dropping empty parts.
std::vector<std::string> Fields(std::string_view text) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) parts.emplace_back(text.substr(start, i - start));
  }
  return parts;
}

// Sets the request's time-outs, then sends through the wrapped transport.
class TimedTransport final : public platform::HttpTransport {
 public:
  TimedTransport(std::shared_ptr<platform::HttpTransport> inner, std::chrono::seconds timeout)
      : inner_(std::move(inner)), timeout_(timeout) {}

  Result<HttpResponse> Send(const platform::HttpRequest& request) override {
    // The caller's request stays untouched; the copy's time-outs are overwritten whatever the
    // caller set.
    platform::HttpRequest timed = request;
    // For example, 30 s becomes 30000 ms; zero or a negative value gives 0 ms.
    timed.timeout =
        timeout_.count() > 0 ? std::chrono::milliseconds(timeout_) : std::chrono::milliseconds(0);
    timed.connect_timeout = kConnectTimeout;
    timed.tls_handshake_timeout = kTLSHandshakeTimeout;
    return inner_->Send(timed);
  }

 private:
  std::shared_ptr<platform::HttpTransport> inner_;
  std::chrono::seconds timeout_;
};

// Host and port of a URL, as written.
std::string HostOf(const std::string& url) {
  // Used only to name the host in wrapped errors; an unparseable URL is named whole.
  auto parsed = platform::url::Parse(url);
  if (!parsed) return url;
  return parsed->host;
}

}  // namespace

std::string InvalidSSLCert::Error() const {
  // The reason part is added only when it is not empty.
  std::string text = "Received invalid SSL certificate from " + URL;
  if (!Reason.empty()) text += " - " + Reason;
  return text;
}

// Each part falls back to its built-in value on its own, so setting only the id keeps the built-in
// secret.
ClientCredential DefaultClientCredential(const sdk::halvex::Environment& env) {
  return {
      SettingOr(env, "CORVEL_REGIONS_CLIENT_ID", "corvel"),
      SettingOr(env, "CORVEL_REGIONS_CLIENT_SECRET", "6bfe2da6def33b03c5ff5991716d33912d5f16e2")};
}

// Works on segments: "a/./b/../c" gives "/a/c", "/../x" gives "/x", "///" gives "/", and a
// trailing slash is dropped ("/a/" gives "/a").
std::string CleanPath(std::string_view path) {
  if (path.empty()) return "/";
  std::vector<std::string_view> parts;
  size_t i = 0;
  // Using <= makes the segment after the last slash get processed; i then steps past the end.
  while (i <= path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string out;
  for (auto part : parts) {
    out += "/";
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::chrono::seconds GetTimeout(sdk::plugin::PluginContext& context,
                                const sdk::halvex::Environment& env) {
  int64_t seconds = context.HTTPTimeout();
  const std::string value = sdk::halvex::HTTPTimeoutEnv().Get(env);
  if (!value.empty()) {
    std::string_view digits = value;
    // A leading "+" is accepted: "+15" gives 15. Suffixes such as "15s" fail to parse and keep the
    // host's value. "-3" parses and is passed on, which RequestTimeout turns into the default.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    int64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
        digits != "-") {
      seconds = n;
    }
  }
  return std::chrono::seconds(seconds);
}

std::chrono::seconds RequestTimeout(sdk::plugin::PluginContext& context,
                                    const sdk::halvex::Environment& env) {
  // The host's 0 means none; but a server that accepts the connection and
  // never answers must not keep the command for ever.
  std::chrono::seconds timeout = GetTimeout(context, env);
  return timeout.count() > 0 ? timeout : kDefaultRequestTimeout;
}

std::shared_ptr<platform::HttpTransport> NewHTTPClient(sdk::plugin::PluginContext& context) {
  platform::HttpConnectionOptions options;
  // The user's own host setting; nothing else turns the checks off.
  options.verify_peer = !context.IsSSLDisabled();
  options.tcp_keepalive = kKeepAlive;
  auto traced = sdk::http::NewTraceLoggingTransport(
      std::make_shared<platform::HttpConnection>(std::move(options)));
  return std::make_shared<TimedTransport>(std::move(traced), RequestTimeout(context));
}

Error WrapNetworkErrors(const std::string& host, const Error& error) {
  using platform::HttpErrorKind;
  using platform::IsHttpError;
  // Certificate kinds are checked first; anything matching none of the four checks is returned
  // unchanged.
  if (IsHttpError(error, HttpErrorKind::kTlsUnknownAuthority)) {
    return InvalidSSLCert{host, "unknown authority"}.ToError();
  }
  if (IsHttpError(error, HttpErrorKind::kTlsHostMismatch)) {
    return InvalidSSLCert{host, "not valid for the requested host"}.ToError();
  }
  if (IsHttpError(error, HttpErrorKind::kTlsInvalidCertificate)) {
    return InvalidSSLCert{host, ""}.ToError();
  }
  if (IsHttpError(error, HttpErrorKind::kDial)) {
    return Error(
        "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy "
        "environment variable is correctly set. Else, check your network connection.\n" +
            error.message,
        kNetworkTipError);
  }
  return error;
}

std::string APIClient::FullURL(const std::string& path) const {
  if (HasScheme(path) || !BaseURL) return path;
  std::string url = BaseURL() + CleanPath(path);
  if (HasScheme(url)) return url;
  return "https://" + url;
}

Result<HttpResponse> APIClient::GET(const std::string& path, const RequestBuilder& builder,
                                    ResponseReader* reader) {
  // GET, POST, PUT, PATCH and DELETE differ only in the method they pass to Send.
  return Send("GET", path, builder, reader);
}
Result<HttpResponse> APIClient::POST(const std::string& path, const RequestBuilder& builder,
                                     ResponseReader* reader) {
  return Send("POST", path, builder, reader);
}
Result<HttpResponse> APIClient::PUT(const std::string& path, const RequestBuilder& builder,
                                    ResponseReader* reader) {
  return Send("PUT", path, builder, reader);
}
Result<HttpResponse> APIClient::PATCH(const std::string& path, const RequestBuilder& builder,
                                      ResponseReader* reader) {
  return Send("PATCH", path, builder, reader);
}
Result<HttpResponse> APIClient::DELETE(const std::string& path, const RequestBuilder& builder,
                                       ResponseReader* reader) {
  return Send("DELETE", path, builder, reader);
}

Result<HttpResponse> APIClient::Send(const std::string& method, const std::string& path,
                                     const RequestBuilder& builder, ResponseReader* reader) {
  // PopulatePath receives the full URL, not the bare path, so the builder fills placeholders
  // within the complete URL.
  sdk::rest::Request request(builder.PopulatePath(FullURL(path)), method);
  builder.PopulateRequest(request);
  return SendRequest(request, reader);
}

std::string APIClient::expiredLogin() const {
  return "\nYour login state has expired. Use '" + context_->CLIName() +
         "' to relogin and try again.\n";
}

Status APIClient::setToken(const std::string& token, sdk::rest::Request& request) const {
  // An empty stored token is reported as an expired login, with no request sent.
  if (token.empty()) return Error(expiredLogin());
  auto parts = Fields(token);
  // The token needs at least two blank-separated fields; the second one ("abc" in "Bearer abc")
  // becomes X-Auth-Token.
  if (parts.size() < 2) return Error("Invalid token");
  request.Set("X-Auth-Token", parts[1]);
  request.Set("Authorization",
              "Basic " + platform::Base64Encode(Credential.User + ":" + Credential.Password));
  return {};
}

Result<platform::HttpRequest> APIClient::makeRequest(sdk::rest::Request& request) const {
  auto built = request.Build();
  if (!built) return built.error();
  // Default headers are applied to the built request, after the SDK's builder has run.
  sdk::rest::ApplyDefaultHeaders(*built, DefaultHeader);
  return built;
}

Result<HttpResponse> APIClient::Do(sdk::rest::Request& request) {
  auto built = makeRequest(request);
  if (!built) return built.error();
  std::shared_ptr<platform::HttpTransport> transport = HTTPClient;
  // When no client is set, every call makes a new one, so the resend after a 401 uses a fresh
  // client too.
  if (!transport)
    transport = NewHTTPClientFor ? NewHTTPClientFor(*context_) : NewHTTPClient(*context_);
  return transport->Send(*built);
}

Result<HttpResponse> APIClient::SendRequest(sdk::rest::Request& request, ResponseReader* reader) {
  // The token and the Before hook run once, before the first send; the hook is not run again
  // before the resend.
  if (auto s = setToken(context_->IAMToken(), request); !s) return s.error();
  if (Before) {
    if (auto s = Before(request); !s) return s.error();
  }
  const std::string host = HostOf(request.raw_url());
  auto response = Do(request);
  if (!response) return WrapNetworkErrors(host, response.error());
  // Only one refresh is attempted: a second 401 goes on to the reader like any other answer.
  if (response->status_code == 401) {
    auto refreshed = context_->RefreshIAMToken();
    if (!refreshed) {
      // A refused token means a new login is needed; any other refresh failure is reported as
      // temporary.
      if (sdk::authentication::IsInvalidTokenError(refreshed.error())) {
        return Error(expiredLogin());
      }
      return Error("\nAuthentication failed. Unable to refresh auth token: " +
                   refreshed.error().message + ". Try again later.\n");
    }
    if (auto s = setToken(*refreshed, request); !s) return s.error();
    response = Do(request);
    if (!response) return WrapNetworkErrors(host, response.error());
  }
  if (reader != nullptr) {
    // A reader failure returns only its error, and the answer is dropped.
    if (auto s = reader->Read(*response); !s) return s.error();
  }
  return response;
}

}  // namespace corvel::client
