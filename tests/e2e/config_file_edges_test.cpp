// The edges of the host configuration file met by real users and
// administrators: a working folder the user may not search, a renewal whose
// answer could not be saved, what the superuser leaves in a user's home, a
// file system without locks, a text torn by a save written in place, and a
// file far larger than any configuration.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kExpiredLogin =
    "FAILED\nLogin token is expired. Please update tokens using 'hx login' and try again\n\n";

// Whether process `pid` has `folder` open for reading (not merely held, as
// O_PATH holds it): a command waiting for the folder's lock does.
bool HoldsOpenForReading(int pid, const std::string& folder) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(proc + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) != folder) continue;
    std::ifstream info(proc + "/fdinfo/" + entry.path().filename().string());
    std::string word;
    unsigned long flags = 0;
    while (info >> word) {
      if (word == "flags:" && (info >> std::oct >> flags)) break;
    }
    if ((flags & O_PATH) == 0) return true;
  }
  return false;
}

// The path of the file that process `pid` has open as `fd`, "" when none.
std::string OpenAs(int pid, int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
}

// The user's commands and the superuser's on the user's home.
struct Runner {
  const char* name;
  bool superuser;
};
constexpr Runner kRunners[] = {{"the user", false}, {"the superuser", true}};

// A home whose configuration folder can be made a small file system of its
// own, mounted in a mount namespace of this test's, so that nothing outlives it.
struct ConfigurationOnItsOwnFileSystem : RenewalOnAUsersHome {
  void SetUp() override {
    RenewalOnAUsersHome::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    }
  }
  void TearDown() override {
    test::SetAttributes(home.config_path(), FS_IMMUTABLE_FL | FS_APPEND_FL, false);
    if (mounted) ::umount2(home.config_dir().c_str(), MNT_DETACH);
  }

  // Mounts a tmpfs of 256 KiB, the user's, on the configuration folder,
  // puts `doc` in it and fills the rest with "filler", but for `room` bytes.
  void FillTheFolder(const Json& doc, off_t room = 0) {
    const std::string options = "size=256k,mode=0700,uid=" + std::to_string(kUser) +
                                ",gid=" + std::to_string(kUser);
    ASSERT_EQ(::mount("tmpfs", home.config_dir().c_str(), "tmpfs", 0, options.c_str()), 0)
        << std::strerror(errno);
    mounted = true;
    UsersConfig(home, doc, ".halvex/config.json");
    const int filler = ::open(home.dir().Join(".halvex/filler").c_str(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    const int err = errno;
    struct stat st {};
    ASSERT_EQ(::fstat(filler, &st), 0);
    ASSERT_EQ(::ftruncate(filler, std::max<off_t>(0, st.st_size - room)), 0);
    ::close(filler);
    ASSERT_EQ(err, ENOSPC);
  }

  bool mounted = false;
};

// ---- the working folder

// Every command of a user whose working folder it may not search failed
// "configuration error: cannot open the folder : Permission denied": the
// configuration was looked for from there, though its path is absolute.
TEST_F(RenewalOnAUsersHome, AWorkingFolderTheUserCannotSearchPlaysNoPart) {
  test::TempDir closed;  // the superuser's, 0700
  const std::string renewed = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(renewed, "refresh-2");
  for (const bool expired : {false, true}) {
    SCOPED_TRACE(expired ? "an expired login, renewed and saved" : "a valid login");
    Json doc = config;
    if (!expired) doc["IAMToken"] = "Bearer " + renewed;
    UsersConfig(home, doc, ".halvex/config.json");
    test::RunOptions o = AsUser();
    o.cwd = closed.path();
    auto r = Run(o);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(api.last_request().Header("X-Auth-Token"), renewed);
  }
  EXPECT_EQ(iam.request_count(), 1u);
  const Json after = home.ReadConfig();
  EXPECT_EQ(after["IAMToken"], "Bearer " + renewed);
  EXPECT_EQ(after["IAMRefreshToken"], "refresh-2");
  EXPECT_EQ(OwnerOf(home.config_path()), (std::pair<unsigned, unsigned>{kUser, kUser}));
}

// ---- a renewal whose answer could not be saved

// The check of the last version (an empty file made and removed) passed on a
// full file system and beside an immutable or append-only config.json; the
// token service then retired the refresh token, the save failed, and every
// later command asked for a new login. Nothing is asked now, and the stored
// pair stays, the refusal saying how the superuser takes the attribute off;
// once the obstacle is gone, the next command renews with it.
TEST_F(ConfigurationOnItsOwnFileSystem, ARenewalBeginsOnlyWhereItsAnswerCanBeSaved) {
  struct Obstacle {
    const char* name;
    std::string cause;  // after "the login token could not be renewed: "
    int attribute;      // 0: a full file system
  };
  // The room a renewal reserves: the file, and twice the stored pair with a
  // KiB to spare.
  const size_t room = config.dump(2).size() +
                      2 * (config["IAMToken"].get<std::string>().size() +
                           config["IAMRefreshToken"].get<std::string>().size()) +
                      1024;
  const Obstacle obstacles[] = {
      {"an immutable config.json",
       "cannot replace " + home.config_path() +
           ": the file is immutable; run as the superuser: chattr -i " + home.config_path(),
       FS_IMMUTABLE_FL},
      {"an append-only config.json",
       "cannot replace " + home.config_path() +
           ": the file is append-only; run as the superuser: chattr -a " + home.config_path(),
       FS_APPEND_FL},
      {"a full file system",
       "cannot write in the folder " + home.config_dir() +
           ": No space left on device: the save needs room for " + std::to_string(room) +
           " bytes",
       0},
  };
  size_t asked = 0;
  for (const Obstacle& obstacle : obstacles) {
    for (const Runner& runner : kRunners) {
      SCOPED_TRACE(std::string(obstacle.name) + ", " + runner.name);
      iam.RetireUsedRefreshTokens("refresh-1");
      if (obstacle.attribute == 0) {
        FillTheFolder(config);
      } else {
        UsersConfig(home, config, ".halvex/config.json");
        if (!test::SetAttributes(home.config_path(), obstacle.attribute, true)) {
          GTEST_SKIP() << "attributes cannot be set here: " << std::strerror(errno);
        }
      }
      const std::string before = home.ReadConfigText();
      const std::vector<std::string> entries = test::FolderEntries(home.config_dir());
      const test::RunOptions options = runner.superuser ? AsSuperuser() : AsUser();

      auto r = Run(options);
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_EQ(r.out, Failed("the login token could not be renewed: " + obstacle.cause));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(iam.request_count(), asked);
      EXPECT_EQ(api.request_count(), 0u);
      EXPECT_EQ(home.ReadConfigText(), before);
      EXPECT_EQ(test::FolderEntries(home.config_dir()), entries) << "nothing left behind";

      if (obstacle.attribute == 0) {
        fs::remove(home.dir().Join(".halvex/filler"));
      } else {
        ASSERT_TRUE(test::SetAttributes(home.config_path(), obstacle.attribute, false));
      }
      r = Run(options);
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, listing);
      EXPECT_EQ(iam.request_count(), ++asked);
      const auto [access_token, refresh_token] = iam.LivePair();
      EXPECT_EQ(api.last_request().Header("X-Auth-Token"), access_token);
      EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], refresh_token);
      EXPECT_EQ(OwnerOf(home.config_path()), (std::pair<unsigned, unsigned>{kUser, kUser}));
      EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
      api.ClearRecords();
      if (mounted) {
        ASSERT_EQ(::umount2(home.config_dir().c_str(), MNT_DETACH), 0);
        mounted = false;
      }
    }
  }
}

