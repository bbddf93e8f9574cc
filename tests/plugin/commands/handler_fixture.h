// The fixture of the in-process handler tests: runs a command through the
// dispatch table, looks at the requests the fake got, and walks the road of a
// confirmed delete.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "plugin/commands/in_process.h"

namespace corvel::test {

class InProcessHandlers : public ::testing::Test {
 protected:
  RunResult Run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
    return w.Run(std::move(args), std::move(input));
  }

  // A progress line of the test home's account and user.
  static std::string Progress(const std::string& head) {
    return head + " under account Test Account as user ops@example.com...\n";
  }

  // The requests the fake got since the last look, then forgets them.
  std::vector<RecordedRequest> Requests() {
    auto all = w.api.requests();
    w.api.ClearRecords();
    return all;
  }

  // The one request since the last look: method, raw target, token and body
  // (a JSON body goes out compact, followed by one line feed).
  void ExpectOnlyRequest(const std::string& method, const std::string& target,
                         const std::string& json_body = "") {
    auto all = Requests();
    ASSERT_EQ(all.size(), 1u) << method << " " << target;
    EXPECT_EQ(all[0].method, method);
    EXPECT_EQ(all[0].target, target);
    EXPECT_EQ(all[0].Header("X-Auth-Token"), w.token);
    EXPECT_EQ(all[0].body, json_body.empty() ? "" : json_body + "\n");
  }

  // The delete road of `args` (without -f) at `path`: answered no (status 0,
  // "Aborted.", no request), not at all (status 1, the reading error), yes
  // (progress, request, "OK" and `closing`) and, for a command that declares
  // the force flag, forced (no question).
  void ExpectDeleteRoad(const std::vector<std::string>& args, const std::string& path,
                        const std::string& question, const std::string& progress,
                        const std::string& closing, bool forceable = true) {
    w.api.On("DELETE", path, FakeResponse::Text(204, ""));
    const std::string asked = question + "> ";
    auto no = Run(args, "n\n");
    EXPECT_EQ(no.exit_code, 0) << no.Describe();
    EXPECT_EQ(no.out, asked + "n\nAborted.\n");
    auto none = Run(args);
    EXPECT_EQ(none.exit_code, 1) << none.Describe();
    EXPECT_EQ(none.err, "Could not read from input: EOF\n");
    EXPECT_TRUE(Requests().empty());

    auto yes = Run(args, "Y\n");
    EXPECT_EQ(yes.exit_code, 0) << yes.Describe();
    EXPECT_EQ(yes.out, asked + "Y\n" + Progress(progress) + "OK\n" + closing + "\n");
    ExpectOnlyRequest("DELETE", path);
    if (!forceable) return;

    for (const char* force : {"-f", "--force"}) {
      std::vector<std::string> forced = args;
      forced.insert(forced.begin() + 1, force);
      auto f = Run(forced);
      EXPECT_EQ(f.exit_code, 0) << f.Describe();
      EXPECT_EQ(f.out, Progress(progress) + "OK\n" + closing + "\n");
      ExpectOnlyRequest("DELETE", path);
    }
  }

  // A command line and the message of the check it fails.
  struct Check {
    std::vector<std::string> args;
    std::string message;
  };
  // Each line fails its check: "FAILED", the message, status 1, and no
  // request. The login is broken first, so a check made after the token was
  // read would show the login's failure instead.
  void ExpectChecksFail(std::span<const Check> checks) {
    w.home.WriteConfig(TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
    for (const auto& c : checks) {
      auto r = Run(c.args);
      EXPECT_EQ(r.exit_code, 1) << c.args[0] << " " << c.message << r.Describe();
      EXPECT_EQ(r.out, "FAILED\n" + c.message + "\n\n") << c.args[0];
    }
    EXPECT_TRUE(Requests().empty());
  }

  // A command line and the line its output begins with.
  struct Opening {
    std::vector<std::string> args;
    std::string line;
  };
  // Each line succeeds and its output begins with its line.
  void ExpectOpenings(std::span<const Opening> openings) {
    for (const auto& o : openings) {
      auto r = Run(o.args);
      EXPECT_EQ(r.exit_code, 0) << o.args[0] << r.Describe();
      EXPECT_TRUE(r.out.starts_with(o.line)) << o.args[0] << "\n" << r.out;
    }
  }

  InProcessWorld w;
};

}  // namespace corvel::test
