// Single validation tests, the composite failure and the table literals.
#include "platform/validation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/json.h"
#include "platform/json_reader.h"
#include "platform/regex.h"

namespace corvel::platform::validation {
namespace {

// Every caller here passes a message that already begins with Lead's text, so the message is
// stored whole.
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

// Gives "name in place"; with an empty name the text starts with a blank, which NameNested can
// later fill with a key.
std::string Lead(std::string_view name, std::string_view in) {
  std::string s(name);
  s += " in ";
  s += in;
  return s;
}

// Compiled once per expression; the record checks use four.
const platform::Regex& Compiled(std::string_view expression) {
  // Entries are never removed and each Regex sits behind a unique_ptr, so the returned reference
  // stays valid after the lock is released and while other expressions are added; std::less<> lets
  // find take the string_view without building a string.
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<platform::Regex>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(expression);
  if (it == cache.end()) {
    it =
        cache.emplace(std::string(expression), std::make_unique<platform::Regex>(expression)).first;
  }
  return *it->second;
}

// Values separated by single blanks inside brackets: {"a", "b"} gives "[a b]" and {1, 2} gives "[1
// 2]".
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
  // A composite without failures shows only its message; nested composites expand by recursion,
  // each failure's text starting on a new line.
  if (!IsComposite() || failures.empty()) return message;
  std::string s = message + ":";
  for (const auto& f : failures) s += "\n" + f.Text();
  return s;
}

ValidationResult CheckRequired(std::string_view name, std::string_view in, std::string_view value) {
  if (!value.empty()) return std::nullopt;
  return Single(kRequiredFailure, name, in, "", Lead(name, in) + " is required");
}

ValidationResult CheckPresent(std::string_view name, std::string_view in, bool present) {
  if (present) return std::nullopt;
  return Single(kRequiredFailure, name, in, "", Lead(name, in) + " is required");
}

ValidationResult CheckFormat(std::string_view name, std::string_view in, std::string_view format,
                             std::string_view value, const Formats&) {
  static constexpr std::string_view kUuid =
      "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$";
  // Only the format "uuid" can pass, so any other format name fails every value; PartialMatch
  // suffices because the expression is anchored at both ends.
  if (format == "uuid" && Compiled(kUuid).PartialMatch(value)) return std::nullopt;
  return Single(kFormatFailure, name, in, std::string(value),
                Lead(name, in) + " must be of type " + std::string(format) + ": \"" +
                    std::string(value) + "\"");
}

ValidationResult CheckPattern(std::string_view name, std::string_view in, std::string_view value,
                              std::string_view expression) {
  const platform::Regex& re = Compiled(expression);
  // An expression that did not compile fails every value instead of matching any.
  if (re.ok() && re.PartialMatch(value)) return std::nullopt;
  return Single(kPatternFailure, name, in, std::string(value),
                Lead(name, in) + " should match '" + std::string(expression) + "'");
}

ValidationResult CheckEnum(std::string_view name, std::string_view in, std::string_view value,
                           const std::vector<std::string>& allowed) {
  for (const auto& a : allowed) {
    if (a == value) return std::nullopt;
  }
  ValidationError e = Single(kEnumFailure, name, in, std::string(value),
                             Lead(name, in) + " should be one of " + Bracketed(allowed));
  // The failure carries the allowed list in its table order.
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
  // Numeric tables are recorded in text form, so both overloads fill `allowed` the same way.
  for (int64_t a : allowed) e.allowed.push_back(std::to_string(a));
  return e;
}

ValidationResult CheckMinimum(std::string_view name, std::string_view in, int64_t value,
                              int64_t minimum) {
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
  // A zero factor always fails; otherwise the quotient must be whole: 12 by 4 gives 3 and passes,
  // 10 by 4 gives 2.5 and fails.
  if (factor != 0) {
    double quotient = static_cast<double>(value) / static_cast<double>(factor);
    if (quotient == std::trunc(quotient)) return std::nullopt;
  }
  return Single(kMultipleFailure, name, in, std::to_string(value),
                Lead(name, in) + " should be a multiple of " + std::to_string(factor));
}

ValidationResult Composite(std::vector<ValidationError> failures) {
  // No failures give no result at all, not a composite with an empty list.
  if (failures.empty()) return std::nullopt;
  ValidationError e;
  e.code = kCompositeFailure;
  e.message = "validation failure list";
  e.failures = std::move(failures);
  return e;
}

ValidationError NameNested(ValidationError failure, std::string_view key) {
  // Only unnamed single failures change: one made with an empty name reads " in body is required",
  // and key "id" turns it into name "id" with "id in body is required".
  if (failure.IsComposite() || !failure.name.empty()) return failure;
  failure.name = std::string(key);
  failure.message = std::string(key) + failure.message;
  return failure;
}

// Read with the pull reader, without a value tree: the program decodes
// every literal at each start. A text that is not JSON gives Parse's error.
Result<AllowedValues> DecodeAllowedValues(std::string_view literal, int bits) {
  json::Reader in(literal);
  AllowedValues values;
  // Room for every value at once (a comma inside a text only adds room).
  const size_t room = std::count(literal.begin(), literal.end(), ',') + 1;
  // For the literal ["a","b"] the one comma gives room 2; only the list of the wanted kind is
  // reserved.
  if (bits == 0)
    values.text.reserve(room);
  else
    values.numbers.reserve(room);
  // A literal that is not an array is first skipped to its end, so text that is no JSON at all
  // reports the reader's error rather than the not-a-list one.
  if (in.Peek() != json::Token::kArray) {
    in.Skip();
    if (auto done = in.Finish(); !done) return done.error();
    return Error("allowed values: the literal is not a list");
  }
  in.BeginArray();
  while (in.NextItem()) {
    const json::Token next = in.Peek();
    // On a reader error the loop stops and Finish below returns that error.
    if (next == json::Token::kError) break;
    if (bits == 0) {
      if (next != json::Token::kString) return Error("allowed values: a value is not text");
      in.ReadString(values.text.emplace_back());
    } else {
      const json::Value item = in.ReadValue();
      if (in.failed()) break;
      // ToInt rejects a number that does not fit in `bits` bits, and its error ends the decoding.
      auto n = json::ToInt(item, bits);
      if (!n.ok()) return n.error();
      values.numbers.push_back(*n);
    }
  }
  if (auto done = in.Finish(); !done) return done.error();
  return values;
}

AllowedValueTables::AllowedValueTables(std::vector<TableLiteral> literals)
    : literals_(std::move(literals)) {}

Status AllowedValueTables::Build() {
  // call_once makes concurrent first calls wait for one build, and every later call returns the
  // status that build left.
  std::call_once(built_, [this] {
    // Tables of the same values share a literal: it is decoded once, and
    // the tables that repeat it read the first one's values.
    std::vector<size_t> decoded;  // the literal of each table in tables_
    decoded.reserve(literals_.size());
    tables_.reserve(literals_.size());
    slots_.reserve(literals_.size());
    for (size_t i = 0; i < literals_.size(); ++i) {
      const TableLiteral& literal = literals_[i];
      // decoded grows together with tables_, so a match's position in decoded is also its index in
      // tables_: literals A, B, A give tables_ {A, B} and slots_ {0, 1, 0}.
      auto same = std::find_if(decoded.begin(), decoded.end(), [&](size_t j) {
        return literals_[j].bits == literal.bits && literals_[j].json == literal.json;
      });
      if (same != decoded.end()) {
        slots_.push_back(same - decoded.begin());
        continue;
      }
      auto values = DecodeAllowedValues(literal.json, literal.bits);
      // A failing literal stops the build with slots_ covering only the tables before it, so Text
      // and Numbers give empty lists for it and for every later table.
      if (!values.ok()) {
        status_ = values.error();
        return;
      }
      slots_.push_back(tables_.size());
      decoded.push_back(i);
      tables_.push_back(std::move(*values));
    }
  });
  return status_;
}

const std::vector<std::string>& AllowedValueTables::Text(int table) {
  static const std::vector<std::string> kNone;
  (void)Build();
  // The first lookup has already built the tables; a failed build simply leaves fewer slots, so
  // any table past them falls to the empty list.
  if (table < 0 || static_cast<size_t>(table) >= slots_.size()) return kNone;
  return tables_[slots_[table]].text;
}

const std::vector<int64_t>& AllowedValueTables::Numbers(int table) {
  static const std::vector<int64_t> kNone;
  (void)Build();
  if (table < 0 || static_cast<size_t>(table) >= slots_.size()) return kNone;
  // A table of texts has an empty numbers list, so it reads as empty here.
  return tables_[slots_[table]].numbers;
}

}  // namespace corvel::platform::validation
