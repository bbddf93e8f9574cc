// Commands started together on one home whose access token has expired: they
// renew it once between them, under the lock of the host configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;

// Against a token service that retires a refresh token once used, all but
// one command failed with "Login token is expired": each renewed with the
// refresh token it had read, which the first renewal had retired.
TEST_F(SharedRenewal, CommandsStartedTogetherAllRunOnTheOneRenewedPair) {
  iam.RetireUsedRefreshTokens("refresh-1");
  home.WriteConfig(config);
  constexpr int kCommands = 5;
  std::vector<test::RunResult> results(kCommands);
  std::vector<std::thread> commands;
  for (int i = 0; i < kCommands; ++i) {
    commands.emplace_back([&, i] { results[i] = test::RunCorvel(Options()); });
  }
  for (auto& command : commands) command.join();

  for (const auto& r : results) {
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, "Listing VPCs under account Test Account as user user@example.com...\n" +
                         Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"}}));
  }
  EXPECT_EQ(iam.request_count(), 1u);
  const auto [access_token, refresh_token] = iam.LivePair();
  const Json after = home.ReadConfig();
  EXPECT_EQ(after["IAMToken"], "Bearer " + access_token);
  EXPECT_EQ(after["IAMRefreshToken"], refresh_token);
  EXPECT_EQ(after["KeyOfANewerHost"]["kept"], true);
  EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
  const auto requests = api.requests();
  ASSERT_EQ(requests.size(), static_cast<size_t>(kCommands));
  for (const auto& request : requests) EXPECT_EQ(request.Header("X-Auth-Token"), access_token);
}

// Another process that holds the lock for longer than the renewal may take
// (the host's time-out, here 1 second) fails the command with a message that
// names the lock, instead of keeping it waiting.
TEST_F(SharedRenewal, ALockHeldElsewhereFailsTheRenewalWithinItsBound) {
  config["HTTPTimeout"] = 1;
  home.WriteConfig(config);
  const std::string before = home.ReadConfigText();
  const int held = ::open(home.config_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  auto r = test::RunCorvel(Options());
  ::close(held);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("the login token could not be renewed: " + home.config_dir() +
                          " stayed locked by another process for 1 second"));
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// The superuser renewing on a user's home saved config.json as the user's but
// made a lock file its own, mode 0600: every renewal of the user failed after
// it, "cannot open the lock file ...: Permission denied". The folder is locked
// now, and nothing but config.json is left in it.
TEST_F(RenewalOnAUsersHome, SuperusersRenewalLeavesNothingThatStopsTheUsers) {
  auto r = Run(AsSuperuser());
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(iam.request_count(), 1u);
  const std::pair<unsigned, unsigned> user{kUser, kUser};
  EXPECT_EQ(OwnerOf(home.config_path()), user);
  EXPECT_FALSE(home.dir().Exists(".halvex/config.json.lock"));

  home.WriteConfig(config);  // expired again
  const std::string renewed = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(renewed, "refresh-of-the-user");
  r = Run(AsUser());
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(iam.request_count(), 2u);
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), renewed);
  const Json after = home.ReadConfig();
  EXPECT_EQ(after["IAMToken"], "Bearer " + renewed);
  EXPECT_EQ(after["IAMRefreshToken"], "refresh-of-the-user");
  EXPECT_EQ(OwnerOf(home.config_path()), user);
}

