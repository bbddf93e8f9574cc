// The typed response records of every operation, the reader that picks one
// by status, and the result/error pair that operation methods give back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "api/models/quarnerror.h"
#include "api/runtime/operation.h"
#include "api/runtime/record_codec.h"

namespace corvel::api::runtime {

// Every response record. The two contract fields, `Payload` holding an error
// document and `_statusCode`, are reached through ErrorPayload and
// StatusCodeField so that error conversion serves every operation alike.
class ResponseRecord {
 public:
  virtual ~ResponseRecord() = default;
  // "[GET /vpcs][500] GetVpcs default  {...}"
  virtual std::string Error() const = 0;
  // The record's status: its listed status, or `_statusCode` of a catch-all record.
  virtual int status() const = 0;
  // `Payload` when it is an error document, else nullptr.
  virtual std::shared_ptr<models::Quarnerror> ErrorPayload() const { return nullptr; }
  // `_statusCode`, present on the catch-all records only.
  virtual std::optional<int> StatusCodeField() const { return std::nullopt; }
  // The answer's body as received, kept by the catch-all records only.
  virtual std::string_view RawBody() const { return {}; }
  // Fills the record from the answer (used by the reader only).
  virtual Status readResponse(const HttpResponse& answer, const Consumer& consumer,
                              const Formats* formats) = 0;
};

// What an operation gives back instead of its success record: a typed error
// record (listed 400/404 or the catch-all), or a failure of the runtime, the
// transport, the deadline or the decoder.
struct OperationError {
  std::shared_ptr<ResponseRecord> record;
  platform::Error failure;  // meaningful when record is null

  std::string Error() const { return record ? record->Error() : failure.message; }
  // The error record as type R, or null when it is another record or a failure.
  template <class R>
  std::shared_ptr<R> As() const {
    return std::dynamic_pointer_cast<R>(record);
  }
};

// The success record of an operation, or its error.
template <class T>
class [[nodiscard]] OperationResult {
 public:
  OperationResult(std::shared_ptr<T> value) : value_(std::move(value)) {}             // NOLINT
  OperationResult(OperationError error) : error_(std::move(error)), failed_(true) {}  // NOLINT
  OperationResult(platform::Error failure)                                            // NOLINT
      : error_{nullptr, std::move(failure)}, failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::shared_ptr<T>& value() const { return value_; }
  T* operator->() const { return value_.get(); }
  const OperationError& error() const { return error_; }

 private:
  std::shared_ptr<T> value_;
  OperationError error_;
  bool failed_ = false;
};

// The name part of error texts: the ID with a lower first letter and "ACL"
// and "ID" written "Acl" and "Id" ("GetVpcsIDTags" -> "getVpcsIdTags").
std::string LowerOperationName(std::string_view id);
// "[" method " " path "][" status "] "
std::string ErrorTextHead(const OperationSpec& spec, int status);
// The word that follows the name part for a listed status: "OK", "Created", ...
std::string_view StatusWord(int status);

// Reads an answer body into `payload` with `consumer`.
template <class P>
class TargetOf final : public DecodeTarget {
 public:
  explicit TargetOf(P& record) : record_(record) {}
  Status ReadJSON(const platform::json::Value& value) override {
    return RecordCodec<P>::Read(value, record_);
  }
  TextRead ReadJSONText(std::string_view text, platform::json::ParseOptions options) override {
    platform::json::Reader in(text, options);
    TextRead read;
    read.object = in.Peek() == platform::json::Token::kObject;
    // Read into a copy, kept only when the whole text is JSON: a syntax
    // error leaves the record as it was, as with a value that never parsed.
    P fresh = record_;
    read.decoded = RecordCodec<P>::Read(in, fresh);
    read.syntax = in.Finish();
    if (read.syntax.ok()) record_ = std::move(fresh);
    return read;
  }
  const std::type_info& type() const override { return typeid(P); }

 protected:
  void* address() override { return &record_; }

 private:
  P& record_;
};

template <class P>
Status DecodeBody(const HttpResponse& answer, const Consumer& consumer, P& payload) {
  if (!consumer) return Status(Error("no body decoder", kBadAnswer));
  TargetOf<P> target(payload);
  return consumer(answer.body, target);
}

namespace detail {

template <class P>
struct PayloadBase {
  std::shared_ptr<P> Payload;

