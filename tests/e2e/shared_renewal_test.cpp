// Commands started together on one home whose access token has expired: they
// renew it once between them, under the lock of the host configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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

}  // namespace
}  // namespace corvel::e2e
