// What a described REST operation is made of: its fixed description, the
// request it writes, the answer it reads and the hooks the runtime calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "platform/json.h"
#include "platform/result.h"

namespace corvel::api::runtime {

using platform::Error;
using platform::Result;
using platform::Status;

// Error kinds of this layer (platform::Error::kind).
inline constexpr int kDeadlineExceeded = 801;  // the request's deadline passed
inline constexpr int kRefusedRequest = 802;    // refused before sending (bad path value, ...)
inline constexpr int kBadAnswer = 803;  // an answer that can't be read (content type, syntax)

// The text of a passed deadline, which the failure rendering recognises.
inline constexpr std::string_view kDeadlineText = "context deadline exceeded";

// The runtime's default request time-out.
inline constexpr std::chrono::nanoseconds kDefaultTimeout = std::chrono::seconds(30);

// Registry of string formats, handed to readers and never consulted.
struct Formats {};

// A cancellation context: when a parameter record carries one, the request
// follows its deadline instead of the record's time-out.
struct Context {
  std::optional<std::chrono::steady_clock::time_point> deadline;  // none: no deadline
};

// The HTTP client seam and its exchange types. A passed deadline comes back
// from the runtime as an Error of kind kDeadlineExceeded.
using HttpSender = platform::HttpTransport;
using platform::HttpRequest;
using platform::HttpResponse;

// The request being built, as parameter records and writers see it.
class ClientRequest {
 public:
  virtual ~ClientRequest() = default;
  virtual Status SetTimeout(std::chrono::nanoseconds timeout) = 0;
  virtual Status SetPathParam(std::string_view name, std::string value) = 0;
  virtual Status SetQueryParam(std::string_view name, std::vector<std::string> values) = 0;
  virtual Status SetHeaderParam(std::string_view name, std::vector<std::string> values) = 0;
  // The body record, already in its JSON form.
  virtual Status SetBodyParam(platform::json::Value body) = 0;
};

// Writes a parameter record into the request.
class ParamWriter {
 public:
  virtual ~ParamWriter() = default;
  virtual Status WriteToRequest(ClientRequest& request, const Formats* formats) const = 0;
};

// The authentication writer: runs after the parameter record has written.
using AuthWriter = std::function<Status(ClientRequest& request, const Formats* formats)>;

// A record that a body decoder fills: the payload of a response record.
class DecodeTarget {
 public:
  virtual ~DecodeTarget() = default;
  // Fills the record from a JSON value; a member of the wrong kind is an
  // error, the other members being read all the same.
  virtual Status ReadJSON(const platform::json::Value& value) = 0;
  // What reading JSON text straight into the record found.
  struct TextRead {
    Status syntax;        // the text is not JSON (the record is then left as it was)
    Status decoded;       // the first member of the wrong kind, as ReadJSON tells it
    bool object = false;  // the text's value is an object
  };
  // Reads JSON text as ReadJSON reads its value, without a value tree.
  virtual TextRead ReadJSONText(std::string_view text, platform::json::ParseOptions options) = 0;
  virtual const std::type_info& type() const = 0;
  template <class T>
  T* As() {
    return type() == typeid(T) ? static_cast<T*>(address()) : nullptr;
  }

 protected:
  virtual void* address() = 0;
};

// A body decoder: reads an answer body into a target record.
using Consumer = std::function<Status(std::string_view body, DecodeTarget& target)>;

// The error statuses an operation lists besides its success status.
enum Lists : unsigned { kListsNone = 0, kLists400 = 1, kLists404 = 2, kLists400And404 = 3 };

// The fixed description of one operation.
struct OperationSpec {
  std::string_view id;        // the operation ID, e.g. "GetVpcs"
  std::string_view method;    // "GET", "POST", "PUT", "PATCH", "DELETE"
  std::string_view path;      // pattern below the base path, placeholders in braces
  std::string_view produces;  // the answer media type list: one entry, possibly empty
  std::string_view consumes;  // the request media type list: one entry, possibly empty
  int success;                // the one success status: 200, 201 or 204
  unsigned lists = kListsNone;
  std::string_view success_header = {};  // an answer header the success record keeps ("Location")

  constexpr bool lists400() const { return (lists & kLists400) != 0; }
  constexpr bool lists404() const { return (lists & kLists404) != 0; }
};

// The media type lists of operations: JSON, or one empty entry.
inline constexpr std::string_view kJSON = "application/json";
inline constexpr std::string_view kNoMedia = "";

}  // namespace corvel::api::runtime
