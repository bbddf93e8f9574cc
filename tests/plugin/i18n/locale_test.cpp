// The locale choice: configured locale, operating-system locale, its language, "en_US".
#include <gtest/gtest.h>

#include <map>

#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/i18n.h"
#include "support/home.h"

namespace corvel::plugin::i18n {
namespace {

class FakeDetector : public detection::Detector {
 public:
  FakeDetector(std::string locale, std::string language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() const override { return language_; }
  std::string DetectLocale() const override { return locale_; }

 private:
  std::string locale_, language_;
};

struct ChoiceCase {
  const char* configured;
  const char* os_locale;  // as the detector gives it
  const char* os_language;
  const char* chosen;  // the catalogue that gets loaded
};

TEST(LocaleChoice, Cases) {
  const ChoiceCase cases[] = {
      {"fr_FR", "de-DE", "de", "fr_FR"},  // the configured locale decides alone
      {"ja_JP", "de-DE", "de", "en_US"},  // matched exactly: no catalogue of that name
      {"de_de", "fr-FR", "fr", "en_US"},  // letter case counts for the configured one
      {"en_us", "", "", "en_US"},
      {"zh_Hant", "en-US", "en", "zh_Hant"},
      {"", "de-DE", "de", "de_DE"},
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-HK", "zh", "zh_Hant"},
      {"", "zh-CN", "zh", "zh_Hans"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "ja-JP", "ja", "ja_JA"},  // through the language
      {"", "en-GB", "en", "en_US"},
      {"", "pt-PT", "pt", "pt_BR"},
      {"", "zh-MO", "zh", "zh_Hans"},  // the first Chinese entry
      {"", "nl-NL", "nl", "en_US"},    // no entry begins with nl
      {"", "", "", "en_US"},           // detection failing
      {"", "ko-KR", "ko", "ko_KR"},
      {"", "ES-es", "es", "es_ES"},         // the OS locale ignores letter case
      {"", "zh-Hant-TW", "zh", "zh_Hans"},  // zh_hant-tw matches no entry; the language does
      {"", "", "it", "it_IT"},
      {"", "", "eng", "en_US"},  // not two letters
  };
  for (const auto& c : cases) {
    FakeDetector d(c.os_locale, c.os_language);
    const std::string locale = ChooseLocale(c.configured, d);
    auto t = Translator::ForLocale(locale);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t->locale(), c.chosen)
        << "configured '" << c.configured << "', system '" << c.os_locale << "'";
  }
}

TEST(LocaleChoice, NormalizeReplacesTheFirstDashOnlyAndLowers) {
  EXPECT_EQ(NormalizeLocale("zh-Hant-TW"), "zh_hant-tw");
  EXPECT_EQ(NormalizeLocale("de-DE"), "de_de");
  EXPECT_EQ(SupportedLocale("de-DE"), "de_DE");
  EXPECT_EQ(SupportedLocale("zh_tw"), "zh_Hant");
  EXPECT_EQ(SupportedLocale("ja-JP"), "");
  EXPECT_EQ(DefaultLocaleForLang("JA"), "ja_JA");
  EXPECT_EQ(DefaultLocaleForLang(""), "");
}

TEST(SystemLocaleDetector, ReadsLcAllThenLcMessagesThenLang) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, "de-DE", "de"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.ISO-8859-1"}, {"LANG", "es_ES"}}, "fr-FR", "fr"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh-TW", "zh"},
      {{{"LANG", "sr_RS@latin"}}, "sr-RS", "sr"},
      {{{"LANG", "ja"}}, "ja", "ja"},
      {{{"LANG", "C.UTF-8"}}, "", ""},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, "", ""},  // the first set one decides
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    sdk::halvex::MapEnvironment env(c.env);
    detection::SystemLocaleDetector d(env);
    EXPECT_EQ(d.DetectLocale(), c.locale);
    EXPECT_EQ(d.DetectLanguage(), c.language);
  }
}

TEST(SystemLocaleDetector, FeedsTheChoice) {
  sdk::halvex::MapEnvironment env(std::map<std::string, std::string>{{"LANG", "pt_PT.UTF-8"}});
  detection::SystemLocaleDetector d(env);
  EXPECT_EQ(ChooseLocale("", d), "pt_BR");
}

// Init over the core configuration of a temporary home.
struct InitCase {
  const char* config;  // config.json's bytes; nullptr: no file
  const char* os_locale;
  const char* chosen;
};

TEST(Init, ReadsTheConfiguredLocaleOfTheHostConfiguration) {
  const InitCase cases[] = {
      {R"({"Locale": "fr_FR"})", "de-DE", "fr_FR"},
      {R"({"Locale": "ja_JP"})", "de-DE", "en_US"},
      {R"({"Locale": ""})", "de-DE", "de_DE"},
      {nullptr, "zh-TW", "zh_Hant"},    // created with its defaults
      {"{not json", "ko-KR", "ko_KR"},  // unreadable: the operating system decides
  };
  for (const auto& c : cases) {
    test::TestHome home;
    if (c.config != nullptr) home.WriteConfigText(c.config);
    sdk::halvex::MapEnvironment env(
        std::map<std::string, std::string>{{"ORVANECLOUD_HOME", home.path()}});
    auto config =
        sdk::configuration::core_config::NewCoreConfig([](const platform::Error&) {}, env);
    FakeDetector d(c.os_locale, std::string(c.os_locale).substr(0, 2));
    auto t = Init(*config, d);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t->locale(), c.chosen) << (c.config ? c.config : "(no file)");
    if (c.config == nullptr) {
      EXPECT_TRUE(home.ConfigExists());
    } else {
      EXPECT_EQ(home.ReadConfigText(), c.config) << "read only";
    }
  }
}

}  // namespace
}  // namespace corvel::plugin::i18n
