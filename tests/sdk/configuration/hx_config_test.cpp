// The host configuration document and its store, through a temporary home.
#include "sdk/halvex/configuration/core_config/hx_config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <filesystem>
#include <thread>

#include "platform/base64.h"
#include "support/temp_dir.h"
#include "support/tokens.h"

namespace corvel::sdk::configuration::core_config {
namespace {

// The default document exactly as the host writes it.
constexpr char kDefaultDocument[] = R"({
  "APIEndpoint": "",
  "ConsoleEndpoint": "",
  "Region": "",
  "RegionID": "",
  "RegionType": "",
  "IAMEndpoint": "",
  "IAMToken": "",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "",
    "Name": "",
    "Owner": ""
  },
  "ResourceGroup": {
    "GUID": "",
    "Name": "",
    "State": "",
    "Default": false,
    "QuotaID": ""
  },
  "CFEETargeted": false,
  "PluginRepos": null,
  "SSLDisabled": false,
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CLIInfoEndpoint": "",
  "CheckCLIVersionDisabled": false,
  "UsageStatsDisabled": false,
  "SDKVersion": "",
  "UpdateCheckInterval": 0,
  "UpdateRetryCheckInterval": 0,
  "UpdateNotificationInterval": 0
})";

class HXConfigTest : public ::testing::Test {
 protected:
  static constexpr char kPath[] = ".halvex/config.json";

  std::unique_ptr<HXConfigStore> NewStore() {
    return std::make_unique<HXConfigStore>(
        std::make_unique<DiskPersistor>(home_.Join(kPath)),
        [this](const platform::Error& e) { errors_.push_back(e.message); });
  }
  void WriteFile(const std::string& text) { home_.WriteFile(kPath, text); }
  std::string ReadFile() { return home_.ReadFile(kPath); }

  test::TempDir home_;
  std::vector<std::string> errors_;
};

TEST_F(HXConfigTest, FirstReadOfMissingFileCreatesTheDefaultDocument) {
  auto store = NewStore();
  EXPECT_EQ(store->Locale(), "");
  EXPECT_EQ(ReadFile(), kDefaultDocument);
  EXPECT_EQ(home_.Mode(".halvex"), 0700);
  EXPECT_EQ(home_.Mode(kPath), 0600);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HXConfigTest, FullWriteDropsUnknownKeysAndStampsTheSDKVersion) {
  WriteFile(
      R"({"Zeta": 1, "IAMToken": "Bearer t", "HTTPTimeout": 30, "Account": {"GUID": "g", "Extra": 2}})");
  auto store = NewStore();
  store->SetLocale("de_DE");
  std::string want = kDefaultDocument;
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = want.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    want.replace(at, from.size(), to);
  };
  replace("\"IAMToken\": \"\"", "\"IAMToken\": \"Bearer t\"");
  replace("\"GUID\": \"\",\n    \"Name\": \"\",\n    \"Owner\"",
          "\"GUID\": \"g\",\n    \"Name\": \"\",\n    \"Owner\"");
  replace("\"Locale\": \"\"", "\"Locale\": \"de_DE\"");
  replace("\"HTTPTimeout\": 0", "\"HTTPTimeout\": 30");
  replace("\"SDKVersion\": \"\"", "\"SDKVersion\": \"0.2.0\"");
  EXPECT_EQ(ReadFile(), want);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HXConfigTest, RawWriteKeepsUnknownKeysInSortedOrder) {
  WriteFile(
      R"({"Zeta": {"b": 1.50, "a": [true]}, "SDKVersion": "0.1.0", "IAMToken": "Bearer old", "Alpha": "x"})");
  auto store = NewStore();
  store->SetIAMToken("Bearer new");
  EXPECT_EQ(ReadFile(), R"({
  "Alpha": "x",
  "IAMToken": "Bearer new",
  "SDKVersion": "0.1.0",
  "Zeta": {
    "a": [
      true
    ],
    "b": 1.50
  }
})");
  EXPECT_EQ(store->IAMToken(), "Bearer new");
}

