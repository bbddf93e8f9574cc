// Builds the translated catalogue records from the command and flag tables.
#include "plugin/metadata/catalogue.h"

#include <algorithm>

#include "plugin/i18n/i18n.h"

namespace corvel::plugin::metadata {
namespace {

Command MakeCommand(const CommandRow& row, std::span<const FlagRow> flags,
                    const std::string& force_usage) {
  Command c;
  c.name = std::string(row.name);
  if (!row.alias.empty()) c.aliases.emplace_back(row.alias);
  c.usage = std::string(kUsagePrefix) + std::string(row.operands);
  c.description = i18n::T(row.description);
  c.category = std::string(row.category);
  for (const FlagRow& f : flags) {
    if (f.command != row.name) continue;
    Flag flag;
    flag.names = std::string(f.names);
    flag.kind = f.kind;
    // The shared force text is translated once for every command.
    flag.usage = f.names == "force, f" && f.usage == kForceUsage ? force_usage : i18n::T(f.usage);
    c.flags.push_back(std::move(flag));
  }
  return c;
}

// The commands of the rows that are (or are not) registered, in row order.
// Each list is built on first use only: most runs need the registered ones.
std::vector<Command> Build(bool registered) {
  std::vector<Command> out;
  const std::string force_usage = i18n::T(kForceUsage);
  for (const CommandRow& row : CommandRows()) {
    if (row.registered == registered) out.push_back(MakeCommand(row, FlagRows(), force_usage));
  }
  return out;
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> registered = [] {
    std::vector<Command> commands = Build(true);
    // std::string compares as unsigned bytes: the byte order of the names.
    std::sort(commands.begin(), commands.end(),
              [](const Command& x, const Command& y) { return x.name < y.name; });
    return commands;
  }();
  return registered;
}

const std::vector<Command>& UnregisteredCommands() {
  static const std::vector<Command> unregistered = Build(false);
  return unregistered;
}

std::optional<Command> BuildCommand(std::string_view name) {
  for (const CommandRow& row : CommandRows()) {
    if (row.registered && row.name == name) {
      return MakeCommand(row, FlagRows(), i18n::T(kForceUsage));
    }
  }
  return std::nullopt;
}

const Command* FindCommand(std::string_view name) {
  const auto& cs = Commands();
  auto it = std::lower_bound(cs.begin(), cs.end(), name,
                             [](const Command& c, std::string_view n) { return c.name < n; });
  return it != cs.end() && it->name == name ? &*it : nullptr;
}

bool IsUnregistered(std::string_view name) {
  for (const CommandRow& row : CommandRows()) {
    if (!row.registered && row.name == name) return true;
  }
  return false;
}

const NamespaceRecord& Namespace() {
  static const NamespaceRecord ns{std::string(kNamespace), i18n::T(kNamespaceDescription)};
  return ns;
}

}  // namespace corvel::plugin::metadata
