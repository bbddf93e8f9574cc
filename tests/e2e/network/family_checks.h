// Checks that every network family's commands share: operand checks, error
// tables and the delete confirmation, each run as one table of cases.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {

class FamilyE2E : public NetworkE2E {
 protected:
  using Operands = std::vector<std::string>;

  struct CheckCase {
    std::vector<std::string> args;
    std::string message;
  };

  // Each command line fails its operand or flag check: "FAILED" and the
  // message, status 1, no request. The login is broken first, so a check
  // that came after the token would show the login failure instead.
  void ExpectChecksFail(const std::vector<CheckCase>& cases) {
    home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
    for (const auto& c : cases) {
      auto r = Run(c.args);
      EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
      EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
    }
    EXPECT_EQ(api.request_count(), 0u);
  }

  // Every API call answers with the error document: each command line (run
  // with --json, so no progress line) prints the error table with status 2;
  // the forced delete prints its progress line first.
  void ExpectErrorTables(const std::vector<std::vector<std::string>>& json_commands,
                         const std::vector<std::string>& forced_delete,
                         const std::string& delete_progress) {
    api.SetDefault(test::FakeResponse::Json(404, ErrorDocument()));
    for (const auto& args : json_commands) {
      auto r = Run(args);
      EXPECT_EQ(r.exit_code, 2) << args[0] << r.Describe();
      EXPECT_EQ(r.out, ErrorTable()) << args[0];
    }
    auto d = Run(forced_delete);
    EXPECT_EQ(d.exit_code, 2) << d.Describe();
    EXPECT_EQ(d.out, Progress(delete_progress) + ErrorTable());
  }

  // The delete of `id` by `command` at `path`: answered no (status 0,
  // "Aborted.", no request), not at all (status 1, the reading error), yes
  // (progress line, request, "OK" and `closing`), and forced (no question).
  void ExpectDeleteRoad(const std::string& command, const std::string& id, const std::string& path,
                        const std::string& question, const std::string& progress,
                        const std::string& closing) {
    ExpectDeleteRoad(command, Operands{id}, path, question, progress, closing);
  }
  // As above for a command of several operands.
  void ExpectDeleteRoad(const std::string& command, const Operands& operands,
                        const std::string& path, const std::string& question,
                        const std::string& progress, const std::string& closing) {
    api.On("DELETE", path, test::FakeResponse::Text(204, ""));
    std::vector<std::string> args = {command};
    args.insert(args.end(), operands.begin(), operands.end());
    const std::string asked = question + "> ";
    auto no = Run(args, std::string("n\n"));
    EXPECT_EQ(no.exit_code, 0) << no.Describe();
    EXPECT_EQ(no.out, asked + "n\nAborted.\n");

    auto none = Run(args);
    EXPECT_EQ(none.exit_code, 1) << none.Describe();
    EXPECT_EQ(none.err, "Could not read from input: EOF\n");
    EXPECT_EQ(api.request_count(), 0u);

    auto yes = Run(args, std::string("y\n"));
    ASSERT_EQ(yes.exit_code, 0) << yes.Describe();
    EXPECT_EQ(yes.out, asked + "y\n" + Progress(progress) + "OK\n" + closing + "\n");
    ExpectRequest(OnlyRequest(), "DELETE", path);

    api.ClearRecords();
    args.insert(args.begin() + 1, "-f");
    auto forced = Run(args);
    ASSERT_EQ(forced.exit_code, 0) << forced.Describe();
    EXPECT_EQ(forced.out, Progress(progress) + "OK\n" + closing + "\n");
    ExpectRequest(OnlyRequest(), "DELETE", path);
  }
};

}  // namespace corvel::e2e
