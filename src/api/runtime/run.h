// The one runner behind every operation method of every API area.
//
// Adding an operation is three lines: one in the area's operations.h, one in
// its Client and one in the source file of the operation's family:
//
//   CORVEL_OPERATION(GetKeysID, "GET", "/keys/{id}", kJSON, kJSON, 200, kLists404,
//                    models::Key, fields::PathID)
//   CORVEL_OPERATION_METHOD(GetKeysID)
//   CORVEL_OPERATION_DEFINITION(GetKeysID)
//
// which gives GetKeysIDParams, GetKeysIDReader, GetKeysIDOK, GetKeysIDNotFound,
// GetKeysIDDefault and Client::GetKeysID. An operation whose success record
// keeps an answer header is declared with CORVEL_OPERATION_KEEPING_HEADER.
//
// The runner of an operation brings in the reader, the response records and
// the record engine for every record the operation writes or reads: a heavy
// piece of code to compile. CORVEL_OPERATION therefore only declares it
// (ops::GetKeysID::Run), and CORVEL_OPERATION_DEFINITION compiles it once, so
// that including a client or calling an operation stays light.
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

// Runs operation `Op`: through its one compiled runner when it has one (an
// operation declared with CORVEL_OPERATION), else right here (an ops struct
// spelled out by hand).
template <class Op>
OperationResult<Success<Op>> Submit(ClientTransport& transport,
                                    const std::shared_ptr<const Formats>& formats,
                                    const typename Op::Params* params, const AuthWriter& auth) {
  if constexpr (requires { Op::Run(transport, formats, params, auth); }) {
    return Op::Run(transport, formats, params, auth);
  } else {
    return Run<Op>(transport, formats, params, auth);
  }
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
  CORVEL_OPERATION_KEEPING_HEADER(Op, {}, method, path, produces, consumes, success, lists,      \
                                  PayloadType __VA_OPT__(, ) __VA_ARGS__)

// The same for an operation whose success record keeps the answer header
// `header` ("Location") besides its payload.
#define CORVEL_OPERATION_KEEPING_HEADER(Op, header, method, path, produces, consumes, success,  \
                                        lists, PayloadType, ...)                                \
  namespace ops {                                                                               \
  struct Op {                                                                                   \
    static constexpr ::corvel::api::runtime::OperationSpec kSpec{                               \
        #Op, method, path, produces, consumes, success, ::corvel::api::runtime::lists, header}; \
    using Payload = PayloadType;                                                                \
    using Params = ::corvel::api::runtime::Params<Op __VA_OPT__(, ) __VA_ARGS__>;               \
    /* Compiled once, by CORVEL_OPERATION_DEFINITION. */                                        \
    static ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Listed<Op, success>> \
    Run(::corvel::api::runtime::ClientTransport& transport,                                     \
        const std::shared_ptr<const ::corvel::api::runtime::Formats>& formats,                  \
        const Params* params, const ::corvel::api::runtime::AuthWriter& auth);                  \
  };                                                                                            \
  }                                                                                             \
  CORVEL_OPERATION_NAMES(Op)

// Compiles the runner of operation `Op`, declared with CORVEL_OPERATION, in
// the area's namespace: once, in the source file of the operation's family.
#define CORVEL_OPERATION_DEFINITION(Op)                                                           \
  ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Success<ops::Op>> ops::Op::Run( \
      ::corvel::api::runtime::ClientTransport& transport,                                         \
      const std::shared_ptr<const ::corvel::api::runtime::Formats>& formats,                      \
      const ops::Op::Params* params, const ::corvel::api::runtime::AuthWriter& auth) {            \
    return ::corvel::api::runtime::Run<ops::Op>(transport, formats, params, auth);                \
  }

// Declares the group client's method for operation `Op`.
#define CORVEL_OPERATION_METHOD(Op)                                                     \
  ::corvel::api::runtime::OperationResult<::corvel::api::runtime::Success<ops::Op>> Op( \
      const ops::Op::Params* params = nullptr,                                          \
      const ::corvel::api::runtime::AuthWriter& auth = {}) const {                      \
    return ::corvel::api::runtime::Submit<ops::Op>(*transport, formats, params, auth);  \
  }

}  // namespace corvel::api::runtime
