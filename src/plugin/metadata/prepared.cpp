// Picks the metadata answer made at build time for the start-up locale.
#include "plugin/metadata/prepared.h"

#include "plugin/i18n/i18n.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/halvex/configuration/config_helpers/helpers.h"

namespace corvel::plugin::metadata {

std::string_view PreparedAnswerFor(std::span<const PreparedAnswer> answers,
                                   std::string_view locale) {
  for (const PreparedAnswer& a : answers) {
    if (a.locale.empty() || a.locale == locale) return a.bytes;
  }
  return {};
}

platform::Result<std::string_view> ChoosePreparedAnswer(std::span<const PreparedAnswer> answers,
                                                        const sdk::halvex::Environment& env,
                                                        const i18n::detection::Detector& detector) {
  if (answers.size() == 1 && answers.front().locale.empty()) {
    // Reading an existing configuration changes nothing; one that is missing
    // is made by the start-up, as on every other road.
    const std::string path = sdk::configuration::config_helpers::ConfigFilePath(env);
    if (path.empty() || !sdk::file_helpers::FileExists(path)) {
      if (auto status = i18n::StartUp(env, detector); !status) return status.error();
    }
    return answers.front().bytes;
  }
  if (auto status = i18n::StartUp(env, detector); !status) return status.error();
  return PreparedAnswerFor(answers, i18n::CurrentLocale());
}

}  // namespace corvel::plugin::metadata
