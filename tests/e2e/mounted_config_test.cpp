// A config.json that is a mount of its own (a container's single-file
// volume): it cannot be renamed over, and is saved in place, or refused
// before the token service is asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

using Mount = test::RunOptions::MountChange;

struct MountedConfig : SharedRenewal {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount a file";
    iam.RetireUsedRefreshTokens("refresh-1");
    // What the mount covers: never read, never written.
    home.WriteConfigText(covered);
    volume.WriteFile("config.json", config.dump(2), 0600);
    no_mounts.WriteFile("mountinfo", "", 0644);
  }

  // What tells the command that config.json is a mount of its own.
  enum class Seen {
    kStatx,      // statx's fields of Linux 5.8
    kHandle,     // the mount id of name_to_handle_at, not statx
    kMountInfo,  // /proc/self/mountinfo alone
    kNothing,    // nothing: a file of the same file system, as most volumes are
  };

  // The command, in a mount namespace of its own where the volume's file is
  // bound over config.json as `kind` says.
  test::RunOptions Mounted(Mount::Kind kind) const {
    test::RunOptions o = Options();
    o.mounts = {{kind, home.config_path(), volume.Join("config.json")}};
    return o;
  }

  // The same on a kernel, or under a container's seccomp filter, that gives
  // nothing of a mount but its device and `seen`: statx (Linux 5.8) and
  // name_to_handle_at refused as unknown calls, and /proc/self/mountinfo
  // shown unless `seen` says so; fallocate refused as well where
  // `without_fallocate`.
  test::RunOptions MountedOnAKernelThatTellsLess(Mount::Kind kind, Seen seen,
                                                 bool without_fallocate = false) const {
    test::RunOptions o = Mounted(kind);
    if (seen != Seen::kStatx) o.refused_calls.push_back({__NR_statx, ENOSYS});
    if (seen == Seen::kMountInfo || seen == Seen::kNothing) {
      o.refused_calls.push_back({__NR_name_to_handle_at, ENOSYS});
    }
    if (seen == Seen::kNothing) {
      o.mounts.push_back({Mount::kBind, "/proc/self/mountinfo", no_mounts.Join("mountinfo")});
    }
    if (without_fallocate) o.refused_calls.push_back({__NR_fallocate, ENOSYS});
    return o;
  }

  // The expired login, with the live refresh token, in the volume's file.
  void WriteExpiredLoginToTheVolume() const {
    Json doc = config;
    doc["IAMRefreshToken"] = iam.LivePair().second;
    volume.WriteFile("config.json", doc.dump(2), 0600);
  }

  // The home and the volume given to user 65534, who runs the command
  // (MountedAsTheUser), with a copy of the fakes' CA file, which lies in a
  // folder of the superuser's, where that user may read it. Gives the folder
  // that keeps the user from the program, "" where none does.
  std::string GiveToTheUser() const {
    const std::string closed = RenewalOnAUsersHome::ClosedToOthers(CORVEL_BINARY);
    if (!closed.empty()) return closed;
    for (const std::string& path : {home.path(), home.config_dir(), volume.path()}) {
      if (::chown(path.c_str(), kUser, kUser) != 0) ADD_FAILURE() << "cannot chown " << path;
    }
    std::string ca;
    if (!test::ReadWholeFile(api.ca_file(), &ca)) ADD_FAILURE() << "cannot read the CA file";
    home.dir().WriteFile("ca.pem", ca, 0644);
    return "";
  }
  test::RunOptions MountedAsTheUser() const {
    test::RunOptions o = Mounted(Mount::kBind);
    o.user = test::RunOptions::User{kUser, kUser};
    o.env.push_back({"SSL_CERT_FILE", home.dir().Join("ca.pem")});
    return o;
  }
  static constexpr unsigned kUser = test::kPlainUser;

  test::TempDir volume;
  // An empty mountinfo: no mount shown.
  test::TempDir no_mounts;
  const std::string covered = R"({"Covered": "by the mount"})";
};

