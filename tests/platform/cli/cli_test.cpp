// The command-line framework: parsing, help, dispatch and exit statuses.
#include "platform/cli/cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvel::platform::cli {
namespace {

// Records what the vpc action saw, so a test can check the parse after Run returns. ran stays
// false whenever dispatch never reaches the action.
struct Seen {
  bool ran = false;
  std::vector<std::string> args;
  std::string name;
  bool json = false;
  bool force = false;
  int64_t port = 0;
  std::vector<std::string> groups;
  size_t num_flags = 0;
};

// Builds an app with two commands. vpc copies its context into seen and returns result as its
// outcome; zones has no flags and a null action. help_name "corvel" differs from app.name, and the
// help texts show where each one appears. "force, f" declares a long name with a short alias, so
// IsSet("f") tests the same flag as "--force".
App TestApp(Seen& seen, std::optional<ActionError> result = std::nullopt) {
  App app;
  app.name = "halvex quarn";
  app.version = "0.1.3";
  app.help_name = "corvel";
  Command vpc{"vpc",
              "${COMMAND_NAME} cv vpc VPC_ID",
              "View details of a VPC",
              "VPCs",
              {{"json", "Format output in JSON", FlagKind::Bool},
               {"force, f", "Force the operation without confirmation", FlagKind::Bool},
               {"name", "Name of the VPC", FlagKind::String},
               {"port-min", "The minimum port", FlagKind::Int64},
               {"security-groups", "Security groups", FlagKind::StringList}},
              [&seen, result](const Context& c) {
                seen.ran = true;
                seen.args = c.Args();
                seen.name = c.String("name");
                seen.json = c.Bool("json");
                seen.force = c.IsSet("f");
                seen.port = c.Int("port-min");
                seen.groups = c.StringSlice("security-groups");
                seen.num_flags = c.NumFlags();
                return result;
              }};
  Command zones{"zones", "${COMMAND_NAME} cv zones REGION_NAME", "List zones", "Geography", {},
                nullptr};
  app.commands = {vpc, zones};
  return app;
}

struct RunResult {
  int status;
  std::string out, err;
};

// Puts a program name in front as argv[0], so tests pass only the arguments after it, and captures
// both output streams.
RunResult RunApp(const App& app, std::vector<std::string> args) {
  args.insert(args.begin(), "quarn");
  std::ostringstream out, err;
  int status = Run(app, args, out, err);
  return {status, out.str(), err.str()};
}

// Flags may come before or after operands and take one dash or two. A value follows after a blank
// or after "=", and only the first "=" splits, so "--name=a=b" gives "a=b". An Int64 flag takes
// "-5" as its value. "--" ends flag parsing and a lone "-" is an operand. A flag that needs a
// value takes the next argument even when it starts with dashes, as with "--name --json".
TEST(CliParse, FlagsBeforeOrAfterOperandsWithOneOrTwoDashes) {
  struct Case {
    std::vector<std::string> line;
    std::vector<std::string> args;
    std::string name;
    bool json, force;
    int64_t port;
  };
  const Case cases[] = {
      {{"vpc", "id1", "--json"}, {"id1"}, "", true, false, 0},
      {{"vpc", "-json", "id1"}, {"id1"}, "", true, false, 0},
      {{"vpc", "id1", "--name", "web", "-f"}, {"id1"}, "web", false, true, 0},
      {{"vpc", "--name=a=b", "id1", "--force"}, {"id1"}, "a=b", false, true, 0},
      {{"vpc", "id1", "--port-min", "-5"}, {"id1"}, "", false, false, -5},
      {{"vpc", "--json=false", "a", "b"}, {"a", "b"}, "", false, false, 0},
      {{"vpc", "--", "--json", "x"}, {"--json", "x"}, "", false, false, 0},
      {{"vpc", "-", "--name", "--json"}, {"-"}, "--json", false, false, 0},
  };
  for (const auto& c : cases) {
    Seen seen;
    auto r = RunApp(TestApp(seen), c.line);
    // Labels any failure with the last argument of the row.
    SCOPED_TRACE(c.line.back());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(seen.ran);
    EXPECT_EQ(seen.args, c.args);
    EXPECT_EQ(seen.name, c.name);
    EXPECT_EQ(seen.json, c.json);
    EXPECT_EQ(seen.force, c.force);
    EXPECT_EQ(seen.port, c.port);
  }
}

// Each use of a list flag adds its value in order. NumFlags counts distinct flags, so two uses of
// security-groups count once.
TEST(CliParse, ListFlagCollectsEveryValueAndFlagsAreCounted) {
  Seen seen;
  auto r = RunApp(TestApp(seen), {"vpc", "--security-groups", "a", "x", "--security-groups=b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(seen.groups, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(seen.args, std::vector<std::string>{"x"});
  EXPECT_EQ(seen.num_flags, 1u);
}

// A command's parse error prints "Incorrect Usage:" and the reason on standard output, then that
// command's help. It writes nothing to standard error, returns 1 and never runs the action.
TEST(CliParse, UsageErrorsPrintTheCommandHelpAndEndWithStatusOne) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"vpc", "--nope"}, "Incorrect Usage: flag provided but not defined: -nope\n\n"},
      {{"vpc", "--port-min", "abc"},
       "Incorrect Usage: invalid value \"abc\" for flag -port-min: parse error\n\n"},
      {{"vpc", "x", "--name"}, "Incorrect Usage: flag needs an argument: -name\n\n"},
      {{"vpc", "--json=maybe"},
       "Incorrect Usage: invalid boolean value \"maybe\" for -json: parse error\n\n"},
  };
  for (const auto& [line, head] : cases) {
    Seen seen;
    App app = TestApp(seen);
    auto r = RunApp(app, line);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(seen.ran);
    EXPECT_EQ(r.out, head + CommandHelp(app, app.commands[0]));
    EXPECT_EQ(r.err, "");
  }
}

