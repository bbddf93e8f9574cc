// Who owns what a renewal saves, or a first run makes, in the set-ups where
// the command runs every day: `sudo` keeping HOME, a home mounted from a host
// whose users a container does not know, a service that drops capabilities.
// What is saved or made is its owner's, and no group gains a right by it.
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

namespace fs = std::filesystem;

// A group that the plain user is not in unless a test says so.
constexpr unsigned kGroup = 4322;

struct SaveOwners : RenewalOnAUsersHome {
  void SetUp() override {
    RenewalOnAUsersHome::SetUp();
    iam.RetireUsedRefreshTokens("refresh-1");
  }

  // The expired login as config.json of `file`, in a configuration folder
  // of `folder`, in a home of `in_home`.
  void ExpiredLoginIn(const Ownership& in_home, const Ownership& folder, const Ownership& file) {
    fs::remove_all(home.config_dir());
    WriteExpiredLogin();
    SetOwnership(home.path(), in_home);
    SetOwnership(home.config_dir(), folder);
    SetOwnership(home.config_path(), file);
  }

  // The configuration folder removed and the home given to `in_home`.
  void EmptyHome(const Ownership& in_home) {
    fs::remove_all(home.config_dir());
    SetOwnership(home.path(), in_home);
  }

  // A user and a group, from 4242 and 4243 on, that the user database does
  // not know: those of a home mounted from another system.
  static std::pair<unsigned, unsigned> UnknownIds() {
    unsigned uid = 4242, gid = 4243;
    while (::getpwuid(uid) != nullptr) ++uid;
    while (::getgrgid(gid) != nullptr) ++gid;
    return {uid, gid};
  }

  // What the command says on a home where no one is logged in.
  const std::string not_logged_in = Failed("Please login first using 'hx login'");
};

// The user's own renewal was refused before any request where config.json,
// in the user's own folder, was the superuser's (left 0644 by a `sudo` that
// kept HOME): "cannot replace ...: it belongs to user 0, and this command
// cannot act as that user", at every run, though the user may remove that
// file at will. And the user's save of a file in another group of theirs
// gave it their primary group, with the file's group rights. A user's save
// is the user's own, of the file's group where the user is in it; else the
// group bits are cleared.
TEST_F(SaveOwners, TheUsersSaveIsTheUsersAndGivesNoOtherGroupARight) {
  struct Case {
    const char* name;
    Ownership file;
    std::vector<unsigned> users_groups;
    Ownership saved;
  };
  const Case cases[] = {
      {"a file of the superuser's, 0644", {0, 0, 0644}, {}, {kUser, kUser, 0604}},
      {"a file of a group the user is in", {kUser, kGroup, 0640}, {kGroup}, {kUser, kGroup, 0640}},
      {"a file of a group the user is not in", {kUser, kGroup, 0640}, {}, {kUser, kUser, 0600}},
  };
  const Ownership users_folder{kUser, kUser, 0700};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpiredLoginIn(users_folder, users_folder, c.file);
    test::RunOptions user = AsUser();
    user.user->groups = c.users_groups;
    const auto r = Run(user);
    ExpectRenewed(r, home.config_path());
    EXPECT_EQ(OwnershipOf(home.config_path()), c.saved);
    EXPECT_EQ(OwnershipOf(home.config_dir()), users_folder);
  }
  EXPECT_EQ(iam.request_count(), std::size(cases));
}

