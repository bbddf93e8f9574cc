// Runs one command of the namespace through the command-line application.
#include "plugin/quarn_cli_plugin.h"

namespace corvel::plugin {

// Not written yet: the command-line application takes over here.
void QuarnCliPlugin::Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) {}

}  // namespace corvel::plugin
