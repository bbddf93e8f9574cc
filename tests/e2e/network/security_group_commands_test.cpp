// The security group commands (groups, rules, member interfaces) through the
// built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

// An inbound tcp rule on port 22 from a CIDR remote. The rule-add test answers every case with
// this record, so the printed table stays the same whatever body was sent.
Json RuleJson() {
  return {{"direction", "inbound"},
          {"id", "r-1"},
          {"ip_version", "ipv4"},
          {"port_max", 22},
          {"port_min", 22},
          {"protocol", "tcp"},
          {"remote", {{"cidr_block", "10.0.0.0/8"}}}};
}

// with_parts adds two rules and one member interface. Without them the list shows "-" under Rules
// and Nics, and the detail prints only its first table.
Json GroupJson(bool with_parts) {
  Json g = {{"created_at", ThreeDaysAgo()},
            {"id", "sg-1"},
            {"name", "web"},
            {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
            {"vpc", {{"id", "vpc-12345678-more"}, {"name", "net"}}}};
  if (with_parts) {
    // The second rule is icmp with type 8, code 0 and no ip_version, and its remote is another
    // group. The tables show it as "icmp Type=8,Code=0" with "-" under IPv*.
    g["rules"] = {RuleJson(),
                  {{"code", 0},
                   {"direction", "outbound"},
                   {"id", "r-2"},
                   {"protocol", "icmp"},
                   {"type", 8},
                   {"remote", {{"id", "sg-abcdefgh-tail"}, {"name", "peer"}}}}};
    g["network_interfaces"] = {{{"id", "nic-1"}, {"primary_ipv4_address", "10.0.0.4"}}};
  }
  return g;
}

// GroupJson has no tags, so Tags shows "-". Ids appear in full here, unlike in the list rows.
Rows GroupDetail() {
  return {{"", ""},
          {"ID", "sg-1"},
          {"Name", "web"},
          {"Created", "3 days ago"},
          {"VPC", "net(vpc-12345678-more)"},
          {"Resource Group", "Default(rg-00000001-xyz)"},
          {"Tags", "-"}};
}

// An interface with every optional part set. The list folds the three secondary addresses, two
// groups and floating IPs into "{...}", while the detail spreads them over one row per item.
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
      {"secondary_addresses", {"10.0.0.5", "10.0.0.6", "10.0.0.7"}},
      {"security_groups", {{{"id", "sg-1"}, {"name", "web"}}, {{"id", "sg-2"}, {"name", "db"}}}},
      {"status", "available"},
      {"subnet", {{"id", "subnet-0123456789"}, {"name", "front"}}},
      {"type", "primary"}};
}

class SecurityGroupCommands : public NetworkE2E {};

