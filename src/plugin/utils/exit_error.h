// What a command handler gives back: nothing on success, else the exit error.
#pragma once

#include <optional>

#include "platform/cli/cli.h"

namespace corvel::plugin::utils {

using ExitError = platform::cli::ActionError;
using CommandResult = std::optional<ExitError>;

// An exit error that adds nothing to what the handler printed.
inline ExitError Exit(int status) { return ExitError{"", status}; }

}  // namespace corvel::plugin::utils
