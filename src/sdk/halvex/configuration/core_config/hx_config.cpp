// The host configuration document and its store.
#include "sdk/halvex/configuration/core_config/hx_config.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/base64.h"
#include "platform/json.h"
#include "platform/record.h"
#include "sdk/halvex/version.h"

namespace corvel::sdk::configuration::core_config {

using platform::Error;
using platform::Result;
using platform::Status;
using platform::json::Value;

namespace {

// A copy of `v` with the keys of every object sorted in byte order; of
// duplicate keys the last one is kept.
Value SortedKeys(const Value& v) {
  // Arrays keep their element order and only their elements are sorted within, so nested objects
  // at any depth come out sorted too.
  if (v.is_array()) {
    Value array = Value::Array();
    for (const Value& item : v.items()) array.Push(SortedKeys(item));
    return array;
  }
  // Strings, numbers, booleans and null come back unchanged.
  if (!v.is_object()) return v;
  // Members are gathered first with duplicates merged, so the sort below sees each key once and
  // its result does not depend on how std::sort orders equal elements.
  std::vector<Value::Member> members;
  for (const Value::Member& m : v.members()) {
    auto same = std::find_if(members.begin(), members.end(),
                             [&](const Value::Member& have) { return have.first == m.first; });
    if (same != members.end()) {
      // A repeated key keeps its first slot but takes the later value; the slot does not matter,
      // as the sort places it. For example, {"b":1,"a":{"d":2,"c":3},"b":4} becomes
      // {"a":{"c":3,"d":2},"b":4}.
      same->second = SortedKeys(m.second);
    } else {
      members.emplace_back(m.first, SortedKeys(m.second));
    }
  }
  std::sort(members.begin(), members.end(),
            [](const Value::Member& a, const Value::Member& b) { return a.first < b.first; });
  return Value::Object(std::move(members));
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters because std::tolower on a negative char is undefined. The
  // mapping follows the current C locale.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---- key map

Result<std::string> RawMap::Marshal() const { return platform::json::Write(SortedKeys(map_), 2); }

// A parse failure leaves the map as it was. A successful parse is merged into the existing keys by
// Add rather than replacing them.
Status RawMap::Unmarshal(std::string_view bytes) {
  Result<Value> parsed = platform::json::Parse(bytes);
  if (!parsed.ok()) return parsed.error();
  return Add(std::move(parsed).value());
}

Status RawMap::Add(Value document) {
  if (document.is_null()) return {};
  // An array, string, number or boolean at the top level is an error, and the map is left
  // unchanged.
  if (!document.is_object()) return platform::record::WrongKind(document, "map", "");
  for (Value::Member& m : document.members()) map_.Set(m.first, std::move(m.second));
  return {};
}

void RawMap::Set(const std::string& key, Value value) { map_.Set(key, std::move(value)); }

// This is a linear scan that returns the first member with the key, or nullptr when the map has no
// such key.
const Value* RawMap::Find(const std::string& key) const {
  for (const Value::Member& m : map_.members()) {
    if (m.first == key) return &m.second;
  }
  return nullptr;
}

void RawMap::Reset(Value object) { map_ = std::move(object); }

// ---- host document

Value ToJson(const HXConfigData& data) { return platform::record::ToJson(data); }

// Only the struct's fields are written, not the key map. A full save therefore drops keys that
// HXConfigData does not declare, while raw saves keep them.
Result<std::string> HXConfigData::Marshal() const {
  return platform::json::Write(ToJson(*this), 2);
}

Status HXConfigData::Unmarshal(std::string_view bytes) {
  Result<Value> parsed = platform::json::Parse(bytes);
  if (!parsed.ok()) return parsed.error();
  // If a field fails to fill, the early return leaves the key map from the previous load
  // untouched.
  Status filled = platform::record::FromJson(*parsed, *this);
  if (!filled.ok()) return filled;
  // A fresh map is used because Add merges. Reusing `raw` would keep keys from an earlier load
  // that the file no longer has.
  RawMap fresh;
  Status keys = fresh.Add(std::move(parsed).value());
  if (!keys.ok()) return keys;
  raw = std::move(fresh);
  return {};
}

// All fields start at their defaults, and PluginRepos starts as nullopt, so it is written as null.
HXConfigData NewHXConfigData() { return HXConfigData(); }

void PrepareFullWrite(HXConfigData& data) {
  // The version is set before ToJson so that the key map, which is what a full save writes through
  // DocumentStore::Write, carries the new version as well.
  data.SDKVersion = halvex::CurrentSDKVersion.String();
  data.raw.Reset(ToJson(data));
}

// ---- token claims

Result<Value> DecodeTokenClaims(std::string_view token) {
  // The payload is the second of at least three dot-separated parts; a scheme
  // word in front of the token stays in the first part.
  size_t first_dot = token.find('.');
  // With no first dot, second_dot stays npos, so a token with no dots and one with a single dot
  // both fail on the next line.
  size_t second_dot =
      first_dot == std::string_view::npos ? first_dot : token.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) return Error("the token has no payload");
  Result<std::string> payload =
      platform::Base64UrlDecode(token.substr(first_dot + 1, second_dot - first_dot - 1));
  if (!payload.ok()) return payload.error();
  Result<Value> claims = platform::json::Parse(*payload);
  if (!claims.ok()) return claims.error();
  if (!claims->is_object()) return Error("the token's payload is not a JSON object");
  return claims;
}

IAMTokenInfo NewIAMTokenInfo(std::string_view token) {
  Result<Value> claims = DecodeTokenClaims(token);
  IAMTokenInfo info;
  // A partly filled info is discarded, so any decode or claim failure returns every field empty.
  if (!claims.ok() || !platform::record::FromJson(*claims, info).ok()) return {};
  return info;
}

// ---- store

HXConfigStore::HXConfigStore(std::unique_ptr<Persistor> persistor, ErrorHandler on_error)
    : store_(std::move(persistor), std::move(on_error),
             [](const Persistor&) { return NewHXConfigData(); }) {}

// Each getter takes the shared lock and copies one field. The first call of any operation loads
// the file; after a failed load, it returns the defaults.
std::string HXConfigStore::APIEndpoint() { return store_.Get(&HXConfigData::APIEndpoint); }
std::string HXConfigStore::ConsoleEndpoint() { return store_.Get(&HXConfigData::ConsoleEndpoint); }
std::string HXConfigStore::IAMEndpoint() { return store_.Get(&HXConfigData::IAMEndpoint); }
std::string HXConfigStore::IAMToken() { return store_.Get(&HXConfigData::IAMToken); }
std::string HXConfigStore::IAMRefreshToken() { return store_.Get(&HXConfigData::IAMRefreshToken); }
bool HXConfigStore::IsSSLDisabled() { return store_.Get(&HXConfigData::SSLDisabled); }
models::Account HXConfigStore::CurrentAccount() { return store_.Get(&HXConfigData::Account); }
models::ResourceGroup HXConfigStore::CurrentResourceGroup() {
  return store_.Get(&HXConfigData::ResourceGroup);
}
std::optional<std::vector<models::PluginRepo>> HXConfigStore::PluginRepos() {
  return store_.Get(&HXConfigData::PluginRepos);
}
std::string HXConfigStore::Locale() { return store_.Get(&HXConfigData::Locale); }
std::string HXConfigStore::Trace() { return store_.Get(&HXConfigData::Trace); }
std::optional<file_helpers::Writers> HXConfigStore::Writers() { return store_.Writers(); }
std::string HXConfigStore::ColorEnabled() { return store_.Get(&HXConfigData::ColorEnabled); }
int32_t HXConfigStore::HTTPTimeout() { return store_.Get(&HXConfigData::HTTPTimeout); }
std::string HXConfigStore::CLIInfoEndpoint() { return store_.Get(&HXConfigData::CLIInfoEndpoint); }
bool HXConfigStore::CheckCLIVersionDisabled() {
  return store_.Get(&HXConfigData::CheckCLIVersionDisabled);
}
bool HXConfigStore::UsageStatsDisabled() { return store_.Get(&HXConfigData::UsageStatsDisabled); }
std::string HXConfigStore::SDKVersion() { return store_.Get(&HXConfigData::SDKVersion); }
Duration HXConfigStore::UpdateCheckInterval() {
  return store_.Get(&HXConfigData::UpdateCheckInterval);
}
Duration HXConfigStore::UpdateRetryCheckInterval() {
  return store_.Get(&HXConfigData::UpdateRetryCheckInterval);
}
Duration HXConfigStore::UpdateNotificationInterval() {
  return store_.Get(&HXConfigData::UpdateNotificationInterval);
}
bool HXConfigStore::CFEETargeted() { return store_.Get(&HXConfigData::CFEETargeted); }

models::Region HXConfigStore::CurrentRegion() {
  // The three region fields are read under one lock, so they come from a single state of the
  // document. Three separate Gets could interleave with a SetRegion.
  return store_.Read([](const HXConfigData& d) {
    return models::Region{d.RegionID, d.Region, d.RegionType};
  });
}

bool HXConfigStore::HasAPIEndpoint() { return !APIEndpoint().empty(); }
bool HXConfigStore::IsLoggedIn() { return !IAMToken().empty(); }
// Each of these checks is its own read, so two checks made in a row may see different states.
bool HXConfigStore::HasTargetedAccount() { return !CurrentAccount().GUID.empty(); }

bool HXConfigStore::HasTargetedResourceGroup() {
  models::ResourceGroup group = CurrentResourceGroup();
  // A group counts as targeted only when both its GUID and its name are set.
  return !group.GUID.empty() && !group.Name.empty();
}

std::string HXConfigStore::UserEmail() {
  return store_.Read([](const HXConfigData& d) { return NewIAMTokenInfo(d.IAMToken).UserEmail; });
}

std::string HXConfigStore::IAMID() {
  return store_.Read([](const HXConfigData& d) { return NewIAMTokenInfo(d.IAMToken).IAMID; });
}

std::string HXConfigStore::IMSAccountID() {
  // This decodes outside the lock, working on a copy of the token.
  return NewIAMTokenInfo(IAMToken()).Accounts.IMSAccountID;
}

std::string CloudNameOf(const std::string& region_id) {
  if (region_id.empty()) return {};
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = region_id.find(':', start);
    // When colon is npos, colon - start is huge, so substr takes the rest of the string. A
    // trailing colon yields an empty last part.
    parts.push_back(region_id.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // Exactly three parts are required, so a third part that itself contains a colon gives an empty
  // name. For example, "orvane:yp:us-south" gives "halvex", "orvane:ys1:eu" gives "staging",
  // "acme:x:y" gives "acme", and "a:b" gives "".
  if (parts.size() != 3) return {};
  if (parts[0] != "orvane") return parts[0];
  if (parts[1] == "yp") return "halvex";
  if (parts[1].starts_with("ys")) return "staging";
  return {};
}

std::string HXConfigStore::CloudName() { return CloudNameOf(CurrentRegion().ID); }
std::string HXConfigStore::CloudType() { return CurrentRegion().Type; }

std::pair<models::PluginRepo, bool> HXConfigStore::PluginRepo(const std::string& name) {
  std::optional<std::vector<models::PluginRepo>> repos = PluginRepos();
  // When no list is stored (nullopt), no repository is found.
  if (repos) {
    // The comparison ignores case, so "Repo" and "REPO" match; each stored name is lowered on
    // every call.
    const std::string wanted = Lower(name);
    for (const models::PluginRepo& repo : *repos) {
      if (Lower(repo.Name) == wanted) return {repo, true};
    }
  }
  return {models::PluginRepo{}, false};
}

void HXConfigStore::SetAPIEndpoint(const std::string& v) {
  // Every Put is a full write. It rewrites the file from the fields, refreshes SDKVersion, and
  // drops keys the struct does not declare.
  store_.Put(&HXConfigData::APIEndpoint, v);
}
void HXConfigStore::SetConsoleEndpoint(const std::string& v) {
  store_.Put(&HXConfigData::ConsoleEndpoint, v);
}
void HXConfigStore::SetIAMEndpoint(const std::string& v) {
  store_.Put(&HXConfigData::IAMEndpoint, v);
}
void HXConfigStore::SetAccount(const models::Account& v) { store_.Put(&HXConfigData::Account, v); }
void HXConfigStore::SetResourceGroup(const models::ResourceGroup& v) {
  store_.Put(&HXConfigData::ResourceGroup, v);
}
void HXConfigStore::SetSSLDisabled(bool v) { store_.Put(&HXConfigData::SSLDisabled, v); }
void HXConfigStore::SetHTTPTimeout(int32_t v) { store_.Put(&HXConfigData::HTTPTimeout, v); }
void HXConfigStore::SetCheckCLIVersionDisabled(bool v) {
  store_.Put(&HXConfigData::CheckCLIVersionDisabled, v);
}
void HXConfigStore::SetUpdateCheckInterval(Duration v) {
  store_.Put(&HXConfigData::UpdateCheckInterval, v);
}
void HXConfigStore::SetUpdateRetryCheckInterval(Duration v) {
  store_.Put(&HXConfigData::UpdateRetryCheckInterval, v);
}
void HXConfigStore::SetUpdateNotificationInterval(Duration v) {
  store_.Put(&HXConfigData::UpdateNotificationInterval, v);
}
void HXConfigStore::SetCLIInfoEndpoint(const std::string& v) {
  store_.Put(&HXConfigData::CLIInfoEndpoint, v);
}
void HXConfigStore::SetUsageStatsDisabled(bool v) {
  store_.Put(&HXConfigData::UsageStatsDisabled, v);
}
void HXConfigStore::SetColorEnabled(const std::string& v) {
  store_.Put(&HXConfigData::ColorEnabled, v);
}
void HXConfigStore::SetLocale(const std::string& v) { store_.Put(&HXConfigData::Locale, v); }
void HXConfigStore::SetTrace(const std::string& v) { store_.Put(&HXConfigData::Trace, v); }
void HXConfigStore::SetCFEETargeted(bool v) { store_.Put(&HXConfigData::CFEETargeted, v); }

void HXConfigStore::SetRegion(const models::Region& region) {
  // All three fields change in one Write, so one save covers them and no reader sees a half-set
  // region.
  store_.Write([&](HXConfigData& d) {
    d.Region = region.Name;
    d.RegionID = region.ID;
    d.RegionType = region.Type;
  });
}

void HXConfigStore::SetPluginRepo(const models::PluginRepo& repo) {
  store_.Write([&](HXConfigData& d) {
    // A null list becomes an empty one first, so after this call the file holds an array.
    if (!d.PluginRepos) d.PluginRepos.emplace();
    // No check is made for an existing name. A repeated name is stored twice, and PluginRepo finds
    // the earlier entry.
    d.PluginRepos->push_back(repo);
  });
}

void HXConfigStore::UnsetPluginRepo(const std::string& name) {
  store_.Write([&](HXConfigData& d) {
    // Returning from the lambda still leads Write to save the document.
    if (!d.PluginRepos) return;
    const std::string wanted = Lower(name);
    auto& repos = *d.PluginRepos;
    auto it = std::find_if(repos.begin(), repos.end(),
                           [&](const models::PluginRepo& r) { return Lower(r.Name) == wanted; });
    // Only the first entry matching the name, ignoring case, is removed. An emptied list stays an
    // empty array and is not reset to null.
    if (it != repos.end()) repos.erase(it);
  });
}

void HXConfigStore::ClearSession() {
  // Only the login and the targets are cleared; endpoints and the region stay.
  store_.Write([](HXConfigData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = {};
    d.ResourceGroup = {};
  });
}

void HXConfigStore::UnsetAPI() {
  // Tokens, account and resource group stay.
  store_.Write([](HXConfigData& d) {
    d.APIEndpoint.clear();
    d.Region.clear();
    d.RegionID.clear();
    d.RegionType.clear();
    d.ConsoleEndpoint.clear();
    d.IAMEndpoint.clear();
  });
}

void HXConfigStore::SetIAMToken(const std::string& token) {
  store_.WriteRaw([&](HXConfigData& d) {
    // Both the field and the key map are set. The save writes only the key map, while later reads
    // in this process use the field without reloading.
    d.IAMToken = token;
    d.raw.Set("IAMToken", Value::String(token));
  });
}

void HXConfigStore::SetIAMRefreshToken(const std::string& token) {
  store_.WriteRaw([&](HXConfigData& d) {
    d.IAMRefreshToken = token;
    d.raw.Set("IAMRefreshToken", Value::String(token));
  });
}

namespace {

// An empty refresh token keeps the stored one.
void PutIAMTokens(HXConfigData& d, const std::string& token, const std::string& refresh_token) {
  d.IAMToken = token;
  d.raw.Set("IAMToken", Value::String(token));
  // With an empty refresh token, only the access token is written, and the stored refresh token
  // stays in both places.
  if (refresh_token.empty()) return;
  d.IAMRefreshToken = refresh_token;
  d.raw.Set("IAMRefreshToken", Value::String(refresh_token));
}

}  // namespace

void HXConfigStore::SetIAMTokens(const std::string& token, const std::string& refresh_token) {
  store_.WriteRaw([&](HXConfigData& d) { PutIAMTokens(d, token, refresh_token); });
}

namespace {

// The room a renewal's save makes ready beyond the current file: enough for
// a new pair twice as long as `stored`, a few KiB for real tokens. A longer
// answer is still saved where the disk has room.
std::size_t RenewedPairMargin(const IAMTokenPair& stored) {
  // For example, tokens of 1500 and 500 bytes give 2 * 2000 + 1024, which is 5024 bytes of room.
  return 2 * (stored.token.size() + stored.refresh_token.size()) + 1024;
}

}  // namespace

Result<IAMTokenPair> HXConfigStore::RenewIAMTokens(std::chrono::milliseconds wait,
                                                   const IAMTokenRenewal& renew,
                                                   const IAMTokenPairHolds& holds) {
  // `asked` records whether the save was made ready, the point after which `renew` may have asked
  // the service. `locked` starts true and is set only once the file's lock was attempted.
  IAMTokenPair sent, result;
  bool asked = false;
  bool locked = true;
  Status done = store_.WriteRawLocked(
      wait,
      [&](HXConfigData& d, const std::function<Status(std::size_t)>& ready) -> Result<bool> {
        // The pair is taken from the document just reread under the file's lock, not from this
        // process's earlier copy.
        sent = {d.IAMToken, d.IAMRefreshToken};
        auto ask = [&]() -> Status {
          Status readied = ready(RenewedPairMargin(sent));
          // A failed `ready` leaves `asked` false, so its failure is returned below without
          // rereading.
          asked = readied.ok();
          return readied;
        };
        Result<std::optional<IAMTokenPair>> renewed =
            renew(StoredIAMTokens{sent, d.IAMEndpoint}, ask);
        // When `renew` fails, nothing is saved and WriteRawLocked drops the prepared save.
        if (!renewed.ok()) return renewed.error();
        if (*renewed) PutIAMTokens(d, (*renewed)->token, (*renewed)->refresh_token);
        // The result is read back from the document, so a renewal that left the refresh token
        // empty reports the stored one. When `renew` gives none, the result is the unchanged pair
        // and nothing is saved.
        result = {d.IAMToken, d.IAMRefreshToken};
        return renewed->has_value();
      },
      &locked);
  if (done.ok()) return result;
  // Failures before the save was ready cannot have retired the stored pair, so they are returned
  // as they are. Past this point, a refused renewal or a failed save leads to rereading the file.
  if (!asked) return done.error();
  // Another process may have renewed with the same pair and stored the one
  // that the service now holds: that is no lost login. A pair that does not
  // hold (emptied by a logout, an older one written back) is none either.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + (locked ? Clock::duration::zero() : Clock::duration(kUnlockedRenewalReread));
  for (;;) {
    // A failed reread is not reported and ends the search, returning the renewal's own failure.
    if (!store_.Reread().ok()) break;
    IAMTokenPair stored = store_.Read([](const HXConfigData& d) {
      return IAMTokenPair{d.IAMToken, d.IAMRefreshToken};
    });
    // A pair equal to the one sent means no other process stored a new one. Only a changed pair
    // that `holds` accepts replaces the failure.
    if (stored != sent && holds(stored)) return stored;
    // The deadline is checked after each read, so at least one read always happens.
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done.error();
}

}  // namespace corvel::sdk::configuration::core_config
