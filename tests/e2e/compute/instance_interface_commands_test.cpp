// The network interfaces of an instance and their floating IPs through the
// built program and the fake regional API: the network family's printers,
// request bodies, port speeds, confirmations and failures.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// Every interface and floating-IP path of instance i-1 in these tests is built by appending to
// this collection path.
const std::string kNics = "/v1/instances/i-1/network_interfaces";

// Two secondary addresses, two security groups and one floating IP make each collection
// non-trivial: the list prints each as "{...}" while the detail gives one row per item.
Json NicJson() {
  return {
      {"created_at", ThreeDaysAgo()},
      {"floating_ips", {{{"id", "fip-1"}}}},
      {"id", "nic-1"},
      {"name", "eth0"},
      {"port_speed", 1000},
      {"primary_ipv4_address", "10.0.0.4"},
      {"primary_ipv6_address", "fd00::4"},
      {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
      {"secondary_addresses", {"10.0.0.5", "10.0.0.6"}},
      {"security_groups", {{{"id", "sg-1"}, {"name", "web"}}, {{"id", "sg-2"}, {"name", "db"}}}},
      {"status", "available"},
      {"subnet", {{"id", "subnet-0123456789"}, {"name", "front"}}},
      {"tags", {"x"}},
      {"type", "primary"}};
}

// The twelve list columns in printed order; EmptyListsKeepWhatTheAnswerSaid also uses this row
// alone as the whole table of an empty answer.
Rows NicHeading() {
  return {{"ID", "Name", "Type", "Subnet CIDR", "Primary Address", "Speed", "SecAddr", "SecGrps",
           "FloatIPs", "Created", "Status", "Resource Group"}};
}

// The expected cells keep the first eight characters of a longer id and append "-.", so
// "subnet-0123456789" becomes "subnet-0-." and "rg-00000001-xyz" becomes "rg-00000-.", while the
// short "nic-1" stays whole; both primary addresses share one cell, separated by a space.
std::vector<std::string> NicRow() {
  return {
      "nic-1", "eth0",  "primary", "front(subnet-0-.)", "10.0.0.4 fd00::4", "1000",
      "{...}", "{...}", "{...}",   "3 days ago",        "available",        "Default(rg-00000-.)"};
}

// Ids appear whole here, unlike the list; each value after the first of a multi-valued field takes
// its own row with an empty label, and the v4 and v6 addresses get separate rows.
std::string NicDetail() {
  return Tabulate({{"", ""},
                   {"ID", "nic-1"},
                   {"Name", "eth0"},
                   {"Type", "primary"},
                   {"Subnet CIDR", "front(subnet-0123456789)"},
                   {"Speed", "1000"},
                   {"Primary V4", "10.0.0.4"},
                   {"Primary V6", "fd00::4"},
                   {"SecAddr", "10.0.0.5"},
                   {"", "10.0.0.6"},
                   {"SecGrps", "web(sg-1)"},
                   {"", "db(sg-2)"},
                   {"Status", "available"},
                   {"Created", "3 days ago"},
                   {"Resource Group", "Default(rg-00000001-xyz)"},
                   {"Tags", "x"}});
}

// The target id is longer than eight characters so its shortened form is visible, and the record
// has no tags key, so both views must print "-" for Tags.
Json FloatingIPJson() {
  return {
      {"address", "169.1.2.3"},
      {"created_at", ThreeDaysAgo()},
      {"id", "f-1"},
      {"name", "pub"},
      {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
      {"status", "available"},
      {"target", {{"id", "nic-1-abcdef"}, {"name", "eth0"}, {"primary_ipv4_address", "10.0.0.4"}}},
      {"zone", {{"name", "us-south-1"}}}};
}

// The target keeps its shortened id "nic-1-ab-." even in this detail view, while the resource
// group id is printed whole.
std::string FloatingIPDetail() {
  return Tabulate({{"", ""},
                   {"ID", "f-1"},
                   {"Address", "169.1.2.3"},
                   {"Name", "pub"},
                   {"Target", "eth0(nic-1-ab-.)"},
                   {"Target Type", "intf"},
                   {"Target IP", "10.0.0.4"},
                   {"Created", "3 days ago"},
                   {"Status", "available"},
                   {"Zone", "us-south-1"},
                   {"Resource Group", "Default(rg-00000001-xyz)"},
                   {"Tags", "-"}});
}

// No members of its own; every helper comes from FamilyE2E.
class InstanceInterfaceCommands : public FamilyE2E {};

TEST_F(InstanceInterfaceCommands, ListPrintsTheInterfaceTableAndSendsOnlyGivenFilters) {
  // SetDefault gives every request in this test the same one-interface answer, so both the table
  // run and the --json runs print that interface.
  api.SetDefault(test::FakeResponse::Json(200, Json{{"network_interfaces", {NicJson()}}}.dump()));
  auto r = Run({"instance-network-interfaces", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = NicHeading();
  rows.push_back(NicRow());
  // The output is the progress line followed directly by the table, with nothing between them.
  EXPECT_EQ(r.out, Progress("Listing network interfaces of instance i-1") + Tabulate(rows));
  // Without filters the GET carries no query string at all.
  ExpectRequest(OnlyRequest(), "GET", kNics);

  // Both spellings of the group flag must become resource_group.id in the query, which is expected
  // before tag.
  for (const auto& group : {"-g", "--resource-group"}) {
    // Clearing the records makes OnlyRequest see just the request of this run.
    api.ClearRecords();
    auto f = Run({"instance-network-interfaces", "i-1", group, "G1", "--tag", "T", "--json"});
    ASSERT_EQ(f.exit_code, 0) << f.Describe();
    auto printed = Json::parse(f.out);
    ASSERT_EQ(printed.size(), 1u);
    // The --json array keeps the nested security_groups exactly as received.
    EXPECT_EQ(printed[0]["security_groups"], NicJson()["security_groups"]);
    ExpectRequest(OnlyRequest(), "GET", kNics + "?resource_group.id=G1&tag=T");
  }
}

TEST_F(InstanceInterfaceCommands, EmptyListsKeepWhatTheAnswerSaid) {
  struct Case {
    std::vector<std::string> args;
    std::string path, key, heading;
  };
  // Each case holds a command, its collection path, the key its array sits under, and the heading
  // it prints when the array is empty.
  const Case cases[] = {
      {{"instance-network-interfaces", "i-1"}, kNics, "network_interfaces", Tabulate(NicHeading())},
      {{"instance-network-interface-floating-ips", "i-1", "nic-1"},
       kNics + "/nic-1/floating_ips",
       "floating_ips",
       Tabulate({{"ID", "Address", "Name", "Target", "Target Type", "Created", "Status", "Zone",
                  "Resource Group", "Tags"}})},
  };
  for (const auto& c : cases) {
    // The answer holds an empty array under the expected key.
    api.Set("GET", c.path, test::FakeResponse::Json(200, "{\"" + c.key + "\":[]}"));
    auto table = Run(c.args);
    ASSERT_EQ(table.exit_code, 0) << table.Describe();
    // Everything after the first newline, past the progress line, must be the heading alone, so an
    // empty list still prints its column names.
    EXPECT_EQ(table.out.substr(table.out.find('\n') + 1), c.heading) << c.path;

    auto args = c.args;
    args.push_back("--json");
    auto empty = Run(args);
    ASSERT_EQ(empty.exit_code, 0) << empty.Describe();
    // An empty array comes out as "[]" under --json.
    EXPECT_EQ(empty.out, "[]") << c.path;

    // The array key is now missing from the answer altogether.
    api.Set("GET", c.path, test::FakeResponse::Json(200, "{}"));
    auto absent = Run(args);
    ASSERT_EQ(absent.exit_code, 0) << absent.Describe();
    // A missing key prints "null", so the JSON output tells a missing array apart from an empty
    // one.
    EXPECT_EQ(absent.out, "null") << c.path;
  }
}

TEST_F(InstanceInterfaceCommands, ShowPrintsTheInterfaceDetail) {
  api.On("GET", kNics + "/nic-1", test::FakeResponse::Json(200, NicJson().dump()));
  auto r = Run({"instance-network-interface", "i-1", "nic-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting network interface nic-1 of instance i-1") + NicDetail());
  ExpectRequest(OnlyRequest(), "GET", kNics + "/nic-1");

  auto j = Run({"instance-network-interface", "i-1", "nic-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // The second group being "db" shows the JSON keeps the array's order.
  EXPECT_EQ(Json::parse(j.out)["security_groups"][1]["name"], "db");
}

TEST_F(InstanceInterfaceCommands, CreateSendsTheBodyOfItsOperandsAndFlags) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // The operands are name, instance, subnet and speed; "+1000" is read as 1000, secondary
  // addresses are sent as strings and security groups as {"id": ...} objects, and the third case
  // shows a trailing comma becoming an empty object.
  const Case cases[] = {
      {{"eth1", "i-1", "sub-1", "100"},
       R"({"name":"eth1","port_speed":100,"subnet":{"id":"sub-1"}})"},
      {{"eth1", "i-1", "sub-1", "+1000", "--ipv4", "10.0.0.8", "--ipv6", "fd00::8",
        "--secondary-addresses", "10.0.0.9,10.0.0.10", "--security-groups", "sg-1,sg-2", "-g",
        "G1"},
       R"({"name":"eth1","port_speed":1000,"primary_ipv4_address":"10.0.0.8",)"
       R"("primary_ipv6_address":"fd00::8","resource_group":{"id":"G1"},)"
       R"("secondary_addresses":["10.0.0.9","10.0.0.10"],)"
       R"("security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"subnet":{"id":"sub-1"}})"},
      // The list flag given twice, one value holding two ids, one of them empty.
      {{"eth1", "i-1", "sub-1", "10", "--security-groups", "sg-1", "--security-groups", "sg-2,"},
       R"({"name":"eth1","port_speed":10,"security_groups":[{"id":"sg-1"},{"id":"sg-2"},{}],)"
       R"("subnet":{"id":"sub-1"}})"},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    // The POST is answered 201 with the standard interface, so every case expects the same detail
    // table.
    api.Set("POST", kNics, test::FakeResponse::Json(201, NicJson().dump()));
    std::vector<std::string> args = {"instance-network-interface-create"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // The progress line names the targeted group, whatever -g says.
    EXPECT_EQ(
        r.out,
        Progress("Creating network interface eth1 for instance i-1 in resource group Default") +
            NicDetail());
    // The body is compared whole, so a field sent without being asked for would fail the case.
    ExpectRequest(OnlyRequest(), "POST", kNics, c.body);
  }
}

// The flag once read "0144" as octal (100) where the operands read it as
// decimal (144); all read decimal now, as a user writes Mbps.
TEST_F(InstanceInterfaceCommands, UpdateReadsThePortSpeedInDecimalAsTheOperandsDo) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // A leading zero is read as decimal ("0144" gives 144), a plus sign is dropped, and only the
  // flags given appear in the body.
  const Case cases[] = {
      {{"--name", "eth9"}, R"({"name":"eth9"})"},
      {{"--port-speed", "100"}, R"({"port_speed":100})"},
      {{"--port-speed", "0144"}, R"({"port_speed":144})"},
      {{"--port-speed", "+100"}, R"({"port_speed":100})"},
      {{"--name", "eth9", "--port-speed", "1000"}, R"({"name":"eth9","port_speed":1000})"},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    // 201 is the status an update must get to count as success, as the next test shows.
    api.Set("PATCH", kNics + "/nic-1", test::FakeResponse::Json(201, NicJson().dump()));
    std::vector<std::string> args = {"instance-network-interface-update", "i-1", "nic-1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Updating network interface nic-1 of instance i-1") + NicDetail());
    ExpectRequest(OnlyRequest(), "PATCH", kNics + "/nic-1", c.body);
  }
}

// The API answers an interface update with 201; a 200 is not taken for success.
TEST_F(InstanceInterfaceCommands, UpdateSucceedsOnlyOnCreated) {
  const std::string body = NicJson().dump();
  // The same body comes back with 200 instead of 201.
  api.On("PATCH", kNics + "/nic-1", test::FakeResponse::Json(200, body));
  auto r = Run({"instance-network-interface-update", "i-1", "nic-1", "--port-speed", "100"});
  // The command fails with exit code 2, while FailuresShowTheErrorTable in the profile tests gets
  // exit code 1 when the login is refused.
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating network interface nic-1 of instance i-1") +
                       ErrorTableOf(body, "unexpected_return_value", "", "200", "http_code", ""));
}

// A port speed that is no number once counted as 0: the change was dropped
// from the request, or the command asked for a flag that had been given.
TEST_F(InstanceInterfaceCommands, APortSpeedThatIsNoNumberFailsInsteadOfBeingDropped) {
  const std::string speed = "port speed should be a number in Mbps. eg: 100";
  const std::string flags = "Please pass atleast one of the flags";
  // The speed is refused as letters, as digits with a unit, as a bare "0x" prefix and as
  // 4294967296 (2^32); the second case shows that a valid --name does not save a bad speed, and
  // the last, with no flag at all, gets the flags message instead.
  ExpectChecksFail({
      {{"instance-network-interface-update", "i-1", "nic-1", "--port-speed", "abc"}, speed},
      {{"instance-network-interface-update", "i-1", "nic-1", "--name", "n", "--port-speed",
        "100Mbps"},
       speed},
      {{"instance-network-interface-update", "i-1", "nic-1", "--port-speed", "0x"}, speed},
      {{"instance-network-interface-update", "i-1", "nic-1", "--port-speed", "4294967296"}, speed},
      {{"instance-network-interface-update", "i-1", "nic-1"}, flags},
  });
}

// Zero and negative speeds went out (0 left out of the body, as if not
// given); a base prefix was read by the flag alone.
TEST_F(InstanceInterfaceCommands, APortSpeedOfZeroOrBelowOrWithABasePrefixIsRefused) {
  const std::string speed = "port speed should be a number in Mbps. eg: 100";
  // "0x64" through the update flag is refused like any other non-decimal text.
  std::vector<CheckCase> cases = {
      {{"instance-network-interface-update", "i-1", "nic-1", "--port-speed", "0x64"}, speed}};
  // "--" ends flag parsing, so "-100" reaches the speed operand as text instead of being taken for
  // a flag; instance-create takes the speed as its sixth operand, after the --image flag.
  for (const std::string text : {"0", "-100"}) {
    cases.push_back({{"instance-create", "web-1", "vpc-1", "us-south-1", "b-4x16", "sub-1",
                      "--image", "img-1", "--", text},
                     speed});
    cases.push_back(
        {{"instance-network-interface-create", "eth1", "i-1", "sub-1", "--", text}, speed});
    cases.push_back(
        {{"instance-network-interface-update", "i-1", "nic-1", "--name", "n", "--port-speed", text},
         speed});
  }
  ExpectChecksFail(cases);
}

// Too few and too many operands give the same message; create with its speed left out gives the
// generic missing-parameters message, and "2147483648", one past the largest signed 32-bit value,
// is refused as a speed.
TEST_F(InstanceInterfaceCommands, OperandAndFlagChecksFailBeforeAnyLogin) {
  const std::string two = "instance id and interface id are required";
  const std::string nic = "instance id and nic id are required";
  const std::string three = "instance id, nic id and address are required";
  const std::string missing = "Missing required parameters, please check help";
  const std::string speed = "port speed should be a number in Mbps. eg: 100";
  ExpectChecksFail({
      {{"instance-network-interfaces"}, "instance id is required"},
      {{"instance-network-interfaces", "i-1", "i-2"}, "instance id is required"},
      {{"instance-network-interface", "i-1"}, two},
      {{"instance-network-interface", "i-1", "n", "x"}, two},
      {{"instance-network-interface-create", "eth1", "i-1", "sub-1"}, missing},
      {{"instance-network-interface-create", "eth1", "i-1", "sub-1", "100", "x"}, missing},
      {{"instance-network-interface-create", "eth1", "i-1", "sub-1", "100Mbps"}, speed},
      {{"instance-network-interface-create", "eth1", "i-1", "sub-1", "0x64"}, speed},
      {{"instance-network-interface-create", "eth1", "i-1", "sub-1", "2147483648"}, speed},
      {{"instance-network-interface-update", "i-1"}, two},
      {{"instance-network-interface-delete", "i-1"}, two},
      {{"instance-network-interface-floating-ips", "i-1"}, nic},
      {{"instance-network-interface-floating-ips", "i-1", "n", "x"}, nic},
      {{"instance-network-interface-floating-ip", "i-1", "n"}, three},
      {{"instance-network-interface-floating-ip-add", "i-1", "n", "a", "b"}, three},
      {{"instance-network-interface-floating-ip-remove", "i-1", "n"}, three},
  });
}

// One list, then a show and an add that share the same path and detail output but differ in method
// and progress line.
TEST_F(InstanceInterfaceCommands, FloatingIPsOfAnInterfaceListShowAndAdd) {
  api.On("GET", kNics + "/nic-1/floating_ips",
         test::FakeResponse::Json(200, Json{{"floating_ips", {FloatingIPJson()}}}.dump()));
  auto l = Run({"instance-network-interface-floating-ips", "i-1", "nic-1"});
  ASSERT_EQ(l.exit_code, 0) << l.Describe();
  EXPECT_EQ(l.out,
            Progress("Listing floatingips of instance i-1") +
                Tabulate({{"ID", "Address", "Name", "Target", "Target Type", "Created", "Status",
                           "Zone", "Resource Group", "Tags"},
                          {"f-1", "169.1.2.3", "pub", "eth0(nic-1-ab-.)", "intf (10.0.0.4)",
                           "3 days ago", "available", "us-south-1", "Default(rg-00000-.)", "-"}}));
  ExpectRequest(OnlyRequest(), "GET", kNics + "/nic-1/floating_ips");

  // The floating IP is addressed in the path by its address, not by its id "f-1".
  const std::string path = kNics + "/nic-1/floating_ips/169.1.2.3";
  api.On("GET", path, test::FakeResponse::Json(200, FloatingIPJson().dump()));
  // An add is a PUT answered 201 with the floating IP itself.
  api.On("PUT", path, test::FakeResponse::Json(201, FloatingIPJson().dump()));
  struct Case {
    std::string command, method, progress;
  };
  const Case cases[] = {
      {"instance-network-interface-floating-ip", "GET",
       "Getting floatingip 169.1.2.3 of instance i-1"},
      {"instance-network-interface-floating-ip-add", "PUT",
       "Creating floatingip 169.1.2.3 for instance i-1"},
  };
  for (const auto& c : cases) {
    // Clearing per case keeps OnlyRequest on the request of the current command.
    api.ClearRecords();
    auto r = Run({c.command, "i-1", "nic-1", "169.1.2.3"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress(c.progress) + FloatingIPDetail());
    ExpectRequest(OnlyRequest(), c.method, path);

    auto j = Run({c.command, "i-1", "nic-1", "169.1.2.3", "--json"});
    ASSERT_EQ(j.exit_code, 0) << j.Describe();
    EXPECT_EQ(Json::parse(j.out)["address"], "169.1.2.3");
  }
}

TEST_F(InstanceInterfaceCommands, InterfaceDeleteAnsweredNoYesAndNotAtAll) {
  // The arguments are the command, its operands, the DELETE path, then the confirmation prompt,
  // the progress line and the closing message it must print.
  ExpectDeleteRoad("instance-network-interface-delete", Operands{"i-1", "nic-1"}, kNics + "/nic-1",
                   "This will delete network interface nic-1 and cannot be undone. Continue?",
                   "Deleting network interface nic-1 from instance i-1",
                   "Network interface nic-1 is deleted.");
}

TEST_F(InstanceInterfaceCommands, FloatingIPRemoveAnsweredNoYesAndNotAtAll) {
  ExpectDeleteRoad("instance-network-interface-floating-ip-remove",
                   Operands{"i-1", "nic-1", "169.1.2.3"}, kNics + "/nic-1/floating_ips/169.1.2.3",
                   "This will delete floatingip 169.1.2.3 and cannot be undone. Continue?",
                   "Deleting floatingip 169.1.2.3 from instance i-1",
                   "Floatingip 169.1.2.3 is deleted.");
}

// The progress line colours the floating IP; the closing message does not.
TEST_F(InstanceInterfaceCommands, RemoveColoursTheAddressInItsProgressLineOnly) {
  // The removal is answered 204 with an empty body.
  api.On("DELETE", kNics + "/nic-1/floating_ips/169.1.2.3", test::FakeResponse::Text(204, ""));
  // The fixture's colours switch makes this run print coloured output.
  colours = true;
  auto r =
      Run({"instance-network-interface-floating-ip-remove", "-f", "i-1", "nic-1", "169.1.2.3"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // ANSI escape sequences for bold cyan and reset, wrapped around the address and the instance id
  // in the progress line.
  const std::string cyan = "\x1b[1;36m", reset = "\x1b[0m";
  EXPECT_NE(r.out.find("Deleting floatingip " + cyan + "169.1.2.3" + reset + " from instance " +
                       cyan + "i-1" + reset),
            std::string::npos)
      << r.out;
  // The closing message must appear as plain text between two newlines, so any escape code around
  // its address would fail the match.
  EXPECT_NE(r.out.find("\nFloatingip 169.1.2.3 is deleted.\n"), std::string::npos) << r.out;
}

TEST_F(InstanceInterfaceCommands, FailuresShowTheErrorTable) {
  // The --json commands in the first list are expected to fail with the error table, and the
  // forced delete is expected to fail after its progress line.
  ExpectErrorTables(
      {{"instance-network-interfaces", "i-1", "--json"},
       {"instance-network-interface", "i-1", "nic-1", "--json"},
       {"instance-network-interface-create", "eth1", "i-1", "sub-1", "100", "--json"},
       {"instance-network-interface-update", "i-1", "nic-1", "--name", "n", "--json"},
       {"instance-network-interface-floating-ips", "i-1", "nic-1", "--json"},
       {"instance-network-interface-floating-ip", "i-1", "nic-1", "1.2.3.4", "--json"},
       {"instance-network-interface-floating-ip-add", "i-1", "nic-1", "1.2.3.4", "--json"}},
      {"instance-network-interface-delete", "-f", "i-1", "nic-1"},
      "Deleting network interface nic-1 from instance i-1");
}

}  // namespace
}  // namespace corvel::e2e
