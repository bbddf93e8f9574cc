// One HTTP(S) client connection on libcurl, loaded on first use.
#include "platform/http.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/gzip.h"
#include "platform/url.h"

// Types and constants only: every libcurl call goes through the table below,
// filled by dlopen, so that a process which never sends a request never pays
// for loading libcurl and its dependencies.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <openssl/x509_vfy.h>

namespace corvel::platform {
namespace {

struct CurlApi {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
  CurlApi api;
  std::string error;  // set when loading failed
};

template <class F>
bool Resolve(void* lib, const char* name, F& out, std::string& error) {
  void* sym = dlsym(lib, name);
  if (sym == nullptr) {
    error = std::string("cannot load ") + kLibraryName + ": missing symbol " + name;
    return false;
  }
  out = reinterpret_cast<F>(sym);
  return true;
}

const Loaded& Library() {
  static Loaded loaded;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept loaded for the life of the process: libcurl and OpenSSL hold
    // global state that must not be unmapped while handles may exist.
    void* lib = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = dlerror();
      loaded.error = std::string("cannot load ") + kLibraryName +
                     (why ? std::string(": ") + why : std::string());
      return;
    }
    CurlApi api;
    std::string& err = loaded.error;
    bool ok = Resolve(lib, "curl_global_init", api.global_init, err) &&
              Resolve(lib, "curl_easy_init", api.easy_init, err) &&
              Resolve(lib, "curl_easy_cleanup", api.easy_cleanup, err) &&
              Resolve(lib, "curl_easy_reset", api.easy_reset, err) &&
              Resolve(lib, "curl_easy_setopt", api.easy_setopt, err) &&
              Resolve(lib, "curl_easy_perform", api.easy_perform, err) &&
              Resolve(lib, "curl_easy_getinfo", api.easy_getinfo, err) &&
              Resolve(lib, "curl_easy_strerror", api.easy_strerror, err) &&
              Resolve(lib, "curl_slist_append", api.slist_append, err) &&
              Resolve(lib, "curl_slist_free_all", api.slist_free_all, err);
    if (!ok) return;
    if (CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
      loaded.error =
          std::string("cannot initialise ") + kLibraryName + ": " + api.easy_strerror(rc);
      return;
    }
    loaded.api = api;
  });
  return loaded;
}

Error MakeError(HttpErrorKind kind, std::string message) {
  return Error(std::move(message), static_cast<int>(kind));
}

bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "GET" -> "Get": the operation word of an error text.
std::string OperationWord(std::string_view method) {
  std::string out(method);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

// Every error text of a request begins so, the URL's user part masked.
std::string Prefix(const HttpRequest& request) {
  return OperationWord(request.method) + " \"" + url::Redacted(request.url) + "\": ";
}

bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return IsTokenChar(static_cast<unsigned char>(c));
  });
}

// Refuses what would let a caller's text change the request's framing.
std::optional<Error> Validate(const HttpRequest& request) {
  auto invalid = [&](std::string why) {
    return MakeError(HttpErrorKind::kInvalidRequest, Prefix(request) + why);
  };
  if (!IsToken(request.method)) return invalid("invalid method \"" + request.method + "\"");
  std::string_view url = request.url;
  if (!(url.starts_with("http://") || url.starts_with("https://"))) {
    return invalid("unsupported protocol scheme");
  }
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return invalid("invalid control character or blank in URL");
  }
  for (const auto& h : request.headers) {
    if (!IsToken(h.name)) return invalid("invalid header field name \"" + h.name + "\"");
    for (char c : h.value) {
      if (c == '\r' || c == '\n' || c == '\0')
        return invalid("invalid header field value for \"" + h.name + "\"");
    }
  }
  return std::nullopt;
}

// Collects one answer; a new status line (after 1xx or a proxy's CONNECT
// answer) starts it over.
struct Collector {
  HttpResponse response;
  size_t limit = 0;  // the most body bytes taken; 0: no limit
  bool too_large = false;
};

