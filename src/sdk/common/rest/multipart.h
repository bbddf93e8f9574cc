// Builder of a multipart/form-data body in memory.
#pragma once

#include <string>
#include <string_view>

namespace corvel::sdk::rest {

// Doubles every backslash and puts a backslash before every double quote, so
// the text can stand inside a quoted parameter of a part header.
std::string EscapeQuotes(std::string_view s);

class MultipartWriter {
 public:
  MultipartWriter();  // a random boundary of 60 hex digits
  explicit MultipartWriter(std::string boundary);

  const std::string& boundary() const { return boundary_; }
  // "multipart/form-data; boundary=" and the boundary.
  std::string FormDataContentType() const;

  // A file part: Content-Disposition with the field and file name, then
  // Content-Type (`type`, or application/octet-stream when empty).
  void AddFile(std::string_view field, std::string_view file_name, std::string_view type,
               std::string_view content);
  // A plain form field part.
  void AddField(std::string_view field, std::string_view value);
  // Writes the closing boundary and gives the finished body.
  std::string Close();

 private:
  void StartPart();

  std::string boundary_;
  std::string body_;
  bool first_ = true;
};

}  // namespace corvel::sdk::rest
