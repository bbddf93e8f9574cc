// The validation facility of records: single failures (required, format,
// pattern, enumeration, bounds), the composite failure that a record's
// Validate gives, and the allowed-values tables decoded from their literals.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace corvel::platform::validation {

// Codes of the single failures and of the composite.
inline constexpr int kFormatFailure = 601;
inline constexpr int kRequiredFailure = 602;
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

// The registry of named text formats handed through Validate. The format
// test knows "uuid" (8-4-4-4-12 hexadecimal digits, either letter case); no
// registry entry changes that.
struct Formats {};

// The expressions the record checks of the regional API use (anchored at
// both ends).
inline constexpr std::string_view kUrlPattern =
    R"(^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$)";
inline constexpr std::string_view kNamePattern = "^[A-Za-z][-A-Za-z0-9_]*$";
inline constexpr std::string_view kFlavorNamePattern = R"(^[A-Za-z][-A-Za-z0-9_.]*$)";
inline constexpr std::string_view kCodePattern = "^[a-z]+(_[a-z]+)*$";

// The single tests. Each gives no failure or one failure named `name` in `in`.
// A text that must not be empty.
ValidationResult CheckRequired(std::string_view name, std::string_view in, std::string_view value);
// A value that must be present (a nullable value or list; an empty list is present).
ValidationResult CheckPresent(std::string_view name, std::string_view in, bool present);
// A text that must be of the named format ("uuid").
ValidationResult CheckFormat(std::string_view name, std::string_view in, std::string_view format,
                             std::string_view value, const Formats& formats);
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

// The values of one allowed-values table: texts, or integers of `bits` bits.
struct AllowedValues {
  std::vector<std::string> text;
  std::vector<int64_t> numbers;
};
// Decodes a table's literal, its values as one JSON array in table order:
// texts when `bits` is 0, else integers that fit in `bits` bits. A literal
// that is not such an array gives the decoding error.
Result<AllowedValues> DecodeAllowedValues(std::string_view literal, int bits);

// One table's literal and the width of its integers (0: texts).
struct TableLiteral {
  std::string_view json;
  int bits = 0;
};

// A fixed list of allowed-values tables, built once, in order, from their
// literals on first use; read only afterwards (by the enumeration checks).
class AllowedValueTables {
 public:
  explicit AllowedValueTables(std::vector<TableLiteral> literals);

  // Builds every table once; later calls give the first call's result. A
  // literal that does not decode gives its error and ends the build there.
  Status Build();
  // The values of table `table`, in order; empty for a number outside the
  // list and for a table of the other kind.
  const std::vector<std::string>& Text(int table);
  const std::vector<int64_t>& Numbers(int table);

 private:
  std::vector<TableLiteral> literals_;
  std::vector<AllowedValues> tables_;  // one for each distinct literal
  std::vector<size_t> slots_;          // for each table, its values in tables_
  Status status_;
  std::once_flag built_;
};

}  // namespace corvel::platform::validation
