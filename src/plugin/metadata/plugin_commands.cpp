// Converts catalogue commands into the host's metadata records.
#include "plugin/metadata/plugin_commands.h"

namespace corvel::plugin::metadata {

std::vector<sdk::plugin::Command> ToPluginCommands(std::span<const Command> commands) {
  std::vector<sdk::plugin::Command> out;
  // Each catalogue command yields exactly one host record, so reserving its count means the output
  // never reallocates.
  out.reserve(commands.size());
  for (const Command& c : commands) {
    sdk::plugin::Command host;
    host.Namespace = std::string(kNamespace);
    host.Name = c.name;
    // Only the first alias survives: aliases "ls" and "list" give Alias "ls", and no aliases give
    // "".
    host.Alias = c.aliases.empty() ? std::string() : c.aliases.front();
    host.Description = c.description;
    host.Usage = c.usage;
    // The list is engaged before the loop, so a command without flags sends an empty list rather
    // than none.
    host.Flags.emplace();
    for (const Flag& f : c.flags) {
      host.Flags->push_back(sdk::plugin::Flag{f.names, f.usage, f.TakesValue(), false});
    }
    host.Hidden = false;
    out.push_back(std::move(host));
  }
  return out;
}

std::vector<sdk::plugin::Command> GetPluginCommands() { return ToPluginCommands(Commands()); }

}  // namespace corvel::plugin::metadata
