// Operation errors: the API's error document as an error value, and the
// conversion of whatever an operation method gave back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/models/quarnerror.h"
#include "api/runtime/responses.h"
#include "platform/result.h"

namespace corvel::clientlib::errors {

// platform::Error::kind of an error that carries an API error document; its
// message is QuarnError::Error(), from which AsQuarnError gets the document back.
inline constexpr int kQuarnErrorKind = 820;

// An error answer of the API: its error document.
struct QuarnError {
  std::shared_ptr<api::models::Quarnerror> Payload;

  // The document as compact JSON; "null" when absent.
  std::string Error() const;
};

// Converts an operation's error: a record whose Payload is an error document
// becomes a QuarnError (kind kQuarnErrorKind) with a copy of the document;
// when the document holds exactly one item of code "unexpected_return_value"
// and the record is a catch-all record, the status is first written into that
// item's target (name: the status in decimal, type "http_code"), when it has
// one. A catch-all record whose document holds no item at all (the body was
// no error document) gets such an item first, the raw body as its message, so
// that the failure names the status. Any other error (transport, deadline,
// decoding) passes unchanged.
platform::Error ToError(const api::runtime::OperationError& error);

// No error for a success; else ToError of its error.
template <class T>
platform::Status ToError(const api::runtime::OperationResult<T>& result) {
  if (result.ok()) return {};
  return ToError(result.error());
}

bool IsQuarnError(const platform::Error& error);
// The QuarnError that `error` carries; none for any other error.
std::optional<QuarnError> AsQuarnError(const platform::Error& error);

}  // namespace corvel::clientlib::errors
