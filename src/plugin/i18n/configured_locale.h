// The locale configured in the host configuration, as the translation set-up reads it.
#pragma once

#include <string>

#include "sdk/halvex/env.h"

namespace corvel::plugin::i18n {

// Opens the host's core configuration with an error handler that ignores
// every error and gives its `Locale` (empty when none is configured or the
// document cannot be read). A missing document is created with its defaults.
std::string ConfiguredLocale(
    const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment());

}  // namespace corvel::plugin::i18n
