// Finding a file through the links on its way, and working on it through its
// folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace corvel::sdk::file_helpers {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kOther = 4321;

void Link(const test::TempDir& dir, const std::string& text, std::string_view at,
          uid_t owner = ::geteuid()) {
  fs::create_directories(fs::path(dir.Join(at)).parent_path());
  fs::create_symlink(text, dir.Join(at));
  ASSERT_EQ(::lchown(dir.Join(at).c_str(), owner, owner), 0) << at;
}

void Own(const test::TempDir& dir, std::string_view at, uid_t owner) {
  ASSERT_EQ(::lchown(dir.Join(at).c_str(), owner, owner), 0) << at;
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
       "the symbolic link <dir>/.halvex/config.json is not followed: it belongs to user 4321, "
       "but <dir>/root-only/existing, which it points to, belongs to user 0"},
      {"the user's folder link to a folder of the superuser's",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/config.json", "{}", 0644);
         Link(d, "root-only", ".halvex", kOther);
       },
       "the symbolic link <dir>/.halvex is not followed: it belongs to user 4321, but "
       "<dir>/root-only, which it points to, belongs to user 0"},
      {"the user's link to a file that does not exist",
       [](const test::TempDir& d) {
         d.WriteFile("root-only/keep", "");
         Link(d, "../root-only/new", ".halvex/config.json", kOther);
       },
       "the symbolic link <dir>/.halvex/config.json is not followed: it belongs to user 4321 "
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
    std::string refusal = c.refusal;
    for (size_t at; (at = refusal.find("<dir>")) != std::string::npos;) {
      refusal.replace(at, 5, dir.path());
    }
    EXPECT_EQ(file.error().message, refusal);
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
    std::string message = c.message;
    message.replace(message.find("<dir>"), 5, dir.path());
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
  EXPECT_EQ(second.error().kind, kLockFailed);
  EXPECT_EQ(second.error().message,
            dir.Join(".halvex") + " stayed locked by another process for 30 ms");
  *first = FileLock();
  EXPECT_TRUE(file->LockFolder(std::chrono::milliseconds(0)).ok());
  auto entries = std::distance(fs::directory_iterator(dir.Join(".halvex")), {});
  EXPECT_EQ(entries, 2) << "config.json and the old lock file alone";
}

// The result of Prepare as text: "ready" or the failure's message, the kind
// checked.
std::string Prepared(const HeldFile& file) {
  auto prepared = file.Prepare(0600, 4096);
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
       "cannot write in the folder <dir>/own: Permission denied"},
      // The folder takes a new file, but the rename over another user's
      // file in it would fail.
      {"a shared sticky folder, the file another user's",
       [](const test::TempDir& d) {
         ASSERT_EQ(::chmod(d.Join("shared").c_str(), 01777), 0);
         ASSERT_EQ(::chmod(d.Join("shared/config.json").c_str(), 0666), 0);
         Own(d, "shared", 0);
         Own(d, "shared/config.json", kOther);
       },
       "shared", "cannot write in the folder <dir>/shared: Operation not permitted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (::geteuid() != 0 && std::string_view(c.folder) == "shared") {
      GTEST_SKIP() << "only the superuser can make files of other users";
    }
    test::TempDir dir;
    dir.WriteFile(std::string(c.folder) + "/config.json", "{}");
    if (::geteuid() == 0) {
      for (const char* at : {"", "own", "own/config.json", "shared", "shared/config.json"}) {
        if (dir.Exists(at)) Own(dir, at, test::kPlainUser);
      }
    }
    c.make(dir);
    const std::string path = dir.Join(std::string(c.folder) + "/config.json");
    const std::string refused = test::AsPlainUser([&] {
      auto file = HeldFile::Find(path, 0700);
      return file.ok() ? Prepared(*file) : "not found: " + file.error().message;
    });
    std::string refusal = c.refusal;
    refusal.replace(refusal.find("<dir>"), 5, dir.path());
    EXPECT_EQ(refused, refusal);
    EXPECT_EQ(test::FolderEntries(dir.Join(c.folder)), std::vector<std::string>{"config.json"});
    EXPECT_EQ(dir.ReadFile(std::string(c.folder) + "/config.json"), "{}");
    ::chmod(dir.Join(c.folder).c_str(), 0700);
  }
}

