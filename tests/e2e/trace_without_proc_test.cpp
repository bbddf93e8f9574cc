// The trace file where the process file system cannot show a process its own
// descriptors (a chroot, a build sandbox, a minimal container).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

struct TraceFile : SharedRenewal {};

// Without /proc, the first run made the trace file, and every later one
// said "An error occurred when creating log file '<home>/trace.log': open
// <home>/trace.log: no such file or directory" and traced to standard
// error: the file found was reopened through /proc/self/fd/<n>. Each run
// appends to it now.
//
// The command's own /proc/self/fd is hidden (an empty folder mounted over
// it), not the whole of /proc: the sanitizers of the test build read their
// options from /proc/self/environ, and the leak check, at exit, fails
// without /proc/<pid>/task.
TEST_F(TraceFile, AnExistingOneIsAppendedToWithoutTheProcessFileSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount";
  // A valid login, and a command whose request the trace holds.
  config["IAMToken"] =
      "Bearer " + test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  home.WriteConfig(config);
  api.On("GET", "/v1/regions", test::FakeResponse::Json(200, R"({"regions":[]})"));
  const std::string trace = home.dir().Join("trace.log");
  test::RunOptions o = Options();
  o.args = {"regions"};
  o.env.push_back({"HALVEX_TRACE", trace});
  o.mounts = {{test::RunOptions::MountChange::kEmptyFolder, "/proc/self/fd"}};
  std::string before;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    const auto r = test::RunCorvel(o);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, "Listing regions under account Test Account as user user@example.com...\n" +
                         Tabulate({{"Name", "Endpoint", "Status"}}));
    EXPECT_EQ(r.err.find("An error occurred when creating log file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err, "") << "traced to the file alone";
    std::string after;
    ASSERT_TRUE(test::ReadWholeFile(trace, &after));
    EXPECT_GT(after.size(), before.size());
    EXPECT_TRUE(after.starts_with(before)) << "appended to";
    before = after;
  }
  EXPECT_EQ(api.request_count(), 3u);
  EXPECT_EQ(iam.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::e2e