// The code at the start of what follows a status line's protocol ("200 OK"); 0 when none.
int LeadingCode(std::string_view rest) {
  int code = 0;
  for (size_t i = 0; i < rest.size() && i < 3 && std::isdigit(static_cast<unsigned char>(rest[i]));
       ++i) {
    code = code * 10 + (rest[i] - '0');
  }
  return code;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collector*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  HttpResponse& r = c->response;
  if (line.starts_with("HTTP/")) {
    r = HttpResponse{};
    size_t sp = line.find(' ');
    r.proto = std::string(line.substr(0, sp));
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      r.status = std::string(rest);
      r.status_code = LeadingCode(rest);
    }
    return n;
  }
  if (line.empty()) return n;
  if ((line.front() == ' ' || line.front() == '\t') && !r.headers.empty()) {
    // An obsolete folded continuation: joined to the value before it.
    size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos)
      r.headers.back().value += " " + std::string(line.substr(start));
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  r.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* c = static_cast<Collector*>(user);
  const size_t n = size * count;
  if (c->limit > 0 && n > c->limit - std::min(c->limit, c->response.body.size())) {
    c->too_large = true;
    return 0;  // ends the transfer
  }
  c->response.body.append(data, n);
  return n;
}

// What a transfer through a proxy showed of the tunnel on a new connection
// (each one first sets up a tunnel): the proxy's answer to the CONNECT, whether
// the tunnel stood, and what came back through it where TLS was due.
struct TunnelWatch {
  bool tls_to_proxy = false;  // an https:// proxy: its own TLS handshake comes first
  bool opened = false;
  bool answered = false;  // a status line of the proxy came
  int status = 0;         // its code
  // The proxy's whole answer was a success, or (a SOCKS proxy, which says
  // nothing libcurl shows) the API host's TLS handshake began.
  bool stood = false;
  bool proxy_tls = false;  // TLS of an https:// proxy came
  bool carried = false;    // TLS of the API host came back through the tunnel
  bool not_tls = false;    // bytes that are no TLS came where TLS was due
};

// Whether the 5 bytes of a record header that came in are TLS's: a content
// type from 20 to 24 and major version 3. Of an answer that is no TLS,
// such a header is all that is read before the handshake fails.
bool IsTlsRecordHeader(std::string_view header) {
  return header.size() == 5 && header[0] >= 20 && header[0] <= 24 && header[1] == 3;
}

int OnSocket(void* user, curl_socket_t, curlsocktype) {
  // A new connection: what an earlier one showed is moot.
  auto* watch = static_cast<TunnelWatch*>(user);
  *watch = TunnelWatch{.tls_to_proxy = watch->tls_to_proxy, .opened = true};
  return CURL_SOCKOPT_OK;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* watch = static_cast<TunnelWatch*>(user);
  if (!watch->opened || watch->carried) return 0;
  const std::string_view bytes(data, size);
  switch (type) {
    case CURLINFO_HEADER_IN:
      // The proxy's answer to the CONNECT, one line at a time: the tunnel
      // stands at the empty line that ends an answer of success.
      if (watch->stood) break;
      if (bytes.starts_with("HTTP/")) {
        const size_t blank = bytes.find(' ');
        watch->answered = true;
        watch->status = blank == std::string_view::npos ? 0 : LeadingCode(bytes.substr(blank + 1));
      } else if (bytes == "\r\n" || bytes == "\n") {
        watch->stood = watch->status / 100 == 2;
      }
      break;
    case CURLINFO_SSL_DATA_OUT:
      // Only an https:// proxy has a handshake of its own; any other sees
      // the API host's begin once the tunnel stands.
      if (!watch->tls_to_proxy) watch->stood = true;
      break;
    case CURLINFO_SSL_DATA_IN:
      // What comes first from each side is a record header. Through an
      // https:// proxy the proxy's own records carry the tunnel, so there
      // anything that comes back once the tunnel stands counts as carried.
      if (watch->stood) {
        (IsTlsRecordHeader(bytes) ? watch->carried : watch->not_tls) = true;
      } else if (!watch->proxy_tls) {
        (IsTlsRecordHeader(bytes) ? watch->proxy_tls : watch->not_tls) = true;
      }
      break;
    default:
      break;
  }
  return 0;
}

