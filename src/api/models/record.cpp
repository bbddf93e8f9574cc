// The API's enumeration check and generation code.
#include "api/models/record.h"

namespace corvel::api::models {

// Passes the table's text values to CheckEnum, reporting any failure under key.
ValidationResult OneOf::Test(std::string_view key, std::string_view value) const {
  return CheckEnum(key, kInBody, value, TextValues(table));
}

// Uses the same table's NumberValues, so one table index serves a text member or an integer
// member.
ValidationResult OneOf::Test(std::string_view key, int64_t value) const {
  return CheckEnum(key, kInBody, value, NumberValues(table));
}

// The formats are ignored and the key is empty, so a failure carries no member name.
ValidationResult Validate(const Generation& g, const Formats&) {
  return CheckEnum("", kInBody, g.value, TextValues(kGenerationValues));
}

}  // namespace corvel::api::models
