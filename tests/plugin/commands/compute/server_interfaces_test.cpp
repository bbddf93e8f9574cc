// The server handlers of network interfaces, their floating IPs and volume
// attachments, run in-process through the dispatch table against the
// loopback fake of the regional API; and the checks, colours and error
// documents of every server handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/network/network_e2e.h"
#include "plugin/commands/compute/server_fixtures.h"
#include "plugin/commands/handler_fixture.h"

namespace corvel::plugin::commands::compute {
namespace {

using e2e::ErrorDocument;
using e2e::ErrorTable;
using e2e::Json;
using e2e::Tabulate;
using test::FakeResponse;
using namespace server_fixtures;  // NOLINT(google-build-using-namespace)

using ServerInterfaceHandlers = test::InProcessHandlers;

// Paths of the fake API that the interface, floating IP and attachment handlers of server srv-1
// address.
const std::string kNics = "/v1/servers/srv-1/network_interfaces";
const std::string kIPs = "/v1/servers/srv-1/network_interfaces/nic-1/floating_ips";
const std::string kVols = "/v1/servers/srv-1/volume_attachments";

// Primary Address joins the IPv4 and IPv6 addresses with a space. A non-empty list cell prints
// "{...}" and an absent one "-". Subnet and group ids are shortened.
TEST_F(ServerInterfaceHandlers, ServerNicsListsTheInterfaces) {
  w.api.On("GET", kNics,
           FakeResponse::Json(200, Json{{"network_interfaces", {FullNic(), BareNic()}}}.dump()));
  auto r = Run({"server-nics", "srv-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(
      r.out,
      Progress("Listing network interfaces in server srv-1") +
          Tabulate({{"ID", "Name", "Type", "Subnet", "Primary Address", "Speed", "SecAddr",
                     "SecGrps", "FloatIPs", "Created", "Status", "Resource Group"},
                    {"nic-1", "eth0", "primary", "sub1(sn-12345-.)", "10.0.0.4 fe80::1", "1000",
                     "{...}", "{...}", "{...}", kAgo, "available", "Default(rg-12345-.)"},
                    {"nic-2", "eth1", "secondary", "-", "10.0.1.4", "100", "-", "-", "-", kAgo,
                     "pending", "-"}}));
  // No paging parameters at all.
  ExpectOnlyRequest("GET", kNics);

  // Both spellings of the group flag become resource_group.id, followed by the tag. JSON output is
  // the record array indented by four spaces.
  for (const char* group : {"-g", "--resource-group"}) {
    auto json = Run({"server-nics", "srv-1", "--json", group, "rg-1", "--tag", "t"});
    ASSERT_EQ(json.exit_code, 0) << json.Describe();
    EXPECT_EQ(json.out, Json::array({FullNic(), BareNic()}).dump(4));
    ExpectOnlyRequest("GET", kNics + "?resource_group.id=rg-1&tag=t");
  }
}

TEST_F(ServerInterfaceHandlers, ServerNicGetShowsOneInterface) {
  w.api.On("GET", kNics + "/nic-1", FakeResponse::Json(200, FullNic().dump()));
  w.api.On("GET", kNics + "/nic-2", FakeResponse::Json(200, BareNic().dump()));
  auto full = Run({"server-nic-get", "srv-1", "nic-1"});
  ASSERT_EQ(full.exit_code, 0) << full.Describe();
  EXPECT_EQ(full.out,
            Progress("Getting network interface nic-1 of server srv-1") + FullNicDetail());
  ExpectOnlyRequest("GET", kNics + "/nic-1");
  auto bare = Run({"server-nic-get", "srv-1", "nic-2"});
  EXPECT_EQ(bare.out,
            Progress("Getting network interface nic-2 of server srv-1") + BareNicDetail());
  auto json = Run({"server-nic-get", "srv-1", "nic-2", "--json"});
  EXPECT_EQ(json.out, BareNic().dump(4));
}

// The body's keys come out in alphabetical order. The progress line names the -g value when given,
// and Default otherwise. resource_group is sent only with -g, while subnet is always sent, as {}
// when no subnet flag is given.
TEST_F(ServerInterfaceHandlers, ServerNicCreateSendsTheBodyOfItsFlags) {
  w.api.On("POST", kNics, FakeResponse::Json(201, FullNic().dump()));
  auto r = Run({"server-nic-create",
                "srv-1",
                "--name",
                "eth1",
                "--subnet",
                "sn-1",
                "--port-speed",
                "1000",
                "--ipv4",
                "10.0.0.9",
                "--ipv6",
                "fe80::9",
                "--secondary-addresses",
                "10.0.0.10",
                "--secondary-addresses",
                "10.0.0.11",
                "--security-groups",
                "sg-1",
                "--security-groups",
                "sg-2",
                "-g",
                "rg-9"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The progress line names the group the interface is created in.
  EXPECT_EQ(r.out,
            Progress("Creating network interface eth1 for server srv-1 in resource group rg-9") +
                FullNicDetail());
  ExpectOnlyRequest("POST", kNics,
                    R"({"name":"eth1","port_speed":1000,"primary_ipv4_address":"10.0.0.9",)"
                    R"("primary_ipv6_address":"fe80::9","resource_group":{"id":"rg-9"},)"
                    R"("secondary_addresses":["10.0.0.10","10.0.0.11"],)"
                    R"("security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"subnet":{"id":"sn-1"}})");

  // No flags: only the subnet, as an empty reference; the targeted group named.
  auto bare = Run({"server-nic-create", "srv-1"});
  ASSERT_EQ(bare.exit_code, 0) << bare.Describe();
  // With no name, the empty name leaves two blanks between "interface" and "for".
  EXPECT_EQ(bare.out,
            Progress("Creating network interface  for server srv-1 in resource group Default") +
                FullNicDetail());
  ExpectOnlyRequest("POST", kNics, R"({"subnet":{}})");

  // The port speed in decimal, as the instance commands read it, leading
  // zero and plus sign taken.
  for (const char* speed : {"01000", "+1000"}) {
    // "01000" reads as 1000, not as octal 512. The plus sign is accepted as well.
    auto json = Run({"server-nic-create", "srv-1", "--port-speed", speed, "--json"});
    EXPECT_EQ(json.out, FullNic().dump(4));
    ExpectOnlyRequest("POST", kNics, R"({"port_speed":1000,"subnet":{}})");
  }
}

// The PATCH answer is 201 and must still succeed. Each case sends only the flags given. "010"
// gives 10 and "0100" gives 100, both read in decimal.
TEST_F(ServerInterfaceHandlers, ServerNicSetSendsOnlyWhatIsGiven) {
  w.api.On("PATCH", kNics + "/nic-2", FakeResponse::Json(201, BareNic().dump()));
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const Case cases[] = {
      {{"--port-speed", "1000"}, R"({"port_speed":1000})"},
      {{"--port-speed", "010"}, R"({"port_speed":10})"},
      {{"--name", "eth9"}, R"({"name":"eth9"})"},
      {{"--name", "eth9", "--port-speed", "0100"}, R"({"name":"eth9","port_speed":100})"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"server-nic-set", "srv-1", "nic-2"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out,
              Progress("Updating network interface nic-2 of server srv-1") + BareNicDetail());
    ExpectOnlyRequest("PATCH", kNics + "/nic-2", c.body);
  }
  auto json = Run({"server-nic-set", "srv-1", "nic-2", "--name", "eth9", "--json"});
  EXPECT_EQ(json.out, BareNic().dump(4));
}

// Each rejected speed is neither a plain decimal (exponent, trailing blank, hex prefix, unit text)
// nor above zero. Every check fails before any request. Set with no flag at all gets a different
// message.
TEST_F(ServerInterfaceHandlers, APortSpeedThatIsNoNumberFailsBeforeAnyRequest) {
  const std::string kSpeed = "port speed should be a number in Mbps. eg: 100";
  const Check checks[] = {
      {{"server-nic-set", "srv-1", "nic-1", "--port-speed", "fast"}, kSpeed},
      {{"server-nic-set", "srv-1", "nic-1", "--name", "eth9", "--port-speed", "1e3"}, kSpeed},
      {{"server-nic-set", "srv-1", "nic-1", "--port-speed", "100 "}, kSpeed},
      {{"server-nic-set", "srv-1", "nic-1", "--port-speed", "0x64"}, kSpeed},
      {{"server-nic-create", "srv-1", "--port-speed", "1 Gbps"}, kSpeed},
      {{"server-nic-create", "srv-1", "--port-speed", "0x"}, kSpeed},
      // Numbers, but no speed.
      {{"server-nic-set", "srv-1", "nic-1", "--port-speed", "0"}, kSpeed},
      {{"server-nic-create", "srv-1", "--port-speed", "-100"}, kSpeed},
      {{"server-nic-set", "srv-1", "nic-1"}, "Please pass atleast one of the flags"},
  };
  ExpectChecksFail(checks);
}

// The arguments are the delete command, the path it should address, and the expected confirmation
// prompt, progress line and closing message.
TEST_F(ServerInterfaceHandlers, ServerNicRmAsksFirst) {
  ExpectDeleteRoad({"server-nic-rm", "srv-1", "nic-1"}, kNics + "/nic-1",
                   "This will delete network interface nic-1 and cannot be undone. Continue?",
                   "Deleting network interface nic-1 from server srv-1",
                   "Network interface nic-1 is deleted.");
}

TEST_F(ServerInterfaceHandlers, FloatingIPsOfAnInterfacePrintThroughTheFloatingIPViews) {
  w.api.On("GET", kIPs, FakeResponse::Json(200, Json{{"floating_ips", {FloatingIP()}}}.dump()));
  auto r = Run({"server-nic-ips", "srv-1", "nic-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting floatingips of server srv-1") +
                       Tabulate({{"ID", "Address", "Name", "Target", "Target Type", "Created",
                                  "Status", "Zone", "Resource Group", "Tags"},
                                 {"fip-12345678-ab", "169.1.2.3", "edge", "eth0(nic-1234-.)",
                                  "intf (10.0.0.4)", kAgo, "available", "us-south-1",
                                  "Default(rg-12345-.)", "x"}}));
  ExpectOnlyRequest("GET", kIPs);
  auto json = Run({"server-nic-ips", "srv-1", "nic-1", "--json"});
  EXPECT_EQ(json.out, Json::array({FloatingIP()}).dump(4));
  Requests();

  w.api.On("GET", kIPs + "/169.1.2.3", FakeResponse::Json(200, FloatingIP().dump()));
  auto one = Run({"server-nic-ip-get", "srv-1", "nic-1", "169.1.2.3"});
  ASSERT_EQ(one.exit_code, 0) << one.Describe();
  EXPECT_EQ(one.out, Progress("Getting floatingip 169.1.2.3 of server srv-1") + FloatingIPDetail());
  ExpectOnlyRequest("GET", kIPs + "/169.1.2.3");

  // Adding a floating IP is a PUT on the address path with no body, answered 201.
  w.api.On("PUT", kIPs + "/169.1.2.3", FakeResponse::Json(201, FloatingIP().dump()));
  auto added = Run({"server-nic-ip-add", "srv-1", "nic-1", "169.1.2.3"});
  ASSERT_EQ(added.exit_code, 0) << added.Describe();
  EXPECT_EQ(added.out,
            Progress("Adding floatingip 169.1.2.3 for server srv-1") + FloatingIPDetail());
  ExpectOnlyRequest("PUT", kIPs + "/169.1.2.3");
  auto added_json = Run({"server-nic-ip-add", "srv-1", "nic-1", "169.1.2.3", "--json"});
  EXPECT_EQ(added_json.out, FloatingIP().dump(4));
}

TEST_F(ServerInterfaceHandlers, ServerNicIpRmAsksFirst) {
  ExpectDeleteRoad({"server-nic-ip-rm", "srv-1", "nic-1", "169.1.2.3"}, kIPs + "/169.1.2.3",
                   "This will delete floatingip 169.1.2.3 and cannot be undone. Continue?",
                   "Deleting floatingip 169.1.2.3 from server srv-1",
                   "Floatingip 169.1.2.3 is deleted.");
}

// The progress lines call attachments Vdisks. The list accepts the same group and tag filters as
// server-nics, in the same query order.
TEST_F(ServerInterfaceHandlers, ServerVolsListAndShowAttachments) {
  w.api.On("GET", kVols,
           FakeResponse::Json(200, Json{{"volume_attachments", {Attachment()}}}.dump()));
  auto r = Run({"server-vols", "srv-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Getting Vdisks of server srv-1") +
                Tabulate({{"ID", "Name", "Volume", "Created", "Status", "Resource Group", "Tags"},
                          {"att-1", "data-att", "data(vol-1234-.)", kAgo, "attached",
                           "Default(rg-12345-.)", "t"}}));
  ExpectOnlyRequest("GET", kVols);
  auto json = Run({"server-vols", "srv-1", "--json", "-g", "rg-1", "--tag", "t"});
  EXPECT_EQ(json.out, Json::array({Attachment()}).dump(4));
  ExpectOnlyRequest("GET", kVols + "?resource_group.id=rg-1&tag=t");

  w.api.On("GET", kVols + "/att-1", FakeResponse::Json(200, Attachment().dump()));
  auto one = Run({"server-vol-get", "srv-1", "att-1"});
  ASSERT_EQ(one.exit_code, 0) << one.Describe();
  EXPECT_EQ(one.out, Progress("Getting Vdisk att-1 of server srv-1") + AttachmentDetail());
  ExpectOnlyRequest("GET", kVols + "/att-1");
}

// --volumes becomes volume.id and --name becomes name. Without a name or -g, the body holds only
// the volume.
TEST_F(ServerInterfaceHandlers, ServerVolAttachSendsTheVolumeAsTheVolumeAndTheNameAsTheName) {
  w.api.On("POST", kVols, FakeResponse::Json(201, Attachment().dump()));
  auto r =
      Run({"server-vol-attach", "srv-1", "--name", "data-att", "--volumes", "vol-7", "-g", "rg-9"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Attaching volume data-att to server srv-1") + AttachmentDetail());
  ExpectOnlyRequest(
      "POST", kVols,
      R"({"name":"data-att","resource_group":{"id":"rg-9"},"volume":{"id":"vol-7"}})");
  auto unnamed = Run({"server-vol-attach", "srv-1", "--volumes", "vol-7", "--json"});
  EXPECT_EQ(unnamed.out, Attachment().dump(4));
  ExpectOnlyRequest("POST", kVols, R"({"volume":{"id":"vol-7"}})");
}

// With no flag, set still sends a PATCH with an empty object; it does not fail with the "at least
// one flag" check that server-nic-set has.
TEST_F(ServerInterfaceHandlers, ServerVolSetSendsTheNameWhenGiven) {
  w.api.On("PATCH", kVols + "/att-1", FakeResponse::Json(201, Attachment().dump()));
  auto r = Run({"server-vol-set", "srv-1", "att-1", "--name", "renamed"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating attached volume att-1 of server srv-1") + AttachmentDetail());
  ExpectOnlyRequest("PATCH", kVols + "/att-1", R"({"name":"renamed"})");
  auto unnamed = Run({"server-vol-set", "srv-1", "att-1", "--json"});
  EXPECT_EQ(unnamed.out, Attachment().dump(4));
  ExpectOnlyRequest("PATCH", kVols + "/att-1", "{}");
}

// The closing message starts with lower-case "vdisk", unlike the capitalised Vdisk of the prompt
// and progress line.
TEST_F(ServerInterfaceHandlers, ServerVolDetachAsksFirst) {
  ExpectDeleteRoad({"server-vol-detach", "srv-1", "att-1"}, kVols + "/att-1",
                   "This will delete Vdisk att-1 and cannot be undone. Continue?",
                   "Deleting Vdisk att-1 from server srv-1", "vdisk att-1 is deleted.");
}

// ---- Every server handler ----------------------------------------------------

TEST_F(ServerInterfaceHandlers, OperandChecksFailBeforeTheLoginAndSendNothing) {
  // Each check pairs an argument list with the message expected. Too many operands fail as well as
  // too few (server-get a b, server-action-cancel a b c), and -f does not count as an operand.
  const std::string kServer = "server id is required";
  const std::string kAction = "server id and action id are required";
  const std::string kNic = "server id and interface id are required";
  const std::string kAddress = "server id, nic id and address are required";
  const std::string kAttachment = "server id and attachment id are required";
  const Check checks[] = {
      {{"server-get"}, kServer},
      {{"server-get", "a", "b"}, kServer},
      {{"server-rm", "-f"}, kServer},
      {{"server-set"}, kServer},
      {{"server-set", "a"}, "Please pass atleast one of the flags"},
      {{"server-start"}, kServer},
      {{"server-stop", "-f", "a", "b"}, kServer},
      {{"server-reboot"}, kServer},
      {{"server-reset"}, kServer},
      {{"server-actions"}, kServer},
      {{"server-action-get", "a"}, kAction},
      {{"server-action-cancel", "a", "b", "c"}, kAction},
      {{"server-pkg-get"}, "profile name is required"},
      {{"server-nics"}, kServer},
      {{"server-nic-get", "a"}, kNic},
      {{"server-nic-create"}, kServer},
      {{"server-nic-rm", "-f", "a"}, kNic},
      {{"server-nic-set", "a"}, kNic},
      {{"server-nic-ips", "a"}, "server id and nic id are required"},
      {{"server-nic-ip-get", "a", "b"}, kAddress},
      {{"server-nic-ip-add", "a", "b", "c", "d"}, kAddress},
      {{"server-nic-ip-rm", "-f", "a", "b"}, kAddress},
      {{"server-vols"}, kServer},
      {{"server-vol-get", "a"}, kAttachment},
      {{"server-vol-attach"}, kServer},
      {{"server-vol-detach", "-f", "a"}, kAttachment},
      {{"server-vol-set", "a", "b", "c"}, kAttachment},
  };
  ExpectChecksFail(checks);
}

// With colours on, every operand value and the account and user are wrapped in the colour codes,
// while the fixed words stay plain.
TEST_F(ServerInterfaceHandlers, ProgressLinesColourEveryValue) {
  w.colours = true;
  w.api.SetHandler([](const test::RecordedRequest& r) {
    // Every delete is answered with 204 and an empty body.
    if (r.method == "DELETE") return FakeResponse::Text(204, "");
    // Creations answer 201, and so do the changes of interfaces and attachments.
    const bool sub = r.target.find("/network_interfaces/") != std::string::npos ||
                     r.target.find("/volume_attachments/") != std::string::npos;
    // POST, PUT and PATCH under an interface or attachment path answer 201. A server PATCH on
    // /v1/servers/s1 has no such sub-path and gets 200, like every GET.
    const bool created = r.method == "POST" || r.method == "PUT" || (r.method == "PATCH" && sub);
    return FakeResponse::Json(created ? 201 : 200, "{}");
  });
  // ANSI escapes: bold cyan to start a value, reset to end it.
  const std::string cyan = "\x1b[1;36m", plain = "\x1b[0m";
  auto c = [&](const std::string& text) { return cyan + text + plain; };
  const std::string tail =
      " under account " + c("Test Account") + " as user " + c("ops@example.com") + "...\n";
  // Default is coloured as well when no group flag names the group.
  const Opening openings[] = {
      {{"servers"}, "Listing servers" + tail},
      {{"server-get", "s1"}, "Getting server " + c("s1") + tail},
      {{"server-create", "--name", "n", "--zone", "z", "--vpc", "v", "--subnet", "sn",
        "--port-speed", "10"},
       "Creating server " + c("n") + " in resource group " + c("Default") + tail},
      {{"server-rm", "-f", "s1"}, "Deleting server " + c("s1") + tail},
      {{"server-set", "s1", "--name", "n"}, "Updating server " + c("s1") + tail},
      {{"server-reset", "s1"}, "Creating action " + c("reset") + " for server " + c("s1") + tail},
      {{"server-actions", "s1"}, "Listing actions in server " + c("s1") + tail},
      {{"server-action-get", "s1", "a1"},
       "Getting action " + c("a1") + " of server " + c("s1") + tail},
      {{"server-pkgs"}, "Listing server profiles" + tail},
      {{"server-pkg-get", "p"}, "Getting server profile " + c("p") + tail},
      {{"server-nics", "s1"}, "Listing network interfaces in server " + c("s1") + tail},
      {{"server-nic-get", "s1", "n1"},
       "Getting network interface " + c("n1") + " of server " + c("s1") + tail},
      {{"server-nic-create", "s1", "--name", "e"},
       "Creating network interface " + c("e") + " for server " + c("s1") + " in resource group " +
           c("Default") + tail},
      {{"server-nic-rm", "-f", "s1", "n1"},
       "Deleting network interface " + c("n1") + " from server " + c("s1") + tail},
      {{"server-nic-set", "s1", "n1", "--name", "e"},
       "Updating network interface " + c("n1") + " of server " + c("s1") + tail},
      {{"server-nic-ips", "s1", "n1"}, "Getting floatingips of server " + c("s1") + tail},
      {{"server-nic-ip-get", "s1", "n1", "1.2.3.4"},
       "Getting floatingip " + c("1.2.3.4") + " of server " + c("s1") + tail},
      {{"server-nic-ip-add", "s1", "n1", "1.2.3.4"},
       "Adding floatingip " + c("1.2.3.4") + " for server " + c("s1") + tail},
      {{"server-nic-ip-rm", "-f", "s1", "n1", "1.2.3.4"},
       "Deleting floatingip " + c("1.2.3.4") + " from server " + c("s1") + tail},
      {{"server-vols", "s1"}, "Getting Vdisks of server " + c("s1") + tail},
      {{"server-vol-get", "s1", "v1"}, "Getting Vdisk " + c("v1") + " of server " + c("s1") + tail},
      {{"server-vol-attach", "s1", "--name", "a", "--volumes", "v"},
       "Attaching volume " + c("a") + " to server " + c("s1") + tail},
      {{"server-vol-detach", "-f", "s1", "v1"},
       "Deleting Vdisk " + c("v1") + " from server " + c("s1") + tail},
      {{"server-vol-set", "s1", "v1"},
       "Updating attached volume " + c("v1") + " of server " + c("s1") + tail},
  };
  ExpectOpenings(openings);
  // The closing message of a delete names its value plainly.
  auto detached = Run({"server-vol-detach", "-f", "s1", "v1"});
  EXPECT_TRUE(detached.out.ends_with("vdisk v1 is deleted.\n")) << detached.out;
}

TEST_F(ServerInterfaceHandlers, AnErrorDocumentIsPrintedAsATableWithStatusTwo) {
  // Every request gets the 404 error document. JSON runs print only the error table with status 2,
  // while forced deletes print their progress line first.
  w.api.SetDefault(FakeResponse::Json(404, ErrorDocument()));
  const std::vector<std::vector<std::string>> lines = {
      {"servers", "--json"},
      {"server-get", "s1", "--json"},
      {"server-create", "--name", "n", "--zone", "z", "--vpc", "v", "--subnet", "sn",
       "--port-speed", "10", "--json"},
      {"server-set", "s1", "--name", "n", "--json"},
      {"server-start", "s1", "--json"},
      {"server-stop", "s1", "--json"},
      {"server-actions", "s1", "--json"},
      {"server-action-get", "s1", "a1", "--json"},
      {"server-pkgs", "--json"},
      {"server-pkg-get", "p", "--json"},
      {"server-nics", "s1", "--json"},
      {"server-nic-get", "s1", "n1", "--json"},
      {"server-nic-create", "s1", "--json"},
      {"server-nic-set", "s1", "n1", "--name", "e", "--json"},
      {"server-nic-ips", "s1", "n1", "--json"},
      {"server-nic-ip-get", "s1", "n1", "1.2.3.4", "--json"},
      {"server-nic-ip-add", "s1", "n1", "1.2.3.4", "--json"},
      {"server-vols", "s1", "--json"},
      {"server-vol-get", "s1", "v1", "--json"},
      {"server-vol-attach", "s1", "--volumes", "v", "--json"},
      {"server-vol-set", "s1", "v1", "--json"},
  };
  for (const auto& line : lines) {
    auto r = Run(line);
    EXPECT_EQ(r.exit_code, 2) << line[0] << r.Describe();
    EXPECT_EQ(r.out, ErrorTable()) << line[0];
  }
  struct Delete {
    std::vector<std::string> args;
    std::string progress;
  };
  const Delete deletes[] = {
      {{"server-rm", "-f", "s1"}, "Deleting server s1"},
      {{"server-nic-rm", "-f", "s1", "n1"}, "Deleting network interface n1 from server s1"},
      {{"server-nic-ip-rm", "-f", "s1", "n1", "1.2.3.4"},
       "Deleting floatingip 1.2.3.4 from server s1"},
      {{"server-vol-detach", "-f", "s1", "v1"}, "Deleting Vdisk v1 from server s1"},
  };
  for (const auto& d : deletes) {
    auto r = Run(d.args);
    EXPECT_EQ(r.exit_code, 2) << d.args[0] << r.Describe();
    EXPECT_EQ(r.out, Progress(d.progress) + ErrorTable()) << d.args[0];
  }
  // Without -f, cancel asks first. The answer y on input is echoed after the prompt, then the
  // progress line and the table follow.
  auto cancel = Run({"server-action-cancel", "s1", "a1"}, "y\n");
  EXPECT_EQ(cancel.exit_code, 2) << cancel.Describe();
  EXPECT_EQ(cancel.out, "This will delete action id a1 and cannot be undone. Continue?> y\n" +
                            Progress("Deleting action a1 from server s1") + ErrorTable());
  // Each run above sends exactly one request: 21 JSON commands, 4 deletes and 1 cancel, 26 in all.
  EXPECT_EQ(Requests().size(), lines.size() + std::size(deletes) + 1);
}

}  // namespace
}  // namespace corvel::plugin::commands::compute
