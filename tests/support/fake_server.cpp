// A scripted HTTPS server on a loopback port that records every request it gets.
#include "support/fake_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/tokens.h"

namespace corvel::test {
namespace {

// Compares ASCII case-insensitively, and only when the lengths match. Header names and values such
// as "chunked", "close" and "100-continue" go through it.
bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns -1 for a character that is not a hex digit, so FormDecode copies a broken escape as
// text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Form decoding: "+" is a blank, %XX a byte; a broken escape stays as it is.
std::string FormDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 &&
               HexValue(s[i + 2]) >= 0) {
      // For example, "%41" gives 4*16+1 = 65. An escape needs two characters after the '%', so
      // "%4" at the end of the input stays as it is.
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits on every '&' and then at the first '='. A part without '=' gets an empty value. An empty
// input gives no pairs, but "a&" gives ("a","") and ("","").
HeaderList SplitPairs(std::string_view s, bool decode) {
  HeaderList out;
  if (s.empty()) return out;
  size_t start = 0;
  while (true) {
    size_t amp = s.find('&', start);
    std::string_view part =
        s.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    size_t eq = part.find('=');
    std::string name(part.substr(0, eq));
    std::string value(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1));
    if (decode) {
      name = FormDecode(name);
      value = FormDecode(value);
    }
    out.emplace_back(std::move(name), std::move(value));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return out;
}

}  // namespace

// Returns the value of the first header whose name matches without regard to case. An absent
// header and an empty one both give "".
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) return v;
  }
  return "";
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& h : headers) {
    if (EqualFold(h.first, name)) return true;
  }
  return false;
}

// Collects every matching value in arrival order, for a header sent more than once.
std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : headers) {
    if (EqualFold(k, name)) out.push_back(v);
  }
  return out;
}

// Query pairs keep their percent escapes as sent. Only the body's form fields are decoded.
HeaderList RecordedRequest::QueryPairs() const { return SplitPairs(query, false); }
HeaderList RecordedRequest::FormFields() const { return SplitPairs(body, true); }

// Sets only the status and body; every other field keeps its default.
FakeResponse FakeResponse::Json(int status, std::string body) {
  FakeResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

FakeResponse FakeResponse::Text(int status, std::string body) {
  FakeResponse r = Json(status, std::move(body));
  r.content_type = "text/plain; charset=utf-8";
  return r;
}

// A cleared content type means Render sends no Content-Type line. For a CONNECT, a 2xx answer is
// also bodiless, so the tunnel's bytes follow the head directly.
FakeResponse FakeResponse::TunnelEstablished() {
  FakeResponse r = Json(200, "");
  r.content_type.clear();
  r.reason = "Connection established";
  return r;
}

namespace {

// Render uses these phrases only when the response carries no reason of its own. Any status that
// is not listed is sent as "Status".
const char* ReasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 412:
      return "Precondition Failed";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status";
  }
}

// Strips only blanks and tabs. Header values and folded continuation lines go through it.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// One accepted connection, over TLS, or plain without a context. Reads wake
// up every 50 ms so that a stopping server is noticed.
// Sends all bytes on a plain socket; false when the peer is gone.
bool SendAll(int fd, const char* data, size_t size) {
  // Loops over partial sends and retries on EINTR. MSG_NOSIGNAL makes a closed peer give an error
  // instead of a signal.
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  return true;
}

