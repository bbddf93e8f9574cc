// Finding a file through the links on its way, and working on it through its
// folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/landlock.h>
#include <sched.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/json.h"
#include "sdk/common/file_helpers/held_file_in_place.h"
#include "sdk/common/file_helpers/held_file_parts.h"
#include "sdk/common/file_helpers/owned_file.h"
#include "support/capabilities.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace corvel::sdk::file_helpers {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kOther = test::kPlainUser;
constexpr uid_t kStranger = 4321;  // a user of no entry in the user database

void Link(const test::TempDir& dir, const std::string& text, std::string_view at,
          uid_t owner = ::geteuid()) {
  fs::create_directories(fs::path(dir.Join(at)).parent_path());
  fs::create_symlink(text, dir.Join(at));
  ASSERT_EQ(::lchown(dir.Join(at).c_str(), owner, owner), 0) << at;
}

void Own(const test::TempDir& dir, std::string_view at, uid_t owner) {
  ASSERT_EQ(::lchown(dir.Join(at).c_str(), owner, owner), 0) << at;
}

// `text` with each `mark` in it ("<dir>", "<path>") standing for `value`.
std::string Filled(std::string text, std::string_view mark, const std::string& value) {
  for (size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += value.size()) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

// Every link on the way is followed as the kernel follows it, ".." in the
// folder a link reached: read, replace and the folder all find that one file.
TEST(HeldFile, IsFoundAsTheKernelFindsItThroughEveryLink) {
  struct Case {
    const char* name;
    void (*make)(const test::TempDir&);
    const char* found;  // relative to the folder
  };
  const Case cases[] = {
      {"a plain file", [](const test::TempDir&) {}, ".halvex/config.json"},
      {"a link whose text passes a folder link and goes up from where it led",
       [](const test::TempDir& d) {
         d.WriteFile("dot/real/sub/keep", "");
         Link(d, "real/sub", "dot/L");
         Link(d, "../dot/L/../config.json", ".halvex/config.json");
       },
       "dot/real/config.json"},
      {"a chain of links, the last one absolute",
       [](const test::TempDir& d) {
         d.WriteFile("elsewhere/keep", "");
         Link(d, d.Join("elsewhere/config.json"), "one");
         Link(d, "../one", ".halvex/config.json");
       },
       "elsewhere/config.json"},
      {"a link to the configuration folder",
       [](const test::TempDir& d) {
         d.WriteFile("dotfiles/halvex/keep", "");
         Link(d, "dotfiles/halvex", ".halvex");
       },
       "dotfiles/halvex/config.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make(dir);
    dir.WriteFile(c.found, "{\"found\": true}");
    auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(file->path(), dir.Join(c.found));
    EXPECT_EQ(file->folder(), fs::path(dir.Join(c.found)).parent_path().string());
    auto read = file->Read();
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, "{\"found\": true}");
    ASSERT_TRUE(file->Replace("{\"saved\": true}", 0600).ok());
    EXPECT_EQ(dir.ReadFile(c.found), "{\"saved\": true}");
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{\"saved\": true}");
  }
}

// The superuser's command on a user's home wrote wherever the user's links
// pointed. A link of another user is followed only to something of its
// owner's, and one to nothing not at all; nothing is made or written then.
TEST(HeldFile, AnotherUsersLinkIsFollowedOnlyToWhatItsOwnerOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    const char* name;
    void (*make)(const test::TempDir&);
    std::string refusal;  // "": followed; else the message, "<dir>" standing for the folder
  };
  const Case cases[] = {
      {"the user's link to the user's file",
       [](const test::TempDir& d) {
         d.WriteFile("mine/config.json", "{}");
         Own(d, "mine/config.json", kOther);
         Link(d, "../mine/config.json", ".halvex/config.json", kOther);
       },
       ""},
      {"the superuser's own link to a file of the user's",
       [](const test::TempDir& d) {
         d.WriteFile("mine/config.json", "{}");
         Own(d, "mine/config.json", kOther);
         Link(d, "../mine/config.json", ".halvex/config.json");
       },
       ""},
      {"the user's link to a file of the superuser's",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/existing", "{}", 0644);
         Link(d, "../root-only/existing", ".halvex/config.json", kOther);
       },
       "the symbolic link <dir>/.halvex/config.json is not followed: it belongs to user 65534, "
       "but <dir>/root-only/existing, which it points to, belongs to user 0"},
      {"the user's folder link to a folder of the superuser's",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/config.json", "{}", 0644);
         Link(d, "root-only", ".halvex", kOther);
       },
       "the symbolic link <dir>/.halvex is not followed: it belongs to user 65534, but "
       "<dir>/root-only, which it points to, belongs to user 0"},
      {"the user's link to a file that does not exist",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/keep", "");
         Link(d, "../root-only/new", ".halvex/config.json", kOther);
       },
       "the symbolic link <dir>/.halvex/config.json is not followed: it belongs to user 65534 "
       "and <dir>/root-only/new, which it points to, does not exist; only that user's commands "
       "create it"},
      {"the superuser's own link to a file that does not exist",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/keep", "");
         Link(d, "../root-only/config.json", ".halvex/config.json");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make(dir);
    auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
    if (c.refusal.empty()) {
      ASSERT_TRUE(file.ok()) << file.error().message;
      ASSERT_TRUE(file->Replace("{\"saved\": true}", 0600).ok());
      EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{\"saved\": true}");
      continue;
    }
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message, Filled(c.refusal, "<dir>", dir.path()));
    EXPECT_FALSE(dir.Exists("root-only/new"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Join("root-only")), {}), 1);
  }
}

// A link swapped in for the file once it was found is not followed: a read
// fails, and a save replaces the link itself.
TEST(HeldFile, ALinkSwappedInAfterTheFileWasFoundIsNotFollowed) {
  test::TempDir dir;
  dir.WriteFile(".halvex/config.json", "{}");
  dir.WriteFile("target", "untouched");
  auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
  ASSERT_TRUE(file.ok()) << file.error().message;
  fs::remove(dir.Join(".halvex/config.json"));
  fs::create_symlink(dir.Join("target"), dir.Join(".halvex/config.json"));

  EXPECT_FALSE(file->Read().ok());
  ASSERT_TRUE(file->Replace("{\"saved\": true}", 0600).ok());
  EXPECT_EQ(dir.ReadFile("target"), "untouched");
  EXPECT_FALSE(fs::is_symlink(dir.Join(".halvex/config.json")));
  EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{\"saved\": true}");

  // The folder too: the file stays in the folder found, whatever its name leads to now.
  dir.WriteFile("other/keep", "");
  fs::rename(dir.Join(".halvex"), dir.Join("moved"));
  fs::create_symlink(dir.Join("other"), dir.Join(".halvex"));
  ASSERT_TRUE(file->Replace("{\"again\": true}", 0600).ok());
  EXPECT_EQ(dir.ReadFile("moved/config.json"), "{\"again\": true}");
  EXPECT_FALSE(dir.Exists("other/config.json"));
}

// What is not a file to read and replace fails at once: no wait on a pipe,
// no endless loop of links.
TEST(HeldFile, WhatIsNoFileFailsWithoutWaiting) {
  struct Case {
    const char* name;
    void (*make)(const test::TempDir&);
    std::string message;  // "<dir>" stands for the folder
  };
  const Case cases[] = {
      {"a pipe",
       [](const test::TempDir& d) {
         d.WriteFile(".halvex/keep", "");
         ASSERT_EQ(::mkfifo(d.Join(".halvex/config.json").c_str(), 0600), 0);
       },
       "<dir>/.halvex/config.json is not a regular file"},
      {"a folder", [](const test::TempDir& d) { d.WriteFile(".halvex/config.json/keep", ""); },
       "<dir>/.halvex/config.json is a folder, not a file"},
      {"links in a loop",
       [](const test::TempDir& d) {
         Link(d, "b", ".halvex/a");
         Link(d, "a", ".halvex/b");
         Link(d, "a", ".halvex/config.json");
       },
       "cannot follow <dir>/.halvex/"},
      {"a file in the way of the folder",
       [](const test::TempDir& d) { d.WriteFile(".halvex", "x"); },
       "cannot open the folder <dir>/.halvex: Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make(dir);
    auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
    ASSERT_FALSE(file.ok());
    const std::string message = Filled(c.message, "<dir>", dir.path());
    EXPECT_EQ(file.error().message.substr(0, message.size()), message) << file.error().message;
  }
}

// Finding makes the missing folders of the path itself, with the mode given.
TEST(HeldFile, MissingFoldersOfThePathAreMadeButNoneAlongALink) {
  test::TempDir dir;
  auto file = HeldFile::Find(dir.Join(".halvex/.cf/config.json"), 0700);
  ASSERT_TRUE(file.ok()) << file.error().message;
  EXPECT_EQ(dir.Mode(".halvex"), 0700);
  EXPECT_EQ(dir.Mode(".halvex/.cf"), 0700);
  EXPECT_FALSE(dir.Exists(".halvex/.cf/config.json"));
  EXPECT_EQ(file->Read().error().kind, kNotFound);

  Link(dir, "nowhere/deeper", "other");
  auto through_link = HeldFile::Find(dir.Join("other/config.json"), 0700);
  ASSERT_FALSE(through_link.ok());
  EXPECT_EQ(through_link.error().message,
            "cannot open the folder " + dir.Join("nowhere") + ": No such file or directory");
  EXPECT_FALSE(dir.Exists("nowhere"));
}

// The lock is the folder's: no lock file is made, and one that an earlier
// version left (a superuser's, or a link to some other file) plays no part.
TEST(HeldFile, TheFolderIsLockedWithoutAFileOfItsOwn) {
  test::TempDir dir;
  dir.WriteFile(".halvex/config.json", "{}");
  dir.WriteFile(".halvex/config.json.lock", "", 0600);
  auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
  ASSERT_TRUE(file.ok());
  auto first = file->LockFolder(std::chrono::milliseconds(0));
  ASSERT_TRUE(first.ok()) << first.error().message;

  // Another holder of the lock file does not hold the folder.
  const int lock_file = ::open(dir.Join(".halvex/config.json.lock").c_str(), O_RDONLY);
  ASSERT_GE(lock_file, 0);
  EXPECT_EQ(::flock(lock_file, LOCK_EX | LOCK_NB), 0);
  ::close(lock_file);

  auto second = file->LockFolder(std::chrono::milliseconds(30));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().kind, kLockHeld);
  EXPECT_EQ(second.error().message,
            dir.Join(".halvex") + " stayed locked by another process for 30 ms");
  *first = FileLock();
  EXPECT_TRUE(file->LockFolder(std::chrono::milliseconds(0)).ok());
  auto entries = std::distance(fs::directory_iterator(dir.Join(".halvex")), {});
  EXPECT_EQ(entries, 2) << "config.json and the old lock file alone";
}

