// Conversion of failed operations into QuarnError.
#include "clientlib/errors/errors.h"

#include <utility>

namespace corvel::clientlib::errors {

namespace models = api::models;

std::string QuarnError::Error() const {
  if (!Payload) return "null";
  return models::WriteJson(*Payload);
}

platform::Error ToError(const api::runtime::OperationError& error) {
  if (!error.record) return error.failure;
  std::shared_ptr<models::Quarnerror> document = error.record->ErrorPayload();
  if (!document) return platform::Error(error.record->Error());
  // The answer's record shows the status too: the items are the same.
  std::optional<int> status = error.record->StatusCodeField();
  if (status && document->Errors.empty()) {
    // A status the operation does not expect, with a body that is no error
    // document (a record, an empty object): the failure names the status,
    // the body as its message, like a body that does not decode.
    models::QuarnerrorErrorsItems item;
    item.Code = "unexpected_return_value";
    item.Message = std::string(error.record->RawBody());
    item.Target = models::QuarnerrorErrorsItemsTarget{};
    document->Errors = models::QuarnerrorErrors{item};
  }
  if (status && document->Errors.size() == 1 && document->Errors[0] &&
      document->Errors[0]->Code == "unexpected_return_value" && document->Errors[0]->Target) {
    document->Errors[0]->Target->Name = std::to_string(*status);
    document->Errors[0]->Target->Type = "http_code";
  }
  QuarnError converted{std::make_shared<models::Quarnerror>(*document)};
  return platform::Error(converted.Error(), kQuarnErrorKind);
}

bool IsQuarnError(const platform::Error& error) { return error.kind == kQuarnErrorKind; }

std::optional<QuarnError> AsQuarnError(const platform::Error& error) {
  if (!IsQuarnError(error)) return std::nullopt;
  if (error.message == "null") return QuarnError{};
  auto document = std::make_shared<models::Quarnerror>();
  if (!models::ReadJson(error.message, *document).ok()) return std::nullopt;
  return QuarnError{document};
}

}  // namespace corvel::clientlib::errors