// How a new connection through a proxy failed before any TLS of the API host
// came back through its tunnel, as the end of an error text naming the proxy
// (`shown`, its password hidden); nothing when the tunnel has nothing to tell:
// the API host answered, the connection was a kept one, or the proxy was
// refused or not reached (told elsewhere).
std::optional<std::string> TunnelFailure(CURLcode rc, const std::string& cause, long os_errno,
                                         long connect_code, const TunnelWatch& watch,
                                         const std::string& shown) {
  if (!watch.opened || watch.carried) return std::nullopt;
  // A peer that takes the connection and resets it at once may be seen as
  // a connect that failed (its errno tells) or as a failed send or read;
  // libcurl's text is the fresh word on those, its errno info may be left
  // from an earlier transfer of the handle.
  bool reset = rc == CURLE_COULDNT_CONNECT && os_errno == ECONNRESET;
  for (int code : {ECONNRESET, EPIPE}) {
    reset = reset || cause.find(std::strerror(code)) != std::string::npos;
  }
  // Else a peer that ends the connection fails a read or a send, or the TLS
  // handshake that nothing came back to.
  const bool ended = !watch.not_tls && (rc == CURLE_RECV_ERROR || rc == CURLE_SEND_ERROR ||
                                        rc == CURLE_SSL_CONNECT_ERROR);
  const bool timed_out = rc == CURLE_OPERATION_TIMEDOUT;
  if (watch.stood) {
    // The proxy did its part: it is the way, not the culprit.
    if (timed_out) return "the API host did not answer in time through the proxy " + shown;
    const std::string way = "the connection through the proxy " + shown;
    if (watch.not_tls) return way + " did not carry a TLS answer from the API host";
    if (reset || ended) return way + " ended before the API host answered";
    return std::nullopt;
  }
  const std::string proxy = "the proxy " + shown + " ";
  if (timed_out) return proxy + "did not answer in time while setting up the tunnel";
  if (reset) return proxy + "reset the connection while setting up the tunnel";
  if (rc == CURLE_COULDNT_CONNECT) return std::nullopt;
  if (watch.not_tls) return proxy + "could not set up the tunnel: its answer was not TLS";
  // An answer that has no status libcurl can read fails a read too.
  const bool unreadable_answer = watch.answered && connect_code == 0;
  if (ended && !unreadable_answer) {
    return proxy + "closed the connection while setting up the tunnel";
  }
  return proxy + "could not set up the tunnel: " + cause;
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return FindHeader(headers, name) != nullptr;
}

const char* EnvOrNull(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

HttpErrorKind CertificateKind(long verify_result) {
  switch (verify_result) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return HttpErrorKind::kTlsHostMismatch;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
      return HttpErrorKind::kTlsUnknownAuthority;
    default:
      return HttpErrorKind::kTlsInvalidCertificate;
  }
}

bool EqualFoldSuffix(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualFold(text.substr(text.size() - suffix.size()), suffix);
}

std::optional<uint32_t> ParseIPv4(std::string_view text) {
  uint32_t value = 0;
  int parts = 0;
  while (parts < 4) {
    size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    int n = std::stoi(std::string(part));
    if (n > 255) return std::nullopt;
    value = (value << 8) | static_cast<uint32_t>(n);
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts != 4) return std::nullopt;
  return value;
}

