// The SDK's own translation function for its eighteen messages.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/template.h"

namespace corvel::sdk::i18n {

// One registered catalogue: message id to translation.
using Catalogue = std::map<std::string, std::string, std::less<>>;

// A translation function over one catalogue. A default-made one knows no
// entry, so every id comes back as passed.
class Translator {
 public:
  Translator() = default;
  explicit Translator(std::shared_ptr<const Catalogue> catalogue, std::string locale_key = {});

  // The entry of `id` (matched exactly) with its {{.Name}} placeholders filled
  // from `values`; `id` itself, unfilled, when there is no entry or the filled
  // text is empty.
  std::string operator()(std::string_view id, const platform::TemplateValues& values = {}) const;

  // The normalised catalogue key this function serves ("de-de"), "" for none.
  const std::string& locale_key() const { return locale_key_; }

 private:
  friend Translator English();

  // The catalogue in use: English's is read on the first translation only,
  // since most runs never print an SDK message.
  const Catalogue* catalogue() const;

  std::shared_ptr<const Catalogue> catalogue_;
  bool english_ = false;
  std::string locale_key_;
};

// The translation function of the first given locale that a catalogue
// serves (exact "en_US" ends the search with English; others matched as
// language tags, language by language), else the English one. An error only
// when a catalogue of the store cannot be read or parsed: "Could not load
// asset '<name>': <cause>" or "Could not load translations '<name>': <cause>";
// the caller stops the program with status 2.
platform::Result<Translator> Tfunc(std::span<const std::string> locales);

// The SDK's current translation of `id`: English from start-up until
// SetLocale is called.
std::string T(std::string_view id, const platform::TemplateValues& values = {});

// Replaces the SDK's `T` by Tfunc of the one locale (the host's locale).
// Called once on the command road; errors as for Tfunc (`T` then unchanged).
platform::Status SetLocale(std::string_view locale);

// Replaces the SDK's `T` directly (tests and start-up).
void SetTranslator(Translator t);

// The English translation function (the "en_US" catalogue, read when it
// first translates; should it be unreadable, every id comes back as passed).
Translator English();

}  // namespace corvel::sdk::i18n
