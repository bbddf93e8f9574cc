// The corvel plug-in: started by the host CLI once per use.
#include <cstdio>

#include "plugin/i18n/i18n.h"
#include "plugin/metadata/prepared.h"
#include "plugin/quarn_cli_plugin.h"
#include "sdk/plugin/start.h"

int main(int argc, char** argv) {
  namespace metadata = corvel::plugin::metadata;
  namespace i18n = corvel::plugin::i18n;
  namespace sdk = corvel::sdk;
  auto fail = [](const corvel::platform::Error& error) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
    return 2;
  };
  // The metadata answer was made when the program was built: the same bytes
  // as the record built and encoded now, for the same locale.
  if (sdk::plugin::IsMetadataRequest(argc, argv)) {
    auto answer = metadata::ChoosePreparedAnswer(metadata::PreparedAnswers(),
                                                 sdk::halvex::ProcessEnvironment(),
                                                 i18n::detection::SystemLocaleDetector());
    if (!answer) return fail(answer.error());
    if (!answer->empty()) return sdk::plugin::WriteMetadataAnswer(*answer);
  }
  // On the command road the translation set-up runs in the plug-in's Run,
  // over the locale the context has read, before anything translates.
  corvel::plugin::QuarnCliPlugin plugin;
  return sdk::plugin::Start(plugin, argc, argv);
}