TEST_F(SecurityGroupCommands, ListSendsItsFiltersAndShowsCountsOrDashes) {
  Json page = {{"security_groups", {GroupJson(true), GroupJson(false)}}};
  // The second record copies the first one without parts. Only its id, tags and the dashes for
  // rules and nics tell it apart in the expected rows.
  page["security_groups"][1]["id"] = "sg-2";
  page["security_groups"][1]["tags"] = {"a", "b"};
  api.SetDefault(test::FakeResponse::Json(200, page.dump()));
  // The extra operand "ignored" never reaches the request. The query puts limit first, then
  // resource_group.id, tag and vpc.id, whatever order the flags had on the command line.
  auto r = Run({"security-groups", "ignored", "-g", "G1", "--vpc", "V", "--tag", "T"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(
      r.out,
      Progress("Listing security group") +
          Tabulate({{"ID", "Name", "Rules", "Nics", "Created", "VPC", "Resource Group", "Tags"},
                    {"sg-1", "web", "2", "1", "3 days ago", "net(vpc-1234-.)",
                     "Default(rg-00000-.)", "-"},
                    {"sg-2", "web", "-", "-", "3 days ago", "net(vpc-1234-.)",
                     "Default(rg-00000-.)", "a,b"}}));
  ExpectRequest(OnlyRequest(), "GET",
                "/v1/security_groups?limit=50&resource_group.id=G1&tag=T&vpc.id=V");
}

TEST_F(SecurityGroupCommands, ListWithJsonAndNoGroupPrintsNull) {
  // With --json an empty list prints "null" and nothing else.
  api.SetDefault(test::FakeResponse::Json(200, R"({"security_groups":[]})"));
  auto r = Run({"security-groups", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, "null");
  ExpectRequest(OnlyRequest(), "GET", "/v1/security_groups?limit=50");
}

TEST_F(SecurityGroupCommands, GroupWithRulesAndMembersPrintsFiveTables) {
  api.On("GET", "/v1/security_groups/sg-1", test::FakeResponse::Json(200, GroupJson(true).dump()));
  auto r = Run({"security-group", "sg-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Five tables follow the progress line: the detail, a "Rules" title, the rules, a "Nics" title,
  // and each interface's id and address. A tcp rule shows its ports inside the Protocol cell.
  EXPECT_EQ(r.out,
            Progress("Getting security group sg-1") + Tabulate(GroupDetail()) +
                Tabulate({{"", ""}, {"Rules", ""}}) +
                Tabulate({{"ID", "Direction", "IPv*", "Protocol", "Remote"},
                          {"r-1", "inbound", "ipv4", "tcp Ports:Min=22,Max=22", "10.0.0.0/8"},
                          {"r-2", "outbound", "-", "icmp Type=8,Code=0", "peer(sg-abcde-.)"}}) +
                Tabulate({{"", ""}, {"Nics", ""}}) +
                Tabulate({{"ID", "Address"}, {"nic-1", "10.0.0.4"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/security_groups/sg-1");
}

TEST_F(SecurityGroupCommands, GroupWithoutRulesOrMembersPrintsOnlyItsDetail) {
  const Json group = GroupJson(false);
  api.On("GET", "/v1/security_groups/sg-1", test::FakeResponse::Json(200, group.dump()));
  auto r = Run({"security-group", "sg-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting security group sg-1") + Tabulate(GroupDetail()));
  auto j = Run({"security-group", "sg-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // With --json the stamp comes back with milliseconds added, "…:SSZ" becoming "…:SS.000Z", so the
  // printed value is not the fake's text.
  EXPECT_EQ(Json::parse(j.out)["created_at"], WithMillis(group["created_at"]));
}

TEST_F(SecurityGroupCommands, CreateSendsNameVpcAndTheTargetedGroup) {
  api.On("POST", "/v1/security_groups", test::FakeResponse::Json(201, GroupJson(false).dump()));
  auto r = Run({"security-group-create", "web", "VPC1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            "Creating Security Group web in resource group Default under account Test Account "
            "as user ops@example.com...\n" +
                Tabulate(GroupDetail()));
  // The body takes the group id rg-guid-0001 from the test home, while the printed table shows the
  // group named in the fake's answer.
  ExpectRequest(OnlyRequest(), "POST", "/v1/security_groups",
                R"({"name":"web","resource_group":{"id":"rg-guid-0001"},"vpc":{"id":"VPC1"}})");
}

TEST_F(SecurityGroupCommands, CreateWithoutATargetedGroupSendsNoGroup) {
  auto config = test::TestHome::LoggedInConfig(token, "r", "https://127.0.0.1:9");
  config.erase("ResourceGroup");
  home.WriteConfig(config);
  api.On("POST", "/v1/security_groups", test::FakeResponse::Json(201, GroupJson(false).dump()));
  auto r = Run({"security-group-create", "web", "VPC1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // With --json no progress line is printed. With the group removed from the config, the body has
  // no resource_group key.
  EXPECT_EQ(r.out.find("Creating"), std::string::npos);
  ExpectRequest(OnlyRequest(), "POST", "/v1/security_groups",
                R"({"name":"web","vpc":{"id":"VPC1"}})");
}

TEST_F(SecurityGroupCommands, UpdateSendsTheName) {
  api.On("PATCH", "/v1/security_groups/sg-1",
         test::FakeResponse::Json(200, GroupJson(false).dump()));
  auto r = Run({"security-group-update", "sg-1", "--name", "web"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating security group sg-1") + Tabulate(GroupDetail()));
  ExpectRequest(OnlyRequest(), "PATCH", "/v1/security_groups/sg-1", R"({"name":"web"})");
}

TEST_F(SecurityGroupCommands, OperandAndArgumentChecksFailWithStatusOneAndNoRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // An empty --name counts as no flag at all. Too many operands give the same message as too few.
  // When both the direction and the protocol are unknown, the direction error is the one reported.
  const Case cases[] = {
      {{"security-group"}, "security group id is required"},
      {{"security-group", "a", "b"}, "security group id is required"},
      {{"security-group-create", "web"}, "Missing parameters, please check help"},
      {{"security-group-update"}, "security group id is required"},
      {{"security-group-update", "sg-1"}, "Please pass atleast one of the flags"},
      {{"security-group-update", "sg-1", "--name", ""}, "Please pass atleast one of the flags"},
      {{"security-group-delete"}, "security group id is required"},
      {{"security-group-rules"}, "security group id is required"},
      {{"security-group-rule", "sg-1"}, "security group id and rule id are required"},
      {{"security-group-rule-delete", "sg-1"}, "security group id and rule id are required"},
      {{"security-group-rule-add", "sg-1", "ingress"},
       "Required parameters missing, please see help"},
      {{"security-group-rule-add", "sg-1", "in", "bogus"},
       "Invalid direction. valid values are ingress|egress"},
      {{"security-group-rule-add", "sg-1", "egress", "gre"},
       "Invalid protocol. valid values are all|icmp|tcp|udp"},
      {{"security-group-network-interfaces", "sg-1", "nic-1"}, "security group id is required"},
      {{"security-group-network-interface", "sg-1"},
       "security group id and interface id are required"},
      {{"security-group-network-interface-add", "sg-1"},
       "security group id and interface id are required"},
      {{"security-group-network-interface-remove", "sg-1", "n", "x"},
       "security group id and interface id are required"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    // Every case must end with status 1 and only "FAILED", the message and an empty line on
    // standard output.
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
    EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
  }
  // This single check after the loop shows that no case sent a request.
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(SecurityGroupCommands, RuleAddSendsOnlyTheNumbersOfItsProtocol) {
  struct Case {
    std::vector<std::string> flags;
    std::string direction, protocol;
    std::string body;
  };
  // Direction and protocol are accepted in any case and go out in lower case, and each body
  // carries ip_version ipv4. Ports are sent for tcp and udp only: a port_min of 0 is dropped but a
  // port_max of 0 is kept, and a negative port_max is dropped. icmp sends just its type, and all
  // sends no numbers. A remote with a slash goes as cidr_block, an IP address as address, and
  // anything else as id.
  const Case cases[] = {
      {{"--port-min", "22", "--port-max", "22"},
       "INGRESS",
       "TCP",
       R"({"direction":"ingress","ip_version":"ipv4","port_max":22,"port_min":22,"protocol":"tcp"})"},
      {{"--port-min", "0", "--port-max", "0"},
       "egress",
       "udp",
       R"({"direction":"egress","ip_version":"ipv4","port_max":0,"protocol":"udp"})"},
      {{"--port-max", "-5"},
       "egress",
       "tcp",
       R"({"direction":"egress","ip_version":"ipv4","protocol":"tcp"})"},
      {{"--port-min", "22", "--icmp-type", "8"},
       "ingress",
       "icmp",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"icmp","type":8})"},
      {{"--icmp-type", "3", "--port-max", "80"},
       "ingress",
       "all",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"all"})"},
      {{"--remote", "10.0.0.0/8"},
       "ingress",
       "all",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"all","remote":{"cidr_block":"10.0.0.0/8"}})"},
      {{"--remote", "10.0.0.5"},
       "ingress",
       "all",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"all","remote":{"address":"10.0.0.5"}})"},
      {{"--remote", "fd00::/64"},
       "ingress",
       "all",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"all","remote":{"cidr_block":"fd00::/64"}})"},
      {{"--remote", "sg-peer"},
       "ingress",
       "all",
       R"({"direction":"ingress","ip_version":"ipv4","protocol":"all","remote":{"id":"sg-peer"}})"},
  };
  for (const auto& c : cases) {
    // Records are cleared each round so that OnlyRequest checks only this case's POST.
    api.ClearRecords();
    api.Set("POST", "/v1/security_groups/sg-1/rules",
            test::FakeResponse::Json(201, RuleJson().dump()));
    std::vector<std::string> args = {"security-group-rule-add", "sg-1", c.direction, c.protocol};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // The table always comes from RuleJson's answer, not from the flags given.
    EXPECT_EQ(r.out, Progress("Creating rule for security group sg-1") +
                         Tabulate({{"", ""},
                                   {"ID", "r-1"},
                                   {"Direction", "inbound"},
                                   {"IPv*", "ipv4"},
                                   {"Protocol", "tcp"},
                                   {"Min Port", "22"},
                                   {"Max Port", "22"},
                                   {"Remote", "10.0.0.0/8"}}));
    ExpectRequest(OnlyRequest(), "POST", "/v1/security_groups/sg-1/rules", c.body);
  }
}

TEST_F(SecurityGroupCommands, RuleDetailShowsIcmpNumbersAndTheRemoteGroupInLongForm) {
  // The rule has no ip_version and no code. So IPv* is empty, ICMP Code is "-", and the remote
  // group keeps its full id in the detail.
  Json rule = {{"direction", "ingress"},
               {"id", "r-2"},
               {"protocol", "icmp"},
               {"type", 8},
               {"remote", {{"id", "sg-abcdefgh-tail"}, {"name", "peer"}}}};
  api.On("GET", "/v1/security_groups/sg-1/rules/r-2", test::FakeResponse::Json(200, rule.dump()));
  auto r = Run({"security-group-rule", "sg-1", "r-2"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            "Getting rule r-2 of security group  sg-1 under account Test Account as user "
            "ops@example.com...\n" +
                Tabulate({{"", ""},
                          {"ID", "r-2"},
                          {"Direction", "ingress"},
                          {"IPv*", ""},
                          {"Protocol", "icmp"},
                          {"ICMP Type", "8"},
                          {"ICMP Code", "-"},
                          {"Remote", "peer(sg-abcdefgh-tail)"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/security_groups/sg-1/rules/r-2");
}

TEST_F(SecurityGroupCommands, RulesListIsOneRequestAndNullWithoutRules) {
  api.On("GET", "/v1/security_groups/sg-1/rules",
         test::FakeResponse::Json(200, Json{{"rules", {RuleJson()}}}.dump()));
  auto r = Run({"security-group-rules", "sg-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Listing rules of security group sg-1") +
                Tabulate({{"ID", "Direction", "IPv*", "Protocol", "Remote"},
                          {"r-1", "inbound", "ipv4", "tcp Ports:Min=22,Max=22", "10.0.0.0/8"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/security_groups/sg-1/rules");

  api.ClearRecords();
  // An answer without the rules key prints "null" under --json.
  api.Set("GET", "/v1/security_groups/sg-1/rules", test::FakeResponse::Json(200, "{}"));
  auto j = Run({"security-group-rules", "sg-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, "null");
}

TEST_F(SecurityGroupCommands, UnpagedListsWithJsonPrintNullForNoListAndBracketsForAnEmptyOne) {
  struct Case {
    std::vector<std::string> args;
    std::string path, key;
  };
  const Case cases[] = {
      {{"security-group-rules", "sg-1", "--json"}, "/v1/security_groups/sg-1/rules", "rules"},
      {{"security-group-network-interfaces", "sg-1", "--json"},
       "/v1/security_groups/sg-1/network_interfaces",
       "network_interfaces"},
      {{"zones", "eu", "--json"}, "/v1/regions/eu/zones", "zones"},
  };
  for (const auto& c : cases) {
    // A missing key and a null value both print "null". An empty array prints "[]", and an array
    // holding null prints with four-blank indentation. zones is checked as one more list fetched
    // in a single request.
    const std::pair<std::string, std::string> answers[] = {
        {"{}", "null"},
        {"{\"" + c.key + "\":null}", "null"},
        {"{\"" + c.key + "\":[]}", "[]"},
        {"{\"" + c.key + "\":[null]}", "[\n    null\n]"},
    };
    for (const auto& [answer, printed] : answers) {
      // Each round sets the answer for the same path again. Only the output is compared, so
      // earlier requests stay recorded without effect.
      api.Set("GET", c.path, test::FakeResponse::Json(200, answer));
      auto r = Run(c.args);
      ASSERT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, printed) << c.args[0] << " " << answer;
    }
  }
}

TEST_F(SecurityGroupCommands, InterfaceListAndDetailShowTheMemberInterface) {
  api.On("GET", "/v1/security_groups/sg-1/network_interfaces",
         test::FakeResponse::Json(200, Json{{"network_interfaces", {NicJson()}}}.dump()));
  auto r = Run({"security-group-network-interfaces", "sg-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The list shows both primary addresses in one cell and shortens the subnet and group ids.
  EXPECT_EQ(r.out,
            Progress("Listing network interfaces of security group sg-1") +
                Tabulate({{"ID", "Name", "Type", "Subnet CIDR", "Primary Address", "Speed",
                           "SecAddr", "SecGrps", "FloatIPs", "Created", "Status", "Resource Group"},
                          {"nic-1", "eth0", "primary", "front(subnet-0-.)", "10.0.0.4 fd00::4",
                           "1000", "{...}", "{...}", "{...}", "3 days ago", "available",
                           "Default(rg-00000-.)"}}));

  // The PUT answers with the same interface. The detail puts each extra secondary address and
  // group on its own row with an empty label.
  api.On("PUT", "/v1/security_groups/sg-1/network_interfaces/nic-1",
         test::FakeResponse::Json(201, NicJson().dump()));
  auto d = Run({"security-group-network-interface-add", "sg-1", "nic-1"});
  ASSERT_EQ(d.exit_code, 0) << d.Describe();
  EXPECT_EQ(d.out,
            "Creating Network Interface nic-1 for PublicGateway sg-1 under account Test "
            "Account as user ops@example.com...\n" +
                Tabulate({{"", ""},
                          {"ID", "nic-1"},
                          {"Name", "eth0"},
                          {"Type", "primary"},
                          {"Subnet CIDR", "front(subnet-0123456789)"},
                          {"Speed", "1000"},
                          {"Primary V4", "10.0.0.4"},
                          {"Primary V6", "fd00::4"},
                          {"SecAddr", "10.0.0.5"},
                          {"", "10.0.0.6"},
                          {"", "10.0.0.7"},
                          {"SecGrps", "web(sg-1)"},
                          {"", "db(sg-2)"},
                          {"Status", "available"},
                          {"Created", "3 days ago"},
                          {"Resource Group", "Default(rg-00000001-xyz)"},
                          {"Tags", "-"}}));
  // The GET of the list run is still recorded, so the PUT is the second request.
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[1], "PUT", "/v1/security_groups/sg-1/network_interfaces/nic-1");
}

TEST_F(SecurityGroupCommands, PlainInterfaceShowsDashesAndNoOptionalRows) {
  // With only the basic fields, Subnet CIDR and Resource Group show "-" and Speed shows 0. The
  // Primary V6, SecAddr and SecGrps rows are left out.
  Json nic = {{"created_at", ThreeDaysAgo()},       {"id", "nic-2"},         {"name", "eth1"},
              {"primary_ipv4_address", "10.0.0.9"}, {"status", "available"}, {"type", "secondary"}};
  api.On("GET", "/v1/security_groups/sg-1/network_interfaces/nic-2",
         test::FakeResponse::Json(200, nic.dump()));
  auto r = Run({"security-group-network-interface", "sg-1", "nic-2"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting network interface nic-2 of security group sg-1") +
                       Tabulate({{"", ""},
                                 {"ID", "nic-2"},
                                 {"Name", "eth1"},
                                 {"Type", "secondary"},
                                 {"Subnet CIDR", "-"},
                                 {"Speed", "0"},
                                 {"Primary V4", "10.0.0.9"},
                                 {"Status", "available"},
                                 {"Created", "3 days ago"},
                                 {"Resource Group", "-"},
                                 {"Tags", "-"}}));
}

TEST_F(SecurityGroupCommands, DeletesAnsweredNoYesAndForced) {
  struct Case {
    std::vector<std::string> args;
    std::string path, question, progress, closing;
  };
  // Each delete runs four ways: answered no, with no input, answered yes, and forced.
  const Case cases[] = {
      {{"security-group-delete", "sg-1"},
       "/v1/security_groups/sg-1",
       "This will delete security group sg-1 and cannot be undone. Continue?",
       Progress("Deleting security group sg-1"),
       "Security group sg-1 is deleted."},
      {{"security-group-rule-delete", "sg-1", "r-1"},
       "/v1/security_groups/sg-1/rules/r-1",
       "This will delete security group rule r-1 and cannot be undone. Continue?",
       Progress("Deleting rule r-1 from security group  sg-1"),
       "Rule r-1 is deleted."},
      {{"security-group-network-interface-remove", "sg-1", "nic-1"},
       "/v1/security_groups/sg-1/network_interfaces/nic-1",
       "This will delete network interface nic-1 and cannot be undone. Continue?",
       Progress("Deleting interfaceid nic-1 from security group  sg-1"),
       "Network Interface nic-1 is deleted."},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("DELETE", c.path, test::FakeResponse::Text(204, ""));
    // Answering "n" echoes the question and answer, prints "Aborted." and exits with status 0
    // without a request.
    auto no = Run(c.args, std::string("n\n"));
    EXPECT_EQ(no.exit_code, 0) << no.Describe();
    EXPECT_EQ(no.out, c.question + "> n\nAborted.\n");
    EXPECT_EQ(api.request_count(), 0u);

    // With no standard input the command exits with status 1 and still sends nothing.
    auto none = Run(c.args);
    EXPECT_EQ(none.exit_code, 1) << none.Describe();
    EXPECT_EQ(api.request_count(), 0u);

    auto yes = Run(c.args, std::string("y\n"));
    ASSERT_EQ(yes.exit_code, 0) << yes.Describe();
    // Answering "y" prints the progress line, "OK" and the closing line, and sends exactly one
    // DELETE.
    EXPECT_EQ(yes.out, c.question + "> y\n" + c.progress + "OK\n" + c.closing + "\n");
    ExpectRequest(OnlyRequest(), "DELETE", c.path);

    // -f skips the question. Records are not cleared before this run, so only its output is
    // compared.
    auto args = c.args;
    args.push_back("-f");
    auto forced = Run(args);
    ASSERT_EQ(forced.exit_code, 0) << forced.Describe();
    EXPECT_EQ(forced.out, c.progress + "OK\n" + c.closing + "\n");
  }
}

TEST_F(SecurityGroupCommands, ApiFailuresShowTheErrorTable) {
  // A 404 carrying the error document must make each command exit with status 2. Its standard
  // output must be exactly the error table, with no progress line before it under --json.
  api.SetDefault(test::FakeResponse::Json(404, ErrorDocument()));
  // The commands cover a get, an unpaged list, an interface detail, a rule add and the paged group
  // list.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"security-group", "sg-1", "--json"},
        {"security-group-rules", "sg-1", "--json"},
        {"security-group-network-interface", "sg-1", "n", "--json"},
        {"security-group-rule-add", "sg-1", "ingress", "all", "--json"},
        {"security-groups", "--json"}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << r.Describe();
    EXPECT_EQ(r.out, ErrorTable()) << args[0];
  }
}

}  // namespace
}  // namespace corvel::e2e
