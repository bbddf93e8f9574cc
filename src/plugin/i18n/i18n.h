// The plug-in's translation function `T` and the choice of its locale.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/result.h"
#include "platform/template.h"
#include "plugin/i18n/detection/detector.h"
#include "sdk/halvex/configuration/core_config/repository.h"

namespace corvel::plugin::i18n {

// Named values for "{{.Name}}" placeholders; numbers print in decimal.
using Values = platform::TemplateValues;

// The translation of `id` in the locale chosen at start-up, placeholders
// filled from `values` ("<no value>" for a missing name). An id without an
// entry, or whose translation fills to empty text, comes back exactly as
// passed, placeholders unfilled.
std::string T(std::string_view id);
std::string T(std::string_view id, const Values& values);

// The locales with a catalogue; the order decides DefaultLocaleForLang.
inline constexpr std::array<std::string_view, 10> kSupportedLocales = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JA", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};
inline constexpr std::string_view kDefaultLocale = "en_US";

// The first "-" becomes "_", then everything is lower-cased.
std::string NormalizeLocale(std::string_view name);
// An operating-system locale ("de-DE", "zh-TW") matched against
// kSupportedLocales; empty when none matches.
std::string SupportedLocale(std::string_view name);
// The first supported locale of a two-letter language ("ja" -> "ja_JA");
// empty otherwise.
std::string DefaultLocaleForLang(std::string_view language);

// The locale whose catalogue is wanted: the configured one when not empty
// (exactly as written), else the operating system's, else its language's,
// else "en_US". A configured locale without a catalogue is replaced by
// "en_US" only when loading (see Translator::ForLocale).
std::string ChooseLocale(std::string_view configured, const detection::Detector& detector);

class Translator;

// The locale choice over a host configuration: ChooseLocale of its `Locale`
// (reading it loads the document; a missing one is created with its
// defaults), then the catalogue of the chosen locale.
platform::Result<Translator> Init(sdk::configuration::core_config::Repository& config,
                                  const detection::Detector& detector);

// One catalogue.
class Translator {
 public:
  // The embedded catalogue of `locale`; a locale without one gives the "en_US"
  // catalogue. A catalogue made to map every message to itself is not read:
  // the message list compiled in with it serves in its place. Fails only on a
  // damaged catalogue.
  static platform::Result<Translator> ForLocale(std::string_view locale);
  // Parses catalogue bytes (a JSON list of {"id", "translation"}).
  static platform::Result<Translator> FromCatalogue(std::string locale, std::string_view json);

  std::string Translate(std::string_view id, const Values* values) const;
  const std::string& locale() const { return locale_; }
  size_t size() const;
  // Whether every entry translates to its own id (no catalogue was read).
  bool identity() const { return identity_; }

 private:
  std::string locale_;
  bool identity_ = false;
  std::unordered_map<std::string, std::string> entries_;
};

// The start-up step: opens the host's core configuration (under `env`) with
// an error handler that ignores every error, so that an unreadable document
// leaves the locale empty; runs Init and installs the catalogue as the one
// `T` uses. Runs once; later calls return the first result. A damaged
// catalogue is an error (the caller stops with status 2). `T` used before
// StartUp (tests, tools) takes the "en_US" catalogue without reading any
// configuration, and StartUp then has nothing left to do; should that
// catalogue be damaged, `T` gives every id back.
platform::Status StartUp();
platform::Status StartUp(const sdk::halvex::Environment& env, const detection::Detector& detector);

// The same step over the locale already read from the host configuration
// (the command road's context holds it), so that the document is not read
// a second time: ChooseLocale of `configured`, then its catalogue. Runs
// once, as StartUp does; whichever of the two runs first decides.
platform::Status StartUpWith(std::string_view configured, const detection::Detector& detector);

// Installs the catalogue of `locale` (as Translator::ForLocale finds it) as
// the one `T` uses, whatever start-up chose; start-up then has nothing left
// to do. For build tools and tests that need the texts of a given locale.
platform::Status UseLocale(std::string_view locale);

// The locale `T` translates into ("" before start-up).
std::string CurrentLocale();

}  // namespace corvel::plugin::i18n
