// Asks the operating system for its locale and language.
#pragma once

#include <string>
#include <string_view>

#include "sdk/halvex/env.h"

namespace corvel::plugin::i18n::detection {

class Detector {
 public:
  virtual ~Detector() = default;
  // The language, "en"; empty when it cannot be detected.
  virtual std::string DetectLanguage() const = 0;
  // The locale in IETF form, "en-US"; empty when it cannot be detected.
  virtual std::string DetectLocale() const = 0;
};

// Reads the locale from the environment: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG, as "ll_CC.encoding@modifier". "C" and "POSIX" name
// no language and count as undetected.
class SystemLocaleDetector : public Detector {
 public:
  explicit SystemLocaleDetector(
      const sdk::halvex::Environment& env = sdk::halvex::ProcessEnvironment())
      : env_(env) {}

  std::string DetectLanguage() const override;
  std::string DetectLocale() const override;

 private:
  const sdk::halvex::Environment& env_;
};

// "de_DE.UTF-8" -> "de-DE"; "" for "C", "POSIX" and empty text.
std::string IetfFromPosixLocale(std::string_view posix);

}  // namespace corvel::plugin::i18n::detection
