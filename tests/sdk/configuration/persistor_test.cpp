// Loading and saving one document on disk.
#include "sdk/halvex/configuration/persistor.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/record.h"
#include "sdk/halvex/configuration/core_config/cf_config.h"
#include "sdk/halvex/configuration/core_config/hx_config.h"
#include "sdk/plugin/plugin_config.h"
#include "support/capabilities.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace corvel::sdk::configuration {
namespace {

// A document of fixed bytes that remembers what it read.
class TextDocument : public DataInterface {
 public:
  explicit TextDocument(std::string bytes) : bytes_(std::move(bytes)) {}
  platform::Result<std::string> Marshal() const override { return bytes_; }
  platform::Status Unmarshal(std::string_view bytes) override {
    if (bytes.empty() || bytes[0] != '{') return platform::Error("not a JSON object");
    bytes_ = std::string(bytes);
    return {};
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

TEST(DiskPersistorTest, LoadOfMissingFileCreatesFolderAndFileFromTheDocument) {
  test::TempDir home;
  DiskPersistor persistor(home.Join(".halvex/.cf/config.json"));
  EXPECT_FALSE(persistor.Exists());
  TextDocument doc("{\"a\": 1}");
  ASSERT_TRUE(persistor.Load(doc).ok());
  EXPECT_TRUE(persistor.Exists());
  EXPECT_EQ(home.ReadFile(".halvex/.cf/config.json"), "{\"a\": 1}");
  EXPECT_EQ(home.Mode(".halvex"), 0700);
  EXPECT_EQ(home.Mode(".halvex/.cf"), 0700);
  EXPECT_EQ(home.Mode(".halvex/.cf/config.json"), 0600);
}

// A document that holds a login, which its file lost takes with it.
class LoginDocument : public TextDocument {
 public:
  using TextDocument::TextDocument;
  bool HoldsLogin() const override { return true; }
};

// A file that did not decode failed every command, "<path>: invalid
// character ...", with no word of what to do. Its failure names the file
// and the remedy; where the file holds a login (the host's and the CF
// configuration, not a plug-in's), that the login goes with it. It is a
// failure to decode, which the stores tell from any other. Where another
// process held the file's lock past the wait, so that the file could not be
// read again, that process may be saving it: the command is to be run again
// once it is done, and the remedy holds only for a text that still does not
// decode then.
TEST(DiskPersistorTest, LoadOfUndecodableFileFailsNamingTheRemedyAndKeepsItsBytes) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "not json", 0640);
  const std::string path = home.Join(".halvex/config.json");
  DiskPersistor persistor(path);
  TextDocument doc("{}");
  LoginDocument login("{}");
  core_config::HXConfigData host = core_config::NewHXConfigData();
  core_config::CFConfigData cf = core_config::NewCFConfigData();
  plugin::PluginData plugin;
  const platform::Error held("<folder> stayed locked by another process for 5 seconds",
                             file_helpers::kLockHeld);
  struct Case {
    DataInterface* document;
    const char* cause;
    const char* login;  // what the remedy says after the file
  };
  const Case cases[] = {
      {&doc, "not a JSON object", ""},
      {&login, "not a JSON object", " and log in again"},
      {&host, "invalid character 'o' at offset 1", " and log in again"},
      {&cf, "invalid character 'o' at offset 1", " and log in again"},
      {&plugin, "invalid character 'o' at offset 1", ""},
  };
  for (const Case& c : cases) {
    const std::string remedy = "mend or remove " + path + c.login;
    platform::Status loaded = persistor.Load(*c.document);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().message, path + ": " + c.cause + "; " + remedy);
    EXPECT_EQ(loaded.error().kind, platform::record::kDecodeError);
    const platform::Error while_held = persistor.UndecodedWhileHeld(*c.document, held);
    EXPECT_EQ(while_held.message,
              path + ": " + c.cause + "; " + held.message +
                  ": it may be saving the file; run the command again once it is done, and only "
                  "where the text still does not decode then, " +
                  remedy);
    EXPECT_EQ(while_held.kind, platform::record::kDecodeError);
  }
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "not json");
  EXPECT_EQ(home.Mode(".halvex/config.json"), 0640);
}