// The superuser's renewal was refused before any request on a config.json
// of a user the user database does not know (a home mounted into a
// container): "cannot act as user 4242: the user database has no entry for
// it"; and in a configuration folder left root:root 0755 with the user's
// config.json in it: "cannot write in the folder ...: Permission denied".
// Where it saved, the file took its owner's primary group in place of its
// own. Without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, in that folder, it
// could not read the user's 0600 file: "cannot open ...: Permission
// denied", the folder's owner being the superuser itself. The superuser's
// save gives the new file the owner, group and mode of the file read, which
// it reads as the file's owner where it must.
TEST_F(SaveOwners, TheSuperusersSaveKeepsTheOwnerGroupAndModeOfTheFileRead) {
  const auto [uid, gid] = UnknownIds();
  struct Case {
    const char* name;
    Ownership in_home, folder, file;
    std::vector<int> dropped = {};
  };
  const Case cases[] = {
      {"a home of a user the database does not know",
       {uid, gid, 0700},
       {uid, gid, 0700},
       {uid, gid, 0640}},
      {"a file of another group than the owner's",
       {kUser, kUser, 0700},
       {kUser, kUser, 0700},
       {kUser, kGroup, 0640}},
      {"the user's file in a folder of the superuser's",
       {kUser, kUser, 0700},
       {0, 0, 0755},
       {kUser, kUser, 0600}},
      {"the user's file in a folder of the superuser's, without CAP_DAC_OVERRIDE and "
       "CAP_DAC_READ_SEARCH",
       {kUser, kUser, 0755},
       {0, 0, 0755},
       {kUser, kUser, 0600},
       {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpiredLoginIn(c.in_home, c.folder, c.file);
    test::RunOptions superuser = AsSuperuser();
    superuser.dropped_capabilities = c.dropped;
    const auto r = Run(superuser);
    ExpectRenewed(r, home.config_path());
    EXPECT_EQ(OwnershipOf(home.config_path()), c.file);
    EXPECT_EQ(OwnershipOf(home.config_dir()), c.folder);
    EXPECT_EQ(OwnershipOf(home.path()), c.in_home);
  }
  EXPECT_EQ(iam.request_count(), std::size(cases));
}

// The superuser's first run on a home of a user the user database does not
// know (a home mounted into a container, or HALVEX_HOME in a sticky folder
// of such a user) failed, "configuration error: ...", exit 2, and made
// nothing. What it makes there is that user's, of the folder's group.
TEST_F(SaveOwners, TheSuperusersFirstRunOnAHomeOfAnUnknownUserMakesItAsThatUser) {
  const auto [uid, gid] = UnknownIds();
  for (const unsigned mode : {0700u, 01777u, 01770u}) {
    SCOPED_TRACE(testing::Message() << "a home of mode 0" << std::oct << mode);
    EmptyHome({uid, gid, mode});
    const auto r = Run(AsSuperuser());
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, not_logged_in);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(OwnershipOf(home.config_dir()), (Ownership{uid, gid, 0700}));
    EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{uid, gid, 0600}));
    EXPECT_EQ(OwnershipOf(home.path()), (Ownership{uid, gid, mode}));
    if (!fs::is_directory(home.config_dir())) continue;
    for (const auto& entry : fs::recursive_directory_iterator(home.config_dir())) {
      EXPECT_EQ(OwnerOf(entry.path()), (std::pair<unsigned, unsigned>{uid, gid})) << entry.path();
    }
    EXPECT_EQ(SavesLeftIn(home.config_dir()), std::vector<std::string>{});
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// The superuser without CAP_SETUID and CAP_SETGID (a service that drops
// them) was refused before any request on a user's config.json: "... it
// belongs to user 65534 ..."; without CAP_SETUID, its first run on the
// user's empty home failed ("the system kept this process's own identity")
// or made `.halvex` and config.json root:root, after which every command of
// the user failed, "Permission denied". While it may give the file to its
// owner (CAP_CHOWN), its save keeps the owner, group and mode, which it sets
// as the owner where it may not set it on a file of another's (without
// CAP_FOWNER); what it cannot make as the user it does not make, and goes on
// as on an empty home; where it can neither act as the owner nor give the
// file, or set its mode, its renewal is refused before any request, naming
// what it lacks, and the login kept.
TEST_F(SaveOwners, ASuperuserWithoutCapabilitiesKeepsTheUsersLoginAndNeverLocksTheUserOut) {
  struct Case {
    const char* name;
    std::vector<int> dropped;
    bool renews;
    const char* lacking;  // named in the refusal where it does not renew
    bool acts_as_user;    // a first run makes `.halvex` and config.json as the user
  };
  const Case cases[] = {
      {"without CAP_SETUID", {CAP_SETUID}, true, "", false},
      {"without CAP_SETUID and CAP_SETGID", {CAP_SETUID, CAP_SETGID}, true, "", false},
      {"without CAP_SETUID, CAP_SETGID and CAP_CHOWN",
       {CAP_SETUID, CAP_SETGID, CAP_CHOWN},
       false,
       "CAP_CHOWN",
       false},
      {"without CAP_FOWNER", {CAP_FOWNER}, true, "", true},
      {"without CAP_FOWNER and CAP_SETUID", {CAP_FOWNER, CAP_SETUID}, false, "CAP_FOWNER", false},
  };
  const Ownership users_folder{kUser, kUser, 0700};
  const Ownership users_file{kUser, kUser, 0640};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RunOptions superuser = AsSuperuser();
    superuser.dropped_capabilities = c.dropped;

    ExpiredLoginIn(users_folder, users_folder, users_file);
    const std::string before = home.ReadConfigText();
    const size_t asked = iam.request_count();
    const size_t listed = api.request_count();
    auto r = Run(superuser);
    if (c.renews) {
      ExpectRenewed(r, home.config_path());
      EXPECT_EQ(iam.request_count(), asked + 1);
    } else {
      EXPECT_EQ(r.exit_code, 1) << r.Describe();
      EXPECT_TRUE(r.out.starts_with("FAILED\n")) << r.out;
      for (const std::string& named :
           {home.config_path(), std::string("user 65534"), std::string(c.lacking)}) {
        EXPECT_NE((r.out + r.err).find(named), std::string::npos) << "names " << named;
      }
      EXPECT_EQ(iam.request_count(), asked);
      EXPECT_EQ(api.request_count(), listed);
      EXPECT_EQ(home.ReadConfigText(), before);
      EXPECT_EQ(SavesLeftIn(home.config_dir()), std::vector<std::string>{});
    }
    EXPECT_EQ(OwnershipOf(home.config_path()), users_file);
    EXPECT_EQ(OwnershipOf(home.config_dir()), users_folder);

    // A first run on the user's empty home, then the user's own.
    EmptyHome(users_folder);
    r = Run(superuser);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, not_logged_in);
    if (c.acts_as_user) {
      EXPECT_EQ(OwnershipOf(home.config_dir()), users_folder);
      EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{kUser, kUser, 0600}));
      EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
    } else {
      EXPECT_EQ(test::FolderEntries(home.path()), std::vector<std::string>{"ca.pem"})
          << "nothing made in the user's home";
    }
    r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, not_logged_in);
    EXPECT_EQ(r.err, "");
  }
}

