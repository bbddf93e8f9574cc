// `T`: lookup by exact id, named values, and ids without an entry.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/catalogues.h"

namespace corvel::plugin::i18n {
namespace {

// Placeholders take the form {{.Name}} and are filled from the value with the same name.
constexpr const char* kListing =
    "Listing VPCs under account {{.AccountName}} as user {{.Username}}...";

TEST(Translate, FillsNamedValues) {
  EXPECT_EQ(T(kListing, {{"AccountName", "Dev"}, {"Username", "ann"}}),
            "Listing VPCs under account Dev as user ann...");
  // A placeholder without a matching value is rendered as "<no value>", not left as written and
  // not an error.
  EXPECT_EQ(T(kListing, {{"AccountName", "Dev"}}),
            "Listing VPCs under account Dev as user <no value>...");
  // Values need not be strings: the integer 42 is written in decimal.
  EXPECT_EQ(T("Deleting key {{.KeyID}} under account {{.AccountName}} as user {{.Username}}...",
              {{"KeyID", 42}, {"AccountName", "a"}, {"Username", "u"}}),
            "Deleting key 42 under account a as user u...");
}

TEST(Translate, IdWithoutEntryComesBackUnchanged) {
  // An id with no entry comes back exactly as given, placeholders included, even when values are
  // supplied.
  EXPECT_EQ(T("No such message {{.X}}", {{"X", "1"}}), "No such message {{.X}}");
  EXPECT_EQ(T("vpc id is required "), "vpc id is required ");  // blanks count
  // Lookup is case-sensitive as well.
  EXPECT_EQ(T("VPC ID IS REQUIRED"), "VPC ID IS REQUIRED");
  EXPECT_EQ(T(""), "");
}

// In each supported locale, known texts translate to themselves, leading blanks included.
TEST(Translate, KnownTextsAreEnglishInEveryLocale) {
  for (auto locale : kSupportedLocales) {
    auto t = Translator::ForLocale(locale);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_EQ(t->locale(), locale);
    EXPECT_EQ(t->Translate("Aborted.", nullptr), "Aborted.");
    EXPECT_EQ(t->Translate("           Address", nullptr), "           Address");
  }
}

// Start-up reads no catalogue that maps every message to itself; the message
// list compiled in with the catalogues must then translate exactly as the
// embedded catalogue would.
TEST(Translate, CompiledMessageListTranslatesAsTheEmbeddedCatalogue) {
  const Values values{{"AccountName", "Dev"}, {"Username", "ann"}, {"ID", 7}};
  for (auto locale : kSupportedLocales) {
    SCOPED_TRACE(locale);
    auto lazy = Translator::ForLocale(locale);
    ASSERT_TRUE(lazy.ok()) << lazy.error().message;
    // ForLocale is expected to report identity for every supported locale; the loop below checks
    // that it answers exactly as FromCatalogue does over that locale's embedded file.
    EXPECT_TRUE(lazy->identity());
    auto bytes =
        resources::Asset(std::string(resources::kFolder) + "/" + std::string(locale) + ".all.json");
    ASSERT_TRUE(bytes.ok()) << bytes.error().message;
    auto read = Translator::FromCatalogue(std::string(locale), *bytes);
    ASSERT_TRUE(read.ok()) << read.error().message;
    // Entry counts are compared before the per-id checks run.
    ASSERT_EQ(lazy->size(), read->size());
    auto doc = platform::json::Parse(*bytes);
    ASSERT_TRUE(doc.ok());
    for (const auto& entry : doc->items()) {
      const std::string& id = entry.Find("id")->as_string();
      // Every embedded entry maps to itself, which is what lets the compiled list answer without
      // reading the file.
      EXPECT_EQ(entry.Find("translation")->as_string(), id);
      EXPECT_EQ(lazy->Translate(id, nullptr), read->Translate(id, nullptr));
      EXPECT_EQ(lazy->Translate(id, &values), read->Translate(id, &values));
      // Near misses have no entry in either.
      EXPECT_EQ(lazy->Translate(id + " ", &values), id + " ");
      EXPECT_EQ(read->Translate(id + " ", &values), id + " ");
    }
  }
}

// An empty translation falls back to the id, and its placeholders stay unfilled; a non-empty
// translation replaces the id.
TEST(Translate, EmptyTranslationGivesTheId) {
  auto t = Translator::FromCatalogue(
      "en_US",
      R"([{"id": "Hello {{.Name}}", "translation": ""}, {"id": "x", "translation": "y"}])");
  ASSERT_TRUE(t.ok()) << t.error().message;
  Values v{{"Name", "Ann"}};
  EXPECT_EQ(t->Translate("Hello {{.Name}}", &v), "Hello {{.Name}}");
  EXPECT_EQ(t->Translate("x", nullptr), "y");
}

// Unparsable JSON, a top-level object instead of an array, and an entry with no "id" are each
// rejected.
TEST(Translate, DamagedCatalogueIsAnError) {
  EXPECT_FALSE(Translator::FromCatalogue("en_US", "[{").ok());
  EXPECT_FALSE(Translator::FromCatalogue("en_US", R"({"id": "a"})").ok());
  EXPECT_FALSE(Translator::FromCatalogue("en_US", R"([{"translation": "a"}])").ok());
}

}  // namespace
}  // namespace corvel::plugin::i18n