// An immutable or append-only file, or folder, cannot be replaced, not even
// by the superuser: the rename fails. The renewal used to learn it only
// after the token service had retired the stored pair.
TEST(HeldFile, PrepareRefusesWhatIsImmutableOrAppendOnly) {
  struct Case {
    const char* name;
    const char* at;
    int flags;
    const char* refusal;  // after "<dir>/.halvex"
  };
  const Case cases[] = {
      {"an immutable file", ".halvex/config.json", FS_IMMUTABLE_FL,
       "/config.json: the file is immutable"},
      {"an append-only file", ".halvex/config.json", FS_APPEND_FL,
       "/config.json: the file is append-only"},
      {"an immutable folder", ".halvex", FS_IMMUTABLE_FL, ": the folder is immutable"},
      {"an append-only folder", ".halvex", FS_APPEND_FL, ": the folder is append-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile(".halvex/config.json", "{}");
    auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
    ASSERT_TRUE(file.ok()) << file.error().message;
    if (!test::SetAttributes(dir.Join(c.at), c.flags, true)) {
      GTEST_SKIP() << "this file system or user cannot set attributes: " << std::strerror(errno);
    }
    const std::string refused = Prepared(*file);
    const bool replaced = file->Replace("{\"saved\": true}", 0600).ok();
    ASSERT_TRUE(test::SetAttributes(dir.Join(c.at), c.flags, false));
    const std::string what =
        std::string_view(c.at) == ".halvex" ? "cannot write in the folder " : "cannot replace ";
    EXPECT_EQ(refused, what + dir.Join(".halvex") + c.refusal);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{}");
    EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// The room is taken before the bytes are known, and what is not used of it
// is cut off; a preparation dropped unmade leaves nothing behind.
TEST(HeldFile, APreparedReplacementHoldsItsRoomAndIsCutToLength) {
  test::TempDir dir;
  dir.WriteFile(".halvex/config.json", std::string(1000, ' ') + "{}", 0640);
  auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
  ASSERT_TRUE(file.ok());
  {
    auto dropped = file->Prepare(0600, 100);
    ASSERT_TRUE(dropped.ok()) << dropped.error().message;
    ASSERT_EQ(test::FolderEntries(dir.Join(".halvex")).size(), 2u);
  }
  EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});

  auto prepared = file->Prepare(0600, 5000);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  std::string temp;
  for (const std::string& name : test::FolderEntries(dir.Join(".halvex"))) {
    if (name != "config.json") temp = name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.Join(".halvex/" + temp).c_str(), &st), 0) << temp;
  EXPECT_EQ(st.st_size, 6002);
  EXPECT_GE(st.st_blocks * 512, 6002) << "allocated, not a hole";
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the mode of the file it replaces";
  ASSERT_TRUE(file->Commit(std::move(*prepared), "{\"new\": 1}").ok());
  EXPECT_EQ(dir.ReadFile(".halvex/config.json"), "{\"new\": 1}");
  EXPECT_EQ(dir.Mode(".halvex/config.json"), 0640);
  EXPECT_EQ(test::FolderEntries(dir.Join(".halvex")), std::vector<std::string>{"config.json"});
}

// The superuser's command on a user's home left a folder and file of its
// own there that stopped the user's commands. What is made in a folder of
// another user's is that user's; what is made in one's own stays one's own.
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
      EXPECT_EQ(st.st_gid, users ? kOtherGroup : 0u) << at;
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
// missing file is made alone, 0600.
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
  auto in = [](const test::TempDir& dir, std::string text) {
    for (size_t i; (i = text.find("<dir>")) != std::string::npos;) text.replace(i, 5, dir.path());
    return text;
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
    SetFolderMadeStepForTesting([&](int at, const std::string& name) {
      struct stat st {};
      made.push_back(::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                         ? name + " of user " + std::to_string(st.st_uid) + ", group " +
                               std::to_string(st.st_gid)
                         : name + ": " + std::strerror(errno));
      if (c.swapped_in) ::renameat2(at, name.c_str(), at, "kept", RENAME_EXCHANGE);
    });
    auto file = HeldFile::Find(dir.Join("users/.halvex/config.json"), 0700);
    SetFolderMadeStepForTesting({});

    EXPECT_EQ(made, std::vector<std::string>{".halvex of user 4321, group 4321"});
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
                  ", not to user 4321, who made it; nothing is written in it");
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

}  // namespace
}  // namespace corvel::sdk::file_helpers