// A file its user may not read is no missing file: it is never replaced by
// the defaults, and the refusal names the rights its owner lacks. Run as a
// plain user, whom the permission binds.
TEST(DiskPersistorTest, LoadOfUnreadableFileFailsWithoutWriting) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{\"old\": true}", 0000);
  if (::geteuid() == 0) {
    for (const char* at : {"", ".halvex", ".halvex/config.json"}) {
      ASSERT_EQ(::chown(home.Join(at).c_str(), test::kPlainUser, test::kPlainUser), 0);
    }
  }
  const std::string loaded = test::AsPlainUser([&] {
    DiskPersistor persistor(home.Join(".halvex/config.json"));
    TextDocument doc("{}");
    platform::Status status = persistor.Load(doc);
    return status.ok() ? "loaded" : status.error().message;
  });
  const std::string path = home.Join(".halvex/config.json");
  EXPECT_EQ(loaded,
            "cannot open " + path + ": Permission denied; to use it, run: chmod u+rw " + path);
  EXPECT_EQ(home.Mode(".halvex/config.json"), 0000);
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"old\": true}");
  EXPECT_EQ(test::FolderEntries(home.Join(".halvex")), std::vector<std::string>{"config.json"});
}

// A configuration file far larger than any real one was read whole, taking
// seconds and hundreds of megabytes before it failed to decode. It fails at
// once now, unread and unchanged.
TEST(DiskPersistorTest, LoadOfAFileAboveTheBoundFailsUnread) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{}");
  ASSERT_EQ(::truncate(home.Join(".halvex/config.json").c_str(), 256 << 20), 0);  // sparse
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  TextDocument doc("{\"defaults\": true}");
  platform::Status loaded = persistor.Load(doc);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().kind, file_helpers::kTooLarge);
  EXPECT_EQ(loaded.error().message,
            "the file " + home.Join(".halvex/config.json") + " holds more than 4194304 bytes");
  struct stat st {};
  ASSERT_EQ(::stat(home.Join(".halvex/config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 256 << 20);
  EXPECT_EQ(doc.bytes(), "{\"defaults\": true}");

  // A file of exactly the bound is read.
  ASSERT_EQ(::truncate(home.Join(".halvex/config.json").c_str(), kMaxConfigBytes), 0);
  platform::Status at_bound = persistor.Load(doc);
  ASSERT_TRUE(at_bound.ok()) << at_bound.error().message;
  EXPECT_EQ(doc.bytes().size(), kMaxConfigBytes);
}

TEST(DiskPersistorTest, SaveFailingHalfwayLeavesThePreviousFileByteIdentical) {
  test::TempDir home;
  const std::string previous = "{\n  \"IAMToken\": \"Bearer old\"\n}";
  home.WriteFile(".halvex/config.json", previous, 0600);
  auto half_then_fail = [](int fd, std::string_view bytes) -> platform::Status {
    platform::Status s = file_helpers::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    if (!s.ok()) return s;
    return platform::Error("No space left on device");
  };
  DiskPersistor persistor(home.Join(".halvex/config.json"), half_then_fail);
  platform::Status saved =
      persistor.Save(TextDocument("{\n  \"IAMToken\": \"Bearer new and longer\"\n}"));
  ASSERT_FALSE(saved.ok());
  EXPECT_NE(saved.error().message.find("No space left on device"), std::string::npos);
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), previous);
  EXPECT_EQ(test::FolderEntries(home.Join(".halvex")), std::vector<std::string>{"config.json"})
      << "the temporary file must be removed";
}

// A save killed between its temporary file and the rename left the tokens in
// a ".config.json.tmp-XXXXXX" file for good.
TEST(DiskPersistorTest, SaveRemovesTheTemporaryFilesThatKilledSavesLeft) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{}", 0600);
  home.WriteFile(".halvex/.config.json.tmp-k1ll3d", "{\"IAMToken\": \"Bearer leaked\"}", 0600);
  home.WriteFile(".halvex/.config.json.tmp-Zz0099", "{", 0600);
  // Not ours: another file's leftover, a name of another length, a folder.
  home.WriteFile(".halvex/.other.json.tmp-abcdef", "x", 0600);
  home.WriteFile(".halvex/.config.json.tmp-abc", "x", 0600);
  home.WriteFile(".halvex/.config.json.tmp-folder/inside", "x", 0600);
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  ASSERT_TRUE(persistor.Save(TextDocument("{\"a\": 1}")).ok());
  auto entries = test::FolderEntries(home.Join(".halvex"));
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{".config.json.tmp-abc", ".config.json.tmp-folder",
                                               ".other.json.tmp-abcdef", "config.json"}));
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"a\": 1}");
}