 protected:
  Status ReadPayload(const HttpResponse& answer, const Consumer& consumer) {
    Payload = std::make_shared<P>();
    return DecodeBody(answer, consumer, *Payload);
  }
  std::string PayloadText() const { return "  " + (Payload ? Describe(*Payload) : "null"); }
  std::shared_ptr<models::Quarnerror> ErrorDocument() const {
    if constexpr (std::is_same_v<P, models::Quarnerror>) return Payload;
    return nullptr;
  }
};

template <>
struct PayloadBase<void> {
 protected:
  Status ReadPayload(const HttpResponse&, const Consumer&) { return {}; }
  std::string PayloadText() const { return " "; }
  std::shared_ptr<models::Quarnerror> ErrorDocument() const { return nullptr; }
};

// The answer header a success record keeps (compute images keep "Location").
struct LocationBase {
  std::string Location;
};
struct NoHeaderBase {};

}  // namespace detail

template <class Op, int S>
constexpr bool Lists() {
  return S == Op::kSpec.success || (S == 400 && Op::kSpec.lists400()) ||
         (S == 404 && Op::kSpec.lists404());
}

template <class Op, int S>
using ListedPayload =
    std::conditional_t<S == Op::kSpec.success, typename Op::Payload, models::Quarnerror>;

template <class Op, int S>
constexpr bool KeepsHeader() {
  return S == Op::kSpec.success && !Op::kSpec.success_header.empty();
}

// The record of a status that the operation lists. The success record's
// payload is `Op::Payload` (void: a record without Payload); every other
// listed record carries the error document.
template <class Op, int S>
class Listed final
    : public ResponseRecord,
      public detail::PayloadBase<ListedPayload<Op, S>>,
      public std::conditional_t<KeepsHeader<Op, S>(), detail::LocationBase, detail::NoHeaderBase> {
  static_assert(Lists<Op, S>(), "the operation does not list this status");
  using Base = detail::PayloadBase<ListedPayload<Op, S>>;

 public:
  std::string Error() const override {
    return ErrorTextHead(Op::kSpec, S) + LowerOperationName(Op::kSpec.id) +
           std::string(StatusWord(S)) + Base::PayloadText();
  }
  int status() const override { return S; }
  std::shared_ptr<models::Quarnerror> ErrorPayload() const override {
    return Base::ErrorDocument();
  }
  Status readResponse(const HttpResponse& answer, const Consumer& consumer,
                      const Formats*) override {
    if constexpr (KeepsHeader<Op, S>()) {
      const std::string* h = answer.Header(Op::kSpec.success_header);
      this->Location = h ? *h : std::string();
    }
    return Base::ReadPayload(answer, consumer);
  }
};

// The catch-all record of every status the operation does not list.
template <class Op>
class Default final : public ResponseRecord {
 public:
  explicit Default(int code) : _statusCode(code) {}

  int _statusCode;
  std::shared_ptr<models::Quarnerror> Payload;

  int Code() const { return _statusCode; }
  std::string Error() const override {
    return ErrorTextHead(Op::kSpec, _statusCode) + std::string(Op::kSpec.id) + " default  " +
           (Payload ? Describe(*Payload) : "null");
  }
  int status() const override { return _statusCode; }
  std::shared_ptr<models::Quarnerror> ErrorPayload() const override { return Payload; }
  std::optional<int> StatusCodeField() const override { return _statusCode; }
  std::string_view RawBody() const override { return raw_body_; }
  Status readResponse(const HttpResponse& answer, const Consumer& consumer,
                      const Formats*) override {
    raw_body_ = answer.body;
    Payload = std::make_shared<models::Quarnerror>();
    return DecodeBody(answer, consumer, *Payload);
  }

 private:
  std::string raw_body_;
};

template <class Op>
using Success = Listed<Op, Op::kSpec.success>;

// Turns an answer's status into exactly one response record: the success
// record as the result, a listed 400/404 or the catch-all as the error.
template <class Op>
struct Reader {
  std::shared_ptr<const Formats> formats;

  OperationResult<ResponseRecord> ReadResponse(const HttpResponse& answer,
                                               const Consumer& consumer) const {
    const int s = answer.status_code;
    if (s == Op::kSpec.success)
      return Fill(std::make_shared<Success<Op>>(), answer, consumer, true);
    if constexpr (Op::kSpec.lists400()) {
      if (s == 400) return Fill(std::make_shared<Listed<Op, 400>>(), answer, consumer, false);
    }
    if constexpr (Op::kSpec.lists404()) {
      if (s == 404) return Fill(std::make_shared<Listed<Op, 404>>(), answer, consumer, false);
    }
    return Fill(std::make_shared<Default<Op>>(s), answer, consumer, false);
  }

 private:
  OperationResult<ResponseRecord> Fill(std::shared_ptr<ResponseRecord> record,
                                       const HttpResponse& answer, const Consumer& consumer,
                                       bool success) const {
    if (Status st = record->readResponse(answer, consumer, formats.get()); !st) {
      return OperationError{nullptr, st.error()};
    }
    if (success) return record;
    return OperationError{std::move(record), {}};
  }
};

}  // namespace corvel::api::runtime