// Whether one NO_PROXY entry covers `host` (a name, an IPv4 or an IPv6
// address without brackets): "*", the host itself, a domain it lies in
// ("example.com" and ".example.com" cover "api.example.com"), or an IPv4
// network "10.0.0.0/8".
bool NoProxyEntryCovers(std::string_view entry, std::string_view host) {
  if (entry == "*") return true;
  if (entry.starts_with('[') && entry.ends_with(']')) entry = entry.substr(1, entry.size() - 2);
  if (size_t slash = entry.find('/'); slash != std::string_view::npos) {
    auto network = ParseIPv4(entry.substr(0, slash));
    auto address = ParseIPv4(host);
    std::string_view bits_text = entry.substr(slash + 1);
    if (!network || !address || bits_text.empty() || bits_text.size() > 2 ||
        !std::all_of(bits_text.begin(), bits_text.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    int bits = std::stoi(std::string(bits_text));
    if (bits > 32) return false;
    uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    return (*network & mask) == (*address & mask);
  }
  if (entry.starts_with('.')) entry.remove_prefix(1);
  if (entry.empty()) return false;
  if (EqualFold(entry, host)) return true;
  return host.size() > entry.size() && EqualFoldSuffix(host, entry) &&
         host[host.size() - entry.size() - 1] == '.';
}

bool NoProxyCovers(std::string_view list, std::string_view host) {
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
      entry.remove_prefix(1);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.remove_suffix(1);
    if (NoProxyEntryCovers(entry, host)) return true;
  }
  return false;
}

// The host of an absolute URL without port and brackets.
std::string UrlHost(std::string_view url) {
  size_t start = url.find("://");
  start = start == std::string_view::npos ? 0 : start + 3;
  std::string_view authority = url.substr(start, url.find_first_of("/?#", start) - start);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    return std::string(authority.substr(1, close == std::string_view::npos ? close : close - 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether the request's Accept-Encoding lists gzip (letter case ignored,
// quality values passed over).
bool AcceptsGzip(const HttpRequest& request) {
  const std::string* accepted = FindHeader(request.headers, "Accept-Encoding");
  if (accepted == nullptr) return false;
  std::string_view list = *accepted;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view coding = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (EqualFold(TrimBlanks(coding.substr(0, coding.find(';'))), "gzip")) return true;
  }
  return false;
}

// Inflates a gzip answer in place, bounded like the bytes received. An empty
// body (a HEAD, a 204) stays as it is.
std::optional<Error> InflateAnswer(const HttpRequest& request, HttpResponse& answer, size_t limit) {
  const std::string* coding = answer.Header("Content-Encoding");
  if (coding == nullptr || !EqualFold(TrimBlanks(*coding), "gzip") || answer.body.empty()) {
    return std::nullopt;
  }
  auto inflated = Gunzip(answer.body, limit);
  if (!inflated.ok()) {
    if (inflated.error().kind == kGunzipTooLarge) {
      return MakeError(HttpErrorKind::kAnswerTooLarge,
                       Prefix(request) + "the answer inflates to more than the limit of " +
                           std::to_string(limit) + " bytes and was not read");
    }
    return MakeError(
        HttpErrorKind::kBadEncoding,
        Prefix(request) + "the answer's gzip content can't be read: " + inflated.error().message);
  }
  answer.body = std::move(*inflated);
  std::erase_if(answer.headers, [](const HttpHeader& h) {
    return EqualFold(h.name, "Content-Encoding") || EqualFold(h.name, "Content-Length");
  });
  return std::nullopt;
}

// Whether libcurl would end the proxy's user part early and read a host out
// of it (and may then quote that host): a user part holding "/", "?", "#",
// "@", a blank or a control character.
bool UserPartMisread(std::string_view proxy) {
  const auto user = url::UserPart(proxy, url::Role::kProxy);
  if (!user) return false;
  const std::string_view part = proxy.substr(user->first, user->second - user->first);
  return std::any_of(part.begin(), part.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || std::string_view("/?#@").find(c) != std::string_view::npos;
  });
}

// `text` with every mention of `value` written `shown`: libcurl quotes a
// proxy value or a URL it cannot read.
std::string MaskMentions(std::string text, std::string_view value, const std::string& shown) {
  if (value.empty()) return text;
  for (size_t at = text.find(value); at != std::string::npos;
       at = text.find(value, at + shown.size())) {
    text.replace(at, value.size(), shown);
  }
  return text;
}

}  // namespace

std::optional<std::string> ProxyFor(std::string_view url) {
  static constexpr const char* kHttps[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  static constexpr const char* kHttp[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
  const char* proxy = nullptr;
  for (const char* name : url.starts_with("https://") ? kHttps : kHttp) {
    if ((proxy = EnvOrNull(name)) != nullptr) break;
  }
  if (proxy == nullptr) return std::nullopt;
  const char* no_proxy = EnvOrNull("no_proxy");
  if (no_proxy == nullptr) no_proxy = EnvOrNull("NO_PROXY");
  if (no_proxy != nullptr && NoProxyCovers(no_proxy, UrlHost(url))) return std::nullopt;
  return std::string(proxy);
}

std::string RedactedProxy(std::string_view proxy) {
  return url::Redacted(proxy, url::Role::kProxy);
}

const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (EqualFold(h.name, name)) return &h.value;
  }
  return nullptr;
}

Status LoadHttpLibrary() {
  const Loaded& lib = Library();
  if (!lib.error.empty()) return MakeError(HttpErrorKind::kUnavailable, lib.error);
  return {};
}

HttpConnection::HttpConnection(HttpConnectionOptions options) : options_(std::move(options)) {}

HttpConnection::~HttpConnection() {
  if (handle_ != nullptr) Library().api.easy_cleanup(static_cast<CURL*>(handle_));
}

HttpConnection::HttpConnection(HttpConnection&& other) noexcept
    : options_(std::move(other.options_)),
      stats_(other.stats_),
      handle_(std::exchange(other.handle_, nullptr)) {}

HttpConnection& HttpConnection::operator=(HttpConnection&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) Library().api.easy_cleanup(static_cast<CURL*>(handle_));
    options_ = std::move(other.options_);
    stats_ = other.stats_;
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Result<HttpResponse> HttpConnection::Send(const HttpRequest& request) {
  if (auto bad = Validate(request)) return *bad;
  if (Status loaded = LoadHttpLibrary(); !loaded) return loaded.error();
  const CurlApi& api = Library().api;

  if (handle_ == nullptr) {
    handle_ = api.easy_init();
    if (handle_ == nullptr)
      return MakeError(HttpErrorKind::kOther, Prefix(request) + "cannot make a libcurl handle");
  }
  CURL* curl = static_cast<CURL*>(handle_);
  // Reset drops the previous request's options but keeps the connection
  // cache, so the next request to the same host reuses the open connection.
  api.easy_reset(curl);

  Collector collector;
  collector.limit = options_.max_answer_bytes;
  char error_text[CURL_ERROR_SIZE] = {0};
  auto set = api.easy_setopt;
  set(curl, CURLOPT_URL, request.url.c_str());
  set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(curl, CURLOPT_NOSIGNAL, 1L);
  set(curl, CURLOPT_PATH_AS_IS, 1L);
  set(curl, CURLOPT_FOLLOWLOCATION, 0L);
  set(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(curl, CURLOPT_ERRORBUFFER, error_text);
  set(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  set(curl, CURLOPT_HEADERDATA, &collector);
  set(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  set(curl, CURLOPT_WRITEDATA, &collector);

  // Method and body.
  const bool sends_body = !request.body.empty() || request.method == "POST" ||
                          request.method == "PUT" || request.method == "PATCH";
  if (request.method == "HEAD") {
    set(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method != "GET") {
    set(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (sends_body) {
    set(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    set(curl, CURLOPT_POSTFIELDS, request.body.data());
    if (request.method == "GET") set(curl, CURLOPT_CUSTOMREQUEST, "GET");
  }

  // Headers exactly as given; the "Name:" lines remove what libcurl would add
  // by itself, the "Name;" form sends a header with an empty value.
  curl_slist* list = nullptr;
  bool list_ok = true;
  auto append = [&](const std::string& line) {
    curl_slist* next = api.slist_append(list, line.c_str());
    if (next == nullptr)
      list_ok = false;
    else
      list = next;
  };
  for (const auto& h : request.headers)
    append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
  if (!HasHeader(request.headers, "Accept")) append("Accept:");
  if (sends_body && !HasHeader(request.headers, "Content-Type")) append("Content-Type:");
  if (!HasHeader(request.headers, "Expect")) append("Expect:");
  struct ListGuard {
    const CurlApi& api;
    curl_slist*& list;
    ~ListGuard() {
      if (list != nullptr) api.slist_free_all(list);
    }
  } guard{api, list};
  if (!list_ok) return MakeError(HttpErrorKind::kOther, Prefix(request) + "out of memory");
  set(curl, CURLOPT_HTTPHEADER, list);

  // Limits.
  if (request.timeout.count() > 0)
    set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  auto setup_limit = request.connect_timeout + request.tls_handshake_timeout;
  if (setup_limit.count() > 0)
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(setup_limit.count()));
  if (options_.tcp_keepalive.count() > 0) {
    set(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    set(curl, CURLOPT_TCP_KEEPIDLE, static_cast<long>(options_.tcp_keepalive.count()));
    set(curl, CURLOPT_TCP_KEEPINTVL, static_cast<long>(options_.tcp_keepalive.count()));
  }

  // Certificate checks and trusted roots.
  if (options_.verify_peer) {
    set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  } else {
    set(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    set(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  const char* ca_file =
      !options_.ca_file.empty() ? options_.ca_file.c_str() : EnvOrNull("SSL_CERT_FILE");
  const char* ca_dir =
      !options_.ca_dir.empty() ? options_.ca_dir.c_str() : EnvOrNull("SSL_CERT_DIR");
  if (ca_file != nullptr) set(curl, CURLOPT_CAINFO, ca_file);
  if (ca_dir != nullptr) set(curl, CURLOPT_CAPATH, ca_dir);

  // The proxy is chosen here, not by libcurl, so that a failure can say
  // whether it was the proxy that could not be reached.
  const std::optional<std::string> proxy = ProxyFor(request.url);
  const std::string shown_proxy = proxy ? RedactedProxy(*proxy) : "";
  if (proxy && UserPartMisread(*proxy)) {
    return MakeError(HttpErrorKind::kDial,
                     Prefix(request) + "the proxy " + shown_proxy +
                         " cannot be used: a \"/\", \"?\", \"#\", \"@\", blank or control "
                         "character in its user name or password must be percent-encoded");
  }
  set(curl, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
  set(curl, CURLOPT_NOPROXY, "");
  // A new socket is a new connection, whose tunnel is set up first; only the
  // debug view tells whether the tunnel had begun to carry the TLS handshake
  // (what it shows is noted, never kept).
  TunnelWatch tunnel{.tls_to_proxy = proxy && EqualFold(proxy->substr(0, 8), "https://")};
  const bool tunnelled = proxy && request.url.starts_with("https://");
  if (tunnelled) {
    set(curl, CURLOPT_SOCKOPTFUNCTION, &OnSocket);
    set(curl, CURLOPT_SOCKOPTDATA, &tunnel);
    set(curl, CURLOPT_DEBUGFUNCTION, &OnDebug);
    set(curl, CURLOPT_DEBUGDATA, &tunnel);
    set(curl, CURLOPT_VERBOSE, 1L);
  }
  // An answer that announces more than the limit is refused before its body.
  if (options_.max_answer_bytes > 0) {
    set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.max_answer_bytes));
  }

  const auto started = std::chrono::steady_clock::now();
  CURLcode rc = api.easy_perform(curl);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ++stats_.requests_sent;
  long connects = 0;
  if (api.easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK && connects > 0) {
    stats_.connections_opened += static_cast<uint64_t>(connects);
  }
  // The callbacks and the header list must not outlive this call (closing a
  // kept connection later still writes to the debug view).
  set(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  set(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  set(curl, CURLOPT_VERBOSE, 0L);
  set(curl, CURLOPT_DEBUGFUNCTION, static_cast<curl_debug_callback>(nullptr));
  set(curl, CURLOPT_DEBUGDATA, static_cast<void*>(nullptr));
  set(curl, CURLOPT_SOCKOPTFUNCTION, static_cast<curl_sockopt_callback>(nullptr));
  set(curl, CURLOPT_SOCKOPTDATA, static_cast<void*>(nullptr));

  if (rc == CURLE_OK) {
    if (AcceptsGzip(request)) {
      if (auto bad = InflateAnswer(request, collector.response, options_.max_answer_bytes)) {
        return *bad;
      }
    }
    return std::move(collector.response);
  }

  std::string cause =
      error_text[0] != '\0' ? std::string(error_text) : std::string(api.easy_strerror(rc));
  if (proxy) cause = MaskMentions(std::move(cause), *proxy, shown_proxy);
  cause = MaskMentions(std::move(cause), request.url, url::Redacted(request.url));
  if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && collector.too_large)) {
    return MakeError(HttpErrorKind::kAnswerTooLarge,
                     Prefix(request) + "the answer is larger than the limit of " +
                         std::to_string(options_.max_answer_bytes) + " bytes and was not read");
  }
  HttpErrorKind kind = HttpErrorKind::kOther;
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0, tls_done = 0;
      api.easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
      api.easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &tls_done);
      // libcurl reports both limits alike; the one that ran out is the one reached.
      const bool whole_limit_passed =
          request.timeout.count() > 0 && elapsed + std::chrono::milliseconds(20) >= request.timeout;
      if (whole_limit_passed) {
        kind = HttpErrorKind::kTimeout;
      } else if (connected == 0) {
        kind = HttpErrorKind::kDial;
      } else if (tls_done == 0 && request.url.starts_with("https://")) {
        kind = HttpErrorKind::kTlsHandshake;
        cause = "TLS handshake timeout";
      } else {
        kind = HttpErrorKind::kTimeout;
      }
      break;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      kind = HttpErrorKind::kDial;
      break;
    case CURLE_PEER_FAILED_VERIFICATION: {
      long verify = X509_V_OK;
      api.easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verify);
      // libcurl checks the host name itself, after the chain, and then leaves
      // no verify code of its own: its message is all that tells.
      const bool names_host = cause.find("subject name") != std::string::npos ||
                              cause.find("host name") != std::string::npos;
      kind = names_host ? HttpErrorKind::kTlsHostMismatch : CertificateKind(verify);
      break;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      kind = HttpErrorKind::kTlsHandshake;
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      kind = HttpErrorKind::kInvalidRequest;
      break;
    default:
      break;
  }
  // A failure of the proxy or of the way through it names the proxy, its
  // password hidden; all are dial errors.
  auto proxy_failed = [&](const std::string& what) {
    return MakeError(HttpErrorKind::kDial, Prefix(request) + what);
  };
  // A proxy that answers the request for a tunnel with anything but success
  // refused it: its status says why (403 not allowed, 407 not authenticated).
  long proxy_status = 0;
  if (proxy && api.easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &proxy_status) == CURLE_OK &&
      proxy_status != 0 && proxy_status / 100 != 2) {
    return proxy_failed("the proxy " + shown_proxy + " refused to connect: status " +
                        std::to_string(proxy_status));
  }
  if (tunnelled) {
    long os_errno = 0;
    api.easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
    if (auto failure = TunnelFailure(rc, cause, os_errno, proxy_status, tunnel, shown_proxy)) {
      return proxy_failed(*failure);
    }
  }
  const bool proxy_unreached =
      proxy &&
      (rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_COULDNT_CONNECT || rc == CURLE_PROXY ||
       (kind == HttpErrorKind::kDial && rc != CURLE_COULDNT_RESOLVE_HOST));
  if (proxy_unreached)
    return proxy_failed("the proxy " + shown_proxy + " could not be reached: " + cause);
  return MakeError(kind, Prefix(request) + cause);
}

}  // namespace corvel::platform