// The superuser that may not write in a user's folder (without
// CAP_DAC_OVERRIDE: a service that drops it; a home on a network file system
// that squashes the superuser) made its file there as the user, asked the
// token service, then could not rename it as itself: "cannot replace
// ...: Permission denied", the new pair left in a temporary file and the
// login lost. Without CAP_DAC_READ_SEARCH too it could not read the file:
// "cannot open ...: Permission denied". Each step it takes in the user's
// folder is taken by an identity that can: the renewal is stored as the
// user's, with its mode, and a first run goes on as on an empty home; where
// no identity can, the command is refused before any request, saying what
// to do.
TEST_F(SaveOwners, ASuperuserThatMayNotWriteInTheUsersFolderTakesEachStepAsTheUser) {
  const std::vector<int> no_override = {CAP_DAC_OVERRIDE};
  const std::vector<int> no_reading = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  struct Case {
    const char* name;
    std::vector<int> dropped;
    unsigned home_mode, folder_mode, file_mode;
  };
  const Case cases[] = {
      {"without CAP_DAC_OVERRIDE, a folder 0700", no_override, 0700, 0700, 0600},
      {"without CAP_DAC_OVERRIDE, a folder 0711", no_override, 0700, 0711, 0600},
      {"without CAP_DAC_OVERRIDE, a folder 0755", no_override, 0700, 0755, 0644},
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, a folder 0700", no_reading, 0755, 0700,
       0600},
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, a folder 0711", no_reading, 0755, 0711,
       0600},
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, a folder 0755", no_reading, 0755, 0755,
       0644},
      // The home itself closed to the superuser: its CA file is read elsewhere.
      {"without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, a home 0700", no_reading, 0700, 0700,
       0600},
      // Only the owner of a file, of the folder, or a holder of CAP_FOWNER
      // may rename it in a folder with the sticky bit.
      {"without CAP_FOWNER, a folder with the sticky bit", {CAP_FOWNER}, 0700, 01700, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RunOptions superuser = AsSuperuser();
    superuser.dropped_capabilities = c.dropped;
    if (c.home_mode == 0700 && c.dropped == no_reading) {
      superuser.env.push_back({"SSL_CERT_FILE", api.ca_file()});
    }
    const Ownership in_home{kUser, kUser, c.home_mode};
    const Ownership folder{kUser, kUser, c.folder_mode};
    const Ownership file{kUser, kUser, c.file_mode};

    ExpiredLoginIn(in_home, folder, file);
    // What a killed save of the superuser's left, made as the user.
    const std::string left = home.config_dir() + "/.config.json.tmp-k1ll3d";
    home.dir().WriteFile(".halvex/.config.json.tmp-k1ll3d", "{}", 0600);
    SetOwnership(left, file);
    const size_t asked = iam.request_count();
    auto r = Run(superuser);
    ExpectRenewed(r, home.config_path());
    EXPECT_EQ(iam.request_count(), asked + 1);
    EXPECT_EQ(OwnershipOf(home.config_path()), file);
    EXPECT_EQ(OwnershipOf(home.config_dir()), folder);
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});

    // A first run on the user's empty home, then the user's own.
    EmptyHome(in_home);
    r = Run(superuser);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, not_logged_in);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(OwnershipOf(home.config_dir()), (Ownership{kUser, kUser, 0700}));
    EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{kUser, kUser, 0600}));
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
    r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, not_logged_in);
    EXPECT_EQ(r.err, "");
  }
}

