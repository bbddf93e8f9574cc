// Finding a file through the links on its way, and working on it through its
// folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

// A save that cannot be made is told before it is tried, naming the folder,
// and the check leaves nothing behind.
TEST(HeldFile, CheckReplaceableNamesTheFolderThatTakesNoNewFile) {
  test::TempDir dir;
  dir.WriteFile(".halvex/config.json", "{}");
  auto file = HeldFile::Find(dir.Join(".halvex/config.json"), 0700);
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(file->CheckReplaceable().ok());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Join(".halvex")), {}), 1);
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_EQ(::chmod(dir.Join(".halvex").c_str(), 0500), 0);
  platform::Status checked = file->CheckReplaceable();
  ::chmod(dir.Join(".halvex").c_str(), 0700);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error().kind, kCannotSave);
  EXPECT_EQ(checked.error().message,
            "cannot write in the folder " + dir.Join(".halvex") + ": Permission denied");
}

}  // namespace
}  // namespace corvel::sdk::file_helpers