// Writes `text` to the file `at`, which exists: whether all of it went.
bool WriteText(const std::string& at, std::string_view text) {
  UniqueFd fd(::open(at.c_str(), O_WRONLY | O_CLOEXEC));
  return fd.get() >= 0 &&
         ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Runs `work` as the superuser of a user namespace of its own that maps
// the superuser alone, as `unshare --user --map-root-user` makes one: every
// other owner lies outside it, shown as the overflow uid. Gives "no user
// namespace" where the kernel makes none.
std::string InAUserNamespace(const std::function<std::string()>& work) {
  return test::RunForked(
      "the child in a user namespace", [] { return true; },
      [&] {
        if (::unshare(CLONE_NEWUSER) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 0 1") ||
            !WriteText("/proc/self/gid_map", "0 0 1")) {
          return std::string("no user namespace");
        }
        return work();
      });
}

// The superuser of a rootless user namespace (see InARootlessNamespace), as
// the initial namespace sees it.
constexpr uid_t kRootlessSuperuser = 100000;

// Runs `work` as the superuser of a user namespace of its own whose users
// and groups are those `map` maps (the lines of uid_map, 0 among them),
// written by a helper that stays in the initial namespace, as only there may
// a map of other ids than one's own, or of more than one line, be written.
// Every owner outside them is shown as the overflow uid. Gives "no user
// namespace" where the kernel makes none.
std::string InAMappedNamespace(const std::string& map, const std::function<std::string()>& work) {
  return test::RunForked(
      "the child in a user namespace of its own", [] { return true; },
      [&] {
        const std::string at = "/proc/" + std::to_string(::getpid()) + "/";
        int unshared[2];
        if (::pipe2(unshared, O_CLOEXEC) != 0) return std::string("no user namespace");
        const pid_t mapper = ::fork();
        if (mapper == 0) {
          ::close(unshared[1]);
          char byte = 0;
          const bool mapped = ::read(unshared[0], &byte, 1) == 1 &&
                              WriteText(at + "uid_map", map) && WriteText(at + "gid_map", map);
          ::_exit(mapped ? 0 : 1);
        }
        ::close(unshared[0]);
        const bool made = mapper > 0 && ::unshare(CLONE_NEWUSER) == 0;
        if (made) (void)!::write(unshared[1], "u", 1);
        ::close(unshared[1]);
        int status = -1;
        while (mapper > 0 && ::waitpid(mapper, &status, 0) < 0 && errno == EINTR) {
        }
        if (!made || status != 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(0, 0, 0) != 0 ||
            ::setresuid(0, 0, 0) != 0) {
          return std::string("no user namespace");
        }
        return work();
      });
}

// Runs `work` as the superuser of a user namespace of its own whose map, as
// a rootless container's, gives it the `ids` users and groups from 100000 on
// (0 -> 100000). User 65534 is one of them where `ids` is above 65534; every
// owner outside them, the superuser of the initial namespace too, is shown
// as the overflow uid (see InAMappedNamespace).
std::string InARootlessNamespace(unsigned ids, const std::function<std::string()>& work) {
  return InAMappedNamespace("0 " + std::to_string(kRootlessSuperuser) + " " + std::to_string(ids),
                            work);
}

// Who the overflow uid stands for was learned from the first line of the
// user namespace's map alone, and a line was taken to hold it only above
// its first uid: a rootless container whose map holds 65534 in a later
// line, or from its first uid on, was told that no user of its own has it.
// Every line is read, each from its first uid; lines that together map
// every uid leave no one outside.
TEST(WhoIsShownAs, EveryLineOfTheMapIsReadFromItsFirstUid) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can write a map of other users";
  struct Case {
    const char* name;
    std::string map;  // of uids and gids alike: inside, outside, count
    ShownOwner shown;
  };
  const Case cases[] = {
      {"a first line that begins at 65534", "65534 165534 1\n0 100000 1",
       ShownOwner::kThisUserOrOutside},
      {"a later line that holds 65534", "0 100000 1\n1000 101000 65536",
       ShownOwner::kThisUserOrOutside},
      {"a later line that begins at 65534", "0 100000 1\n65534 165534 1",
       ShownOwner::kThisUserOrOutside},
      {"lines on both sides of 65534", "0 100000 65534\n65535 165535 1", ShownOwner::kOutside},
      {"lines that together map every uid", "0 0 65534\n65534 65534 4294901761",
       ShownOwner::kThisUser},
  };
  const auto shown = [](ShownOwner owner) {
    switch (owner) {
      case ShownOwner::kThisUser:
        return std::string("this user");
      case ShownOwner::kThisUserOrOutside:
        return std::string("this user or outside");
      case ShownOwner::kOutside:
        return std::string("outside");
    }
    return std::string("?");
  };
  std::string skipped;  // the cases this kernel cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string seen =
        InAMappedNamespace(c.map, [&] { return shown(WhoIsShownAs(test::kPlainUser)); });
    if (seen == "no user namespace") {
      skipped += std::string(c.name) + ": " + seen + "; ";
      continue;
    }
    EXPECT_EQ(seen, shown(c.shown));
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Makes this process one that a security module (Landlock) forbids
// `access` (LANDLOCK_ACCESS_FS_*) anywhere but under /proc, as a container's
// policy may: the kernel refuses it what its mode bits and capabilities
// would allow. False where the kernel has no Landlock.
bool Forbid(__u64 access) {
  landlock_ruleset_attr ruleset{};
  ruleset.handled_access_fs = access;
  UniqueFd rules(
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0)));
  UniqueFd proc(::open("/proc", O_PATH | O_CLOEXEC));
  landlock_path_beneath_attr beneath{access, proc.get()};
  // Without the superuser's CAP_SYS_ADMIN, only a process that can gain no
  // privilege may restrict itself.
  return rules.get() >= 0 && proc.get() >= 0 &&
         ::syscall(SYS_landlock_add_rule, rules.get(), LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) ==
             0 &&
         ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_landlock_restrict_self, rules.get(), 0) == 0;
}

// Runs `work` in a child forbidden to list any folder but those of /proc
// (see Forbid). Gives "no Landlock" where the kernel has none.
std::string Confined(const std::function<std::string()>& work) {
  return test::RunForked(
      "the confined child", [] { return true; },
      [&] { return Forbid(LANDLOCK_ACCESS_FS_READ_DIR) ? work() : std::string("no Landlock"); });
}

// Who runs a case of a table: the plain user, or the superuser without
// `dropped`, in the initial user namespace or in one of its own (see
// InAUserNamespace and InARootlessNamespace, with user 65534 or without
// it); either confined (see Confined).
enum class Runner {
  kUser,
  kConfinedUser,
  kSuperuser,
  kSuperuserInANamespace,
  kSuperuserInARootlessNamespace,
  kSuperuserInANamespaceWithout65534,
  kConfinedSuperuser,
};
std::string RunAs(Runner runner, const std::vector<int>& dropped,
                  const std::function<std::string()>& work) {
  switch (runner) {
    case Runner::kUser:
      return test::AsPlainUser(work);
    case Runner::kConfinedUser:
      return test::AsPlainUser([&] { return Confined(work); });
    case Runner::kSuperuser:
      return test::RunWithout(dropped, work);
    case Runner::kSuperuserInANamespace:
      return InAUserNamespace(work);
    case Runner::kSuperuserInARootlessNamespace:
      return InARootlessNamespace(65536, work);
    case Runner::kSuperuserInANamespaceWithout65534:
      return InARootlessNamespace(65534, work);
    case Runner::kConfinedSuperuser:
      return Confined(work);
  }
  return "";
}

// The remedy of an owner shown as the overflow uid of a user namespace
// that maps user 65534 (a rootless container's), and of one that does not.
const std::string kInsideOrOutsideRemedy =
    "; run the command as user 65534, or, if the owner is outside this user namespace, as that "
    "owner outside it";
const std::string kOutsideRemedy =
    "; user 65534 is the overflow uid here, shown for an owner outside this user namespace: run "
    "the command as that owner, outside it";

