// The network ACL and ACL rule commands through the built program and the
// fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

// A rule fixture with fixed action, addresses and IP version; `before` names the rule it precedes
// and is left out when empty.
Json RuleJson(const std::string& id, const std::string& name, const std::string& direction,
              const std::string& protocol, const std::string& before = "") {
  Json r = {{"action", "allow"},
            {"created_at", ThreeDaysAgo()},
            {"destination", "0.0.0.0/0"},
            {"direction", direction},
            {"id", id},
            {"ip_version", "ipv4"},
            {"name", name},
            {"protocol", protocol},
            {"source", "10.0.0.0/8"}};
  if (!before.empty()) r["before"] = {{"id", before}};
  return test::SortedKeys(r);  // members in byte order, as the plug-in writes them
}

// An ACL fixture; rules and subnets are added only when non-empty, so an empty array shows as "-"
// in the list's count columns.
Json AclJson(const std::string& id, const std::string& name, Json rules = Json::array(),
             Json subnets = Json::array()) {
  Json a = {{"created_at", ThreeDaysAgo()},
            {"id", id},
            {"name", name},
            {"resource_group", {{"id", "rg-guid-0001-long"}, {"name", "Default"}}}};
  if (!rules.empty()) a["rules"] = rules;
  if (!subnets.empty()) a["subnets"] = subnets;
  return a;
}

Rows AclHeading() {
  return {{"ID", "Name", "Rules", "Subnets", "Created", "Resource Group", "Tags"}};
}
Rows RuleHeading() {
  return {{"ID", "Name", "Action", "IPv*", "Protocol", "Source", "Destination", "Created"}};
}
// The attribute table of an ACL, with the resource group id printed in full.
std::string AclDetail(const std::string& id, const std::string& name) {
  return Tabulate({{"", ""},
                   {"ID", id},
                   {"Name", name},
                   {"Created", "3 days ago"},
                   {"Resource Group", "Default(rg-guid-0001-long)"},
                   {"Tags", "-"}});
}
// The ingress and egress tables of the given rule rows.
std::string RuleTables(const Rows& ingress, const Rows& egress) {
  // Each direction gets its own heading, so even an empty direction prints a heading-only table.
  Rows in = RuleHeading(), out = RuleHeading();
  in.insert(in.end(), ingress.begin(), ingress.end());
  out.insert(out.end(), egress.begin(), egress.end());
  // Every table is preceded by a blank line and its direction label, ingress first.
  return "\ningress\n" + Tabulate(in) + "\negress\n" + Tabulate(out);
}

class NetworkAclCommands : public NetworkE2E {};

