// Fuzzes the command-line parser over the whole catalogue: every argument
// vector (arguments split at NUL bytes) ends with a status from 0 to 3.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/cli.h"
#include "plugin/metadata/catalogue.h"

namespace {

using namespace corvel;

// The application with every registered command of the catalogue and its
// flags, as the plug-in builds it (texts untranslated).
const platform::cli::App& CatalogueApp() {
  static const platform::cli::App app = [] {
    platform::cli::App a;
    a.name = "halvex quarn";
    a.version = "0.1.3";
    a.help_name = "corvel";
    for (const auto& row : plugin::metadata::CommandRows()) {
      if (!row.registered) continue;
      std::vector<platform::cli::Flag> flags;
      for (const auto& f : plugin::metadata::FlagRows()) {
        if (f.command == row.name) {
          flags.push_back({std::string(f.names), std::string(f.usage), f.kind});
        }
      }
      platform::cli::Command command{
          std::string(row.name),
          std::string(plugin::metadata::kUsagePrefix) + std::string(row.operands),
          std::string(row.description),
          std::string(row.category),
          flags,
          nullptr};
      // Reads every flag in every way a handler may.
      command.action =
          [flags](const platform::cli::Context& c) -> std::optional<platform::cli::ActionError> {
        for (const auto& flag : flags) {
          for (const auto& name : flag.Names()) {
            (void)c.String(name);
            (void)c.Bool(name);
            (void)c.Int(name);
            (void)c.StringSlice(name);
            (void)c.IsSet(name);
          }
        }
        (void)c.NumFlags();
        if (c.NArg() > 2) return platform::cli::ActionError{"", 2};
        return std::nullopt;
      };
      a.commands.push_back(std::move(command));
    }
    if (a.commands.size() != 88) std::abort();
    return a;
  }();
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> argv{"quarn"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      argv.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 0) argv.push_back(current);
  std::ostringstream out, err;
  int status = platform::cli::Run(CatalogueApp(), argv, out, err);
  if (status < 0 || status > 3) std::abort();
  if (status != 0 && out.str().empty() && err.str().empty() && status != 2) std::abort();
  return 0;
}
