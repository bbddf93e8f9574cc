// The setting of the tests of commands that renew an expired login on a
// home they share: API and IAM fakes, and a home of the superuser's or of a
// plain user's.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {

using test::FakeResponse;

// Owner, group and permission bits of a file, shown as "65534:4322 0640".
struct Ownership {
  unsigned uid;
  unsigned gid;
  unsigned mode;
  bool operator==(const Ownership&) const = default;
  friend void PrintTo(const Ownership& o, std::ostream* out) {
    *out << o.uid << ":" << o.gid << " 0" << std::oct << o.mode << std::dec;
  }
};

// Of the file at `path` itself, a link not followed.
inline Ownership OwnershipOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, st.st_mode & 07777u};
}

inline void SetOwnership(const std::string& path, const Ownership& o) {
  ASSERT_EQ(::lchown(path.c_str(), o.uid, o.gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), o.mode), 0) << path;
}

// The temporary files of config.json's saves left in `folder`.
inline std::vector<std::string> SavesLeftIn(const std::string& folder) {
  std::vector<std::string> left;
  for (const std::string& name : test::FolderEntries(folder)) {
    if (name.starts_with(".config.json.tmp-")) left.push_back(name);
  }
  return left;
}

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

  // Against a token service that retires used refresh tokens
  // (RetireUsedRefreshTokens): writes the expired login as config.json,
  // with the live refresh token.
  void WriteExpiredLogin() const {
    Json doc = config;
    doc["IAMRefreshToken"] = iam.LivePair().second;
    home.WriteConfig(doc);
  }

  // Against such a service: checks that `r` renewed the login, listed the VPCs
  // with the new access token and stored the new pair in `saved` (the file
  // config.json is, or stands for), keeping the rest, with no temporary file
  // left beside config.json.
  void ExpectRenewed(const test::RunResult& r, const std::string& saved) const {
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
    const auto [access_token, refresh_token] = iam.LivePair();
    ASSERT_NE(access_token, "") << "nothing renewed";
    EXPECT_EQ(api.last_request().Header("X-Auth-Token"), access_token);
    std::string text;
    ASSERT_TRUE(test::ReadWholeFile(saved, &text)) << saved;
    const Json after = Json::parse(text);
    EXPECT_EQ(after["IAMToken"], "Bearer " + access_token);
    EXPECT_EQ(after["IAMRefreshToken"], refresh_token);
    EXPECT_EQ(after["KeyOfANewerHost"]["kept"], true);
    EXPECT_EQ(SavesLeftIn(home.config_dir()), std::vector<std::string>{});
  }

  test::FakeServer api;
  test::FakeIam iam;
  test::TestHome home;
  Json config;
  // What the command prints where it runs (no VPCs).
  const std::string listing =
      "Listing VPCs under account Test Account as user user@example.com...\n" +
      Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"}});
};

// The home of another user than the one running the tests (the superuser):
// "nobody" owns the whole tree, as a user owns their home, and finds there a
// copy of the fakes' CA file, the original lying in a folder of the superuser.
struct RenewalOnAUsersHome : SharedRenewal {
  static constexpr unsigned kUser = test::kPlainUser;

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
};

// Gives `at` in the home, and each folder on the way to it, to the user.
inline void GiveToUser(const test::TestHome& home, const std::string& at) {
  for (std::filesystem::path p = at; !p.empty(); p = p.parent_path()) {
    ASSERT_EQ(::lchown(home.dir().Join(p.string()).c_str(), RenewalOnAUsersHome::kUser,
                       RenewalOnAUsersHome::kUser),
              0)
        << p;
  }
}

// Makes `at` in the home a symbolic link to `text`, the user's.
inline void UsersLink(const test::TestHome& home, const std::string& text, const std::string& at) {
  std::filesystem::create_directories(std::filesystem::path(home.dir().Join(at)).parent_path());
  std::filesystem::remove(home.dir().Join(at));
  std::filesystem::create_symlink(text, home.dir().Join(at));
  GiveToUser(home, at);
}