// A temporary file that a live save holds (its lock) is that save's, not a leftover.
TEST(DiskPersistorTest, SaveLeavesTheTemporaryFileOfASaveInProgress) {
  test::TempDir home;
  home.WriteFile(".halvex/.config.json.tmp-inuse1", "{", 0600);
  int held = ::open(home.Join(".halvex/.config.json.tmp-inuse1").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  ASSERT_TRUE(persistor.Save(TextDocument("{}")).ok());
  EXPECT_TRUE(home.Exists(".halvex/.config.json.tmp-inuse1"));
  ::close(held);
  ASSERT_TRUE(persistor.Save(TextDocument("{}")).ok());
  EXPECT_FALSE(home.Exists(".halvex/.config.json.tmp-inuse1"));
}

TEST(DiskPersistorTest, SaveKeepsTheModeOfTheFileRead) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{}", 0640);
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  TextDocument read("{}");
  ASSERT_TRUE(persistor.Load(read).ok());
  ASSERT_TRUE(persistor.Save(TextDocument("{\"b\": 2}")).ok());
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"b\": 2}");
  EXPECT_EQ(home.Mode(".halvex/config.json"), 0640);
}

// The superuser's save gave its new file the owner of whatever held the
// name when the save was prepared, while its bytes were those read a
// moment before: a user who exchanged their own file with one of the
// superuser's meanwhile left a file of the superuser's holding the user's
// settings. The new file belongs to the owner of the file read, in the
// group of the file read, whatever the name holds now.
TEST(DiskPersistorTest, SaveBelongsToTheOwnerOfTheFileRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  constexpr gid_t kNotTheUsers = 4322;
  struct Case {
    const char* name;
    uid_t read_from;  // the owner of the file read
    bool exchanged;   // the name holds a file of the other owner when saved
  };
  const Case cases[] = {
      {"the user's file", test::kPlainUser, false},
      {"the superuser's file", 0, false},
      {"the user's file, exchanged for the superuser's", test::kPlainUser, true},
      {"the superuser's file, exchanged for the user's", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    home.WriteFile(".halvex/config.json", "{\"read\": 1}", 0640);
    home.WriteFile(".halvex/other", "{\"other\": 1}", 0600);
    const uid_t other = c.read_from == 0 ? test::kPlainUser : 0;
    ASSERT_EQ(::chown(home.Join(".halvex").c_str(), test::kPlainUser, test::kPlainUser), 0);
    ASSERT_EQ(::chown(home.Join(".halvex/config.json").c_str(), c.read_from, kNotTheUsers), 0);
    ASSERT_EQ(::chown(home.Join(".halvex/other").c_str(), other, other), 0);
    DiskPersistor persistor(home.Join(".halvex/config.json"));
    TextDocument read("{}");
    ASSERT_TRUE(persistor.Load(read).ok());
    if (c.exchanged) {
      ASSERT_EQ(::renameat2(AT_FDCWD, home.Join(".halvex/config.json").c_str(), AT_FDCWD,
                            home.Join(".halvex/other").c_str(), RENAME_EXCHANGE),
                0);
    }
    ASSERT_TRUE(persistor.Save(TextDocument("{\"d\": 4}")).ok());
    struct stat st;
    ASSERT_EQ(::stat(home.Join(".halvex/config.json").c_str(), &st), 0);
    EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"d\": 4}");
    EXPECT_EQ(st.st_uid, c.read_from);
    EXPECT_EQ(st.st_gid, kNotTheUsers) << "the group of the file read, never the folder's";
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// The owner, group and mode of a file, as "uid:gid 0mode".
std::string OwnersOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
}

// A save gave the read right to the owner's primary group: a file
// 65534:4322 0640 came back 65534:65534 0640, from the superuser's save and
// from the user's own, a member of 4322. The group of the file read is
// kept where this process may give it; where it may not, the new file has
// no group rights, so that no other group gains one.
TEST(DiskPersistorTest, SaveKeepsTheGroupOfTheFileReadOrGivesNoGroupARight) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of other users are needed";
  constexpr gid_t kShared = 4322;
  struct Case {
    const char* name;
    std::optional<std::vector<gid_t>> user_groups;  // none: the superuser saves
    std::string after;
  };
  const Case cases[] = {
      {"the superuser", std::nullopt, "65534:4322 0640"},
      {"the user, a member of the file's group", std::vector<gid_t>{kShared}, "65534:4322 0640"},
      {"the user, not a member of the file's group", std::vector<gid_t>{}, "65534:65534 0600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    home.WriteFile(".halvex/config.json", "{}", 0640);
    ASSERT_EQ(::chown(home.Join(".halvex").c_str(), test::kPlainUser, test::kPlainUser), 0);
    ASSERT_EQ(::chown(home.Join(".halvex/config.json").c_str(), test::kPlainUser, kShared), 0);
    const std::string path = home.Join(".halvex/config.json");
    auto save = [&] {
      DiskPersistor persistor(path);
      TextDocument read("{}");
      if (!persistor.Load(read).ok()) return std::string("not read");
      platform::Status saved = persistor.Save(TextDocument("{\"d\": 4}"));
      return saved.ok() ? std::string("saved") : saved.error().message;
    };
    const std::string seen = !c.user_groups ? save() : test::RunInChild({0, 0}, [&] {
      const std::vector<gid_t>& groups = *c.user_groups;
      if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(test::kPlainUser) != 0 ||
          ::setuid(test::kPlainUser) != 0) {
        return std::string("cannot become the user");
      }
      return save();
    });
    EXPECT_EQ(seen, "saved");
    EXPECT_EQ(OwnersOf(path), c.after);
    EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"d\": 4}");
  }
}

