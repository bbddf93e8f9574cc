// The flavor handlers, run in-process through the dispatch table (no command
// line reaches them) against the loopback fake of the regional API.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/network/network_e2e.h"
#include "plugin/commands/in_process.h"

namespace corvel::plugin::commands::compute {
namespace {

using e2e::ErrorDocument;
using e2e::ErrorTable;
using e2e::Failed;
using e2e::Json;
using e2e::Rows;
using e2e::Tabulate;
using test::FakeResponse;

// Every part is present, and its values reappear verbatim in the list row and the detail table
// expected below.
Json GpuFlavor() {
  return {{"cpu", {{"architecture", "amd64"}, {"cores", 8}, {"frequency", 2400}}},
          {"crn", "crn:v1:flavor:g-8x64"},
          {"gpu",
           {{"cores", 5120},
            {"count", 2},
            {"manufacturer", "nvidia"},
            {"memory", 16384},
            {"model", "Tesla V100"}}},
          {"href", "https://api.example.com/v1/flavors/g-8x64"},
          {"max_bandwidth", 16000},
          {"max_iops", 40000},
          {"max_network_interfaces", 5},
          {"max_volumes", 12},
          {"memory", 65536},
          {"name", "g-8x64"}};
}

// A flavor without processor parts, numbers or even a name.
Json BareFlavor() { return {{"crn", "crn:v1:flavor:bare"}}; }

// The heading row of the flavor list, with 13 columns. On its own it is the whole table when there
// are no flavors.
Rows FlavorHeading() {
  return {{"Name", "CPU Arch", "CPU Cores", "CPU Frequency", "Memory", "GPU Model", "GPU Cores",
           "GPU Count", "CPU Memory", "Max Volumes", "Max IOPS", "Max Interfaces",
           "Max Bandwidth"}};
}

// Each test gets a fresh InProcessWorld. Its api member is the fake regional API, which records
// requests and answers with the responses set up in the test.
class FlavorHandlers : public ::testing::Test {
 protected:
  // The line printed before every result. The account and user come from the world's login.
  static std::string Progress(const std::string& head) {
    return head + " under account Test Account as user ops@example.com...\n";
  }
  test::InProcessWorld w;
};

TEST_F(FlavorHandlers, ListGathersEveryPageIntoOneTable) {
  // Only the first request has the exact query "limit=50", and only its answer carries a next
  // link. Any later page gets the bare flavor and no link, so paging stops after two requests.
  w.api.SetHandler([](const test::RecordedRequest& r) -> std::optional<FakeResponse> {
    Json page;
    if (r.query == "limit=50") {
      page = {{"flavors", {GpuFlavor()}},
              {"next", {{"href", "https://api.example.com/v1/flavors?limit=50&start=f2"}}}};
    } else {
      page = {{"flavors", {BareFlavor()}}};
    }
    return FakeResponse::Json(200, page.dump());
  });
  // The surplus operand "ignored" does not make the list fail.
  auto r = w.Run({"flavors", "ignored"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Rows rows = FlavorHeading();
  rows.push_back({"g-8x64", "amd64", "8", "2400", "65536", "nvidia Tesla V100", "5120", "2",
                  "16384", "12", "40000", "5", "16000"});
  // The bare flavor's missing texts print as "-" and its missing counts as "0". The GPU Model
  // column joins manufacturer and model, as in "nvidia Tesla V100".
  rows.push_back({"-", "-", "-", "-", "0", "-", "-", "-", "-", "0", "0", "0", "0"});
  EXPECT_EQ(r.out, Progress("Listing flavors") + Tabulate(rows));
  auto requests = w.api.requests();
  // The second request follows the next link's start=f2 and carries the same X-Auth-Token as the
  // first.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/v1/flavors?limit=50");
  EXPECT_EQ(requests[1].target, "/v1/flavors?limit=50&start=f2");
  EXPECT_EQ(requests[1].Header("X-Auth-Token"), w.token);

  // With --json the pages are merged into one array of two records, not printed per page.
  auto j = w.Run({"flavors", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.err;
  auto printed = Json::parse(j.out);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0]["gpu"]["model"], "Tesla V100");
}

// With an empty list, the table is printed with its heading alone, and JSON output is the literal
// null rather than an empty array.
TEST_F(FlavorHandlers, NoFlavorShowsTheHeadingsOrNull) {
  w.api.SetDefault(FakeResponse::Json(200, R"({"flavors":[]})"));
  auto r = w.Run({"flavors"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Progress("Listing flavors") + Tabulate(FlavorHeading()));
  auto j = w.Run({"flavors", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.err;
  EXPECT_EQ(j.out, "null");
}

// In the detail view, GPU Count comes before GPU Cores, the reverse of the list columns.
// Manufacturer and model get separate rows instead of one joined column.
TEST_F(FlavorHandlers, DetailPutsCountBeforeCoresAndLeavesOutAbsentParts) {
  w.api.On("GET", "/v1/flavors/g-8x64", FakeResponse::Json(200, GpuFlavor().dump()));
  auto r = w.Run({"flavor-get", "g-8x64", "ignored"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Progress("Getting flavor g-8x64") + Tabulate({{"", ""},
                                                                 {"Name", "g-8x64"},
                                                                 {"CPU Arch", "amd64"},
                                                                 {"CPU Cores", "8"},
                                                                 {"CPU Frequency", "2400"},
                                                                 {"Memory", "65536"},
                                                                 {"GPU Manufacturer", "nvidia"},
                                                                 {"GPU Model", "Tesla V100"},
                                                                 {"GPU Count", "2"},
                                                                 {"GPU Cores", "5120"},
                                                                 {"CPU Memory", "16384"},
                                                                 {"Max Volumes", "12"},
                                                                 {"Max IOPS", "40000"},
                                                                 {"Max Interfaces", "5"},
                                                                 {"Max Bandwidth", "16000"}}));
  auto requests = w.api.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/v1/flavors/g-8x64");

  w.api.On("GET", "/v1/flavors/bare", FakeResponse::Json(200, BareFlavor().dump()));
  // The CPU and GPU rows vanish entirely for a flavor without those parts. The name and the
  // numeric rows stay, as "-" and "0".
  auto b = w.Run({"flavor-get", "bare"});
  ASSERT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(b.out, Progress("Getting flavor bare") + Tabulate({{"", ""},
                                                               {"Name", "-"},
                                                               {"Memory", "0"},
                                                               {"Max Volumes", "0"},
                                                               {"Max IOPS", "0"},
                                                               {"Max Interfaces", "0"},
                                                               {"Max Bandwidth", "0"}}));

  // The --json flag may come before the name. The output parses back to exactly the record the
  // fake served.
  auto j = w.Run({"flavor-get", "--json", "g-8x64"});
  ASSERT_EQ(j.exit_code, 0) << j.err;
  EXPECT_EQ(Json::parse(j.out), GpuFlavor());
}

// A missing operand exits 1 before any request is made. An API error exits 2: the list prints its
// progress line before the error table, while the JSON get prints the table alone.
TEST_F(FlavorHandlers, AMissingNameAndFailures) {
  auto none = w.Run({"flavor-get"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.out, Failed("flavor name is required"));
  EXPECT_EQ(w.api.request_count(), 0u);

  w.api.SetDefault(FakeResponse::Json(404, ErrorDocument()));
  auto list = w.Run({"flavors"});
  EXPECT_EQ(list.exit_code, 2);
  EXPECT_EQ(list.out, Progress("Listing flavors") + ErrorTable());
  auto one = w.Run({"flavor-get", "x", "--json"});
  EXPECT_EQ(one.exit_code, 2);
  EXPECT_EQ(one.out, ErrorTable());
}

// No command line reaches them: the program knows no such command.
TEST(FlavorCommandLine, TheProgramAnswersWithStatusThree) {
  // TestWorld runs the program's own command line, which rejects both names with status 3 and a
  // message on stderr, and sends no request.
  test::TestWorld world;
  for (const std::string name : {"flavors", "flavor-get"}) {
    auto r = world.Run({name, "--json"});
    EXPECT_EQ(r.exit_code, 3) << r.Describe();
    EXPECT_EQ(r.err, "No help topic for '" + name + "'\n");
  }
  EXPECT_EQ(world.api.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::plugin::commands::compute
