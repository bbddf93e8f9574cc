// The SDK's translation: catalogue loading, locale matching and the current `T`.
#include "sdk/i18n/i18n.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "platform/format.h"
#include "platform/json.h"
#include "sdk/resources/resources.h"

namespace corvel::sdk::i18n {
namespace {

// Compared byte for byte in Tfunc, so only "en_US" itself ends the search with English before the
// asset list is read; "en-us" or "en_us" goes through tag matching like any other locale.
constexpr std::string_view kEnglishLocale = "en_US";
constexpr std::string_view kSuffix = ".all.json";

// Languages whose plural rules the translation facility knows; a locale of
// any other language gives no language tag and so never matches.
const std::set<std::string, std::less<>>& KnownLanguages() {
  // The transparent comparator std::less<> lets LanguageTag look up a string_view without building
  // a std::string.
  static const std::set<std::string, std::less<>> known = {
      "af",  "ak",  "am",  "ar",  "as",  "asa", "ast", "az",  "be",  "bem", "bez", "bg",  "bh",
      "bm",  "bn",  "bo",  "br",  "brx", "bs",  "ca",  "ce",  "cgg", "chr", "ckb", "cs",  "cy",
      "da",  "de",  "dsb", "dv",  "dz",  "ee",  "el",  "en",  "eo",  "es",  "et",  "eu",  "fa",
      "ff",  "fi",  "fil", "fo",  "fr",  "fur", "fy",  "ga",  "gd",  "gl",  "gsw", "gu",  "guw",
      "gv",  "ha",  "haw", "he",  "hi",  "hr",  "hsb", "hu",  "hy",  "id",  "ig",  "ii",  "in",
      "io",  "is",  "it",  "iu",  "iw",  "ja",  "jbo", "jgo", "ji",  "jmc", "jv",  "jw",  "ka",
      "kab", "kaj", "kcg", "kde", "kea", "kk",  "kkj", "kl",  "km",  "kn",  "ko",  "ks",  "ksb",
      "ksh", "ku",  "kw",  "ky",  "lag", "lb",  "lg",  "lkt", "ln",  "lo",  "lt",  "lv",  "mas",
      "mg",  "mgo", "mk",  "ml",  "mn",  "mo",  "mr",  "ms",  "mt",  "my",  "nah", "naq", "nb",
      "nd",  "ne",  "nl",  "nn",  "nnh", "no",  "nqo", "nr",  "nso", "ny",  "nyn", "om",  "or",
      "os",  "pa",  "pap", "pl",  "prg", "ps",  "pt",  "rm",  "ro",  "rof", "ru",  "rwk", "sah",
      "saq", "sdh", "se",  "seh", "ses", "sg",  "sh",  "shi", "si",  "sk",  "sl",  "sma", "smi",
      "smj", "smn", "sms", "sn",  "so",  "sq",  "sr",  "ss",  "ssy", "st",  "sv",  "sw",  "syr",
      "ta",  "te",  "teo", "th",  "ti",  "tig", "tk",  "tl",  "tn",  "to",  "tr",  "ts",  "tzm",
      "ug",  "uk",  "ur",  "uz",  "ve",  "vi",  "vo",  "vun", "wa",  "wae", "wo",  "xh",  "xog",
      "yi",  "yo",  "zh",  "zu"};
  return known;
}

// "zh_Hans" gives "zh-hans".
std::string NormalizeLocale(std::string_view name) {
  // Only ASCII letters are lowered and only "_" is rewritten; every other byte, including "-" and
  // non-ASCII bytes, is kept as it is.
  std::string out(name);
  for (char& c : out) {
    if (c == '_') c = '-';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The language tag of a locale name, "" when its language is not known.
std::string LanguageTag(std::string_view locale) {
  std::string tag = NormalizeLocale(locale);
  // The part before the first "-", or the whole tag when there is none (find gives npos, so substr
  // takes everything): "de_DE" gives "de-de" and language "de".
  std::string_view language = std::string_view(tag).substr(0, tag.find('-'));
  if (!KnownLanguages().contains(language)) return {};
  // Replaces `from` only as whole leading segments: "zh-tw" and "zh-tw-x" become "zh-hant" and
  // "zh-hant-x", but "zh-twn" stays. A remapped tag starts with "zh-hans" or "zh-hant", which none
  // of the later `from` values matches, so at most one remap applies.
  auto remap = [&tag](std::string_view from, std::string_view to) {
    if (tag == from || tag.starts_with(std::string(from) + "-")) {
      tag = std::string(to) + tag.substr(from.size());
    }
  };
  remap("zh-cn", "zh-hans");
  remap("zh-sg", "zh-hans");
  remap("zh-hk", "zh-hant");
  remap("zh-tw", "zh-hant");
  return tag;
}

// Normalised locale of each catalogue to its asset name, in key order.
std::map<std::string, std::string> SupportedLocales() {
  std::map<std::string, std::string> out;
  for (const std::string& name : resources::AssetNames()) {
    std::string_view file = name;
    // With no "/" in the name, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name
    // is used: "i18n/resources/de_DE.all.json" gives the key "de-de".
    file = file.substr(file.find_last_of('/') + 1);
    if (file.ends_with(kSuffix)) file.remove_suffix(kSuffix.size());
    // emplace keeps the first asset when two names normalise to the same key; a name without the
    // suffix is kept under its whole normalised file name.
    out.emplace(NormalizeLocale(file), name);
  }
  return out;
}

// Any malformed entry fails the whole catalogue. A repeated id keeps its last translation, and an
// entry without translation stores "", which operator() treats as no entry.
platform::Result<std::shared_ptr<const Catalogue>> ParseCatalogue(std::string_view bytes) {
  auto doc = platform::json::Parse(bytes);
  if (!doc.ok()) return doc.error();
  if (!doc->is_array()) return platform::Error("a catalogue is a JSON array of entries");
  auto catalogue = std::make_shared<Catalogue>();
  for (const auto& entry : doc->items()) {
    const platform::json::Value* id = entry.is_object() ? entry.Find("id") : nullptr;
    const platform::json::Value* translation =
        entry.is_object() ? entry.Find("translation") : nullptr;
    if (!id || !id->is_string() || (translation && !translation->is_string())) {
      return platform::Error("a catalogue entry needs the text members id and translation");
    }
    (*catalogue)[id->as_string()] = translation ? translation->as_string() : std::string();
  }
  return std::shared_ptr<const Catalogue>(std::move(catalogue));
}

// Catalogues stay registered for the life of the process, by asset name.
platform::Result<std::shared_ptr<const Catalogue>> LoadAsset(const std::string& name) {
  // The mutex stays held across the asset read and the parse, so concurrent first loads of one
  // name parse it once; failures are not stored, so a later call tries again.
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const Catalogue>> loaded;
  std::lock_guard lock(mu);
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  auto bytes = resources::Asset(name);
  if (!bytes.ok()) {
    return platform::Error(
        platform::Sprintf("Could not load asset '%s': %s", name, bytes.error().message));
  }
  auto catalogue = ParseCatalogue(*bytes);
  if (!catalogue.ok()) {
    return platform::Error(
        platform::Sprintf("Could not load translations '%s': %s", name, catalogue.error().message));
  }
  loaded[name] = *catalogue;
  return *catalogue;
}

std::mutex& CurrentMutex() {
  static std::mutex mu;
  return mu;
}

Translator& Current() {
  static Translator current = English();
  return current;
}

}  // namespace

Translator::Translator(std::shared_ptr<const Catalogue> catalogue, std::string locale_key)
    : catalogue_(std::move(catalogue)), locale_key_(std::move(locale_key)) {}

const Catalogue* Translator::catalogue() const {
  if (!english_) return catalogue_.get();
  // Loaded once per process through a function-local static. If the load fails, nullptr is kept
  // for good and every English lookup returns the id as passed; catalogue_ is ignored whenever
  // english_ is set.
  static const std::shared_ptr<const Catalogue> english = [] {
    auto catalogue = LoadAsset("i18n/resources/en_US.all.json");
    return catalogue.ok() ? *catalogue : nullptr;
  }();
  return english.get();
}

std::string Translator::operator()(std::string_view id,
                                   const platform::TemplateValues& values) const {
  if (const Catalogue* catalogue = this->catalogue()) {
    if (auto it = catalogue->find(id); it != catalogue->end()) {
      // An entry whose filled text is empty, such as one stored without a translation, falls
      // through and returns the id instead.
      std::string filled = platform::FillTemplate(it->second, values);
      if (!filled.empty()) return filled;
    }
  }
  return std::string(id);
}

Translator English() {
  // Without its catalogue English is every id as passed, which is what the
  // catalogue holds anyway.
  Translator english;
  english.english_ = true;
  english.locale_key_ = "en-us";
  return english;
}

platform::Result<Translator> Tfunc(std::span<const std::string> locales) {
  // Stays unread when the locales before the first "en_US" are all empty, and is read at most once
  // however many locales are tried.
  std::optional<std::map<std::string, std::string>> supported;  // read when first needed
  for (const std::string& locale : locales) {
    if (locale.empty()) continue;
    if (locale == kEnglishLocale) return English();
    if (!supported) supported = SupportedLocales();
    std::string tag = LanguageTag(locale);
    // Shortens the tag one segment at a time: "pt-br-x" tries "pt-br-x", then "pt-br", then "pt".
    // Each prefix takes the first key in sorted order that begins with it as a string. With only
    // "de-de" present, "de_AT" misses on "de-at" and then matches "de-de" on "de". An unknown
    // language gives an empty tag and moves on to the next locale.
    for (std::string prefix = tag; !prefix.empty();) {
      for (const auto& [key, asset] : *supported) {
        if (!key.starts_with(prefix)) continue;
        auto catalogue = LoadAsset(asset);
        // A catalogue that cannot be loaded ends the whole search with its error; later locales
        // are not tried.
        if (!catalogue.ok()) return catalogue.error();
        return Translator(*catalogue, key);
      }
      size_t dash = prefix.find_last_of('-');
      prefix = dash == std::string::npos ? std::string() : prefix.substr(0, dash);
    }
  }
  return English();
}

std::string T(std::string_view id, const platform::TemplateValues& values) {
  // Only the copy is made under the lock. Translating, including the first load of the English
  // catalogue, runs outside it, so a concurrent SetTranslator does not wait on it.
  Translator t;
  {
    std::lock_guard lock(CurrentMutex());
    t = Current();
  }
  return t(id, values);
}

platform::Status SetLocale(std::string_view locale) {
  const std::string list[] = {std::string(locale)};
  auto t = Tfunc(list);
  if (!t.ok()) return t.error();
  // Reached only on success, so a failed Tfunc leaves the current translator unchanged.
  SetTranslator(std::move(t).value());
  return {};
}

void SetTranslator(Translator t) {
  std::lock_guard lock(CurrentMutex());
  Current() = std::move(t);
}

}  // namespace corvel::sdk::i18n
