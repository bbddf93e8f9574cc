// Loading and saving one document on disk.
#include "sdk/halvex/configuration/persistor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

TEST(DiskPersistorTest, LoadOfUndecodableFileFailsAndKeepsItsBytes) {
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "not json", 0640);
  DiskPersistor persistor(home.Join(".halvex/config.json"));
  TextDocument doc("{}");
  platform::Status loaded = persistor.Load(doc);
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().message.find("config.json"), std::string::npos)
      << loaded.error().message;
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "not json");
  EXPECT_EQ(home.Mode(".halvex/config.json"), 0640);
}

// A file its user may not read is no missing file: it is never replaced by
// the defaults. Run as a plain user, whom the permission binds.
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
  EXPECT_EQ(loaded, "cannot open " + home.Join(".halvex/config.json") + ": Permission denied");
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
// group that user's own files get, whatever the name holds now.
TEST(DiskPersistorTest, SaveBelongsToTheOwnerOfTheFileRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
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
    home.WriteFile(".halvex/config.json", "{\"read\": 1}", 0600);
    home.WriteFile(".halvex/other", "{\"other\": 1}", 0600);
    const uid_t other = c.read_from == 0 ? test::kPlainUser : 0;
    ASSERT_EQ(::chown(home.Join(".halvex").c_str(), test::kPlainUser, kNotTheUsers), 0);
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
    EXPECT_EQ(st.st_gid, c.read_from == 0 ? 0u : test::kPlainUser) << "never the folder's group";
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// What a process that may not act as another user read of that user's file
// is not saved as its own.
TEST(DiskPersistorTest, SaveOfAnotherUsersFileIsRefusedWhereThisProcessCannotActAsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "the superuser's file is needed";
  test::TempDir home;
  home.WriteFile(".halvex/config.json", "{}", 0644);
  ASSERT_EQ(::chmod(home.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(home.Join(".halvex").c_str(), 0777), 0);
  const std::string path = home.Join(".halvex/config.json");
  const std::string seen = test::AsPlainUser([&] {
    DiskPersistor persistor(path);
    TextDocument read("{}");
    if (!persistor.Load(read).ok()) return std::string("not read");
    platform::Status saved = persistor.Save(TextDocument("{\"d\": 4}"));
    return saved.ok() ? std::string("saved") : saved.error().message;
  });
  EXPECT_EQ(seen, "cannot replace " + path +
                      ": it belongs to user 0, and this command cannot act as that user");
  EXPECT_EQ(home.ReadFile(".halvex/config.json"), "{}");
  EXPECT_EQ(test::FolderEntries(home.Join(".halvex")), std::vector<std::string>{"config.json"});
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
  EXPECT_EQ(second.error().kind, file_helpers::kLockFailed);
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
