// The plug-in's translation function and the start-up step that chooses its locale.
#include "plugin/i18n/i18n.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <mutex>
#include <optional>

#include "platform/json.h"
#include "plugin/resources/catalogues.h"

namespace corvel::plugin::i18n {
namespace {

using platform::Error;
using platform::Result;
using platform::Status;

// Lowers byte by byte; the cast to unsigned char keeps bytes above 127 from reaching std::tolower
// as negative values, which it does not accept.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Compares lowered copies, so "de_de" and "de_DE" count as equal; SupportedLocale relies on this.
bool EqualFold(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// Exact, case-sensitive match, so ForLocale("de_de") finds no catalogue and falls back to "en_US".
bool HasCatalogue(std::string_view locale) {
  for (std::string_view l : kSupportedLocales) {
    if (l == locale) return true;
  }
  return false;
}

// Made with the catalogues: the messages of every catalogue that maps each
// message to itself, in byte order, and the locales of those catalogues.
constexpr std::string_view kIdentityMessages[] = {
#include "plugin_catalogues/identity.inc"
};
constexpr std::string_view kIdentityLocales[] = {
#include "plugin_catalogues/identity_locales.inc"
};

bool IsIdentityLocale(std::string_view locale) {
  return std::find(std::begin(kIdentityLocales), std::end(kIdentityLocales), locale) !=
         std::end(kIdentityLocales);
}

// binary_search needs kIdentityMessages in byte order; if it were not, ids would be missed and
// come back with placeholders unfilled.
bool IsMessage(std::string_view id) {
  return std::binary_search(std::begin(kIdentityMessages), std::end(kIdentityMessages), id);
}

// The translator `T` reads; set once by StartUp.
struct Installed {
  // Shared by StartUp, StartUpWith, UseLocale and EnsureInstalled; whichever calls std::call_once
  // first decides the installed translator.
  std::once_flag once;
  // Keeps the first install's result so later StartUp calls can return it.
  Status status;
  // Stays empty when installation failed; `T` then gives ids back unchanged.
  std::optional<Translator> translator;
};

Installed& Current() {
  // A function-local static, built on first call with thread-safe initialisation, so no start-up
  // order between files matters.
  static Installed installed;
  return installed;
}

Status Install(Result<Translator> translator) {
  // On failure nothing is installed; the error becomes the start-up status.
  if (!translator) return translator.error();
  Current().translator.emplace(std::move(translator).value());
  return {};
}

Status Install(const sdk::halvex::Environment& env, const detection::Detector& detector) {
  // Errors are swallowed, so an unreadable document gives an empty Locale and ChooseLocale falls
  // through to the detector.
  auto config = sdk::configuration::core_config::NewCoreConfig([](const Error&) {}, env);
  return Install(Init(*config, detector));
}

// Without the start-up step (a test, a tool) `T` uses the "en_US" catalogue
// and touches no configuration file.
void EnsureInstalled() {
  Installed& cur = Current();
  // If StartUp already ran this does nothing; if this runs first, a later StartUp finds the flag
  // set and returns this status.
  std::call_once(cur.once, [&] {
    auto translator = Translator::ForLocale(kDefaultLocale);
    if (!translator) {
      cur.status = translator.error();
      return;
    }
    cur.translator.emplace(std::move(translator).value());
  });
}

}  // namespace

std::string NormalizeLocale(std::string_view name) {
  std::string n(name);
  // Only the first dash changes: "zh-Hant-TW" becomes "zh_hant-tw", which matches no entry.
  if (auto dash = n.find('-'); dash != std::string::npos) n[dash] = '_';
  return Lower(n);
}

std::string SupportedLocale(std::string_view name) {
  const std::string n = NormalizeLocale(name);
  for (std::string_view l : kSupportedLocales) {
    if (EqualFold(l, n)) return std::string(l);
  }
  // The supported list uses script names, so region codes are mapped: "zh-TW" becomes "zh_tw",
  // then "zh_Hant".
  if (n == "zh_cn" || n == "zh_sg") return "zh_Hans";
  if (n == "zh_hk" || n == "zh_tw") return "zh_Hant";
  return "";
}

std::string DefaultLocaleForLang(std::string_view language) {
  const std::string lang = Lower(language);
  if (lang.size() != 2) return "";
  for (std::string_view l : kSupportedLocales) {
    // The first prefix match wins, so "zh" gives "zh_Hans", which precedes "zh_Hant".
    if (l.substr(0, 2) == lang) return std::string(l);
  }
  return "";
}

std::string ChooseLocale(std::string_view configured, const detection::Detector& detector) {
  // Returned unnormalised: a configured "de-DE" fails HasCatalogue later and loads "en_US".
  if (!configured.empty()) return std::string(configured);
  std::string candidate = SupportedLocale(detector.DetectLocale());
  if (candidate.empty()) candidate = DefaultLocaleForLang(detector.DetectLanguage());
  if (candidate.empty()) candidate = std::string(kDefaultLocale);
  return candidate;
}

Result<Translator> Init(sdk::configuration::core_config::Repository& config,
                        const detection::Detector& detector) {
  return Translator::ForLocale(ChooseLocale(config.Locale(), detector));
}

Result<Translator> Translator::ForLocale(std::string_view locale) {
  // A locale without a catalogue loads "en_US" instead.
  const std::string chosen(HasCatalogue(locale) ? locale : kDefaultLocale);
  if (IsIdentityLocale(chosen)) {
    Translator t;
    t.locale_ = chosen;
    t.identity_ = true;
    return t;
  }
  // For "de_DE" this reads kFolder + "/de_DE.all.json".
  auto bytes = resources::Asset(std::string(resources::kFolder) + "/" + chosen + ".all.json");
  if (!bytes) return bytes.error();
  return FromCatalogue(chosen, *bytes);
}

Result<Translator> Translator::FromCatalogue(std::string locale, std::string_view json) {
  auto doc = platform::json::Parse(json);
  if (!doc) return doc.error();
  if (!doc->is_array()) return Error(locale + ".all.json: a catalogue is a list of entries");
  Translator t;
  t.locale_ = std::move(locale);
  for (const auto& entry : doc->items()) {
    const auto* id = entry.is_object() ? entry.Find("id") : nullptr;
    const auto* tr = entry.is_object() ? entry.Find("translation") : nullptr;
    if (id == nullptr || !id->is_string() || (tr != nullptr && !tr->is_string())) {
      return Error(t.locale_ + ".all.json: an entry needs a text \"id\" and \"translation\"");
    }
    // A duplicate id keeps its last translation; a missing "translation" stores empty text, which
    // Translate turns back into the id.
    t.entries_[id->as_string()] = tr != nullptr ? tr->as_string() : std::string();
  }
  return t;
}

std::string Translator::Translate(std::string_view id, const Values* values) const {
  std::string_view translation = id;
  // Identity catalogues translate to the id itself, but known messages still get their
  // placeholders filled.
  if (identity_) {
    if (!IsMessage(id)) return std::string(id);
  } else {
    auto it = entries_.find(std::string(id));
    if (it == entries_.end()) return std::string(id);
    translation = it->second;
  }
  std::string out = values != nullptr ? platform::FillTemplate(translation, *values)
                                      : platform::FillTemplate(translation, {});
  // Empty output, from an empty translation or a fill that yields nothing, falls back to the id.
  return out.empty() ? std::string(id) : out;
}

size_t Translator::size() const {
  return identity_ ? std::size(kIdentityMessages) : entries_.size();
}

Status StartUp() {
  return StartUp(sdk::halvex::ProcessEnvironment(), detection::SystemLocaleDetector());
}

Status StartUp(const sdk::halvex::Environment& env, const detection::Detector& detector) {
  Installed& cur = Current();
  std::call_once(cur.once, [&] { cur.status = Install(env, detector); });
  return cur.status;
}

Status UseLocale(std::string_view locale) {
  Installed& cur = Current();
  // The empty call marks start-up as done so a later StartUp or `T` keeps this locale; if loading
  // fails, the previous translator stays.
  std::call_once(cur.once, [] {});
  auto translator = Translator::ForLocale(locale);
  if (!translator) return translator.error();
  cur.translator.emplace(std::move(translator).value());
  return {};
}

Status StartUpWith(std::string_view configured, const detection::Detector& detector) {
  Installed& cur = Current();
  std::call_once(cur.once, [&] {
    cur.status = Install(Translator::ForLocale(ChooseLocale(configured, detector)));
  });
  return cur.status;
}

std::string CurrentLocale() {
  const Installed& cur = Current();
  // Does not trigger EnsureInstalled, so it stays empty until something installs a translator.
  return cur.translator ? cur.translator->locale() : std::string();
}

std::string T(std::string_view id) {
  EnsureInstalled();
  const Installed& cur = Current();
  return cur.translator ? cur.translator->Translate(id, nullptr) : std::string(id);
}

std::string T(std::string_view id, const Values& values) {
  EnsureInstalled();
  const Installed& cur = Current();
  return cur.translator ? cur.translator->Translate(id, &values) : std::string(id);
}

}  // namespace corvel::plugin::i18n