// The superuser without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH (a
// container that drops them) reads the user's 0600 config.json, in a
// `.halvex` an older run left root:root 0755, as the file's owner. Made
// immutable or append-only, that file cannot be replaced, but the renewal
// looked for the attribute only as itself and as the folder's owner, saw
// none and asked the token service, which retired the refresh token; the
// rename then failed, "cannot replace ...: Operation not permitted", and
// the login was lost. It is refused before any request, naming the remedy.
// Without the attribute the same set-up renews (see
// TheSuperusersSaveKeepsTheOwnerGroupAndModeOfTheFileRead).
TEST_F(SaveOwners,
       TheUsersFileThatCannotBeReplacedIsRefusedBeforeAnyRequestWhereItWasReadAsItsOwner) {
  test::RunOptions superuser = AsSuperuser();
  superuser.dropped_capabilities = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  struct Case {
    const char* attribute;
    int flags;
    const char* chattr;
  };
  const Case cases[] = {
      {"immutable", FS_IMMUTABLE_FL, "chattr -i "},
      {"append-only", FS_APPEND_FL, "chattr -a "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    ExpiredLoginIn({kUser, kUser, 0755}, {0, 0, 0755}, {kUser, kUser, 0600});
    const std::string before = home.ReadConfigText();
    if (!test::SetAttributes(home.config_path(), c.flags, true)) {
      GTEST_SKIP() << "this file system cannot set attributes: " << std::strerror(errno);
    }
    const auto r = Run(superuser);
    ASSERT_TRUE(test::SetAttributes(home.config_path(), c.flags, false));
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("the login token could not be renewed: cannot replace " +
                            home.config_path() + ": the file is " + c.attribute +
                            "; run as the superuser: " + c.chattr + home.config_path()));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(home.ReadConfigText(), before);
    EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{kUser, kUser, 0600}));
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// Where the superuser may neither look into the user's folder nor act as the
// user (without CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_SETUID), the
// command said "configuration error: cannot open .../config.json:
// Permission denied" and no more; so it did, acting as every owner, on the
// user's file in a third user's 0700 folder, which neither owner may read.
// It says what to do, before any request, and the login is kept: where the
// file cannot be found, and where it is found but cannot be read, in the
// user's folder, in one of the superuser's or in one of a third user's.
TEST_F(SaveOwners, ASuperuserThatCanTakeNoStepInTheUsersFolderSaysWhatToDo) {
  const auto [uid, gid] = UnknownIds();
  const std::vector<int> no_dac = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
  const std::vector<int> no_dac_nor_setuid = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_SETUID};
  struct Case {
    const char* name;
    Ownership folder;
    std::vector<int> dropped;
    std::string remedy;
  };
  const std::string run_as_user = "; run the command as user 65534";
  const Case cases[] = {
      {"a folder of the user's that it may not look into",
       {kUser, kUser, 0700},
       no_dac_nor_setuid,
       run_as_user},
      {"a folder of the user's that it may look into",
       {kUser, kUser, 0755},
       no_dac_nor_setuid,
       run_as_user},
      {"a folder of the superuser's", {0, 0, 0755}, no_dac_nor_setuid, run_as_user},
      {"a third user's folder, acting as each owner",
       {uid, gid, 0700},
       no_dac,
       "; run the command with CAP_DAC_OVERRIDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RunOptions superuser = AsSuperuser();
    superuser.dropped_capabilities = c.dropped;
    ExpiredLoginIn({kUser, kUser, 0755}, c.folder, {kUser, kUser, 0600});
    const std::string before = home.ReadConfigText();
    const auto r = Run(superuser);
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "configuration error: cannot open " + home.config_path() +
                         ": Permission denied" + c.remedy + "\n");
    EXPECT_EQ(home.ReadConfigText(), before);
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// The same superuser's save that did not end removed its temporary file,
// made as the user, as itself: "Permission denied", and the file stayed in
// the user's folder, a signal during the request or a refused renewal
// alike. It is removed by the identity that made it.
TEST_F(SaveOwners, ASuperuserThatMayNotWriteInTheUsersFolderLeavesNothingThere) {
  test::RunOptions superuser = AsSuperuser();
  superuser.dropped_capabilities = {CAP_DAC_OVERRIDE};
  std::atomic<int> pid{0};
  superuser.started = [&](int started) { pid = started; };
  ExpiredLoginIn({kUser, kUser, 0700}, {kUser, kUser, 0700}, {kUser, kUser, 0600});
  const std::string before = home.ReadConfigText();

  iam.server().SetHandler([&](const test::RecordedRequest&) -> std::optional<test::FakeResponse> {
    ::kill(pid, SIGTERM);
    // Held until the signal has done its work: the answer must not come first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return std::nullopt;
  });
  auto r = Run(superuser);
  EXPECT_EQ(r.signal, SIGTERM) << r.Describe();
  EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
  EXPECT_EQ(home.ReadConfigText(), before);

  // A service that refuses the stored refresh token.
  iam.RetireUsedRefreshTokens("another-refresh-token");
  r = Run(superuser);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{"config.json"});
  EXPECT_EQ(home.ReadConfigText(), before);
  EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{kUser, kUser, 0600}));
  EXPECT_EQ(iam.request_count(), 2u);
}

