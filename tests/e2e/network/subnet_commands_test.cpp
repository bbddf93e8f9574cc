// The subnet commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

// Builds one subnet record as the fake API returns it. Every member except id and name is fixed,
// so SubnetRow and SubnetDetail can predict the printed cells from the same two arguments.
// created_at comes from ThreeDaysAgo, so each table shows "3 days ago".
Json SubnetJson(const std::string& id, const std::string& name) {
  return {{"available_ipv4_address_count", 250},
          {"created_at", ThreeDaysAgo()},
          {"generation", "gc"},
          {"id", id},
          {"ip_version", "ipv4"},
          {"ipv4_cidr_block", "10.240.0.0/24"},
          {"name", name},
          {"network_acl", {{"id", "0123456789abcdef"}, {"name", "edge"}}},
          {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
          {"status", "available"},
          {"total_ipv4_address_count", 256},
          {"vpc", {{"id", "vpc-12345678-more"}, {"name", "web"}}},
          {"zone", {{"name", "us-south-1"}}}};
}

// The list heading as the first entry of a Rows; tests push one SubnetRow per expected subnet
// after it before passing the whole to Tabulate.
Rows SubnetHeading() {
  return {{"ID", "Name", "IPv*", "Subnet CIDR", "Addresses", "Gen", "ACL", "Gateway", "Created",
           "Status", "VPC", "Zone", "Resource Group", "Tags"}};
}

// The list row expected for SubnetJson(id, name). Addresses read available/total, here 250/256.
// Each referenced id is cut to its first eight characters followed by "-.", so "vpc-12345678-more"
// becomes "vpc-1234-.". The absent gateway and tags show "-".
std::vector<std::string> SubnetRow(const std::string& id, const std::string& name) {
  return {id,
          name,
          "ipv4",
          "10.240.0.0/24 ",
          "250/256",
          "gc",
          "edge(01234567-.)",
          "-",
          "3 days ago",
          "available",
          "web(vpc-1234-.)",
          "us-south-1",
          "Default(rg-00000-.)",
          "-"};
}

// The detail table expected for SubnetJson(id, name). The leading empty pair is its heading row,
// and referenced ids appear whole. Zone comes before VPC here, unlike in the list.
// Ipv6OnlySubnetShowsDashForItsIpv4Block overwrites entries 4 (IPv4 CIDR) and 5 (IPv6 CIDR) by
// index, so reordering these rows breaks that test.
Rows SubnetDetail(const std::string& id, const std::string& name) {
  return {{"", ""},
          {"ID", id},
          {"Name", name},
          {"IPv*", "ipv4"},
          {"IPv4 CIDR", "10.240.0.0/24"},
          {"IPv6 CIDR", "-"},
          {"Addr available", "250"},
          {"Addr Total", "256"},
          {"Gen", "gc"},
          {"ACL", "edge(0123456789abcdef)"},
          {"Gateway", "-"},
          {"Created", "3 days ago"},
          {"Status", "available"},
          {"Zone", "us-south-1"},
          {"VPC", "web(vpc-12345678-more)"},
          {"Resource Group", "Default(rg-00000001-xyz)"},
          {"Tags", "-"}};
}

// An empty fixture, so these tests share NetworkE2E's setup under a suite name of their own.
class SubnetCommands : public NetworkE2E {};

TEST_F(SubnetCommands, ListOverTwoPagesPrintsEverySubnetOnce) {
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    // The handler tells the pages apart only by whether the query carries start=. The first answer
    // holds s-0 to s-49 plus a next link; the second holds s-50 to s-59 and no link, which ends
    // the list after two requests.
    const bool second = r.query.find("start=") != std::string::npos;
    Json page = {{"limit", 50}, {"subnets", Json::array()}};
    for (int i = second ? 50 : 0; i < (second ? 60 : 50); ++i) {
      page["subnets"].push_back(SubnetJson("s-" + std::to_string(i), "sub" + std::to_string(i)));
    }
    // The second recorded request must carry start=c2 from this link's query.
    if (!second) page["next"] = {{"href", "https://api.example.com/v1/subnets?limit=50&start=c2"}};
    return test::FakeResponse::Json(200, page.dump());
  });
  auto r = Run({"subnets"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = SubnetHeading();
  for (int i = 0; i < 60; ++i)
    rows.push_back(SubnetRow("s-" + std::to_string(i), "sub" + std::to_string(i)));
  // All 60 rows appear in one table after a single progress line, each exactly once.
  EXPECT_EQ(r.out, Progress("Listing subnets") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/subnets?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/subnets?limit=50&start=c2");
}

TEST_F(SubnetCommands, ListSendsTheFiltersOfItsFlags) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"subnets":[]})"));
  // Each flag becomes one query filter. The expected query has its parameters in alphabetical
  // order after limit=50: network_acl.id, resource_group.id, tag, vpc.id, zone.name.
  auto r = Run({"subnets", "-g", "G1", "--zone", "Z", "--vpc", "V", "--network-acl", "A", "--tag",
                "T", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // An empty list with --json prints the bare word null, with no line feed.
  EXPECT_EQ(r.out, "null");
  ExpectRequest(OnlyRequest(), "GET",
                "/v1/subnets?limit=50&network_acl.id=A&resource_group.id=G1&tag=T&vpc.id=V&"
                "zone.name=Z");
}

TEST_F(SubnetCommands, ListWithJsonPrintsAllRecords) {
  Json page = {{"subnets", {SubnetJson("s-1", "a")}}};
  api.SetDefault(test::FakeResponse::Json(200, page.dump()));
  auto r = Run({"subnets", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // --json prints an array of the records, not the page object, and nested members such as zone
  // keep their shape.
  auto printed = Json::parse(r.out);
  ASSERT_TRUE(printed.is_array());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0]["id"], "s-1");
  EXPECT_EQ(printed[0]["zone"], Json({{"name", "us-south-1"}}));
}

TEST_F(SubnetCommands, GetShowsTheDetailViewZoneBeforeVpc) {
  api.On("GET", "/v1/subnets/s-1",
         test::FakeResponse::Json(200, SubnetJson("s-1", "front").dump()));
  auto r = Run({"subnet", "s-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The output is a progress line followed by the detail table built from the answer.
  EXPECT_EQ(r.out, Progress("Getting Subnet s-1") + Tabulate(SubnetDetail("s-1", "front")));
  ExpectRequest(OnlyRequest(), "GET", "/v1/subnets/s-1");
}

TEST_F(SubnetCommands, Ipv6OnlySubnetShowsDashForItsIpv4Block) {
  Json s = SubnetJson("s-6", "six");
  // Removes the IPv4 block and adds an IPv6 one, so the record carries only an IPv6 range.
  s.erase("ipv4_cidr_block");
  s["ipv6_cidr_block"] = "fd00::/64";
  api.On("GET", "/v1/subnets/s-6", test::FakeResponse::Json(200, s.dump()));
  auto r = Run({"subnet", "s-6"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows detail = SubnetDetail("s-6", "six");
  // In the detail, the IPv4 CIDR row (index 4) shows "-" and the IPv6 CIDR row (index 5) shows the
  // block.
  detail[4][1] = "-";
  detail[5][1] = "fd00::/64";
  EXPECT_EQ(r.out, Progress("Getting Subnet s-6") + Tabulate(detail));

  // The same record passes through the list command, which has a single CIDR column.
  api.SetDefault(test::FakeResponse::Json(200, Json{{"subnets", {s}}}.dump()));
  auto l = Run({"subnets"});
  ASSERT_EQ(l.exit_code, 0) << l.Describe();
  Rows rows = SubnetHeading();
  rows.push_back(SubnetRow("s-6", "six"));
  // The whole Subnet CIDR cell (column 3), including the trailing space that SubnetRow gives the
  // IPv4 case, becomes just the IPv6 block.
  rows[1][3] = "fd00::/64";
  EXPECT_EQ(l.out, Progress("Listing subnets") + Tabulate(rows));
}

TEST_F(SubnetCommands, GetWithJsonPrintsNoProgressLine) {
  api.On("GET", "/v1/subnets/s-1",
         test::FakeResponse::Json(200, SubnetJson("s-1", "front").dump()));
  auto r = Run({"subnet", "s-1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Json::parse throws on any text before the object, so this check also shows that no progress
  // line was written.
  EXPECT_EQ(Json::parse(r.out)["name"], "front");
  EXPECT_EQ(r.out.back(), '}') << "no line feed after the JSON";
}

// Create announces itself with a longer line than Progress gives. It names the targeted resource
// group, account and user taken from the logged-in configuration.
const char kCreateProgress[] =
    "Creating Subnet s1 in resource group Default under account Test Account as user "
    "ops@example.com...\n";

TEST_F(SubnetCommands, CreateWithAnAddressCountSendsTheCountAndTheTargetedGroup) {
  api.On("POST", "/v1/subnets", test::FakeResponse::Json(201, SubnetJson("s-9", "s1").dump()));
  auto r = Run({"subnet-create", "s1", "VPC1", "ZONE1", "--ipv4_address_count", "256",
                "--public-gateway", "gw-1", "--network-acl", "acl-1", "--generation", "gc"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, kCreateProgress + Tabulate(SubnetDetail("s-9", "s1")));
  // Keys are in alphabetical order. ip_version is sent as ipv4 although no flag gives it.
  // resource_group comes from the group targeted in the configuration, not from a flag. The
  // address count is sent as a number.
  ExpectRequest(
      OnlyRequest(), "POST", "/v1/subnets",
      R"({"generation":"gc","ip_version":"ipv4","name":"s1","network_acl":{"id":"acl-1"},)"
      R"("public_gateway":{"id":"gw-1"},"resource_group":{"id":"rg-guid-0001"},)"
      R"("total_ipv4_address_count":256,"vpc":{"id":"VPC1"},"zone":{"name":"ZONE1"}})");
}

TEST_F(SubnetCommands, CreateWithACidrBlockSendsOnlyTheBlock) {
  api.On("POST", "/v1/subnets", test::FakeResponse::Json(201, SubnetJson("s-9", "s1").dump()));
  auto r =
      Run({"subnet-create", "s1", "VPC1", "ZONE1", "--ipv4_cidr_block", "10.0.0.0/24", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // With --json no "Creating" progress text is written at all.
  EXPECT_EQ(r.out.find("Creating"), std::string::npos);
  // Only flags that were given appear; there is no generation, gateway, ACL or address count here.
  ExpectRequest(
      OnlyRequest(), "POST", "/v1/subnets",
      R"({"ip_version":"ipv4","ipv4_cidr_block":"10.0.0.0/24","name":"s1",)"
      R"("resource_group":{"id":"rg-guid-0001"},"vpc":{"id":"VPC1"},"zone":{"name":"ZONE1"}})");
}

TEST_F(SubnetCommands, CreateWithoutATargetedGroupSendsNoGroup) {
  // Rewrites the configuration without its ResourceGroup entry, so create has no group to send.
  auto config = test::TestHome::LoggedInConfig(token, "r", "https://127.0.0.1:9");
  config.erase("ResourceGroup");
  home.WriteConfig(config);
  api.On("POST", "/v1/subnets", test::FakeResponse::Json(201, SubnetJson("s-9", "s1").dump()));
  auto r = Run({"subnet-create", "s1", "VPC1", "ZONE1", "--ipv4_address_count", "8", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The body lacks a resource_group member entirely, rather than carrying an empty one.
  ExpectRequest(OnlyRequest(), "POST", "/v1/subnets",
                R"({"ip_version":"ipv4","name":"s1","total_ipv4_address_count":8,)"
                R"("vpc":{"id":"VPC1"},"zone":{"name":"ZONE1"}})");
}

TEST_F(SubnetCommands, OperandAndFlagChecksFailWithStatusOneAndNoRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each case fails in the argument checks. A count of 0 counts as not given, and both CIDR flags
  // together are refused. Two operands to subnet fail like none. Both detach commands report no
  // support even when given operands.
  const Case cases[] = {
      {{"subnet"}, "subnet id is required"},
      {{"subnet", "a", "b"}, "subnet id is required"},
      {{"subnet-create", "s1", "VPC1"}, "Missing parameters, please check command help"},
      {{"subnet-create", "s1", "VPC1", "ZONE1"},
       "One of these flags is required :ipv4_cidr_block, ipv4_address_count"},
      {{"subnet-create", "s1", "VPC1", "ZONE1", "--ipv4_address_count", "0"},
       "One of these flags is required :ipv4_cidr_block, ipv4_address_count"},
      {{"subnet-create", "s1", "VPC1", "ZONE1", "--ipv4_address_count", "8", "--ipv4_cidr_block",
        "10.0.0.0/24"},
       "Only one of these flags can be used :ipv4_cidr_block, ipv4_address_count"},
      {{"subnet-delete"}, "subnet id is required"},
      {{"subnet-update"}, "subnet id is required"},
      {{"subnet-update", "s-1"}, "Please pass atleast one of the flags"},
      {{"subnet-public-gateway-attach", "s-1"}, "subnet id and public gateway id are required"},
      {{"subnet-network-acl-attach", "s-1"}, "subnet id and acl id are required"},
      {{"subnet-public-gateway-detach", "s-1", "g-1"},
       "Service does not support this function yet."},
      {{"subnet-network-acl-detach"}, "Service does not support this function yet."},
  };
  // Every case must exit with status 1 and print only Failed(message).
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
    EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
  }
  // No case sent a request, so all these checks run before any call to the API.
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(SubnetCommands, UpdateAndAttachSendOnlyTheirPart) {
  struct Case {
    std::vector<std::string> args;
    std::string progress;
    std::string body;
  };
  // All three commands PATCH the same path; each body holds only the member its command changes.
  const Case cases[] = {
      {{"subnet-update", "s-1", "--name", "back"}, "Updating Subnet s-1", R"({"name":"back"})"},
      {{"subnet-public-gateway-attach", "s-1", "gw-7"},
       "Attaching gateway gw-7 to subnet s-1",
       R"({"public_gateway":{"id":"gw-7"}})"},
      {{"subnet-network-acl-attach", "s-1", "acl-7"},
       "Attaching network acl acl-7 to subnet s-1",
       R"({"network_acl":{"id":"acl-7"}})"},
  };
  for (const auto& c : cases) {
    // Clears the recorded requests, so OnlyRequest sees just this pass's request.
    api.ClearRecords();
    api.Set("PATCH", "/v1/subnets/s-1",
            test::FakeResponse::Json(200, SubnetJson("s-1", "back").dump()));
    auto r = Run(c.args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // Only the progress text differs per command; each prints the detail of the PATCH answer.
    EXPECT_EQ(r.out, Progress(c.progress) + Tabulate(SubnetDetail("s-1", "back")));
    ExpectRequest(OnlyRequest(), "PATCH", "/v1/subnets/s-1", c.body);
  }
}

TEST_F(SubnetCommands, AttachFailureShowsTheErrorTable) {
  api.On("PATCH", "/v1/subnets/s-1", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"subnet-network-acl-attach", "s-1", "acl-7", "--json"});
  // A failed API call exits with 2, unlike the argument failures, which exit with 1. With --json
  // only the error table is printed and no progress line.
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, ErrorTable());
}

// The prompt ends without a line feed; the answer read from input appears in out right after it.
const char kDeleteQuestion[] = "This will delete Subnet s-1 and cannot be undone. Continue?> ";

TEST_F(SubnetCommands, DeleteAnsweredNoYesAndNotAtAll) {
  api.On("DELETE", "/v1/subnets/s-1", test::FakeResponse::Text(204, ""));
  auto no = Run({"subnet-delete", "s-1"}, std::string("N\n"));
  EXPECT_EQ(no.exit_code, 0) << no.Describe();
  // An upper-case N counts as no: the command exits 0 with "Aborted." and sends nothing.
  EXPECT_EQ(no.out, std::string(kDeleteQuestion) + "N\nAborted.\n");
  EXPECT_EQ(api.request_count(), 0u);

  auto none = Run({"subnet-delete", "s-1"});
  EXPECT_EQ(none.exit_code, 1) << none.Describe();
  // Without input the read hits end of file. It exits 1, ends the prompt with a line feed in out,
  // and reports the error on err.
  EXPECT_EQ(none.out, std::string(kDeleteQuestion) + "\n");
  EXPECT_EQ(none.err, "Could not read from input: EOF\n");

  auto odd = Run({"subnet-delete", "s-1"}, std::string("maybe\n"));
  EXPECT_EQ(odd.exit_code, 1) << odd.Describe();
  // An answer outside the accepted words also exits 1 and lists them; still no request has gone
  // out.
  EXPECT_EQ(odd.err, "input must be 'y', 'n', 'yes' or 'no'\n");
  EXPECT_EQ(api.request_count(), 0u);

  auto yes = Run({"subnet-delete", "s-1"}, std::string("yes\n"));
  ASSERT_EQ(yes.exit_code, 0) << yes.Describe();
  // After yes comes the progress line, then OK and the confirmation.
  EXPECT_EQ(yes.out, std::string(kDeleteQuestion) + "yes\n" + Progress("Deleting Subnet s-1") +
                         "OK\nSubnet s-1 is deleted.\n");
  ExpectRequest(OnlyRequest(), "DELETE", "/v1/subnets/s-1");
}

TEST_F(SubnetCommands, DeleteWithExpiredLoginFailsBeforeTheQuestion) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  // Even with "y" waiting on input, an undecodable token makes the command fail before the
  // question is printed.
  auto r = Run({"subnet-delete", "s-1"}, std::string("y\n"));
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
}

TEST_F(SubnetCommands, DeleteFailureShowsTheErrorTable) {
  api.On("DELETE", "/v1/subnets/s-1", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"subnet-delete", "--force", "s-1"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  // --force skips the question; the API failure follows the progress line with status 2.
  EXPECT_EQ(r.out, Progress("Deleting Subnet s-1") + ErrorTable());
}

}  // namespace
}  // namespace corvel::e2e
