// REST request builder: method, URL, headers, query, form fields, files and body.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/http.h"
#include "platform/json.h"
#include "platform/result.h"
#include "sdk/common/rest/header.h"

namespace corvel::sdk::rest {

// A file sent as one part of a multipart body.
struct File {
  std::string Name;                       // the file name of the part header
  std::shared_ptr<std::istream> Content;  // read whole at the first build
  std::string Type;                       // media type; "" gives application/octet-stream
};

// The custom body: none, bytes or text sent as they are, a stream read whole
// when the request is built, or any JSON value written compactly.
struct Bytes {
  std::string data;
};
using Body =
    std::variant<std::monostate, Bytes, std::shared_ptr<std::istream>, platform::json::Value>;

class Request {
 public:
  explicit Request(std::string raw_url, std::string method = "GET");

  // Each builder operation changes the request and gives it back for chaining.
  Request& Method(std::string method);
  Request& Add(std::string_view name, std::string value);  // header, canonical name
  Request& Set(std::string_view name, std::string value);  // replaces the header's values
  Request& Query(std::string name, std::string value);
  Request& Field(std::string name, std::string value);
  Request& File(std::string field, rest::File file);
  Request& Body(rest::Body body);
  // Text body sent as it is (shorthand for Body(Bytes{...})).
  Request& BodyText(std::string text);

  // The request as a transport sends it, headers in name order. The multipart
  // and form encodings set the Content-Type header of this request too.
  // Streams are read whole at the first build and their bytes kept, so every
  // later build (a retry) gives the same request.
  platform::Result<platform::HttpRequest> Build();

  const std::string& method() const { return method_; }
  const std::string& raw_url() const { return raw_url_; }
  const Header& header() const { return header_; }

 private:
  platform::Result<std::string> BuildURL() const;
  platform::Result<std::string> BuildMultipart();

  std::string method_;
  std::string raw_url_;
  Header header_;
  std::map<std::string, std::vector<std::string>> query_params_;
  std::map<std::string, std::vector<std::string>> form_params_;
  std::map<std::string, std::vector<rest::File>> files_;
  rest::Body body_;
};

Request NewRequest(std::string url);  // method GET
Request GetRequest(std::string url);
Request PostRequest(std::string url);
Request PutRequest(std::string url);
Request PatchRequest(std::string url);
Request DeleteRequest(std::string url);

}  // namespace corvel::sdk::rest
