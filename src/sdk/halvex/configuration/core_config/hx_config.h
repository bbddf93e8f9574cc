// The host configuration document ("config.json" of the configuration folder)
// and its store: lazy load, shared reads, exclusive changes saved at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"
#include "sdk/halvex/configuration/core_config/document_store.h"
#include "sdk/halvex/configuration/persistor.h"
#include "sdk/halvex/models/models.h"

namespace corvel::sdk::configuration::core_config {

using models::Always;
using models::Member;

// A document's key map: every top-level key of the file with its value as
// read. Written with its keys (nested ones too) sorted in byte order.
class RawMap : public DataInterface {
 public:
  platform::Result<std::string> Marshal() const override;
  // Adds the keys of the JSON object to the map.
  platform::Status Unmarshal(std::string_view bytes) override;
  // The same for a document already parsed: null adds nothing, anything but
  // an object is an error.
  platform::Status Add(platform::json::Value document);

  void Set(const std::string& key, platform::json::Value value);
  const platform::json::Value* Find(const std::string& key) const;
  const platform::json::Value& value() const { return map_; }
  // Replaces the whole map by `object`.
  void Reset(platform::json::Value object);

 private:
  platform::json::Value map_ = platform::json::Value::Object();
};

using Duration = std::chrono::nanoseconds;

struct HXConfigData : DataInterface {
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string Region;
  std::string RegionID;
  std::string RegionType;
  std::string IAMEndpoint;
  std::string IAMToken;  // scheme word, a blank and the token
  std::string IAMRefreshToken;
  models::Account Account;
  models::ResourceGroup ResourceGroup;
  bool CFEETargeted = false;
  std::optional<std::vector<models::PluginRepo>> PluginRepos;  // nullopt is written as null
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int32_t HTTPTimeout = 0;  // seconds
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  std::string SDKVersion;
  Duration UpdateCheckInterval{0};
  Duration UpdateRetryCheckInterval{0};
  Duration UpdateNotificationInterval{0};

  RawMap raw;  // never written as a key of its own

  using D = HXConfigData;
  static constexpr auto kMembers =
      std::tuple{Member("APIEndpoint", &D::APIEndpoint, Always{}),
                 Member("ConsoleEndpoint", &D::ConsoleEndpoint, Always{}),
                 Member("Region", &D::Region, Always{}),
                 Member("RegionID", &D::RegionID, Always{}),
                 Member("RegionType", &D::RegionType, Always{}),
                 Member("IAMEndpoint", &D::IAMEndpoint, Always{}),
                 Member("IAMToken", &D::IAMToken, Always{}),
                 Member("IAMRefreshToken", &D::IAMRefreshToken, Always{}),
                 Member("Account", &D::Account, Always{}),
                 Member("ResourceGroup", &D::ResourceGroup, Always{}),
                 Member("CFEETargeted", &D::CFEETargeted, Always{}),
                 Member("PluginRepos", &D::PluginRepos, Always{}),
                 Member("SSLDisabled", &D::SSLDisabled, Always{}),
                 Member("Locale", &D::Locale, Always{}),
                 Member("Trace", &D::Trace, Always{}),
                 Member("ColorEnabled", &D::ColorEnabled, Always{}),
                 Member("HTTPTimeout", &D::HTTPTimeout, Always{}),
                 Member("CLIInfoEndpoint", &D::CLIInfoEndpoint, Always{}),
                 Member("CheckCLIVersionDisabled", &D::CheckCLIVersionDisabled, Always{}),
                 Member("UsageStatsDisabled", &D::UsageStatsDisabled, Always{}),
                 Member("SDKVersion", &D::SDKVersion, Always{}),
                 Member("UpdateCheckInterval", &D::UpdateCheckInterval, Always{}),
                 Member("UpdateRetryCheckInterval", &D::UpdateRetryCheckInterval, Always{}),
                 Member("UpdateNotificationInterval", &D::UpdateNotificationInterval, Always{})};

  // The fields in field order, two-blank indentation, no final line feed.
  platform::Result<std::string> Marshal() const override;
  // Fills the fields (unknown keys ignored; a member of the wrong kind keeps
  // its default while the others are filled, and the first failure is
  // returned), then replaces the key map by the file's keys.
  platform::Status Unmarshal(std::string_view bytes) override;
  bool HoldsLogin() const override { return true; }
};

HXConfigData NewHXConfigData();
// The document's fields as a JSON object, in field order.
platform::json::Value ToJson(const HXConfigData& data);
// Sets the SDK version and replaces the key map by the fields.
void PrepareFullWrite(HXConfigData& data);

struct AccountsInfo {
  std::string AccountID;
  std::string IMSAccountID;

  static constexpr auto kMembers = std::tuple{Member("bss", &AccountsInfo::AccountID, Always{}),
                                              Member("ims", &AccountsInfo::IMSAccountID, Always{})};
};

struct IAMTokenInfo {
  std::string IAMID;
  std::string UserEmail;
  AccountsInfo Accounts;
  std::string Subject;
  std::string SubjectType;

