// The core configuration: the host store and the CF store behind one interface.
#pragma once

#include <memory>
#include <string>

#include "sdk/halvex/configuration/core_config/cf_config.h"
#include "sdk/halvex/configuration/core_config/hx_config.h"
#include "sdk/halvex/env.h"

namespace corvel::sdk::configuration::core_config {

// The host store's operations plus the three the repository adds.
class ReadWriter : public virtual HalvexConfig {
 public:
  virtual core_config::CFConfig& CFConfig() = 0;
  // The CF store has an API endpoint.
  virtual bool HasTargetedCF() = 0;
  // HasTargetedCF() and the host store's CFEETargeted().
  virtual bool HasTargetedCFEE() = 0;
};

// The read view that the translation setup takes; the same operations.
using Repository = ReadWriter;

// The repository: the host store (whose operations it offers as its own)
// and the CF store. Operations touching both take the host store's lock
// first and never hold both.
class CoreConfigRepository final : public HXConfigStore, public ReadWriter {
 public:
  CoreConfigRepository(std::unique_ptr<Persistor> cf_persistor,
                       std::unique_ptr<Persistor> hx_persistor, ErrorHandler on_error);

  core_config::CFConfig& CFConfig() override;
  bool HasTargetedCF() override;
  bool HasTargetedCFEE() override;

  // The host store's answer; the CF store's only when that is false/empty.
  bool IsLoggedIn() override;
  std::string UserEmail() override;

  // Both documents, the host one first.
  void SetSSLDisabled(bool disabled) override;
  void SetColorEnabled(const std::string& enabled) override;
  void SetTrace(const std::string& trace) override;
  void SetLocale(const std::string& locale) override;
  void UnsetAPI() override;
  void ClearSession() override;

 private:
  CFConfigStore cf_;
};

// Opens both documents of the configuration folder; nothing is read yet.
std::unique_ptr<ReadWriter> NewCoreConfig(
    ErrorHandler on_error, const halvex::Environment& env = halvex::ProcessEnvironment());
std::unique_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cf_config_path,
                                                  const std::string& hx_config_path,
                                                  ErrorHandler on_error);
std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> hx_persistor,
                                                       ErrorHandler on_error);

}  // namespace corvel::sdk::configuration::core_config
