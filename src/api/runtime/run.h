// The one runner behind every operation method of every API area.
//
// Adding an operation is two lines, one in the area's operations.h and one in
// its Client:
//
//   CORVEL_OPERATION(GetKeysID, "GET", "/keys/{id}", kJSON, kJSON, 200, kLists404,
//                    models::Key, fields::PathID)
//   CORVEL_OPERATION_METHOD(GetKeysID)
//
// which gives GetKeysIDParams, GetKeysIDReader, GetKeysIDOK, GetKeysIDNotFound,
// GetKeysIDDefault and Client::GetKeysID. An operation whose success record
// keeps an answer header spells out its ops struct with `success_header`.
#pragma once

#include <memory>
#include <utility>

#include "api/runtime/params.h"
#include "api/runtime/runtime.h"

namespace corvel::api::runtime {

// Describes operation `Op` with the record `params` (absent: one made with the
// defaults) and submits it: the success record, or the error record, or the
// failure of the submission, unchanged.
template <class Op>
OperationResult<Success<Op>> Run(ClientTransport& transport,
                                 const std::shared_ptr<const Formats>& formats,
                                 const typename Op::Params* params, const AuthWriter& auth) {
  typename Op::Params defaults;
  const typename Op::Params& p = params ? *params : defaults;
  Reader<Op> reader{formats};
  Operation operation;
  operation.spec = &Op::kSpec;
  operation.schemes = {"http"};
  operation.params = &p;
  operation.reader = [&reader](const HttpResponse& answer, const Consumer& consumer) {
    return reader.ReadResponse(answer, consumer);
  };
  operation.auth = auth;
  operation.context = p.Context;
  operation.client = p.HTTPClient;
  OperationResult<ResponseRecord> submitted = transport.Submit(operation);
  if (!submitted) return submitted.error();
  return std::static_pointer_cast<Success<Op>>(submitted.value());
}

// Declares the names callers use for operation `Op` of namespace `ops`:
// <Op>Params, <Op>Reader, one record per status word and <Op>Default. A
// record of a status the operation does not list fails to compile when used.
#define CORVEL_OPERATION_NAMES(Op)                                     \
  using Op##Params = ops::Op::Params;                                  \
  using Op##Reader = ::corvel::api::runtime::Reader<ops::Op>;          \
  using Op##OK = ::corvel::api::runtime::Listed<ops::Op, 200>;         \
  using Op##Created = ::corvel::api::runtime::Listed<ops::Op, 201>;    \
  using Op##NoContent = ::corvel::api::runtime::Listed<ops::Op, 204>;  \
  using Op##BadRequest = ::corvel::api::runtime::Listed<ops::Op, 400>; \
  using Op##NotFound = ::corvel::api::runtime::Listed<ops::Op, 404>;   \
  using Op##Default = ::corvel::api::runtime::Default<ops::Op>;

// Declares operation `Op` in namespace `ops` with its names: the ID, method,
// path pattern, answer and request media types, success status, listed error
// statuses (a runtime::Lists value), the success payload type (void: none) and
// the parameter fields in byte order of their names.
#define CORVEL_OPERATION(Op, method, path, produces, consumes, success, lists, PayloadType, ...) \
  namespace ops {                                                                                \
  struct Op {                                                                                    \
    static constexpr ::corvel::api::runtime::OperationSpec kSpec{                                \
        #Op, method, path, produces, consumes, success, ::corvel::api::runtime::lists};          \
    using Payload = PayloadType;                                                                 \
    using Params = ::corvel::api::runtime::Params<Op __VA_OPT__(, ) __VA_ARGS__>;                \
  };                                                                                             \
  }                                                                                              \
  CORVEL_OPERATION_NAMES(Op)

// Declares the group client's method for operation `Op`.
#define CORVEL_OPERATION_METHOD(Op)                                                     \
  ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Success<ops::Op>> Op( \
      const ops::Op::Params* params = nullptr,                                          \
      const ::corvel::api::runtime::AuthWriter& auth = {}) const {                      \
    return ::corvel::api::runtime::Run<ops::Op>(*transport, formats, params, auth);     \
  }

// The same method in two halves, so that only one source file instantiates
// the operation's runner: the declaration in the group client's class, and
// the definition in that source file.
#define CORVEL_OPERATION_METHOD_DECLARATION(Op)                                         \
  ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Success<ops::Op>> Op( \
      const ops::Op::Params* params = nullptr,                                          \
      const ::corvel::api::runtime::AuthWriter& auth = {}) const;
#define CORVEL_OPERATION_METHOD_DEFINITION(Client, Op)                                          \
  ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Success<ops::Op>> Client::Op( \
      const ops::Op::Params* params, const ::corvel::api::runtime::AuthWriter& auth) const {    \
    return ::corvel::api::runtime::Run<ops::Op>(*transport, formats, params, auth);             \
  }

}  // namespace corvel::api::runtime