// A user whose own folder held a file of the superuser's (left by a command
// run with sudo) was refused every save of it: "it belongs to user 0, and
// this command cannot act as that user". A process that is not the
// superuser saves as itself wherever the kernel lets it replace the file;
// the superuser's file itself is never written: a hard link of it kept
// elsewhere keeps its bytes.
TEST(DiskPersistorTest, AUsersSaveOfASuperusersFileInTheUsersFolderIsTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "the superuser's file is needed";
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{}", 0644);
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.Join(".halvex").c_str(), test::kPlainUser, test::kPlainUser), 0);
  ASSERT_EQ(::chmod(home.Join(".halvex").c_str(), 0700), 0);
  ASSERT_EQ(::link(home.Join(".halvex/config.json").c_str(), home.Join("kept").c_str()), 0);
  const std::string path = home.Join(".halvex/config.json");
  const std::string seen = test::AsPlainUser([&] {
    DiskPersistor persistor(path);
    TextDocument read("{}");
    if (!persistor.Load(read).ok()) return std::string("not read");
    platform::Status saved = persistor.Save(TextDocument("{\"d\": 4}"));
    return saved.ok() ? std::string("saved") : saved.error().message;
  });
  EXPECT_EQ(seen, "saved");
  EXPECT_EQ(OwnersOf(path), "65534:65534 0604") << "no right of group 0 given to the user's group";
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"d\": 4}");
  EXPECT_EQ(home.ReadFile("kept"), "{}");
  EXPECT_EQ(OwnersOf(home.Join("kept")), "0:0 0644");
}