// What cannot be saved stops only a renewal that will be asked: a command
// that finds, under the lock, a pair that another process has just stored
// takes it and needs no save.
TEST_F(ConfigurationOnItsOwnFileSystem, APairStoredMeanwhileIsTakenWhereNothingCouldBeSaved) {
  config["HTTPTimeout"] = 20;  // the bound of the wait for the lock
  UsersConfig(home, config, ".halvex/config.json");
  if (!test::SetAttributes(home.config_path(), FS_IMMUTABLE_FL, true)) {
    GTEST_SKIP() << "attributes cannot be set here: " << std::strerror(errno);
  }
  const int held = ::open(home.config_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  std::atomic<int> pid{0};
  test::RunOptions options = AsUser();
  options.started = [&](int started) { pid = started; };
  test::RunResult r;
  std::thread command([&] { r = Run(options); });
  bool waiting = false;
  for (int i = 0; i < 1000 && !waiting; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    waiting = pid != 0 && HoldsOpenForReading(pid, home.config_dir());
  }
  // Another process renews meanwhile: its pair is stored under the lock.
  const std::string stored = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  Json doc = config;
  doc["IAMToken"] = "Bearer " + stored;
  doc["IAMRefreshToken"] = "refresh-of-the-other";
  ASSERT_TRUE(test::SetAttributes(home.config_path(), FS_IMMUTABLE_FL, false));
  UsersConfig(home, doc, ".halvex/config.json");
  ASSERT_TRUE(test::SetAttributes(home.config_path(), FS_IMMUTABLE_FL, true));
  ::close(held);
  command.join();

  EXPECT_TRUE(waiting) << "the command never waited for the lock";
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), stored);
  EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], "refresh-of-the-other");
}

