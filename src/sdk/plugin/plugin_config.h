// A plug-in's own key/value settings: "config.json" in the plug-in's folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"
#include "sdk/halvex/configuration/persistor.h"

namespace corvel::sdk::plugin {

// A stored value of another kind than the getter asked for.
struct PluginConfigInvalidTypeError {
  std::string Key;
  std::string ExpectedType;  // "string", "bool", "int", "[]string", ...
  platform::json::Value Value;

  // "plugin config: invalid type of value for key '<key>', expected type
  // <type>, but got <kind>", the kind in the host's words ("float64", ...).
  std::string Message() const;
  platform::Error ToError() const { return platform::Error(Message()); }
};

// A getter's answer: the converted value, or the fallback and the error.
template <class T>
struct Got {
  T value;
  std::optional<PluginConfigInvalidTypeError> error;
};

using JsonMap = std::map<std::string, platform::json::Value>;

// The key map as a document: written as one object, keys sorted, two-blank
// indentation; reading adds the object's keys.
class PluginData : public configuration::DataInterface {
 public:
  platform::Result<std::string> Marshal() const override;
  platform::Status Unmarshal(std::string_view bytes) override;
  JsonMap map;
};

class PluginConfig {
 public:
  virtual ~PluginConfig() = default;
  virtual platform::Status Erase(const std::string& key) = 0;
  // False when the key is absent or holds null.
  virtual bool Exists(const std::string& key) = 0;
  // Null when absent.
  virtual platform::json::Value Get(const std::string& key) = 0;
  virtual Got<bool> GetBool(const std::string& key) = 0;
  virtual Got<bool> GetBoolWithDefault(const std::string& key, bool fallback) = 0;
  virtual Got<double> GetFloat(const std::string& key) = 0;
  virtual Got<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual Got<double> GetFloatWithDefault(const std::string& key, double fallback) = 0;
  virtual Got<int32_t> GetInt(const std::string& key) = 0;
  virtual Got<std::vector<int32_t>> GetIntSlice(const std::string& key) = 0;
  virtual Got<int32_t> GetIntWithDefault(const std::string& key, int32_t fallback) = 0;
  virtual Got<std::string> GetString(const std::string& key) = 0;
  // The stored object unchanged (an Object value); an empty object when missing.
  virtual Got<platform::json::Value> GetStringMap(const std::string& key) = 0;
  virtual Got<std::map<std::string, std::string>> GetStringMapString(const std::string& key) = 0;
  virtual Got<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual Got<std::string> GetStringWithDefault(const std::string& key,
                                                const std::string& fallback) = 0;
  virtual platform::json::Value GetWithDefault(const std::string& key,
                                               const platform::json::Value& fallback) = 0;
  // Stores the value and saves the file; a save failure reads
  // "Unable to save plugin config: <cause>".
  virtual platform::Status Set(const std::string& key, const platform::json::Value& value) = 0;
};

// Called once when the file cannot be loaded (it exists but cannot be read
// or decoded, or it cannot be created); the plug-in context stops the
// process with the error's text and status 2. A store whose load failed
// never saves, so the file is not overwritten.
using PluginConfigLoadErrorHandler = std::function<void(const platform::Error&)>;

class PluginConfigStore : public PluginConfig {
 public:
  PluginConfigStore(std::unique_ptr<configuration::Persistor> persistor,
                    PluginConfigLoadErrorHandler on_load_error);

  platform::Status Erase(const std::string& key) override;
  bool Exists(const std::string& key) override;
  platform::json::Value Get(const std::string& key) override;
  Got<bool> GetBool(const std::string& key) override;
  Got<bool> GetBoolWithDefault(const std::string& key, bool fallback) override;
  Got<double> GetFloat(const std::string& key) override;
  Got<std::vector<double>> GetFloatSlice(const std::string& key) override;
  Got<double> GetFloatWithDefault(const std::string& key, double fallback) override;
  Got<int32_t> GetInt(const std::string& key) override;
  Got<std::vector<int32_t>> GetIntSlice(const std::string& key) override;
  Got<int32_t> GetIntWithDefault(const std::string& key, int32_t fallback) override;
  Got<std::string> GetString(const std::string& key) override;
  Got<platform::json::Value> GetStringMap(const std::string& key) override;
  Got<std::map<std::string, std::string>> GetStringMapString(const std::string& key) override;
  Got<std::vector<std::string>> GetStringSlice(const std::string& key) override;
  Got<std::string> GetStringWithDefault(const std::string& key,
                                        const std::string& fallback) override;
  platform::json::Value GetWithDefault(const std::string& key,
                                       const platform::json::Value& fallback) override;
  platform::Status Set(const std::string& key, const platform::json::Value& value) override;
  // The stored list unchanged (an Array value); not part of PluginConfig.
  Got<platform::json::Value> GetSlice(const std::string& key);

 private:
  void Init();
  platform::Status Change(const std::function<void(JsonMap&)>& change);

  PluginData data_;
  std::unique_ptr<configuration::Persistor> persistor_;
  std::once_flag init_once_;
  bool load_failed_ = false;
  std::shared_mutex lock_;
  PluginConfigLoadErrorHandler on_load_error_;
};

// A store over the file at `path`; nothing is read until the first operation.
std::unique_ptr<PluginConfigStore> LoadPluginConfigFromPath(
    const std::string& path, PluginConfigLoadErrorHandler on_load_error);

}  // namespace corvel::sdk::plugin
