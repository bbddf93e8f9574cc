// The trace file of the superuser's commands on a user's home: reached only
// with the rights of whoever named its path, never waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/renewal_fixtures.h"
#include "support/scoped_groups.h"

namespace corvel::e2e {
namespace {

namespace fs = std::filesystem;

struct TraceOnAUsersHome : RenewalOnAUsersHome {
  // Who names the trace path: the user, in their configuration file, or the
  // superuser, in HALVEX_TRACE.
  enum Namer { kUsersFile, kSuperusersVariable };

  // Runs the superuser's command with the trace at `path` as `namer` names it.
  test::RunResult RunTracedAt(const std::string& path, Namer namer) {
    Json doc = config;
    test::RunOptions options = AsSuperuser();
    if (namer == kUsersFile) {
      doc["Trace"] = path;
    } else {
      options.env.push_back({"HALVEX_TRACE", path});
    }
    UsersConfig(home, doc, ".halvex/config.json");
    return Run(options);
  }

  // What the command shows on standard error when the trace cannot be opened.
  static std::string Refused(const std::string& path, const std::string& cause) {
    return "An error occurred when creating log file '" + path + "':\n" + cause + "\n\n";
  }

  RootOnlyFolder root;
};

// The user's configuration file named a root-kept file as the trace, and
// the superuser's command appended lines of the token service's choosing to
// it (the renewal's reason); its own HALVEX_TRACE followed the user's links
// into root's files and folders, and through a dangling one made a file, as
// the user holding the superuser's group 0, in a folder only group 0 may
// write in. Each is refused, and the command goes on with its trace on
// standard error.
TEST_F(TraceOnAUsersHome, APathTheUserChoseReachesNothingTheUserMayNotWrite) {
  test::TempDir group_only;
  ASSERT_EQ(::chmod(group_only.path().c_str(), 0770), 0);
  test::ScopedGroups groups({0});  // which the commands started inherit
  const std::string existing = root.dir.Join("existing");
  const std::string in_home = home.dir().Join("trace.log");
  struct Case {
    const char* name;
    std::string path;
    Namer namer;
    std::function<void()> make;
    std::string cause;
  };
  const std::string users_link_to_roots =
      "the symbolic link " + in_home + " is not followed: it belongs to user 65534, but ";
  const std::string dangling = "the symbolic link " + in_home +
                               " is not followed: it belongs to user 65534 and " +
                               group_only.Join("trace.log") +
                               ", which it points to, does not exist; only that user's "
                               "commands create it";
  const Case cases[] = {
      {"the user's file names a file of the superuser's", existing, kUsersFile, [] {},
       "open " + existing + ": permission denied"},
      {"the user's file names a new file in the superuser's folder", root.dir.Join("new"),
       kUsersFile, [] {}, "open " + root.dir.Join("new") + ": permission denied"},
      {"the superuser's variable names the user's link to a file of the superuser's", in_home,
       kSuperusersVariable, [&] { UsersLink(home, existing, "trace.log"); },
       users_link_to_roots + existing + ", which it points to, belongs to user 0"},
      {"the superuser's variable passes the user's link to the superuser's folder",
       home.dir().Join("logs/trace.log"), kSuperusersVariable,
       [&] { UsersLink(home, root.dir.path(), "logs"); },
       "the symbolic link " + home.dir().Join("logs") +
           " is not followed: it belongs to user 65534, but " + root.dir.path() +
           ", which it points to, belongs to user 0"},
      {"the superuser's variable names the user's dangling link into group 0's folder", in_home,
       kSuperusersVariable, [&] { UsersLink(home, group_only.Join("trace.log"), "trace.log"); },
       dangling},
      {"the user's file names the user's dangling link into group 0's folder", in_home, kUsersFile,
       [&] { UsersLink(home, group_only.Join("trace.log"), "trace.log"); },
       "cannot open " + group_only.Join("trace.log") + ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    auto r = RunTracedAt(c.path, c.namer);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_TRUE(r.err.starts_with(Refused(c.path, c.cause))) << r.err;
    root.ExpectUntouched();
    EXPECT_EQ(test::FolderEntries(group_only.path()), std::vector<std::string>{});
    fs::remove_all(home.dir().Join("logs"));
    fs::remove(in_home);
  }
}

// A FIFO of the user's as the trace, full and held open: the superuser's
// command waited on it for ever. What does not fit is lost.
TEST_F(TraceOnAUsersHome, AFullFifoIsNeverWaitedOn) {
  const std::string fifo = home.dir().Join("trace.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::chown(fifo.c_str(), kUser, kUser), 0);
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const std::string block(4096, 'x');
  while (::write(held, block.data(), block.size()) > 0) {
  }
  for (const Namer namer : {kUsersFile, kSuperusersVariable}) {
    SCOPED_TRACE(namer == kUsersFile ? "named by the user" : "named by the superuser");
    auto r = RunTracedAt(fifo, namer);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
  }
  ::close(held);
}

// What worked stays: a trace the user names in their own home is made as
// the user, 0600; standard error and /dev/null are written as before,
// whoever names them.
TEST_F(TraceOnAUsersHome, TheUsersOwnTraceAndTheStandardStreamsAreWritten) {
  const std::string in_home = home.dir().Join("trace.log");
  auto r = RunTracedAt(in_home, kUsersFile);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(OwnerOf(in_home), (std::pair<unsigned, unsigned>{kUser, kUser}));
  EXPECT_EQ(home.dir().Mode("trace.log"), 0600);
  EXPECT_NE(home.dir().ReadFile("trace.log"), "");

  for (const Namer namer : {kUsersFile, kSuperusersVariable}) {
    SCOPED_TRACE(namer == kUsersFile ? "named by the user" : "named by the superuser");
    r = RunTracedAt("/dev/stderr", namer);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, home.dir().ReadFile("trace.log")) << "the same lines as in the file";
    r = RunTracedAt("/dev/null", namer);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.err, "");
  }
}

// A setting that names standard error itself, with standard error on a
// file, took the file's lock for each block, waiting up to 10 seconds for
// it: each command waited that long for whoever held it (a wrapper, `flock
// log cmd 2>>log`; another user who may read a 0644 log; anyone at all on
// /dev/null). It is written as standard error alone is, while another
// process holds the lock throughout, and whole.
TEST_F(TraceOnAUsersHome, StandardErrorNamedItselfWaitsForNoHolderOfItsFilesLock) {
  constexpr auto kLockWait = std::chrono::seconds(10);  // a wait for the lock takes that long
  test::TempDir logs;
  ASSERT_EQ(::chmod(logs.path().c_str(), 0755), 0);
  // A null device of its own: while this test held the lock of /dev/null,
  // it would hold up every process on the machine that takes it.
  ASSERT_EQ(::mknod(logs.Join("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  ASSERT_EQ(::chmod(logs.Join("null").c_str(), 0666), 0);
  // What the command traces, to a file of its own.
  ASSERT_EQ(RunTracedAt(logs.Join("own.log"), kSuperusersVariable).exit_code, 0);
  const std::string trace = logs.ReadFile("own.log");
  ASSERT_NE(trace, "");
  struct Case {
    const char* name;
    std::string setting;
    std::string err;  // the file in `logs` that standard error is appended to
    bool as_user;     // run as the user, the file being the superuser's, mode 0644
  };
  const Case cases[] = {
      {"/dev/stderr on a file", "/dev/stderr", "log", false},
      {"/proc/self/fd/2 on a file", "/proc/self/fd/2", "log", false},
      {"/dev/stderr on a null device", "/dev/stderr", "null", false},
      {"/proc/self/fd/2 on a null device", "/proc/self/fd/2", "null", false},
      {"/dev/stderr on the superuser's log, as the user", "/dev/stderr", "log", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.WriteFile("log", "", 0644);
    UsersConfig(home, config, ".halvex/config.json");
    test::RunOptions options = c.as_user ? AsUser() : AsSuperuser();
    options.env.push_back({"HALVEX_TRACE", c.setting});
    options.err_file = logs.Join(c.err);
    const int holder = ::open(options.err_file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    const test::RunResult r = Run(options);
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(holder);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_LT(took, kLockWait) << "waited for the lock";
    if (c.err == "log") {
      EXPECT_EQ(logs.ReadFile("log"), trace);
    }
  }
}

// A config.json of the superuser's was followed as this process wherever it
// lay: also in the user's configuration folder, where the user may replace
// it, and also at mode 0666, which anyone may write. Its Trace, the user's
// choice then, made the superuser's command append to a file of the
// superuser's. Such a file is followed as the one other user who could have
// written it, and not at all where more than one could.
TEST_F(TraceOnAUsersHome, ASuperusersFileInTheUsersFolderIsFollowedOnlyAsWhoeverCouldWriteIt) {
  const std::string existing = root.dir.Join("existing");
  struct Case {
    unsigned mode;
    std::string cause;
  };
  const Case cases[] = {
      {0600, "open " + existing + ": permission denied"},
      {0666, "the configuration file " + home.config_path() +
                 " that names it may be written by its group and every other user (mode 0666), so "
                 "more than one user may have chosen the path, and this command can act as only "
                 "one; to have it followed, run: chmod go-w " +
                 home.config_path()},
  };
  Json doc = config;
  doc["Trace"] = existing;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "the superuser's config.json, mode " << std::oct << c.mode);
    fs::remove(home.config_path());
    home.WriteConfig(doc);
    ASSERT_EQ(::chmod(home.config_path().c_str(), c.mode), 0);
    auto r = Run(AsSuperuser());
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, listing);
    EXPECT_TRUE(r.err.starts_with(Refused(existing, c.cause))) << r.err;
    root.ExpectUntouched();
  }
}

// The superuser's HALVEX_TRACE named the user's link to /proc/<pid>/fd/10 of
// a process of the user's, which flipped that descriptor (dup2) between a
// file of its own and an O_PATH hold of a file of the superuser's (O_PATH
// needs no right on the file). The link was judged by what it reached when
// the trace was found, and followed again when it was opened: the
// superuser's command appended to the superuser's file in 74 and 90 of 300
// runs with the sanitizers. What is judged is what is opened.
TEST_F(TraceOnAUsersHome, AProcessLinkFlippedMeanwhileOpensOnlyTheFileJudged) {
  const RootOnlyFolder secret(0600);
  const std::string roots_file = secret.dir.Join("existing");
  const std::string own = home.dir().Join("own.log");
  home.dir().WriteFile("own.log", "", 0600);
  ASSERT_EQ(::chown(own.c_str(), kUser, kUser), 0);
  const auto flipper = UsersProcess([&](const std::function<void()>& ready) {
    const int mine = ::open(own.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int roots = ::open(roots_file.c_str(), O_PATH | O_CLOEXEC);
    if (mine < 0 || roots < 0) return;
    ready();
    bool flipped = false;
    RepeatWithPauses([&] { (void)::dup2((flipped = !flipped) ? roots : mine, 10); });
  });
  ASSERT_NE(flipper, nullptr) << "the user's process could not hold both files";
  UsersLink(home, "/proc/" + std::to_string(flipper->pid()) + "/fd/10", "trace.log");

  // A valid login, and a command whose request the trace holds: each run
  // writes to the trace, and none waits after a renewal.
  Json doc = config;
  doc["IAMToken"] = "Bearer " + test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  UsersConfig(home, doc, ".halvex/config.json");
  api.On("GET", "/v1/regions", test::FakeResponse::Json(200, R"({"regions":[]})"));
  test::RunOptions traced = AsSuperuser();
  traced.args = {"regions"};
  traced.env.push_back({"HALVEX_TRACE", home.dir().Join("trace.log")});
  const int commands = RunWithin({30, 300, std::chrono::seconds(40)}, [&](int i) {
    SCOPED_TRACE(testing::Message() << "run " << i);
    const test::RunResult r = Run(traced);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, "Listing regions under account Test Account as user user@example.com...\n" +
                         Tabulate({{"Name", "Endpoint", "Status"}}));
    secret.ExpectUntouched();
    return !HasFailure();
  });
  RecordProperty("commands", commands);
}

// Acting as the user whose file names the trace took the file's group as
// well as its owner: in the user's configuration folder, setgid and of
// group disk, the user's config.json is of group disk, and the superuser's
// command appended to a file of that group's, in a folder of that group's,
// that the user itself cannot reach. Acting as a user takes that user's own
// groups, never a file's.
TEST_F(TraceOnAUsersHome, ActingAsTheUserTakesTheUsersOwnGroupsNeverTheGroupOfItsFile) {
  constexpr unsigned kDisk = 6;
  test::TempDir groups_folder;
  const std::string groups_file = groups_folder.Join("trace.log");
  groups_folder.WriteFile("trace.log", "the group's own\n", 0660);
  for (const std::string& path : {groups_folder.path(), groups_file}) {
    ASSERT_EQ(::chown(path.c_str(), 0, kDisk), 0);
  }
  ASSERT_EQ(::chmod(groups_folder.path().c_str(), 0750), 0);
  ASSERT_EQ(test::AsPlainUser([&] {
              const int fd = ::open(groups_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
              return fd < 0 ? std::string(std::strerror(errno)) : "opened";
            }),
            std::strerror(EACCES))
      << "the user itself reaches the group's file";

  Json doc = config;
  doc["Trace"] = groups_file;
  UsersConfig(home, doc, ".halvex/config.json");
  for (const std::string& path : {home.config_dir(), home.config_path()}) {
    ASSERT_EQ(::chown(path.c_str(), kUser, kDisk), 0);
  }
  ASSERT_EQ(::chmod(home.config_dir().c_str(), 02700), 0);
  auto r = Run(AsSuperuser());
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, listing);
  EXPECT_TRUE(
      r.err.starts_with("An error occurred when creating log file '" + groups_file + "':\n"))
      << r.err;
  EXPECT_EQ(groups_folder.ReadFile("trace.log"), "the group's own\n");
  EXPECT_EQ(OwnerOf(groups_file), (std::pair<unsigned, unsigned>{0, kDisk}));
  EXPECT_EQ(groups_folder.Mode("trace.log"), 0660);
  EXPECT_EQ(test::FolderEntries(groups_folder.path()), std::vector<std::string>{"trace.log"});
}

}  // namespace
}  // namespace corvel::e2e
