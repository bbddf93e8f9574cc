// Acting as another user on files: taken whole, supplementary groups
// included, and given back on every path; a lock waited for through
// interrupted tries.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/capabilities.h"
#include "support/process.h"
#include "support/scoped_groups.h"
#include "support/temp_dir.h"

namespace corvel::sdk::file_helpers {
namespace {

using test::ScopedGroups;

std::vector<gid_t> Groups() { return ScopedGroups::Groups(); }

gid_t FileSystemGroup() { return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))); }

// A folder `name` in `dir` that only the superuser and group `group` may
// enter, holding "file", mode 0660, of that group.
void GroupOnly(const test::TempDir& dir, const std::string& name, gid_t group) {
  dir.WriteFile(name + "/file", "kept", 0660);
  ASSERT_EQ(::chown(dir.Join(name).c_str(), 0, group), 0);
  ASSERT_EQ(::chmod(dir.Join(name).c_str(), 0750), 0);
  ASSERT_EQ(::chown(dir.Join(name + "/file").c_str(), 0, group), 0);
}

// The superuser holding group 0 among its supplementary groups made the
// trace file, as the user who owns the folder, in a root:root 0770 folder
// that the user's link led to: the groups stayed the superuser's. Acting as
// the user, none of them is held, and all come back after.
TEST(ActingAs, TakesTheUsersIdentityWithoutThisProcesssGroupsAndGivesAllBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  ScopedGroups held({0, 4322});
  test::TempDir dir;
  dir.WriteFile("group-only/keep", "");
  ASSERT_EQ(::chmod(dir.Join("group-only").c_str(), 0770), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string made = dir.Join("group-only/made");

  for (const bool thrown : {false, true}) {
    SCOPED_TRACE(thrown ? "left by an exception" : "left at its end");
    std::vector<gid_t> groups_within;
    uid_t user_within = 0;
    int created = -1;
    try {
      ActingAs acting(test::kPlainUser);
      ASSERT_TRUE(acting.taken());
      groups_within = Groups();
      user_within = FileSystemUser();
      created = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (thrown) throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(groups_within, std::vector<gid_t>{});
    EXPECT_EQ(user_within, test::kPlainUser);
    EXPECT_LT(created, 0) << "made in a folder only group 0 may write in";
    if (created >= 0) ::close(created);
    EXPECT_FALSE(dir.Exists("group-only/made"));
    EXPECT_EQ(Groups(), (std::vector<gid_t>{0, 4322}));
    EXPECT_EQ(FileSystemUser(), 0u);
    EXPECT_EQ(FileSystemGroup(), 0u);
  }
}

// The superuser's command acted as the owner and the group of the user's
// configuration file: in a setgid folder of group disk, the user's file is
// of that group, and the command reached, as the user, a file that only
// group disk may reach. Acting as a user takes the user's own primary group
// and none of a file's or folder's; what is made gets the group a file the
// user made there would get.
TEST(AsFolderOwner, ActsWithTheUsersOwnGroupNeverTheFolders) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  constexpr gid_t kDisk = 6;
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  GroupOnly(dir, "disk-only", kDisk);
  for (const mode_t mode : {0700, 02770}) {
    SCOPED_TRACE(mode == 0700 ? "a plain folder of group disk" : "a setgid folder of group disk");
    dir.WriteFile("users/keep", "");
    ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, kDisk), 0);
    ASSERT_EQ(::chmod(dir.Join("users").c_str(), mode), 0);
    const int folder = ::open(dir.Join("users").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    gid_t group_within = 0;
    int reached = -1;
    auto maker = AsFolderOwner(folder, [&] {
      group_within = FileSystemGroup();
      reached = ::open(dir.Join("disk-only/file").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      (void)!::mkdirat(folder, "made", 0700);
    });
    ::close(folder);
    if (reached >= 0) ::close(reached);
    ASSERT_TRUE(maker.ok()) << maker.error().message;
    EXPECT_EQ(group_within, test::kPlainUser);
    EXPECT_LT(reached, 0) << "a file of group disk reached";
    struct stat made {};
    ASSERT_EQ(::stat(dir.Join("users/made").c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, test::kPlainUser);
    EXPECT_EQ(made.st_gid, mode == 0700 ? test::kPlainUser : kDisk);
    std::filesystem::remove_all(dir.Join("users"));
  }
  EXPECT_EQ(dir.ReadFile("disk-only/file"), "kept");
  EXPECT_EQ(FileSystemGroup(), 0u);
}

// Acting as a user took the group of the user's own number, which every
// user acted as here had for its primary group (65534:65534): a user whose
// group is another (games, 5:60 on Debian) reached what group 5 may reach
// and made files of group 5. The group is the one the user database gives.
TEST(AsFolderOwner, ActsWithThePrimaryGroupOfTheUserDatabaseNotOneOfTheUsersNumber) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  constexpr uid_t kGames = 5;
  constexpr gid_t kGamesGroup = 60;
  const passwd* games = ::getpwuid(kGames);
  if (games == nullptr || games->pw_gid != kGamesGroup) {
    GTEST_SKIP() << "the user database has no user 5 of group 60 (games on Debian)";
  }
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  dir.WriteFile("games/keep", "");
  ASSERT_EQ(::chown(dir.Join("games").c_str(), kGames, 0), 0);
  ASSERT_EQ(::chmod(dir.Join("games").c_str(), 0755), 0);
  const int folder = ::open(dir.Join("games").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  gid_t group_within = 0;
  auto maker = AsFolderOwner(folder, [&] {
    group_within = FileSystemGroup();
    UniqueFd made(::openat(folder, "made", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  });
  ::close(folder);
  ASSERT_TRUE(maker.ok()) << maker.error().message;
  EXPECT_EQ(*maker, kGames);
  EXPECT_EQ(group_within, kGamesGroup);
  struct stat made {};
  ASSERT_EQ(::stat(dir.Join("games/made").c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, kGames);
  EXPECT_EQ(made.st_gid, kGamesGroup);
  EXPECT_EQ(FileSystemGroup(), 0u);
}

// An identity is taken only where the kernel reports it taken: where it
// keeps this process's own user, the rest is given back and nothing runs
// as a mix of the two. A user the user database does not know is never
// acted as: its group is unknown.
TEST(ActingAs, IsTakenOnlyWhereTheKernelSaysSoAndOnlyForAKnownUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  ScopedGroups held({0, 4322});
  // Without CAP_SETUID, setfsuid fails where setgroups and setfsgid do not.
  const std::string seen = test::RunWithout({CAP_SETUID}, [] {
    ActingAs acting(test::kPlainUser);
    return std::string(acting.taken() ? "taken" : "not taken") + " " +
           std::to_string(FileSystemUser()) + " " + std::to_string(FileSystemGroup()) + " " +
           std::to_string(Groups().size());
  });
  EXPECT_EQ(seen, "not taken 0 0 2");

  bool ran = false;
  auto unknown = AsUser(4321, [&] { ran = true; });
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message,
            "cannot act as user 4321: the user database has no entry for it");
  EXPECT_FALSE(ran);
  EXPECT_EQ(Groups(), (std::vector<gid_t>{0, 4322}));
  EXPECT_EQ(FileSystemUser(), 0u);
}

// The sets of this process that hold `capability`, by the kernel's own
// account in /proc/self/status; "none" where no set does.
std::string SetsHolding(int capability) {
  std::ifstream status("/proc/self/status");
  std::string sets;
  for (std::string line; std::getline(status, line);) {
    for (const auto& [field, name] :
         {std::pair{"CapInh:", "inheritable"}, std::pair{"CapPrm:", "permitted"},
          std::pair{"CapEff:", "effective"}, std::pair{"CapBnd:", "bounding"},
          std::pair{"CapAmb:", "ambient"}}) {
      if (line.starts_with(field) &&
          (std::stoull(line.substr(std::strlen(field)), nullptr, 16) & (1ull << capability)) != 0) {
        sets += sets.empty() ? name : std::string(" ") + name;
      }
    }
  }
  return sets.empty() ? "none" : sets;
}

// A capability that a test dropped came back within it: dropped from the
// effective set alone, it was raised again from the permitted set when
// ActingAs gave back the file-system user 0, and a row "without CAP_FOWNER"
// ran with CAP_FOWNER. What RunWithout drops stays dropped from every set:
// after the superuser acted as a user, it still may neither give a file
// away nor change the mode of a user's file. The test process keeps both.
TEST(RunWithout, ACapabilityItDropsStaysDroppedWhenActingAsGivesBackFileSystemUserZero) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser holds the capabilities to drop";
  test::TempDir dir;
  dir.WriteFile("roots", "", 0600);
  dir.WriteFile("users", "", 0600);
  ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
  // Opened here, so that only the capabilities at stake decide in the child.
  UniqueFd roots(::open(dir.Join("roots").c_str(), O_RDONLY | O_CLOEXEC));
  UniqueFd users(::open(dir.Join("users").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_GE(roots.get(), 0);
  ASSERT_GE(users.get(), 0);
  const std::string seen = test::RunWithout({CAP_CHOWN, CAP_FOWNER}, [&] {
    std::string taken;
    {
      ActingAs acting(test::kPlainUser);
      taken = acting.taken() ? "taken" : "not taken";
    }
    auto outcome = [](int done) { return done == 0 ? std::string("done") : ErrnoText(errno); };
    return taken + ", then file-system user " + std::to_string(FileSystemUser()) +
           "; CAP_CHOWN in " + SetsHolding(CAP_CHOWN) + "; CAP_FOWNER in " +
           SetsHolding(CAP_FOWNER) +
           "; CAP_SETUID kept: " + (HasCapability(CAP_SETUID) ? "yes" : "no") +
           "; give: " + outcome(::fchown(roots.get(), test::kPlainUser, test::kPlainUser)) +
           "; mode: " + outcome(::fchmod(users.get(), 0640));
  });
  EXPECT_EQ(seen,
            "taken, then file-system user 0; CAP_CHOWN in none; CAP_FOWNER in none; CAP_SETUID "
            "kept: yes; give: operation not permitted; mode: operation not permitted");
  EXPECT_EQ(dir.Mode("users"), 0600);
  struct stat st {};
  ASSERT_EQ(::stat(dir.Join("roots").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_TRUE(HasCapability(CAP_CHOWN) && HasCapability(CAP_FOWNER))
      << "the test process keeps them";
}

// An identity that cannot be taken back ends the process, on every path:
// a step that went on would run as another user. AsFolderOwner gave its
// failure back as a value, and the command went on.
TEST(ActingAsDeathTest, AnIdentityThatCannotBeTakenBackEndsTheProcess) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  // Each child is forked from here and runs the statement alone: one that
  // ran this test again from its start (the "threadsafe" style) made a
  // folder of its own, which its end without unwinding left behind.
  GTEST_FLAG_SET(death_test_style, "fast");
  // CAP_SETGID is taken once the identity is, so that its groups cannot be
  // set back: in the middle of what is tested, in the child alone, and from
  // every set, so that nothing raises it again.
  auto without_setgid = [] {
    if (!test::DropCapabilities({CAP_SETGID}, true)) ::_exit(3);
  };
  test::TempDir dir;
  dir.WriteFile("users/keep", "");
  ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
  const std::string stuck = "cannot take back this process's own file-system identity";
  EXPECT_EXIT(
      {
        ActingAs acting(test::kPlainUser);
        without_setgid();
      },
      ::testing::ExitedWithCode(2), stuck);
  EXPECT_EXIT(
      {
        const int folder = ::open(dir.Join("users").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        (void)AsFolderOwner(folder, without_setgid);
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), stuck);
}

// Where the owner of the folder is another user, what is made there is
// theirs and made with their rights alone; a process that may not act as
// another user makes it as itself.
TEST(AsFolderOwner, MakesAsTheOwnerWhereThisProcessMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  ScopedGroups held({0});
  test::TempDir dir;
  dir.WriteFile("users/keep", "");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
  const int folder = ::open(dir.Join("users").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  size_t groups_within = 1;
  auto maker = AsFolderOwner(folder, [&] { groups_within = Groups().size(); });
  ASSERT_TRUE(maker.ok());
  EXPECT_EQ(*maker, test::kPlainUser);
  EXPECT_EQ(groups_within, 0u);

  // As the plain user: the folder's owner is another, whom it cannot be.
  ASSERT_EQ(::chown(dir.Join("users").c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(dir.Join("users").c_str(), 0777), 0);
  const std::string seen = test::AsPlainUser([&] {
    std::string made_as;
    auto as = AsFolderOwner(folder, [&] {
      made_as = std::to_string(FileSystemUser()) + " " + std::to_string(Groups().size());
    });
    ActingAs other(4321);
    return (as.ok() ? std::to_string(*as) : as.error().message) + ": " + made_as +
           (other.taken() ? " taken" : " not taken") + " " + std::to_string(FileSystemUser());
  });
  ::close(folder);
  EXPECT_EQ(seen, std::to_string(test::kPlainUser) + ": " + std::to_string(test::kPlainUser) +
                      " 0 not taken " + std::to_string(test::kPlainUser));
}

// Caught, and not restarted (no SA_RESTART): a call it interrupts fails
// with EINTR.
void Interrupted(int) {}

// LockWithin that gave up at a try interrupted by a signal (EINTR) ended its
// wait at once, and the folder was said to have "stayed locked" for a wait
// never made. Here each try waits, as on a file system whose locks go
// through a server, until the holder lets go, and a signal every 10 ms
// interrupts it meanwhile: the lock is had once the holder lets go, and,
// where it never does, the whole wait is made first.
TEST(LockWithin, WaitsThroughInterruptedTriesForTheLockOrTheWholeWait) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  test::TempDir dir;
  dir.WriteFile("locked", "");
  const std::string path = dir.Join("locked");
  struct Case {
    const char* name;
    milliseconds wait;
    std::optional<milliseconds> let_go;  // by the holder, that long after the wait began
    int result;                          // of LockWithin: 0 (the lock is had) or an errno
  };
  const Case cases[] = {
      {"the holder lets go", milliseconds(10000), milliseconds(300), 0},
      {"the holder never lets go", milliseconds(300), std::nullopt, EINTR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string result = test::RunForked(
        "interrupted", [] { return true; },
        [&]() -> std::string {
          UniqueFd holder(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
          UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
          if (holder.get() < 0 || fd.get() < 0 || ::flock(holder.get(), LOCK_EX) != 0) {
            return "not set up: " + ErrnoText(errno);
          }
          struct sigaction interrupt {};
          interrupt.sa_handler = Interrupted;
          sigemptyset(&interrupt.sa_mask);
          if (::sigaction(SIGALRM, &interrupt, nullptr) != 0) return "no handler";
          const int listener = test::WatchFlocks();
          if (listener < 0) return "no filter: " + ErrnoText(errno);
          const pthread_t waiting = ::pthread_self();
          std::atomic<bool> done{false};
          std::atomic<int> signals{0};
          const Clock::time_point start = Clock::now();
          // Holds each try until the holder lets go, interrupting it meanwhile.
          auto at_flock = [&](int, int, int) {
            while (!done && (!c.let_go || Clock::now() - start < *c.let_go)) {
              ::pthread_kill(waiting, SIGALRM);
              ++signals;
              std::this_thread::sleep_for(milliseconds(10));
            }
            holder = UniqueFd();
          };
          std::thread answering(test::AnswerFlocks, listener, 0, std::cref(at_flock),
                                std::cref(done));
          const int locked = LockWithin(fd.get(), c.wait);
          const Clock::duration took = Clock::now() - start;
          done = true;
          answering.join();
          ::close(listener);
          EXPECT_GE(signals, 2) << "tries interrupted";
          EXPECT_GE(took, c.let_go.value_or(c.wait)) << "waited";
          // Had soon after the holder lets go, not at the end of the whole
          // wait; with room for a busy machine.
          EXPECT_LT(took, c.let_go.value_or(c.wait) + std::chrono::seconds(5)) << "no longer";
          return locked == 0 ? "got" : ErrnoText(locked);
        });
    if (result.starts_with("no filter")) GTEST_SKIP() << "flock cannot be held here: " << result;
    EXPECT_EQ(result, c.result == 0 ? "got" : ErrnoText(c.result));
  }
}

}  // namespace
}  // namespace corvel::sdk::file_helpers
