// The command road: what the start routine does with anything but a metadata request.
#pragma once

#include <string>
#include <vector>

#include "sdk/plugin/plugin.h"

namespace corvel::sdk::plugin {

// Builds the plug-in context for the plug-in's name, switches the SDK's
// messages to the host's locale and calls plugin.Run with `args` unchanged.
// Returns the status the process should end with: Run's.
int RunCommandRoad(Plugin& plugin, const std::vector<std::string>& args);

}  // namespace corvel::sdk::plugin