// The superuser's save of a user's file: given to the user at once where
// it holds CAP_CHOWN (no entry in the user database needed, and in a folder
// the user may not write too); made as the user where it cannot give it;
// refused, before anything is written, where it can do neither. A service
// without CAP_SETUID and CAP_SETGID was refused every save ("cannot act as
// that user"), and so was a uid that the user database lacks. Each row runs
// in a child without its capabilities in any set: dropped from a thread's
// effective set alone, they came back once the save had acted as the user,
// and the row without CAP_FOWNER passed against a save that loses the login.
TEST(DiskPersistorTest, TheSuperusersSaveOfAUsersFileIsTheUsersWhateverItLacks) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  constexpr uid_t kUnknown = 4242;  // no entry in the user database, nor 4243 in the groups'
  // Where this process can neither give the file nor act as its owner.
  auto refusal = [](const std::string& user, const std::string& why) {
    return ": it belongs to user " + user + ", and this command cannot give a new file to user " +
           user + " (this process lacks CAP_CHOWN), and cannot act as user " + user + ": " + why +
           "; run the command as user " + user + ", or with CAP_CHOWN";
  };
  struct Case {
    const char* name;
    std::vector<int> dropped;  // capabilities the saving process lacks
    std::string file;          // owner, group and mode of the file read
    std::string folder;        // and of its folder
    std::string after;         // "": as `file`; ":...": the refusal, after the path
    bool give_refused = false;  // fchown fails whatever it holds (a seccomp filter, NFS)
  };
  const Case cases[] = {
      {"every capability", {}, "65534:4322 0640", "65534:65534 0700", ""},
      // The superuser's own temporary file is removed, and the user's made.
      {"every capability, the give refused", {}, "65534:65534 0640", "65534:65534 0700", "", true},
      {"every capability, a folder the user may not write", {}, "65534:65534 0600", "0:0 0755", ""},
      {"a user the database lacks", {}, "4242:4243 0640", "4242:4243 0700", ""},
      {"without CAP_SETUID and CAP_SETGID",
       {CAP_SETUID, CAP_SETGID},
       "65534:65534 0640",
       "65534:65534 0700",
       ""},
      {"without CAP_SETUID and CAP_SETGID, a user the database lacks",
       {CAP_SETUID, CAP_SETGID},
       "4242:4243 0640",
       "4242:4243 0700",
       ""},
      {"without CAP_CHOWN", {CAP_CHOWN}, "65534:65534 0640", "65534:65534 0700", ""},
      {"without CAP_FOWNER", {CAP_FOWNER}, "65534:65534 0640", "65534:65534 0700", ""},
      // Its mode cannot be set where the superuser gives it away, nor as the
      // user: refused before any request, not after.
      {"without CAP_FOWNER and CAP_SETUID",
       {CAP_FOWNER, CAP_SETUID},
       "65534:65534 0640",
       "65534:65534 0700",
       ": it belongs to user 65534, and this command cannot give a new file to user 65534 (this "
       "process lacks CAP_FOWNER), and cannot act as user 65534: this process lacks CAP_SETUID; "
       "run the command as user 65534, or with CAP_FOWNER"},
      {"without CAP_CHOWN, a user the database lacks",
       {CAP_CHOWN},
       "4242:4243 0640",
       "4242:4243 0700",
       ""},
      {"without CAP_CHOWN, a group the user is not in",
       {CAP_CHOWN},
       "65534:4322 0640",
       "65534:65534 0700",
       "65534:65534 0600"},
      // The file's group would have reached a folder that its owner's
      // rights do not.
      {"without CAP_CHOWN, a user the database lacks, in a folder its file's group may write",
       {CAP_CHOWN},
       "4242:4243 0640",
       "0:4243 0770",
       refusal("4242", "the user database has no entry for it")},
      {"without CAP_CHOWN, CAP_SETUID and CAP_SETGID",
       {CAP_CHOWN, CAP_SETUID, CAP_SETGID},
       "65534:65534 0600",
       "65534:65534 0700",
       refusal("65534", "this process lacks CAP_SETUID and CAP_SETGID")},
  };
  ASSERT_EQ(::getpwuid(kUnknown), nullptr);
  // Gives `path` the owner, group and mode `ownership` says.
  auto set = [](const std::string& path, const std::string& ownership) {
    unsigned uid = 0, gid = 0, mode = 0;
    ASSERT_EQ(std::sscanf(ownership.c_str(), "%u:%u %o", &uid, &gid, &mode), 3);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir home;
    ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
    home.WriteFile(".halvex/config.json", "{}", 0600);
    const std::string path = home.Join(".halvex/config.json");
    set(path, c.file);
    set(home.Join(".halvex"), c.folder);
    const std::string seen = test::RunWithout(c.dropped, [&] {
      if (c.give_refused && !test::RefuseCalls({{__NR_fchown, EPERM}})) {
        return std::string("no filter");
      }
      DiskPersistor persistor(path);
      TextDocument read("{}");
      if (!persistor.Load(read).ok()) return std::string("not read");
      platform::Status saved = persistor.Save(TextDocument("{\"d\": 4}"));
      return saved.ok() ? std::string("saved") : saved.error().message;
    });
    if (c.after.starts_with(":")) {
      EXPECT_EQ(seen, "cannot replace " + path + c.after);
      EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{}");
      EXPECT_EQ(OwnersOf(path), c.file);
    } else {
      EXPECT_EQ(seen, "saved");
      EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{\"d\": 4}");
      EXPECT_EQ(OwnersOf(path), c.after.empty() ? c.file : c.after);
    }
    EXPECT_EQ(test::FolderEntries(home.Join(".halvex")), std::vector<std::string>{"config.json"});
  }
}

