// The operating system's locale, read from the environment.
#include "plugin/i18n/detection/detector.h"

namespace corvel::plugin::i18n::detection {

std::string IetfFromPosixLocale(std::string_view posix) {
  // ll_CC.encoding@modifier: the encoding and modifier name no language.
  std::string_view s = posix.substr(0, posix.find_first_of(".@"));
  if (s.empty() || s == "C" || s == "POSIX") return "";
  std::string out(s);
  for (char& c : out) {
    if (c == '_') c = '-';
  }
  return out;
}

std::string SystemLocaleDetector::DetectLocale() const {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto v = env_.Lookup(name);
    if (v && !v->empty()) return IetfFromPosixLocale(*v);
  }
  return "";
}

std::string SystemLocaleDetector::DetectLanguage() const {
  const std::string locale = DetectLocale();
  return locale.substr(0, locale.find_first_of("-_"));
}

}  // namespace corvel::plugin::i18n::detection