  static constexpr auto kMembers =
      std::tuple{Member("iam_id", &IAMTokenInfo::IAMID, Always{}),
                 Member("email", &IAMTokenInfo::UserEmail, Always{}),
                 Member("account", &IAMTokenInfo::Accounts, Always{}),
                 Member("sub", &IAMTokenInfo::Subject, Always{}),
                 Member("sub_type", &IAMTokenInfo::SubjectType, Always{})};
};

// The claims object of a stored access token: the second of at least three
// dot-separated parts, base64url with or without padding, a JSON object.
platform::Result<platform::json::Value> DecodeTokenClaims(std::string_view token);

// The claims of a stored access token ("Bearer <jwt>" or the bare token);
// all empty when the token does not decode. Never fails.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);

// The IAM token pair as stored: the access token with its type word, and the
// refresh token.
struct IAMTokenPair {
  std::string token;
  std::string refresh_token;

  bool operator==(const IAMTokenPair&) const = default;
};

// The pair a file holds, with the token service that the same file names: a
// pair is sent only where the file it was read from says, never to the
// service of another file read before (another file may have taken the
// name meanwhile).
struct StoredIAMTokens : IAMTokenPair {
  std::string endpoint;
};

// Given the pair the file holds, gives the pair to store in its place, none
// to keep it, or a failure. Before it asks the token service for a new pair
// (which may retire the stored one) it calls `ready`, and asks nothing when
// that fails: the new pair could not be saved.
using IAMTokenRenewal = std::function<platform::Result<std::optional<IAMTokenPair>>(
    const StoredIAMTokens& stored, const std::function<platform::Status()>& ready)>;

// Whether a pair that another process stored can be taken in place of a
// renewal of this process's: one whose times hold.
using IAMTokenPairHolds = std::function<bool(const IAMTokenPair& stored)>;

// How long a refused renewal that ran without the file's lock (a file system
// without locks) goes on reading the file for a pair that another process,
// renewing at the same time, may still be saving.
inline constexpr std::chrono::milliseconds kUnlockedRenewalReread{2000};

// The host store's operations, as the core configuration offers them.
class HalvexConfig {
 public:
  virtual ~HalvexConfig() = default;

  virtual std::string APIEndpoint() = 0;
  virtual std::string ConsoleEndpoint() = 0;
  virtual std::string IAMEndpoint() = 0;
  virtual std::string IAMToken() = 0;
  virtual std::string IAMRefreshToken() = 0;
  virtual bool IsSSLDisabled() = 0;
  virtual models::Region CurrentRegion() = 0;
  virtual models::Account CurrentAccount() = 0;
  virtual models::ResourceGroup CurrentResourceGroup() = 0;
  virtual std::optional<std::vector<models::PluginRepo>> PluginRepos() = 0;
  virtual std::string Locale() = 0;
  virtual std::string Trace() = 0;
  // Who could have written the document's file as read, and so named its
  // settings.
  virtual std::optional<file_helpers::Writers> Writers() = 0;
  virtual std::string ColorEnabled() = 0;
  virtual int32_t HTTPTimeout() = 0;
  virtual std::string CLIInfoEndpoint() = 0;
  virtual bool CheckCLIVersionDisabled() = 0;
  virtual bool UsageStatsDisabled() = 0;
  virtual std::string SDKVersion() = 0;
  virtual Duration UpdateCheckInterval() = 0;
  virtual Duration UpdateRetryCheckInterval() = 0;
  virtual Duration UpdateNotificationInterval() = 0;

