// The command line through the built program: unknown names, help, version
// and usage errors.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace corvel::test {
namespace {

// The exact help text of the vpcs command. The help tests and the usage-error test compare whole
// output against it, so a change to the command's flags, description or category must be made here
// too.
const char kVpcsHelp[] =
    "NAME:\n"
    "   corvel vpcs - ${COMMAND_NAME} cv vpcs\n"
    "\n"
    "USAGE:\n"
    "   corvel vpcs [command options] [arguments...]\n"
    "\n"
    "CATEGORY:\n"
    "   VPCs\n"
    "\n"
    "DESCRIPTION:\n"
    "   List all vpcs\n"
    "\n"
    "OPTIONS:\n"
    "   --tag value  List VPCs which has given tag\n"
    "   --json       Format output in JSON\n"
    "   --help, -h   show help\n";

// Each line ends with status 3 and "No help topic" for its command name, and
// nothing reaches the API.
void ExpectNoSuchCommand(const std::vector<std::vector<std::string>>& lines) {
  // One world serves every line, so the request check after the loop covers all lines together.
  TestWorld w;
  for (const auto& line : lines) {
    auto r = w.Run(line);
    // For a "help X" line the message names the topic X, not the word help. For example {"help",
    // "vpcc"} expects "No help topic for 'vpcc'". A line that starts with "help" must therefore
    // have a second element, and no line may be empty.
    const std::string name = line[0] == "help" ? line[1] : line[0];
    EXPECT_EQ(r.exit_code, 3) << r.Describe();
    EXPECT_EQ(r.out, "");
    // The whole message goes to standard error and standard output stays empty, so a partial help
    // page printed first would fail the line.
    EXPECT_EQ(r.err, "No help topic for '" + name + "'\n");
  }
  // Checked once after the loop: a request from any single line fails the test.
  EXPECT_TRUE(w.api.requests().empty());
}

TEST(CommandLine, NamesTheApplicationDoesNotHaveEndWithStatusThree) {
  // Operands and flags after the name do not change the outcome. Lines with extra words or unknown
  // flags still expect status 3 and the same message.
  ExpectNoSuchCommand({
      {"vpcc"},     // an alias reaches the host only
      {"servers"},  // declared, never registered
      {"volumes"},
      {"volume", "vol-1"},
      {"volume-create", "--name", "v", "--type", "data", "--zone", "z"},
      {"volume-delete", "-f", "vol-1"},
      {"volume-update", "vol-1", "--auto", "no"},
      {"snapshots", "vol-1", "--json"},
      {"snapshot", "vol-1", "s-1"},
      {"snapshot-create", "vol-1"},
      {"snapshot-delete", "-f", "vol-1", "s-1"},
      {"snapshot-update", "vol-1", "s-1", "--name", "n"},
      {"flavors"},
      {"init"},
      {"vpc-address-prefixes"},
      {"help", "vpcc"},
      {"nonsense", "--json"},
  });
}

// The server commands are declared and bound, never registered.
TEST(CommandLine, TheServerCommandsEndWithStatusThree) {
  // Each line carries a plausible set of operands and flags, so the status-3 result can come only
  // from the name not being registered.
  ExpectNoSuchCommand({
      {"server-get", "s1"},
      {"server-create", "--name", "n", "--zone", "z", "--vpc", "v", "--subnet", "sn",
       "--port-speed", "100"},
      {"server-rm", "-f", "s1"},
      {"server-set", "s1", "--name", "n"},
      {"server-start", "s1"},
      {"server-stop", "-f", "s1"},
      {"server-reboot", "s1"},
      {"server-reset", "s1"},
      {"server-actions", "s1"},
      {"server-action-get", "s1", "a1"},
      {"server-action-cancel", "s1", "a1"},
      {"server-pkgs"},
      {"server-pkg-get", "p"},
  });
}

// So are those of a server's interfaces, floating IPs and volume attachments.
TEST(CommandLine, TheServerInterfaceAndAttachmentCommandsEndWithStatusThree) {
  ExpectNoSuchCommand({
      {"server-nics", "s1"},
      {"server-nic-get", "s1", "n1"},
      {"server-nic-create", "s1", "--port-speed", "100"},
      {"server-nic-rm", "-f", "s1", "n1"},
      {"server-nic-set", "s1", "n1", "--name", "e"},
      {"server-nic-ips", "s1", "n1"},
      {"server-nic-ip-get", "s1", "n1", "1.2.3.4"},
      {"server-nic-ip-add", "s1", "n1", "1.2.3.4"},
      {"server-nic-ip-rm", "-f", "s1", "n1", "1.2.3.4"},
      {"server-vols", "s1"},
      {"server-vol-get", "s1", "v1"},
      {"server-vol-attach", "s1", "--volumes", "v"},
      {"server-vol-detach", "-f", "s1", "v1"},
      {"server-vol-set", "s1", "v1", "--name", "n"},
  });
}

TEST(CommandLine, VersionAndHelp) {
  TestWorld w;
  // The version goes to standard output with status 0 and needs no login or request.
  auto v = w.Run({"--version"});
  EXPECT_EQ(v.exit_code, 0);
  EXPECT_EQ(v.out, "halvex quarn version 0.1.3\n");

  // The help command, -h and --help must each give output identical to kVpcsHelp, with nothing on
  // standard error.
  for (std::vector<std::string> line :
       {std::vector<std::string>{"help", "vpcs"}, {"vpcs", "-h"}, {"vpcs", "--help"}}) {
    auto r = w.Run(line);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, kVpcsHelp);
    EXPECT_EQ(r.err, "");
  }

