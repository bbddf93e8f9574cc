// The server handlers, run in-process through the dispatch table (no command
// line reaches them) against the loopback fake of the regional API: progress
// lines, requests, tables, JSON, checks, confirmations and error documents of
// servers, their actions and profiles.
#include <gtest/gtest.h>

#include <optional>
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

using ServerHandlers = test::InProcessHandlers;

// Tests for the server commands: each one calls the handler through the in-process dispatch table
// and runs it against the loopback API. Each test registers canned answers with w.api.On or Set,
// runs a command line with Run, and checks three things: the exit code, the exact output, and the
// requests the API received. In table mode the output is a progress line followed by a table built
// with Tabulate. With --json there is no progress line, only the JSON dumped with four-space
// indents. ExpectOnlyRequest checks the single request of a run, and Requests() returns what was
// recorded, so a test can take it out before the next run.
const e2e::Rows kServerHeadings = {{"ID", "Name", "Address", "Flavor", "Image", "Created", "Status",
                                    "VPC", "Zone", "Resource Group", "Tags"}};

// The page carries a next link and a total_count of 120, yet the handler prints only the two
// servers it got. The trailing "extra" argument is accepted and changes nothing.
TEST_F(ServerHandlers, ServersPrintsTheOneAnswerItGets) {
  Json page = {{"first", {{"href", "https://h/v1/servers?limit=50"}}},
               {"limit", 50},
               {"next", {{"href", "https://h/v1/servers?start=abc&limit=50"}}},
               {"servers", {FullServer(), BareServer()}},
               {"total_count", 120}};
  w.api.On("GET", "/v1/servers", FakeResponse::Json(200, page.dump()));
  auto r = Run({"servers", "extra"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Copying the headings and appending rows gives the exact table, headings first.
  e2e::Rows rows = kServerHeadings;
  // In the list, ids are shown shortened with a trailing ".". The detail view further down shows
  // the same ids in full, for example "ubuntu(img-12345678-abcd)".
  rows.push_back({"srv-1", "web-1", "10.0.0.4", "b1.4x16", "ubuntu(img-1234-.)", kAgo, "running",
                  "prod(vpc-1234-.)", "us-south-1", "Default(rg-12345-.)", "a,b"});
  // Fields the bare server lacks print as "-". Its status cell is left empty rather than "-".
  rows.push_back({"srv-2", "bare", "-", "-", "-", kAgo, "", "-", "-", "-", "-"});
  EXPECT_EQ(r.out, Progress("Listing servers") + Tabulate(rows));
  // Never a second page, never a start value.
  ExpectOnlyRequest("GET", "/v1/servers?limit=50");
}

// The same answer is served for every run of this test, so only the query string and the output
// format are being checked.
TEST_F(ServerHandlers, ServersSendsItsFiltersAndWritesTheListAsJson) {
  Json page = {{"servers", {FullServer(), BareServer()}}};
  w.api.On("GET", "/v1/servers", FakeResponse::Json(200, page.dump()));
  // Both spellings of the group flag must give the same request. The loop runs the whole check
  // once per spelling.
  for (const char* group : {"-g", "--resource-group"}) {
    // The query parameters are expected in alphabetical order, whatever order the flags take. The
    // space in "rg 1" is sent form-encoded as "+".
    auto r = Run({"servers", "--json", group, "rg 1", "--tag", "t1", "--zone", "z1", "--vpc",
                  "vpc-1", "--subnet", "sn-1"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // With --json the servers come out as a bare array, not as the page object that held them.
    EXPECT_EQ(r.out, Json::array({FullServer(), BareServer()}).dump(4));
    ExpectOnlyRequest("GET",
                      "/v1/servers?limit=50&network_interfaces.subnet.id=sn-1&"
                      "resource_group.id=rg+1&tag=t1&vpc.id=vpc-1&zone.name=z1");
  }
  // The empty answer replaces the earlier one, so both runs below see a page with no servers.
  w.api.Set("GET", "/v1/servers", FakeResponse::Json(200, R"({"servers":[]})"));
  auto empty = Run({"servers", "--json"});
  // No servers in JSON mode gives "[]", with no progress line.
  EXPECT_EQ(empty.out, "[]");
  auto table = Run({"servers"});
  // No servers in table mode still prints the progress line and the heading row.
  EXPECT_EQ(table.out, Progress("Listing servers") + Tabulate(kServerHeadings));
}

TEST_F(ServerHandlers, ServerGetShowsTheDetailOfWhatTheServerHas) {
  w.api.On("GET", "/v1/servers/srv-1", FakeResponse::Json(200, FullServer().dump()));
  auto r = Run({"server-get", "srv-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // FullServerDetail is the whole two-column detail table expected for FullServer.
  EXPECT_EQ(r.out, Progress("Getting server srv-1") + FullServerDetail());
  ExpectOnlyRequest("GET", "/v1/servers/srv-1");
  auto json = Run({"server-get", "srv-1", "--json"});
  EXPECT_EQ(json.out, FullServer().dump(4));
  // Requests() is called for effect only: it takes out the JSON run's request so later checks
  // start from nothing.
  Requests();

  w.api.On("GET", "/v1/servers/srv-2", FakeResponse::Json(200, BareServer().dump()));
  auto bare = Run({"server-get", "srv-2"});
  EXPECT_EQ(bare.out, Progress("Getting server srv-2") + BareServerDetail());
}

// The server is built from FullServer, with both lists cut down to the primary and boot entries
// and the cpu and gpu fields removed.
TEST_F(ServerHandlers, ServerDetailOfOneBootAttachmentAndOfNoPrimaryInterface) {
  // One attachment, the boot one: no "Additional Volume" row. One interface:
  // no "Additional Intf" row.
  Json single = FullServer();
  // Listing the primary interface as the only interface must not repeat it as an additional one.
  single["network_interfaces"] = Json::array({single["primary_network_interface"]});
  single["volume_attachments"] = Json::array({single["boot_volume_attachment"]});
  single.erase("cpu");
  single.erase("gpu");
  w.api.On("GET", "/v1/servers/srv-1", FakeResponse::Json(200, single.dump()));
  auto one = Run({"server-get", "srv-1"});
  ASSERT_EQ(one.exit_code, 0) << one.Describe();
  // Unlike the list, the detail view shows ids in full. Memory and Gen still come from the server
  // after cpu and gpu are removed.
  EXPECT_EQ(one.out, Progress("Getting server srv-1") +
                         Tabulate({{"", ""},
                                   {"ID", "srv-1"},
                                   {"Name", "web-1"},
                                   {"Flavor", "b1.4x16"},
                                   {"Gen", "gc"},
                                   {"Memory", "16384"},
                                   {"Primary Intf", "eth0(nic-1)"},
                                   {"Primary Address", "10.0.0.4"},
                                   {"Image", "ubuntu(img-12345678-abcd)"},
                                   {"Boot Volume", "boot-att(att-boot)"},
                                   {" Provided By", "boot-vol(vol-boot)"},
                                   {"Profile", "general"},
                                   {"Status", "running"},
                                   {"Created", kAgo},
                                   {"VPC", "prod(vpc-12345678-abcd)"},
                                   {"Zone", "us-south-1"},
                                   {"Resource Group", "Default(rg-12345678-abcd)"},
                                   {"Tags", "a,b"}}));

  // Two interfaces and no primary one: both are additional, nothing fails.
  w.api.On("GET", "/v1/servers/srv-3", FakeResponse::Json(200, NoPrimaryServer().dump()));
  // NoPrimaryServer has two interfaces and no primary_network_interface. Both interfaces show up
  // as Additional Intf rows, and the primary rows show "-".
  auto none = Run({"server-get", "srv-3"});
  ASSERT_EQ(none.exit_code, 0) << none.Describe();
  EXPECT_EQ(none.out,
            Progress("Getting server srv-3") + Tabulate({{"", ""},
                                                         {"ID", "srv-3"},
                                                         {"Name", "odd"},
                                                         {"Flavor", "-"},
                                                         {"Gen", ""},
                                                         {"Memory", "0"},
                                                         {"Primary Intf", "-"},
                                                         {"Primary Address", "-"},
                                                         {"Additional Intf", "eth0(nic-a)"},
                                                         {"           Address", "10.1.0.4"},
                                                         {"Additional Intf", "eth1(nic-b)"},
                                                         {"           Address", "10.1.1.4"},
                                                         {"Image", "-"},
                                                         {"Profile", "-"},
                                                         {"Status", "stopped"},
                                                         {"Created", kAgo},
                                                         {"VPC", "-"},
                                                         {"Zone", "-"},
                                                         {"Resource Group", "-"},
                                                         {"Tags", "-"}}));
}

TEST_F(ServerHandlers, ServerCreateSendsTheBodyOfItsFlags) {
  w.api.On("POST", "/v1/servers", FakeResponse::Json(201, FullServer().dump()));
  // The flags are given in a mixed order, and the JSON values also list their keys in a mixed
  // order. The expected body has every object's keys in alphabetical order.
  auto r = Run({"server-create",
                "--name",
                "s1",
                "--zone",
                "us-south-1",
                "--vpc",
                "vpc-1",
                "--generation",
                "gc",
                "--type",
                "virtual",
                "--boot-volume",
                R"({"name":"boot","volume":{"capacity":100,"name":"bootvol"}})",
                "--volumes",
                R"({"name":"v1","volume":{"id":"vol-a"}})",
                "--volumes",
                R"({"volume":{"name":"d2","capacity":10},"name":"v2"})",
                "--image",
                "img-1",
                "--flavor",
                "b1.2x4",
                "--subnet",
                "sn-1",
                "--port-speed",
                "1000",
                "--security-groups",
                "sg-1",
                "--security-groups",
                "sg-2,sg-3",
                "--nic",
                R"({"name":"eth1","subnet":{"id":"sn-2"}})",
                "--nic",
                R"({"name":"eth2"})",
                "--keys",
                "k-1",
                "--keys",
                "k-2",
                "--profile",
                "b1-2x4",
                "--user-data",
                "#cloud-config",
                "-g",
                "rg-9"});
  // ASSERT stops the test at once on failure, so the output and body checks below only run against
  // a finished command.
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The progress line names the group the server is created in.
  EXPECT_EQ(r.out, Progress("Creating server s1 in resource group rg-9") + FullServerDetail());
  // Each repeated --keys becomes its own {"id"} entry. "sg-2,sg-3" stays a single id and is not
  // split on the comma. The --port-speed text is sent as the number 1000.
  ExpectOnlyRequest(
      "POST", "/v1/servers",
      R"({"boot_volume_attachment":{"name":"boot","volume":{"capacity":100,"name":"bootvol"}},)"
      R"("flavor":{"name":"b1.2x4"},"generation":"gc","image":{"id":"img-1"},)"
      R"("keys":[{"id":"k-1"},{"id":"k-2"}],"name":"s1",)"
      R"("network_interfaces":[{"name":"eth1","subnet":{"id":"sn-2"}},{"name":"eth2"}],)"
      R"("primary_network_interface":{"port_speed":1000,)"
      R"("security_groups":[{"id":"sg-1"},{"id":"sg-2,sg-3"}],"subnet":{"id":"sn-1"}},)"
      R"("profile":{"name":"b1-2x4"},"resource_group":{"id":"rg-9"},"type":"virtual",)"
      R"("user_data":"#cloud-config",)"
      R"("volume_attachments":[{"name":"v1","volume":{"id":"vol-a"}},)"
      R"({"name":"v2","volume":{"capacity":10,"name":"d2"}}],)"
      R"("vpc":{"id":"vpc-1"},"zone":{"name":"us-south-1"}})");

  // The fewest flags: the flavor with an empty name, the targeted group named.
  auto few = Run({"server-create", "--name", "s1", "--zone", "z1", "--vpc", "vpc-1", "--subnet",
                  "sn-1", "--port-speed", "100"});
  ASSERT_EQ(few.exit_code, 0) << few.Describe();
  EXPECT_EQ(few.out, Progress("Creating server s1 in resource group Default") + FullServerDetail());
  ExpectOnlyRequest("POST", "/v1/servers",
                    R"({"flavor":{"name":""},"name":"s1",)"
                    R"("primary_network_interface":{"port_speed":100,"subnet":{"id":"sn-1"}},)"
                    R"("vpc":{"id":"vpc-1"},"zone":{"name":"z1"}})");

  // The primary interface described whole.
  auto whole = Run({"server-create", "--name", "s1", "--zone", "z1", "--vpc", "vpc-1", "--json",
                    "--prim-nic",
                    R"({"name":"eth0","subnet":{"id":"sn-1"},"floating_ips":[{"name":"fip"}],)"
                    R"("port_speed":1000})"});
  ASSERT_EQ(whole.exit_code, 0) << whole.Describe();
  EXPECT_EQ(whole.out, FullServer().dump(4));
  ExpectOnlyRequest("POST", "/v1/servers",
                    R"({"flavor":{"name":""},"name":"s1",)"
                    R"("primary_network_interface":{"floating_ips":[{"name":"fip"}],)"
                    R"("name":"eth0","port_speed":1000,"subnet":{"id":"sn-1"}},)"
                    R"("vpc":{"id":"vpc-1"},"zone":{"name":"z1"}})");
}

// Each Check pairs a command line with the error it must end in. The list is ordered to match the
// handler's own checking order, and ExpectChecksFail runs every case.
TEST_F(ServerHandlers, ServerCreateChecksItsFlagsInOrderBeforeAnyRequest) {
  const std::vector<std::string> base = {"server-create", "--name", "s", "--zone", "z",
                                         "--vpc",         "v"};
  // Copies the valid base line (name, zone, vpc) and appends extra flags, so each case differs
  // from a passing line only in what it adds.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> line = base;
    line.insert(line.end(), more.begin(), more.end());
    return line;
  };
  // The conflict message is the same whichever of the three flags comes with --prim-nic.
  const std::string kConflict = "prim-nic conflicts with port-speed, security-groups, subnet";
  const std::string kRequired = "port-speed and subnet are required";
  // Every JSON flag reports a truncated document with this same text, prefixed by the flag's name.
  const std::string kEnd = "unexpected end of JSON input";
  // Order evidence: the first case has no flags at all and still fails on the name. Name, zone and
  // VPC are then checked in that order.
  const Check checks[] = {
      {{"server-create"}, "server name is required"},
      {{"server-create", "--zone", "z", "--vpc", "v"}, "server name is required"},
      {{"server-create", "--name", "s", "--vpc", "v"}, "Zone name is required"},
      {{"server-create", "--name", "s", "--zone", "z"}, "VPC ID is required"},
      {with({"--boot-volume", "{", "--prim-nic", "{}", "--subnet", "sn"}),
       "Error parsing `boot-volume` json: " + kEnd},
      {with({"--volumes", R"({"name":"a"})", "--volumes", "["}),
       "Error parsing `volumes` json: " + kEnd},
      {with({"--prim-nic", "{}", "--subnet", "sn"}), kConflict},
      {with({"--prim-nic", "{}", "--port-speed", "10"}), kConflict},
      {with({"--prim-nic", "{}", "--security-groups", "sg"}), kConflict},
      {with({"--prim-nic", R"({"name":)"}), "Error parsing `prim-nic` json: " + kEnd},
      {with({}), kRequired},
      {with({"--subnet", "sn"}), kRequired},
      {with({"--subnet", "sn", "--port-speed", "0"}), kRequired},
      {with({"--port-speed", "100", "--security-groups", "sg"}), kRequired},
      {with({"--subnet", "sn", "--port-speed", "100", "--nic", R"({"name":"eth1"})", "--nic",
             R"({"name")"}),
       "Error parsing `nic` json: " + kEnd},
  };
  ExpectChecksFail(checks);
}

// Each case expects the PATCH body to hold only the fields whose flags were given, with keys in
// alphabetical order.
TEST_F(ServerHandlers, ServerSetSendsOnlyWhatIsGiven) {
  w.api.On("PATCH", "/v1/servers/srv-2", FakeResponse::Json(200, BareServer().dump()));
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  const Case cases[] = {
      {{"--profile", "p2"}, R"({"profile":{"name":"p2"}})"},
      {{"--name", "n2"}, R"({"name":"n2"})"},
      {{"--name", "n2", "--profile", "p2"}, R"({"name":"n2","profile":{"name":"p2"}})"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"server-set", "srv-2"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // The progress line and the detail of the server the API sent back are the same for every
    // case.
    EXPECT_EQ(r.out, Progress("Updating server srv-2") + BareServerDetail());
    ExpectOnlyRequest("PATCH", "/v1/servers/srv-2", c.body);
  }
  // In JSON mode the updated server is written as the API returned it.
  auto json = Run({"server-set", "srv-2", "--json", "--name", "n2"});
  EXPECT_EQ(json.out, BareServer().dump(4));
}

TEST_F(ServerHandlers, ServerRmAsksFirst) {
  // ExpectDeleteRoad takes the command line, the DELETE path, the confirmation question, the
  // progress line and the closing message. Here the forceable argument is left at its default.
  ExpectDeleteRoad({"server-rm", "srv-1"}, "/v1/servers/srv-1",
                   "This will delete server srv-1 and cannot be undone. Continue?",
                   "Deleting server srv-1", "Server srv-1 is deleted.");
}

// Every line posts to the same actions path. Only the type in the body differs from one command to
// the next.
TEST_F(ServerHandlers, PowerActionsCreateTheActionWithoutAsking) {
  w.api.On("POST", "/v1/servers/srv-1/actions", FakeResponse::Json(201, Action().dump()));
  const std::vector<std::vector<std::string>> lines = {
      {"server-start", "srv-1"},
      {"server-stop", "srv-1"},
      {"server-stop", "-f", "srv-1"},
      {"server-reboot", "srv-1"},
      {"server-reset", "--force", "srv-1"},
  };
  for (const auto& line : lines) {
    // The action type is the command name with "server-" removed; for example, "server-reset"
    // gives "reset".
    const std::string type = line[0].substr(std::string("server-").size());
    // -f and --force are accepted, but they never reach the body, which stays {"type": ...}.
    auto r = Run(line);  // no answer on the input: a question would fail
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Creating action " + type + " for server srv-1") + ActionDetail());
    ExpectOnlyRequest("POST", "/v1/servers/srv-1/actions", R"({"type":")" + type + R"("})");
  }
  auto json = Run({"server-reboot", "srv-1", "--json"});
  EXPECT_EQ(json.out, Action().dump(4));
}

TEST_F(ServerHandlers, ServerActionsListAndShowActions) {
  // The page has a next link, yet the handler sends one request with limit=50 and lists the single
  // action.
  Json page = {{"actions", {Action()}},
               {"limit", 50},
               {"next", {{"href", "https://h/v1/servers/srv-1/actions?start=x"}}}};
  w.api.On("GET", "/v1/servers/srv-1/actions", FakeResponse::Json(200, page.dump()));
  auto r = Run({"server-actions", "srv-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // All three time columns print as kAgo, since the expected rows reuse that value for Created,
  // Started and Completed.
  EXPECT_EQ(r.out, Progress("Listing actions in server srv-1") +
                       Tabulate({{"ID", "Type", "Status", "Created", "Started", "Completed"},
                                 {"act-1", "stop", "completed", kAgo, kAgo, kAgo}}));
  ExpectOnlyRequest("GET", "/v1/servers/srv-1/actions?limit=50");
  auto json = Run({"server-actions", "srv-1", "--json"});
  EXPECT_EQ(json.out, Json::array({Action()}).dump(4));
  // This takes out the JSON run's request before the single-action checks.
  Requests();

  w.api.On("GET", "/v1/servers/srv-1/actions/act-1", FakeResponse::Json(200, Action().dump()));
  auto one = Run({"server-action-get", "srv-1", "act-1"});
  ASSERT_EQ(one.exit_code, 0) << one.Describe();
  EXPECT_EQ(one.out, Progress("Getting action act-1 of server srv-1") + ActionDetail());
  ExpectOnlyRequest("GET", "/v1/servers/srv-1/actions/act-1");
}

TEST_F(ServerHandlers, ServerActionCancelAlwaysAsks) {
  // Passing false for forceable marks the command as always asking, whatever flags are given. Its
  // question speaks of "action id act-1".
  ExpectDeleteRoad({"server-action-cancel", "srv-1", "act-1"}, "/v1/servers/srv-1/actions/act-1",
                   "This will delete action id act-1 and cannot be undone. Continue?",
                   "Deleting action act-1 from server srv-1", "Action act-1 is deleted.",
                   /*forceable=*/false);
  // It declares no force flag: "-f" is a flag the command does not have.
  auto forced = Run({"server-action-cancel", "-f", "srv-1", "act-1"});
  // An unknown flag is a usage error with exit code 1. The error text opens the output.
  EXPECT_EQ(forced.exit_code, 1) << forced.Describe();
  EXPECT_TRUE(forced.out.starts_with("Incorrect Usage: flag provided but not defined: -f\n"))
      << forced.out;
  // The usage error is raised before any request is sent.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ServerHandlers, ServerProfilesListAndShowProfiles) {
  // A total_count of 70 with a limit of 50 still leads to one request and one printed profile.
  // Profiles live under /v1/server/profiles, with "server" singular.
  Json page = {{"limit", 50}, {"profiles", {Profile()}}, {"total_count", 70}};
  w.api.On("GET", "/v1/server/profiles", FakeResponse::Json(200, page.dump()));
  // A stray positional argument is ignored by the profile list.
  auto r = Run({"server-pkgs", "ignored"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing server profiles") +
                       Tabulate({{"Name", "Gen", "Family"}, {"b1-2x4", "gc", "balanced"}}));
  ExpectOnlyRequest("GET", "/v1/server/profiles?limit=50");
  auto json = Run({"server-pkgs", "--json"});
  EXPECT_EQ(json.out, Json::array({Profile()}).dump(4));
  // This takes out the JSON run's request before the single-profile checks.
  Requests();

  w.api.On("GET", "/v1/server/profiles/b1-2x4", FakeResponse::Json(200, Profile().dump()));
  auto one = Run({"server-pkg-get", "b1-2x4"});
  ASSERT_EQ(one.exit_code, 0) << one.Describe();
  // The profile detail is a two-column table with the same three fields as the list, headed by an
  // empty row.
  EXPECT_EQ(one.out,
            Progress("Getting server profile b1-2x4") +
                Tabulate({{"", ""}, {"Name", "b1-2x4"}, {"Gen", "gc"}, {"Family", "balanced"}}));
  ExpectOnlyRequest("GET", "/v1/server/profiles/b1-2x4");
  auto one_json = Run({"server-pkg-get", "b1-2x4", "--json"});
  EXPECT_EQ(one_json.out, Profile().dump(4));
}

}  // namespace
}  // namespace corvel::plugin::commands::compute
