// The SDK's catalogues and its translation function's choice of catalogue.
#include "sdk/i18n/i18n.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "platform/gzip.h"
#include "platform/json.h"
#include "sdk/resources/resources.h"

namespace corvel::sdk::i18n {
namespace {

// These are the ten locales whose catalogues the store is expected to hold.
const char* const kLocales[] = {"de_DE", "en_US", "es_ES", "fr_FR",   "it_IT",
                                "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// These are the eighteen ids every catalogue must list, in byte order. That is why "\nEnter a
// number" comes first and "Remote..." sorts before "Unable...".
const std::vector<std::string> kIds = {
    "\nEnter a number",
    "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
    "An error occurred while dumping request:\n{{.Error}}\n",
    "An error occurred while dumping response:\n{{.Error}}\n",
    "Could not read from input: ",
    "Elapsed:",
    "FAILED",
    "Invalid token: ",
    "OK",
    "Please enter 'y', 'n', 'yes' or 'no'.",
    "Please enter a number between 1 to {{.Count}}.",
    "Please enter a valid floating number.",
    "Please enter a valid number.",
    "Please enter value.",
    "REQUEST:",
    "RESPONSE:",
    "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
    "{{.Message}}",
    "Unable to save plugin config: ",
};

// Maps a locale to the asset path of its catalogue, for example "de_DE" to
// "i18n/resources/de_DE.all.json".
std::string Name(const std::string& locale) { return "i18n/resources/" + locale + ".all.json"; }

// Reads and parses one catalogue. Each item must have exactly two members, "id" and then
// "translation", in that order. A missing asset fails the test and yields an empty list.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& locale) {
  auto bytes = resources::Asset(Name(locale));
  EXPECT_TRUE(bytes.ok()) << locale;
  if (!bytes.ok()) return {};
  auto doc = platform::json::Parse(*bytes);
  EXPECT_TRUE(doc.ok()) << locale;
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : doc->items()) {
    EXPECT_EQ(e.members().size(), 2u);
    EXPECT_EQ(e.members()[0].first, "id");
    EXPECT_EQ(e.members()[1].first, "translation");
    out.emplace_back(e.members()[0].second.as_string(), e.members()[1].second.as_string());
  }
  return out;
}

// Collects the {{.Name}} tokens and sorts them. The comparison then ignores order, so a
// translation may move placeholders around but must keep the same set.
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder(R"(\{\{\.\w+\}\})");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    out.push_back(it->str());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The store must list exactly the ten catalogue paths and nothing more.
TEST(SdkCatalogues, StoreListsTheTenNames) {
  auto names = resources::AssetNames();
  std::sort(names.begin(), names.end());
  std::vector<std::string> want;
  for (const char* l : kLocales) want.push_back(Name(l));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
}

TEST(SdkCatalogues, EveryCatalogueHoldsTheEighteenIdsInByteOrder) {
  for (const char* locale : kLocales) {
    auto entries = Entries(locale);
    std::vector<std::string> ids;
    for (const auto& [id, tr] : entries) ids.push_back(id);
    EXPECT_EQ(ids, kIds) << locale;
  }
}

// Each translation must keep the id's placeholders and its count of line feeds. Every en_US entry,
// and the "Could not read from input: " entry in every locale, must equal its id.
TEST(SdkCatalogues, TranslationsKeepPlaceholdersAndLineBreaks) {
  for (const char* locale : kLocales) {
    for (const auto& [id, tr] : Entries(locale)) {
      EXPECT_EQ(Placeholders(tr), Placeholders(id)) << locale << ": " << id;
      EXPECT_EQ(std::count(tr.begin(), tr.end(), '\n'), std::count(id.begin(), id.end(), '\n'))
          << locale << ": " << id;
      if (id == "Could not read from input: " || std::string(locale) == "en_US") {
        EXPECT_EQ(tr, id) << locale;
      }
    }
  }
}

TEST(SdkCatalogues, FileFormatIsIndentedUtf8WithoutTrailingLineFeed) {
  auto bytes = resources::Asset("i18n/resources/ja_JP.all.json");
  ASSERT_TRUE(bytes.ok());
  EXPECT_TRUE(
      bytes->starts_with("[\n  {\n    \"id\": \"\\nEnter a number\",\n    \"translation\": "));
  EXPECT_EQ(bytes->back(), ']');
  EXPECT_EQ(bytes->find("\\u"), std::string::npos);  // no escapes: plain UTF-8
}

// Backslash separators resolve to the same asset as forward slashes.
TEST(SdkCatalogues, BackslashNameFindsTheSameFile) {
  auto slash = resources::Asset("i18n/resources/en_US.all.json");
  auto backslash = resources::Asset("i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(slash.ok());
  ASSERT_TRUE(backslash.ok());
  EXPECT_EQ(*slash, *backslash);
}

// Lookup matches the exact path. A lowercase region, an unlisted region and a different prefix all
// fail with "Asset <name> not found".
TEST(SdkCatalogues, UnknownNamesAreNotFound) {
  for (std::string name : {"i18n/resources/en_us.all.json", "i18n/resources/ja_JA.all.json",
                           "plugin/i18n/resources/en_US.all.json"}) {
    auto r = resources::Asset(name);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().message, "Asset " + name + " not found");
  }
}

// Runs Tfunc on a one-element list and returns the chosen catalogue's key, or "error" when Tfunc
// fails.
std::string Chosen(std::string_view locale) {
  const std::string list[] = {std::string(locale)};
  auto t = Tfunc(list);
  EXPECT_TRUE(t.ok()) << locale;
  return t.ok() ? t->locale_key() : "error";
}

// A locale falls back to its language's catalogue, so de_AT gives de-de and pt_PT gives pt-br.
// Chinese splits by script: TW, HK and Hant give zh-hant, while bare zh, CN, SG and MO give
// zh-hans. Hyphens work like underscores. Unknown languages, single letters and "e_US" all fall
// back to en-us.
TEST(SdkTfunc, ChoosesCatalogueByLanguageTag) {
  struct Case {
    const char* locale;
    const char* key;
  } cases[] = {
      {"", "en-us"},
      {"en_US", "en-us"},
      {"en_GB", "en-us"},
      {"de_DE", "de-de"},
      {"de_AT", "de-de"},
      {"de-CH", "de-de"},
      {"fr_FR", "fr-fr"},
      {"fr_CA", "fr-fr"},
      {"pt_PT", "pt-br"},
      {"ja_JP", "ja-jp"},
      {"ja_JA", "ja-jp"},
      {"zh_TW", "zh-hant"},
      {"zh_HK", "zh-hant"},
      {"zh_Hant", "zh-hant"},
      {"zh_CN", "zh-hans"},
      {"zh_SG", "zh-hans"},
      {"zh_Hans", "zh-hans"},
      {"ko_KR", "ko-kr"},
      {"it", "it-it"},
      {"es_MX", "es-es"},
      {"zh", "zh-hans"},
      {"zh_MO", "zh-hans"},
      {"zh-Hant-TW", "zh-hant"},
      {"nl_NL", "en-us"},
      {"xx", "en-us"},
      {"d", "en-us"},
      {"e_US", "en-us"},
  };
  for (const auto& c : cases) EXPECT_EQ(Chosen(c.locale), c.key) << c.locale;
}

// The empty entry and "xx" are passed over, so fr_FR is used ahead of de_DE. With en_US first in
// the list, the result is English.
TEST(SdkTfunc, TakesTheFirstServedLocaleOfTheList) {
  const std::string list[] = {"", "xx", "fr_FR", "de_DE"};
  auto t = Tfunc(list);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)("FAILED"), "ECHEC");
  const std::string english_first[] = {"en_US", "de_DE"};
  EXPECT_EQ((*Tfunc(english_first))("FAILED"), "FAILED");
}