// With config.json mounted, the renewal asked the token service, which
// retired the refresh token, and then failed to rename its new file over
// the mount point, "Device or resource busy", exit 2: the new pair was
// dropped, and the next command said "Login token is expired". The file is
// written in place now, and the next command runs on the pair it holds.
TEST_F(MountedConfig, AConfigFileMountedAloneIsSavedInPlaceAndUsedNext) {
  struct stat before {};
  ASSERT_EQ(::stat(volume.Join("config.json").c_str(), &before), 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the renewal" : "the next command");
    const auto r = test::RunCorvel(Mounted(Mount::kBind));
    ExpectRenewed(r, volume.Join("config.json"));
  }
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(api.request_count(), 2u);
  struct stat after {};
  ASSERT_EQ(::stat(volume.Join("config.json").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the very file, written in place";
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
}

// On a kernel before Linux 5.8, or where a seccomp filter refused statx, the
// mount went unseen: the renewal asked the token service, which retired the
// refresh token, and its rename then failed, "Device or resource busy",
// whether the file came from the same file system or another. So did every
// renewal where fallocate was refused: "it cannot be written: function not
// implemented". Each is saved in place now, and the next command runs on
// the pair it holds.
TEST_F(MountedConfig, AConfigFileMountedAloneIsSavedInPlaceWhateverTheKernelTells) {
  struct Case {
    const char* name;
    Seen seen;
    bool without_fallocate;
  };
  const Case cases[] = {
      {"statx refused: name_to_handle_at tells", Seen::kHandle, false},
      {"statx and name_to_handle_at refused: mountinfo tells", Seen::kMountInfo, false},
      {"nothing tells: the rename refused", Seen::kNothing, false},
      {"fallocate refused", Seen::kStatx, true},
      {"nothing tells, fallocate refused", Seen::kNothing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteExpiredLoginToTheVolume();
    const size_t asked = iam.request_count();
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "the renewal" : "the next command");
      const auto r =
          test::RunCorvel(MountedOnAKernelThatTellsLess(Mount::kBind, c.seen, c.without_fallocate));
      ExpectRenewed(r, volume.Join("config.json"));
    }
    EXPECT_EQ(iam.request_count(), asked + 1);
    EXPECT_EQ(volume.Mode("config.json"), 0600);
    EXPECT_EQ(home.ReadConfigText(), covered);
    EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
  }
}

// Mounted alone, config.json is saved in place, and a command that reads it
// meanwhile may find it torn. Where that save held the folder's lock past
// the 5 seconds the reader waits for it, the reader said to mend or remove
// the file and log in again, and the saver made the file whole with the new
// login a moment later: following the message threw that login away. The
// reader says to run the command again once the holder is done; so run, it
// reads the whole login, and the file is kept. The user's own command,
// whose folder another process holds locked.
TEST_F(MountedConfig, ATornFileWhoseSaverHoldsTheLockPastTheWaitIsReadWholeByTheCommandRunAgain) {
  const std::string closed = GiveToTheUser();
  if (!closed.empty()) GTEST_SKIP() << "user " << kUser << " cannot pass " << closed;
  const std::string token = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  config["IAMToken"] = "Bearer " + token;
  const std::string whole = config.dump(2);
  const std::string file = volume.Join("config.json");
  volume.WriteFile("config.json", whole.substr(0, whole.size() / 2), 0600);
  ASSERT_EQ(::chown(file.c_str(), kUser, kUser), 0);
  const test::RunOptions user = MountedAsTheUser();
  // The saver's lock of the folder, an open of its own.
  const int holder = ::open(home.config_dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto torn = test::RunCorvel(user);
  EXPECT_EQ(torn.exit_code, 2) << torn.Describe();
  EXPECT_EQ(torn.err, "configuration error: " + home.config_path() +
                          ": unexpected end of JSON input; " + home.config_dir() +
                          " stayed locked by another process for 5 seconds: it may be saving the "
                          "file; run the command again once it is done, and only where the text "
                          "still does not decode then, mend or remove " +
                          home.config_path() + " and log in again\n");
  EXPECT_EQ(torn.out, "");
  // The saver writes the whole text in place and lets go.
  volume.WriteFile("config.json", whole, 0600);
  ::close(holder);
  const auto again = test::RunCorvel(user);
  EXPECT_EQ(again.exit_code, 0) << again.Describe();
  EXPECT_EQ(again.out, listing);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(api.last_request().Header("X-Auth-Token"), token);
  EXPECT_EQ(volume.ReadFile("config.json"), whole);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 1u);
}

// Mounted read-only, the file can be neither replaced nor written: the
// renewal is refused before any request, the stored pair kept, and the
// refusal says what to do; so it is where only the read-only mount tells.
TEST_F(MountedConfig, AConfigFileMountedReadOnlyIsRefusedBeforeAnyRequest) {
  const std::string before = volume.ReadFile("config.json");
  for (const Seen seen : {Seen::kStatx, Seen::kNothing}) {
    SCOPED_TRACE(seen == Seen::kStatx ? "statx tells" : "nothing but the read-only mount tells");
    const auto r = test::RunCorvel(MountedOnAKernelThatTellsLess(Mount::kBindReadOnly, seen));
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out,
              Failed("the login token could not be renewed: cannot save " + home.config_path() +
                     ": it is mounted on its own, so it cannot be replaced, and it cannot "
                     "be written: read-only file system; mount it read-write"));
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(volume.ReadFile("config.json"), before);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(SavesLeftIn(home.config_dir()), std::vector<std::string>{});
}

// The superuser that may not write a user's file (without
// CAP_DAC_OVERRIDE) was refused the user's config.json mounted alone before
// any request, "it cannot be written: permission denied", and lost the
// login where nothing told of the mount. It writes the file in place as its
// owner.
TEST_F(MountedConfig, TheSuperuserThatMayNotWriteTheUsersMountedFileWritesItAsTheUser) {
  constexpr unsigned kUser = test::kPlainUser;
  for (const std::string& path : {home.path(), home.config_dir(), volume.path()}) {
    ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0) << path;
  }
  ASSERT_EQ(::chmod(home.config_dir().c_str(), 0700), 0);
  for (const Seen seen : {Seen::kStatx, Seen::kNothing}) {
    SCOPED_TRACE(seen == Seen::kStatx ? "the mount told" : "nothing tells: the rename refused");
    WriteExpiredLoginToTheVolume();
    ASSERT_EQ(::chown(volume.Join("config.json").c_str(), kUser, kUser), 0);
    const size_t asked = iam.request_count();
    test::RunOptions superuser = MountedOnAKernelThatTellsLess(Mount::kBind, seen);
    superuser.dropped_capabilities = {CAP_DAC_OVERRIDE};
    const auto r = test::RunCorvel(superuser);
    ExpectRenewed(r, volume.Join("config.json"));
    EXPECT_EQ(iam.request_count(), asked + 1);
    struct stat st {};
    ASSERT_EQ(::stat(volume.Join("config.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
  }
}

// A user's own config.json mounted alone, which the user may read but not
// write, was refused before any request telling its owner to take the right
// to write it alone, "chmod u+w", though the write in place opens the file
// to read it as well. The refusal names both rights, as the read of a file
// the user may not read does.
TEST_F(MountedConfig, TheUsersMountedFileItMayNotWriteIsRefusedNamingTheRightsTheWriteNeeds) {
  const std::string closed = GiveToTheUser();
  if (!closed.empty()) GTEST_SKIP() << "user " << kUser << " cannot pass " << closed;
  WriteExpiredLoginToTheVolume();
  const std::string file = volume.Join("config.json");
  ASSERT_EQ(::chown(file.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
  const std::string before = volume.ReadFile("config.json");
  const auto r = test::RunCorvel(MountedAsTheUser());
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out,
            Failed("the login token could not be renewed: cannot save " + home.config_path() +
                   ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                   "written: permission denied; give its owner the right to read and write "
                   "it: chmod u+rw " +
                   home.config_path()));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(volume.ReadFile("config.json"), before);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
}

// The superuser without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH reads the
// user's 0600 file mounted alone over config.json, in a `.halvex` an older
// run left root:root 0755, as the file's owner. Made immutable or
// append-only, that file can be neither replaced nor written, and the
// refusal named no remedy, "it cannot be written: operation not
// permitted": the attribute was looked for only through the file opened as
// the superuser, which it may not open. It is refused before any request,
// naming the remedy; without the attribute it is written in place as its
// owner.
TEST_F(MountedConfig, TheUsersMountedFileThatCannotBeWrittenIsRefusedNamingTheRemedy) {
  constexpr unsigned kUser = test::kPlainUser;
  for (const std::string& path : {home.path(), volume.path()}) {
    ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0) << path;
  }
  ASSERT_EQ(::chmod(home.config_dir().c_str(), 0755), 0);
  struct Case {
    const char* attribute;  // "": none
    int flags;
    const char* chattr;
  };
  const Case cases[] = {
      {"immutable", FS_IMMUTABLE_FL, "chattr -i "},
      {"append-only", FS_APPEND_FL, "chattr -a "},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.attribute != '\0' ? c.attribute : "no attribute");
    WriteExpiredLoginToTheVolume();
    const std::string file = volume.Join("config.json");
    ASSERT_EQ(::chown(file.c_str(), kUser, kUser), 0);
    const std::string before = volume.ReadFile("config.json");
    if (c.flags != 0 && !test::SetAttributes(file, c.flags, true)) {
      GTEST_SKIP() << "this file system cannot set attributes: " << std::strerror(errno);
    }
    const size_t asked = iam.request_count();
    test::RunOptions superuser = Mounted(Mount::kBind);
    superuser.dropped_capabilities = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    const auto r = test::RunCorvel(superuser);
    if (c.flags != 0) {
      ASSERT_TRUE(test::SetAttributes(file, c.flags, false));
    }
    if (c.flags == 0) {
      ExpectRenewed(r, file);
      EXPECT_EQ(iam.request_count(), asked + 1);
    } else {
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_EQ(r.out,
                Failed("the login token could not be renewed: cannot save " + home.config_path() +
                       ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                       "written: operation not permitted; run as the superuser: " +
                       c.chattr + home.config_path()));
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(iam.request_count(), asked);
      EXPECT_EQ(volume.ReadFile("config.json"), before);
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(home.ReadConfigText(), covered);
    EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
  }
  EXPECT_EQ(api.request_count(), 1u);
}

}  // namespace
}  // namespace corvel::e2e
