// The core configuration over the host and CF documents.
#include "sdk/halvex/configuration/core_config/repository.h"

#include "sdk/halvex/configuration/config_helpers/helpers.h"

namespace corvel::sdk::configuration::core_config {

// The host store is the base class, built from hx_persistor, and cf_ wraps cf_persistor; both
// stores are handed the same on_error. The base is constructed before cf_ whatever the initializer
// order.
CoreConfigRepository::CoreConfigRepository(std::unique_ptr<Persistor> cf_persistor,
                                           std::unique_ptr<Persistor> hx_persistor,
                                           ErrorHandler on_error)
    : HXConfigStore(std::move(hx_persistor), on_error), cf_(std::move(cf_persistor), on_error) {}

// The reference is to the member store, so it is valid only while this repository lives.
core_config::CFConfig& CoreConfigRepository::CFConfig() { return cf_; }

bool CoreConfigRepository::HasTargetedCF() { return cf_.HasAPIEndpoint(); }

// The && short-circuits, so the host store's CFEETargeted() is read only when the CF store has an
// API endpoint.
bool CoreConfigRepository::HasTargetedCFEE() { return HasTargetedCF() && CFEETargeted(); }

// The host store answers first; the CF store is asked only when the host store says false.
bool CoreConfigRepository::IsLoggedIn() { return HXConfigStore::IsLoggedIn() || cf_.IsLoggedIn(); }

std::string CoreConfigRepository::UserEmail() {
  std::string email = HXConfigStore::UserEmail();
  // An empty host email falls through to the CF store's. When both are empty, the result is "".
  if (!email.empty()) return email;
  return cf_.UserEmail();
}

void CoreConfigRepository::SetSSLDisabled(bool disabled) {
  // Each of these setters writes the same value to both documents, the host first, so that neither
  // document disagrees with the other on it.
  HXConfigStore::SetSSLDisabled(disabled);
  cf_.SetSSLDisabled(disabled);
}

void CoreConfigRepository::SetColorEnabled(const std::string& enabled) {
  HXConfigStore::SetColorEnabled(enabled);
  cf_.SetColorEnabled(enabled);
}

void CoreConfigRepository::SetTrace(const std::string& trace) {
  HXConfigStore::SetTrace(trace);
  cf_.SetTrace(trace);
}

void CoreConfigRepository::SetLocale(const std::string& locale) {
  HXConfigStore::SetLocale(locale);
  cf_.SetLocale(locale);
}

void CoreConfigRepository::UnsetAPI() {
  HXConfigStore::UnsetAPI();
  // Clearing the host's CFEE flag makes HasTargetedCFEE() false through its second operand,
  // whatever the CF store still holds.
  HXConfigStore::SetCFEETargeted(false);
  cf_.UnsetAPI();
}

void CoreConfigRepository::ClearSession() {
  HXConfigStore::ClearSession();
  cf_.ClearSession();
}

std::unique_ptr<ReadWriter> NewCoreConfig(ErrorHandler on_error, const halvex::Environment& env) {
  // Both file paths are derived from the same environment, so a test environment moves both
  // documents together.
  std::string cf_path = config_helpers::CFConfigFilePath(env);
  std::string hx_path = config_helpers::ConfigFilePath(env);
  return NewCoreConfigFromPath(cf_path, hx_path, std::move(on_error));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cf_config_path,
                                                  const std::string& hx_config_path,
                                                  ErrorHandler on_error) {
  // Each DiskPersistor finds its file lazily, at its first load, save or lock.
  return NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(cf_config_path),
                                    std::make_unique<DiskPersistor>(hx_config_path),
                                    std::move(on_error));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> hx_persistor,
                                                       ErrorHandler on_error) {
  return std::make_unique<CoreConfigRepository>(std::move(cf_persistor), std::move(hx_persistor),
                                                std::move(on_error));
}

}  // namespace corvel::sdk::configuration::core_config