TEST(SdkTfunc, TellingRowsOfGermanAndFrench) {
  struct Row {
    const char* id;
    const char* de;
    const char* fr;
  } rows[] = {
      {"FAILED", "FEHLGESCHLAGEN", "ECHEC"},
      {"OK", "OK", "OK"},
      {"REQUEST:", "ANFORDERUNG:", "DEMANDE :"},
      {"Elapsed:", "Verstrichen:", "Ecoulé :"},
      {"Please enter value.", "Geben Sie einen Wert ein.", "Entrez une valeur."},
      {"Invalid token: ", "Ungültiges Token: ", "Jeton non valide : "},
  };
  const std::string de[] = {"de_DE"};
  const std::string fr[] = {"fr_FR"};
  auto tde = Tfunc(de);
  auto tfr = Tfunc(fr);
  ASSERT_TRUE(tde.ok() && tfr.ok());
  for (const auto& r : rows) {
    EXPECT_EQ((*tde)(r.id), r.de);
    EXPECT_EQ((*tfr)(r.id), r.fr);
  }
}

// The translator is global, so English is restored after each test to keep a locale from leaking
// into later tests.
class SdkT : public ::testing::Test {
 protected:
  void TearDown() override { SetTranslator(English()); }
};

// Before any SetLocale call, T returns English and fills named values, so Count=2 gives "... 1 to
// 2.".
TEST_F(SdkT, EnglishUntilALocaleIsSet) {
  EXPECT_EQ(T("FAILED"), "FAILED");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", {{"Count", 2}}),
            "Please enter a number between 1 to 2.");
}

