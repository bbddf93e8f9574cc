// Builder of a multipart/form-data body in memory.
#include "sdk/common/rest/multipart.h"

#include <random>

namespace corvel::sdk::rest {
namespace {

std::string RandomBoundary() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  out.reserve(60);
  // Each of the 60 characters takes one value from std::random_device and keeps its low four bits
  // through % 16.
  for (int i = 0; i < 60; ++i) out.push_back(kHex[rd() % 16]);
  return out;
}

}  // namespace

std::string EscapeQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

MultipartWriter::MultipartWriter() : boundary_(RandomBoundary()) {}
MultipartWriter::MultipartWriter(std::string boundary) : boundary_(std::move(boundary)) {}

std::string MultipartWriter::FormDataContentType() const {
  return "multipart/form-data; boundary=" + boundary_;
}

void MultipartWriter::StartPart() {
  // A part's content gets no CRLF of its own. The CRLF written here, before every delimiter but
  // the first, ends the previous part.
  if (!first_) body_ += "\r\n";
  first_ = false;
  body_ += "--" + boundary_ + "\r\n";
}

void MultipartWriter::AddFile(std::string_view field, std::string_view file_name,
                              std::string_view type, std::string_view content) {
  StartPart();
  body_ += "Content-Disposition: form-data; name=\"" + EscapeQuotes(field) + "\"; filename=\"" +
           EscapeQuotes(file_name) + "\"\r\n";
  body_ += "Content-Type: ";
  // An empty type falls back to application/octet-stream.
  body_ += type.empty() ? std::string_view("application/octet-stream") : type;
  body_ += "\r\n\r\n";
  body_ += content;
}

void MultipartWriter::AddField(std::string_view field, std::string_view value) {
  StartPart();
  body_ += "Content-Disposition: form-data; name=\"" + EscapeQuotes(field) + "\"\r\n\r\n";
  body_ += value;
}

std::string MultipartWriter::Close() {
  // The closing delimiter is "--boundary--". With no parts added, the body is just that line after
  // a CRLF. The body is moved out, so the writer's buffer is not meant for further use after
  // Close.
  body_ += "\r\n--" + boundary_ + "--\r\n";
  return std::move(body_);
}

}  // namespace corvel::sdk::rest
