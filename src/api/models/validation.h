// Validation failures of API records, as the platform's validation facility
// gives them: single failures (codes 605-609) and the composite failure (422)
// that a record's Validate gives.
#pragma once

#include "platform/validation.h"

namespace corvel::api::models {

using platform::validation::CheckEnum;
using platform::validation::CheckMaximum;
using platform::validation::CheckMinimum;
using platform::validation::CheckMultipleOf;
using platform::validation::CheckPattern;
using platform::validation::Composite;
using platform::validation::Formats;
using platform::validation::kCodePattern;
using platform::validation::kCompositeFailure;
using platform::validation::kEnumFailure;
using platform::validation::kFlavorNamePattern;
using platform::validation::kInBody;
using platform::validation::kMaxFailure;
using platform::validation::kMinFailure;
using platform::validation::kMultipleFailure;
using platform::validation::kNamePattern;
using platform::validation::kPatternFailure;
using platform::validation::kUrlPattern;
using platform::validation::NameNested;
using platform::validation::ValidationError;
using platform::validation::ValidationResult;

}  // namespace corvel::api::models
