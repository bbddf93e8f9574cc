// The start routine: answers the host's metadata request or runs one command.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin/plugin.h"

namespace corvel::sdk::plugin {

// The SDK's own version, 0.2.0, as the metadata answer reports it.
VersionType CurrentSDKVersion();

// The metadata record in its compact JSON form, without a trailing line feed.
std::string EncodeMetadata(const PluginMetadata& metadata);

// The process's output as the start routine uses it; tests replace it. The
// routine never ends the process itself: it returns the status to main.
struct StartIO {
  // Writes all of `bytes` to standard output; failures are ignored.
  std::function<void(std::string_view bytes)> write_stdout;
};

// Standard output through write(2).
StartIO ProcessStartIO();

// Whether the process arguments (argv[0] the program) ask for the metadata
// answer: exactly one argument, "SendMetadata" byte for byte.
bool IsMetadataRequest(int argc, const char* const* argv);

// Writes a metadata answer made beforehand (EncodeMetadata of the plug-in's
// record with the SDK version filled in) to standard output, SIGPIPE
// ignored, as the metadata road of Start does; returns 0.
int WriteMetadataAnswer(std::string_view answer);

// Ignores SIGPIPE, then runs StartWithArgs on argv without the program name.
// Returns the status the process should end with.
int Start(Plugin& plugin, int argc, const char* const* argv);

// Exactly one argument "SendMetadata" (byte for byte): writes the metadata
// record with the SDK version filled in to standard output and returns 0.
// Anything else takes the command road (command_road.h) and returns its status.
int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args,
                  const StartIO& io = ProcessStartIO());

}  // namespace corvel::sdk::plugin