// A lock file of the superuser's that an earlier version left: one the user
// may not open does not stop the user's renewal, which runs unlocked; one
// the user may read is locked as usual.
TEST_F(RenewalOnAUsersHome, SuperusersLockFileDoesNotStopTheUsersRenewal) {
  for (const mode_t mode : {0600, 0644}) {
    SCOPED_TRACE(mode);
    home.WriteConfig(config);
    const int made = ::open(lock_file().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    ASSERT_GE(made, 0);
    ASSERT_EQ(::fchown(made, 0, 0), 0);
    ASSERT_EQ(::fchmod(made, mode), 0);
    ::close(made);
    const std::string renewed =
        test::TestToken().Email("user@example.com").ExpiresIn(3600).Claim("mode", mode).Build();
    iam.SetTokens(renewed, "refresh-2");

    auto r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(api.last_request().Header("X-Auth-Token"), renewed);
    const Json after = home.ReadConfig();
    EXPECT_EQ(after["IAMToken"], "Bearer " + renewed);
    EXPECT_EQ(after["IAMRefreshToken"], "refresh-2");
  }
  EXPECT_EQ(iam.request_count(), 2u);
}

// ---- config.json behind links

// The save and the lock resolved a config.json link by its text, dropping
// "L/.." without looking, while the read followed the links: the superuser's
// renewal replaced a file of its own, in a folder only it may write, with
// the user's configuration. Now the file read is the one saved.
TEST_F(RenewalOnAUsersHome, ALinkIsFollowedAsTheKernelFollowsItNotByItsText) {
  iam.RetireUsedRefreshTokens("refresh-1");
  RootOnlyFolder root_only;
  const std::string name = std::filesystem::path(root_only.dir.path()).filename();
  ASSERT_EQ(std::filesystem::path(root_only.dir.path()).parent_path(),
            std::filesystem::path(home.path()).parent_path());
  // By its text the link names <root-only folder>/existing; L leads to
  // deep/a/b, so the kernel finds deep/<name>/existing, the user's copy.
  UsersConfig(home, config, "deep/" + name + "/existing");
  UsersConfig(home, Json::object(), "deep/a/b/keep");
  UsersLink(home, "deep/a/b", "L");
  UsersLink(home, home.path() + "/L/../../" + name + "/existing", ".halvex/config.json");

  auto r = Run(AsSuperuser());
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(iam.request_count(), 1u);
  root_only.ExpectUntouched();
  const Json renewed = Json::parse(home.dir().ReadFile("deep/" + name + "/existing"));
  EXPECT_EQ(renewed["IAMToken"], "Bearer " + iam.LivePair().first);
  EXPECT_EQ(OwnerOf(home.dir().Join("deep/" + name + "/existing")),
            (std::pair<unsigned, unsigned>{kUser, kUser}));
  EXPECT_TRUE(std::filesystem::is_symlink(home.config_path()));
}

// A link of the user's that the superuser's command would follow to create
// or replace something that is not the user's fails before any request,
// naming the link, and nothing is written.
TEST_F(RenewalOnAUsersHome, AUsersLinkToWhatIsNotTheirsFailsTheSuperusersCommand) {
  struct Case {
    const char* name;
    std::string link, text, refusal;
  };
  RootOnlyFolder root_only;
  const std::string& r_o = root_only.dir.path();
  const std::string folder = home.config_dir();
  const Case cases[] = {
      {"to a file that does not exist", ".halvex/config.json", r_o + "/new.json",
       "the symbolic link " + home.config_path() +
           " is not followed: it belongs to user 65534 "
           "and " +
           r_o +
           "/new.json, which it points to, does not exist; only that user's "
           "commands create it"},
      {"to a file of the superuser's", ".halvex/config.json", r_o + "/existing",
       "the symbolic link " + home.config_path() +
           " is not followed: it belongs to user 65534, "
           "but " +
           r_o + "/existing, which it points to, belongs to user 0"},
      {"the configuration folder to a folder of the superuser's", ".halvex", r_o,
       "the symbolic link " + folder + " is not followed: it belongs to user 65534, but " + r_o +
           ", which it points to, belongs to user 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home.config_dir());
    UsersLink(home, c.text, c.link);
    auto r = Run(AsSuperuser());
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.err, "configuration error: " + c.refusal + "\n");
    EXPECT_EQ(r.out, "");
    root_only.ExpectUntouched();
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// The user alone lost the login: with config.json -> ../dot/L/../config.json
// and dot/L -> real/sub, the renewal read dot/real/config.json but saved
// dot/config.json, and the next command found the spent refresh token.
TEST_F(RenewalOnAUsersHome, TheUsersRenewalSavesTheFileItRead) {
  iam.RetireUsedRefreshTokens("refresh-1");
  UsersConfig(home, config, "dot/real/config.json");
  UsersConfig(home, Json::object(), "dot/real/sub/keep");
  UsersLink(home, "real/sub", "dot/L");
  UsersLink(home, "../dot/L/../config.json", ".halvex/config.json");

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    auto r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
  }
  EXPECT_EQ(iam.request_count(), 1u);
  const auto [access_token, refresh_token] = iam.LivePair();
  const Json saved = Json::parse(home.dir().ReadFile("dot/real/config.json"));
  EXPECT_EQ(saved["IAMToken"], "Bearer " + access_token);
  EXPECT_EQ(saved["IAMRefreshToken"], refresh_token);
  EXPECT_FALSE(home.dir().Exists("dot/config.json"));
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), access_token);
}

// A user's own config.json link to a file of theirs elsewhere: renewed there,
// for the user and for the superuser on the user's home alike.
TEST_F(RenewalOnAUsersHome, AUsersOwnLinkToTheirOwnFileKeepsWorking) {
  for (const bool superuser : {false, true}) {
    SCOPED_TRACE(superuser ? "the superuser" : "the user");
    UsersConfig(home, config, "elsewhere/config.json");
    UsersLink(home, home.dir().Join("elsewhere/config.json"), ".halvex/config.json");
    const std::string renewed =
        test::TestToken().Email("user@example.com").ExpiresIn(3600).Claim("su", superuser).Build();
    iam.SetTokens(renewed, "refresh-2");
    auto r = Run(superuser ? AsSuperuser() : AsUser());
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_TRUE(std::filesystem::is_symlink(home.config_path()));
    const Json saved = Json::parse(home.dir().ReadFile("elsewhere/config.json"));
    EXPECT_EQ(saved["IAMToken"], "Bearer " + renewed);
    EXPECT_EQ(saved["IAMRefreshToken"], "refresh-2");
    EXPECT_EQ(saved["KeyOfANewerHost"]["kept"], true);
    EXPECT_EQ(OwnerOf(home.dir().Join("elsewhere/config.json")),
              (std::pair<unsigned, unsigned>{kUser, kUser}));
    EXPECT_EQ(home.dir().Mode("elsewhere/config.json"), 0600);
  }
  EXPECT_EQ(iam.request_count(), 2u);
}

