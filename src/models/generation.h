// The generation code of a resource, as the regions client's records know it.
#pragma once

#include "platform/record.h"
#include "platform/validation.h"

namespace corvel::client::models {

// A text whose allowed values are "gt" and "gc".
struct Generation : platform::record::EnumText {
  using EnumText::EnumText;
};

// The value must be one of the generation table's values, exactly; tested
// under an empty name with no unset test, and given as a single failure.
platform::validation::ValidationResult Validate(const Generation& generation,
                                                const platform::validation::Formats& formats = {});

}  // namespace corvel::client::models