// The superuser's first run on a user's home where `.halvex` is there but
// config.json is not, where it can neither give a new file to the user
// (without CAP_CHOWN) nor act as the user (without CAP_SETUID): the read
// goes on as on an empty home, and makes nothing, for the command to go on;
// a save is refused and says what to do.
TEST(DiskPersistorTest, AFirstSaveThatCannotBeMadeAsTheFoldersOwnerReadsAsEmptyAndNamesTheRemedy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  test::TempDir home;
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  home.WriteFile(".halvex/keep", "");
  std::filesystem::remove(home.Join(".halvex/keep"));
  ASSERT_EQ(::chown(home.Join(".halvex").c_str(), test::kPlainUser, test::kPlainUser), 0);
  const std::string path = home.Join(".halvex/config.json");
  const std::string seen = test::RunWithout({CAP_CHOWN, CAP_SETUID}, [&] {
    DiskPersistor persistor(path);
    TextDocument document("{\"kept\": 1}");
    platform::Status loaded = persistor.Load(document);
    platform::Status saved = persistor.Save(document);
    return (loaded.ok() ? "read: " + document.bytes() : "not read: " + loaded.error().message) +
           "\nsaved: " + (saved.ok() ? std::string("yes") : saved.error().message);
  });
  EXPECT_EQ(seen, "read: {\"kept\": 1}\nsaved: cannot create " + path +
                      " for user 65534, who owns its folder: this command cannot give a new file "
                      "to user 65534 (this process lacks CAP_CHOWN), and cannot act as user "
                      "65534: this process lacks CAP_SETUID; run the command as user 65534, or "
                      "with CAP_CHOWN");
  EXPECT_EQ(test::FolderEntries(home.Join(".halvex")), std::vector<std::string>{});
  EXPECT_EQ(OwnersOf(home.Join(".halvex")), "65534:65534 0700");
}

// ".halvex/config.json" made a symbolic link to "real/config.json", which holds "{}".
std::string LinkedConfig(const test::TempDir& home) {
  home.WriteFile("real/config.json", "{}", 0600);
  home.WriteFile(".halvex/keep", "");
  std::filesystem::create_symlink(home.Join("real/config.json"), home.Join(".halvex/config.json"));
  return home.Join(".halvex/config.json");
}

TEST(DiskPersistorTest, SaveThroughASymbolicLinkReplacesItsTarget) {
  test::TempDir home;
  DiskPersistor persistor(LinkedConfig(home));
  ASSERT_TRUE(persistor.Save(TextDocument("{\"c\": 3}")).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(home.Join(".halvex/config.json")));
  EXPECT_EQ(home.ReadFile("real/config.json"), "{\"c\": 3}");
}

TEST(DiskPersistorTest, SaveAfterTheFolderWasRemovedFails) {
  test::TempDir home;
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  TextDocument doc("{}");
  ASSERT_TRUE(persistor.Load(doc).ok());
  std::filesystem::remove_all(home.Join(".halvex"));
  EXPECT_FALSE(persistor.Save(doc).ok());
  EXPECT_FALSE(home.Exists(".halvex"));
}

// Processes sharing the file take turns through the lock of its folder (a
// symbolic link's target's); one that waits past its bound fails.
TEST(DiskPersistorTest, LockIsExclusiveAndWaitedForAtMostItsBound) {
  test::TempDir home;
  DiskPersistor persistor(LinkedConfig(home));
  auto first = persistor.Lock(std::chrono::milliseconds(0));
  ASSERT_TRUE(first.ok()) << first.error().message;

  auto second = persistor.Lock(std::chrono::milliseconds(30));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().kind, file_helpers::kLockHeld);
  EXPECT_EQ(second.error().message,
            home.Join("real") + " stayed locked by another process for 30 ms");

  *first = file_helpers::FileLock();  // let go
  auto third = persistor.Lock(std::chrono::milliseconds(0));
  EXPECT_TRUE(third.ok());
  EXPECT_EQ(home.ReadFile("real/config.json"), "{}") << "locking never writes the file";
  EXPECT_EQ(test::FolderEntries(home.Join("real")), std::vector<std::string>{"config.json"});
}

TEST(DiskPersistorTest, UnknownHomeFailsInsteadOfWritingToTheWorkingFolder) {
  DiskPersistor persistor("");
  TextDocument doc("{}");
  EXPECT_FALSE(persistor.Exists());
  EXPECT_FALSE(persistor.Load(doc).ok());
  EXPECT_FALSE(persistor.Save(doc).ok());
  EXPECT_FALSE(persistor.Lock(std::chrono::milliseconds(0)).ok());
  EXPECT_FALSE(persistor.PrepareSave(0).ok());
}

}  // namespace
}  // namespace corvel::sdk::configuration