// CommandOfLine returns argv[1] only when that argument names a command to run, whether or not the
// command exists. An empty argv, a help request, a leading flag or "--", and an empty or "-"
// argument all give "".
TEST(CliRun, CommandOfLineNamesTheCommandALineRuns) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"app", "vpcs"}, "vpcs"},
      {{"app", "vpcs", "--json", "-h"}, "vpcs"},
      {{"app", "nosuch", "x"}, "nosuch"},
      {{"app"}, ""},
      {{}, ""},
      {{"app", "help", "vpcs"}, ""},
      {{"app", "h"}, ""},
      {{"app", "--", "vpcs"}, ""},
      {{"app", "-h"}, ""},
      {{"app", "--version"}, ""},
      {{"app", "-x", "vpcs"}, ""},
      {{"app", "-"}, ""},
      {{"app", ""}, ""},
  };
  for (const auto& [argv, want] : cases) {
    std::string line;
    for (const auto& a : argv) line += "[" + a + "]";
    EXPECT_EQ(CommandOfLine(argv), want) << line;
  }
}

// An unknown name, given directly or after help or h, ends with status 3 and a message on standard
// error only.
TEST(CliRun, UnknownNamesEndWithStatusThree) {
  for (std::vector<std::string> line :
       {std::vector<std::string>{"vpcc"}, {"help", "vpcc"}, {"h", "vpcc", "x"}}) {
    Seen seen;
    auto r = RunApp(TestApp(seen), line);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "No help topic for 'vpcc'\n");
  }
}

