// The metadata answers made at build time: the same bytes as the record the
// plug-in builds and encodes at run time, in every locale, and the choice of
// the answer by the start-up locale.
#include "plugin/metadata/prepared.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "plugin/i18n/i18n.h"
#include "plugin/quarn_cli_plugin.h"
#include "sdk/plugin/start.h"
#include "support/home.h"

namespace corvel::plugin::metadata {
namespace {

// The answer the start routine writes for the installed locale.
std::string AnswerBuiltNow() {
  std::string answer;
  sdk::plugin::StartIO io{[&answer](std::string_view bytes) { answer += bytes; }};
  QuarnCliPlugin plugin;
  EXPECT_EQ(sdk::plugin::StartWithArgs(plugin, {"SendMetadata"}, io), 0);
  return answer;
}

// Runs `check` in a fresh process of its own (the plug-in builds its
// translated command list once per process) and exits 0 when it holds.
template <class Check>
void InFreshProcess(Check check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(PreparedAnswers, EqualTheEncodedRecordInEveryLocale) {
  const auto answers = PreparedAnswers();
  ASSERT_FALSE(answers.empty());
  for (std::string_view locale : i18n::kSupportedLocales) {
    SCOPED_TRACE(std::string(locale));
    InFreshProcess([locale] {
      if (!i18n::UseLocale(locale).ok()) return false;
      const std::string want = AnswerBuiltNow();
      const std::string_view got = PreparedAnswerFor(PreparedAnswers(), locale);
      if (got == want) return true;
      std::fprintf(stderr, "prepared answer differs for %s\n", std::string(locale).c_str());
      return false;
    });
  }
}

TEST(PreparedAnswers, OneForAllLocalesOrOnePerLocale) {
  const auto answers = PreparedAnswers();
  if (answers.size() == 1) {
    EXPECT_EQ(answers.front().locale, "");
  } else {
    ASSERT_EQ(answers.size(), i18n::kSupportedLocales.size());
    for (size_t i = 0; i < answers.size(); ++i)
      EXPECT_EQ(answers[i].locale, i18n::kSupportedLocales[i]);
  }
}

TEST(PreparedAnswerFor, TakesTheSharedAnswerElseTheLocalesOwn) {
  const PreparedAnswer shared[] = {{"", "all"}};
  const PreparedAnswer own[] = {{"de_DE", "de"}, {"en_US", "en"}, {"zh_Hant", "hant"}};
  EXPECT_EQ(PreparedAnswerFor(shared, "de_DE"), "all");
  EXPECT_EQ(PreparedAnswerFor(shared, ""), "all");
  EXPECT_EQ(PreparedAnswerFor(own, "de_DE"), "de");
  EXPECT_EQ(PreparedAnswerFor(own, "zh_Hant"), "hant");
  EXPECT_EQ(PreparedAnswerFor(own, "fr_FR"), "");
  EXPECT_EQ(PreparedAnswerFor(own, "de_de"), "");  // locales match exactly
  EXPECT_EQ(PreparedAnswerFor({}, "en_US"), "");
}

class FixedDetector : public i18n::detection::Detector {
 public:
  explicit FixedDetector(std::string locale) : locale_(std::move(locale)) {}
  std::string DetectLanguage() const override { return locale_.substr(0, 2); }
  std::string DetectLocale() const override { return locale_; }

 private:
  std::string locale_;
};

// Answers that differ by locale: the configured locale, else the system's,
// picks one, as the start-up chooses the catalogue.
TEST(ChoosePreparedAnswer, PicksTheAnswerOfTheStartUpLocale) {
  struct Case {
    const char* config;  // config.json's bytes; nullptr: no file
    const char* system;
    const char* want;
  };
  const Case cases[] = {
      {R"({"Locale": "fr_FR"})", "de-DE", "fr"},
      {R"({"Locale": ""})", "de-DE", "de"},
      {R"({"Locale": "xx_YY"})", "de-DE", "en"},  // no catalogue: English
      {nullptr, "fr-FR", "fr"},
      {"{broken", "de-DE", "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config ? c.config : "(no file)");
    InFreshProcess([&c] {
      const PreparedAnswer own[] = {{"de_DE", "de"}, {"en_US", "en"}, {"fr_FR", "fr"}};
      test::TestHome home;
      if (c.config != nullptr) home.WriteConfigText(c.config);
      sdk::halvex::MapEnvironment env({{"HALVEX_HOME", home.path()}});
      auto got = ChoosePreparedAnswer(own, env, FixedDetector(c.system));
      return got.ok() && *got == c.want && home.ConfigExists();
    });
  }
}

// One answer for every locale: an existing configuration is not read at all;
// a missing one is made, as every start makes it.
TEST(ChoosePreparedAnswer, SharedAnswerLooksOnlyForTheConfiguration) {
  const PreparedAnswer shared[] = {{"", "all"}};
  for (const char* config :
       {R"({"Locale": "de_DE"})", "{broken", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(config ? config : "(no file)");
    InFreshProcess([config, &shared] {
      test::TestHome home;
      if (config != nullptr) home.WriteConfigText(config);
      sdk::halvex::MapEnvironment env({{"HALVEX_HOME", home.path()}});
      auto got = ChoosePreparedAnswer(shared, env, FixedDetector("de-DE"));
      if (!got.ok() || *got != "all") return false;
      // Untouched when it was there; made with its defaults when it was not.
      if (config != nullptr)
        return home.ReadConfigText() == config && i18n::CurrentLocale().empty();
      return home.ConfigExists() && i18n::CurrentLocale() == "de_DE";
    });
  }
}

}  // namespace
}  // namespace corvel::plugin::metadata
