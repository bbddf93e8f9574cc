// A renewing command killed at random moments: the host configuration stays
// whole, valid, 0600 and holding a matching token pair, and no temporary file
// of a save outlives the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "e2e/network/network_e2e.h"
#include "platform/base64.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;
using test::RecordedRequest;

// An expired access token of renewal `n`, so that every run renews again.
std::string AccessToken(int n) {
  return test::TestToken().Email("ops@example.com").ExpiresIn(-60).Claim("pair", n).Build();
}
std::string RefreshToken(int n) { return "refresh-" + std::to_string(n); }

// The renewal that a stored access token belongs to, -1 when it does not decode.
int PairOf(const std::string& stored) {
  if (!stored.starts_with("Bearer ")) return -1;
  std::string token = stored.substr(7);
  size_t a = token.find('.'), b = token.find('.', a + 1);
  if (a == std::string::npos || b == std::string::npos) return -1;
  auto claims = platform::Base64UrlDecode(token.substr(a + 1, b - a - 1));
  if (!claims.ok()) return -1;
  auto json = Json::parse(*claims, /*allow_exceptions=*/false);
  return json.is_object() && json.contains("pair") ? json["pair"].get<int>() : -1;
}

std::vector<std::string> Leftovers(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".config.json.tmp-")) found.push_back(name);
  }
  return found;
}

// Kills the running child a chosen time after the token service answered it:
// around the moment the renewal is saved. The child pauses a second after a
// renewal, so it is still running (and its id its own) when the kill comes.
class Killer {
 public:
  void Started(int pid) {
    std::lock_guard lock(mu_);
    pid_ = pid;
    reaped_ = false;
  }
  // Called by the token service as it answers: kills after `delay`, or at
  // once, before the answer goes out, when `delay` is negative.
  void Answering(std::chrono::microseconds delay) {
    if (delay.count() < 0) {
      Kill();
      return;
    }
    std::lock_guard lock(mu_);
    timer_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      Kill();
    });
  }
  // After the child has been waited for: no kill may reach its id any more.
  void Reaped() {
    std::thread timer;
    {
      std::lock_guard lock(mu_);
      reaped_ = true;
      timer = std::move(timer_);
    }
    if (timer.joinable()) timer.join();
  }

 private:
  void Kill() {
    std::lock_guard lock(mu_);
    if (!reaped_ && pid_ > 0) ::kill(pid_, SIGKILL);
  }

  std::mutex mu_;
  int pid_ = 0;
  bool reaped_ = true;
  std::thread timer_;
};

TEST(TokenRenewalKill, ConfigurationHoldsOneWholePairWhateverTheMoment) {
  test::FakeServer api;
  api.SetDefault(FakeResponse::Json(200, R"({"vpcs":[]})"));
  test::FakeServer iam;
  Killer killer;
  // Seeded: a failure can be run again with the same moments.
  std::mt19937 random(20240522);
  std::uniform_int_distribution<int> moment_us(-2000, 12000);
  std::atomic<bool> kill{true};
  std::atomic<int> issued{0};
  iam.SetHandler([&](const RecordedRequest&) -> std::optional<FakeResponse> {
    int n = ++issued;
    Json answer = {{"access_token", AccessToken(n)},
                   {"refresh_token", RefreshToken(n)},
                   {"token_type", "Bearer"},
                   {"expires_in", 3600}};
    if (kill) killer.Answering(std::chrono::microseconds(moment_us(random)));
    return FakeResponse::Json(200, answer.dump());
  });
  test::TestHome home;
  home.WriteConfig(test::TestHome::LoggedInConfig(AccessToken(0), RefreshToken(0), iam.url()));

  auto run = [&] {
    test::RunOptions o;
    o.args = {"vpcs"};
    o.env = home.Env();
    o.env.insert(o.env.end(), {{"CV_URL", api.host()}, api.TrustEnv(), {"HALVEX_COLOR", "false"}});
    o.started = [&](int pid) { killer.Started(pid); };
    auto r = test::RunCorvel(o);
    killer.Reaped();
    return r;
  };
  int killed = 0;
  for (int i = 0; i < 15; ++i) {
    auto r = run();
    if (r.signal == SIGKILL) ++killed;
    SCOPED_TRACE("run " + std::to_string(i) + ": " + r.Describe());
    struct stat st {};
    ASSERT_EQ(::stat(home.config_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const std::string text = home.ReadConfigText();
    Json config = Json::parse(text, /*allow_exceptions=*/false);
    ASSERT_TRUE(config.is_object()) << text;
    const int pair = PairOf(config.value("IAMToken", ""));
    ASSERT_GE(pair, 0) << text;
    EXPECT_EQ(config.value("IAMRefreshToken", ""), RefreshToken(pair)) << text;
    EXPECT_EQ(config["Account"]["Name"], "Test Account") << "other keys are kept";
  }
  EXPECT_EQ(killed, 15);
  // A run that ends by itself saves, and no save's temporary file outlives it.
  kill = false;
  auto whole = run();
  EXPECT_EQ(whole.exit_code, 0) << whole.Describe();
  EXPECT_EQ(Leftovers(home.config_dir()), std::vector<std::string>{});
  EXPECT_EQ(PairOf(home.ReadConfig()["IAMToken"].get<std::string>()), issued.load());
}

}  // namespace
}  // namespace corvel::e2e