TEST_F(HXConfigTest, RawWritesAfterCreatingTheFileHoldOnlyTheirKeys) {
  auto store = NewStore();
  store->SetIAMToken("Bearer a");
  store->SetIAMRefreshToken("r");
  EXPECT_EQ(ReadFile(), "{\n  \"IAMRefreshToken\": \"r\",\n  \"IAMToken\": \"Bearer a\"\n}");
}

using ReadySave = std::function<platform::Status()>;

// Takes every pair another process stored.
bool AnyPair(const IAMTokenPair&) { return true; }

// Remembers the bytes of every save it passes on.
class RecordingPersistor : public Persistor {
 public:
  RecordingPersistor(std::string path, std::vector<std::string>& saves)
      : disk_(std::move(path)), saves_(saves) {}
  bool Exists() const override { return disk_.Exists(); }
  platform::Status Load(DataInterface& document) override { return disk_.Load(document); }
  platform::Status Save(const DataInterface& document) override {
    saves_.push_back(document.Marshal().value());
    return disk_.Save(document);
  }
  platform::Result<file_helpers::FileLock> Lock(std::chrono::milliseconds wait) override {
    return disk_.Lock(wait);
  }
  platform::Error UndecodedWhileHeld(const DataInterface& document,
                                     const platform::Error& held) const override {
    return disk_.UndecodedWhileHeld(document, held);
  }
  platform::Status PrepareSave(std::size_t margin) override { return disk_.PrepareSave(margin); }
  void DropPreparedSave() override { disk_.DropPreparedSave(); }

 private:
  DiskPersistor disk_;
  std::vector<std::string>& saves_;
};

// A renewal saved the access token and the refresh token in two replacements:
// a kill between them left the new access token beside the old refresh token.
TEST_F(HXConfigTest, TokenPairIsSavedInOneReplacement) {
  WriteFile(R"({"IAMToken": "Bearer old", "IAMRefreshToken": "refresh-old", "Zeta": 1})");
  std::vector<std::string> saves;
  HXConfigStore store(std::make_unique<RecordingPersistor>(home_.Join(kPath), saves),
                      [this](const platform::Error& e) { errors_.push_back(e.message); });
  store.SetIAMTokens("Bearer new", "refresh-new");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0], R"({
  "IAMRefreshToken": "refresh-new",
  "IAMToken": "Bearer new",
  "Zeta": 1
})");
  EXPECT_EQ(store.IAMToken(), "Bearer new");
  EXPECT_EQ(store.IAMRefreshToken(), "refresh-new");
  // An answer without a refresh token keeps the stored one.
  store.SetIAMTokens("Bearer newer", "");
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_NE(saves[1].find("\"IAMRefreshToken\": \"refresh-new\""), std::string::npos);
  EXPECT_NE(saves[1].find("\"IAMToken\": \"Bearer newer\""), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

// A renewal began from the pair this store had read at its start, although
// another process had renewed and saved since: its refresh token was spent.
// The token service it is sent to is the one that the same read names: the
// file read first may no longer be the one under the name.
TEST_F(HXConfigTest, RenewalStartsFromTheFileAsItIsNowAndSavesOnlyWhatItGives) {
  WriteFile(
      R"({"IAMToken": "Bearer old", "IAMRefreshToken": "refresh-old", "IAMEndpoint": "https://first"})");
  auto store = NewStore();
  EXPECT_EQ(store->IAMToken(), "Bearer old");
  WriteFile(R"({"IAMToken": "Bearer other", "IAMRefreshToken": "refresh-other", "Zeta": 1})");
  std::vector<StoredIAMTokens> given;
  auto keep = store->RenewIAMTokens(
      std::chrono::seconds(1),
      [&](const StoredIAMTokens& stored, const ReadySave&) {
        given.push_back(stored);
        return platform::Result<std::optional<IAMTokenPair>>(std::nullopt);
      },
      AnyPair);
  ASSERT_TRUE(keep.ok()) << keep.error().message;
  EXPECT_EQ(keep->token, "Bearer other");
  EXPECT_EQ(store->IAMRefreshToken(), "refresh-other");
  EXPECT_EQ(ReadFile(),
            R"({"IAMToken": "Bearer other", "IAMRefreshToken": "refresh-other", "Zeta": 1})");

  auto failed = store->RenewIAMTokens(
      std::chrono::seconds(1),
      [&](const StoredIAMTokens& stored, const ReadySave& ready) {
        given.push_back(stored);
        EXPECT_TRUE(ready().ok());
        return platform::Result<std::optional<IAMTokenPair>>(platform::Error("refused"));
      },
      AnyPair);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "refused");
  EXPECT_EQ(ReadFile(),
            R"({"IAMToken": "Bearer other", "IAMRefreshToken": "refresh-other", "Zeta": 1})");

  auto renewed = store->RenewIAMTokens(
      std::chrono::seconds(1),
      [&](const StoredIAMTokens& stored, const ReadySave& ready) {
        given.push_back(stored);
        EXPECT_TRUE(ready().ok());
        return platform::Result<std::optional<IAMTokenPair>>(
            IAMTokenPair{"Bearer new", "refresh-new"});
      },
      AnyPair);
  ASSERT_TRUE(renewed.ok());
  EXPECT_EQ(renewed->refresh_token, "refresh-new");
  EXPECT_EQ(ReadFile(), R"({
  "IAMRefreshToken": "refresh-new",
  "IAMToken": "Bearer new",
  "Zeta": 1
})");
  ASSERT_EQ(given.size(), 3u);
  for (const auto& pair : given) {
    EXPECT_EQ(pair.refresh_token, "refresh-other");
    EXPECT_EQ(pair.endpoint, "") << "the service the file now read names, not the first one's";
  }
  EXPECT_TRUE(errors_.empty());
}

