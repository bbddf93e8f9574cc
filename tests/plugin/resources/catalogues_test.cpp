// The embedded catalogues: lookup by name, decompression errors and the file format.
#include "plugin/resources/catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gzip.h"
#include "platform/json.h"
#include "plugin/i18n/i18n.h"

namespace corvel::plugin::resources {
namespace {

const std::string kEnUs = "plugin/i18n/resources/en_US.all.json";

TEST(Asset, BackslashesFindTheSameFile) {
  auto plain = Asset(kEnUs);
  auto back = Asset("plugin\\i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*plain, *back);
}

TEST(Asset, UnknownNamesAreNotFound) {
  for (std::string name : {"plugin/i18n/resources/ja_JP.all.json",
                           "plugin/i18n/resources/en_us.all.json", "en_US.all.json", ""}) {
    auto r = Asset(name);
    ASSERT_FALSE(r.ok()) << name;
    EXPECT_EQ(r.error().message, "Asset " + name + " not found");
  }
}

TEST(Asset, TenNamesOneForEachSupportedLocale) {
  auto names = AssetNames();
  std::sort(names.begin(), names.end());
  std::vector<std::string> want;
  for (auto l : i18n::kSupportedLocales)
    want.push_back("plugin/i18n/resources/" + std::string(l) + ".all.json");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
}

TEST(Asset, DamagedStreamNamesTheAssetAndTheCause) {
  std::string gz = platform::Gzip("[]");
  gz[gz.size() - 5] ^= 0x55;  // inside the stored length/checksum trailer
  std::vector<unsigned char> bytes(gz.begin(), gz.end());
  const platform::EmbeddedFile files[] = {{"de_DE.all.json", bytes}};
  const std::string name = "plugin/i18n/resources/de_DE.all.json";
  auto r = AssetIn(files, name);
  ASSERT_FALSE(r.ok());
  auto cause = platform::Gunzip(std::span<const unsigned char>(bytes));
  ASSERT_FALSE(cause.ok());
  EXPECT_EQ(r.error().message, "Asset " + name + " can't read by error: Read \"" + name +
                                   "\": " + cause.error().message);

  const std::vector<unsigned char> junk = {'n', 'o', 't', ' ', 'g', 'z'};
  const platform::EmbeddedFile bad[] = {{"de_DE.all.json", junk}};
  auto r2 = AssetIn(bad, name);
  ASSERT_FALSE(r2.ok());
  EXPECT_EQ(r2.error().message.rfind(
                "Asset " + name + " can't read by error: Read \"" + name + "\": ", 0),
            0u)
      << r2.error().message;
}

TEST(Asset, EachCallGivesAFreshCopy) {
  auto a = Asset(kEnUs);
  ASSERT_TRUE(a.ok());
  a->assign("changed");
  auto b = Asset(kEnUs);
  ASSERT_TRUE(b.ok());
  EXPECT_NE(*b, "changed");
}

TEST(CatalogueFiles, TenIdenticalCataloguesMappingEachTextToItself) {
  auto first = Asset(kEnUs);
  ASSERT_TRUE(first.ok());
  for (const auto& name : AssetNames()) {
    auto bytes = Asset(name);
    ASSERT_TRUE(bytes.ok()) << name;
    EXPECT_EQ(*bytes, *first) << name;
  }
  auto doc = platform::json::Parse(*first);
  ASSERT_TRUE(doc.ok());
  ASSERT_TRUE(doc->is_array());
  EXPECT_GT(doc->items().size(), 500u);
  std::string previous;
  for (const auto& e : doc->items()) {
    ASSERT_TRUE(e.is_object());
    ASSERT_EQ(e.members().size(), 2u);
    EXPECT_EQ(e.members()[0].first, "id");
    EXPECT_EQ(e.members()[1].first, "translation");
    const std::string& id = e.members()[0].second.as_string();
    EXPECT_EQ(e.members()[1].second.as_string(), id);
    if (&e != &doc->items().front()) {
      EXPECT_LT(previous, id) << "sorted by id in byte order, no repeats";
    }
    previous = id;
  }
}

TEST(CatalogueFiles, WrittenIndentedByTwoBlanksWithoutFinalLineBreak) {
  auto text = Asset(kEnUs);
  ASSERT_TRUE(text.ok());
  // A blank sorts before every letter: the indented heading comes first.
  EXPECT_EQ(text->rfind("[\n  {\n    \"id\": \"           Address\",\n"
                        "    \"translation\": \"           Address\"\n  },\n  {\n",
                        0),
            0u)
      << text->substr(0, 120);
  EXPECT_NE(text->find("\n  },\n  {\n    \"id\": "), std::string::npos);
  ASSERT_GE(text->size(), 6u);
  EXPECT_EQ(text->substr(text->size() - 6), "\n  }\n]");
}

}  // namespace
}  // namespace corvel::plugin::resources
