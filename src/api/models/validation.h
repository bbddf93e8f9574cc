// Validation failures of API records: single failures (codes 605-609) and the
// composite failure (422) that a record's Validate gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::api::models {

// Codes of the single failures and of the composite.
inline constexpr int kPatternFailure = 605;
inline constexpr int kEnumFailure = 606;
inline constexpr int kMultipleFailure = 607;
inline constexpr int kMaxFailure = 608;
inline constexpr int kMinFailure = 609;
inline constexpr int kCompositeFailure = 422;

// The place of every member of a record.
inline constexpr std::string_view kInBody = "body";

// One validation failure. A single failure names a member (`name`, its JSON
// key), the place `in` and carries its message; an enumeration failure also the
// allowed values. A composite failure (code 422, "validation failure list")
// holds its failures in step order.
struct ValidationError {
  int code = 0;
  std::string name;
  std::string in;
  std::string message;
  std::string value;                      // the value tested, in its text form
  std::vector<std::string> allowed;       // enumeration failures: the table, in order
  std::vector<ValidationError> failures;  // composite failures only

  bool IsComposite() const { return code == kCompositeFailure; }
  // A single failure: its message. A composite: "validation failure list:"
  // followed by the text of each failure on a line of its own.
  std::string Text() const;
};

using ValidationResult = std::optional<ValidationError>;

// The registry of named text formats handed through Validate; no check of the
// records consults it.
struct Formats {};

// The four expressions the record checks use (anchored at both ends).
inline constexpr std::string_view kUrlPattern =
    R"(^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$)";
inline constexpr std::string_view kNamePattern = "^[A-Za-z][-A-Za-z0-9_]*$";
inline constexpr std::string_view kFlavorNamePattern = R"(^[A-Za-z][-A-Za-z0-9_.]*$)";
inline constexpr std::string_view kCodePattern = "^[a-z]+(_[a-z]+)*$";

// The single tests. Each gives no failure or one failure named `name` in `in`.
ValidationResult CheckPattern(std::string_view name, std::string_view in, std::string_view value,
                              std::string_view expression);
ValidationResult CheckEnum(std::string_view name, std::string_view in, std::string_view value,
                           const std::vector<std::string>& allowed);
ValidationResult CheckEnum(std::string_view name, std::string_view in, int64_t value,
                           const std::vector<int64_t>& allowed);
ValidationResult CheckMinimum(std::string_view name, std::string_view in, int64_t value,
                              int64_t minimum);
ValidationResult CheckMaximum(std::string_view name, std::string_view in, int64_t value,
                              int64_t maximum);
// The value, taken as a double and divided by `factor`, must be whole.
ValidationResult CheckMultipleOf(std::string_view name, std::string_view in, int64_t value,
                                 int64_t factor);

// Joins failures into one composite failure; none when `failures` is empty.
ValidationResult Composite(std::vector<ValidationError> failures);

// A nested result seen from its holder under `key` (a member key or a list
// index): a single failure without a name takes `key` as its name and gets it
// put in front of its message; anything else passes unchanged.
ValidationError NameNested(ValidationError failure, std::string_view key);

}  // namespace corvel::api::models