  virtual bool HasAPIEndpoint() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool HasTargetedAccount() = 0;
  virtual bool HasTargetedResourceGroup() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string IAMID() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  // The first repository whose name equals `name` ignoring case, and true.
  virtual std::pair<models::PluginRepo, bool> PluginRepo(const std::string& name) = 0;

  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetConsoleEndpoint(const std::string& endpoint) = 0;
  virtual void SetRegion(const models::Region& region) = 0;
  virtual void SetIAMEndpoint(const std::string& endpoint) = 0;
  virtual void SetAccount(const models::Account& account) = 0;
  virtual void SetResourceGroup(const models::ResourceGroup& group) = 0;
  virtual void SetPluginRepo(const models::PluginRepo& repo) = 0;
  virtual void UnsetPluginRepo(const std::string& name) = 0;
  virtual void SetSSLDisabled(bool disabled) = 0;
  virtual void SetHTTPTimeout(int32_t seconds) = 0;
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  virtual void SetUpdateCheckInterval(Duration span) = 0;
  virtual void SetUpdateRetryCheckInterval(Duration span) = 0;
  virtual void SetUpdateNotificationInterval(Duration span) = 0;
  virtual void SetCLIInfoEndpoint(const std::string& endpoint) = 0;
  virtual void SetUsageStatsDisabled(bool disabled) = 0;
  virtual void SetColorEnabled(const std::string& enabled) = 0;
  virtual void SetLocale(const std::string& locale) = 0;
  virtual void SetTrace(const std::string& trace) = 0;
  virtual void SetCFEETargeted(bool targeted) = 0;
  virtual void ClearSession() = 0;
  virtual void UnsetAPI() = 0;
  // Raw writes: the file keeps the keys this document does not know.
  virtual void SetIAMToken(const std::string& token) = 0;
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  // The access and refresh token of one renewal in one raw write, so that a
  // reader (or a process killed meanwhile) finds the old pair or the new one,
  // never a mix. An empty refresh token keeps the stored one.
  virtual void SetIAMTokens(const std::string& token, const std::string& refresh_token) = 0;
  // Renews the token pair so that processes sharing the file renew one at a
  // time, each from the pair the last one saved: under the file's lock
  // (waited for at most `wait`) the document is read afresh and `renew` is
  // given the pair it holds; what `renew` gives is saved as SetIAMTokens
  // saves it, into the save `renew` made ready. A renewal that fails once it
  // was ready (the service refused the pair, say) reads the file again: where
  // another process has stored another pair meanwhile, that pair is the
  // result where `holds` takes it. Without the file's lock it goes on
  // reading for kUnlockedRenewalReread, as the other process may still be
  // saving. Gives the pair stored in the end, or the failure of the lock
  // (kind file_helpers::kLockHeld where another process held it past the
  // wait, else kLockFailed), of the read, of getting ready (kind
  // file_helpers::kCannotSave) or of `renew`, with nothing saved.
  virtual platform::Result<IAMTokenPair> RenewIAMTokens(std::chrono::milliseconds wait,
                                                        const IAMTokenRenewal& renew,
                                                        const IAMTokenPairHolds& holds) = 0;
};

// The host store. Operations never fail: load and save failures go to the
// error handler. A store whose load failed never saves, so a document that
// exists but does not decode is never overwritten.
class HXConfigStore : public virtual HalvexConfig {
 public:
  HXConfigStore(std::unique_ptr<Persistor> persistor, ErrorHandler on_error);

  std::string APIEndpoint() override;
  std::string ConsoleEndpoint() override;
  std::string IAMEndpoint() override;
  std::string IAMToken() override;
  std::string IAMRefreshToken() override;
  bool IsSSLDisabled() override;
  models::Region CurrentRegion() override;
  models::Account CurrentAccount() override;
  models::ResourceGroup CurrentResourceGroup() override;
  std::optional<std::vector<models::PluginRepo>> PluginRepos() override;
  std::string Locale() override;
  std::string Trace() override;
  std::optional<file_helpers::Writers> Writers() override;
  std::string ColorEnabled() override;
  int32_t HTTPTimeout() override;
  std::string CLIInfoEndpoint() override;
  bool CheckCLIVersionDisabled() override;
  bool UsageStatsDisabled() override;
  std::string SDKVersion() override;
  Duration UpdateCheckInterval() override;
  Duration UpdateRetryCheckInterval() override;
  Duration UpdateNotificationInterval() override;
  bool CFEETargeted();

  bool HasAPIEndpoint() override;
  bool IsLoggedIn() override;
  bool HasTargetedAccount() override;
  bool HasTargetedResourceGroup() override;
  std::string UserEmail() override;
  std::string IAMID() override;
  std::string IMSAccountID() override;
  std::string CloudName() override;
  std::string CloudType() override;
  std::pair<models::PluginRepo, bool> PluginRepo(const std::string& name) override;

  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetConsoleEndpoint(const std::string& endpoint) override;
  void SetRegion(const models::Region& region) override;
  void SetIAMEndpoint(const std::string& endpoint) override;
  void SetAccount(const models::Account& account) override;
  void SetResourceGroup(const models::ResourceGroup& group) override;
  void SetPluginRepo(const models::PluginRepo& repo) override;
  void UnsetPluginRepo(const std::string& name) override;
  void SetSSLDisabled(bool disabled) override;
  void SetHTTPTimeout(int32_t seconds) override;
  void SetCheckCLIVersionDisabled(bool disabled) override;
  void SetUpdateCheckInterval(Duration span) override;
  void SetUpdateRetryCheckInterval(Duration span) override;
  void SetUpdateNotificationInterval(Duration span) override;
  void SetCLIInfoEndpoint(const std::string& endpoint) override;
  void SetUsageStatsDisabled(bool disabled) override;
  void SetColorEnabled(const std::string& enabled) override;
  void SetLocale(const std::string& locale) override;
  void SetTrace(const std::string& trace) override;
  void SetCFEETargeted(bool targeted) override;
  void ClearSession() override;
  void UnsetAPI() override;
  void SetIAMToken(const std::string& token) override;
  void SetIAMRefreshToken(const std::string& token) override;
  void SetIAMTokens(const std::string& token, const std::string& refresh_token) override;
  platform::Result<IAMTokenPair> RenewIAMTokens(std::chrono::milliseconds wait,
                                                const IAMTokenRenewal& renew,
                                                const IAMTokenPairHolds& holds) override;

 private:
  DocumentStore<HXConfigData> store_;
};

// The cloud name of a region id "<owner>:<deployment>:<rest>".
std::string CloudNameOf(const std::string& region_id);

}  // namespace corvel::sdk::configuration::core_config
