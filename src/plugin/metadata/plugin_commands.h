// The catalogue's registered commands as the host's metadata records.
#pragma once

#include <span>
#include <vector>

#include "plugin/metadata/catalogue.h"
#include "sdk/plugin/plugin.h"

namespace corvel::plugin::metadata {

// Fresh host records of Commands(), in its order.
std::vector<sdk::plugin::Command> GetPluginCommands();

// One host record per catalogue command: namespace "cv", the first alias or
// "", flags with their whole names text and HasValue false for booleans only;
// the category is dropped. A command without flags gives an empty list.
std::vector<sdk::plugin::Command> ToPluginCommands(std::span<const Command> commands);

}  // namespace corvel::plugin::metadata
