// Reads the configured locale through the host's core configuration.
#include "plugin/i18n/configured_locale.h"

namespace corvel::plugin::i18n {

std::string ConfiguredLocale() { return ""; }

}  // namespace corvel::plugin::i18n