// A folder that cannot be opened to lock it was refused with "cannot open
// the folder ... to lock it: Permission denied" and no more; then the
// refusal told the user to take over any folder of another user's in a
// folder of the user's own, a shared HALVEX_HOME too, though it held that
// user's login; and to change a mode that already allowed the lock. It
// names what to do, keeping each folder its owner's: only a folder of the
// superuser's in the caller's own folder is taken over, and a mode is
// changed only where it lacks what the lock needs. A superuser is told whom
// to run as, naming a user that may lie outside its user namespace as such,
// and only a capability that it lacks.
TEST(HeldFile, ALockRefusedNamesTheFolderItsOwnerAndWhatToDo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make folders of other users";
  const std::vector<int> no_dac = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  const std::vector<int> no_dac_nor_setuid = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_SETUID};
  struct Case {
    const char* name;
    uid_t above;  // the owner of the folder that holds it
    uid_t owner;
    mode_t mode;
    Runner runner;
    std::vector<int> dropped;
    std::string remedy;        // "<dir>" stands for the folder
    mode_t above_mode = 0755;  // 02775 or 01777: a HALVEX_HOME shared with others
  };
  const Case cases[] = {
      {"the user's own folder, without the right to read it",
       0,
       test::kPlainUser,
       0300,
       Runner::kUser,
       {},
       "; to use it, run: chmod u+rwx <dir>"},
      {"the user's own folder, refused by a security module",
       0,
       test::kPlainUser,
       0700,
       Runner::kConfinedUser,
       {},
       "; a security policy refuses it"},
      // The lock needs no right to write in it.
      {"the user's own folder, without the right to write in it, refused by a security module",
       0,
       test::kPlainUser,
       0500,
       Runner::kConfinedUser,
       {},
       "; a security policy refuses it"},
      {"a folder of another user's in a shared folder of the user's, 02775",
       test::kPlainUser,
       kStranger,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 4321: set HALVEX_HOME to a folder of your own",
       02775},
      {"a folder of another user's in a shared folder of the user's, 01777",
       test::kPlainUser,
       kStranger,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 4321: set HALVEX_HOME to a folder of your own",
       01777},
      {"a folder of the superuser's in a shared folder of the user's, 01777",
       test::kPlainUser,
       0,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 0: to use it, run: sudo chown -R 65534 <dir>",
       01777},
      // As an older `sudo` left it in the user's home.
      {"a folder of the superuser's in the user's own folder",
       test::kPlainUser,
       0,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 0: to use it, run: sudo chown -R 65534 <dir>"},
      // HOME of the superuser's: the folder holds the superuser's login.
      {"a folder of the superuser's in a folder of the superuser's",
       0,
       0,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 0: set HALVEX_HOME to a folder of your own"},
      {"a folder of another user's in that user's folder",
       kStranger,
       kStranger,
       0711,
       Runner::kUser,
       {},
       "; it belongs to user 4321: set HALVEX_HOME to a folder of your own"},
      {"the superuser that can act as no one", 0, test::kPlainUser, 0711, Runner::kSuperuser,
       no_dac_nor_setuid, "; run the command as user 65534"},
      {"the superuser, in a folder that its owner may not read either", 0, test::kPlainUser, 0311,
       Runner::kSuperuser, no_dac, "; run the command with CAP_DAC_OVERRIDE"},
      // Every capability held: none is named.
      {"the superuser, refused by a security module",
       0,
       test::kPlainUser,
       0700,
       Runner::kConfinedSuperuser,
       {},
       "; a security policy refuses it"},
      {"the superuser of a user namespace, the owner outside it",
       0,
       kStranger,
       0711,
       Runner::kSuperuserInANamespace,
       {},
       kOutsideRemedy},
      // It acts as its own user 65534, who is refused.
      {"the superuser of a rootless user namespace that maps user 65534, the owner outside it",
       0,
       kStranger,
       0711,
       Runner::kSuperuserInARootlessNamespace,
       {},
       kInsideOrOutsideRemedy},
      {"the superuser of a rootless user namespace that leaves user 65534 out, the owner outside "
       "it",
       0,
       kStranger,
       0711,
       Runner::kSuperuserInANamespaceWithout65534,
       {},
       kOutsideRemedy},
  };
  std::string skipped;  // the cases this kernel cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Own(dir, "", c.above);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.above_mode), 0);
    dir.WriteFile("halvex/config.json", "{}");
    Own(dir, "halvex/config.json", c.owner);
    Own(dir, "halvex", c.owner);
    ASSERT_EQ(::chmod(dir.Join("halvex").c_str(), c.mode), 0);
    const std::string folder = dir.Join("halvex");
    const std::string seen = RunAs(c.runner, c.dropped, [&] {
      auto file = HeldFile::Find(folder + "/config.json", 0700);
      if (!file.ok()) return "not found: " + file.error().message;
      auto lock = file->LockFolder(std::chrono::milliseconds(0));
      if (lock.ok()) return std::string("locked");
      return (lock.error().kind == kLockFailed ? "" : "wrong kind: ") + lock.error().message;
    });
    if (seen == "no user namespace" || seen == "no Landlock") {
      skipped += std::string(c.name) + ": " + seen + "; ";
      continue;
    }
    EXPECT_EQ(seen, "cannot open the folder " + folder + " to lock it: Permission denied" +
                        Filled(c.remedy, "<dir>", folder));
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// On the way to a store, a folder that could not be opened or made was
// refused with "Permission denied" and no more: at a user's first run with
// HOME of the superuser's ("cannot create the folder .../.halvex"), and
// where the superuser of a rootless user namespace met a home whose owner
// lies outside it. Another user's folder in a shared HALVEX_HOME of the
// user's was to be taken over, and with it that user's login. The refusal
// names whose folder stops the caller and what to do, keeping each folder
// its owner's. So does the read of the file at the end of the way, which
// said nothing more to a user: of the superuser's file in a `.halvex` of
// the superuser's, 0755, in the user's home, where the same folder at 0700
// was told to be taken over; of the user's own file without the owner's
// read. A mode is changed only where it lacks what the step needs (a
// lookup, x; a folder made, w and x; the user's file read, to be replaced
// or written in place, r and w); else a security policy is named.
TEST(HeldFile, AWayRefusedNamesTheFolderItsOwnerAndWhatToDo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make folders of other users";
  struct Case {
    const char* name;
    uid_t home_owner;
    mode_t home_mode;
    // The owner of <home>/.halvex and of config.json in it; none: the home
    // holds nothing.
    std::optional<uid_t> folder_owner;
    Runner runner;
    std::string refusal;  // "<home>" stands for the home
    mode_t folder_mode = 0700;
    mode_t file_mode = 0600;
    __u64 forbidden = 0;  // to the runner by a security module (see Forbid)
    // Every lookup of a name refused by a system-call filter, the path
    // taken from the home, the working folder.
    bool lookups_refused = false;
  };
  const std::string chown =
      "cannot open <home>/.halvex/config.json: Permission denied; <home>/.halvex belongs to user "
      "0: to use it, run: sudo chown -R 65534 <home>/.halvex";
  const std::string chmod_file =
      "cannot open <home>/.halvex/config.json: Permission denied; to use it, run: chmod u+rw "
      "<home>/.halvex/config.json";
  const std::string read_by_policy =
      "cannot open <home>/.halvex/config.json: Permission denied; a security policy refuses it";
  const Case cases[] = {
      {"a user's first run in a home of the superuser's", 0, 0755, std::nullopt, Runner::kUser,
       "cannot create the folder <home>/.halvex: Permission denied; <home> belongs to user 0: set "
       "HALVEX_HOME to a folder of your own"},
      {"another user's folder in a shared home of the user's, 02775", test::kPlainUser, 02775,
       kStranger, Runner::kUser,
       "cannot open <home>/.halvex/config.json: Permission denied; <home>/.halvex belongs to user "
       "4321: set HALVEX_HOME to a folder of your own"},
      {"another user's folder in a shared home of the user's, 01777", test::kPlainUser, 01777,
       kStranger, Runner::kUser,
       "cannot open <home>/.halvex/config.json: Permission denied; <home>/.halvex belongs to user "
       "4321: set HALVEX_HOME to a folder of your own"},
      // Every capability held, which reaches no file of an owner outside it.
      {"the superuser of a rootless user namespace that maps user 65534, on a home whose owner is "
       "outside it",
       kStranger, 0700, std::nullopt, Runner::kSuperuserInARootlessNamespace,
       "cannot open the folder <home>/.halvex: Permission denied" + kInsideOrOutsideRemedy},
      {"the superuser of a rootless user namespace that leaves user 65534 out, on a home whose "
       "owner is outside it",
       kStranger, 0700, std::nullopt, Runner::kSuperuserInANamespaceWithout65534,
       "cannot open the folder <home>/.halvex: Permission denied" + kOutsideRemedy},
      // As older runs of the superuser's left it in the user's home: its
      // file is looked up in it, then read.
      {"the superuser's folder, 0700, in the user's own home", test::kPlainUser, 0700, 0,
       Runner::kUser, chown},
      {"the superuser's folder, 0755, in the user's own home", test::kPlainUser, 0700, 0,
       Runner::kUser, chown, 0755},
      {"the user's own file, 0000", test::kPlainUser, 0700, test::kPlainUser, Runner::kUser,
       chmod_file, 0700, 0},
      {"the user's own file, 0200", test::kPlainUser, 0700, test::kPlainUser, Runner::kUser,
       chmod_file, 0700, 0200},
      {"the user's own file, 0400, its read refused by a security module", test::kPlainUser, 0700,
       test::kPlainUser, Runner::kUser, chmod_file, 0700, 0400, LANDLOCK_ACCESS_FS_READ_FILE},
      {"the user's own file, 0600, its read refused by a security module", test::kPlainUser, 0700,
       test::kPlainUser, Runner::kUser, read_by_policy, 0700, 0600, LANDLOCK_ACCESS_FS_READ_FILE},
      // Every capability held: the mode of the folder looked up in is told.
      {"the superuser's read refused by a security module in a folder 0300", 0, 0755, 0,
       Runner::kSuperuser, read_by_policy, 0300, 0600, LANDLOCK_ACCESS_FS_READ_FILE},
      {"a user's first run in a home of the user's, 0500", test::kPlainUser, 0500, std::nullopt,
       Runner::kUser,
       "cannot create the folder <home>/.halvex: Permission denied; to use it, run: chmod u+rwx "
       "<home>"},
      {"a user's own home, 0300, its lookup refused by a system-call filter", test::kPlainUser,
       0300, test::kPlainUser, Runner::kUser,
       "cannot open the folder .halvex: Permission denied; a security policy refuses it", 0700,
       0600, 0, true},
  };
  // The flags of a lookup of a name, as the walk holds it (see Hold).
  const test::RefusedCall lookup = {__NR_openat, EACCES, {{2, O_PATH | O_CLOEXEC | O_NOFOLLOW}}};
  std::string skipped;  // the cases this kernel cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string home = dir.Join("home");
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    if (c.folder_owner) {
      dir.WriteFile("home/.halvex/config.json", "{}", c.file_mode);
      Own(dir, "home/.halvex/config.json", *c.folder_owner);
      Own(dir, "home/.halvex", *c.folder_owner);
      ASSERT_EQ(::chmod(dir.Join("home/.halvex").c_str(), c.folder_mode), 0);
    }
    Own(dir, "home", c.home_owner);
    ASSERT_EQ(::chmod(home.c_str(), c.home_mode), 0);
    const std::string seen = RunAs(c.runner, {}, [&] {
      if (c.forbidden != 0 && !Forbid(c.forbidden)) return std::string("no Landlock");
      std::string path = home + "/.halvex/config.json";
      if (c.lookups_refused) {
        path = ".halvex/config.json";
        if (::chdir(home.c_str()) != 0 || !test::RefuseCalls({lookup})) {
          return std::string("no system-call filter");
        }
      }
      auto file = HeldFile::Find(path, 0700);
      if (!file.ok()) return file.error().message;
      auto bytes = file->Read();
      return bytes.ok() ? "read " + *bytes : bytes.error().message;
    });
    if (seen == "no user namespace" || seen == "no Landlock" || seen == "no system-call filter") {
      skipped += std::string(c.name) + ": " + seen + "; ";
      continue;
    }
    EXPECT_EQ(seen, Filled(c.refusal, "<home>", home));
    EXPECT_EQ(test::FolderEntries(home).size(), c.folder_owner ? 1u : 0u) << "nothing made";
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The superuser that may not read a file (without CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH) read it as the folder's owner alone: the user's
// config.json in a folder an older run of the superuser's left root:root
// 0755 was refused, "cannot open ...: Permission denied". It reads as the
// file's owner where the folder's owner may not; where it can act as
// neither, the refusal names whom to run as, never a user that lies outside
// its user namespace, nor a capability it holds.
TEST(HeldFile, WhatTheSuperuserMayNotReachIsReachedAsItsOwnerOrNamesWhomToRunAs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::vector<int> no_dac = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  const std::vector<int> no_dac_nor_setuid = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_SETUID};
  auto read = [](const HeldFile& file) {
    auto bytes = file.Read();
    return bytes.ok() ? "read " + *bytes : bytes.error().message;
  };
  auto prepare_new = [](const HeldFile& file) {
    auto prepared = file.Prepare(0600);
    return prepared.ok() ? std::string("ready") : prepared.error().message;
  };
  struct Case {
    const char* name;
    uid_t folder_owner;
    uid_t file_owner;  // of config.json 0600; none: no config.json
    Runner runner;
    std::vector<int> dropped;
    std::function<std::string(const HeldFile&)> act;
    std::string seen;  // "<path>" stands for config.json's, "<dir>" for its folder
  };
  const Case cases[] = {
      {"the user's file in a folder of the superuser's", 0, kOther, Runner::kSuperuser, no_dac,
       read, "read {}"},
      {"the user's file in the user's folder, the superuser acting as no one", kOther, kOther,
       Runner::kSuperuser, no_dac_nor_setuid, read,
       "cannot open <path>: Permission denied; run the command as user 65534"},
      {"the user's file in a folder of the superuser's, the superuser acting as no one", 0, kOther,
       Runner::kSuperuser, no_dac_nor_setuid, read,
       "cannot open <path>: Permission denied; run the command as user 65534"},
      {"a file whose owner lies outside the user namespace",
       kStranger,
       kStranger,
       Runner::kSuperuserInANamespace,
       {},
       read,
       "cannot open <path>: Permission denied" + kOutsideRemedy},
      // Every capability held: none is named.
      {"a new file in a folder whose owner lies outside the user namespace",
       kStranger,
       0,
       Runner::kSuperuserInANamespace,
       {},
       prepare_new,
       "cannot create <path> for user 65534, who owns its folder: this command may not make a new "
       "file there itself (Permission denied), and cannot act as user 65534: the system kept this "
       "process's own identity" +
           kOutsideRemedy},
      // It acts as its own user 65534, who is refused.
      {"a file whose owner lies outside a rootless user namespace that maps user 65534, in a "
       "folder of its superuser's",
       kRootlessSuperuser,
       kStranger,
       Runner::kSuperuserInARootlessNamespace,
       {},
       read,
       "cannot open <path>: Permission denied" + kInsideOrOutsideRemedy},
      {"a new file in a folder whose owner lies outside a rootless user namespace that maps user "
       "65534",
       kStranger,
       0,
       Runner::kSuperuserInARootlessNamespace,
       {},
       prepare_new,
       "cannot write in the folder <dir>: Permission denied" + kInsideOrOutsideRemedy},
  };
  std::string skipped;  // the cases this kernel cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    dir.WriteFile("halvex/keep", "");
    if (c.file_owner != 0) {
      dir.WriteFile("halvex/config.json", "{}", 0600);
      Own(dir, "halvex/config.json", c.file_owner);
    }
    Own(dir, "halvex", c.folder_owner);
    ASSERT_EQ(::chmod(dir.Join("halvex").c_str(), c.folder_owner == 0 ? 0755 : 0711), 0);
    const std::string path = dir.Join("halvex/config.json");
    const std::string seen = RunAs(c.runner, c.dropped, [&] {
      auto file = HeldFile::Find(path, 0700);
      return file.ok() ? c.act(*file) : "not found: " + file.error().message;
    });
    if (seen == "no user namespace") {
      skipped += std::string(c.name) + ": " + seen + "; ";
      continue;
    }
    EXPECT_EQ(seen, Filled(Filled(c.seen, "<path>", path), "<dir>", dir.Join("halvex")));
    EXPECT_EQ(test::FolderEntries(dir.Join("halvex")).size(), c.file_owner != 0 ? 2u : 1u);
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The result of Prepare as text: "ready" or the failure's message, the kind
// checked.
std::string Prepared(const HeldFile& file, const HeldFile::ReadStatus* read = nullptr) {
  auto prepared = file.Prepare(0600, 4096, read);
  if (prepared.ok()) return "ready";
  if (prepared.error().kind != kCannotSave) return "wrong kind: " + prepared.error().message;
  return prepared.error().message;
}

// A save that cannot be made is told before anything is asked that it
// would have to keep, naming what stops it; nothing is left behind.
TEST(HeldFile, PrepareNamesWhatKeepsTheFileFromBeingReplaced) {
  struct Case {
    const char* name;
    void (*make)(const test::TempDir&);  // config.json lies in <dir>/<folder>
    const char* folder;
    std::string refusal;  // "<dir>" stands for the temporary folder
  };
  const Case cases[] = {
      {"a folder its user may not write in",
       [](const test::TempDir& d) { ASSERT_EQ(::chmod(d.Join("own").c_str(), 0500), 0); }, "own",
       "cannot write in the folder <dir>/own: Permission denied; to use it, run: chmod u+rwx "
       "<dir>/own"},
      // As an older run of the superuser's left it: the user may write no file in it.
      {"a folder of the superuser's that the user's file lies in",
       [](const test::TempDir& d) {
         Own(d, "rooted", 0);
         ASSERT_EQ(::chmod(d.Join("rooted").c_str(), 0755), 0);
       },
       "rooted",
       "cannot write in the folder <dir>/rooted: Permission denied; it belongs to user 0: to use "
       "it, run: sudo chown -R 65534 <dir>/rooted"},
      // HOME of the superuser's: the folder holds the superuser's login.
      {"a folder of the superuser's in a folder of the superuser's",
       [](const test::TempDir& d) {
         for (const char* at : {"roots", "roots/halvex", "roots/halvex/config.json"}) {
           Own(d, at, 0);
         }
         ASSERT_EQ(::chmod(d.Join("roots").c_str(), 0755), 0);
         ASSERT_EQ(::chmod(d.Join("roots/halvex").c_str(), 0755), 0);
       },
       "roots/halvex",
       "cannot write in the folder <dir>/roots/halvex: Permission denied; it belongs to user 0: "
       "set HALVEX_HOME to a folder of your own"},
      // The folder takes a new file, but the rename over another user's
      // file in it would fail.
      {"a shared sticky folder, the file another user's",
       [](const test::TempDir& d) {
         ASSERT_EQ(::chmod(d.Join("shared").c_str(), 01777), 0);
         ASSERT_EQ(::chmod(d.Join("shared/config.json").c_str(), 0666), 0);
         Own(d, "shared", 0);
         Own(d, "shared/config.json", kStranger);
       },
       "shared",
       "cannot replace <dir>/shared/config.json: it belongs to user 4321, and its folder "
       "<dir>/shared has the sticky bit, so that only user 4321, the folder's owner or the "
       "superuser may replace it; run the command as user 4321"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (::geteuid() != 0 && std::string_view(c.folder) != "own") {
      GTEST_SKIP() << "only the superuser can make files of other users";
    }
    test::TempDir dir;
    dir.WriteFile(std::string(c.folder) + "/config.json", "{}");
    if (::geteuid() == 0) {
      for (const char* at : {"", "own", "own/config.json", "shared", "shared/config.json", "rooted",
                             "rooted/config.json"}) {
        if (dir.Exists(at)) Own(dir, at, test::kPlainUser);
      }
    }
    c.make(dir);
    const std::string path = dir.Join(std::string(c.folder) + "/config.json");
    const std::string refused = test::AsPlainUser([&] {
      auto file = HeldFile::Find(path, 0700);
      return file.ok() ? Prepared(*file) : "not found: " + file.error().message;
    });
    EXPECT_EQ(refused, Filled(c.refusal, "<dir>", dir.path()));
    EXPECT_EQ(test::FolderEntries(dir.Join(c.folder)), std::vector<std::string>{"config.json"});
    EXPECT_EQ(dir.ReadFile(std::string(c.folder) + "/config.json"), "{}");
    ::chmod(dir.Join(c.folder).c_str(), 0700);
  }
}

// An immutable or append-only file, or folder, cannot be replaced, not even
// by the superuser: the rename fails. The renewal used to learn it only
// after the token service had retired the stored pair. The refusal says
// how to take the attribute off, which only the superuser may. The
// superuser without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH reads the
// user's 0600 file in a folder of its own (`.halvex` left root:root 0755 by
// an older run) as the file's owner, but looked for the attribute only as
// itself and as the folder's owner, saw none, and lost the login at the
// rename. It learns the attribute as far as the read reached: by statx,
// which opens nothing, or, where statx tells nothing (an older kernel, a
// filter), as the file's owner; in the user's own folder, which that
// superuser may not look into, statx is asked as the folder's owner. Where
// the file and its folder both have one, the file's is named.
TEST(HeldFile, PrepareRefusesWhatIsImmutableOrAppendOnly) {
  struct Case {
    const char* name;
    const char* at;
    int flags;
    std::string refusal;  // after "<dir>/.halvex"; "<path>" stands for the file or folder
    // Read and saved by the superuser without the DAC capabilities, the
    // user's file in a folder of its own; else by this process.
    bool by_superuser_without_dac = false;
    // Refused there, as an older kernel or a filter refuses them.
    std::vector<test::RefusedCall> refused = {};
    // There, `.halvex` the user's too, 0700: that superuser may not look into it.
    bool users_folder = false;
    bool folder_too = false;  // `.halvex` has the attribute as well
  };
  const std::string immutable =
      "/config.json: the file is immutable; run as the superuser: chattr -i <path>";
  const std::string append_only =
      "/config.json: the file is append-only; run as the superuser: chattr -a <path>";
  const Case cases[] = {
      {"an immutable file", ".halvex/config.json", FS_IMMUTABLE_FL, immutable},
      {"an append-only file", ".halvex/config.json", FS_APPEND_FL, append_only},
      {"an immutable folder", ".halvex", FS_IMMUTABLE_FL,
       ": the folder is immutable; run as the superuser: chattr -i <path>"},
      {"an append-only folder", ".halvex", FS_APPEND_FL,
       ": the folder is append-only; run as the superuser: chattr -a <path>"},
      {"the user's immutable file, read by the superuser without the DAC capabilities",
       ".halvex/config.json", FS_IMMUTABLE_FL, immutable, true},
      {"the user's append-only file, read by the superuser without the DAC capabilities",
       ".halvex/config.json", FS_APPEND_FL, append_only, true},
      // Told by the flags of the file opened as its owner.
      {"the same, immutable, statx refused",
       ".halvex/config.json",
       FS_IMMUTABLE_FL,
       immutable,
       true,
       {{__NR_statx, ENOSYS}}},
      {"the same, append-only, statx refused",
       ".halvex/config.json",
       FS_APPEND_FL,
       append_only,
       true,
       {{__NR_statx, ENOSYS}}},
      // Told by the flags of the folder opened.
      {"the user's file in an append-only folder of the superuser's, statx refused",
       ".halvex",
       FS_APPEND_FL,
       ": the folder is append-only; run as the superuser: chattr -a <path>",
       true,
       {{__NR_statx, ENOSYS}}},
      // Told by statx alone, which opens nothing.
      {"the same, immutable, the file's flags refused",
       ".halvex/config.json",
       FS_IMMUTABLE_FL,
       immutable,
       true,
       {{__NR_ioctl, ENOTTY}}},
      {"the same in the user's own folder, told by statx as the folder's owner",
       ".halvex/config.json",
       FS_IMMUTABLE_FL,
       immutable,
       true,
       {{__NR_ioctl, ENOTTY}},
       true},
      {.name = "an immutable file in an immutable folder",
       .at = ".halvex/config.json",
       .flags = FS_IMMUTABLE_FL,
       .refusal = immutable,
       .folder_too = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.by_superuser_without_dac && ::geteuid() != 0) {
      GTEST_SKIP() << "only the superuser can make files of other users";
    }
    test::TempDir dir;
    dir.WriteFile(".halvex/config.json", "{}", 0600);
    if (c.by_superuser_without_dac) {
      // The user's home, a folder of the superuser's in it, the user's file in that.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
      ASSERT_EQ(::chmod(dir.Join(".halvex").c_str(), 0755), 0);
      Own(dir, "", kOther);
      Own(dir, ".halvex/config.json", kOther);
    }
    if (c.users_folder) {
      Own(dir, ".halvex", kOther);
      ASSERT_EQ(::chmod(dir.Join(".halvex").c_str(), 0700), 0);
    }
    std::vector<std::string> attributed = {dir.Join(c.at)};
    if (c.folder_too) attributed.push_back(dir.Join(".halvex"));
    for (const std::string& at : attributed) {
      if (!test::SetAttributes(at, c.flags, true)) {
        GTEST_SKIP() << "this file system or user cannot set attributes: " << std::strerror(errno);
      }
    }
    const auto attempt = [&] {
      auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
      if (!file.ok()) return "not found: " + file.error().message;
      HeldFile::ReadStatus read;
      auto bytes = file->Read(10000, &read);
      if (!bytes.ok()) return "not read: " + bytes.error().message;
      std::string seen = Prepared(*file, &read);
      if (file->Replace("{\"saved\": true}", 0600, &read).ok()) seen += ", then replaced";
      return seen;
    };
    const std::string seen =
        !c.by_superuser_without_dac
            ? attempt()
            : test::RunWithout({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}, [&] {
                return test::RefuseCalls(c.refused) ? attempt() : "the calls not refused";
              });
    for (const std::string& at : attributed) ASSERT_TRUE(test::SetAttributes(at, c.flags, false));
    const std::string what =
        std::string_view(c.at) == ".halvex" ? "cannot write in the folder " : "cannot replace ";
    EXPECT_EQ(seen, what + dir.Join(".halvex") + Filled(c.refusal, "<path>", dir.Join(c.at)));
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{}");
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// Where statx tells no attribute (an older kernel, a filter), the flags are
// read from the file opened: a link put in the file's place was followed,
// and the attribute of what it leads to, which a rename over the link never
// meets, named; a FIFO put there held the command until a writer came. What
// lies at the name is opened as a read opens it, neither followed nor
// waited on.
TEST(Unchangeable, WhereStatxCannotTellNoLinkIsFollowedAndNoFifoWaitedOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can set attributes";
  // In quotes, so that no attribute ("") reads apart from a child that said nothing.
  const auto in_quotes = [](std::string_view attribute) {
    std::string quoted(1, '"');
    quoted.append(attribute);
    return quoted += '"';
  };
  struct Case {
    const char* name;
    void (*lay)(const test::TempDir&);  // puts what is tested at config.json
    std::string_view attribute;
  };
  const Case cases[] = {
      {"the immutable file itself",
       [](const test::TempDir& d) {
         ASSERT_EQ(::link(d.Join("immutable.json").c_str(), d.Join("config.json").c_str()), 0);
       },
       "immutable"},
      {"a link to the immutable file",
       [](const test::TempDir& d) { fs::create_symlink("immutable.json", d.Join("config.json")); },
       ""},
      {"a FIFO",
       [](const test::TempDir& d) { ASSERT_EQ(::mkfifo(d.Join("config.json").c_str(), 0600), 0); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("immutable.json", "{}");
    c.lay(dir);
    if (!test::SetAttributes(dir.Join("immutable.json"), FS_IMMUTABLE_FL, true)) {
      GTEST_SKIP() << "this file system cannot set attributes: " << std::strerror(errno);
    }
    const std::string seen = test::RunForked(
        "the child refused statx",
        [] {
          return test::RefuseCalls({{__NR_statx, ENOSYS}});
        },
        [&] {
          ::alarm(10);  // an open that waits for ever ends by SIGALRM
          UniqueFd folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
          return in_quotes(Unchangeable(folder.get(), "config.json"));
        });
    ASSERT_TRUE(test::SetAttributes(dir.Join("immutable.json"), FS_IMMUTABLE_FL, false));
    EXPECT_EQ(seen, in_quotes(c.attribute));
  }
}

// The room is taken before the bytes are known, and what is not used of it
// is cut off; a preparation dropped unmade leaves nothing behind.
TEST(HeldFile, APreparedReplacementHoldsItsRoomAndIsCutToLength) {
  test::TempDir dir;
  dir.WriteFile(".halvex/config.json", std::string(1000, ' ') + "{}", 0640);
  auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
  ASSERT_TRUE(file.ok());
  HeldFile::ReadStatus read;
  ASSERT_TRUE(file->Read(10000, &read).ok());
  {
    auto dropped = file->Prepare(0600, 100, &read);
    ASSERT_TRUE(dropped.ok()) << dropped.error().message;
    ASSERT_EQ(test::FolderEntries(dir.Join(".halvex")).size(), 2u);
  }
  EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});

  auto prepared = file->Prepare(0600, 5000, &read);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  std::string temp;
  for (const std::string& name : test::FolderEntries(dir.Join(".halvex"))) {
    if (name != "config.json") temp = name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.Join(".halvex/" + temp).c_str(), &st), 0) << temp;
  EXPECT_EQ(st.st_size, 6002);
  EXPECT_GE(st.st_blocks * 512, 6002) << "allocated, not a hole";
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the mode of the file read, once its bytes are written";
  ASSERT_TRUE(file->Commit(std::move(*prepared), "{\"new\": 1}").ok());
  EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{\"new\": 1}");
  EXPECT_EQ(dir.Mode(".halvex/config.json"), 0640);
  EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
}

// The superuser's command on a user's home left a folder and file of its
// own there that stopped the user's commands. What is made in a folder of
// another user's is that user's, in the group the user's own files get
// there (made as the folder's group, it was given a group the user need not
// be in); what is made in one's own stays one's own.
TEST(HeldFile, WhatIsMadeInAnotherUsersFolderIsThatUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  constexpr gid_t kOtherGroup = 4322;
  test::TempDir dir;
  dir.WriteFile("users/keep", "");
  ASSERT_EQ(::chown(dir.Join("users").c_str(), kOther, kOtherGroup), 0);
  dir.WriteFile("roots/keep", "");

  for (const char* home : {"users", "roots"}) {
    SCOPED_TRACE(home);
    const std::string base = std::string(home) + "/.halvex";
    auto file = HeldFile::Find(dir.Join(base + "/plugins/corvel/config.json"), 0700);
    ASSERT_TRUE(file.ok()) << file.error().message;
    ASSERT_TRUE(file->Replace("{}", 0600).ok());
    const bool users = std::string_view(home) == "users";
    for (const std::string& at :
         std::vector<std::string>{base, base + "/plugins", base + "/plugins/corvel",
                                  base + "/plugins/corvel/config.json"}) {
      struct stat st {};
      ASSERT_EQ(::stat(dir.Join(at).c_str(), &st), 0) << at;
      EXPECT_EQ(st.st_uid, users ? kOther : 0u) << at;
      EXPECT_EQ(st.st_gid, users ? test::kPlainUser : 0u) << at;
    }
    EXPECT_EQ(dir.Mode(base + "/plugins/corvel"), 0700);
    EXPECT_EQ(dir.Mode(base + "/plugins/corvel/config.json"), 0600);
  }
}

// The user who owns the folder above may rename what this process made
// there, and put a folder of another's under its name: a later find (of
// the next configuration file, or of a trace file) stops there, and writes
// nothing into it.
TEST(HeldFile, AFolderMadeInAUsersFolderIsReachedAgainOnlyAsItself) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  test::TempDir dir;
  dir.WriteFile("users/keep", "");
  ASSERT_EQ(::chown(dir.Join("users").c_str(), kOther, kOther), 0);
  dir.WriteFile("users/kept/secret", "root's");  // the superuser's, in the user's folder
  auto first = HeldFile::Find(dir.Join("users/.halvex/config.json"), 0700);
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_EQ(::rename(dir.Join("users/.halvex").c_str(), dir.Join("users/made").c_str()), 0);
  ASSERT_EQ(::rename(dir.Join("users/kept").c_str(), dir.Join("users/.halvex").c_str()), 0);

  const std::string replaced = "the folder " + dir.Join("users/.halvex") +
                               " that this command made was replaced: another folder "
                               "has its name; nothing is written in it";
  auto second = HeldFile::Find(dir.Join("users/.halvex/plugins/corvel/config.json"), 0700);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, replaced);
  // A trace file there is found the same way.
  auto trace = HeldFile::FindToAppend(dir.Join("users/.halvex/trace.log"));
  ASSERT_FALSE(trace.ok());
  EXPECT_EQ(trace.error().message, replaced);
  EXPECT_EQ(test::FolderEntries(dir.Join("users/.halvex")), std::vector<std::string>{"secret"});
  // The folder made is still where the first find holds it.
  ASSERT_TRUE(first->Replace("{}", 0600).ok());
  EXPECT_EQ(dir.ReadFile("users/made/config.json"), "{}");
}

// A file to append to (a trace) is found by the same walk, and opened
// without ever waiting: a regular file, a character device or a FIFO (which
// loses what does not fit); nothing else. No folder is made for it, and a
// missing file is made alone, 0600. Standard error named itself is found
// through a link of the process file system, and says so.
TEST(HeldFile, AFileToAppendToIsFoundAndOpenedWithoutWaiting) {
  struct Case {
    const char* name;
    void (*make)(const test::TempDir&);
    std::string path;     // "<dir>" stands for the folder
    std::string refusal;  // "": opened; else the start of the message
    std::string before;   // of <dir>/logs/trace.log, a regular file, where it is one
  };
  const Case cases[] = {
      {"an existing file",
       [](const test::TempDir& d) { d.WriteFile("logs/trace.log", "before\n"); },
       "<dir>/logs/trace.log", "", "before\n"},
      {"a missing file", [](const test::TempDir& d) { d.WriteFile("logs/keep", ""); },
       "<dir>/logs/trace.log", "", ""},
      {"a FIFO nobody drains",
       [](const test::TempDir& d) {
         d.WriteFile("logs/keep", "");
         ASSERT_EQ(::mkfifo(d.Join("logs/trace.log").c_str(), 0600), 0);
       },
       "<dir>/logs/trace.log", "", ""},
      {"a character device", [](const test::TempDir&) {}, "/dev/null", "", ""},
      {"standard error, a link of the process file system", [](const test::TempDir&) {},
       "/dev/stderr", "", ""},
      {"a missing folder", [](const test::TempDir&) {}, "<dir>/logs/trace.log",
       "cannot open the folder <dir>/logs: No such file or directory", ""},
      {"a folder", [](const test::TempDir& d) { d.WriteFile("logs/trace.log/keep", ""); },
       "<dir>/logs/trace.log", "<dir>/logs/trace.log is a folder, not a file", ""},
      {"a socket",
       [](const test::TempDir& d) {
         d.WriteFile("logs/keep", "");
         ASSERT_EQ(::mknod(d.Join("logs/trace.log").c_str(), S_IFSOCK | 0600, 0), 0);
       },
       "<dir>/logs/trace.log",
       "<dir>/logs/trace.log is neither a file nor a character device or a FIFO", ""},
  };
  auto in = [](const test::TempDir& dir, const std::string& text) {
    return Filled(text, "<dir>", dir.path());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.make(dir);
    const std::vector<std::string> entries = test::FolderEntries(dir.path());
    auto file = HeldFile::FindToAppend(in(dir, c.path));
    auto fd = file.ok() ? file->OpenToAppend(0600) : platform::Result<UniqueFd>(file.error());
    if (!c.refusal.empty()) {
      ASSERT_FALSE(fd.ok());
      const std::string refusal = in(dir, c.refusal);
      EXPECT_EQ(fd.error().message.substr(0, refusal.size()), refusal);
      EXPECT_EQ(test::FolderEntries(dir.path()), entries) << "nothing made";
      continue;
    }
    ASSERT_TRUE(fd.ok()) << fd.error().message;
    EXPECT_EQ(file->Is(STDERR_FILENO), c.path == "/dev/stderr");
    EXPECT_EQ(file->ThroughProcessLink(), c.path == "/dev/stderr");
    if (c.path.starts_with("/dev/")) continue;
    // More than a pipe holds: what does not fit is lost, nothing waits.
    const std::string line(4095, 'x');
    for (int i = 0; i < 32; ++i) (void)!::write(fd->get(), (line + "\n").data(), line.size() + 1);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.Join("logs/trace.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (S_ISFIFO(st.st_mode)) continue;
    std::string after = c.before;
    for (int i = 0; i < 32; ++i) after += line + "\n";
    EXPECT_EQ(dir.ReadFile("logs/trace.log"), after);
  }
}

// The superuser's new trace file in a user's folder, where it cannot give
// it to the user (without CAP_CHOWN), is made as the user; where it cannot
// act as the user either, it is refused, saying what to do. The file it made
// as itself and could not give is never left there: the next command would
// append to that file of the superuser's in the user's folder.
TEST(HeldFile, ANewTraceFileTheSuperuserCannotGiveIsMadeAsTheUserOrNotAtAll) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    const char* name;
    std::vector<int> dropped;
    bool give_refused;  // fchown fails though CAP_CHOWN is held (a seccomp filter, NFS)
    std::string seen;   // "<path>" stands for the trace file's
  };
  const Case cases[] = {
      {"without CAP_CHOWN", {CAP_CHOWN}, false, "opened, 65534:65534 0600"},
      // The superuser's own file, made before the give failed, is gone:
      // the user's is made in its place, not root's taken as found.
      {"the give refused", {}, true, "opened, 65534:65534 0600"},
      {"without CAP_CHOWN and CAP_SETUID",
       {CAP_CHOWN, CAP_SETUID},
       false,
       "cannot create <path> for user 65534, who owns its folder: this command cannot give a new "
       "file to user 65534 (this process lacks CAP_CHOWN), and cannot act as user 65534: this "
       "process lacks CAP_SETUID; run the command as user 65534, or with CAP_CHOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("users/keep", "");
    Own(dir, "users", kOther);
    const std::string path = dir.Join("users/trace.log");
    const std::string seen = test::RunWithout(c.dropped, [&] {
      if (c.give_refused && !test::RefuseCalls({{__NR_fchown, EPERM}})) {
        return std::string("no filter");
      }
      auto file = HeldFile::FindToAppend(path);
      auto fd = file.ok() ? file->OpenToAppend(0600) : platform::Result<UniqueFd>(file.error());
      if (!fd.ok()) return fd.error().message;
      struct stat st {};
      if (::fstat(fd->get(), &st) != 0) return std::string("not opened");
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
      return "opened, " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
    });
    EXPECT_EQ(seen, Filled(c.seen, "<path>", path));
    if (!seen.starts_with("opened")) {
      EXPECT_EQ(test::FolderEntries(dir.Join("users")), std::vector<std::string>{"keep"});
    }
  }
}

// Who could have written a file read: its owner, the owner of its folder,
// who may replace it, and anyone where its group or others may write the
// file, or the folder without the sticky bit.
TEST(WritersOf, AreTheOwnersAndAnyoneWhoMayWriteOrReplaceTheFile) {
  struct Case {
    uid_t file_owner;
    mode_t file_mode;
    uid_t folder_owner;
    mode_t folder_mode;
    std::vector<uid_t> users;
    bool anyone;
  };
  const Case cases[] = {
      {1000, 0600, 1000, 0700, {1000}, false},  {0, 0600, 1000, 0700, {0, 1000}, false},
      {0, 0644, 0, 0755, {0}, false},           {0, 0666, 0, 0700, {0}, true},
      {1000, 0620, 1000, 0700, {1000}, true},   {1000, 0600, 0, 0777, {1000, 0}, true},
      {1000, 0600, 0, 01777, {1000, 0}, false}, {1000, 0600, 1000, 0770, {1000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.file_owner << " " << std::oct << c.file_mode << " in " << std::dec
                 << c.folder_owner << " " << std::oct << c.folder_mode);
    HeldFile::ReadStatus read{};
    read.file.st_uid = c.file_owner;
    read.file.st_mode = S_IFREG | c.file_mode;
    read.folder.st_uid = c.folder_owner;
    read.folder.st_mode = S_IFDIR | c.folder_mode;
    const Writers writers = WritersOf(read);
    EXPECT_EQ(writers.users, c.users);
    EXPECT_EQ(writers.anyone, c.anyone);
  }
}

// What is judged when a trace file is found is what is opened: the file
// held then, never what its name, or a link of the process file system,
// leads to a moment later. A user's link to /proc/<pid>/fd/<n> of their own
// process, which flipped that descriptor (dup2) to a root file held O_PATH
// after the find, had the superuser append to the root file; so would a
// link put in place of a missing file, followed.
TEST(HeldFile, WhatIsFoundToAppendToIsWhatIsOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    const char* name;
    std::string path;  // "<dir>" stands for the folder, "<fd>" for a descriptor of own.log
    std::function<void(const test::TempDir&, int folder, const std::string& name)> meanwhile;
    std::string refusal;  // "": opened and written
  };
  const Case cases[] = {
      {"the user's file, swapped for a link to the superuser's", "<dir>/users/own.log",
       [](const test::TempDir& d, int, const std::string&) {
         fs::rename(d.Join("users/own.log"), d.Join("users/moved.log"));
         Link(d, d.Join("root-only/existing"), "users/own.log", kOther);
         fs::rename(d.Join("users/moved.log"), d.Join("users/away.log"));
       },
       ""},
      {"a missing file, then a link to the superuser's in its place", "<dir>/users/new.log",
       [](const test::TempDir& d, int, const std::string&) {
         Link(d, d.Join("root-only/existing"), "users/new.log", kOther);
       },
       "open <dir>/users/new.log: too many levels of symbolic links"},
      {"a missing file, then a folder in its place", "<dir>/users/new.log",
       [](const test::TempDir& d, int, const std::string&) {
         ASSERT_EQ(::mkdir(d.Join("users/new.log").c_str(), 0700), 0);
       },
       "<dir>/users/new.log is a folder, not a file"},
      {"the user's link to a descriptor flipped to the superuser's file", "<dir>/users/trace.log",
       [](const test::TempDir& d, int folder, const std::string& name) {
         const int root_file = ::open(d.Join("root-only/existing").c_str(), O_PATH | O_CLOEXEC);
         ASSERT_GE(root_file, 0);
         ASSERT_GE(::dup3(root_file, std::stoi(name), O_CLOEXEC), 0) << folder;
         ::close(root_file);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("root-only/existing", "root's\n", 0600);
    dir.WriteFile("users/own.log", "", 0600);
    Own(dir, "users", kOther);
    Own(dir, "users/own.log", kOther);
    const int own = ::open(dir.Join("users/own.log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    Link(dir, "/proc/self/fd/" + std::to_string(own), "users/trace.log", kOther);
    std::string path = c.path;
    path.replace(0, 5, dir.path());
    auto file = HeldFile::FindToAppend(path);
    ASSERT_TRUE(file.ok()) << file.error().message;
    SetStepForTesting(TestStep::kFoundToAppend,
                      [&](int folder, const std::string& name) { c.meanwhile(dir, folder, name); });
    auto fd = file->OpenToAppend(0600);
    SetStepForTesting(TestStep::kFoundToAppend, {});
    if (fd.ok()) {
      ASSERT_EQ(::write(fd->get(), "traced\n", 7), 7);
    }
    ::close(own);
    EXPECT_EQ(dir.ReadFile("root-only/existing"), "root's\n");
    if (!c.refusal.empty()) {
      ASSERT_FALSE(fd.ok());
      EXPECT_EQ(fd.error().message, Filled(c.refusal, "<dir>", dir.path()));
      continue;
    }
    ASSERT_TRUE(fd.ok()) << fd.error().message;
    EXPECT_EQ(dir.ReadFile(dir.Exists("users/away.log") ? "users/away.log" : "users/own.log"),
              "traced\n")
        << "the file found";
  }
}

// Runs `work` in a child process of the superuser's with mounts of its own
// (a private mount namespace), where `mounts` changes them first; "no
// mount namespace" where the system gives none.
std::string WithMountsOfItsOwn(const std::function<bool()>& mounts,
                               const std::function<std::string()>& work) {
  return test::RunInChild({0, 0}, [&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("no mount namespace");
    }
    if (!mounts()) return std::string("cannot mount: ") + std::strerror(errno);
    return work();
  });
}

// Without the process file system (a chroot, a build sandbox, a minimal
// container), every run after the first failed to open the trace it had
// made: "open <path>: no such file or directory", as the file found was
// opened again through /proc/self/fd. It is opened by its name in the
// folder held, a link there not followed, and only where that is the file
// found.
TEST(HeldFile, WithoutTheProcessFileSystemWhatIsFoundToAppendToIsOpenedByItsName) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can unmount /proc";
  struct Case {
    const char* name;
    std::function<void(const test::TempDir&)> meanwhile;
    std::string seen;  // "<dir>" stands for the folder
  };
  const Case cases[] = {
      {"the file found", [](const test::TempDir&) {}, "earlier\ntraced\n"},
      {"another file renamed over it",
       [](const test::TempDir& d) {
         d.WriteFile("other.log", "other's\n", 0600);
         fs::rename(d.Join("other.log"), d.Join("trace.log"));
       },
       "open <dir>/trace.log: another file took its place after it was found"},
      {"a link in its place",
       [](const test::TempDir& d) {
         fs::remove(d.Join("trace.log"));
         Link(d, d.Join("elsewhere.log"), "trace.log");
       },
       "open <dir>/trace.log: too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("trace.log", "earlier\n", 0600);
    dir.WriteFile("elsewhere.log", "", 0600);
    const std::string seen =
        WithMountsOfItsOwn([] { return ::umount2("/proc", MNT_DETACH) == 0; },
                           [&] {
                             if (fs::exists("/proc/self"))
                               return std::string("/proc is still there");
                             auto file = HeldFile::FindToAppend(dir.Join("trace.log"));
                             if (!file.ok()) return file.error().message;
                             SetStepForTesting(TestStep::kFoundToAppend,
                                               [&](int, const std::string&) { c.meanwhile(dir); });
                             auto fd = file->OpenToAppend(0600);
                             SetStepForTesting(TestStep::kFoundToAppend, {});
                             if (!fd.ok()) return fd.error().message;
                             if (::write(fd->get(), "traced\n", 7) != 7)
                               return std::string("not written");
                             return dir.ReadFile("trace.log");
                           });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    EXPECT_EQ(seen, Filled(c.seen, "<dir>", dir.path()));
    EXPECT_EQ(dir.ReadFile("elsewhere.log"), "");
  }
}

// A config.json bind-mounted alone (a container's single-file volume)
// cannot be renamed over: the renewal asked the token service, then its
// save failed ("Device or resource busy") and the new pair was lost. Such
// a file is written in place, keeping its owner, group and mode; where it
// cannot be written either (mounted read-only), the save is refused while
// it is prepared, before anything is asked.
TEST(HeldFile, AFileMountedAloneIsWrittenInPlaceOrRefusedWhileItIsPrepared) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "writable");
    test::TempDir dir;
    dir.WriteFile("outside.json", "{\"old\": \"a longer text than the new one\"}", 0640);
    Own(dir, "outside.json", kOther);
    dir.WriteFile(".halvex/config.json", "{}", 0600);
    const std::string path = dir.Join(".halvex/config.json");
    const std::string seen = WithMountsOfItsOwn(
        [&] {
          const std::string outside = dir.Join("outside.json");
          if (::mount(outside.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
          return !read_only || ::mount(nullptr, path.c_str(), nullptr,
                                       MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        },
        [&] {
          auto file = HeldFile::Find(path, 0700);
          if (!file.ok()) return file.error().message;
          HeldFile::ReadStatus read;
          if (!file->Read(10000, &read).ok()) return std::string("not read");
          auto prepared = file->Prepare(0600, 4096, &read);
          if (!prepared.ok()) return prepared.error().message;
          if (dir.ReadFile(".halvex/config.json") !=
              "{\"old\": \"a longer text than the new one\"}") {
            return std::string("the room reserved shows before the save");
          }
          platform::Status saved = file->Commit(std::move(*prepared), "{\"new\": 1}");
          return saved.ok() ? std::string("saved") : saved.error().message;
        });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    if (read_only) {
      EXPECT_EQ(seen, "cannot save " + path +
                          ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                          "written: read-only file system; mount it read-write");
      EXPECT_EQ(dir.ReadFile("outside.json"), "{\"old\": \"a longer text than the new one\"}");
    } else {
      EXPECT_EQ(seen, "saved");
      EXPECT_EQ(dir.ReadFile("outside.json"), "{\"new\": 1}");
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.Join("outside.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{}") << "the file under the mount";
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// How a file comes to lie at .halvex/config.json in a test of the mount
// check: `outside` is what a bind mount puts there.
enum class Laid {
  kPlain,             // a plain file, no mount
  kBound,             // a file of the same file system bound over it
  kBoundReadOnly,     // the same, read-only
  kFromAnotherFs,     // a file of another file system (a tmpfs) bound over it
  kInAMountedFolder,  // a plain file in a folder that is a mount (a tmpfs) itself
  // A plain file of an overlay whose layers lie on other file systems (two
  // tmpfs): its device number is not the folder's.
  kInAnOverlay,
};

constexpr std::string_view kOutside = "{\"old\": \"a longer text than the new one\"}";

// Lays the file as `laid` says, in this process's own mounts; false, errno
// set, where a mount fails.
bool Lay(const test::TempDir& dir, Laid laid) {
  const std::string path = dir.Join(".halvex/config.json");
  auto tmpfs = [](const std::string& at) {
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
  };
  auto bind = [&](const std::string& source, bool read_only) {
    if (::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    return !read_only ||
           ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  };
  switch (laid) {
    case Laid::kPlain:
      return true;
    case Laid::kBound:
    case Laid::kBoundReadOnly:
      return bind(dir.Join("outside.json"), laid == Laid::kBoundReadOnly);
    case Laid::kFromAnotherFs:
      if (!tmpfs(dir.Join("volume"))) return false;
      dir.WriteFile("volume/outside.json", kOutside);
      return bind(dir.Join("volume/outside.json"), false);
    case Laid::kInAMountedFolder:
      if (!tmpfs(dir.Join(".halvex"))) return false;
      dir.WriteFile(".halvex/config.json", "{}");
      return true;
    case Laid::kInAnOverlay: {
      if (!tmpfs(dir.Join("volume")) || !tmpfs(dir.Join("layers"))) return false;
      dir.WriteFile("volume/config.json", "{}");
      dir.WriteFile("layers/upper/keep", "");
      dir.WriteFile("layers/work/keep", "");
      const std::string layers = "lowerdir=" + dir.Join("volume") +
                                 ",upperdir=" + dir.Join("layers/upper") +
                                 ",workdir=" + dir.Join("layers/work");
      return ::mount("overlay", dir.Join(".halvex").c_str(), "overlay", 0,
                     (layers + ",xino=off").c_str()) == 0;
    }
  }
  return false;
}

// Finds the file at `path`, reads it and saves `text` over it, with room
// for `margin` bytes more, through `write`: "saved", or the failure of the
// step that failed.
std::string Save(const std::string& path, std::string_view text, std::size_t margin = 4096,
                 const WriteStep& write = WriteAll) {
  auto file = HeldFile::Find(path, 0700);
  if (!file.ok()) return file.error().message;
  HeldFile::ReadStatus read;
  if (!file->Read(10000, &read).ok()) return "not read";
  auto prepared = file->Prepare(0600, margin, &read);
  if (!prepared.ok()) return prepared.error().message;
  platform::Status saved = file->Commit(std::move(*prepared), text, write);
  return saved.ok() ? "saved" : saved.error().message;
}

// Each sign of a mount of its own tells it alone, as on a kernel or under a
// filter that gives no other: `MountedAlone` read only statx's fields of
// Linux 5.8, and said "not mounted" on older kernels and where a seccomp
// filter refused statx. No sign takes a plain file, or a file in a folder
// that is a mount itself, for one; nor, where mountinfo says no, does a
// device number other than the folder's.
TEST(HeldFile, AMountOfItsOwnIsToldByEachSignAloneAndNothingElseIsTakenForOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  struct Case {
    std::string name;
    unsigned signs;
    Laid laid;
    bool mounted;
  };
  std::vector<Case> cases = {
      {"every sign, a file bound", kEverySign, Laid::kBound, true},
      {"statx alone", kStatxSign, Laid::kBound, true},
      {"name_to_handle_at alone", kHandleSign, Laid::kBound, true},
      {"mountinfo alone", kMountInfoSign, Laid::kBound, true},
      {"the read-only mount alone, bound read-only", kReadOnlySign, Laid::kBoundReadOnly, true},
      {"the read-only mount alone, bound writable", kReadOnlySign, Laid::kBound, false},
      {"the device alone, a file of another file system", kDeviceSign, Laid::kFromAnotherFs, true},
      {"the device alone, a file of the same file system", kDeviceSign, Laid::kBound, false},
      {"mountinfo before the device, in an overlay", kMountInfoSign | kDeviceSign,
       Laid::kInAnOverlay, false},
      {"no sign at all", 0, Laid::kBound, false},
  };
  const std::pair<const char*, unsigned> signs[] = {
      {"every sign", kEverySign},
      {"statx", kStatxSign},
      {"name_to_handle_at", kHandleSign},
      {"mountinfo", kMountInfoSign},
      {"the read-only mount", kReadOnlySign},
      {"the device", kDeviceSign},
  };
  for (const auto& [name, sign] : signs) {
    cases.push_back({std::string(name) + ", a plain file", sign, Laid::kPlain, false});
    cases.push_back(
        {std::string(name) + ", in a mounted folder", sign, Laid::kInAMountedFolder, false});
    // Alone, the device of a file in such an overlay is taken for a mount.
    if (sign != kDeviceSign) {
      cases.push_back({std::string(name) + ", in an overlay", sign, Laid::kInAnOverlay, false});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside);
    dir.WriteFile(".halvex/config.json", "{}");
    ASSERT_EQ(::mkdir(dir.Join("volume").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.Join("layers").c_str(), 0700), 0);
    const std::string seen = WithMountsOfItsOwn(
        [&] { return Lay(dir, c.laid); },
        [&] {
          UniqueFd folder(::open(dir.Join(".halvex").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
          SetMountSignsForTesting(c.signs);
          const bool mounted = MountedAlone(folder.get(), "config.json");
          SetMountSignsForTesting(kEverySign);
          return std::string(mounted ? "yes" : "no");
        });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    EXPECT_EQ(seen, c.mounted ? "yes" : "no");
  }
}

// Where the kernel told nothing of the mount (before Linux 5.8, or statx
// refused by a seccomp filter), the renewal asked the token service and its
// rename then failed, "Device or resource busy": the new pair was lost. The
// other signs find the mount while the save is prepared; where none does,
// or the file was mounted after, the rename refused with EBUSY writes the
// file in place instead. A read-only mount is refused while prepared.
TEST(HeldFile, AFileMountedAloneIsWrittenInPlaceWhereTheKernelDoesNotTellIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  struct Case {
    const char* name;
    unsigned signs;
    Laid laid;
    bool mounted_at_rename;  // bound over the file only as Commit renames
    std::string seen;        // "<path>" stands for the file's
  };
  const std::string refused =
      "cannot save <path>: it is mounted on its own, so it cannot be replaced, and it cannot be "
      "written: read-only file system; mount it read-write";
  const Case cases[] = {
      {"statx withheld: name_to_handle_at tells", kEverySign & ~kStatxSign, Laid::kBound, false,
       "saved"},
      {"statx and name_to_handle_at withheld: mountinfo tells",
       kMountInfoSign | kReadOnlySign | kDeviceSign, Laid::kBound, false, "saved"},
      {"only the read-only mount tells", kReadOnlySign | kDeviceSign, Laid::kBoundReadOnly, false,
       refused},
      {"no sign tells: the rename refused", 0, Laid::kBound, false,
       "saved, after a temporary file"},
      {"mounted after the save was prepared", kEverySign, Laid::kPlain, true,
       "saved, after a temporary file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside, 0640);
    Own(dir, "outside.json", kOther);
    dir.WriteFile(".halvex/config.json", "{}", 0600);
    const std::string path = dir.Join(".halvex/config.json");
    const std::string seen =
        WithMountsOfItsOwn([&] { return Lay(dir, c.laid); },
                           [&] {
                             SetMountSignsForTesting(c.signs);
                             bool temp_made = false;
                             bool unmounted = false;
                             SetStepForTesting(TestStep::kTempMade,
                                               [&](int, const std::string&) { temp_made = true; });
                             SetStepForTesting(TestStep::kRenaming, [&](int, const std::string&) {
                               if (c.mounted_at_rename && !Lay(dir, Laid::kBound)) unmounted = true;
                             });
                             std::string result = Save(path, "{\"new\": 1}");
                             if (temp_made) result += ", after a temporary file";
                             if (unmounted) result = "cannot mount at the rename";
                             SetStepForTesting(TestStep::kTempMade, {});
                             SetStepForTesting(TestStep::kRenaming, {});
                             SetMountSignsForTesting(kEverySign);
                             return result;
                           });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    const std::string expected = Filled(c.seen, "<path>", path);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dir.ReadFile("outside.json"),
              expected.starts_with("saved") ? "{\"new\": 1}" : std::string(kOutside));
    struct stat st {};
    ASSERT_EQ(::stat(dir.Join("outside.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{}") << "the file under the mount";
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// A file mounted alone that the user may not write was refused with the
// system's word alone, "permission denied" or "operation not permitted".
// The refusal says who may write it, or how its owner may, or how the
// superuser takes off the attribute that keeps anyone from writing it; a
// mode is changed only where it lacks what the write needs, and an owner
// shown as the overflow uid may lie outside the user namespace. The
// superuser without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, which reads
// the user's 0600 file as its owner, looked for that attribute only through
// the file opened as itself, which it may not: it named no remedy.
TEST(HeldFile, AFileMountedAloneThatTheUserMayNotWriteIsRefusedSayingWhoMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  struct Case {
    const char* name;
    uid_t owner;
    mode_t mode;
    int attributes;      // FS_*_FL set on it
    std::string remedy;  // the cause and the remedy; "<path>" stands for the file's
    Runner runner = Runner::kUser;
    bool forbid_writing = false;  // by a security module (see Forbid)
    // Dropped by the superuser (Runner::kSuperuser), which saves in a
    // `.halvex` of its own, 0755; the rest is the user's.
    std::vector<int> dropped = {};
  };
  const Case cases[] = {
      {"the superuser's file", 0, 0644, 0, "permission denied; run the command as user 0"},
      {"the user's own file, read-only to the user", kOther, 0400, 0,
       "permission denied; give its owner the right to read and write it: chmod u+rw <path>"},
      {"the user's own file, refused by a security module", kOther, 0600, 0,
       "permission denied; a security policy refuses it", Runner::kUser, true},
      {"the user's own file, immutable", kOther, 0600, FS_IMMUTABLE_FL,
       "operation not permitted; run as the superuser: chattr -i <path>"},
      {"the user's own file, append-only", kOther, 0600, FS_APPEND_FL,
       "operation not permitted; run as the superuser: chattr -a <path>"},
      {"the user's file, immutable, to the superuser without the DAC capabilities",
       kOther,
       0600,
       FS_IMMUTABLE_FL,
       "operation not permitted; run as the superuser: chattr -i <path>",
       Runner::kSuperuser,
       false,
       {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}},
      {"the user's file, append-only, to the superuser without the DAC capabilities",
       kOther,
       0600,
       FS_APPEND_FL,
       "operation not permitted; run as the superuser: chattr -a <path>",
       Runner::kSuperuser,
       false,
       {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}},
      // It acts as its own user 65534, who is refused.
      {"the superuser of a rootless user namespace that maps user 65534, the owner outside it",
       kStranger, 0644, 0, "permission denied" + kInsideOrOutsideRemedy,
       Runner::kSuperuserInARootlessNamespace},
  };
  std::string skipped;  // the cases this kernel cannot set up, and why
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside);
    ASSERT_EQ(::chmod(dir.Join("outside.json").c_str(), c.mode), 0);
    Own(dir, "outside.json", c.owner);
    if (c.attributes != 0 && !test::SetAttributes(dir.Join("outside.json"), c.attributes, true)) {
      GTEST_SKIP() << "this file system cannot set attributes: " << std::strerror(errno);
    }
    dir.WriteFile(".halvex/config.json", "{}", 0600);
    for (const char* at : {"", ".halvex"}) ASSERT_EQ(::chmod(dir.Join(at).c_str(), 0755), 0);
    for (const char* at : {"", ".halvex", ".halvex/config.json"}) {
      if (c.runner != Runner::kSuperuser || std::string_view(at) != ".halvex") Own(dir, at, kOther);
    }
    const std::string path = dir.Join(".halvex/config.json");
    const std::string seen =
        WithMountsOfItsOwn([&] { return Lay(dir, Laid::kBound); },
                           [&] {
                             return RunAs(c.runner, c.dropped, [&] {
                               if (c.forbid_writing && !Forbid(LANDLOCK_ACCESS_FS_WRITE_FILE)) {
                                 return std::string("no Landlock");
                               }
                               return Save(path, "{\"new\": 1}");
                             });
                           });
    if (c.attributes != 0) {
      ASSERT_TRUE(test::SetAttributes(dir.Join("outside.json"), c.attributes, false));
    }
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    if (seen == "no Landlock" || seen == "no user namespace") {
      skipped += std::string(c.name) + ": " + seen + "; ";
      continue;
    }
    EXPECT_EQ(seen, "cannot save " + path +
                        ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                        "written: " +
                        Filled(c.remedy, "<path>", path));
    EXPECT_EQ(dir.ReadFile("outside.json"), kOutside);
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// An attribute taken on after the save was prepared, refused at the rename
// or at the write in place with EPERM, failed the save once the token
// service had been asked, "cannot replace ...: Operation not permitted",
// naming nothing to do. The attribute is looked at then, as far as the read
// reached (here by the superuser without CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH, on the user's 0600 file in a `.halvex` of its own),
// and the failure names how to take it off: the file's, where the file and
// its folder both took one on.
TEST(HeldFile, AnAttributeTakenOnAfterTheSaveWasPreparedIsNamedInItsFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can set attributes and mount";
  // When the attribute is taken on.
  enum class When {
    kAtTheRename,         // as Commit renames
    kAtTheRenameMounted,  // as Commit renames, outside.json bound over config.json then
    kAtTheWriteInPlace,   // outside.json bound before, as the write in place begins
  };
  struct Case {
    const char* name;
    When when;
    const char* changed;  // what takes it on, in the temporary folder
    int flags;
    std::string seen;         // "<path>" stands for config.json's, "<folder>" for its folder's
    bool folder_too = false;  // `.halvex` takes it on as well
  };
  const std::string in_place =
      "cannot save <path>: it is mounted on its own, so it cannot be replaced, and it cannot be "
      "written: ";
  const Case cases[] = {
      {"immutable at the rename", When::kAtTheRename, ".halvex/config.json", FS_IMMUTABLE_FL,
       "cannot replace <path>: Operation not permitted; run as the superuser: chattr -i <path>"},
      {"append-only at the rename", When::kAtTheRename, ".halvex/config.json", FS_APPEND_FL,
       "cannot replace <path>: Operation not permitted; run as the superuser: chattr -a <path>"},
      {"its folder immutable at the rename", When::kAtTheRename, ".halvex", FS_IMMUTABLE_FL,
       "cannot replace <path>: Operation not permitted; run as the superuser: chattr -i "
       "<folder>"},
      {"it and its folder immutable at the rename", When::kAtTheRename, ".halvex/config.json",
       FS_IMMUTABLE_FL,
       "cannot replace <path>: Operation not permitted; run as the superuser: chattr -i <path>",
       true},
      {"immutable as it is mounted at the rename", When::kAtTheRenameMounted, "outside.json",
       FS_IMMUTABLE_FL,
       in_place + "operation not permitted; run as the superuser: chattr -i <path>"},
      {"immutable at the write in place", When::kAtTheWriteInPlace, "outside.json", FS_IMMUTABLE_FL,
       "cannot write <path>: write failed: Operation not permitted; run as the superuser: chattr "
       "-i <path>"},
  };
  const std::vector<int> no_dac = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside, 0600);
    dir.WriteFile(".halvex/config.json", "{}", 0600);
    // The user's home, a folder of the superuser's in it, the user's files.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.Join(".halvex").c_str(), 0755), 0);
    for (const char* at : {"", "outside.json", ".halvex/config.json"}) Own(dir, at, kOther);
    std::vector<std::string> changed = {c.changed};
    if (c.folder_too) changed.push_back(".halvex");
    // Opened here, where the superuser may: the save's process may not.
    std::vector<UniqueFd> held;
    for (const std::string& at : changed) {
      held.emplace_back(::open(dir.Join(at).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_GE(held.back().get(), 0) << std::strerror(errno);
    }
    const auto take_on = [&] {
      for (const UniqueFd& fd : held) {
        int flags = 0;
        if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags |= c.flags;
        if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0) return false;
      }
      return true;
    };
    const auto take_off = [&] {
      for (const std::string& at : changed) {
        if (!test::SetAttributes(dir.Join(at), c.flags, false)) return false;
      }
      return true;
    };
    if (!take_on() || !take_off()) {
      GTEST_SKIP() << "this file system cannot set attributes: " << std::strerror(errno);
    }
    const std::string path = dir.Join(".halvex/config.json");
    std::string taken_on = "not taken on";
    const auto save = [&] {
      SetStepForTesting(TestStep::kRenaming, [&](int, const std::string&) {
        if (c.when == When::kAtTheRenameMounted && !Lay(dir, Laid::kBound)) return;
        if (take_on()) taken_on = "";
      });
      const WriteStep write = [&](int fd, std::string_view text) {
        if (c.when == When::kAtTheWriteInPlace && take_on()) taken_on = "";
        return WriteAll(fd, text);
      };
      const std::string saved = Save(path, "{\"new\": 1}", 4096, write);
      SetStepForTesting(TestStep::kRenaming, {});
      return taken_on + saved;
    };
    const std::string seen =
        c.when == When::kAtTheRename
            ? test::RunWithout(no_dac, save)
            : WithMountsOfItsOwn(
                  [&] { return c.when == When::kAtTheRenameMounted || Lay(dir, Laid::kBound); },
                  [&] {
                    return test::DropCapabilities(no_dac, true) ? save()
                                                                : "cannot drop the capabilities";
                  });
    ASSERT_TRUE(take_off());
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    EXPECT_EQ(seen, Filled(Filled(c.seen, "<path>", path), "<folder>", dir.Join(".halvex")));
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{}");
    EXPECT_EQ(dir.ReadFile("outside.json"), kOutside);
    std::vector<std::string> entries = test::FolderEntries(dir.Join(".halvex"));
    // A folder that took the attribute on keeps the temporary file too, which
    // the next save removes.
    if (changed.back() == ".halvex" && entries.size() == 2 &&
        entries[0].starts_with(".config.json.tmp-")) {
      entries.erase(entries.begin());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"config.json"});
  }
}

// A save of `text` over the file bound over config.json in `dir`, in this
// process's own mounts, with `step` at the moment its write in place
// returned; ends the process (a death test's child) with 0 once saved.
[[noreturn]] void SaveInPlace(const test::TempDir& dir, std::string_view text,
                              std::function<void(int, const std::string&)> step) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      !Lay(dir, Laid::kBound)) {
    std::exit(3);
  }
  SetStepForTesting(TestStep::kWrittenInPlace, std::move(step));
  std::exit(Save(dir.Join(".halvex/config.json"), text) == "saved" ? 0 : 4);
}

// Killed as soon as its write in place returned, before the cut, a save
// left the new text followed by the old text's tail: the next command
// failed, "invalid character ... at offset 482", at every run. The text is
// padded to the old length with blanks, which a JSON reader passes over,
// so the file holds one whole text at every step; an ending signal that
// comes meanwhile ends the process only once the file is cut to length.
TEST(HeldFileDeathTest, AWriteInPlaceStoppedByASignalLeavesOneWholeText) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  if (WithMountsOfItsOwn([] { return true; }, [] { return std::string("ok"); }) != "ok") {
    GTEST_SKIP() << "no mount namespace";
  }
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string text = "{\"new\": 1}";
  struct Case {
    int signal;
    std::string left;
  };
  const Case cases[] = {
      {SIGKILL, text + std::string(kOutside.size() - text.size(), ' ')},
      {SIGTERM, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside);
    dir.WriteFile(".halvex/config.json", "{}");
    EXPECT_EXIT(SaveInPlace(dir, text, [&](int, const std::string&) { ::raise(c.signal); }),
                ::testing::KilledBySignal(c.signal), "");
    const std::string left = dir.ReadFile("outside.json");
    EXPECT_EQ(left, c.left);
    auto decoded = platform::json::Parse(left);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(platform::json::Write(*decoded), "{\"new\":1}");
  }
}

// A configuration folder of the user's, 0700, holding config.json and
// beside it outside.json, to be bound over config.json: all the user's, so
// that the superuser without CAP_DAC_OVERRIDE makes and removes its files
// there only as the user.
void UsersFolder(const test::TempDir& dir) {
  dir.WriteFile("outside.json", kOutside);
  dir.WriteFile(".halvex/config.json", "{}");
  for (const char* at : {"outside.json", ".halvex", ".halvex/config.json"}) Own(dir, at, kOther);
}

// The superuser without CAP_DAC_OVERRIDE makes its replacement in a user's
// folder as the user. An ending signal after the rename failed (a folder in
// the file's place; a file mounted alone that no sign told, which the save
// then writes in place) was handled as the superuser, who may not remove a
// file there: the user's temporary file, holding the new text, stayed at
// every signal. It is removed as the user who made it.
TEST(HeldFileDeathTest, ASignalAfterARenameThatFailedRemovesTheFileAsTheUserWhoMadeIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount and act as another user";
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Way {
    const char* name;
    Laid laid;
    TestStep signalled;  // the step that raises the signal
  };
  const Way ways[] = {
      {"a folder put in the file's place", Laid::kPlain, TestStep::kRenaming},
      {"mounted alone, at the rename", Laid::kBound, TestStep::kRenaming},
      {"mounted alone, as it is written in place", Laid::kBound, TestStep::kWrittenInPlace},
  };
  for (const Way& way : ways) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(testing::Message() << way.name << ", " << strsignal(signal));
      test::TempDir dir;
      UsersFolder(dir);
      const std::string path = dir.Join(".halvex/config.json");
      const std::string seen = WithMountsOfItsOwn(
          [&] { return Lay(dir, way.laid); },
          [&] {
            return test::RunWithout({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}, [&] {
              EXPECT_EXIT(
                  {
                    std::signal(signal, SIG_DFL);  // SIGHUP is ignored under nohup
                    SetMountSignsForTesting(0);
                    SetStepForTesting(way.signalled, [&](int folder, const std::string&) {
                      if (way.laid == Laid::kPlain) {
                        ActingAs user(kOther);
                        (void)::unlinkat(folder, "config.json", 0);
                        (void)::mkdirat(folder, "config.json", 0700);
                      }
                      ::raise(signal);
                    });
                    std::exit(Save(path, "{\"new\": 1}") == "saved" ? 0 : 4);
                  },
                  ::testing::KilledBySignal(signal), "");
              return std::string("signalled");
            });
          });
      if (seen == "no mount namespace") GTEST_SKIP() << seen;
      EXPECT_EQ(seen, "signalled");
      EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"})
          << "nothing left behind";
      EXPECT_EQ(fs::is_directory(dir.Join(".halvex/config.json")), way.laid == Laid::kPlain);
    }
  }
}

// A save written in place makes no temporary file, and so removed none that
// killed saves had left (one killed after its rename failed, say): the
// user's file, holding a new pair, stayed for good. It removes them as a
// replacement does, as the folder's owner where the superuser may not.
TEST(HeldFile, ASaveWrittenInPlaceRemovesWhatKilledSavesLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  const std::vector<int> no_override = {CAP_DAC_OVERRIDE};
  const std::vector<int> no_reading = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  struct Case {
    const char* name;
    std::vector<int> dropped;
    mode_t folder_mode;
  };
  const Case cases[] = {
      {"the superuser", {}, 0700},
      // It lists and opens the file, but may not remove it.
      {"without CAP_DAC_OVERRIDE", no_override, 0700},
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH", no_reading, 0700},
      // It lists the folder, but may not open the file.
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, a folder 0755", no_reading, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    UsersFolder(dir);
    ASSERT_EQ(::chmod(dir.Join(".halvex").c_str(), c.folder_mode), 0);
    dir.WriteFile(".halvex/.config.json.tmp-k1ll3d", "{\"new\": 0}");
    Own(dir, ".halvex/.config.json.tmp-k1ll3d", kOther);
    const std::string seen = WithMountsOfItsOwn(
        [&] { return Lay(dir, Laid::kBound); },
        [&] {
          return test::RunWithout(
              c.dropped, [&] { return Save(dir.Join(".halvex/config.json"), "{\"new\": 1}"); });
        });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "saved");
    EXPECT_EQ(dir.ReadFile("outside.json"), "{\"new\": 1}");
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// A write in place that fails halfway (a full disk past the room reserved)
// left the start of the new text followed by the rest of the old one. The
// old text is put back whole.
TEST(HeldFile, AWriteInPlaceThatFailsPutsTheOldTextBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  test::TempDir dir;
  dir.WriteFile("outside.json", kOutside);
  dir.WriteFile(".halvex/config.json", "{}");
  const std::string path = dir.Join(".halvex/config.json");
  const std::string seen = WithMountsOfItsOwn(
      [&] { return Lay(dir, Laid::kBound); },
      [&] {
        auto half_then_fail = [](int fd, std::string_view bytes) -> platform::Status {
          platform::Status s = WriteAll(fd, bytes.substr(0, bytes.size() / 2));
          if (!s.ok()) return s;
          return platform::Error("No space left on device");
        };
        return Save(path, "{\"new\": \"and longer than the old text\"}", 4096, half_then_fail);
      });
  if (seen == "no mount namespace") GTEST_SKIP() << seen;
  EXPECT_EQ(seen, "cannot write " + path + ": No space left on device");
  EXPECT_EQ(dir.ReadFile("outside.json"), kOutside);
}

// Where fallocate was refused for any cause (ENOSYS from a seccomp filter),
// every renewal of a file mounted alone was refused: "it cannot be
// written: function not implemented"; and the temporary file of any other
// save failed the same way. Only a lack of room refuses the save; any other
// failure reserves nothing, and the save goes on.
TEST(HeldFile, AFallocateRefusedForAnyCauseButALackOfRoomReservesNothingAndTheSaveGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  struct Case {
    int err;
    bool in_place;
    bool saved;
  };
  const Case cases[] = {
      {ENOSYS, true, true},  {EPERM, true, true},    {EOPNOTSUPP, true, true},
      {ENOSPC, true, false}, {EDQUOT, true, false},  {ENOSYS, false, true},
      {EPERM, false, true},  {ENOSPC, false, false}, {EDQUOT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::strerror(c.err) << (c.in_place ? ", in place" : ""));
    test::TempDir dir;
    dir.WriteFile("outside.json", kOutside);
    dir.WriteFile(".halvex/config.json", kOutside);
    const std::string path = dir.Join(".halvex/config.json");
    const std::string seen = WithMountsOfItsOwn(
        [&] {
          return Lay(dir, c.in_place ? Laid::kBound : Laid::kPlain) &&
                 test::RefuseCalls({{__NR_fallocate, c.err}});
        },
        [&] { return Save(path, "{\"new\": 1}", 100); });
    if (seen == "no mount namespace") GTEST_SKIP() << seen;
    const std::string room =
        "the save needs room for " + std::to_string(kOutside.size() + 100) + " bytes";
    if (c.saved) {
      EXPECT_EQ(seen, "saved");
    } else if (c.in_place) {
      EXPECT_EQ(seen, "cannot save " + path +
                          ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                          "written: " +
                          ErrnoText(c.err) + ": " + room);
    } else {
      EXPECT_EQ(seen, "cannot write in the folder " + dir.Join(".halvex") + ": " +
                          std::strerror(c.err) + ": " + room);
    }
    EXPECT_EQ(dir.ReadFile(c.in_place ? "outside.json" : ".halvex/config.json"),
              c.saved ? "{\"new\": 1}" : std::string(kOutside));
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// What a read tells of the file is what it read: the status of the file
// opened, never of what its name holds a moment later. Taken by name, the
// status of the superuser's own file, renamed over the name between the
// open and the status, was given with the bytes of a file anyone could
// write, so that those bytes were judged written by the superuser alone.
TEST(HeldFile, AReadTellsTheStatusOfTheFileItReadNotOfItsNameAMomentLater) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  test::TempDir dir;
  dir.WriteFile("users/config.json", "{\"written\": \"by anyone\"}", 0666);
  dir.WriteFile("users/root.json", "{\"written\": \"by the superuser alone\"}", 0600);
  ASSERT_EQ(::chmod(dir.Join("users/config.json").c_str(), 0666), 0);  // whatever the umask
  Own(dir, "users", kOther);
  Own(dir, "users/config.json", kOther);
  struct stat read_before {};
  ASSERT_EQ(::stat(dir.Join("users/config.json").c_str(), &read_before), 0);
  auto file = HeldFile::Find(dir.Join("users/config.json"), 0700);
  ASSERT_TRUE(file.ok()) << file.error().message;
  int steps = 0;
  SetStepForTesting(TestStep::kReading, [&](int folder, const std::string& name) {
    ++steps;
    ASSERT_EQ(::renameat(folder, "root.json", folder, name.c_str()), 0);
  });
  HeldFile::ReadStatus read{};
  auto bytes = file->Read(1000, &read);
  SetStepForTesting(TestStep::kReading, {});
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  ASSERT_EQ(steps, 1);
  EXPECT_EQ(*bytes, "{\"written\": \"by anyone\"}");
  EXPECT_EQ(read.file.st_ino, read_before.st_ino);
  EXPECT_EQ(read.file.st_uid, kOther);
  EXPECT_EQ(read.file.st_mode, static_cast<mode_t>(S_IFREG | 0666));
  EXPECT_EQ(read.file.st_size, static_cast<off_t>(bytes->size()));
  const Writers writers = WritersOf(read);
  EXPECT_EQ(writers.users, std::vector<uid_t>{kOther});
  EXPECT_TRUE(writers.anyone);
  EXPECT_EQ(dir.ReadFile("users/config.json"), "{\"written\": \"by the superuser alone\"}")
      << "the swap took place";
}

// The replacement of a file is its owner's from its first moment, and no
// other user may open it at any step before it takes the file's place: it
// was made as the folder's owner and given to the file's owner once
// written, and the user who owns the folder, holding it open meanwhile,
// wrote into what became the superuser's file.
TEST(HeldFile, AReplacementIsTheOwnersAloneAtEveryStep) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  for (const uid_t owner : {0u, kOther}) {
    SCOPED_TRACE(owner == 0 ? "the superuser's file in a user's folder" : "the user's file");
    test::TempDir dir;
    dir.WriteFile("users/config.json", "{}", 0640);
    Own(dir, "users", kOther);
    Own(dir, "users/config.json", owner);
    auto file = HeldFile::Find(dir.Join("users/config.json"), 0700);
    ASSERT_TRUE(file.ok()) << file.error().message;
    HeldFile::ReadStatus read;
    ASSERT_TRUE(file->Read(1000, &read).ok());
    std::vector<std::string> seen;
    auto look = [&](int folder, const std::string& name) {
      struct stat st {};
      EXPECT_EQ(::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
      std::string opened = "not tried";
      if (owner == 0) {
        std::thread([&] {
          ActingAs user(kOther);
          const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
          opened = fd >= 0 ? "opened by the user" : std::strerror(errno);
          if (fd >= 0) ::close(fd);
        }).join();
      }
      seen.push_back(std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                     std::to_string(st.st_mode & 07777) + " " + opened);
    };
    SetStepForTesting(TestStep::kTempMade, look);
    SetStepForTesting(TestStep::kRenaming, look);
    const platform::Status saved = file->Replace("{\"saved\": 1}", 0600, &read);
    SetStepForTesting(TestStep::kTempMade, {});
    SetStepForTesting(TestStep::kRenaming, {});
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    const std::string id = std::to_string(owner) + ":" + std::to_string(owner) + " ";
    const std::string tried = owner == 0 ? "Permission denied" : "not tried";
    EXPECT_EQ(seen, (std::vector<std::string>{id + "384 " + tried, id + "416 " + tried}));
    EXPECT_EQ(dir.ReadFile("users/config.json"), "{\"saved\": 1}");
  }
}

// A signal that ends the process while the replacement is made or renamed
// is handled once that step is over, knowing what the name then holds: run
// within the step, its handler waited for the step to end, for ever.
TEST(HeldFileDeathTest, ASignalDuringAStepIsHandledOnceTheStepIsOver) {
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const TestStep step : {TestStep::kTempMade, TestStep::kRenaming}) {
    const bool renamed = step == TestStep::kRenaming;
    SCOPED_TRACE(renamed ? "renaming" : "making");
    test::TempDir dir;
    dir.WriteFile("config.json", "{}", 0600);
    EXPECT_EXIT(
        {
          ::alarm(10);  // a handler that waits for ever ends by SIGALRM
          auto file = HeldFile::Find(dir.Join("config.json"), 0700);
          HeldFile::ReadStatus read;
          if (!file.ok() || !file->Read(1000, &read).ok()) std::exit(1);
          SetStepForTesting(step, [](int, const std::string&) { ::raise(SIGTERM); });
          (void)file->Replace("{\"saved\": 1}", 0600, &read);
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(test::FolderEntries(dir.path()), std::vector<std::string>{"config.json"})
        << "nothing left behind";
    EXPECT_EQ(dir.ReadFile("config.json"), renamed ? "{\"saved\": 1}" : "{}");
  }
}

// The superuser's command made the configuration folder as itself, opened
// it again by its name and gave what it found there to the user: the user,
// exchanging that name with a folder of the superuser's meanwhile, was
// given that folder (only a race test met it, by chance). The folder is
// the user's from its first moment, and another folder found under its name
// when it is opened again stops the find, with nothing written or given.
TEST(HeldFile, AFolderSwappedRightAfterItWasMadeIsRefusedAndNothingIsGivenAway) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  constexpr uid_t kThird = 4323;
  struct Case {
    const char* name;
    std::optional<uid_t> swapped_in;  // the owner of the folder swapped in; none: no swap
  };
  const Case cases[] = {
      {"nothing swapped", std::nullopt},
      {"the superuser's folder swapped in", 0},
      {"a third user's folder swapped in", kThird},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("users/kept/secret", "kept");
    ASSERT_EQ(::chmod(dir.Join("users/kept").c_str(), 0700), 0);
    Own(dir, "users", kOther);
    Own(dir, "users/kept", c.swapped_in.value_or(0));
    std::vector<std::string> made;  // each folder as the step saw it
    SetStepForTesting(TestStep::kFolderMade, [&](int at, const std::string& name) {
      struct stat st {};
      made.push_back(::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                         ? name + " of user " + std::to_string(st.st_uid) + ", group " +
                               std::to_string(st.st_gid)
                         : name + ": " + std::strerror(errno));
      if (c.swapped_in) ::renameat2(at, name.c_str(), at, "kept", RENAME_EXCHANGE);
    });
    auto file = HeldFile::Find(dir.Join("users/.halvex/config.json"), 0700);
    SetStepForTesting(TestStep::kFolderMade, {});

    EXPECT_EQ(made, std::vector<std::string>{".halvex of user 65534, group 65534"});
    const std::string found = dir.Join("users/.halvex");
    if (!c.swapped_in) {
      ASSERT_TRUE(file.ok()) << file.error().message;
      EXPECT_EQ(file->folder(), found);
      continue;
    }
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message,
              "the folder " + found + " that this command made was replaced: it belongs to user " +
                  std::to_string(*c.swapped_in) +
                  ", not to user 65534, who made it; nothing is written in it");
    struct stat st {};
    ASSERT_EQ(::stat(found.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, *c.swapped_in) << "the folder swapped in is not given away";
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(test::FolderEntries(found), std::vector<std::string>{"secret"});
    EXPECT_EQ(dir.ReadFile("users/.halvex/secret"), "kept");
    EXPECT_EQ(test::FolderEntries(dir.Join("users/kept")), std::vector<std::string>{})
        << "nothing made in the folder made";
  }
}

// A relative path starts in the working folder; an absolute one never
// touches it, which a user may not even be allowed to search.
TEST(HeldFile, OnlyARelativePathStartsInTheWorkingFolder) {
  test::TempDir dir;
  dir.WriteFile("home/.halvex/config.json", "{\"found\": true}");
  dir.WriteFile("closed/keep", "");
  if (::geteuid() == 0) {
    for (const char* at : {"", "home", "home/.halvex", "home/.halvex/config.json", "closed"}) {
      Own(dir, at, test::kPlainUser);
    }
  }
  const std::string found = test::AsPlainUser([&] {
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (::chdir(dir.Join("closed").c_str()) != 0 || ::chmod(".", 0) != 0) return std::string("?");
    auto absolute = HeldFile::Find(dir.Join("home/.halvex/config.json"), 0700);
    auto relative = HeldFile::Find("../home/.halvex/config.json", 0700);
    if (back >= 0) (void)!::fchdir(back);
    return (absolute.ok() ? absolute->Read().value() : absolute.error().message) + " | " +
           (relative.ok() ? "found" : relative.error().message);
  });
  ::chmod(dir.Join("closed").c_str(), 0700);
  EXPECT_EQ(found, "{\"found\": true} | cannot open the working folder " + dir.Join("closed") +
                       ": Permission denied");
}

// A folder of a relative path that could not be made in a working folder
// of the user's own without the right to write in it was refused with "to
// use it, run: chmod u+rwx " and no folder to run it on.
TEST(HeldFile, AWorkingFolderThatRefusesAStepIsNamedInItsRemedy) {
  test::TempDir dir;
  ASSERT_EQ(::mkdir(dir.Join("work").c_str(), 0700), 0);
  if (::geteuid() == 0) {
    for (const char* at : {"", "work"}) Own(dir, at, test::kPlainUser);
  }
  const std::string seen = test::AsPlainUser([&] {
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (::chdir(dir.Join("work").c_str()) != 0 || ::chmod(".", 0500) != 0) return std::string("?");
    auto file = HeldFile::Find("halvex/config.json", 0700);
    if (back >= 0) (void)!::fchdir(back);
    return file.ok() ? std::string("found") : file.error().message;
  });
  ::chmod(dir.Join("work").c_str(), 0700);
  EXPECT_EQ(seen,
            "cannot create the folder halvex: Permission denied; to use it, run: chmod u+rwx .");
  EXPECT_EQ(test::FolderEntries(dir.Join("work")), std::vector<std::string>{});
}

}  // namespace
}  // namespace corvel::sdk::file_helpers