// Owns the accepted socket and, over TLS, its SSL object; both are freed in the destructor. Every
// early return from Serve therefore closes the connection.
class Connection {
 public:
  Connection(SSL_CTX* ctx, int fd, const std::atomic<bool>& stopping)
      : fd_(fd), plain_(ctx == nullptr), stopping_(stopping) {
    // The 50 ms receive timeout makes recv return EAGAIN and SSL_read return WANT_READ regularly.
    // That is how every read loop here rechecks stopping_.
    timeval tv{0, 50 * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (plain_) return;
    ssl_ = SSL_new(ctx);
    if (ssl_ != nullptr) SSL_set_fd(ssl_, fd_);
  }
  ~Connection() {
    if (ssl_ != nullptr) {
      // Close-notify is sent only after a completed handshake.
      if (handshake_done_) SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    ::close(fd_);
  }

  // Retries SSL_accept while it only waits for the peer, with each wait bounded by the receive
  // timeout. It gives up on any other error or once the server stops.
  bool Handshake() {
    if (plain_) return true;
    if (ssl_ == nullptr) return false;
    while (!stopping_) {
      ERR_clear_error();
      int rc = SSL_accept(ssl_);
      if (rc == 1) return handshake_done_ = true;
      int e = SSL_get_error(ssl_, rc);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return false;
    }
    return false;
  }

  // Appends what arrives to `buf`; false when the peer closed or the server stops.
  bool ReadMore(std::string& buf) {
    // At most one successful read is appended per call. Callers loop until they have what they
    // need, and plain_ selects which of the two loops runs.
    char tmp[16384];
    while (plain_ && !stopping_) {
      const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
      if (n > 0) {
        buf.append(tmp, static_cast<size_t>(n));
        return true;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
    }
    while (!plain_ && !stopping_) {
      ERR_clear_error();
      int n = SSL_read(ssl_, tmp, sizeof tmp);
      if (n > 0) {
        buf.append(tmp, static_cast<size_t>(n));
        return true;
      }
      int e = SSL_get_error(ssl_, n);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return false;
    }
    return false;
  }

  // Ends a plain connection: a reset, or a close after which whatever the
  // peer still sends is read until it closes too, so that the peer sees only
  // the end of the stream.
  void HangUp(bool reset) {
    if (reset) {
      // Linger on with a zero timeout makes the later close drop unsent data and send a reset
      // instead of an orderly end.
      linger now{1, 0};
      ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      return;  // the destructor's close sends the reset
    }
    ::shutdown(fd_, SHUT_WR);
    Drain();
  }

  // Sends `bytes`, then holds the connection open until the peer closes or
  // the server stops.
  void Hold(const std::string& bytes) {
    // If the write fails, the connection is not held and ends at once.
    if (WriteAll(bytes)) Drain();
  }

  // A proxy's tunnel: relays bytes both ways between this plain connection
  // and `target` ("127.0.0.1:<port>"; nothing else is dialled) until either
  // side ends. `pending` came from the client after its CONNECT request.
  void Relay(const std::string& target, const std::string& pending) {
    constexpr std::string_view kLoopback = "127.0.0.1:";
    // Any other target is ignored and the connection simply ends.
    if (!target.starts_with(kLoopback)) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(std::atoi(target.c_str() + kLoopback.size())));
    const int far = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (far < 0) return;
    int one = 1;
    ::setsockopt(far, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(far, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        SendAll(far, pending.data(), pending.size())) {
      pollfd both[2] = {{fd_, POLLIN, 0}, {far, POLLIN, 0}};
      char chunk[16384];
      bool open = true;
      while (open && !stopping_) {
        // The 50 ms timeout lets the loop recheck stopping_. A timeout or a poll error just loops.
        if (::poll(both, 2, 50) <= 0) continue;
        for (int from = 0; from < 2 && open; ++from) {
          if (both[from].revents == 0) continue;
          const ssize_t n = ::recv(both[from].fd, chunk, sizeof chunk, 0);
          // both[1 - from] is the other side. A close (0), a read error, or a failed forward on
          // either side ends the relay.
          open = n > 0 && SendAll(both[1 - from].fd, chunk, static_cast<size_t>(n));
        }
      }
    }
    ::close(far);
  }

  // SSL_write may take only part of the data, so the loop continues until all is written. It gives
  // up on a hard error, or when a retry finds the server stopping.
  bool WriteAll(const std::string& data) {
    if (plain_) return SendAll(fd_, data.data(), data.size());
    size_t done = 0;
    while (done < data.size()) {
      ERR_clear_error();
      int n = SSL_write(ssl_, data.data() + done, static_cast<int>(data.size() - done));
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      int e = SSL_get_error(ssl_, n);
      if ((e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) || stopping_) return false;
    }
    return true;
  }

 private:
  // Reads and drops what arrives until the peer closes or the server stops.
  void Drain() {
    std::string ignored;
    while (ReadMore(ignored)) ignored.clear();
  }

  int fd_;
  bool plain_;
  SSL* ssl_ = nullptr;
  bool handshake_done_ = false;
  const std::atomic<bool>& stopping_;
};

// Parses the head of a request ("\r\n" or bare "\n" line ends). False when malformed.
bool ParseHead(std::string_view head, RecordedRequest& req) {
  // Splits at '\n' and drops a trailing '\r', so both kinds of line end parse alike.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < head.size()) {
    size_t lf = head.find('\n', start);
    std::string_view line =
        head.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  if (lines.empty()) return false;
  std::string_view first = lines[0];
  // The method runs up to the first blank and the target sits between the first and last blanks.
  // For example, "GET /a?b=1 HTTP/1.1" gives GET, "/a?b=1", path "/a" and query "b=1". A line with
  // a single blank is refused.
  size_t sp1 = first.find(' ');
  size_t sp2 = first.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return false;
  req.method = std::string(first.substr(0, sp1));
  req.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
  size_t q = req.target.find('?');
  req.path = req.target.substr(0, q);
  // has_query tells "/a?" (present but empty) apart from "/a" (no query).
  if (q != std::string::npos) {
    req.has_query = true;
    req.query = req.target.substr(q + 1);
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) continue;
    // A line starting with a blank or tab continues the previous header and is joined with one
    // space. Such a line before any header falls through to the colon check.
    if ((line.front() == ' ' || line.front() == '\t') && !req.headers.empty()) {
      req.headers.back().second += " " + Trim(line);
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    // Names keep their case and duplicates are kept. Only the values are trimmed.
    req.headers.emplace_back(std::string(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return true;
}

// Decodes a chunked body from `buf` starting at `pos`. Returns false when more
// bytes are needed; sets `bad` when the framing is broken.
bool DecodeChunked(const std::string& buf, size_t pos, std::string& body, size_t& end, bool& bad) {
  // The body is rebuilt from `pos` on every call, so a retry after more bytes arrive decodes again
  // from the start.
  body.clear();
  while (true) {
    size_t lf = buf.find("\r\n", pos);
    if (lf == std::string::npos) return false;
    // For example, "5;x=1\r\nhello\r\n0\r\n\r\n" gives size text "5" once the extension is cut,
    // and the body "hello".
    std::string size_text = buf.substr(pos, lf - pos);
    size_t semi = size_text.find(';');
    if (semi != std::string::npos) size_text.resize(semi);
    char* stop = nullptr;
    unsigned long long size = std::strtoull(size_text.c_str(), &stop, 16);
    // An empty size or any character left after the hex digits marks the framing as broken.
    if (size_text.empty() || stop == nullptr || *stop != '\0') {
      bad = true;
      return false;
    }
    pos = lf + 2;
    if (size == 0) {
      // Trailer lines up to an empty line.
      size_t trailer_end = buf.find("\r\n\r\n", pos - 2);
      if (trailer_end == std::string::npos) return false;
      end = trailer_end + 4;
      return true;
    }
    // Waits until the chunk's data and the two bytes after it are buffered.
    if (buf.size() < pos + size + 2) return false;
    body.append(buf, pos, size);
    pos += size + 2;
  }
}

}  // namespace

// The test thread, the acceptor thread and one worker per connection all share this state. `mu`
// guards the script, handler, default response, requests, workers and `stopped`. `stopping` is
// atomic and read without the lock.
struct FakeServer::Impl {
  TestCertificates certs;
  SSL_CTX* ctx = nullptr;  // none when plain
  bool plain = false;
  PlainHttp proxy;  // how a plain server plays a proxy
  int listen_fd = -1;
  int port = 0;
  std::thread acceptor;
  std::atomic<bool> stopping{false};
  bool stopped = false;  // guarded by mu
  std::atomic<int> connections{0};

  mutable std::mutex mu;
  std::condition_variable stop_cv;
  std::vector<std::thread> workers;  // guarded by mu
  std::vector<RecordedRequest> requests;
  // Keyed by method and path without the query.
  std::map<std::pair<std::string, std::string>, std::deque<FakeResponse>> script;
  FakeResponse default_response = FakeResponse::Json(404, "{}");
  Handler handler;

  // Asks the handler first; it is copied under the lock and then run without it. A nullopt falls
  // through to the script, and a missing or empty queue falls through to the default response.
  FakeResponse Answer(const RecordedRequest& req) {
    Handler h;
    {
      std::lock_guard<std::mutex> lock(mu);
      h = handler;
    }
    if (h) {
      if (auto r = h(req)) return *r;
    }
    std::lock_guard<std::mutex> lock(mu);
    auto it = script.find({req.method, req.path});
    if (it == script.end() || it->second.empty()) return default_response;
    FakeResponse r = it->second.front();
    // The front is popped only while more than one response remains, so the last one repeats. For
    // example, On(A) then On(B) answers A, then B for every later request.
    if (it->second.size() > 1) it->second.pop_front();
    return r;
  }

  static std::string Render(const RecordedRequest& req, const FakeResponse& r) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " +
                      (r.reason.empty() ? std::string(ReasonPhrase(r.status)) : r.reason) + "\r\n";
    if (!r.content_type.empty()) out += "Content-Type: " + r.content_type + "\r\n";
    // A yes to a CONNECT has no body: the tunnel's bytes follow it.
    const bool bodiless = r.status == 204 || r.status == 304 ||
                          (r.status >= 100 && r.status < 200) ||
                          (req.method == "CONNECT" && r.status / 100 == 2);
    // Every bodiless answer has neither a length nor chunking; any other answer has exactly one of
    // the two.
    if (!bodiless && r.chunked) out += "Transfer-Encoding: chunked\r\n";
    if (!bodiless && !r.chunked) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
    out += "\r\n";
    // A HEAD answer keeps the Content-Length of the body it leaves out.
    if (bodiless || req.method == "HEAD") return out;
    if (!r.chunked) return out + r.body;
    // A 150 KiB body goes out as chunks of hex size 10000, 10000 and 5800, then the terminating
    // "0" chunk.
    constexpr size_t kChunk = 64 * 1024;
    for (size_t at = 0; at < r.body.size(); at += kChunk) {
      std::string_view chunk = std::string_view(r.body).substr(at, kChunk);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
      out += size;
      out += chunk;
      out += "\r\n";
    }
    return out + "0\r\n\r\n";
  }

  // Handles requests on one connection in turn until the peer closes, a framing error occurs, the
  // response or proxy settings end it, or the server stops.
  void Serve(int fd) {
    Connection conn(ctx, fd, stopping);
    if (!conn.Handshake()) return;
    // The proxy settings can end or hold the connection before any request is read.
    if (proxy.hang_up == HangUp::kOnAccept) return conn.HangUp(proxy.reset);
    if (proxy.silent) return conn.Hold("");
    std::string buf;
    while (!stopping) {
      // The head.
      size_t head_end = std::string::npos, sep = 0;
      while (true) {
        size_t crlf = buf.find("\r\n\r\n"), lflf = buf.find("\n\n");
        // Whichever terminator comes first ends the head; `sep` is its length.
        if (crlf != std::string::npos && (lflf == std::string::npos || crlf < lflf)) {
          head_end = crlf;
          sep = 4;
        } else if (lflf != std::string::npos) {
          head_end = lflf;
          sep = 2;
        }
        if (head_end != std::string::npos) break;
        if (!conn.ReadMore(buf)) return;
      }
      RecordedRequest req;
      if (!ParseHead(std::string_view(buf).substr(0, head_end), req)) {
        // A malformed head gets a 400 and the connection is closed, without recording the request.
        conn.WriteAll("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      }
      size_t body_start = head_end + sep;
      // The interim answer is sent before the body is read, so a client waiting on it goes on
      // sending.
      if (EqualFold(req.Header("Expect"), "100-continue"))
        conn.WriteAll("HTTP/1.1 100 Continue\r\n\r\n");
      // The body.
      size_t next = body_start;
      // Chunking takes precedence over Content-Length. A request with neither header gets an empty
      // body.
      if (EqualFold(req.Header("Transfer-Encoding"), "chunked")) {
        size_t end = 0;
        bool bad = false;
        while (!DecodeChunked(buf, body_start, req.body, end, bad)) {
          if (bad || !conn.ReadMore(buf)) return;
        }
        next = end;
      } else if (req.HasHeader("Content-Length")) {
        // A Content-Length that is not a number parses as 0.
        size_t length = std::strtoull(req.Header("Content-Length").c_str(), nullptr, 10);
        while (buf.size() < body_start + length) {
          if (!conn.ReadMore(buf)) return;
        }
        req.body = buf.substr(body_start, length);
        next = body_start + length;
      }
      // Leftover bytes, such as a pipelined next request or tunnel data after a CONNECT, stay in
      // buf.
      buf.erase(0, next);
      {
        std::lock_guard<std::mutex> lock(mu);
        // The request is recorded before it is answered, so tests also see requests that got a
        // hang-up or a delay.
        requests.push_back(req);
      }
      if (proxy.hang_up == HangUp::kAfterRequest) return conn.HangUp(proxy.reset);
      FakeResponse r = Answer(req);
      if (r.delay.count() > 0) {
        std::unique_lock<std::mutex> lock(mu);
        // The delay waits on stop_cv with a stopping predicate, so Stop cuts it short.
        stop_cv.wait_for(lock, r.delay, [&] { return stopping.load(); });
      }
      // A response with hang_up closes the connection without sending anything.
      if (stopping || r.hang_up) return;
      // The whole answer in one write.
      if (!conn.WriteAll(Render(req, r))) return;
      if (proxy.hang_up == HangUp::kAfterAnswer) return conn.HangUp(proxy.reset);
      // Only a plain server acts as a proxy. After a 2xx to CONNECT it either holds the connection
      // with canned bytes or relays to the target, starting with whatever is left in buf.
      if (plain && req.method == "CONNECT" && r.status / 100 == 2) {
        if (proxy.holds_tunnel) return conn.Hold(std::string(proxy.instead_of_tunnel));
        return conn.Relay(req.target, buf);
      }
      // Without "Connection: close" the loop keeps the connection alive for the next request.
      if (EqualFold(req.Header("Connection"), "close")) return;
    }
  }

  // Polls with a 50 ms timeout so it notices stopping. It counts each accepted socket and gives it
  // its own worker thread.
  void Accept() {
    while (!stopping) {
      pollfd p{listen_fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections;
      int one = 1;
      // Small answers must not wait on delayed acknowledgements.
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard<std::mutex> lock(mu);
      // Workers are only joined in Stop. The lock keeps this push apart from Stop's swap.
      workers.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Over TLS with the leaf of `c`; plain HTTP without it.
  void Start(const std::optional<TestCertificates>& c, PlainHttp as_proxy = {}) {
    // A client that goes away mid-answer must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // No certificates means plain HTTP and no SSL context.
    plain = !c;
    proxy = as_proxy;
    if (c) {
      certs = *c;
      ctx = SSL_CTX_new(TLS_server_method());
      if (ctx == nullptr || SSL_CTX_use_certificate_chain_file(ctx, certs.cert_file.c_str()) != 1 ||
          SSL_CTX_use_PrivateKey_file(ctx, certs.key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
        throw std::runtime_error("fake server: cannot load the test certificate");
      }
    }
    listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Binding to port 0 lets the kernel choose a free loopback port, which getsockname then reads
    // back.
    if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd, 64) != 0 ||
        ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("fake server: cannot listen on a loopback port");
    }
    port = ntohs(addr.sin_port);
    // The acceptor starts only after `port` is known, so port() is valid as soon as the
    // constructor returns.
    acceptor = std::thread([this] { Accept(); });
  }

  // Runs only once because of `stopped`. Setting `stopping` under `mu` pairs with the wait_for
  // predicate, so a delay never misses the wakeup. The acceptor is joined first so no new worker
  // can appear. The workers are then swapped out and joined outside the lock, because Serve takes
  // `mu`.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (stopped) return;
      stopped = true;
      stopping = true;
    }
    stop_cv.notify_all();
    if (acceptor.joinable()) acceptor.join();
    std::vector<std::thread> done;
    {
      std::lock_guard<std::mutex> lock(mu);
      done.swap(workers);
    }
    for (auto& t : done) t.join();
    if (listen_fd >= 0) ::close(listen_fd);
    listen_fd = -1;
    if (ctx != nullptr) SSL_CTX_free(ctx);
    ctx = nullptr;
  }

  ~Impl() { Stop(); }
};

// Uses the shared test certificates, so such a server speaks HTTPS.
FakeServer::FakeServer() : FakeServer(SharedTestCertificates()) {}

FakeServer::FakeServer(const TestCertificates& certificates) : impl_(std::make_unique<Impl>()) {
  impl_->Start(certificates);
}

FakeServer::FakeServer(PlainHttp plain) : impl_(std::make_unique<Impl>()) {
  impl_->Start(std::nullopt, plain);
}

// Stop runs here and again in ~Impl; the second call returns at once.
FakeServer::~FakeServer() { impl_->Stop(); }

int FakeServer::port() const { return impl_->port; }
std::string FakeServer::host() const { return "127.0.0.1:" + std::to_string(impl_->port); }
// The scheme follows how the server was started.
std::string FakeServer::url() const { return (impl_->plain ? "http://" : "https://") + host(); }
std::string FakeServer::ca_file() const { return impl_->certs.ca_file; }

// Appends to the queue for this method and path; Set below replaces the whole queue with one
// response.
FakeServer& FakeServer::On(std::string method, std::string path, FakeResponse response) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->script[{std::move(method), std::move(path)}].push_back(std::move(response));
  return *this;
}

FakeServer& FakeServer::Set(std::string method, std::string path, FakeResponse response) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  auto& queue = impl_->script[{std::move(method), std::move(path)}];
  queue.clear();
  queue.push_back(std::move(response));
  return *this;
}

FakeServer& FakeServer::SetDefault(FakeResponse response) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->default_response = std::move(response);
  return *this;
}

FakeServer& FakeServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->handler = std::move(handler);
  return *this;
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->requests;
}

std::size_t FakeServer::request_count() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->requests.size();
}

// Fails the current test and returns an empty request when nothing was received.
RecordedRequest FakeServer::last_request() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  if (impl_->requests.empty()) {
    ADD_FAILURE() << "the fake server received no request";
    return {};
  }
  return impl_->requests.back();
}