// ---- a renewal stopped while it waits on the token service

// The save made ready before the token request: the temporary files of the
// seven renewals killed during their request each held 64 KiB, and were
// removed only after a successful save, which the room they took then
// refused for good. Now the next renewal removes those of runs that no
// longer run first, and reserves only about what its save needs.
TEST_F(ConfigurationOnItsOwnFileSystem, RenewalsKilledDuringTheirRequestLeaveNothingThatStopsTheNext) {
  FillTheFolder(config, 16 << 10);
  std::atomic<int> pid{0};
  std::atomic<bool> kill{true};
  iam.server().SetHandler([&](const test::RecordedRequest&) -> std::optional<FakeResponse> {
    if (kill) ::kill(pid, SIGKILL);
    return std::nullopt;
  });
  test::RunOptions options = AsUser();
  options.started = [&](int started) { pid = started; };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(testing::Message() << "killed renewal " << i + 1);
    auto r = Run(options);
    ASSERT_EQ(r.signal, SIGKILL) << r.Describe();
    EXPECT_EQ(iam.request_count(), static_cast<size_t>(i + 1));
    EXPECT_LE(test::FolderEntries(home.config_dir()).size(), 3u) << "one leftover at most";
  }
  // An answer longer than the room reserved is saved where the disk has more.
  const std::string renewed =
      test::TestToken().Email("user@example.com").ExpiresIn(3600).Claim("pad", std::string(6000, 'p')).Build();
  iam.SetTokens(renewed, "refresh-2");
  kill = false;
  auto r = Run(options);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), renewed);
  EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + renewed);
  EXPECT_EQ(test::FolderEntries(home.config_dir()),
            (std::vector<std::string>{"config.json", "filler"}));
}