// Renews without the file's lock, as on a file system that has no such locks.
class LocklessPersistor : public DiskPersistor {
 public:
  using DiskPersistor::DiskPersistor;
  platform::Result<file_helpers::FileLock> Lock(std::chrono::milliseconds) override {
    return file_helpers::FileLock();
  }
};

// A renewal that the token service refused because another process had just
// renewed with the same pair failed "log in again", although the pair that
// process stored works. The file is read again first; without the file's
// lock for a while, as the other process may still be saving. A pair stored
// meanwhile that does not hold (emptied by a logout, an older one written
// back) was taken as well, and sent.
TEST_F(HXConfigTest, ARefusedRenewalGoesOnOnlyWithAPairAnotherProcessStoredThatHolds) {
  struct Case {
    const char* name;
    bool lockless;
    int stored_after_ms;  // by the other process; -1: nothing stored
    IAMTokenPair stored = {"Bearer other", "refresh-other"};
  };
  const IAMTokenPair emptied{"", ""};
  const IAMTokenPair older{"Bearer older", "refresh-older"};
  const Case cases[] = {
      {"locked, stored while this one asked", false, 0},
      {"lockless, stored while this one asked", true, 0},
      {"lockless, stored after the refusal", true, 300},
      {"locked, nothing stored", false, -1},
      {"lockless, nothing stored", true, -1},
      {"locked, emptied while this one asked", false, 0, emptied},
      {"lockless, an older pair written back", true, 0, older},
  };
  const std::string before = R"({"IAMToken": "Bearer old", "IAMRefreshToken": "refresh-old"})";
  auto holds = [](const IAMTokenPair& pair) { return pair.token == "Bearer other"; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(before);
    std::unique_ptr<Persistor> persistor =
        c.lockless ? std::make_unique<LocklessPersistor>(home_.Join(kPath))
                   : std::make_unique<DiskPersistor>(home_.Join(kPath));
    HXConfigStore store(std::move(persistor),
                        [this](const platform::Error& e) { errors_.push_back(e.message); });
    HXConfigStore other(std::make_unique<DiskPersistor>(home_.Join(kPath)),
                        [this](const platform::Error& e) { errors_.push_back(e.message); });
    auto store_other = [&] {
      if (c.stored.token.empty()) return other.ClearSession();  // a logout
      other.SetIAMTokens(c.stored.token, c.stored.refresh_token);
    };
    std::thread later;
    auto result = store.RenewIAMTokens(
        std::chrono::seconds(1),
        [&](const IAMTokenPair& stored, const ReadySave& ready) {
          EXPECT_EQ(stored.refresh_token, "refresh-old");
          EXPECT_TRUE(ready().ok());
          if (c.stored_after_ms == 0) store_other();
          if (c.stored_after_ms > 0) {
            later = std::thread([&] {
              std::this_thread::sleep_for(std::chrono::milliseconds(c.stored_after_ms));
              store_other();
            });
          }
          return platform::Result<std::optional<IAMTokenPair>>(platform::Error("refused"));
        },
        holds);
    if (later.joinable()) later.join();
    if (c.stored_after_ms < 0 || !holds(c.stored)) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message, "refused");
      if (c.stored_after_ms < 0) {
        EXPECT_EQ(ReadFile(), before);
      }
    } else {
      ASSERT_TRUE(result.ok()) << result.error().message;
      EXPECT_EQ(*result, c.stored);
      EXPECT_EQ(store.IAMToken(), "Bearer other");
      EXPECT_EQ(store.IAMRefreshToken(), "refresh-other");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home_.Join(".halvex")), {}), 1)
        << "the prepared save is dropped";
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(HXConfigTest, RawWriteAfterFullWriteNoLongerHasUnknownKeys) {
  WriteFile(R"({"Zeta": 1})");
  auto store = NewStore();
  store->SetLocale("fr_FR");
  store->SetIAMToken("Bearer b");
  std::string text = ReadFile();
  EXPECT_EQ(text.find("Zeta"), std::string::npos);
  EXPECT_NE(text.find("\"Locale\": \"fr_FR\""), std::string::npos);
  EXPECT_LT(text.find("\"APIEndpoint\""), text.find("\"IAMToken\"")) << "sorted keys";
}

