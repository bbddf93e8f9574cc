// The corvel plug-in: started by the host CLI once per use.
#include <cstdio>

#include "plugin/i18n/i18n.h"
#include "plugin/quarn_cli_plugin.h"
#include "sdk/plugin/start.h"

int main(int argc, char** argv) {
  // The translation set-up runs before everything that translates.
  if (auto status = corvel::plugin::i18n::StartUp(); !status) {
    std::fprintf(stderr, "%s\n", status.error().message.c_str());
    return 2;
  }
  corvel::plugin::QuarnCliPlugin plugin;
  return corvel::sdk::plugin::Start(plugin, argc, argv);
}
