// The instance list and detail commands through the built program.
#include <gtest/gtest.h>

#include "e2e/compute/instance_e2e.h"

namespace corvel::e2e {
namespace {

// The heading row of the instance list, in column order; tests append their expected rows to it
// and hand the whole to Tabulate.
Rows ListHeading() {
  return {{"ID", "Name", "Address", "Profile", "Image", "Created", "Status", "VPC", "Zone",
           "Resource Group", "Tags"}};
}

// Adds nothing to InstanceE2E; the tests use its fake API (api), Run, Progress, Tabulate and the
// FullInstance helpers.
class InstanceView : public InstanceE2E {};

// Two pages with two shapes of answer must end in one table: the first page lists instances and
// gives a next link, and the page that link asks for answers under servers.
TEST_F(InstanceView, ListFollowsThePagesFromInstancesToServersAndPrintsOneTable) {
  const Json full = FullInstance();
  // Only created_at, id, name and status are set, so the list shows "-" in every column built from
  // an absent member.
  const Json bare = {
      {"created_at", ThreeDaysAgo()}, {"id", "i-2"}, {"name", "bare"}, {"status", "pending"}};
  // Uses bare's timestamp so that both rows read "3 days ago"; with a flavor reference and no
  // profile, the Profile cell expects the flavor's name.
  const Json flavored = {{"created_at", bare["created_at"]},
                         {"flavor", Ref("fl-9", "c-2x4")},
                         {"id", "i-3"},
                         {"name", "bare"},
                         {"status", "pending"}};
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    // Only the first request has exactly this query; the follow-up also carries start, so it falls
    // through to the servers answer.
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200,
          Json{{"instances", {full}},
               {"limit", 50},
               {"next", {{"href", "https://api.example.com/v1/instances?limit=50&start=p%2F2"}}}}
              .dump());
    }
    // The older form of the answer: the instances under `servers`.
    return test::FakeResponse::Json(200, Json{{"servers", {bare, flavored}}}.dump());
  });

  auto r = Run({"instances"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = ListHeading();
  // Reference cells show the name followed by a shortened id in parentheses, while the ID column
  // keeps the whole id.
  rows.push_back({"i-1234567890", "web-1", "10.0.0.4", "b-4x16", "ubuntu-18.04(img-1234-.)",
                  "3 days ago", "running", "prod(vpc-1234-.)", "us-south-1", "Default(rg-12345-.)",
                  "a,b"});
  rows.push_back({"i-2", "bare", "-", "-", "-", "3 days ago", "pending", "-", "-", "-", "-"});
  rows.push_back({"i-3", "bare", "-", "c-2x4", "-", "3 days ago", "pending", "-", "-", "-", "-"});
  // A single progress line, then one table that holds the rows of both pages in the order they
  // were read.
  EXPECT_EQ(r.out, Progress("Listing instances") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/instances?limit=50");
  // The second request uses the path and query of the next href as given, with the encoded %2F
  // kept as is.
  ExpectRequest(requests[1], "GET", "/v1/instances?limit=50&start=p%2F2");

  // Only the recorded requests are dropped; the handler stays, so the JSON run reads the same two
  // pages.
  api.ClearRecords();
  auto j = Run({"instances", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // Under --json every instance from both pages goes into one array in page order, each in the
  // form Written gives it, indented by four.
  EXPECT_EQ(j.out, Json::array({Written(full), Written(bare), Written(flavored)}).dump(4));
}

TEST_F(InstanceView, ListSendsEachGivenFilterUnderItsKey) {
  // Every run gets an empty list with no next link, so each run sends exactly one request.
  api.SetDefault(test::FakeResponse::Json(200, R"({"instances":[]})"));
  struct Case {
    std::vector<std::string> args;
    std::string target;
  };
  // The filter parameters follow limit in key order, whatever the order of the flags (subnet, tag,
  // vpc, zone). Extra operands are ignored, and an empty --tag adds no parameter.
  const Case cases[] = {
      {{"instances", "-g", "rg-1"}, "/v1/instances?limit=50&resource_group.id=rg-1"},
      {{"instances", "--resource-group", "rg-1"}, "/v1/instances?limit=50&resource_group.id=rg-1"},
      {{"instances", "--tag", "web", "--zone", "us-south-1", "--vpc", "v-1", "--subnet", "s-1"},
       "/v1/instances?limit=50&network_interfaces.subnet.id=s-1&tag=web&vpc.id=v-1&zone.name=us-"
       "south-1"},
      {{"instances", "extra", "operands", "--tag", ""}, "/v1/instances?limit=50"},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    auto r = Run(c.args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    ExpectRequest(OnlyRequest(), "GET", c.target);
  }
}

// An empty list still prints the heading row; under --json it prints null rather than an empty
// array.
TEST_F(InstanceView, EmptyListPrintsTheHeadingAloneOrNull) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"instances":[],"limit":50})"));
  auto r = Run({"instances"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing instances") + Tabulate(ListHeading()));
  auto j = Run({"instances", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, "null");
}

// A number beyond the range of a double is JSON: the member it can't fit is
// left out, as "512" is, and the list stands. It once failed the whole list
// with "the API's answer is not valid JSON".
TEST_F(InstanceView, ANumberBeyondADoubleLeavesItsMemberOutAndTheListStands) {
  const Json full = FullInstance();
  const Json bare = {{"created_at", stamp}, {"id", "i-2"}, {"name", "bare"}};
  // The expected record: the full instance without its top-level memory and without the memory
  // inside gpu, since both are made unreadable below.
  Json left_out = full;
  left_out.erase("memory");
  left_out["gpu"].erase("memory");
  const std::string want = Json::array({Written(left_out), Written(bare)}).dump(4);
  // The processor's memory, then the instance's: beyond a double, and as
  // numbers that never fitted were already read.
  const std::pair<std::string, std::string> cases[] = {{"-1e999", "1e400"},
                                                       {R"("512")", "1.5e300"}};
  for (const auto& [gpu, instance] : cases) {
    SCOPED_TRACE(instance);
    // The page is dumped afresh for each pair, so each replacement starts from the unedited text.
    std::string page = Json{{"instances", {full, bare}}, {"limit", 50}}.dump();
    // Editing the text puts these tokens into the answer exactly as written, which a value built
    // through Json could not carry.
    for (const std::string& huge : {gpu, instance}) {
      const std::string memory = R"("memory":16384)";
      const size_t at = page.find(memory);
      // Both memory members of FullInstance must dump as 16384 for the replacements to find them.
      ASSERT_NE(at, std::string::npos);
      page.replace(at, memory.size(), R"("memory":)" + huge);
    }
    api.SetDefault(test::FakeResponse::Json(200, page));
    auto j = Run({"instances", "--json"});
    ASSERT_EQ(j.exit_code, 0) << j.Describe();
    EXPECT_EQ(j.out, want);
  }
}

// The first page succeeds and links to a second one that fails with 404. The run exits with 2 and
// prints only the progress line and the error table; the rows of the first page are not printed.
TEST_F(InstanceView, FailureOnALaterPageDropsWhatWasRead) {
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200, Json{{"instances", {FullInstance()}},
                    {"next", {{"href", "https://api.example.com/v1/instances?start=s2"}}}}
                   .dump());
    }
    // Any query other than the first page's gets the error, including the start=s2 query of the
    // next link.
    return test::FakeResponse::Json(404, ErrorDocument());
  });
  auto r = Run({"instances"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing instances") + ErrorTable());
}

TEST_F(InstanceView, DetailShowsEveryRowOfAFullInstanceOrOnlyJson) {
  api.On("GET", "/v1/instances/i-1234567890", test::FakeResponse::Json(200, FullInstance().dump()));
  auto r = Run({"instance", "i-1234567890"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // A full instance fills every detail row; FullInstanceRows holds the expected rows.
  EXPECT_EQ(r.out, Progress("Getting instance i-1234567890") + Tabulate(FullInstanceRows()));
  ExpectRequest(OnlyRequest(), "GET", "/v1/instances/i-1234567890");

  // --json is accepted before the operand too, and prints only the record.
  auto j = Run({"instance", "--json", "i-1234567890"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, Written(FullInstance()).dump(4));
}

TEST_F(InstanceView, DetailOfABareInstanceLeavesOutTheGroupsItLacks) {
  api.On("GET", "/v1/instances/i-2",
         test::FakeResponse::Json(200, R"({"created_at":")" + ThreeDaysAgo() +
                                           R"(","id":"i-2","name":"bare","status":"pending"})"));
  auto r = Run({"instance", "i-2"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The detail table begins with an empty pair. Absent groups show "-", but Gen stays empty and
  // Memory shows 0.
  EXPECT_EQ(r.out, Progress("Getting instance i-2") + Tabulate({{"", ""},
                                                                {"ID", "i-2"},
                                                                {"Name", "bare"},
                                                                {"Gen", ""},
                                                                {"Profile", "-"},
                                                                {"Memory", "0"},
                                                                {"Primary Intf", "-"},
                                                                {"Primary Address", "-"},
                                                                {"Image", "-"},
                                                                {"Status", "pending"},
                                                                {"Created", "3 days ago"},
                                                                {"VPC", "-"},
                                                                {"Zone", "-"},
                                                                {"Resource Group", "-"},
                                                                {"Tags", "-"}}));
}

// The interface and volume rows between "Primary Intf" and "Status".
Rows MiddleRows(const std::string& out) {
  // Collects the label and value of each line from the "Primary Intf" line up to, but not
  // including, the "Status" line. The "Primary Intf" line sets inside before the test below, so it
  // is kept.
  Rows rows;
  bool inside = false;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    std::string line = out.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("Primary Intf")) inside = true;
    if (line.starts_with("Status")) break;
    if (!inside) continue;
    // Label and value: the label column is padded, then three blanks.
    size_t gap = line.find("   ", line.find_first_not_of(' '));
    size_t value = line.find_first_not_of(' ', gap);
    std::string label = line.substr(0, gap);
    // A line with nothing after its label gets an empty value.
    std::string text = value == std::string::npos ? "" : line.substr(value);
    while (text.ends_with(' ')) text.pop_back();
    rows.push_back({label, text});
  }
  return rows;
}

TEST_F(InstanceView, AdditionalInterfacesAndVolumes) {
  const Json eth0 = NicRef("nic-1", "eth0", "10.0.0.4");
  const Json boot = AttachmentRef("va-boot", "boot-att", Ref("vol-boot", "boot-vol"));
  struct Case {
    const char* what;
    Json members;
    Rows rows;
  };
  // Each case lists the expected rows from "Primary Intf" through "Image" and, when present, the
  // boot volume rows. Every additional interface is followed by an indented Address row.
  const Case cases[] = {
      {"one interface: the primary alone",
       {{"network_interfaces", {eth0}}, {"primary_network_interface", eth0}},
       {{"Primary Intf", "eth0(nic-1)"}, {"Primary Address", "10.0.0.4"}, {"Image", "-"}}},
      {"three interfaces, two named as the primary: one additional",
       {{"network_interfaces",
         {eth0, NicRef("nic-9", "eth0", "10.0.0.9"), NicRef("nic-2", "eth1", "10.0.0.5")}},
        {"primary_network_interface", eth0}},
       {{"Primary Intf", "eth0(nic-1)"},
        {"Primary Address", "10.0.0.4"},
        {"Additional Intf", "eth1(nic-2)"},
        {"           Address", "10.0.0.5"},
        {"Image", "-"}}},
      {"two interfaces and no primary: both additional",
       {{"network_interfaces", {eth0, NicRef("nic-2", "eth1", "10.0.0.5")}}},
       {{"Primary Intf", "-"},
        {"Primary Address", "-"},
        {"Additional Intf", "eth0(nic-1)"},
        {"           Address", "10.0.0.4"},
        {"Additional Intf", "eth1(nic-2)"},
        {"           Address", "10.0.0.5"},
        {"Image", "-"}}},
      {"absent entries of the lists are passed over",
       {{"network_interfaces", {eth0, nullptr, NicRef("nic-2", "eth1", "10.0.0.5")}},
        {"primary_network_interface", eth0},
        {"boot_volume_attachment", boot},
        {"volume_attachments", {boot, nullptr}}},
       {{"Primary Intf", "eth0(nic-1)"},
        {"Primary Address", "10.0.0.4"},
        {"Additional Intf", "eth1(nic-2)"},
        {"           Address", "10.0.0.5"},
        {"Image", "-"},
        {"Boot Volume", "boot-att(va-boot)"},
        {" Provided By", "boot-vol(vol-boot)"}}},
      {"the boot volume as the only attachment",
       {{"boot_volume_attachment", boot}, {"volume_attachments", {boot}}},
       {{"Primary Intf", "-"},
        {"Primary Address", "-"},
        {"Image", "-"},
        {"Boot Volume", "boot-att(va-boot)"},
        {" Provided By", "boot-vol(vol-boot)"}}},
      {"a boot volume without its volume",
       {{"boot_volume_attachment", Ref("va-boot", "boot-att")}},
       {{"Primary Intf", "-"},
        {"Primary Address", "-"},
        {"Image", "-"},
        {"Boot Volume", "boot-att(va-boot)"},
        {" Provided By", "-"}}},
      {"attachments without a boot volume show no volume rows",
       {{"volume_attachments",
         {boot, AttachmentRef("va-2", "data-att", Ref("vol-2", "data-vol"))}}},
       {{"Primary Intf", "-"}, {"Primary Address", "-"}, {"Image", "-"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an instance with only id and name; update merges the case's members
    // over it.
    Json instance = {{"id", "i-5"}, {"name", "n"}};
    instance.update(c.members);
    api.Set("GET", "/v1/instances/i-5", test::FakeResponse::Json(200, instance.dump()));
    auto r = Run({"instance", "i-5"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(MiddleRows(r.out), c.rows) << r.out;
  }
}

// A 404 on the detail exits with 2 and prints the error table after the progress line.
TEST_F(InstanceView, DetailOfAnUnknownInstanceShowsTheErrorTable) {
  api.On("GET", "/v1/instances/i-0", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"instance", "i-0"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting instance i-0") + ErrorTable());
}

}  // namespace
}  // namespace corvel::e2e
