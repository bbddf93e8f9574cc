// Commands started together on one home whose access token has expired: they
// renew it once between them, under the lock of the host configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;

struct SharedRenewal : ::testing::Test {
  SharedRenewal() {
    api.SetDefault(FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));
    config = test::TestHome::LoggedInConfig(
        test::TestToken().Email("user@example.com").ExpiresIn(-600).Build(), "refresh-1",
        iam.endpoint());
    config["KeyOfANewerHost"] = {{"kept", true}};
  }

  test::RunOptions Options() const {
    test::RunOptions o;
    o.args = {"vpcs"};
    o.env = home.Env();
    o.env.insert(o.env.end(), {api.TrustEnv(), {"CV_URL", api.host()}, {"HALVEX_COLOR", "false"}});
    // A command that waits for ever is killed, and the test fails on it.
    o.time_limit = std::chrono::seconds(20);
    return o;
  }

  test::FakeServer api;
  test::FakeIam iam;
  test::TestHome home;
  Json config;
};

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
  const std::string lock_file = home.config_path() + ".lock";
  const int held = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  auto r = test::RunCorvel(Options());
  ::close(held);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("the login token could not be renewed: " + lock_file +
                          " stayed locked by another process for 1 second"));
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// The home of another user than the one running the tests (the superuser):
// "nobody" owns the whole tree, as a user owns their home, and finds there a
// copy of the fakes' CA file, the original lying in a folder of the superuser.
struct RenewalOnAUsersHome : SharedRenewal {
  static constexpr unsigned kUser = 65534;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a command as another user";
    // A checkout in a folder closed to others (the superuser's home) is run
    // from a link, or a copy, in an open one.
    if (!ClosedToOthers(binary).empty()) {
      ASSERT_EQ(::chmod(open_folder.path().c_str(), 0755), 0);
      const std::string reachable = open_folder.Join("corvel");
      if (::link(binary.c_str(), reachable.c_str()) != 0) {
        std::filesystem::copy_file(binary, reachable);
      }
      binary = reachable;
    }
    for (const std::string& path : {binary, home.path()}) {
      const std::string closed = ClosedToOthers(path);
      if (!closed.empty()) {
        GTEST_SKIP() << "user " << kUser << " cannot pass " << closed << " to reach " << path;
      }
    }
    home.WriteConfig(config);
    std::string ca;
    ASSERT_TRUE(test::ReadWholeFile(api.ca_file(), &ca));
    home.dir().WriteFile("ca.pem", ca, 0644);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
    }
    ASSERT_EQ(::lchown(home.path().c_str(), kUser, kUser), 0);
  }

  test::RunOptions AsSuperuser() const {
    test::RunOptions o = Options();
    o.env.push_back({"SSL_CERT_FILE", home.dir().Join("ca.pem")});
    return o;
  }
  test::RunOptions AsUser() const {
    test::RunOptions o = AsSuperuser();
    o.user = test::RunOptions::User{kUser, kUser};
    return o;
  }

  // The first folder above `path` that others may not pass through (mode
  // without o+x), "" when there is none.
  static std::string ClosedToOthers(const std::filesystem::path& path) {
    for (auto folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
      struct stat st {};
      if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return folder.string();
      if (folder == folder.root_path()) break;
    }
    return "";
  }

  // Owner and group of a file.
  static std::pair<unsigned, unsigned> OwnerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid};
  }

  test::RunResult Run(const test::RunOptions& options) const {
    return test::RunProgram(binary, options);
  }

  std::string binary = CORVEL_BINARY;
  test::TempDir open_folder;

  std::string lock_file() const { return home.config_path() + ".lock"; }
  const std::string listing =
      "Listing VPCs under account Test Account as user user@example.com...\n" +
      Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"}});
};

// The superuser renewing on a user's home saved config.json as the user's but
// made the lock file its own, mode 0600: every renewal of the user failed after
// it, "cannot open the lock file ...: Permission denied".
TEST_F(RenewalOnAUsersHome, LockFileMadeByTheSuperuserIsTheUsersAndServesTheirRenewal) {
  auto r = Run(AsSuperuser());
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(iam.request_count(), 1u);
  const std::pair<unsigned, unsigned> user{kUser, kUser};
  EXPECT_EQ(OwnerOf(home.config_path()), user);
  EXPECT_EQ(OwnerOf(lock_file()), user);
  EXPECT_EQ(home.dir().Mode(".halvex/config.json.lock"), 0600);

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

}  // namespace
}  // namespace corvel::e2e
