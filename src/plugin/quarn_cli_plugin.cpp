// The plug-in object's metadata.
#include "plugin/quarn_cli_plugin.h"

#include "plugin/metadata/catalogue.h"
#include "plugin/metadata/plugin_commands.h"

namespace corvel::plugin {

sdk::plugin::PluginMetadata QuarnCliPlugin::GetMetadata() {
  sdk::plugin::PluginMetadata m;
  m.Name = std::string(kPluginName);
  m.Version = kPluginVersion;
  m.MinCliVersion = kMinCliVersion;
  const metadata::NamespaceRecord& ns = metadata::Namespace();
  // The catalogue's one namespace record becomes the single namespace entry.
  m.Namespaces = std::vector<sdk::plugin::Namespace>{{ns.name, ns.description}};
  // The command records are rebuilt on every call, which is why Name() avoids calling this.
  m.Commands = metadata::GetPluginCommands();
  m.SDKVersion = {};
  return m;
}

}  // namespace corvel::plugin