  // An empty line, "help" and "--help" all print the application help. Only its head is compared
  // exactly, because the command list is checked piece by piece below.
  for (std::vector<std::string> line : {std::vector<std::string>{}, {"help"}, {"--help"}}) {
    auto r = w.Run(line);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_TRUE(
        r.out.starts_with("NAME:\n"
                          "   halvex quarn - A new cli application\n\n"
                          "USAGE:\n"
                          "   corvel [global options] command [command options] "
                          "[arguments...]\n\n"
                          "VERSION:\n"
                          "   0.1.3\n\n"
                          "COMMANDS:\n"))
        << r.out;
    // Categories in alphabetical order ignoring letter case.
    size_t at = 0;
    // Each search starts where the previous heading was found, which forces the order. If "
    // VPCs:\n" came before "   Subnets:\n", the search for VPCs would start after Subnets and
    // return npos. "GLOBAL OPTIONS:" last shows every category comes before the global options.
    for (const char* category :
         {"   Floating-IPs:\n", "   Geography:\n", "   Images:\n", "   Instance-Profiles:\n",
          "   Instances:\n", "   NetworkACLs:\n", "   Public-Gateways:\n", "   SecurityGroups:\n",
          "   SSH-Keys:\n", "   Subnets:\n", "   VPCs:\n", "GLOBAL OPTIONS:\n"}) {
      size_t found = r.out.find(category, at);
      // ASSERT ends the test at the first heading missing or out of place; continuing from npos
      // would make every later failure meaningless.
      ASSERT_NE(found, std::string::npos) << category;
      at = found;
    }
    // Command names are indented five spaces, deeper than the three-space category headings. vpcs
    // is listed and servers is not, which matches the status-3 tests above.
    EXPECT_NE(r.out.find("     vpcs"), std::string::npos);
    EXPECT_EQ(r.out.find("     servers"), std::string::npos);
  }
}

TEST(CommandLine, UsageErrorsPrintTheHelpAndFail) {
  TestWorld w;
  auto r = w.Run({"vpcs", "--bogus"});
  // A command's unknown flag gives status 1, and the message and help go to standard output.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            std::string("Incorrect Usage: flag provided but not defined: -bogus\n\n") + kVpcsHelp);
  // A usage error stops the run before any request is sent.
  EXPECT_TRUE(w.api.requests().empty());

  // An unknown flag before any command is reported with a period instead of a colon and is
  // followed by the application help.
  auto app = w.Run({"--bogus"});
  EXPECT_EQ(app.exit_code, 1);
  EXPECT_TRUE(
      app.out.starts_with("Incorrect Usage. flag provided but not defined: -bogus\n\n"
                          "NAME:\n"));
}

// Dashes before the command name once ended the process with SIGABRT.
TEST(CommandLine, DashesBeforeTheCommandNameEndWithAStatusAndAMessage) {
  TestWorld w;
  // Only the "--" "vpcs" case should list VPCs. The request count of 1 at the end shows the other
  // two never reach the API.
  w.api.On("GET", "/v1/vpcs", FakeResponse::Json(200, R"({"vpcs": []})"));
  struct Case {
    std::vector<std::string> line;
    int status;
    std::string out_head;
  };
  // "--" alone acts like an empty line and prints the application help with status 0. "---" is bad
  // flag syntax and gives status 1. "--" before a name ends option parsing and the command runs
  // normally.
  const Case cases[] = {
      {{"--"}, 0, "NAME:\n"},
      {{"---"}, 1, "Incorrect Usage. bad flag syntax: ---\n\nNAME:\n"},
      {{"--", "vpcs"}, 0, "Listing VPCs under account "},
  };
  for (const auto& c : cases) {
    auto r = w.Run(c.line);
    // The signal is checked first, so a run ended by a signal is reported as that and not as a
    // wrong status.
    EXPECT_EQ(r.signal, 0) << r.Describe();
    EXPECT_EQ(r.exit_code, c.status) << r.Describe();
    EXPECT_TRUE(r.out.starts_with(c.out_head)) << r.Describe();
  }
  // Exactly one request, from the third case.
  EXPECT_EQ(w.api.request_count(), 1u);
}

}  // namespace
}  // namespace corvel::test