// The sweep before a save removes what killed saves left: a regular file
// under a temporary file's name whose lock it takes. Whatever else bears
// such a name stays: what is no regular file, and a file put under the
// name after the sweep opened the one there (its lock proves nothing of
// the new one). Without that check, each would go, and no test said so.
TEST_F(SharedRenewal, TheSweepOfLeftoversRemovesOnlyAFileItLockedUnderItsName) {
  home.WriteConfig(config);
  const std::string dir = home.config_dir();
  struct Entry {
    const char* name;  // ".config.json.tmp-" and six characters, as a temporary file's
    void (*make)(const std::string& path);
    bool kept;
  };
  const Entry entries[] = {
      {".config.json.tmp-Killed", [](const std::string& p) { std::ofstream(p) << "{}"; }, false},
      {".config.json.tmp-Folder", [](const std::string& p) { fs::create_directory(p); }, true},
      {".config.json.tmp-NoFile",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {".config.json.tmp-Linked",
       [](const std::string& p) { fs::create_symlink("config.json", p); }, true},
      {".config.json.tmp-Reused", [](const std::string& p) { std::ofstream(p) << "{}"; }, true},
  };
  std::vector<std::string> kept{"config.json"};
  for (const Entry& e : entries) {
    e.make(dir + "/" + e.name);
    if (e.kept) kept.push_back(e.name);
  }
  std::sort(kept.begin(), kept.end());
  // The file under the last name is replaced once the sweep holds it open.
  const std::string swapped = dir + "/" + entries[4].name;
  std::ofstream(dir + "/replacement") << "another save's";
  bool replaced = false;
  test::RunOptions options = Options();
  options.at_flock = [&](int pid, int fd, int) {
    if (!replaced && OpenAs(pid, fd) == swapped) {
      replaced = ::rename((dir + "/replacement").c_str(), swapped.c_str()) == 0;
    }
  };
  auto r = test::RunCorvel(options);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_TRUE(replaced) << "the sweep never held " << swapped;
  EXPECT_EQ(test::FolderEntries(dir), kept);
  std::string text;
  EXPECT_TRUE(test::ReadWholeFile(swapped, &text) && text == "another save's") << text;
  EXPECT_EQ(iam.request_count(), 1u);
}

// SIGINT, SIGTERM or SIGHUP during the token request ended the process with
// its save's temporary file left beside config.json. It is removed, and the
// process still ends by that signal.
TEST_F(SharedRenewal, ARenewalStoppedByASignalDuringItsRequestLeavesNoFileBehind) {
  home.WriteConfig(config);
  const std::string before = home.ReadConfigText();
  std::atomic<int> pid{0};
  std::atomic<int> signal{0};
  iam.server().SetHandler([&](const test::RecordedRequest&) -> std::optional<FakeResponse> {
    ::kill(pid, signal);
    // Held until the signal has done its work: the answer must not come first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return std::nullopt;
  });
  test::RunOptions options = Options();
  options.started = [&](int started) { pid = started; };
  for (const int sent : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sent));
    signal = sent;
    auto r = test::RunCorvel(options);
    EXPECT_EQ(r.signal, sent) << r.Describe();
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
    EXPECT_EQ(home.ReadConfigText(), before);
  }
  EXPECT_EQ(iam.request_count(), 3u);
  EXPECT_EQ(api.request_count(), 0u);
}

// The save's temporary file was made, then waited for its lock, and only
// then were the signal handlers set: SIGINT, SIGTERM or SIGHUP during that
// wait (which a user holding the lock of a file in their own folder makes
// as long as they like) left the file beside config.json. The handlers are
// set before the file exists.
TEST_F(SharedRenewal, ASignalWhileTheFreshFileWaitsForItsLockLeavesNoFileBehind) {
  home.WriteConfig(config);
  const std::string before = home.ReadConfigText();
  for (const int sent : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sent));
    std::string waiting;  // the file whose lock was waited for
    std::vector<std::string> meanwhile;
    test::RunOptions options = Options();
    options.at_flock = [&](int pid, int fd, int operation) {
      if (operation != LOCK_EX) return;  // the folder's lock and the sweep's are only tried
      waiting = OpenAs(pid, fd);
      meanwhile = test::FolderEntries(home.config_dir());
      ::kill(pid, sent);
    };
    auto r = test::RunCorvel(options);
    const std::string fresh = home.config_dir() + "/.config.json.tmp-";
    ASSERT_TRUE(waiting.starts_with(fresh) && waiting.size() == fresh.size() + 6)
        << "no wait for the lock of a fresh file: " << waiting;
    const std::string name = waiting.substr(home.config_dir().size() + 1);
    EXPECT_EQ(meanwhile, (std::vector<std::string>{name, "config.json"})) << "made before the wait";
    EXPECT_EQ(r.signal, sent) << r.Describe();
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
    EXPECT_EQ(home.ReadConfigText(), before);
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// A command that `nohup` started ignores SIGHUP; the save's handler set
// over that ignored signal would let a hang-up end it all the same. It
// stays ignored: the command renews its login, saves the renewed pair and
// leaves no file behind.
TEST_F(SharedRenewal, AHangUpTheCommandIgnoresStaysIgnoredDuringItsRenewal) {
  home.WriteConfig(config);
  std::atomic<int> pid{0};
  iam.server().SetHandler([&](const test::RecordedRequest&) -> std::optional<FakeResponse> {
    ::kill(pid, SIGHUP);
    return std::nullopt;
  });
  const std::string renewed = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  iam.SetTokens(renewed, "refresh-2");
  test::RunOptions options = Options();
  options.ignored_signals = {SIGHUP};
  options.started = [&](int started) { pid = started; };
  auto r = test::RunCorvel(options);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), renewed);
  EXPECT_EQ(home.ReadConfig()["IAMToken"], "Bearer " + renewed);
  EXPECT_EQ(home.ReadConfig()["IAMRefreshToken"], "refresh-2");
  EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
}