// Only the first page's query matches exactly; any other request, the start=p2 one, gets acl-2,
// which has no rules, one subnet, no resource group and two tags.
TEST_F(NetworkAclCommands, ListOverTwoPagesSendsBothFiltersAndShowsCounts) {
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50&resource_group.id=g-1&tag=blue") {
      Json three = {RuleJson("r1", "a", "ingress", "all"), RuleJson("r2", "b", "egress", "all"),
                    RuleJson("r3", "c", "egress", "all")};
      return test::FakeResponse::Json(
          200, Json{{"network_acls", {AclJson("acl-1", "edge", three)}},
                    {"next", {{"href", "https://api.example.com/v1/network_acls?start=p2"}}}}
                   .dump());
    }
    Json acl = AclJson("acl-2", "core", Json::array(), {{{"id", "s-1"}, {"name", "front"}}});
    acl.erase("resource_group");
    acl["tags"] = {"x", "y"};
    return test::FakeResponse::Json(200, Json{{"network_acls", {acl}}}.dump());
  });
  auto r = Run({"network-acls", "-g", "g-1", "--tag", "blue"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = AclHeading();
  // acl-1 counts its 3 rules and has no subnets ("-"); its group id is shortened in the list.
  rows.push_back({"acl-1", "edge", "3", "-", "3 days ago", "Default(rg-guid--.)", "-"});
  // acl-2 has no rules ("-"), one subnet, and "-" for its missing group.
  rows.push_back({"acl-2", "core", "-", "1", "3 days ago", "-", "x,y"});
  EXPECT_EQ(r.out, Progress("Listing network acls") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/network_acls?limit=50&resource_group.id=g-1&tag=blue");
  // The second request keeps both filters and adds start from the next href; keys stay in byte
  // order.
  ExpectRequest(requests[1], "GET",
                "/v1/network_acls?limit=50&resource_group.id=g-1&start=p2&tag=blue");
}

// With nothing listed, the heading prints alone; with --json the output is null.
TEST_F(NetworkAclCommands, EmptyListPrintsHeadingAloneOrNullWithJson) {
  api.On("GET", "/v1/network_acls", test::FakeResponse::Json(200, R"({"network_acls":[]})"));
  auto r = Run({"network-acls"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing network acls") + Tabulate(AclHeading()));
  ExpectRequest(api.requests()[0], "GET", "/v1/network_acls?limit=50");
  auto j = Run({"network-acls", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, "null");
}

// A 500 answer also ends with status 2, the error table following the progress line.
TEST_F(NetworkAclCommands, FailingListPrintsTheErrorTable) {
  api.On("GET", "/v1/network_acls", test::FakeResponse::Json(500, ErrorDocument()));
  auto r = Run({"network-acls"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing network acls") + ErrorTable());
}

TEST_F(NetworkAclCommands, GetShowsAttributesRulesInLinkOrderAndSubnets) {
  Json rules = {
      RuleJson("r-c", "c", "ingress", "all"), RuleJson("r-a", "a", "ingress", "icmp", "r-b"),
      RuleJson("r-b", "b", "ingress", "tcp", "r-c"), RuleJson("r-e", "e", "egress", "udp")};
  // Type and code print as "icmp Type=8,Code=0" and a tcp port pair as "tcp Ports:Min=22,Max=22";
  // udp with only port_max prints "udp,Max=80", and the dropped ip_version prints "-".
  rules[1]["type"] = 8;
  rules[1]["code"] = 0;
  rules[2]["port_min"] = 22;
  rules[2]["port_max"] = 22;
  rules[3]["port_max"] = 80;
  rules[3].erase("ip_version");
  api.On("GET", "/v1/network_acls/acl-1",
         test::FakeResponse::Json(
             200, AclJson("acl-1", "edge", rules, {{{"id", "s-1"}, {"name", "front"}}}).dump()));
  auto r = Run({"network-acl", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Received C, A (before B), B (before C): printed in the order the API
  // applies them, A, B, C.
  const std::string c = "3 days ago";
  // After the attributes come a Rules heading, the two direction tables, a Subnets heading and an
  // ID/Name table of subnets.
  EXPECT_EQ(
      r.out,
      Progress("Getting network acl acl-1") + AclDetail("acl-1", "edge") +
          Tabulate({{"", ""}, {"Rules", ""}}) +
          RuleTables(
              {{"r-a", "a", "allow", "ipv4", "icmp Type=8,Code=0", "10.0.0.0/8", "0.0.0.0/0", c},
               {"r-b", "b", "allow", "ipv4", "tcp Ports:Min=22,Max=22", "10.0.0.0/8", "0.0.0.0/0",
                c},
               {"r-c", "c", "allow", "ipv4", "all", "10.0.0.0/8", "0.0.0.0/0", c}},
              {{"r-e", "e", "allow", "-", "udp,Max=80", "10.0.0.0/8", "0.0.0.0/0", c}}) +
          Tabulate({{"", ""}, {"Subnets", ""}}) + Tabulate({{"ID", "Name"}, {"s-1", "front"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/network_acls/acl-1");
}

TEST_F(NetworkAclCommands, GetOfAnAclWithoutRulesOrSubnetsShowsOnlyItsAttributes) {
  const Json acl = AclJson("acl-1", "edge");
  api.On("GET", "/v1/network_acls/acl-1", test::FakeResponse::Json(200, acl.dump()));
  auto r = Run({"network-acl", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting network acl acl-1") + AclDetail("acl-1", "edge"));
  auto j = Run({"network-acl", "acl-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  Json expected = acl;
  // With --json the record is printed indented by 4, with created_at in the WithMillis form.
  expected["created_at"] = WithMillis(expected["created_at"]);
  EXPECT_EQ(j.out, expected.dump(4));
}

TEST_F(NetworkAclCommands, OperandAndOptionChecksFailWithStatusOneAndNoRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> add = {
      "network-acl-rule-add", "r1", "acl-1", "allow", "ingress", "tcp", "10.0.0.0/8"};
  // Copies the argument list and replaces the word at index i; in the rule-add list, 3 is the
  // action, 4 the direction and 5 the protocol.
  auto with = [&](std::vector<std::string> a, size_t i, std::string v) {
    a[i] = std::move(v);
    return a;
  };
  // `add` has 7 words and lacks the destination, so it trips the parameter count; `full` adds it
  // and so reaches the value checks.
  auto full = add;
  full.push_back("0.0.0.0/0");
  // An empty --name counts as no flag. When both are bad, rule-update reports the direction first
  // but rule-add reports the action first.
  const Case cases[] = {
      {{"network-acl"}, "network acl id is required"},
      {{"network-acl", "a", "b"}, "network acl id is required"},
      {{"network-acl-create"}, "network acl name is required"},
      {{"network-acl-delete"}, "network acl id is required"},
      {{"network-acl-update"}, "network acl id is required"},
      {{"network-acl-update", "acl-1"}, "Please pass atleast one of the flags"},
      {{"network-acl-update", "acl-1", "--name", ""}, "Please pass atleast one of the flags"},
      {{"network-acl-rules"}, "network acl id is required"},
      {{"network-acl-rule", "acl-1"}, "network acl id and rule id are required"},
      {{"network-acl-rule-delete", "acl-1"}, "network acl id and rule id are required"},
      {{"network-acl-rule-update", "acl-1", "r", "x"}, "network acl id and rule id are required"},
      {{"network-acl-rule-update", "acl-1", "r"}, "Please provide a field to update"},
      {{"network-acl-rule-update", "acl-1", "r", "--direction", "out", "--action", "permit"},
       "Invalid direction. valid values are ingress|egress"},
      {{"network-acl-rule-update", "acl-1", "r", "--action", "permit"},
       "Invalid action. valid values are allow|deny"},
      {{"network-acl-rule-update", "acl-1", "r", "--protocol", "gre"},
       "Invalid protocol. valid values are all|icmp|tcp|udp"},
      {add, "Missing parameters, please check help"},
      {with(with(full, 3, "permit"), 4, "out"), "Invalid action. valid values are allow|deny"},
      {with(full, 4, "out"), "Invalid direction. valid values are ingress|egress"},
      {with(full, 5, "gre"), "Invalid protocol. valid values are all|icmp|tcp|udp"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
    EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
  }
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(NetworkAclCommands, MissingLoginFailsBeforeTheProgressLine) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  // The login check comes before the delete question, so out holds the failure alone.
  for (std::vector<std::string> args : {std::vector<std::string>{"network-acls"},
                                        {"network-acl-delete", "acl-1"},
                                        {"network-acl-rule-delete", "acl-1", "r-1"}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("Please login first using 'hx login'")) << args[0];
  }
}

TEST_F(NetworkAclCommands, CreateSendsNameGroupAndSourceAcl) {
  api.On("POST", "/v1/network_acls",
         test::FakeResponse::Json(201, AclJson("acl-9", "edge").dump()));
  // --source-acl becomes source_network_acl.id in the body, beside the name and the targeted
  // group.
  auto r = Run({"network-acl-create", "edge", "--source-acl", "acl-0"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            "Creating network acls edge in resource group Default under account Test "
            "Account as user ops@example.com...\n" +
                AclDetail("acl-9", "edge"));
  ExpectRequest(
      OnlyRequest(), "POST", "/v1/network_acls",
      R"({"name":"edge","resource_group":{"id":"rg-guid-0001"},"source_network_acl":{"id":"acl-0"}})");
}

TEST_F(NetworkAclCommands, CreateWithoutATargetedGroupSendsNoGroup) {
  UntargetResourceGroup();
  api.On("POST", "/v1/network_acls",
         test::FakeResponse::Json(201, AclJson("acl-9", "edge").dump()));
  auto r = Run({"network-acl-create", "edge"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // With no group targeted, the group name in the message is empty, leaving two spaces; rfind at 0
  // checks only the prefix.
  EXPECT_EQ(r.out.rfind("Creating network acls edge in resource group  under account", 0), 0u)
      << r.out;
  ExpectRequest(OnlyRequest(), "POST", "/v1/network_acls", R"({"name":"edge"})");
}

TEST_F(NetworkAclCommands, UpdateSendsTheNewName) {
  api.On("PATCH", "/v1/network_acls/acl-1",
         test::FakeResponse::Json(200, AclJson("acl-1", "renamed").dump()));
  auto r = Run({"network-acl-update", "acl-1", "--name", "renamed"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating Network ACL acl-1") + AclDetail("acl-1", "renamed"));
  ExpectRequest(OnlyRequest(), "PATCH", "/v1/network_acls/acl-1", R"({"name":"renamed"})");
}

// The delete commands: question, refusal, reading failure, yes, force, failure.
struct DeleteCase {
  std::vector<std::string> args;
  std::string path, question, progress, deleted;
};
const DeleteCase kDeletes[] = {
    {{"network-acl-delete", "acl-1"},
     "/v1/network_acls/acl-1",
     "This will delete network acl acl-1 and cannot be undone. Continue?> ",
     "Deleting network acl acl-1",
     "Network acl acl-1 is deleted.\n"},
    {{"network-acl-rule-delete", "acl-1", "r-1"},
     "/v1/network_acls/acl-1/rules/r-1",
     "This will delete rule r-1 and cannot be undone. Continue?> ",
     "Deleting rule r-1 from network acl acl-1",
     "Rule r-1 is deleted.\n"},
};

// Both "n" and an empty line abort with status 0; with no input at all the status is 1, out is the
// question and a newline, and err tells of EOF. Nothing is sent in any of these.
TEST_F(NetworkAclCommands, DeleteAnsweredNoOrNotAtAllSendsNothing) {
  for (const auto& d : kDeletes) {
    for (const char* answer : {"n\n", "\n"}) {
      auto r = Run(d.args, std::string(answer));
      EXPECT_EQ(r.exit_code, 0) << r.Describe();
      EXPECT_EQ(r.out, d.question + answer + "Aborted.\n");
    }
    auto r = Run(d.args);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, d.question + "\n");
    EXPECT_EQ(r.err, "Could not read from input: EOF\n");
  }
  EXPECT_EQ(api.request_count(), 0u);
}

// Set replaces the route's answer each round. Here -f is appended after the operands and still
// skips the question.
TEST_F(NetworkAclCommands, DeleteAnsweredYesOrForcedDeletes) {
  for (const auto& d : kDeletes) {
    api.ClearRecords();
    api.Set("DELETE", d.path, test::FakeResponse::Text(204, ""));
    auto r = Run(d.args, std::string("y\n"));
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, d.question + "y\n" + Progress(d.progress) + "OK\n" + d.deleted);
    ExpectRequest(OnlyRequest(), "DELETE", d.path);
    auto args = d.args;
    args.push_back("-f");
    auto f = Run(args);
    ASSERT_EQ(f.exit_code, 0) << f.Describe();
    EXPECT_EQ(f.out, Progress(d.progress) + "OK\n" + d.deleted);
    // The same forced delete answered with an error ends with status 2 and the error table after
    // the progress line.
    api.Set("DELETE", d.path, test::FakeResponse::Json(404, ErrorDocument()));
    auto e = Run(args);
    EXPECT_EQ(e.exit_code, 2) << e.Describe();
    EXPECT_EQ(e.out, Progress(d.progress) + ErrorTable());
  }
}

// The query is exactly "limit=50" only on the first page; any other request, the start=n2 one,
// gets r-2.
TEST_F(NetworkAclCommands, RulesOfAllPagesPrintAsTwoTablesOrOneJsonArray) {
  const Json first = RuleJson("r-1", "a", "egress", "all", "r-2");
  const Json second = RuleJson("r-2", "b", "ingress", "all");
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200,
          Json{{"rules", {first}},
               {"next", {{"href", "https://api.example.com/v1/network_acls/acl-1/rules?start=n2"}}}}
              .dump());
    }
    return test::FakeResponse::Json(200, Json{{"rules", {second}}}.dump());
  });
  auto r = Run({"network-acl-rules", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Although r-1 precedes r-2, they split by direction, so r-2 leads the ingress table and r-1 is
  // alone in egress.
  EXPECT_EQ(
      r.out,
      Progress("Getting rules of network acl acl-1") +
          RuleTables(
              {{"r-2", "b", "allow", "ipv4", "all", "10.0.0.0/8", "0.0.0.0/0", "3 days ago"}},
              {{"r-1", "a", "allow", "ipv4", "all", "10.0.0.0/8", "0.0.0.0/0", "3 days ago"}}));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/network_acls/acl-1/rules?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/network_acls/acl-1/rules?limit=50&start=n2");
  auto j = Run({"network-acl-rules", "acl-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // JSON keeps the order in which the pages arrived, first then second.
  Json expected = {first, second};
  for (auto& e : expected) e["created_at"] = WithMillis(e["created_at"]);
  EXPECT_EQ(j.out, expected.dump(4));
}

TEST_F(NetworkAclCommands, RulesWithADirectionAskForItAndShowOnlyThatDirection) {
  // The answer still holds a rule of the other direction: it is left out.
  const Json in1 = RuleJson("r-1", "a", "ingress", "all", "r-2");
  const Json out1 = RuleJson("r-2", "b", "egress", "all");
  const Json in2 = RuleJson("r-3", "c", "ingress", "tcp");
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    // Any request without start=n2 gets the first page, which also holds an egress rule.
    if (r.query.find("start=n2") == std::string::npos) {
      return test::FakeResponse::Json(
          200,
          Json{{"rules", {in1, out1}},
               {"next", {{"href", "https://api.example.com/v1/network_acls/acl-1/rules?start=n2"}}}}
              .dump());
    }
    return test::FakeResponse::Json(200, Json{{"rules", {in2}}}.dump());
  });
  const std::string c = "3 days ago";
  Rows in = RuleHeading();
  in.push_back({"r-1", "a", "allow", "ipv4", "all", "10.0.0.0/8", "0.0.0.0/0", c});
  in.push_back({"r-3", "c", "allow", "ipv4", "tcp", "10.0.0.0/8", "0.0.0.0/0", c});
  Rows out = RuleHeading();
  out.push_back({"r-2", "b", "allow", "ipv4", "all", "10.0.0.0/8", "0.0.0.0/0", c});
  struct Case {
    std::string flag, sent;
    std::string table;
    Json json;
  };
  // The flag matches in any letter case and is sent lowercase; the rule of the other direction is
  // dropped from both the table and the JSON.
  const Case cases[] = {
      {"ingress", "ingress", "\ningress\n" + Tabulate(in), Json::array({in1, in2})},
      {"INGRESS", "ingress", "\ningress\n" + Tabulate(in), Json::array({in1, in2})},
      {"Egress", "egress", "\negress\n" + Tabulate(out), Json::array({out1})},
  };
  for (const auto& k : cases) {
    api.ClearRecords();
    auto r = Run({"network-acl-rules", "acl-1", "--direction", k.flag});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Getting rules of network acl acl-1") + k.table) << k.flag;
    auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2u);
    // direction sorts before limit and start in the query.
    ExpectRequest(requests[0], "GET",
                  "/v1/network_acls/acl-1/rules?direction=" + k.sent + "&limit=50");
    ExpectRequest(requests[1], "GET",
                  "/v1/network_acls/acl-1/rules?direction=" + k.sent + "&limit=50&start=n2");
    auto j = Run({"network-acl-rules", "acl-1", "--json", "--direction", k.flag});
    ASSERT_EQ(j.exit_code, 0) << j.Describe();
    Json expected = k.json;
    for (auto& e : expected) e["created_at"] = WithMillis(e["created_at"]);
    EXPECT_EQ(j.out, expected.dump(4)) << k.flag;
  }
  // Any other direction fails before any request.
  api.ClearRecords();
  for (const char* bad : {"in", "both", "ingress,egress"}) {
    auto r = Run({"network-acl-rules", "acl-1", "--direction", bad});
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("Invalid direction. valid values are ingress|egress")) << bad;
  }
  EXPECT_EQ(api.request_count(), 0u);
}

// A and B chain before C, so the ingress table reads A, B, C. E's before points across directions
// and is ignored there. M points at an id not in the list and goes last.
TEST_F(NetworkAclCommands, RuleTablesFollowTheBeforeChainAndJsonKeepsTheOrderReceived) {
  // Received: C; A before B; an egress rule E before the ingress C; B
  // before C; a loop Y before X, X before Y; M before a rule not in the list.
  const Json rules = {
      RuleJson("C", "c", "ingress", "all"),        RuleJson("A", "a", "ingress", "all", "B"),
      RuleJson("E", "e", "egress", "all", "C"),    RuleJson("B", "b", "ingress", "all", "C"),
      RuleJson("Y", "y", "ingress", "all", "X"),   RuleJson("X", "x", "ingress", "all", "Y"),
      RuleJson("M", "m", "ingress", "all", "gone")};
  api.On("GET", "/v1/network_acls/acl-1/rules",
         test::FakeResponse::Json(200, Json{{"rules", rules}}.dump()));
  auto r = Run({"network-acl-rules", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Builds the expected row of a one-letter upper-case id, whose rule name is that letter in lower
  // case: "A" gives "a".
  auto row = [](const std::string& id) {
    std::string name = id;
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return std::vector<std::string>{id,    name,         "allow",     "ipv4",
                                    "all", "10.0.0.0/8", "0.0.0.0/0", "3 days ago"};
  };
  // The loop is broken at Y, received before X: Y comes first.
  EXPECT_EQ(r.out, Progress("Getting rules of network acl acl-1") +
                       RuleTables({row("A"), row("B"), row("C"), row("Y"), row("X"), row("M")},
                                  {row("E")}));
  auto j = Run({"network-acl-rules", "acl-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  Json expected = rules;
  for (auto& e : expected) e["created_at"] = WithMillis(e["created_at"]);
  EXPECT_EQ(j.out, expected.dump(4));
}

// With no rules both heading-only tables still print; with --json the output is null.
TEST_F(NetworkAclCommands, RulesOfAnAclWithoutRulesShowTwoEmptyTablesOrNull) {
  api.On("GET", "/v1/network_acls/acl-1/rules", test::FakeResponse::Json(200, R"({"rules":[]})"));
  auto r = Run({"network-acl-rules", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting rules of network acl acl-1") + RuleTables({}, {}));
  auto j = Run({"network-acl-rules", "acl-1", "--json"});
  EXPECT_EQ(j.out, "null");
}

TEST_F(NetworkAclCommands, RuleShowsItsDetail) {
  // Only a type is given, so ICMP Code prints "-".
  Json rule = RuleJson("r-1", "ping", "ingress", "icmp");
  rule["type"] = 8;
  api.On("GET", "/v1/network_acls/acl-1/rules/r-1", test::FakeResponse::Json(200, rule.dump()));
  auto r = Run({"network-acl-rule", "acl-1", "r-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting rule r-1 of network acl acl-1") +
                       Tabulate({{"", ""},
                                 {"ID", "r-1"},
                                 {"Name", "ping"},
                                 {"Direction", "ingress"},
                                 {"Action", "allow"},
                                 {"IPv*", "ipv4"},
                                 {"Protocol", "icmp"},
                                 {"ICMP Type", "8"},
                                 {"ICMP Code", "-"},
                                 {"Source", "10.0.0.0/8"},
                                 {"Destination", "0.0.0.0/0"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/network_acls/acl-1/rules/r-1");
  api.Set("GET", "/v1/network_acls/acl-1/rules/r-1",
          test::FakeResponse::Json(404, ErrorDocument()));
  // With --json a failure prints the error table alone, with no progress line, and status 2.
  auto e = Run({"network-acl-rule", "acl-1", "r-1", "--json"});
  EXPECT_EQ(e.exit_code, 2) << e.Describe();
  EXPECT_EQ(e.out, ErrorTable());
}

TEST_F(NetworkAclCommands, RuleAddLowerCasesItsWordsAndSendsTheNumbersOfItsProtocol) {
  struct Case {
    std::vector<std::string> options;
    std::string body;
  };
  // The words are sent lowercase whatever case was typed. With tcp the ICMP type flag is dropped
  // from the body and only the ports go, plus before when --before-rule is given.
  const Case cases[] = {
      {{"--port-min", "22", "--port-max", "22"},
       R"({"action":"allow","destination":"0.0.0.0/0","direction":"ingress","name":"r1","port_max":22,"port_min":22,"protocol":"tcp","source":"10.0.0.0/8"})"},
      {{"--port-min", "22", "--port-max", "22", "--icmp-type", "8", "--before-rule", "r-0"},
       R"({"action":"allow","before":{"id":"r-0"},"destination":"0.0.0.0/0","direction":"ingress","name":"r1","port_max":22,"port_min":22,"protocol":"tcp","source":"10.0.0.0/8"})"},
  };
  Json created = RuleJson("r-9", "r1", "ingress", "tcp");
  created["port_min"] = 22;
  created["port_max"] = 22;
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("POST", "/v1/network_acls/acl-1/rules", test::FakeResponse::Json(201, created.dump()));
    std::vector<std::string> args = {
        "network-acl-rule-add", "r1",       "acl-1", "ALLOW", "Ingress", "TCP",
        "10.0.0.0/8",           "0.0.0.0/0"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Adding rule r1 for network acl acl-1") +
                         Tabulate({{"", ""},
                                   {"ID", "r-9"},
                                   {"Name", "r1"},
                                   {"Direction", "ingress"},
                                   {"Action", "allow"},
                                   {"IPv*", "ipv4"},
                                   {"Protocol", "tcp"},
                                   {"Min Port", "22"},
                                   {"Max Port", "22"},
                                   {"Source", "10.0.0.0/8"},
                                   {"Destination", "0.0.0.0/0"}}));
    ExpectRequest(OnlyRequest(), "POST", "/v1/network_acls/acl-1/rules", c.body);
  }
}

TEST_F(NetworkAclCommands, RuleUpdateSendsOnlyWhatIsGiven) {
  struct Case {
    std::vector<std::string> options;
    std::string body;
  };
  // A zero port is still sent, --dest becomes destination, and upper-case words are lowered.
  const Case cases[] = {
      {{"--json"}, "{}"},
      {{"--icmp-type", "3", "--icmp-code", "1", "--protocol", "ICMP", "--json"},
       R"({"code":1,"protocol":"icmp","type":3})"},
      {{"--port-min", "0", "--direction", "EGRESS", "--json"},
       R"({"direction":"egress","port_min":0})"},
      {{"--name", "n", "--source", "s", "--dest", "d", "--action", "Deny", "--before-rule", "r-0",
        "--json"},
       R"({"action":"deny","before":{"id":"r-0"},"destination":"d","name":"n","source":"s"})"},
  };
  const Json rule = RuleJson("r-1", "n", "egress", "all");
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("PATCH", "/v1/network_acls/acl-1/rules/r-1",
            test::FakeResponse::Json(200, rule.dump()));
    std::vector<std::string> args = {"network-acl-rule-update", "acl-1", "r-1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    Json expected = rule;
    expected["created_at"] = WithMillis(expected["created_at"]);
    // With --json only the updated record prints, indented by 4.
    EXPECT_EQ(r.out, expected.dump(4));
    ExpectRequest(OnlyRequest(), "PATCH", "/v1/network_acls/acl-1/rules/r-1", c.body);
  }
  // Without --json the progress line leads and the detail table follows.
  auto r = Run({"network-acl-rule-update", "acl-1", "r-1", "--name", "n"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out.rfind(Progress("Updating rule r-1 of network acl acl-1"), 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nID            r-1   \n"), std::string::npos) << r.out;
}

// A slash in either id is sent as %2F, so "../vpcs" and "r/1" stay single segments of the path.
TEST_F(NetworkAclCommands, SlashInAnIdStaysInsideItsPathSegment) {
  api.SetDefault(test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"network-acl-rule", "../vpcs", "r/1"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  ExpectRequest(OnlyRequest(), "GET", "/v1/network_acls/..%2Fvpcs/rules/r%2F1");
}

}  // namespace
}  // namespace corvel::e2e