TEST_F(HXConfigTest, UndecodableDocumentIsReportedAndNeverOverwritten) {
  WriteFile("{\"Locale\": \"de_DE\",");
  auto store = NewStore();
  EXPECT_EQ(store->Locale(), "");
  ASSERT_EQ(errors_.size(), 1u);
  store->SetLocale("fr_FR");
  store->SetIAMToken("Bearer x");
  EXPECT_EQ(ReadFile(), "{\"Locale\": \"de_DE\",");
  EXPECT_EQ(errors_.size(), 3u) << "each refused save is reported";
}

// The disk, with a step of the test's in place of its lock.
class LockStepPersistor : public DiskPersistor {
 public:
  using Step = std::function<platform::Result<file_helpers::FileLock>(std::chrono::milliseconds)>;
  LockStepPersistor(std::string path, Step step)
      : DiskPersistor(std::move(path)), step_(std::move(step)) {}
  platform::Result<file_helpers::FileLock> Lock(std::chrono::milliseconds wait) override {
    return step_(wait);
  }

 private:
  Step step_;
};

// A command that read config.json while another process wrote it in place
// could meet a torn text, and said to mend or remove the file and log in
// again: a remedy that threw away a login whole a moment later. A first read
// that does not decode is read once more under the file's lock, waited for
// a few seconds, as long as a save's writer holds it; only a text that still
// does not decode names the remedy. A lock held past that (a stopped
// command, another user's) cost a renewal's 30 seconds and named the lock
// alone; then the remedy and the lock after it, though a save slower than
// the bound (in place, to a file mounted alone) made the text whole a
// moment later, and following the remedy threw that login away. The file
// and the lock are named, with the command to be run again once the holder
// is done, and the remedy only for a text that still does not decode then.
// A lock not had for another cause is named after the remedy. A read that
// decodes takes no lock.
TEST_F(HXConfigTest, AReadThatDoesNotDecodeIsReadAgainUnderTheLockBeforeTheRemedyIsNamed) {
  const std::string whole = R"({"IAMToken": "Bearer whole", "IAMRefreshToken": "refresh-whole"})";
  const std::string torn = whole.substr(0, whole.size() / 2);
  const std::string path = home_.Join(kPath);
  const std::string stayed_locked =
      home_.Join(".halvex") + " stayed locked by another process for 5 seconds";
  const std::string not_opened =
      "cannot open the folder " + home_.Join(".halvex") + " to lock it: Permission denied";
  const std::string broken = path + ": unexpected end of JSON input; ";
  const std::string remedy = "mend or remove " + path + " and log in again";
  const std::string mend = broken + remedy;
  const std::string run_again =
      broken + stayed_locked +
      ": it may be saving the file; run the command again once it is done, and only where the "
      "text still does not decode then, " +
      remedy;
  const std::string mend_then_lock = mend + "; " + not_opened;
  enum class Holder {
    kWritesTheWholeText,  // then lets the lock go
    kLetsGo,              // writing nothing
    kHoldsOn,             // past the bound
    kNone,                // a file system without locks: the lock is granted empty
    kUnopened,            // the folder cannot be opened to lock it
  };
  struct Case {
    const char* name;
    const std::string& planted;
    Holder holder;
    int locks;                   // taken by the read
    const char* token;           // read; null: the read fails
    const std::string* failure;  // what the read's failure says
  };
  const Case cases[] = {
      {"a text that decodes", whole, Holder::kHoldsOn, 0, "Bearer whole", nullptr},
      {"torn while the holder writes", torn, Holder::kWritesTheWholeText, 1, "Bearer whole",
       nullptr},
      {"still torn when the holder lets go", torn, Holder::kLetsGo, 1, nullptr, &mend},
      {"torn, on a file system without locks", torn, Holder::kNone, 1, nullptr, &mend},
      {"torn, the lock held past its bound", torn, Holder::kHoldsOn, 1, nullptr, &run_again},
      {"torn, the folder not opened to lock it", torn, Holder::kUnopened, 1, nullptr,
       &mend_then_lock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    WriteFile(c.planted);
    // Another process's lock of the folder: a lock of an open of its own.
    file_helpers::UniqueFd holder(
        ::open(home_.Join(".halvex").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);
    int locks = 0;
    std::thread holding;
    HXConfigStore store(
        std::make_unique<LockStepPersistor>(
            path,
            [&](std::chrono::milliseconds wait) -> platform::Result<file_helpers::FileLock> {
              ++locks;
              EXPECT_EQ(wait, std::chrono::seconds(5)) << "as long as a save's writer holds it";
              if (c.holder == Holder::kNone) return file_helpers::FileLock();
              if (c.holder == Holder::kHoldsOn) {
                return platform::Error(stayed_locked, file_helpers::kLockHeld);
              }
              if (c.holder == Holder::kUnopened) {
                return platform::Error(not_opened, file_helpers::kLockFailed);
              }
              // The holder finishes while this read waits for the lock.
              holding = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (c.holder == Holder::kWritesTheWholeText) WriteFile(whole);
                holder = file_helpers::UniqueFd();
              });
              return DiskPersistor(path).Lock(wait);
            }),
        [this](const platform::Error& e) { errors_.push_back(e.message); });
    const std::string token = store.IAMToken();
    if (holding.joinable()) holding.join();
    EXPECT_EQ(locks, c.locks);
    if (c.token != nullptr) {
      EXPECT_EQ(token, c.token);
      EXPECT_EQ(store.IAMRefreshToken(), "refresh-whole");
      EXPECT_EQ(errors_, std::vector<std::string>{});
    } else {
      EXPECT_EQ(errors_, std::vector<std::string>{*c.failure});
      EXPECT_EQ(ReadFile(), torn) << "kept as it is";
    }
  }
}

