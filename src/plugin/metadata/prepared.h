// The metadata answer made when the program is built, so that `SendMetadata`
// writes bytes instead of building and encoding 88 command records.
#pragma once

#include <span>
#include <string_view>

#include "platform/result.h"
#include "plugin/i18n/detection/detector.h"
#include "sdk/halvex/env.h"

namespace corvel::plugin::metadata {

// What `SendMetadata` writes in one locale: EncodeMetadata of the plug-in's
// record with the SDK version filled in.
struct PreparedAnswer {
  std::string_view locale;  // "" when this one answer serves every locale
  std::string_view bytes;
};

// The answers made at build time (tools/make_metadata_answers.cpp): one for
// every locale when all locales give the same bytes, else one per locale.
// Defined by a generated source that only the program links.
std::span<const PreparedAnswer> PreparedAnswers();

// The answer of `locale` among `answers`: the one that serves every locale,
// else that locale's own; empty when there is none.
std::string_view PreparedAnswerFor(std::span<const PreparedAnswer> answers,
                                   std::string_view locale);

// The answer the translation start-up (i18n::StartUp under `env` and
// `detector`) leads to, without building the record. When one answer serves
// every locale the configured locale is not needed, so the host
// configuration is only looked for: a missing one goes through the start-up
// as before, which makes it with its defaults. Fails as the start-up fails;
// empty when no answer was made for the chosen locale.
platform::Result<std::string_view> ChoosePreparedAnswer(std::span<const PreparedAnswer> answers,
                                                        const sdk::halvex::Environment& env,
                                                        const i18n::detection::Detector& detector);

}  // namespace corvel::plugin::metadata