// A user whose `.halvex` an older run of the superuser's left root:root
// 0755 was told "cannot write in the folder ...: Permission denied" at every
// renewal, and so was a first run there, exit 2: neither named the owner or
// what to do. Both do, before any request. Then a user whose home was
// another user's (HOME of the superuser's, as a container started with
// another user id leaves it; HALVEX_HOME of a third user's) was told to take
// that user's folder, and with it that user's login; so was a user whose
// own HALVEX_HOME, shared with others (02775, 01777), held a third user's
// folder. Only a folder of the superuser's in the user's own home is taken
// over; elsewhere the user keeps a folder of their own.
TEST_F(SaveOwners, AUsersFolderLeftToTheSuperuserIsNamedWithItsOwnerAndTheRemedy) {
  const auto [uid, gid] = UnknownIds();
  struct Case {
    const char* name;
    Ownership in_home, folder;
    std::string remedy;
    // The home named by ORVANECLOUD_HOME, which wins over HALVEX_HOME: the
    // remedy names the variable that the home is taken from.
    bool by_orvanecloud_home = false;
  };
  const Case cases[] = {
      {"the user's own home",
       {kUser, kUser, 0700},
       {0, 0, 0755},
       "it belongs to user 0: to use it, run: sudo chown -R 65534 " + home.config_dir()},
      {"a home of the superuser's",
       {0, 0, 0755},
       {0, 0, 0755},
       "it belongs to user 0: set HALVEX_HOME to a folder of your own"},
      {"a home of a third user's",
       {uid, gid, 0755},
       {uid, gid, 0755},
       "it belongs to user " + std::to_string(uid) + ": set HALVEX_HOME to a folder of your own"},
      {"a home of the superuser's named by ORVANECLOUD_HOME",
       {0, 0, 0755},
       {0, 0, 0755},
       "it belongs to user 0: set ORVANECLOUD_HOME to a folder of your own",
       true},
      {"a shared home of the user's, 02775, holding a third user's folder",
       {kUser, kUser, 02775},
       {uid, gid, 0755},
       "it belongs to user " + std::to_string(uid) + ": set HALVEX_HOME to a folder of your own"},
      {"a shared home of the user's, 01777, holding a third user's folder",
       {kUser, kUser, 01777},
       {uid, gid, 0755},
       "it belongs to user " + std::to_string(uid) + ": set HALVEX_HOME to a folder of your own"},
      {"a shared home of the user's, 01777, holding a folder of the superuser's",
       {kUser, kUser, 01777},
       {0, 0, 0755},
       "it belongs to user 0: to use it, run: sudo chown -R 65534 " + home.config_dir()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string refusal =
        "cannot write in the folder " + home.config_dir() + ": Permission denied; " + c.remedy;
    ExpiredLoginIn(c.in_home, c.folder, {kUser, kUser, 0600});
    const std::string before = home.ReadConfigText();
    const size_t asked = iam.request_count();
    test::RunOptions user = AsUser();
    if (c.by_orvanecloud_home) user.env.push_back({"ORVANECLOUD_HOME", home.path()});
    auto r = Run(user);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("the login token could not be renewed: " + refusal));
    EXPECT_EQ(home.ReadConfigText(), before);

    ASSERT_EQ(::unlink(home.config_path().c_str()), 0);
    r = Run(user);
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "configuration error: " + refusal + "\n");
    EXPECT_EQ(test::FolderEntries(home.config_dir()), std::vector<std::string>{});
    EXPECT_EQ(OwnershipOf(home.config_dir()), c.folder);
    EXPECT_EQ(iam.request_count(), asked);
  }
  EXPECT_EQ(api.request_count(), 0u);
}

