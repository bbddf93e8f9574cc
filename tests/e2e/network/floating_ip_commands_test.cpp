// The floating IP commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// A floating IP bound to an interface named web (primary address 10.0.0.5).
Json FloatingIPJson(const std::string& id, const std::string& name) {
  // A record whose target has an id, a name and a primary address; the tests below change only
  // target and tags, so every other column reads the same in all rows and detail tables.
  return {{"address", "169.1.2.3"},
          {"created_at", ThreeDaysAgo()},
          {"id", id},
          {"name", name},
          {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
          {"status", "available"},
          {"target",
           {{"id", "0717-3b2c-nic-0001"}, {"name", "web"}, {"primary_ipv4_address", "10.0.0.5"}}},
          {"zone", {{"name", "us-south-1"}}}};
}

// The list heading, ten columns; FloatingIPRow must give one cell for each, in this order.
Rows FloatingIPHeading() {
  return {{"ID", "Address", "Name", "Target", "Target Type", "Created", "Status", "Zone",
           "Resource Group", "Tags"}};
}

// The row that FloatingIPJson becomes in the list: the target is its name followed by a shortened
// id, the type is "intf" with the primary address in brackets, the resource group id is shortened
// too, and no tags print as "-".
std::vector<std::string> FloatingIPRow(const std::string& id, const std::string& name) {
  return {id,           "169.1.2.3", name,         "web(0717-3b2-.)",     "intf (10.0.0.5)",
          "3 days ago", "available", "us-south-1", "Default(rg-00000-.)", "-"};
}

// The detail table: row 0 is the blank heading pair, so Target is row 4, Target Type 5, Target IP
// 6 and Tags 11, the indices the tests overwrite. Unlike the list, the resource group id prints in
// full here.
Rows FloatingIPDetail(const std::string& id, const std::string& name) {
  return {{"", ""},
          {"ID", id},
          {"Address", "169.1.2.3"},
          {"Name", name},
          {"Target", "web(0717-3b2-.)"},
          {"Target Type", "intf"},
          {"Target IP", "10.0.0.5"},
          {"Created", "3 days ago"},
          {"Status", "available"},
          {"Zone", "us-south-1"},
          {"Resource Group", "Default(rg-00000001-xyz)"},
          {"Tags", "-"}};
}

class FloatingIPCommands : public FamilyE2E {};

// The handler picks the page from the start cursor in the query: none gives f-0..f-49 and next c2,
// c2 gives f-50..f-99 and next c3, c3 gives f-100 and f-101 and no next, which ends the paging.
// That makes 50 + 50 + 2 = 102 records.
TEST_F(FloatingIPCommands, ListOverThreePagesPrintsOneTableInPageOrder) {
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    int first = 0;
    std::string next;
    if (r.query.find("start=c2") != std::string::npos) {
      first = 50, next = "c3";
    } else if (r.query.find("start=c3") != std::string::npos) {
      first = 100;
    } else {
      next = "c2";
    }
    Json page = {{"floating_ips", Json::array()}};
    // The last page (first == 100) holds only 2 records, so the loop bound is 102 there and first
    // + 50 on the other pages.
    for (int i = first; i < first + (first == 100 ? 2 : 50); ++i) {
      page["floating_ips"].push_back(
          FloatingIPJson("f-" + std::to_string(i), "ip" + std::to_string(i)));
    }
    if (!next.empty()) {
      // The href carries its own host, but the requests below still reach the fake API, with only
      // its start value appearing in the query.
      page["next"] = {{"href", "https://api.example.com/v1/floating_ips?limit=50&start=" + next}};
    }
    return test::FakeResponse::Json(200, page.dump());
  });
  auto r = Run({"floating-ips"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = FloatingIPHeading();
  for (int i = 0; i < 102; ++i) {
    rows.push_back(FloatingIPRow("f-" + std::to_string(i), "ip" + std::to_string(i)));
  }
  // All three pages print as one table under a single heading and a single progress line.
  EXPECT_EQ(r.out, Progress("Listing floating ips") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 3u);
  ExpectRequest(requests[0], "GET", "/v1/floating_ips?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/floating_ips?limit=50&start=c2");
  ExpectRequest(requests[2], "GET", "/v1/floating_ips?limit=50&start=c3");

  // With --json the pages are joined into one array, so the last element is the 102nd record,
  // f-101.
  auto j = Run({"floating-ips", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  auto printed = Json::parse(j.out);
  ASSERT_EQ(printed.size(), 102u);
  EXPECT_EQ(printed[101]["id"], "f-101");
}

TEST_F(FloatingIPCommands, ListSendsItsFiltersAndWritesNullWhenThereIsNone) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"floating_ips":[]})"));
  // The long and the short form of the resource group flag must send the same query.
  const std::vector<std::string> flags[] = {{"--resource-group", "G1"}, {"-g", "G1"}};
  for (const auto& group : flags) {
    api.ClearRecords();
    auto r = Run({"floating-ips", group[0], group[1], "--zone", "Z", "--tag", "T", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // An empty list with --json prints the word null, with no progress line.
    EXPECT_EQ(r.out, "null");
    // After limit=50 the filters appear with their keys in byte order, whatever order the flags
    // were given in.
    ExpectRequest(OnlyRequest(), "GET",
                  "/v1/floating_ips?limit=50&resource_group.id=G1&tag=T&zone.name=Z");
  }
}

TEST_F(FloatingIPCommands, TargetTypesOfInterfaceGatewayAndUnbound) {
  Json gateway = FloatingIPJson("f-g", "gwip");
  // A target with no primary address shows as type "gw" with "-" as its Target IP.
  gateway["target"] = {{"id", "gw-12345678"}, {"name", "edge"}};
  Json unbound = FloatingIPJson("f-u", "free");
  // With no target, Target and Target Type show "-" but Target IP is left empty; tags join with a
  // comma.
  unbound.erase("target");
  unbound["tags"] = {"x", "y"};
  api.On("GET", "/v1/floating_ips/f-g", test::FakeResponse::Json(200, gateway.dump()));
  api.On("GET", "/v1/floating_ips/f-u", test::FakeResponse::Json(200, unbound.dump()));

  auto g = Run({"floating-ip", "f-g"});
  ASSERT_EQ(g.exit_code, 0) << g.Describe();
  Rows gd = FloatingIPDetail("f-g", "gwip");
  gd[4][1] = "edge(gw-12345-.)";
  gd[5][1] = "gw";
  gd[6][1] = "-";
  EXPECT_EQ(g.out, Progress("Getting floating ip f-g") + Tabulate(gd));

  auto u = Run({"floating-ip", "f-u"});
  ASSERT_EQ(u.exit_code, 0) << u.Describe();
  Rows ud = FloatingIPDetail("f-u", "free");
  ud[4][1] = "-";
  ud[5][1] = "-";
  ud[6][1] = "";
  ud[11][1] = "x,y";
  EXPECT_EQ(u.out, Progress("Getting floating ip f-u") + Tabulate(ud));

  // The three forms in one list: columns 3 and 4 are target and type, column 9 the tags.
  api.SetDefault(test::FakeResponse::Json(
      200, Json{{"floating_ips", {FloatingIPJson("f-i", "nic"), gateway, unbound}}}.dump()));
  auto l = Run({"floating-ips"});
  ASSERT_EQ(l.exit_code, 0) << l.Describe();
  Rows rows = FloatingIPHeading();
  rows.push_back(FloatingIPRow("f-i", "nic"));
  rows.push_back(FloatingIPRow("f-g", "gwip"));
  rows.back()[3] = "edge(gw-12345-.)";
  rows.back()[4] = "gw";
  rows.push_back(FloatingIPRow("f-u", "free"));
  rows.back()[3] = "-";
  rows.back()[4] = "-";
  rows.back()[9] = "x,y";
  EXPECT_EQ(l.out, Progress("Listing floating ips") + Tabulate(rows));
}

TEST_F(FloatingIPCommands, GetWithJsonPrintsTheRecordOnly) {
  api.On("GET", "/v1/floating_ips/f-1",
         test::FakeResponse::Json(200, FloatingIPJson("f-1", "one").dump()));
  auto r = Run({"floating-ip", "f-1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  auto printed = Json::parse(r.out);
  EXPECT_EQ(printed["target"]["primary_ipv4_address"], "10.0.0.5");
  // The record is printed with no progress line and nothing after its closing brace.
  EXPECT_EQ(r.out.back(), '}');
  ExpectRequest(OnlyRequest(), "GET", "/v1/floating_ips/f-1");
}

// The body holds the name, the targeted group's id and exactly one of zone or target; keys come in
// byte order.
TEST_F(FloatingIPCommands, ReserveSendsZoneOrTargetAndTheTargetedGroup) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const Case cases[] = {
      {{"--zone", "zone-1"},
       R"({"name":"ip1","resource_group":{"id":"rg-guid-0001"},"zone":{"name":"zone-1"}})"},
      {{"--nic", "nic-7"},
       R"({"name":"ip1","resource_group":{"id":"rg-guid-0001"},"target":{"id":"nic-7"}})"},
  };
  for (const auto& c : cases) {
    // Records are cleared each round so OnlyRequest sees only this case's POST.
    api.ClearRecords();
    api.Set("POST", "/v1/floating_ips",
            test::FakeResponse::Json(201, FloatingIPJson("f-9", "ip1").dump()));
    std::vector<std::string> args = {"floating-ip-reserve", "ip1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out,
              "Creating floating ip ip1 in resource group Default under account Test Account as "
              "user ops@example.com...\n" +
                  Tabulate(FloatingIPDetail("f-9", "ip1")));
    ExpectRequest(OnlyRequest(), "POST", "/v1/floating_ips", c.body);
  }
}

TEST_F(FloatingIPCommands, ReserveWithoutATargetedGroupSendsNoGroup) {
  // With no group targeted, the body has no resource_group member at all.
  UntargetResourceGroup();
  api.On("POST", "/v1/floating_ips",
         test::FakeResponse::Json(201, FloatingIPJson("f-9", "ip1").dump()));
  auto r = Run({"floating-ip-reserve", "ip1", "--zone", "zone-1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(Json::parse(r.out)["id"], "f-9");
  ExpectRequest(OnlyRequest(), "POST", "/v1/floating_ips",
                R"({"name":"ip1","zone":{"name":"zone-1"}})");
}

// Each flag adds only its own member to the PATCH body; --nic becomes target.id.
TEST_F(FloatingIPCommands, UpdateSendsOnlyTheGivenParts) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const Case cases[] = {
      {{"--name", "two"}, R"({"name":"two"})"},
      {{"--nic", "nic-7"}, R"({"target":{"id":"nic-7"}})"},
      {{"--name", "two", "--nic", "nic-7"}, R"({"name":"two","target":{"id":"nic-7"}})"},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("PATCH", "/v1/floating_ips/f-1",
            test::FakeResponse::Json(200, FloatingIPJson("f-1", "two").dump()));
    std::vector<std::string> args = {"floating-ip-update", "f-1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out,
              Progress("Updating floating ip f-1") + Tabulate(FloatingIPDetail("f-1", "two")));
    ExpectRequest(OnlyRequest(), "PATCH", "/v1/floating_ips/f-1", c.body);
  }
}

TEST_F(FloatingIPCommands, OperandAndFlagChecksFailWithStatusOneAndNoRequest) {
  // An extra operand fails with the same message as a missing one. Reserve checks its name first,
  // then that exactly one of --zone and --nic was given, and update needs at least one flag.
  ExpectChecksFail({
      {{"floating-ip"}, "floatingip id is required"},
      {{"floating-ip", "a", "b"}, "floatingip id is required"},
      {{"floating-ip-reserve"}, "floating ip name is required"},
      {{"floating-ip-reserve", "a", "b", "--zone", "z"}, "floating ip name is required"},
      {{"floating-ip-reserve", "ip1"}, "One of these flags is required :zone, nic"},
      {{"floating-ip-reserve", "ip1", "--zone", "z", "--nic", "n"},
       "Only one of these flags can be used :zone, nic"},
      {{"floating-ip-release"}, "floatingip address is required"},
      {{"floating-ip-release", "a", "b"}, "floatingip address is required"},
      {{"floating-ip-update"}, "floatingip id is required"},
      {{"floating-ip-update", "f-1"}, "Please pass atleast one of the flags"},
  });
}

// The login fails before the progress line, so out holds only the failure.
TEST_F(FloatingIPCommands, ListWithBrokenLoginFailsBeforeTheProgressLine) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto r = Run({"floating-ips"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
}

// The release is forced so that no question precedes its progress line.
TEST_F(FloatingIPCommands, FailuresShowTheErrorTableWithStatusTwo) {
  ExpectErrorTables({{"floating-ips", "--json"},
                     {"floating-ip", "f-1", "--json"},
                     {"floating-ip-reserve", "ip1", "--zone", "z", "--json"},
                     {"floating-ip-update", "f-1", "--name", "n", "--json"}},
                    {"floating-ip-release", "-f", "f-1"}, "Deleting floating ip f-1");
}

// The release goes through the shared delete table: no, no answer, yes, and -f.
TEST_F(FloatingIPCommands, ReleaseAnsweredNoYesAndNotAtAll) {
  ExpectDeleteRoad("floating-ip-release", "f-1", "/v1/floating_ips/f-1",
                   "This will delete Floating IP f-1 and cannot be undone. Continue?",
                   "Deleting floating ip f-1", "Floating IP f-1 is deleted.");
}

}  // namespace
}  // namespace corvel::e2e