// ---- what the superuser makes in a user's home

// The superuser's command on a user's home without a configuration folder,
// or with an empty one, left a folder and a file of the superuser's there:
// every command of the user failed "configuration error: cannot open
// .../config.json: Permission denied", and the user could not remove them.
// Its trace file in the user's home stayed the superuser's as well. Made as
// the user, they then took the group of the folder above, which need not be
// the user's: in a home left in the superuser's group 0 they were of group
// 0. What is made for the user gets the group that a file the user made
// there would get: the user's own, or the folder's where it is setgid.
TEST_F(RenewalOnAUsersHome, WhatTheSuperuserMakesInAUsersHomeIsTheUsers) {
  constexpr unsigned kDisk = 6;
  struct Case {
    const char* name;
    bool empty_folder;
    unsigned home_group;
    unsigned home_mode;
    unsigned group;  // of what is made
  };
  const Case cases[] = {
      {"no configuration folder", false, kUser, 0700, kUser},
      {"an empty configuration folder", true, kUser, 0700, kUser},
      {"no configuration folder, a home left in group 0", false, 0, 0700, kUser},
      {"no configuration folder, a home setgid of group disk", false, kDisk, 02700, kDisk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::pair<unsigned, unsigned> user{kUser, c.group};
    ASSERT_EQ(::chown(home.path().c_str(), kUser, c.home_group), 0);
    ASSERT_EQ(::chmod(home.path().c_str(), c.home_mode), 0);
    fs::remove_all(home.config_dir());
    if (c.empty_folder) {
      ASSERT_EQ(::mkdir(home.config_dir().c_str(), 0700), 0);
      ASSERT_EQ(::chown(home.config_dir().c_str(), kUser, kUser), 0);
    }
    fs::remove(home.dir().Join("trace.log"));
    test::RunOptions superuser = AsSuperuser();
    superuser.env.push_back({"HALVEX_TRACE", home.dir().Join("trace.log")});
    auto r = Run(superuser);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
    ASSERT_TRUE(home.ConfigExists());
    EXPECT_EQ(OwnerOf(home.config_dir()), user);
    EXPECT_EQ(OwnerOf(home.dir().Join("trace.log")), user) << "the trace file";
    EXPECT_EQ(home.dir().Mode("trace.log"), 0600);
    for (const auto& entry : fs::recursive_directory_iterator(home.config_dir())) {
      EXPECT_EQ(OwnerOf(entry.path()), user) << entry.path();
    }

    r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
    EXPECT_EQ(r.err, "");

    test::RunOptions remove;
    remove.args = {"-rf", home.config_dir()};
    remove.user = test::RunOptions::User{kUser, kUser};
    const auto removed = test::RunProgram("/bin/rm", remove);
    EXPECT_EQ(removed.exit_code, 0) << removed.Describe();
    EXPECT_FALSE(fs::exists(home.config_dir()));
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// ---- a configuration folder that cannot be locked

// Where flock on the folder fails with anything but "would block" (a file
// system without such locks; two machines sharing a home), the commands
// renew unlocked: against a service that retires used refresh tokens, 7 of
// 8 failed "Login token is expired" although the pair the first one saved
// worked. A refused renewal now reads the file again, and goes on with the
// pair another process stored.
TEST_F(SharedRenewal, WhereTheFolderCannotBeLockedCommandsStartedTogetherRunOnTheStoredPair) {
  for (const int err : {ENOLCK, EBADF, EINVAL}) {
    SCOPED_TRACE(std::strerror(err));
    home.WriteConfig(config);
    iam.RetireUsedRefreshTokens("refresh-1");
    api.ClearRecords();
    constexpr int kCommands = 8;
    std::vector<test::RunResult> results(kCommands);
    std::vector<std::thread> commands;
    for (int i = 0; i < kCommands; ++i) {
      commands.emplace_back([&, i] {
        test::RunOptions options = Options();
        options.refused_calls = {{__NR_flock, err}};
        results[i] = test::RunCorvel(options);
      });
    }
    for (auto& command : commands) command.join();

    for (const auto& r : results) {
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, "Listing VPCs under account Test Account as user user@example.com...\n" +
                           Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"}}));
    }
    const auto [access_token, refresh_token] = iam.LivePair();
    const Json after = home.ReadConfig();
    EXPECT_EQ(after["IAMToken"], "Bearer " + access_token);
    EXPECT_EQ(after["IAMRefreshToken"], refresh_token);
    EXPECT_EQ(after["KeyOfANewerHost"]["kept"], true);
    const auto requests = api.requests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(kCommands));
    for (const auto& request : requests) EXPECT_EQ(request.Header("X-Auth-Token"), access_token);
  }
}

// With nobody else renewing, a refusal still ends in the expired login, and
// the re-reading of the file is bounded.
TEST_F(SharedRenewal, WhereTheFolderCannotBeLockedARefusalAloneIsAnExpiredLogin) {
  iam.Fail(FakeResponse::Json(400, R"({"errorCode":"BXNIM0407E","errorMessage":"invalid"})"));
  home.WriteConfig(config);
  const std::string before = home.ReadConfigText();
  test::RunOptions options = Options();
  options.refused_calls = {{__NR_flock, ENOLCK}};
  const auto start = std::chrono::steady_clock::now();
  auto r = test::RunCorvel(options);
  // A bound of seconds, well under the runner's limit: the other process
  // either saved in that time or is not saving.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, kExpiredLogin);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// After a refused renewal the file was read again and any pair but the one
// sent was taken: a pair emptied by a logout meanwhile went on as an empty
// token, and an older, expired pair written back was sent to the API. Only a
// pair whose times hold is taken; anything else is the expired login.
TEST_F(SharedRenewal, ARefusedRenewalTakesNoStoredPairThatDoesNotHold) {
  struct Case {
    const char* name;
    std::string token;
    std::string refresh_token;
    bool lockless;
  };
  const std::string older =
      "Bearer " + test::TestToken().Email("user@example.com").ExpiresIn(-7200).Build();
  const Case cases[] = {
      {"an older, expired pair", older, "refresh-0", false},
      {"an emptied pair", "", "", false},
      {"an older, expired pair, without the folder's lock", older, "refresh-0", true},
      {"an emptied pair, without the folder's lock", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteConfig(config);
    Json stored = config;
    stored["IAMToken"] = c.token;
    stored["IAMRefreshToken"] = c.refresh_token;
    // Stored by another process while this one's request is refused.
    iam.server().SetHandler([&](const test::RecordedRequest&) -> std::optional<FakeResponse> {
      home.WriteConfig(stored);
      return FakeResponse::Json(400, R"({"errorCode":"BXNIM0407E","errorMessage":"invalid"})");
    });
    test::RunOptions options = Options();
    if (c.lockless) options.refused_calls = {{__NR_flock, ENOLCK}};
    auto r = test::RunCorvel(options);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, kExpiredLogin);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(api.request_count(), 0u);
  }
}

// A lock that every try finds interrupted (EINTR) is waited for only as
// long as one held by another process: the command ends at the bound.
TEST_F(SharedRenewal, ALockInterruptedAtEveryTryIsWaitedForOnlyUntilItsBound) {
  config["HTTPTimeout"] = 2;  // the bound of the wait for the lock
  home.WriteConfig(config);
  const std::string before = home.ReadConfigText();
  test::RunOptions options = Options();
  options.refused_calls = {{__NR_flock, EINTR}};
  auto r = test::RunCorvel(options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("the login token could not be renewed: " + home.config_dir() +
                          " stayed locked by another process for 2 seconds"));
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(home.ReadConfigText(), before);
}

// ---- a text torn by a save written in place

// A command that met config.json torn by another's save written in place
// said to mend or remove it and log in again, though the file was whole a
// moment later. A read that does not decode is read again under the
// folder's lock, which a renewal's save holds until its whole text is
// written; only a text that still does not decode names the remedy, on a
// file system without locks too. A read that decodes takes no lock. A lock
// that another process holds on (a stopped command, another user) is waited
// for a few seconds, as long as a save's writer holds it, not a renewal's
// 30. Then the file was named with its remedy all the same, and the lock
// after it, though a save slower than that (in place, to a file mounted
// alone) made the text whole a moment later: the file and the lock are
// named, with the command to be run again once the holder is done, and the
// remedy only for a text that still does not decode then.
TEST_F(SharedRenewal, ATornReadIsReadAgainUnderTheLockBeforeTheFileIsCalledBroken) {
  const std::string token = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  config["IAMToken"] = "Bearer " + token;
  const std::string whole = config.dump(2);
  const std::string torn = whole.substr(0, whole.size() / 2);
  const std::string broken =
      "configuration error: " + home.config_path() + ": unexpected end of JSON input; ";
  const std::string remedy = "mend or remove " + home.config_path() + " and log in again\n";
  const std::string mend = broken + remedy;
  const std::string run_again =
      broken + home.config_dir() +
      " stayed locked by another process for 5 seconds: it may be saving the file; run the "
      "command again once it is done, and only where the text still does not decode then, " +
      remedy;
  struct Case {
    const char* name;
    const std::string& planted;
    bool holder_writes;          // the whole text, while the command waits for the lock
    bool held;                   // the folder locked by another process throughout
    bool lockless;               // flock refused, ENOLCK
    int locks;                   // of the folder, taken by the command; -1: not counted
    const std::string* failure;  // standard error; null: the whole login is read
  };
  const Case cases[] = {
      {"a text that decodes", whole, false, false, false, 0, nullptr},
      {"torn while the holder writes", torn, true, false, false, 1, nullptr},
      {"still torn when the holder lets go", torn, false, false, false, 1, &mend},
      {"torn, on a file system without locks", torn, false, false, true, 0, &mend},
      {"torn, the folder held by another process", torn, false, true, false, -1, &run_again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteConfigText(c.planted);
    test::RunOptions options = Options();
    std::atomic<int> locks = 0;
    int holder = -1;
    if (c.lockless) {
      options.refused_calls = {{__NR_flock, ENOLCK}};
    } else if (c.held) {
      holder = ::open(home.config_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(holder, 0);
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    } else {
      options.at_flock = [&](int pid, int fd, int) {
        if (OpenAs(pid, fd) != home.config_dir()) return;
        if (locks++ == 0 && c.holder_writes) home.WriteConfigText(whole);
      };
    }
    const auto start = std::chrono::steady_clock::now();
    auto r = test::RunCorvel(options);
    const auto took = std::chrono::steady_clock::now() - start;
    if (holder >= 0) ::close(holder);
    if (c.locks >= 0) {
      EXPECT_EQ(locks, c.locks);
    }
    if (c.held) {
      EXPECT_FALSE(r.timed_out);
      EXPECT_GE(took, std::chrono::seconds(5)) << "the lock waited for";
      EXPECT_LT(took, std::chrono::seconds(15)) << "a save's while, not a renewal's";
    }
    if (c.failure == nullptr) {
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, listing);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(api.last_request().Header("X-Auth-Token"), token);
    } else {
      EXPECT_EQ(r.exit_code, 2) << r.Describe();
      EXPECT_EQ(r.err, *c.failure);
      EXPECT_EQ(home.ReadConfigText(), torn) << "kept as it is";
    }
  }
  EXPECT_EQ(iam.request_count(), 0u);
}

// ---- a file far larger than any configuration

// A 256 MiB config.json was read whole (seconds and hundreds of megabytes)
// before it failed to decode. It fails at once, unread and unchanged.
TEST_F(SharedRenewal, AConfigurationFileFarLargerThanAnyRealOneStopsTheCommandAtOnce) {
  home.WriteConfig(config);
  ASSERT_EQ(::truncate(home.config_path().c_str(), off_t{256} << 20), 0);  // sparse
  auto r = test::RunCorvel(Options());
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.err, "configuration error: the file " + home.config_path() +
                       " holds more than 4194304 bytes\n");
  EXPECT_EQ(r.out, "");
  struct stat st {};
  ASSERT_EQ(::stat(home.config_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t{256} << 20);
  EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::e2e
