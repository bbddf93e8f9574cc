// The command road of the start routine (placeholder until the plug-in context lands).
#include "sdk/plugin/command_road.h"

namespace corvel::sdk::plugin {

int RunCommandRoad(Plugin& plugin, const std::vector<std::string>& args) { return 0; }

}  // namespace corvel::sdk::plugin