TEST_F(HXConfigTest, MemberOfWrongKindKeepsItsDefaultWhileOthersAreRead) {
  WriteFile(R"({"HTTPTimeout": "thirty", "Locale": "ja_JP"})");
  auto store = NewStore();
  EXPECT_EQ(store->HTTPTimeout(), 0);
  EXPECT_EQ(store->Locale(), "ja_JP");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("HTTPTimeout"), std::string::npos) << errors_[0];
  EXPECT_EQ(ReadFile(), R"({"HTTPTimeout": "thirty", "Locale": "ja_JP"})");
}

TEST_F(HXConfigTest, KeysMatchIgnoringLetterCase) {
  WriteFile(R"({"locale": "it_IT", "resourcegroup": {"guid": "g", "name": "n"}})");
  auto store = NewStore();
  EXPECT_EQ(store->Locale(), "it_IT");
  EXPECT_TRUE(store->HasTargetedResourceGroup());
}

TEST_F(HXConfigTest, UserEmailComesFromTheStoredTokensClaims) {
  struct Case {
    std::string token;
    std::string want;
  };
  const std::string good =
      test::TestToken().Email("ann@example.com").Account("bss1", "ims1").Build();
  const Case cases[] = {
      {"Bearer " + good, "ann@example.com"},
      {good, "ann@example.com"},
      {"Bearer aaa.bbb", ""},
      {"Bearer x." + platform::Base64UrlEncode("not json") + ".y", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    test::TempDir home;
    home.WriteFile(
        "config.json",
        "{\"IAMToken\": " + platform::json::Write(platform::json::Value::String(c.token)) + "}");
    HXConfigStore store(std::make_unique<DiskPersistor>(home.Join("config.json")), nullptr);
    EXPECT_EQ(store.UserEmail(), c.want) << c.token;
  }
  EXPECT_EQ(NewIAMTokenInfo("Bearer " + good).Accounts.IMSAccountID, "ims1");
}

TEST(CloudNameTest, FollowsTheRegionIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"orvane:yp:us-south", "halvex"},
      {"orvane:ys1:us-south", "staging"},
      {"orvane:dev:x", ""},
      {"acme:yp:x", "acme"},
      {"orvane:yp", ""},
      {"orvane:yp:a:b", ""},
      {"", ""},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(CloudNameOf(id), want) << id;
}