// Writes `doc` at `at` in the home as the user's file.
inline void UsersConfig(const test::TestHome& home, const Json& doc, const std::string& at) {
  home.dir().WriteFile(at, doc.dump(2), 0600);
  GiveToUser(home, at);
}

// A folder only the superuser may write in, and others may search, holding
// "existing", the superuser's, mode 0644 unless another is given.
struct RootOnlyFolder {
  explicit RootOnlyFolder(unsigned file_mode = 0644) : mode(file_mode) {
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    dir.WriteFile("existing", "{\"root's own\": true}", static_cast<int>(mode));
  }
  void ExpectUntouched() const {
    EXPECT_EQ(dir.ReadFile("existing"), "{\"root's own\": true}");
    struct stat st {};
    ASSERT_EQ(::stat(dir.Join("existing").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing made beside it";
  }
  const unsigned mode;
  test::TempDir dir;
};

// ---- races of the user's processes against the superuser's commands

// Runs `step` for ever, with a random pause of up to 100 microseconds after
// each: in a process of the user's, the step is taken many times during each
// step of a command (code that acts on what it looked up a moment before
// fails within its first commands), and the cores are left to the commands,
// and to the other tests, on a loaded machine.
[[noreturn]] inline void RepeatWithPauses(const std::function<void()>& step) {
  (void)::prctl(PR_SET_TIMERSLACK, 1);  // pauses as asked, not rounded up to 50 µs
  std::minstd_rand random(static_cast<unsigned>(::getpid()));
  std::uniform_int_distribution<long> nanoseconds(0, 100'000);
  for (;;) {
    step();
    const timespec pause{0, nanoseconds(random)};
    (void)::nanosleep(&pause, nullptr);
  }
}

using UsersProcesses = std::vector<std::unique_ptr<test::BackgroundChild>>;

// A process of the user's running `work`, given once it has called the
// `ready` it is passed (once set up, before its loop); nullptr where it ended
// before.
inline std::unique_ptr<test::BackgroundChild> UsersProcess(
    const std::function<void(const std::function<void()>& ready)>& work) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return nullptr;
  auto process = std::make_unique<test::BackgroundChild>(
      test::RunOptions::User{test::kPlainUser, test::kPlainUser},
      [&] { work([&] { (void)!::write(ready[1], "r", 1); }); });
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (!started) return nullptr;
  return process;
}

// Two processes of the user's, each exchanging the names `a` and `b`
// (renameat2 RENAME_EXCHANGE, which needs no right on the files) over and
// over: the names change even while one of them waits for a core.
inline UsersProcesses ExchangingNames(const std::string& a, const std::string& b) {
  UsersProcesses swappers;
  for (int i = 0; i < 2; ++i) {
    swappers.push_back(std::make_unique<test::BackgroundChild>(
        test::RunOptions::User{test::kPlainUser, test::kPlainUser}, [&] {
          RepeatWithPauses([&] {
            (void)::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
          });
        }));
    EXPECT_TRUE(swappers.back()->started());
  }
  return swappers;
}

inline void Pause(UsersProcesses& processes) {
  for (auto& process : processes) process->Pause();
}
inline void Resume(UsersProcesses& processes) {
  for (auto& process : processes) process->Resume();
}

// How many commands a race test runs: as many as fit in `time`, up to
// `most`, and never fewer than `fewest`, so that the test ends well within
// its time limit on a slow or loaded machine and still meets the race many
// times.
struct RaceBudget {
  int fewest;
  int most;
  std::chrono::seconds time;
};

// Runs `command(i)` for i = 0, 1, ... within `budget`, until it gives false
// (a fault seen: more runs show nothing new). Gives the number of runs.
inline int RunWithin(const RaceBudget& budget, const std::function<bool(int i)>& command) {
  const auto start = std::chrono::steady_clock::now();
  int i = 0;
  while (i < budget.most &&
         (i < budget.fewest || std::chrono::steady_clock::now() - start < budget.time)) {
    if (!command(i++)) break;
  }
  return i;
}

}  // namespace corvel::e2e
