// The plug-in object that the SDK's start routine drives.
#pragma once

#include <string>
#include <vector>

#include "sdk/plugin/plugin.h"

namespace corvel::plugin {

inline constexpr std::string_view kPluginName = "corvel";
inline constexpr sdk::plugin::VersionType kPluginVersion{0, 1, 3};
inline constexpr sdk::plugin::VersionType kMinCliVersion{0, 6, 4};

class QuarnCliPlugin : public sdk::plugin::Plugin {
 public:
  // Name "corvel", version 0.1.3, minimum host version 0.6.4, the namespace
  // "cv" and the registered commands (made anew at each call); SDKVersion
  // 0.0.0, which the start routine overwrites.
  sdk::plugin::PluginMetadata GetMetadata() override;
  // "corvel", as GetMetadata gives it, without building the command records.
  std::string Name() override { return std::string(kPluginName); }

  // Runs one command: `args` holds the command name first (run.cpp).
  int Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) override;
};

}  // namespace corvel::plugin
