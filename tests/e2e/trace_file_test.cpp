// The trace file of the superuser's commands on a user's home: reached only
// with the rights of whoever named its path, never waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace corvel::e2e