int FakeServer::connections() const { return impl_->connections.load(); }

// Also resets the connection count, so later checks count only new connections.
void FakeServer::ClearRecords() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->requests.clear();
  impl_->connections = 0;
}

FakeIam::FakeIam() {
  SetTokens(TestToken().Email("user@example.com").ExpiresIn(3600).Build(), "fake-refresh-token");
}

// "expiration" is absolute, computed once from the clock when the answer is set, not when it is
// served.
void FakeIam::SetTokens(std::string access_token, std::string refresh_token, std::string token_type,
                        long expires_in) {
  Json answer = {
      {"access_token", access_token},
      {"refresh_token", refresh_token},
      {"token_type", token_type},
      {"expires_in", expires_in},
      {"expiration", UnixNow() + expires_in},
  };
  // Replaces any earlier queued answer for the token endpoint, so the latest SetTokens or Fail
  // wins.
  server_.Set("POST", "/identity/token", FakeResponse::Json(200, answer.dump()));
}

void FakeIam::Fail(FakeResponse response) {
  server_.Set("POST", "/identity/token", std::move(response));
}

// The handler lambda and FakeIam share this through a shared_ptr. Its own mutex guards the fields,
// because worker threads run the handler.
struct FakeIam::Rotation {
  mutable std::mutex mu;
  std::string access_token;
  std::string live_refresh_token;
  int issued = 0;
};