// No arguments, or any help spelling, prints app help. "help vpc", or -h/--help anywhere after
// vpc, prints vpc's help, and neither runs the action. An unknown global flag gives status 1 and
// app help, introduced by "Incorrect Usage." with a period, where a command's error uses a colon.
TEST(CliRun, HelpAndVersion) {
  Seen seen;
  App app = TestApp(seen);
  for (std::vector<std::string> line :
       {std::vector<std::string>{}, {"help"}, {"h"}, {"--help"}, {"-h"}}) {
    auto r = RunApp(app, line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, AppHelp(app));
  }
  for (std::vector<std::string> line :
       {std::vector<std::string>{"help", "vpc"}, {"vpc", "-h"}, {"vpc", "id", "--help"}}) {
    auto r = RunApp(app, line);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, CommandHelp(app, app.commands[0]));
  }
  EXPECT_FALSE(seen.ran);
  auto v = RunApp(app, {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "halvex quarn version 0.1.3\n");
  auto bad = RunApp(app, {"--bogus", "vpc"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "Incorrect Usage. flag provided but not defined: -bogus\n\n" + AppHelp(app));
}

// "--", "---" and the like as the first argument once ended the process with
// an uncaught exception.
TEST(CliRun, DashesBeforeTheCommandNameEndWithAStatusAndAMessage) {
  struct Case {
    std::vector<std::string> line;
    int status;
    std::string out_head;  // the start of standard output
    std::string err;
    bool runs;
  };
  const std::string help = "NAME:\n   halvex quarn - ";
  // A lone "--" shows app help with status 0. Three or more dashes, "-=" and "--=" are bad flag
  // syntax with status 1. After "--", the next argument is taken as the command name even when it
  // looks like a flag, so "--", "-h" and "--version" become unknown topics with status 3, while
  // "vpc" runs.
  const Case cases[] = {
      {{"--"}, 0, help, "", false},
      {{"---"}, 1, "Incorrect Usage. bad flag syntax: ---\n\n" + help, "", false},
      {{"----", "vpc"}, 1, "Incorrect Usage. bad flag syntax: ----\n\n" + help, "", false},
      {{"-=x"}, 1, "Incorrect Usage. bad flag syntax: -=x\n\n" + help, "", false},
      {{"--=", "vpc"}, 1, "Incorrect Usage. bad flag syntax: --=\n\n" + help, "", false},
      {{"--bogus=1"},
       1,
       "Incorrect Usage. flag provided but not defined: -bogus\n\n" + help,
       "",
       false},
      {{"--", "vpc", "x"}, 0, "", "", true},
      {{"--", "--", "vpc"}, 3, "", "No help topic for '--'\n", false},
      {{"--", "-h"}, 3, "", "No help topic for '-h'\n", false},
      {{"--", "--version"}, 3, "", "No help topic for '--version'\n", false},
      {{"-"}, 3, "", "No help topic for '-'\n", false},
  };
  for (const auto& c : cases) {
    Seen seen;
    auto r = RunApp(TestApp(seen), c.line);
    std::string shown;
    for (const auto& a : c.line) shown += "[" + a + "]";
    EXPECT_EQ(r.status, c.status) << shown;
    // Only a prefix of standard output is checked here; an empty prefix demands empty output.
    EXPECT_TRUE(r.out.starts_with(c.out_head)) << shown << "\n" << r.out;
    if (c.out_head.empty()) {
      EXPECT_EQ(r.out, "") << shown;
    }
    EXPECT_EQ(r.err, c.err) << shown;
    EXPECT_EQ(seen.ran, c.runs) << shown;
  }
  Seen seen;
  // After a leading "--", the chosen command's own flags are still parsed.
  RunApp(TestApp(seen), {"--", "vpc", "--json", "x"});
  EXPECT_EQ(seen.args, std::vector<std::string>{"x"});
  EXPECT_TRUE(seen.json);
}

// App help puts the built-in help command first, without a category, then groups commands under
// their categories in alphabetical order. The second Command field is printed as the summary, with
// its placeholder left as written. In command help, Bool flags show no placeholder, the other
// kinds show " value", and only the Int64 flag shows a default.
TEST(CliHelp, TextsListCommandsByCategoryAndFlagsWithTheirNames) {
  Seen seen;
  App app = TestApp(seen);
  EXPECT_EQ(AppHelp(app),
            "NAME:\n"
            "   halvex quarn - A new cli application\n\n"
            "USAGE:\n"
            "   corvel [global options] command [command options] [arguments...]\n\n"
            "VERSION:\n"
            "   0.1.3\n\n"
            "COMMANDS:\n"
            "     help, h  Shows a list of commands or help for one command\n\n"
            "   Geography:\n"
            "     zones    ${COMMAND_NAME} cv zones REGION_NAME\n\n"
            "   VPCs:\n"
            "     vpc      ${COMMAND_NAME} cv vpc VPC_ID\n\n"
            "GLOBAL OPTIONS:\n"
            "   --help, -h     show help\n"
            "   --version, -v  print the version\n");
  EXPECT_EQ(CommandHelp(app, app.commands[0]),
            "NAME:\n"
            "   corvel vpc - ${COMMAND_NAME} cv vpc VPC_ID\n\n"
            "USAGE:\n"
            "   corvel vpc [command options] [arguments...]\n\n"
            "CATEGORY:\n"
            "   VPCs\n\n"
            "DESCRIPTION:\n"
            "   View details of a VPC\n\n"
            "OPTIONS:\n"
            "   --json                   Format output in JSON\n"
            "   --force, -f              Force the operation without confirmation\n"
            "   --name value             Name of the VPC\n"
            "   --port-min value         The minimum port (default: 0)\n"
            "   --security-groups value  Security groups\n"
            "   --help, -h               show help\n");
}

// The action's optional error sets the exit status. No error gives 0, an error with its own status
// uses that status, and a message without a status gives 1. A non-empty message goes to standard
// error with a line feed.
TEST(CliRun, ActionErrorsDecideTheStatus) {
  struct Case {
    std::optional<ActionError> result;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {std::nullopt, 0, ""},
      {ActionError{"", 2}, 2, ""},
      {ActionError{"", 1}, 1, ""},
      {ActionError{"EOF", 1}, 1, "EOF\n"},
      // An error without a status of its own is still a failure.
      {ActionError{"boom", std::nullopt}, 1, "boom\n"},
  };
  for (const auto& c : cases) {
    Seen seen;
    auto r = RunApp(TestApp(seen, c.result), {"vpc", "x"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace corvel::platform::cli
