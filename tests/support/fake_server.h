// A scripted HTTPS server on a loopback port that records every request it gets.
// Its own small HTTP/1.1 reader over OpenSSL, so that requests are recorded
// byte for byte: header order, letter case and empty values kept, nothing decoded.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/test_certs.h"

namespace corvel::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string target;      // request target exactly as sent: raw path, "?" and raw query
  std::string path;        // raw path: `target` up to the first "?" (not decoded)
  std::string query;       // raw query: `target` after the first "?", "" when none
  bool has_query = false;  // a "?" was present (even with an empty query)
  HeaderList headers;      // every header line in received order, names as sent, values trimmed
  std::string body;
  std::string remote;  // client address and port, "127.0.0.1:54321"

  // First value of the header (letter case ignored), "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  std::vector<std::string> HeaderValues(std::string_view name) const;
  // The query split at "&" into raw (undecoded) name/value pairs, in order.
  HeaderList QueryPairs() const;
  // `body` read as application/x-www-form-urlencoded, decoded, in order.
  HeaderList FormFields() const;
};

// One scripted answer.
struct FakeResponse {
  int status = 200;
  std::string body;
  // Sent as Content-Type unless empty.
  std::string content_type = "application/json";
  HeaderList headers;  // further header lines
  // Waited before answering; cut short when the server stops.
  std::chrono::milliseconds delay{0};
  // Reason phrase of the status line; empty: the usual one for the status.
  std::string reason{};
  // Close the connection instead of answering (after the delay).
  bool hang_up = false;
  // Send the body in chunks without announcing its length.
  bool chunked = false;

  static FakeResponse Json(int status, std::string body);
  static FakeResponse Text(int status, std::string body);
  // A proxy's yes to a CONNECT: "200 Connection established", no header lines.
  static FakeResponse TunnelEstablished();
};

// When a plain-HTTP server playing a proxy ends each connection instead of
// going on: at once on accepting it, after reading a request (in place of
// the answer), or after answering (in place of the tunnel).
enum class HangUp { kNever, kOnAccept, kAfterRequest, kAfterAnswer };

// Starts on construction (HTTPS on 127.0.0.1, ephemeral port, leaf of
// SharedTestCertificates(); plain HTTP when made with PlainHttp, as a client
// speaks to a proxy), stops on destruction. Keeps connections alive;
// answers each request in one write on a TCP_NODELAY socket. Answers each request by:
// the handler when set and it gives an answer; else the next queued answer for
// method + raw path; else the default answer (404 with an empty JSON object).
class FakeServer {
 public:
  using Handler = std::function<std::optional<FakeResponse>(const RecordedRequest&)>;

  FakeServer();
  // Serves this leaf instead (e.g. one for another host name, or expired).
  explicit FakeServer(const TestCertificates& certificates);
  // Serves plain HTTP: a proxy's "CONNECT host:port" arrives as a request
  // with that method and target, and the scripted answer is the proxy's; a
  // 2xx answer opens the tunnel, which relays bytes to that loopback port
  // until either side ends. `hang_up` plays a proxy that fails: with `reset`
  // the connection is reset (SO_LINGER 0), else closed so that the client
  // reads the end of the stream (what it sent is read, never left to turn
  // the close into a reset). `holds_tunnel` plays a proxy that says yes and
  // then relays nothing: after a 2xx answer to a CONNECT the bytes of
  // `instead_of_tunnel` go out, and the connection is held, what comes read
  // and dropped, until the client ends it (none: a proxy that stalls). `silent` plays a peer
  // that takes each connection and never says a word, however much comes
  // (a plain server would take some bytes of a TLS handshake for a bad
  // request and answer it).
  struct PlainHttp {
    HangUp hang_up = HangUp::kNever;
    bool reset = false;
    bool holds_tunnel = false;
    std::string_view instead_of_tunnel{};  // a literal's bytes
    bool silent = false;
  };
  explicit FakeServer(PlainHttp plain);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  int port() const;
  std::string host() const;  // "127.0.0.1:<port>"
  std::string url() const;   // "https://127.0.0.1:<port>" ("http://" when plain)
  // The CA file to put in SSL_CERT_FILE so that a client trusts this server.
  std::string ca_file() const;
  // {"SSL_CERT_FILE", ca_file()} for a child process.
  std::pair<std::string, std::string> TrustEnv() const { return {"SSL_CERT_FILE", ca_file()}; }

  // Queues an answer for `method` and raw `path` (no query). Answers for the
  // same key are given in order; the last one is repeated once the others
  // are used.
  FakeServer& On(std::string method, std::string path, FakeResponse response);
  // Replaces whatever is queued for `method` and `path` by this one answer.
  FakeServer& Set(std::string method, std::string path, FakeResponse response);
  FakeServer& SetDefault(FakeResponse response);
  FakeServer& SetHandler(Handler handler);

  std::vector<RecordedRequest> requests() const;  // in arrival order
  std::size_t request_count() const;
  RecordedRequest last_request() const;  // fails the test when none
  // TCP connections accepted so far.
  int connections() const;
  // Forgets the recorded requests and the connection count (not the script).
  void ClearRecords();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The fake IAM token service: POST /identity/token answers with tokens.
class FakeIam {
 public:
  FakeIam();  // answers every refresh with the tokens of SetTokens (defaults below)

  // The IAM endpoint to configure (no trailing slash); the service listens on
  // `endpoint() + "/identity/token"`.
  std::string endpoint() const { return server_.url(); }
  std::string ca_file() const { return server_.ca_file(); }

  // The answer to every refresh: 200 with {"access_token", "refresh_token",
  // "token_type", "expires_in", "expiration"}.
  void SetTokens(std::string access_token, std::string refresh_token,
                 std::string token_type = "Bearer", long expires_in = 3600);
  // Makes every refresh fail with this answer instead.
  void Fail(FakeResponse response);
  // From now on a refresh token is good for one refresh, as with services
  // that retire a refresh token once it has been used: a refresh with the
  // live one (at first `live_refresh_token`) gets a new pair, the n-th an
  // access token valid for an hour with the claim "pair": n and the refresh
  // token "rotated-<n>", which becomes the live one; any other refresh token
  // is refused with status 400 and errorCode "HXNIM0407E".
  void RetireUsedRefreshTokens(std::string live_refresh_token);
  // Of RetireUsedRefreshTokens: the access token issued last ("" before the
  // first) and the live refresh token.
  std::pair<std::string, std::string> LivePair() const;

  std::vector<RecordedRequest> requests() const { return server_.requests(); }
  std::size_t request_count() const { return server_.request_count(); }
  FakeServer& server() { return server_; }

 private:
  struct Rotation;
  FakeServer server_;
  std::shared_ptr<Rotation> rotation_;
};

// A loopback port where nothing listens (bound once, then released).
int ClosedPort();

}  // namespace corvel::test
