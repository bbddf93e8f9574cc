// One HTTP(S) client connection on libcurl, loaded on first use.
#include "platform/http.h"

#include <algorithm>
#include <cctype>

namespace corvel::platform {

const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (h.name.size() == name.size() &&
        std::equal(h.name.begin(), h.name.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return &h.value;
    }
  }
  return nullptr;
}

HttpConnection::HttpConnection(HttpConnectionOptions options) : options_(std::move(options)) {}
HttpConnection::~HttpConnection() = default;
HttpConnection::HttpConnection(HttpConnection&& other) noexcept = default;
HttpConnection& HttpConnection::operator=(HttpConnection&& other) noexcept = default;

Result<HttpResponse> HttpConnection::Send(const HttpRequest&) {
  return Error("HTTP transport not built yet", static_cast<int>(HttpErrorKind::kUnavailable));
}

Status LoadHttpLibrary() { return Error("HTTP transport not built yet", static_cast<int>(HttpErrorKind::kUnavailable)); }

}  // namespace corvel::platform
