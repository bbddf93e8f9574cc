// The REST runtime: turns one described operation into one HTTP exchange and
// hands the answer to the operation's reader. One runtime serves every
// operation of every API area.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/runtime/operation.h"
#include "api/runtime/responses.h"

namespace corvel::api::runtime {

// The operation description submitted to a transport.
struct Operation {
  const OperationSpec* spec = nullptr;
  std::vector<std::string> schemes;  // the operation's own list: {"http"}
  const ParamWriter* params = nullptr;
  std::function<OperationResult<ResponseRecord>(const HttpResponse&, const Consumer&)> reader;
  AuthWriter auth;                            // may be empty
  std::shared_ptr<runtime::Context> context;  // may be null
  std::shared_ptr<HttpSender> client;         // may be null: the runtime's own
};

// Submits described operations.
class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  // The reader's result, or its error record, or the runtime's own failure.
  virtual OperationResult<ResponseRecord> Submit(const Operation& operation) = 0;
};

// Receives each debug block (a request or an answer) in two parts, so that
// the body is not copied: `head`, the request or status line and the header
// lines, each ended by a line feed, and the empty line after them; then
// `body`. The block is the two followed by a line feed.
using DebugWriter = std::function<void(std::string_view head, std::string_view body)>;

// Every request it sends carries "Accept-Encoding: gzip" after the
// operation's own headers: its sender (an HttpConnection) inflates the answer.
class Runtime final : public ClientTransport {
 public:
  // `schemes` empty: each request takes its operation's schemes.
  Runtime(std::string host, std::string base_path, std::vector<std::string> schemes,
          std::shared_ptr<HttpSender> sender);

  std::string Host;
  std::string BasePath;
  std::vector<std::string> Schemes;
  // With Debug on, every request and answer goes to `debug_writer` (nothing
  // is written when no writer is set; the writer does the masking).
  bool Debug = false;
  DebugWriter debug_writer;

  // Registers the body decoder of a media type ("application/json", ...).
  void SetConsumer(std::string media_type, Consumer consumer);
  const std::shared_ptr<HttpSender>& sender() const { return sender_; }

  OperationResult<ResponseRecord> Submit(const Operation& operation) override;

 private:
  std::shared_ptr<HttpSender> sender_;
  std::map<std::string, Consumer, std::less<>> consumers_;
};

// The scheme a request takes from a list: "https" when the list holds it
// and more than one entry, else the first; "http" for an empty list.
std::string PickScheme(const std::vector<std::string>& schemes);

// The media type of a Content-Type value, lower case and without parameters;
// an error for a value that does not parse.
Result<std::string> ParseMediaType(std::string_view value);

// The decoder of a media type that never reads a record: it accepts an
// empty body and fails on any other.
Consumer RecordlessConsumer(std::string media_type);

}  // namespace corvel::api::runtime
