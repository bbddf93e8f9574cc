// Errors as values: Result<T> holds a value or an Error, Status an Error or nothing.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace corvel::platform {

// An error travelling up the layers. `message` is the text a user may see;
// `kind` lets a caller tell errors apart without parsing text.
struct Error {
  std::string message;
  int kind = 0;  // 0: plain; layers define their own small numbers where they need them

  Error() = default;
  explicit Error(std::string msg, int k = 0) : message(std::move(msg)), kind(k) {}
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}   // NOLINT(google-explicit-constructor)
  Result(Error error) : v_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { assert(!ok()); return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { assert(failed_); return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace corvel::platform
