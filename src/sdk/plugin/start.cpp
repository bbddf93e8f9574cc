// The start routine: the metadata answer or the command road, once per process.
#include "sdk/plugin/start.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "sdk/halvex/version.h"
#include "sdk/plugin/command_road.h"

namespace corvel::sdk::plugin {

namespace {

constexpr std::string_view kMetadataRequest = "SendMetadata";

void WriteToFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed write of the answer is not reported
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

VersionType CurrentSDKVersion() {
  return {halvex::CurrentSDKVersion.Major, halvex::CurrentSDKVersion.Minor,
          halvex::CurrentSDKVersion.Build};
}

std::string EncodeMetadata(const PluginMetadata& metadata) {
  // Room for the usual answer, so that the text is not copied as it grows.
  std::string out;
  out.reserve(1024 + 512 * (metadata.Commands ? metadata.Commands->size() : 0));
  AppendJson(out, metadata);
  return out;
}

StartIO ProcessStartIO() {
  return StartIO{[](std::string_view bytes) { WriteToFd(STDOUT_FILENO, bytes); }};
}

bool IsMetadataRequest(int argc, const char* const* argv) {
  return argc == 2 && argv[1] == kMetadataRequest;
}

int WriteMetadataAnswer(std::string_view answer) {
  // A host that closes our standard output early must not kill the answer.
  std::signal(SIGPIPE, SIG_IGN);
  WriteToFd(STDOUT_FILENO, answer);
  return 0;
}

int Start(Plugin& plugin, int argc, const char* const* argv) {
  // A host that closes our standard output early must not kill the answer.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return StartWithArgs(plugin, args);
}

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args, const StartIO& io) {
  if (args.size() != 1 || args[0] != kMetadataRequest) return RunCommandRoad(plugin, args);

  PluginMetadata metadata = plugin.GetMetadata();
  metadata.SDKVersion = CurrentSDKVersion();
  // The writer cannot fail for these field types, so there is no status-2 stop here.
  io.write_stdout(EncodeMetadata(metadata));
  return 0;
}

}  // namespace corvel::sdk::plugin