// A user whose HOME was the superuser's 0700 home was told "cannot open the
// folder .../.halvex: Permission denied" and no more. The refusal names
// whose home stops the user and keeps it its owner's.
TEST_F(SaveOwners, AUserInAHomeOfTheSuperusersItMayNotEnterIsToldToUseAFolderOfItsOwn) {
  ExpiredLoginIn({0, 0, 0700}, {0, 0, 0700}, {0, 0, 0600});
  test::RunOptions user = AsUser();
  user.env.push_back({"SSL_CERT_FILE", api.ca_file()});
  const auto r = Run(user);
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "configuration error: cannot open the folder " + home.config_dir() +
                       ": Permission denied; " + home.path() +
                       " belongs to user 0: set HALVEX_HOME to a folder of your own\n");
  EXPECT_EQ(OwnershipOf(home.config_path()), (Ownership{0, 0, 0600}));
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

// A user's first run in a home of the superuser's that it may enter but not
// write in (HOME of the superuser's) was told "cannot create the folder
// .../.halvex: Permission denied" and no more. A user whose own shared
// HALVEX_HOME (02775, 01777) held a third user's `.halvex`, as that user's
// run made it (0700), was told to take it over, and with it that user's
// login. A user whose home held the superuser's `.halvex`, 0755, and
// config.json in it, as an older run of the superuser's left them, was told
// "cannot open .../config.json: Permission denied" and no more, where the
// same folder at 0700 was told to be taken over; so was a user whose own
// config.json lacked the owner's read. Each refusal names whose folder
// stops the user and what to do: the user keeps a folder of their own, takes
// over only one of the superuser's in their home, and changes only their
// own file's mode.
TEST_F(SaveOwners, AUserStoppedOnTheWayToItsLoginIsToldWhatToDo) {
  const auto [uid, gid] = UnknownIds();
  const std::string others_folder = "; " + home.config_dir() + " belongs to user " +
                                    std::to_string(uid) +
                                    ": set HALVEX_HOME to a folder of your own";
  const std::string cannot_open = "cannot open " + home.config_path() + ": Permission denied";
  const std::string take_over = cannot_open + "; " + home.config_dir() +
                                " belongs to user 0: to use it, run: sudo chown -R 65534 " +
                                home.config_dir();
  const std::string give_rights =
      cannot_open + "; to use it, run: chmod u+rw " + home.config_path();
  struct Case {
    const char* name;
    Ownership in_home;
    std::optional<Ownership> folder;  // and config.json, its owner's; none: an empty home
    std::string refusal;
    unsigned file_mode = 0600;  // of config.json
  };
  const Ownership users_home{kUser, kUser, 0700};
  const Case cases[] = {
      {"a first run in a home of the superuser's",
       {0, 0, 0755},
       std::nullopt,
       "cannot create the folder " + home.config_dir() + ": Permission denied; " + home.path() +
           " belongs to user 0: set HALVEX_HOME to a folder of your own"},
      {"a shared home of the user's, 02775, holding a third user's login",
       {kUser, kUser, 02775},
       Ownership{uid, gid, 0700},
       cannot_open + others_folder},
      {"a shared home of the user's, 01777, holding a third user's login",
       {kUser, kUser, 01777},
       Ownership{uid, gid, 0700},
       cannot_open + others_folder},
      {"the user's home holding the superuser's folder, 0700", users_home, Ownership{0, 0, 0700},
       take_over},
      {"the user's home holding the superuser's folder, 0755", users_home, Ownership{0, 0, 0755},
       take_over},
      {"the user's own file, 0000", users_home, Ownership{kUser, kUser, 0700}, give_rights, 0},
      {"the user's own file, 0200", users_home, Ownership{kUser, kUser, 0700}, give_rights, 0200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folder) {
      ExpiredLoginIn(c.in_home, *c.folder, {c.folder->uid, c.folder->gid, c.file_mode});
    } else {
      EmptyHome(c.in_home);
    }
    const std::string before = c.folder ? home.ReadConfigText() : "";
    const auto r = Run(AsUser());
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "configuration error: " + c.refusal + "\n");
    EXPECT_EQ(OwnershipOf(home.path()), c.in_home);
    if (c.folder) {
      EXPECT_EQ(home.ReadConfigText(), before);
      EXPECT_EQ(OwnershipOf(home.config_dir()), *c.folder);
    } else {
      EXPECT_EQ(test::FolderEntries(home.path()), std::vector<std::string>{"ca.pem"})
          << "nothing made in the home";
    }
  }
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::e2e
