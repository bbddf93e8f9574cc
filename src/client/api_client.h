// The regions client's own small REST client: requests built with the SDK's
// request builder, sent with the stored IAM token and a Basic client
// credential over a traced HTTP client set up from the host settings, with
// one token refresh and one retry on a 401 answer.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/result.h"
#include "sdk/common/rest/header.h"
#include "sdk/common/rest/request.h"
#include "sdk/halvex/env.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::client {

// Error kinds of this client in platform::Error::kind.
inline constexpr int kInvalidSSLCertError = 5301;
inline constexpr int kNetworkTipError = 5302;

// Gives the base URL text.
using URLGetter = std::function<std::string()>;
// Called with each request before it is sent; a failure stops the request.
using BeforeHandler = std::function<platform::Status(sdk::rest::Request&)>;

// Fills an operation's parameters into a request.
class RequestBuilder {
 public:
  virtual ~RequestBuilder() = default;
  // The path template with its parameters filled in.
  virtual std::string PopulatePath(const std::string& path) const = 0;
  // Adds query, header or body parameters.
  virtual void PopulateRequest(sdk::rest::Request& request) const = 0;
};

// Turns an answer into a success kept by the reader, or an error value.
class ResponseReader {
 public:
  virtual ~ResponseReader() = default;
  virtual platform::Status Read(const platform::HttpResponse& response) = 0;
};

// A server certificate that failed the checks.
struct InvalidSSLCert {
  std::string URL;     // the host (and port) that presented it
  std::string Reason;  // may be empty
  // "Received invalid SSL certificate from <URL>[ - <Reason>]"
  std::string Error() const;
  platform::Error ToError() const { return platform::Error(Error(), kInvalidSSLCertError); }
};

// The Basic client credential sent beside the token. A setting: the
// environment variables CORVEL_REGIONS_CLIENT_ID and
// CORVEL_REGIONS_CLIENT_SECRET replace the built-in values when set and not
// empty. Never traced or printed in the clear.
struct ClientCredential {
  std::string User;
  std::string Password;  // 40 lowercase hexadecimal digits
};
ClientCredential DefaultClientCredential(
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// Makes the HTTP client of one request (the seam tests replace).
using HTTPClientFactory =
    std::function<std::shared_ptr<platform::HttpTransport>(sdk::plugin::PluginContext&)>;

class APIClient {
 public:
  explicit APIClient(sdk::plugin::PluginContext& context) : context_(&context) {}

  // Used for every request when set; when absent every request gets a new
  // client from `NewHTTPClientFor` (by default `NewHTTPClient`).
  std::shared_ptr<platform::HttpTransport> HTTPClient;
  HTTPClientFactory NewHTTPClientFor;
  sdk::rest::Header DefaultHeader;
  URLGetter BaseURL;
  BeforeHandler Before;
  ClientCredential Credential = DefaultClientCredential();

  platform::Result<platform::HttpResponse> GET(const std::string& path,
                                               const RequestBuilder& builder,
                                               ResponseReader* reader);
  platform::Result<platform::HttpResponse> POST(const std::string& path,
                                                const RequestBuilder& builder,
                                                ResponseReader* reader);
  platform::Result<platform::HttpResponse> PUT(const std::string& path,
                                               const RequestBuilder& builder,
                                               ResponseReader* reader);
  platform::Result<platform::HttpResponse> PATCH(const std::string& path,
                                                 const RequestBuilder& builder,
                                                 ResponseReader* reader);
  platform::Result<platform::HttpResponse> DELETE(const std::string& path,
                                                  const RequestBuilder& builder,
                                                  ResponseReader* reader);

  // Token, hook, send; one refresh and one resend on 401; then the reader
  // (when given) judges the answer. A failure before an answer arrived comes
  // back as the error alone.
  platform::Result<platform::HttpResponse> SendRequest(sdk::rest::Request& request,
                                                       ResponseReader* reader);
  // Builds and sends the request once.
  platform::Result<platform::HttpResponse> Do(sdk::rest::Request& request);
  // The absolute URL of `path` (see the .cpp for the rules).
  std::string FullURL(const std::string& path) const;

 private:
  platform::Result<platform::HttpResponse> Send(const std::string& method, const std::string& path,
                                                const RequestBuilder& builder,
                                                ResponseReader* reader);
  platform::Result<platform::HttpRequest> makeRequest(sdk::rest::Request& request) const;
  platform::Status setToken(const std::string& token, sdk::rest::Request& request) const;
  std::string expiredLogin() const;

  sdk::plugin::PluginContext* context_;
};

// A new HTTP client for the context: proxy from the environment, 30-second
// connect time-out and TCP keep-alive, 10-second TLS handshake time-out,
// certificate checks off exactly when the host's SSL switch is off, the
// overall time-out of `RequestTimeout`, traced through the SDK's tracing transport.
std::shared_ptr<platform::HttpTransport> NewHTTPClient(sdk::plugin::PluginContext& context);

// The host's HTTP time-out, replaced by the environment pair's value when
// that is a whole decimal number; zero or less means none.
std::chrono::seconds GetTimeout(
    sdk::plugin::PluginContext& context,
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// The bound of one request when the host sets none, as for the API session.
inline constexpr std::chrono::seconds kDefaultRequestTimeout{30};

// The bound of one whole request: `GetTimeout`, or kDefaultRequestTimeout
// when that is none (zero or less).
std::chrono::seconds RequestTimeout(
    sdk::plugin::PluginContext& context,
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

// "/" for an empty path, a leading "/" added, then lexically cleaned.
std::string CleanPath(std::string_view path);

// Certificate failures become InvalidSSLCert for `host`; a failed connect
// gets the proxy tip before its text; anything else passes unchanged.
platform::Error WrapNetworkErrors(const std::string& host, const platform::Error& error);

}  // namespace corvel::client
