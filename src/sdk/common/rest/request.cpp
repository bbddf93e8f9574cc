// REST request builder: method, URL, headers, query, form fields, files and body.
#include "sdk/common/rest/request.h"

#include <iterator>
#include <sstream>

#include "platform/url.h"
#include "sdk/common/rest/multipart.h"

namespace corvel::sdk::rest {
namespace json = platform::json;
using platform::Error;
using platform::Result;

// The method comes from the caller. The header declares "GET" as the default.
Request::Request(std::string raw_url, std::string method)
    : method_(std::move(method)), raw_url_(std::move(raw_url)) {}

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}
Request& Request::Add(std::string_view name, std::string value) {
  header_.Add(name, std::move(value));
  return *this;
}
Request& Request::Set(std::string_view name, std::string value) {
  header_.Set(name, std::move(value));
  return *this;
}
Request& Request::Query(std::string name, std::string value) {
  // Values accumulate per name in call order and are merged into the URL only by BuildURL.
  query_params_[std::move(name)].push_back(std::move(value));
  return *this;
}
Request& Request::Field(std::string name, std::string value) {
  form_params_[std::move(name)].push_back(std::move(value));
  return *this;
}
Request& Request::File(std::string field, rest::File file) {
  files_[std::move(field)].push_back(std::move(file));
  return *this;
}
Request& Request::Body(rest::Body body) {
  body_ = std::move(body);
  return *this;
}
Request& Request::BodyText(std::string text) { return Body(Bytes{std::move(text)}); }

Result<std::string> Request::BuildURL() const {
  // With an empty URL or no added query, the raw URL is returned unparsed. A URL that fails to
  // parse is reported only when query parameters exist.
  if (raw_url_.empty() || query_params_.empty()) return raw_url_;
  auto parsed = platform::url::Parse(raw_url_);
  if (!parsed.ok()) return parsed.error();
  // The URL's own query parameters are kept. The added values are appended to them, and the whole
  // query is re-encoded.
  platform::url::Values values = parsed->Query();
  for (const auto& [name, added] : query_params_) {
    for (const auto& v : added) values.Add(name, v);
  }
  parsed->raw_query = values.Encode();
  return parsed->String();
}

namespace {

// A null stream counts as empty content. Only bad() is an error, because reaching end of file is
// how the read normally ends.
Result<std::string> ReadAll(std::istream* in) {
  if (in == nullptr) return std::string();
  std::string out((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
  if (in->bad()) return Error("read error");
  return out;
}

}  // namespace

Result<std::string> Request::BuildMultipart() {
  // The default constructor picks a random boundary. The Content-Type set below carries this
  // writer's boundary, so the header and the body match.
  MultipartWriter writer;
  // Files come first, by field name, and form fields follow. Every file part therefore precedes
  // every plain field part.
  for (auto& [field, list] : files_) {
    for (auto& f : list) {
      auto content = ReadAll(f.Content.get());
      // A failed read ends the build. Files read before it have already been replaced by string
      // streams.
      if (!content.ok()) return content.error();
      writer.AddFile(field, f.Name, f.Type, *content);
      // Kept readable, so that building again (a retry) gives the same body.
      f.Content = std::make_shared<std::istringstream>(std::move(*content));
    }
  }
  for (const auto& [field, list] : form_params_) {
    for (const auto& v : list) writer.AddField(field, v);
  }
  // The Content-Type is set on the request's own header map, replacing any the caller set. Build
  // copies the header map afterwards.
  header_.Set("Content-Type", writer.FormDataContentType());
  return writer.Close();
}

// The body is chosen by precedence. Files give multipart, which includes the form fields.
// Otherwise form fields give urlencoded. Otherwise the custom body is used. The custom body is
// ignored whenever files or fields exist, and monostate leaves the body empty.
Result<platform::HttpRequest> Request::Build() {
  auto url = BuildURL();
  if (!url.ok()) return url.error();
  platform::HttpRequest out;
  out.method = method_;
  out.url = std::move(*url);
  if (!files_.empty()) {
    auto body = BuildMultipart();
    if (!body.ok()) return body.error();
    out.body = std::move(*body);
  } else if (!form_params_.empty()) {
    // This replaces any Content-Type the caller set.
    header_.Set("Content-Type", "application/x-www-form-urlencoded");
    platform::url::Values form;
    for (const auto& [name, list] : form_params_) {
      for (const auto& v : list) form.Add(name, v);
    }
    out.body = form.Encode();
  } else if (const auto* bytes = std::get_if<Bytes>(&body_)) {
    out.body = bytes->data;
  } else if (const auto* stream = std::get_if<std::shared_ptr<std::istream>>(&body_)) {
    auto body = ReadAll(stream->get());
    if (!body.ok()) return body.error();
    out.body = *body;
    // Later builds take the Bytes branch, so the stream is never read again.
    body_ = Bytes{std::move(*body)};  // a stream reads once; a retry sends the same bytes
  } else if (const auto* value = std::get_if<json::Value>(&body_)) {
    // The JSON branch sets no Content-Type.
    out.body = json::Write(*value);
  }
  // Headers are copied after the body is encoded, so a Content-Type set above is included. Each
  // value becomes its own entry, with names in byte order.
  for (const auto& [name, values] : header_.all()) {
    for (const auto& v : values) out.headers.push_back({name, v});
  }
  return out;
}

// NewRequest relies on the constructor's default method.
Request NewRequest(std::string url) { return Request(std::move(url)); }
Request GetRequest(std::string url) { return Request(std::move(url), "GET"); }
Request PostRequest(std::string url) { return Request(std::move(url), "POST"); }
Request PutRequest(std::string url) { return Request(std::move(url), "PUT"); }
Request PatchRequest(std::string url) { return Request(std::move(url), "PATCH"); }
Request DeleteRequest(std::string url) { return Request(std::move(url), "DELETE"); }

}  // namespace corvel::sdk::rest
