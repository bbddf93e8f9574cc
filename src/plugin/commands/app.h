// The command-line application of one run: every registered catalogue command
// bound by name to its handler operation.
#pragma once

#include <span>
#include <string_view>

#include "platform/cli/cli.h"
#include "plugin/utils/exit_error.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::plugin::commands {

using sdk::plugin::PluginContext;
using sdk::terminal::UI;

// Makes the command's handler value and calls its one operation.
using HandlerAction = utils::CommandResult (*)(UI& ui, PluginContext& context,
                                               const platform::cli::Context& command_line);

struct ActionEntry {
  std::string_view name;
  HandlerAction action;
};

// The 134 command names with their actions, registered or not.
std::span<const ActionEntry> ActionTable();

// The application "halvex quarn" with the 88 registered commands, ready to
// run except for its version.
platform::cli::App GetCliApp(PluginContext& context, UI& ui);

// The same application holding only the registered command `command`,
// enough for a command line that runs it (platform::cli::CommandOfLine);
// the whole application when no registered command has that name.
platform::cli::App GetCliApp(PluginContext& context, UI& ui, std::string_view command);

// Turns catalogue entries into application commands bound through `actions`.
std::vector<platform::cli::Command> createActionCommands(std::span<const ActionEntry> actions,
                                                         PluginContext& context, UI& ui);

}  // namespace corvel::plugin::commands
