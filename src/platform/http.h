// One HTTP(S) client connection: sends requests over a single reused libcurl handle.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace corvel::platform {

// A header line; names keep the letter case they were given or received in.
struct HttpHeader {
  std::string name;
  std::string value;
  friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};
using HttpHeaders = std::vector<HttpHeader>;

// First value of `name` (letter case ignored), or nullptr when absent.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name);

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // absolute http:// or https:// URL, path and query already escaped
  // Sent in this order, exactly as given. Nothing else is added but the Host
  // line and, for a body or a POST/PUT/PATCH, Content-Length: no Accept, no
  // User-Agent, no Accept-Encoding, no Expect. A header with an empty value
  // is sent as "Name:" with nothing after it. A request whose Accept-Encoding
  // names gzip gets a gzip answer inflated (see HttpResponse::body); answers
  // to any other request are never decompressed.
  HttpHeaders headers;
  std::string body;
  // Limits; zero means none. `timeout` bounds the whole exchange, from the
  // call until the last byte of the answer. `connect_timeout` bounds the TCP
  // connect and `tls_handshake_timeout` the TLS handshake after it (both are
  // enforced together as one limit on the connection set-up: their sum).
  std::chrono::milliseconds timeout{0};
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds tls_handshake_timeout{0};
};

struct HttpResponse {
  int status_code = 0;
  std::string status;   // "200 OK": the code and the reason phrase as received
  std::string proto;    // "HTTP/1.1"
  HttpHeaders headers;  // in received order
  // As received; but a gzip answer to a request that accepted gzip comes
  // inflated, its Content-Encoding and Content-Length lines dropped from
  // `headers` since they describe the bytes on the wire, not this body.
  std::string body;

  const std::string* Header(std::string_view name) const { return FindHeader(headers, name); }
};

// Error::kind values of a failed Send. The message is Go-like:
// `<Method> "<url>": <cause>`, e.g. `Get "https://h/v1/x": connection refused`.
enum class HttpErrorKind : int {
  kOther = 100,                  // any other transport failure (reset, bad answer, ...)
  kTimeout = 101,                // HttpRequest::timeout passed before the answer was complete
  kDial = 102,                   // name lookup, refused/unreachable connection, connect time-out
  kTlsUnknownAuthority = 103,    // certificate chain not trusted
  kTlsHostMismatch = 104,        // certificate not valid for the host name asked for
  kTlsInvalidCertificate = 105,  // expired, not yet valid, not allowed to sign, ...
  kTlsHandshake = 106,           // TLS failure other than certificate checks
  kInvalidRequest = 107,         // refused before sending: CR/LF in a header, bad URL or method
  kUnavailable = 108,            // libcurl could not be loaded
  kAnswerTooLarge = 109,         // the answer body (or what it inflates to) is larger than the
                                 // connection reads
  kBadEncoding = 110,            // a gzip answer body that does not inflate
};

inline bool IsHttpError(const Error& e, HttpErrorKind kind) {
  return e.kind == static_cast<int>(kind);
}
inline bool IsHttpTimeout(const Error& e) { return IsHttpError(e, HttpErrorKind::kTimeout); }

// The HTTP transport seam: one exchange per call. Tracing and test doubles
// wrap or replace it.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual Result<HttpResponse> Send(const HttpRequest& request) = 0;
};

// The default bound of one answer body: far above any page of a list.
inline constexpr size_t kMaxAnswerBytes = size_t{64} << 20;

struct HttpConnectionOptions {
  // Certificate checks of the server. Turn off only to honour an explicit user
  // setting (the host configuration's SSL switch); nothing turns it off by default.
  bool verify_peer = true;
  // Trusted roots. Empty: SSL_CERT_FILE / SSL_CERT_DIR of the environment when
  // set, else the system's roots.
  std::string ca_file;
  std::string ca_dir;
  // TCP keep-alive probes on the connection, idle time and interval; zero: off.
  std::chrono::seconds tcp_keepalive{30};
  // The largest answer body read; a larger one fails the request (kind
  // kAnswerTooLarge), announced sizes before any of the body is read. It
  // bounds both the bytes received and what a gzip answer inflates to, so
  // a small body that inflates without end fails cleanly. Zero: no limit.
  size_t max_answer_bytes = kMaxAnswerBytes;
};

// Counters for tests and benchmarks.
struct HttpConnectionStats {
  uint64_t requests_sent = 0;       // Send calls that reached the network
  uint64_t connections_opened = 0;  // new TCP connections made (reuse counts 0)
};

// Owns one libcurl easy handle and reuses it for every request, so successive
// requests to the same host share one TCP/TLS connection (keep-alive).
// Proxies come from HTTPS_PROXY/https_proxy, HTTP_PROXY/http_proxy and
// NO_PROXY/no_proxy; redirects are never followed; HTTP/1.1 only.
// Not thread-safe: one connection serves one task.
class HttpConnection final : public HttpTransport {
 public:
  explicit HttpConnection(HttpConnectionOptions options = {});
  ~HttpConnection() override;
  HttpConnection(HttpConnection&& other) noexcept;
  HttpConnection& operator=(HttpConnection&& other) noexcept;
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  Result<HttpResponse> Send(const HttpRequest& request) override;

  const HttpConnectionStats& stats() const { return stats_; }
  const HttpConnectionOptions& options() const { return options_; }

 private:
  HttpConnectionOptions options_;
  HttpConnectionStats stats_;
  void* handle_ = nullptr;  // CURL*, made on first Send
};

// The proxy that a request to `url` goes through: https_proxy, HTTPS_PROXY,
// all_proxy or ALL_PROXY for an https URL (http_proxy, HTTP_PROXY, all_proxy
// or ALL_PROXY for http), the first one set; none when no_proxy (else
// NO_PROXY) covers the URL's host: "*", the host, a domain it lies in, an
// IPv4 network in CIDR form.
std::optional<std::string> ProxyFor(std::string_view url);
// The proxy value as it may be shown: url::Redacted of a proxy, its user
// part (after the scheme's "://" up to the last "@", whatever it holds)
// written "name:xxxxx" when it holds a ":" (the user name kept), else "xxxxx"
// whole (a token given as the user name); without "@", a port that is no
// number masked with all that follows it. Every mention of a proxy, the
// library's included, goes through it.
std::string RedactedProxy(std::string_view proxy);

// Loads libcurl (once per process) if not yet loaded; an error if it cannot be.
// Send does this itself; exposed so a caller can fail early.
Status LoadHttpLibrary();

}  // namespace corvel::platform
