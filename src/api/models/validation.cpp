// Single validation tests and the composite failure of the records.
#include "api/models/validation.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/regex.h"

namespace corvel::api::models {
namespace {

// Builds a failure without nested failures or allowed values. Callers fill in allowed themselves
// where it applies.
ValidationError Single(int code, std::string_view name, std::string_view in, std::string value,
                       std::string message) {
  ValidationError e;
  e.code = code;
  e.name = std::string(name);
  e.in = std::string(in);
  e.value = std::move(value);
  e.message = std::move(message);
  return e;
}

// Starts every message, e.g. Lead("capacity", "body") gives "capacity in body".
std::string Lead(std::string_view name, std::string_view in) {
  std::string s(name);
  s += " in ";
  s += in;
  return s;
}

// Compiled once per expression; the record checks use four.
const platform::Regex& Compiled(std::string_view expression) {
  // Guards the cache, so that callers on several threads can share one compiled expression.
  static std::mutex mu;
  // std::less<> lets find take the string_view directly, without building a string for each
  // lookup.
  static std::map<std::string, std::unique_ptr<platform::Regex>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(expression);
  // The first request compiles and stores the expression. Entries are never removed, so the
  // returned reference stays valid.
  if (it == cache.end()) {
    it =
        cache.emplace(std::string(expression), std::make_unique<platform::Regex>(expression)).first;
  }
  return *it->second;
}

// Joins values with single spaces inside brackets, e.g. {10, 20} gives "[10 20]" and {"a", "b"}
// gives "[a b]".
template <class T>
std::string Bracketed(const std::vector<T>& values) {
  std::string s = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) s += ' ';
    if constexpr (std::is_same_v<T, std::string>)
      s += values[i];
    else
      s += std::to_string(values[i]);
  }
  return s + "]";
}

}  // namespace

std::string ValidationError::Text() const {
  // A composite with no failures yields its message alone. Otherwise each failure follows on its
  // own line, nested ones expanded in turn.
  if (!IsComposite() || failures.empty()) return message;
  std::string s = message + ":";
  for (const auto& f : failures) s += "\n" + f.Text();
  return s;
}

ValidationResult CheckPattern(std::string_view name, std::string_view in, std::string_view value,
                              std::string_view expression) {
  const platform::Regex& re = Compiled(expression);
  // An expression that does not compile fails every value. PartialMatch accepts a match anywhere
  // in the value unless the expression anchors itself.
  if (re.ok() && re.PartialMatch(value)) return std::nullopt;
  return Single(kPatternFailure, name, in, std::string(value),
                Lead(name, in) + " should match '" + std::string(expression) + "'");
}

ValidationResult CheckEnum(std::string_view name, std::string_view in, std::string_view value,
                           const std::vector<std::string>& allowed) {
  // Exact, case-sensitive comparison. An empty allowed list rejects every value.
  for (const auto& a : allowed) {
    if (a == value) return std::nullopt;
  }
  ValidationError e = Single(kEnumFailure, name, in, std::string(value),
                             Lead(name, in) + " should be one of " + Bracketed(allowed));
  e.allowed = allowed;
  return e;
}

ValidationResult CheckEnum(std::string_view name, std::string_view in, int64_t value,
                           const std::vector<int64_t>& allowed) {
  for (int64_t a : allowed) {
    if (a == value) return std::nullopt;
  }
  ValidationError e = Single(kEnumFailure, name, in, std::to_string(value),
                             Lead(name, in) + " should be one of " + Bracketed(allowed));
  // Stores the allowed numbers as text, so both enum checks leave the same kind of allowed list.
  for (int64_t a : allowed) e.allowed.push_back(std::to_string(a));
  return e;
}

ValidationResult CheckMinimum(std::string_view name, std::string_view in, int64_t value,
                              int64_t minimum) {
  // Both bounds are inclusive: with minimum 10, a value of 10 passes and 9 fails.
  if (value >= minimum) return std::nullopt;
  return Single(kMinFailure, name, in, std::to_string(value),
                Lead(name, in) + " should be greater than or equal to " + std::to_string(minimum));
}

ValidationResult CheckMaximum(std::string_view name, std::string_view in, int64_t value,
                              int64_t maximum) {
  if (value <= maximum) return std::nullopt;
  return Single(kMaxFailure, name, in, std::to_string(value),
                Lead(name, in) + " should be less than or equal to " + std::to_string(maximum));
}

ValidationResult CheckMultipleOf(std::string_view name, std::string_view in, int64_t value,
                                 int64_t factor) {
  // A factor of 0 fails every value. Otherwise the quotient must be whole, e.g. 12 over 4 gives
  // 3.0 and passes, while 10 over 4 gives 2.5 and fails.
  if (factor != 0) {
    double quotient = static_cast<double>(value) / static_cast<double>(factor);
    if (quotient == std::trunc(quotient)) return std::nullopt;
  }
  return Single(kMultipleFailure, name, in, std::to_string(value),
                Lead(name, in) + " should be a multiple of " + std::to_string(factor));
}

ValidationResult Composite(std::vector<ValidationError> failures) {
  // No failures yields no error, so callers may pass their collected list unconditionally.
  if (failures.empty()) return std::nullopt;
  ValidationError e;
  e.code = kCompositeFailure;
  e.message = "validation failure list";
  e.failures = std::move(failures);
  return e;
}

ValidationError NameNested(ValidationError failure, std::string_view key) {
  // Named failures and composites come back unchanged. For an unnamed one, the message began with
  // the empty name, e.g. " in body should be greater than or equal to 10", and key "capacity"
  // turns it into "capacity in body should be greater than or equal to 10".
  if (failure.IsComposite() || !failure.name.empty()) return failure;
  failure.name = std::string(key);
  failure.message = std::string(key) + failure.message;
  return failure;
}

}  // namespace corvel::api::models
