// The process runner: output, status, input, environment and the time bound.
#include "support/process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <iterator>

#include "support/temp_dir.h"

namespace corvel::test {
namespace {

using std::chrono::milliseconds;

RunResult Shell(const std::string& script, RunOptions options = {}) {
  options.args = {"-c", script};
  return RunProgram("/bin/sh", options);
}

TEST(RunProgram, ReturnsBothStreamsAndTheExitStatus) {
  RunResult r = Shell("printf out; printf err >&2; exit 3");
  EXPECT_EQ(r.out, "out");
  EXPECT_EQ(r.err, "err");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timed_out);
}

TEST(RunProgram, PassesArgumentsUnchanged) {
  RunOptions o;
  o.args = {"-c", "printf '[%s]' \"$@\"", "sh", "a b", "", "--json", "$HOME"};
  RunResult r = RunProgram("/bin/sh", o);
  EXPECT_EQ(r.out, "[a b][][--json][$HOME]");
}

TEST(RunProgram, StandardInputVariants) {
  struct Case {
    std::string name;
    std::optional<std::string> data;
    bool close;
    std::string out;
  };
  const Case cases[] = {
      {"bytes", std::string("y\nrest"), false, "y\nrest"},
      {"empty", std::nullopt, false, ""},
      {"closed", std::nullopt, true, "closed"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.stdin_data = c.data;
    o.close_stdin = c.close;
    RunResult r = Shell("cat 2>/dev/null || printf closed", o);
    EXPECT_EQ(r.out, c.out) << c.name << "\n" << r.Describe();
  }
}

TEST(RunProgram, BigOutputAndInputDoNotDeadlock) {
  RunOptions o;
  o.stdin_data = std::string(3 << 20, 'x');
  // Echoes 3 MiB back on both streams while input is still arriving.
  RunResult r = Shell("tee /dev/stderr", o);
  EXPECT_EQ(r.exit_code, 0) << r.err.size();
  EXPECT_EQ(r.out.size(), 3u << 20);
  EXPECT_EQ(r.err.size(), 3u << 20);
}

TEST(RunProgram, EnvironmentHoldsOnlyPathAndWhatTheTestSets) {
  ::setenv("CORVEL_TEST_LEAK", "1", 1);
  RunOptions o;
  o.env = {{"HALVEX_HOME", "/tmp/h"}, {"PATH", "/usr/bin:/bin"}};
  RunResult r = RunProgram("/usr/bin/env", o);
  ::unsetenv("CORVEL_TEST_LEAK");
  EXPECT_NE(r.out.find("HALVEX_HOME=/tmp/h\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PATH=/usr/bin:/bin\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("CORVEL_TEST_LEAK"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("HOME=/"), r.out.find("HALVEX_HOME=/") + 7) << "no HOME of its own:\n"
                                                                   << r.out;
}

TEST(RunProgram, KillsAChildThatOverrunsItsTime) {
  RunOptions o;
  o.time_limit = milliseconds(300);
  RunResult r = Shell("printf started; exec sleep 30", o);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.signal, 9);
  EXPECT_EQ(r.exit_code, -1);
  EXPECT_EQ(r.out, "started");
  EXPECT_NE(r.Describe().find("timed out"), std::string::npos);
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
  RunResult r = RunProgram("/nonexistent/corvel", {});
  EXPECT_NE(r.start_error.find("/nonexistent/corvel"), std::string::npos) << r.start_error;
  EXPECT_EQ(r.exit_code, 127);
}

TEST(RunProgram, RunsInTheGivenFolder) {
  RunOptions o;
  o.cwd = "/tmp";
  EXPECT_EQ(Shell("pwd", o).out, "/tmp\n");
}

// A test that sends a signal expects its default action, however the suite
// was started: `nohup ctest` left SIGHUP ignored in every program, and a
// SIGHUP sent to end one did nothing. Only the signals asked for start ignored.
TEST(RunProgram, StartsEverySignalWithItsDefaultActionButThoseAskedIgnored) {
  const int ours[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
  struct sigaction before[std::size(ours)];
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (size_t i = 0; i < std::size(ours); ++i)
    ASSERT_EQ(::sigaction(ours[i], &ignore, &before[i]), 0);
  struct Case {
    std::vector<int> ignored;
    const char* mask;  // bit n-1 stands for signal n
  };
  const Case cases[] = {{{}, "0000000000000000"},
                        {{SIGHUP}, "0000000000000001"},
                        {{SIGHUP, SIGTERM}, "0000000000004001"}};
  for (const Case& c : cases) {
    RunOptions o;
    o.args = {"^SigIgn:", "/proc/self/status"};
    o.ignored_signals = c.ignored;
    const RunResult r = RunProgram("/bin/grep", o);
    EXPECT_EQ(r.out, std::string("SigIgn:\t") + c.mask + "\n") << r.Describe();
  }
  for (size_t i = 0; i < std::size(ours); ++i) ::sigaction(ours[i], &before[i], nullptr);
}

// Each flock of the child waits for the test, which sees the file and the
// operation and may change the file or end the child meanwhile.
TEST(RunProgram, AChildsFlockWaitsUntilTheTestLetsItGo) {
  TempDir dir;
  dir.WriteFile("locked", "");
  for (const bool end_it : {false, true}) {
    SCOPED_TRACE(end_it ? "ended during the wait" : "let go");
    std::vector<std::string> seen;
    RunOptions o;
    o.args = {"-x", dir.Join("locked"), "-c", "printf locked"};
    o.at_flock = [&](int pid, int fd, int operation) {
      std::error_code error;
      seen.push_back(std::filesystem::read_symlink(
                         "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
                         .string() +
                     (operation == LOCK_EX ? " LOCK_EX" : " another operation"));
      if (end_it) ::kill(pid, SIGTERM);
    };
    const RunResult r = RunProgram("/usr/bin/flock", o);
    EXPECT_EQ(seen, std::vector<std::string>{dir.Join("locked") + " LOCK_EX"});
    if (end_it) {
      EXPECT_EQ(r.signal, SIGTERM) << r.Describe();
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, "locked");
    }
  }
}

// Standard error appended to a file opened before the child takes its user,
// which that user may not open, as a superuser's shell leads it (`2>>log`)
// for a command it runs as another user.
TEST(RunProgram, AChildsStandardErrorIsAppendedToTheFileGiven) {
  TempDir dir;
  dir.WriteFile("log", "before\n", 0600);
  RunOptions o;
  o.args = {"-c", "echo out; echo err >&2"};
  o.err_file = dir.Join("log");
  if (::geteuid() == 0) o.user = RunOptions::User{kPlainUser, kPlainUser};
  const RunResult r = RunProgram("/bin/sh", o);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.ReadFile("log"), "before\nerr\n");
}

// The set-ups of a superuser's child: its groups as another user, the
// capabilities it starts without, and the mounts it alone sees.
TEST(RunProgram, AChildAsAnotherUserTakesTheGroupsGiven) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a child as another user";
  // Sorted, as the kernel shows them.
  for (const std::vector<unsigned>& groups : {std::vector<unsigned>{}, {6, 4322}}) {
    RunOptions o;
    o.user = RunOptions::User{kPlainUser, kPlainUser, groups};
    std::string expected = "65534 65534 [";
    for (const unsigned group : groups) expected += std::to_string(group) + " ";
    expected += "]";
    EXPECT_EQ(Shell("printf '%s %s [' \"$(id -u)\" \"$(id -g)\"; "
                    "for g in $(grep ^Groups: /proc/self/status | cut -f2); do printf '%s ' $g; "
                    "done; printf ']'",
                    o)
                  .out,
              expected);
  }
}

TEST(RunProgram, ASuperusersChildStartsWithoutTheCapabilitiesDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can drop a capability of its child";
  // The child's capability sets, "<effective> <bounding>" in hexadecimal.
  auto sets = [](const RunOptions& o) {
    return std::array<unsigned long long, 2>{
        std::stoull(Shell("grep ^CapEff: /proc/self/status | cut -f2", o).out, nullptr, 16),
        std::stoull(Shell("grep ^CapBnd: /proc/self/status | cut -f2", o).out, nullptr, 16)};
  };
  const unsigned long long chown = 1ull << CAP_CHOWN, setuid = 1ull << CAP_SETUID,
                           setgid = 1ull << CAP_SETGID;
  for (const unsigned long long bits : sets({})) {
    EXPECT_EQ(bits & (chown | setuid | setgid), chown | setuid | setgid);
  }
  RunOptions o;
  o.dropped_capabilities = {CAP_CHOWN, CAP_SETUID};
  for (const unsigned long long bits : sets(o)) {
    EXPECT_EQ(bits & (chown | setuid | setgid), setgid);
  }
}

TEST(RunProgram, AChildsMountsAreItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can change a child's mounts";
  TempDir dir;
  dir.WriteFile("covered", "under");
  dir.WriteFile("cover", "over");
  RunOptions o;
  o.mounts = {{RunOptions::MountChange::kBind, dir.Join("covered"), dir.Join("cover")}};
  const std::string script = "cat " + dir.Join("covered") + "; printf ' '; printf new >> " +
                             dir.Join("covered") + " 2>/dev/null && printf written";
  RunResult r = Shell(script, o);
  EXPECT_EQ(r.out, "over written") << r.Describe();
  EXPECT_EQ(dir.ReadFile("cover"), "overnew");
  EXPECT_EQ(dir.ReadFile("covered"), "under") << "bound in the child alone";

  o.mounts[0].kind = RunOptions::MountChange::kBindReadOnly;
  r = Shell(script, o);
  EXPECT_EQ(r.out, "overnew ") << r.Describe();
  EXPECT_EQ(dir.ReadFile("cover"), "overnew");

  // The program's own descriptors hidden: it keeps the child's process id.
  RunOptions listing;
  listing.args = {"-A", "/proc/self/fd"};
  EXPECT_NE(RunProgram("/bin/ls", listing).out, "");
  listing.mounts = {{RunOptions::MountChange::kEmptyFolder, "/proc/self/fd"}};
  r = RunProgram("/bin/ls", listing);
  EXPECT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, "");

  o.mounts = {{RunOptions::MountChange::kDetach, "/proc"}};
  EXPECT_EQ(Shell("test -e /proc/self || printf gone", o).out, "gone");
  EXPECT_EQ(Shell("test -e /proc/self && printf here").out, "here");
}

// A check that failed in a test's child process was lost with it: it fails
// the test, and the child gives nothing. The child ends without running the
// exit handlers that it shares with the test process.
TEST(RunForked, AChildThatFailsACheckFailsItsTest) {
  EXPECT_EQ(RunForked(
                "the child", [] { return true; }, [] { return std::string("done"); }),
            "done");
  std::string given = "unset";
  EXPECT_NONFATAL_FAILURE(given = RunForked(
                              "the child", [] { return true; },
                              [] {
                                EXPECT_EQ(1, 2) << "checked in the child";
                                return std::string("done");
                              }),
                          "the child failed a check");
  EXPECT_EQ(given, "");
  EXPECT_NONFATAL_FAILURE(
      given = RunForked(
          "the child", [] { return false; }, [] { return std::string("done"); }),
      "the child could not be set up");
  EXPECT_EQ(RunForked(
                "the child", [] { return true; },
                [] {
                  std::atexit([] { ::_exit(3); });
                  return std::string("done");
                }),
            "done");
}

#ifdef CORVEL_SANITIZER_REPORT
// A leak in a test's child went unseen, the child ending without the leak
// check that ends a program.
TEST(RunForked, AChildThatLeaksFailsItsTest) {
  std::string given = "unset";
  EXPECT_NONFATAL_FAILURE(given = RunForked(
                              "the child", [] { return true; },
                              [] {
                                int* lost = new int[4];
                                lost[0] = 1;
                                const std::string text(1, static_cast<char>('0' + lost[0]));
                                lost = nullptr;
                                return text;
                              }),
                          "the child made a sanitizer report");
  EXPECT_EQ(given, "");
}

// A report on a path that fails anyway (status 1 expected) must still fail
// the test: the report ends the child with the sanitizer status, under the
// suite's options and under the compiled-in defaults alone.
TEST(RunProgram, AChildWithASanitizerReportFailsItsTest) {
  for (const char* kind : {"leak", "heap-overflow", "use-after-free", "signed-overflow", "null"}) {
    for (bool defaults_alone : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (defaults_alone ? ", compiled-in defaults" : ", options"));
      RunOptions o;
      o.args = {kind};
      if (defaults_alone) {
        o.env = {{"ASAN_OPTIONS", ""}, {"UBSAN_OPTIONS", ""}, {"LSAN_OPTIONS", ""}};
      }
      RunResult r;
      EXPECT_NONFATAL_FAILURE(r = RunProgram(CORVEL_SANITIZER_REPORT, o),
                              "reported a sanitizer error");
      EXPECT_EQ(r.exit_code, CORVEL_SANITIZER_EXITCODE) << r.Describe();
      EXPECT_TRUE(SanitizerReported(r));
    }
  }
}

TEST(RunProgram, AChildWithoutAReportPassesWhateverItsStatus) {
  RunResult r = RunProgram(CORVEL_SANITIZER_REPORT, {});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.err, "FAILED\n");
  EXPECT_FALSE(SanitizerReported(r));
}
#endif

}  // namespace
}  // namespace corvel::test