// With the configuration folder read-only, the renewal went on, the token
// service retired the refresh token, the save failed and the login was lost.
// Now nothing is asked where the new pair could not be saved.
TEST_F(RenewalOnAUsersHome, ARenewalThatCouldNotBeSavedIsNotBegun) {
  iam.RetireUsedRefreshTokens("refresh-1");
  for (const bool lock_file_left : {false, true}) {
    SCOPED_TRACE(lock_file_left ? "with a lock file left" : "without a lock file");
    if (lock_file_left) {
      UsersConfig(home, Json::object(), ".halvex/config.json.lock");
    }
    const std::string before = home.ReadConfigText();
    ASSERT_EQ(::chmod(home.config_dir().c_str(), 0500), 0);
    auto r = Run(AsUser());
    ASSERT_EQ(::chmod(home.config_dir().c_str(), 0700), 0);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("the login token could not be renewed: cannot write in the folder " +
                            home.config_dir() + ": Permission denied; to use it, run: chmod u+rwx " +
                            home.config_dir()));
    EXPECT_EQ(iam.request_count(), 0u);
    EXPECT_EQ(api.request_count(), 0u);
    EXPECT_EQ(home.ReadConfigText(), before);
  }
  auto r = Run(AsUser());
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + iam.LivePair().first);
}

// A lock file of the superuser's, 0600, that an earlier version left made
// every command of the user renew unlocked: of 8 started together, 7 failed
// against a service that retires used refresh tokens. Whatever lies beside
// config.json, every renewal waits for the others, the superuser's too.
TEST_F(RenewalOnAUsersHome, CommandsStartedTogetherRenewOnceWhateverLockFileWasLeft) {
  struct Crowd {
    const char* name;
    int superusers, users;
  };
  for (const Crowd& crowd : {Crowd{"8 of the user", 0, 8}, Crowd{"4 of each", 4, 4}}) {
    SCOPED_TRACE(crowd.name);
    home.WriteConfig(config);
    ASSERT_EQ(::chown(home.config_path().c_str(), kUser, kUser), 0);
    const int left = ::open(lock_file().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(left, 0);
    ASSERT_EQ(::fchown(left, 0, 0), 0);
    ::close(left);
    iam.RetireUsedRefreshTokens("refresh-1");
    const size_t asked_before = iam.request_count();

    const int total = crowd.superusers + crowd.users;
    std::vector<test::RunResult> results(total);
    std::vector<std::thread> commands;
    for (int i = 0; i < total; ++i) {
      const test::RunOptions options = i < crowd.superusers ? AsSuperuser() : AsUser();
      commands.emplace_back([&, i, options] { results[i] = Run(options); });
    }
    for (auto& command : commands) command.join();
    for (const auto& r : results) {
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, listing);
    }
    EXPECT_EQ(iam.request_count() - asked_before, 1u);
    EXPECT_EQ(OwnerOf(lock_file()), (std::pair<unsigned, unsigned>{0, 0}));
    EXPECT_EQ(OwnerOf(home.config_path()), (std::pair<unsigned, unsigned>{kUser, kUser}));
  }
}

// The superuser's renewal handed files it found to the user: a file of its
// own that the user had hard-linked as config.json.lock, and its own
// "<name>.lock" beside the user's file in a shared folder. It gives away
// nothing now but the configuration it writes for the user.
TEST_F(RenewalOnAUsersHome, TheSuperusersRenewalGivesAwayNoFileItFinds) {
  const std::string renewed = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(renewed, "refresh-2");
  test::TempDir shared;
  ASSERT_EQ(::chmod(shared.path().c_str(), 01777), 0);
  shared.WriteFile("users.json", config.dump(2), 0600);
  ASSERT_EQ(::chown(shared.Join("users.json").c_str(), kUser, kUser), 0);
  shared.WriteFile("users.json.lock", "", 0600);
  test::TempDir roots;
  roots.WriteFile("own", "root's", 0600);
  ASSERT_EQ(::link(roots.Join("own").c_str(), lock_file().c_str()), 0);
  std::filesystem::remove(roots.Join("own"));  // its other name gone

  // The home's own config.json, then one behind the user's link into the shared folder.
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "config.json linked into the shared folder" : "config.json");
    if (linked) UsersLink(home, shared.Join("users.json"), ".halvex/config.json");
    auto r = Run(AsSuperuser());
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(OwnerOf(lock_file()), (std::pair<unsigned, unsigned>{0, 0}));
    EXPECT_EQ(OwnerOf(shared.Join("users.json.lock")), (std::pair<unsigned, unsigned>{0, 0}));
  }
  EXPECT_EQ(OwnerOf(shared.Join("users.json")), (std::pair<unsigned, unsigned>{kUser, kUser}));
  EXPECT_EQ(Json::parse(shared.ReadFile("users.json"))["IAMToken"], "Bearer " + renewed);
  EXPECT_EQ(iam.request_count(), 2u);
}

}  // namespace
}  // namespace corvel::e2e