TEST_F(HXConfigTest, PluginReposAreFoundAndRemovedIgnoringCase) {
  auto store = NewStore();
  store->SetPluginRepo({"Main", "https://a"});
  store->SetPluginRepo({"MAIN", "https://b"});
  auto [repo, found] = store->PluginRepo("main");
  EXPECT_TRUE(found);
  EXPECT_EQ(repo.URL, "https://a");
  store->UnsetPluginRepo("mAiN");
  ASSERT_TRUE(store->PluginRepos().has_value());
  EXPECT_EQ(*store->PluginRepos(), (std::vector<models::PluginRepo>{{"MAIN", "https://b"}}));
  store->UnsetPluginRepo("MAIN");
  EXPECT_NE(ReadFile().find("\"PluginRepos\": []"), std::string::npos) << "an emptied list is []";
}

TEST_F(HXConfigTest, ClearSessionAndUnsetAPIKeepTheOtherHalf) {
  auto store = NewStore();
  store->SetAPIEndpoint("https://api");
  store->SetRegion({"orvane:yp:us-south", "us-south", "public"});
  store->SetAccount({"a", "acct", "o"});
  store->SetIAMToken("Bearer t");
  store->ClearSession();
  EXPECT_EQ(store->APIEndpoint(), "https://api");
  EXPECT_EQ(store->CurrentRegion().Name, "us-south");
  EXPECT_EQ(store->IAMToken(), "");
  EXPECT_FALSE(store->HasTargetedAccount());
  store->SetIAMToken("Bearer u");
  store->UnsetAPI();
  EXPECT_EQ(store->IAMToken(), "Bearer u");
  EXPECT_EQ(store->APIEndpoint(), "");
  EXPECT_EQ(store->CloudName(), "");
}

}  // namespace
}  // namespace corvel::sdk::configuration::core_config
