// The public gateway commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

Json GatewayJson(const std::string& id, const std::string& name, bool with_floating_ip = true) {
  Json g = {{"created_at", ThreeDaysAgo()},
            {"id", id},
            {"name", name},
            {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
            {"status", "available"},
            {"tags", {"a", "b"}},
            {"vpc", {{"id", "vpc-12345678-more"}, {"name", "web"}}},
            {"zone", {{"name", "us-south-1"}}}};
  // Only this key depends on the flag. All other fields are the same for every gateway, so list
  // rows differ only in id and name.
  if (with_floating_ip) {
    g["floating_ip"] = {{"address", "169.0.0.1"}, {"id", "fip-98765432-tail"}};
  }
  return g;
}

// The list heading. GatewayRow gives the cells under it in the same nine-column order.
Rows GatewayHeading() {
  return {
      {"ID", "Name", "VPC", "Zone", "Floating IP", "Created", "Status", "Resource Group", "Tags"}};
}

// The VPC, floating IP and resource group cells hold the shortened id forms the list prints. For
// example, "vpc-12345678-more" appears as "vpc-1234-.", while GatewayDetail expects the full ids.
std::vector<std::string> GatewayRow(const std::string& id, const std::string& name) {
  return {id,           name,        "web(vpc-1234-.)",     "us-south-1", "169.0.0.1(fip-9876-.)",
          "3 days ago", "available", "Default(rg-00000-.)", "a,b"};
}

// The detail table of a GatewayJson record that has a floating IP. Index 3 is the Floating IP row,
// which tests overwrite with "-".
Rows GatewayDetail(const std::string& id, const std::string& name) {
  return {{"", ""},
          {"ID", id},
          {"Name", name},
          {"Floating IP", "169.0.0.1(fip-98765432-tail)"},
          {"Status", "available"},
          {"Created", "3 days ago"},
          {"Zone", "us-south-1"},
          {"VPC", "web(vpc-12345678-more)"},
          {"Resource Group", "Default(rg-00000001-xyz)"},
          {"Tags", "a,b"}};
}

class PublicGatewayCommands : public FamilyE2E {};

// Builds one gateway record as the fake API answers it. It is created three days and an hour ago,
// so every table shows "3 days ago". When with_floating_ip is false the floating IP key is left
// out, and the tables print "-" in its place.
TEST_F(PublicGatewayCommands, ListOverTwoPagesPrintsEveryGatewayInPageOrder) {
  // The handler tells the pages apart by "start=" in the query. The first answer holds gateways 0
  // to 49 and a next link; the second holds 50 to 52 and no link. So 53 rows in order are expected
  // from exactly two requests.
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    const bool second = r.query.find("start=") != std::string::npos;
    Json page = {{"limit", 50}, {"public_gateways", Json::array()}};
    for (int i = second ? 50 : 0; i < (second ? 53 : 50); ++i) {
      page["public_gateways"].push_back(
          GatewayJson("g-" + std::to_string(i), "gw" + std::to_string(i)));
    }
    if (!second) {
      // Only the start token of this link shows up in the second request. The link names another
      // host, yet the request still reaches the fake as /v1/public_gateways?limit=50&start=p2.
      page["next"] = {{"href", "https://api.example.com/v1/public_gateways?limit=50&start=p2"}};
    }
    return test::FakeResponse::Json(200, page.dump());
  });
  auto r = Run({"public-gateways"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = GatewayHeading();
  for (int i = 0; i < 53; ++i) {
    rows.push_back(GatewayRow("g-" + std::to_string(i), "gw" + std::to_string(i)));
  }
  // One progress line, then a single table for both pages, so the heading appears only once.
  EXPECT_EQ(r.out, Progress("Listing public gateways") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/public_gateways?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/public_gateways?limit=50&start=p2");
}

TEST_F(PublicGatewayCommands, ListSendsTheTagAndWritesNullWhenThereIsNoGateway) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"public_gateways":[]})"));
  auto r = Run({"public-gateways", "--tag", "blue", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // An empty list with --json prints "null" with no line feed, and the tag joins the query after
  // the limit.
  EXPECT_EQ(r.out, "null");
  ExpectRequest(OnlyRequest(), "GET", "/v1/public_gateways?limit=50&tag=blue");
}

TEST_F(PublicGatewayCommands, GatewayWithoutFloatingIpShowsDashInListAndDetail) {
  Json g = GatewayJson("g-1", "bare", false);
  api.On("GET", "/v1/public_gateways/g-1", test::FakeResponse::Json(200, g.dump()));
  auto r = Run({"public-gateway", "g-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows detail = GatewayDetail("g-1", "bare");
  // Row 3 of the detail is Floating IP.
  detail[3][1] = "-";
  EXPECT_EQ(r.out, Progress("Getting public gateway g-1") + Tabulate(detail));
  ExpectRequest(OnlyRequest(), "GET", "/v1/public_gateways/g-1");

  // The On route covers only the detail path, so the list run gets this default answer.
  api.SetDefault(test::FakeResponse::Json(200, Json{{"public_gateways", {g}}}.dump()));
  auto l = Run({"public-gateways"});
  ASSERT_EQ(l.exit_code, 0) << l.Describe();
  Rows rows = GatewayHeading();
  rows.push_back(GatewayRow("g-1", "bare"));
  // rows[1] is the only data row, and column 4 is its Floating IP cell.
  rows[1][4] = "-";
  EXPECT_EQ(l.out, Progress("Listing public gateways") + Tabulate(rows));
}

TEST_F(PublicGatewayCommands, GetWithJsonPrintsTheRecordOnly) {
  api.On("GET", "/v1/public_gateways/g-1",
         test::FakeResponse::Json(200, GatewayJson("g-1", "front").dump()));
  auto r = Run({"public-gateway", "g-1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  auto printed = Json::parse(r.out);
  EXPECT_EQ(printed["name"], "front");
  EXPECT_EQ(printed["floating_ip"], Json({{"address", "169.0.0.1"}, {"id", "fip-98765432-tail"}}));
  // The JSON output ends at the closing brace, with no line feed after it.
  EXPECT_EQ(r.out.back(), '}');
}

const char kCreateProgress[] =
    "Creating public gateway gw1 in resource group Default under account Test Account as user "
    "ops@example.com...\n";

TEST_F(PublicGatewayCommands, CreateSendsNameGroupVpcZoneAndTheAddressOnlyWhenGiven) {
  struct Case {
    std::vector<std::string> extra;
    std::string body;
  };
  // The targeted resource group of the test home has the id rg-guid-0001.
  const Case cases[] = {
      {{},
       R"({"name":"gw1","resource_group":{"id":"rg-guid-0001"},"vpc":{"id":"VPC1"},)"
       R"("zone":{"name":"zone-1"}})"},
      {{"--floating-ip", "169.0.0.1"},
       R"({"floating_ip":{"address":"169.0.0.1"},"name":"gw1",)"
       R"("resource_group":{"id":"rg-guid-0001"},"vpc":{"id":"VPC1"},"zone":{"name":"zone-1"}})"},
  };
  // Clearing the records before each case lets OnlyRequest see just this case's request. The
  // expected bodies list their keys in alphabetical order, and floating_ip appears only when the
  // flag is given.
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("POST", "/v1/public_gateways",
            test::FakeResponse::Json(201, GatewayJson("g-9", "gw1").dump()));
    std::vector<std::string> args = {"public-gateway-create", "gw1", "VPC1", "zone-1"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, kCreateProgress + Tabulate(GatewayDetail("g-9", "gw1")));
    ExpectRequest(OnlyRequest(), "POST", "/v1/public_gateways", c.body);
  }
}

TEST_F(PublicGatewayCommands, CreateWithoutATargetedGroupSendsNoGroup) {
  UntargetResourceGroup();
  api.On("POST", "/v1/public_gateways",
         test::FakeResponse::Json(201, GatewayJson("g-9", "gw1").dump()));
  auto r = Run({"public-gateway-create", "gw1", "VPC1", "zone-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // rfind at position 0 checks for a prefix. With no targeted group, the progress line has an
  // empty name between "group " and " under".
  EXPECT_EQ(r.out.rfind("Creating public gateway gw1 in resource group  under account", 0), 0u)
      << r.out;
  ExpectRequest(OnlyRequest(), "POST", "/v1/public_gateways",
                R"({"name":"gw1","vpc":{"id":"VPC1"},"zone":{"name":"zone-1"}})");
}

TEST_F(PublicGatewayCommands, CreateWithUnreadableLoginFailsOnce) {
  // The login token cannot be read, so the command must fail with status 1, print the login
  // message once and send nothing.
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto r = Run({"public-gateway-create", "gw1", "VPC1", "zone-1"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(PublicGatewayCommands, OperandAndFlagChecksFailWithStatusOneAndNoRequest) {
  // Each entry pairs arguments with the expected message. Too few and too many operands give the
  // same text.
  ExpectChecksFail({
      {{"public-gateway"}, "public gateway id is required"},
      {{"public-gateway", "a", "b"}, "public gateway id is required"},
      {{"public-gateway-create", "gw1", "VPC1"}, "Missing parameters, please check help"},
      {{"public-gateway-create", "gw1", "VPC1", "zone-1", "x"},
       "Missing parameters, please check help"},
      {{"public-gateway-update"}, "public gateway id is required"},
      {{"public-gateway-update", "g-1"}, "public gateway name is required"},
      {{"public-gateway-delete"}, "public gateway id is required"},
      {{"public-gateway-delete", "a", "b"}, "public gateway id is required"},
  });
}

TEST_F(PublicGatewayCommands, UpdateSendsTheNewName) {
  api.On("PATCH", "/v1/public_gateways/g-1",
         test::FakeResponse::Json(200, GatewayJson("g-1", "back").dump()));
  auto r = Run({"public-gateway-update", "g-1", "--name", "back"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating PublicGateway g-1") + Tabulate(GatewayDetail("g-1", "back")));
  ExpectRequest(OnlyRequest(), "PATCH", "/v1/public_gateways/g-1", R"({"name":"back"})");
}

TEST_F(PublicGatewayCommands, FailuresShowTheErrorTableWithStatusTwo) {
  // The four commands that print records run with --json. The delete runs forced with -f and gives
  // its progress text separately.
  ExpectErrorTables({{"public-gateways", "--json"},
                     {"public-gateway", "g-1", "--json"},
                     {"public-gateway-create", "gw1", "VPC1", "zone-1", "--json"},
                     {"public-gateway-update", "g-1", "--name", "n", "--json"}},
                    {"public-gateway-delete", "-f", "g-1"}, "Deleting public gateway g-1");
}

TEST_F(PublicGatewayCommands, DeleteAnsweredNoYesAndNotAtAll) {
  // The question, progress and closing texts of the delete prompt for gateway g-1.
  ExpectDeleteRoad("public-gateway-delete", "g-1", "/v1/public_gateways/g-1",
                   "This will delete public gateway g-1 and cannot be undone. Continue?",
                   "Deleting public gateway g-1", "PublicGateway g-1 is deleted.");
}

}  // namespace
}  // namespace corvel::e2e
