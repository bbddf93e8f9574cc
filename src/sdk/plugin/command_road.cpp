// The command road of the start routine: context, SDK locale, then the plug-in's Run.
#include "sdk/plugin/command_road.h"

#include <unistd.h>

#include "sdk/i18n/i18n.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::sdk::plugin {

int RunCommandRoad(Plugin& plugin, const std::vector<std::string>& args) {
  const std::string name = plugin.Name();
  std::unique_ptr<PluginContext> context = InitPluginContext(name);
  // The first read of the host configuration: a document that cannot be
  // loaded stops the process here with status 2.
  const std::string locale = context->Locale();
  if (auto set = i18n::SetLocale(locale); !set.ok()) {
    std::string line = set.error().message + "\n";
    (void)!::write(2, line.data(), line.size());
    return 2;
  }
  return plugin.Run(*context, args);
}

}  // namespace corvel::sdk::plugin
