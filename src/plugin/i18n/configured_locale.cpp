// Reads the configured locale through the host's core configuration.
#include "plugin/i18n/configured_locale.h"

#include "sdk/halvex/configuration/core_config/repository.h"

namespace corvel::plugin::i18n {

std::string ConfiguredLocale(const sdk::halvex::Environment& env) {
  // Errors are ignored: an unreadable document leaves the locale empty and the
  // operating system decides.
  auto config = sdk::configuration::core_config::NewCoreConfig([](const platform::Error&) {}, env);
  return config->Locale();
}

}  // namespace corvel::plugin::i18n