// The handler takes over only the token path; other paths fall through to the script. Each
// accepted refresh issues "rotated-N" and a new access token with claim pair N, and makes the
// previous refresh token invalid.
void FakeIam::RetireUsedRefreshTokens(std::string live_refresh_token) {
  rotation_ = std::make_shared<Rotation>();
  rotation_->live_refresh_token = std::move(live_refresh_token);
  server_.SetHandler(
      [rotation = rotation_](const RecordedRequest& request) -> std::optional<FakeResponse> {
        if (request.path != "/identity/token") return std::nullopt;
        std::string given;
        for (const auto& [name, value] : request.FormFields()) {
          if (name == "refresh_token") given = value;
        }
        std::lock_guard lock(rotation->mu);
        // Any refresh token other than the live one, including a missing one, gets a 400.
        if (given != rotation->live_refresh_token) {
          return FakeResponse::Json(400, R"({"errorCode":"HXNIM0407E","errorMessage":"invalid",)"
                                         R"("errorDetails":"the refresh token was used before"})");
        }
        const int n = ++rotation->issued;
        rotation->access_token =
            TestToken().Email("user@example.com").ExpiresIn(3600).Claim("pair", n).Build();
        rotation->live_refresh_token = "rotated-" + std::to_string(n);
        Json answer = {{"access_token", rotation->access_token},
                       {"refresh_token", rotation->live_refresh_token},
                       {"token_type", "Bearer"},
                       {"expires_in", 3600}};
        return FakeResponse::Json(200, answer.dump());
      });
}

// Requires RetireUsedRefreshTokens to have run first. The access token stays empty until the first
// successful refresh.
std::pair<std::string, std::string> FakeIam::LivePair() const {
  std::lock_guard lock(rotation_->mu);
  return {rotation_->access_token, rotation_->live_refresh_token};
}

// Binds to port 0, reads the port the kernel chose, then closes the socket, so nothing listens on
// that port afterwards.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "cannot find a free port";
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace corvel::test