// German has no translation for "Could not read from input: ", and it keeps the entry identical to
// its id. "Invalid grant type: " is not in the catalogue at all. Both come back in English.
TEST_F(SdkT, GermanLeavesUntranslatedTextsEnglish) {
  ASSERT_TRUE(SetLocale("de_DE").ok());
  EXPECT_EQ(T("FAILED"), "FEHLGESCHLAGEN");
  EXPECT_EQ(T("Could not read from input: "), "Could not read from input: ");
  EXPECT_EQ(T("Invalid grant type: "), "Invalid grant type: ");
}

// ja_JA has an unknown region but a known language, so the Japanese catalogue is used.
TEST_F(SdkT, JapaneseThroughItsLanguage) {
  ASSERT_TRUE(SetLocale("ja_JA").ok());
  EXPECT_EQ(T("FAILED"), "失敗");
}

TEST_F(SdkT, UnknownLocaleIsEnglish) {
  ASSERT_TRUE(SetLocale("xx_YY").ok());
  EXPECT_EQ(T("FAILED"), "FAILED");
}

// A placeholder with no supplied value renders as "<no value>". Here that happens for Message,
// while StatusCode and ErrorCode are filled.
TEST_F(SdkT, FillsNamedValuesAndLeavesMissingOnesMarked) {
  ASSERT_TRUE(SetLocale("fr_FR").ok());
  EXPECT_EQ(
      T("Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
        "{{.Message}}",
        {{"StatusCode", 500}, {"ErrorCode", "E1"}}),
      "Erreur du serveur distant. Code de statut : 500, code d'erreur : E1, message : <no value>");
}

// An id with no catalogue entry comes back exactly as written, placeholder included, even when a
// value for it is given.
TEST_F(SdkT, IdWithoutEntryComesBackUnfilled) {
  EXPECT_EQ(T("No such {{.Thing}} 100%", {{"Thing", "x"}}), "No such {{.Thing}} 100%");
}

}  // namespace
}  // namespace corvel::sdk::i18n

namespace corvel::sdk::resources {
namespace {

TEST(SdkStore, DamagedStreamNamesTheAssetAndTheCause) {
  const std::string gz = platform::Gzip("[]");
  std::vector<unsigned char> damaged(gz.begin(), gz.end());
  damaged[damaged.size() - 6] ^= 0xff;  // breaks the checksum
  // The embedded entry is keyed by the bare file name, while the lookup uses the full asset path.
  // The error message names the asset, then the read of its path, and then the gzip cause.
  const platform::EmbeddedFile files[] = {{"de_DE.all.json", damaged}};
  auto r = AssetIn(files, "i18n/resources/de_DE.all.json");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message,
            "Asset i18n/resources/de_DE.all.json can't read by error: Read "
            "\"i18n/resources/de_DE.all.json\": "
            "gzip: invalid checksum");
}

}  // namespace
}  // namespace corvel::sdk::resources
