// The volume and snapshot handlers, run in-process through the dispatch table
// (no command line reaches them) against the loopback fake of the regional
// API: progress lines, requests, tables, JSON, checks, confirmations and
// error documents.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/network/network_e2e.h"
#include "plugin/commands/handler_fixture.h"

namespace corvel::plugin::commands::storage {
namespace {

using e2e::ErrorDocument;
using e2e::ErrorTable;
using e2e::Json;
using e2e::Rows;
using e2e::Tabulate;
using test::FakeResponse;

// The creation stamp, three days back with milliseconds. Tables show it as kAgo.
const std::string kStamp = e2e::WithMillis(e2e::ThreeDaysAgo());
const std::string kAgo = "3 days ago";

// A volume with every member, as the API writes it.
Json FullVolume() {
  // Keys are in alphabetical order, the order nlohmann::json dumps an object in. The --json output
  // is compared to dump(4) of this value.
  return Json{{"auto_delete", true},
              {"billing_term", "hourly"},
              {"capacity", 100},
              {"created_at", kStamp},
              {"crn", "crn:v1:vol-1"},
              {"encryption_key", {{"crn", "crn:v1:key-1"}}},
              {"href", "https://h/v1/volumes/vol-1"},
              {"id", "vol-1"},
              {"iops", 10000},
              {"name", "data-1"},
              {"profile", {{"id", "p-1"}, {"name", "general"}}},
              {"resource_group", {{"id", "rg-12345678-abcd"}, {"name", "Default"}}},
              {"source_snapshot", {{"id", "snap-0"}, {"name", "base"}}},
              {"status", "available"},
              {"tags", {"a", "b"}},
              {"type", "data"},
              {"zone", {{"name", "us-south-1"}}}};
}
// A volume that lacks what a volume may lack, auto-delete off.
Json BareVolume() {
  // Lacks the encryption key, profile, zone, resource group, tags, billing, IOPS and source
  // snapshot.
  return Json{{"auto_delete", false}, {"capacity", 10},   {"created_at", kStamp},
              {"id", "vol-2"},        {"name", "boot-2"}, {"status", "pending"},
              {"type", "boot"}};
}
// A volume without even its auto-delete setting.
Json NoAutoVolume() { return Json{{"created_at", kStamp}, {"id", "vol-3"}, {"name", "odd"}}; }

// A complete snapshot in the Default group, tagged "nightly".
Json Snapshot(const std::string& id, const std::string& name) {
  return Json{
      {"created_at", kStamp}, {"id", id},
      {"name", name},         {"resource_group", {{"id", "rg-12345678-abcd"}, {"name", "Default"}}},
      {"status", "complete"}, {"tags", {"nightly"}}};
}

// The volume detail of FullVolume, then of BareVolume (no source-snapshot row).
std::string FullVolumeDetail() {
  // The leading row of two empty words is the detail table's blank heading line. References print
  // as name(id).
  return Tabulate({{"", ""},
                   {"ID", "vol-1"},
                   {"Name", "data-1"},
                   {"Capacity", "100"},
                   {"IOPS", "10000"},
                   {"Auto Delete", "yes"},
                   {"Encryption Key", "crn:v1:key-1"},
                   {"Type", "data"},
                   {"Source Snapshot", "base(snap-0)"},
                   {"Billing", "hourly"},
                   {"Profile", "general"},
                   {"Status", "available"},
                   {"Created", kAgo},
                   {"Zone", "us-south-1"},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "a,b"}});
}
std::string BareVolumeDetail() {
  // The source-snapshot row is left out. Absent IOPS prints 0, and absent references print "-".
  return Tabulate({{"", ""},
                   {"ID", "vol-2"},
                   {"Name", "boot-2"},
                   {"Capacity", "10"},
                   {"IOPS", "0"},
                   {"Auto Delete", "no"},
                   {"Encryption Key", "-"},
                   {"Type", "boot"},
                   {"Billing", "-"},
                   {"Profile", "-"},
                   {"Status", "pending"},
                   {"Created", kAgo},
                   {"Zone", "-"},
                   {"Resource Group", "-"},
                   {"Tags", "-"}});
}
std::string SnapshotDetail(const std::string& id, const std::string& name) {
  return Tabulate({{"", ""},
                   {"ID", id},
                   {"Name", name},
                   {"Status", "complete"},
                   {"Created", kAgo},
                   {"Resource Group", "Default(rg-12345678-abcd)"},
                   {"Tags", "nightly"}});
}

using VolumeHandlers = test::InProcessHandlers;

// A page that offers a next link and a total of 120 still gives one table of the three volumes it
// holds.
TEST_F(VolumeHandlers, VolumesPrintsTheOneAnswerItGets) {
  Json page = {{"limit", 50},
               {"next", {{"href", "https://h/v1/volumes?start=abc&limit=50"}}},
               {"total_count", 120},
               {"volumes", {FullVolume(), BareVolume(), NoAutoVolume()}}};
  w.api.On("GET", "/v1/volumes", FakeResponse::Json(200, page.dump()));
  // The extra operand is ignored.
  auto r = Run({"volumes", "extra"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // "rg-12345678-abcd" shortens to "rg-12345-." (eight characters). Enc shows "{...}" when a key
  // is set. Delete shows Auto, Manual, or "-" when auto_delete is absent. vol-3's missing type and
  // status print as empty cells.
  EXPECT_EQ(r.out,
            Progress("Listing volumes") +
                Tabulate({{"ID", "Name", "Capacity", "Delete", "Enc", "Type", "Billing", "Created",
                           "Status", "Zone", "Resource Group", "Tags"},
                          {"vol-1", "data-1", "100", "Auto", "{...}", "data", "hourly", kAgo,
                           "available", "us-south-1", "Default(rg-12345-.)", "a,b"},
                          {"vol-2", "boot-2", "10", "Manual", "-", "boot", "-", kAgo, "pending",
                           "-", "-", "-"},
                          {"vol-3", "odd", "0", "-", "-", "", "-", kAgo, "", "-", "-", "-"}}));
  // Never a second page, never a start value.
  ExpectOnlyRequest("GET", "/v1/volumes?limit=50");
}

TEST_F(VolumeHandlers, VolumesSendsItsFiltersAndWritesTheListAsJson) {
  Json page = {{"volumes", {FullVolume(), BareVolume()}}};
  w.api.On("GET", "/v1/volumes", FakeResponse::Json(200, page.dump()));
  for (const char* group : {"-g", "--resource-group"}) {
    auto r = Run({"volumes", "--json", group, "rg 1", "--tag", "t1", "--zone", "us-south-2"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Json::array({FullVolume(), BareVolume()}).dump(4));
    // Filters follow limit in a fixed order, and the blank in "rg 1" is encoded as "+".
    ExpectOnlyRequest("GET",
                      "/v1/volumes?limit=50&resource_group.id=rg+1&tag=t1&zone.name=us-south-2");
  }

  // The answer is now an empty list, reused by both runs below.
  w.api.Set("GET", "/v1/volumes", FakeResponse::Json(200, R"({"volumes":[],"limit":50})"));
  auto empty = Run({"volumes", "--json"});
  EXPECT_EQ(empty.exit_code, 0) << empty.Describe();
  EXPECT_EQ(empty.out, "[]");
  auto table = Run({"volumes"});
  // An empty list still prints the progress line and the heading row.
  EXPECT_EQ(table.out, Progress("Listing volumes") +
                           Tabulate({{"ID", "Name", "Capacity", "Delete", "Enc", "Type", "Billing",
                                      "Created", "Status", "Zone", "Resource Group", "Tags"}}));
}

TEST_F(VolumeHandlers, VolumeShowsTheDetailThenItsAttachments) {
  Json with = FullVolume();
  with["volume_attachments"] = {
      {{"id", "att-1"}, {"name", "att-one"}, {"server", {{"id", "srv-1"}, {"name", "web"}}}},
      {{"id", "att-2"}, {"name", "att-two"}}};
  w.api.On("GET", "/v1/volumes/vol-1", FakeResponse::Json(200, with.dump()));
  auto r = Run({"volume", "vol-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // Each attachment gives an Attachment row, a To Server row and a blank row. An attachment
  // without a server shows "-".
  EXPECT_EQ(r.out, Progress("Getting volume vol-1") + FullVolumeDetail() +
                       Tabulate({{"", ""},
                                 {"Attachment", "att-one(att-1)"},
                                 {"To Server", "web(srv-1)"},
                                 {"", ""},
                                 {"Attachment", "att-two(att-2)"},
                                 {"To Server", "-"},
                                 {"", ""}}));
  ExpectOnlyRequest("GET", "/v1/volumes/vol-1");

  auto json = Run({"volume", "vol-1", "--json"});
  EXPECT_EQ(json.exit_code, 0) << json.Describe();
  EXPECT_EQ(json.out, with.dump(4));
  // Drops the --json run's request so it is not counted later.
  Requests();

  // Without attachments: the attachment table holds its headings only.
  w.api.On("GET", "/v1/volumes/vol-2", FakeResponse::Json(200, BareVolume().dump()));
  auto bare = Run({"volume", "vol-2"});
  // Without attachments, the attachment table is only its blank heading row.
  EXPECT_EQ(bare.out, Progress("Getting volume vol-2") + BareVolumeDetail() + Tabulate({{"", ""}}));
}

TEST_F(VolumeHandlers, VolumeCreateSendsTheBodyOfItsFlags) {
  w.api.On("POST", "/v1/volumes", FakeResponse::Json(201, FullVolume().dump()));
  // "YES" and "Data" are accepted in any case. --monthly sets the billing term. "a,c" stays one
  // tag, not split at the comma.
  auto r =
      Run({"volume-create", "--name",     "data-1",     "--capacity", "100",          "--iops",
           "10000",         "--auto",     "YES",        "--enckey",   "crn:v1:key-1", "--type",
           "Data",          "--monthly",  "-g",         "rg-9",       "--profile",    "general",
           "--zone",        "us-south-1", "--snapshot", "snap-0",     "--tag",        "b",
           "--tag",         "a,c"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The progress line names the group the volume is created in.
  EXPECT_EQ(r.out, Progress("Creating volume data-1 in resource group rg-9") + FullVolumeDetail());
  // The body is compact with keys in alphabetical order. The type is lowercased and the flags
  // become nested references.
  ExpectOnlyRequest("POST", "/v1/volumes",
                    R"({"auto_delete":true,"billing_term":"monthly","capacity":100,)"
                    R"("encryption_key":{"crn":"crn:v1:key-1"},"iops":10000,"name":"data-1",)"
                    R"("profile":{"name":"general"},"resource_group":{"id":"rg-9"},)"
                    R"("source_snapshot":{"id":"snap-0"},"tags":["b","a,c"],"type":"data",)"
                    R"("zone":{"name":"us-south-1"}})");

  // The fewest flags: auto-delete off, hourly, no group; the targeted group named.
  auto few = Run({"volume-create", "--name", "v", "--type", "boot", "--zone", "z1", "--json"});
  ASSERT_EQ(few.exit_code, 0) << few.Describe();
  EXPECT_EQ(few.out, FullVolume().dump(4));
  ExpectOnlyRequest("POST", "/v1/volumes",
                    R"({"auto_delete":false,"billing_term":"hourly","name":"v","type":"boot",)"
                    R"("zone":{"name":"z1"}})");
  // An empty --resource-group leaves the group out of the body. The progress line then names the
  // home's targeted group, "Default".
  auto targeted = Run({"volume-create", "--name", "v", "--type", "boot", "--zone", "z1", "--auto",
                       "no", "--resource-group", ""});
  EXPECT_EQ(targeted.out,
            Progress("Creating volume v in resource group Default") + FullVolumeDetail());
  ExpectOnlyRequest("POST", "/v1/volumes",
                    R"({"auto_delete":false,"billing_term":"hourly","name":"v","type":"boot",)"
                    R"("zone":{"name":"z1"}})");
}

TEST_F(VolumeHandlers, VolumeUpdateSendsOnlyWhatIsGivenAndCanSwitchAutoDeleteOff) {
  w.api.On("PATCH", "/v1/volumes/vol-2", FakeResponse::Json(200, BareVolume().dump()));
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // No flags send an empty object. Each --auto spelling maps to a boolean, so false is sent and
  // not dropped.
  const Case cases[] = {
      {{"--auto", "no"}, R"({"auto_delete":false})"},
      {{"--auto", "No"}, R"({"auto_delete":false})"},
      {{"--auto", "yes"}, R"({"auto_delete":true})"},
      {{}, "{}"},
      {{"--name", "n2", "--capacity", "200", "--iops", "1000", "--profile", "p2"},
       R"({"capacity":200,"iops":1000,"name":"n2","profile":{"name":"p2"}})"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"volume-update", "vol-2"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Updating volume vol-2") + BareVolumeDetail());
    ExpectOnlyRequest("PATCH", "/v1/volumes/vol-2", c.body);
  }
  // With --json, the answer document is written instead of the detail table.
  auto json = Run({"volume-update", "vol-2", "--json", "--name", "n2"});
  EXPECT_EQ(json.out, BareVolume().dump(4));
}

// Runs the no, unreadable, yes and forced cases of the delete question against the volume path.
TEST_F(VolumeHandlers, VolumeDeleteAsksFirst) {
  ExpectDeleteRoad({"volume-delete", "vol-1"}, "/v1/volumes/vol-1",
                   "This will delete volume vol-1 and cannot be undone. Continue?",
                   "Deleting volume vol-1", "Volume ID vol-1 is deleted.");
}

TEST_F(VolumeHandlers, SnapshotsPrintsTheSnapshotsOfAVolume) {
  Json answer = {{"snapshots", {Snapshot("s-1", "first"), Snapshot("s-2", "second")}}};
  w.api.On("GET", "/v1/volumes/vol-1/snapshots", FakeResponse::Json(200, answer.dump()));
  auto r = Run({"snapshots", "vol-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Listing snapshots of volume vol-1") +
                Tabulate({{"ID", "Name", "Created", "Status", "Resource Group", "Tags"},
                          {"s-1", "first", kAgo, "complete", "Default(rg-12345-.)", "nightly"},
                          {"s-2", "second", kAgo, "complete", "Default(rg-12345-.)", "nightly"}}));
  ExpectOnlyRequest("GET", "/v1/volumes/vol-1/snapshots");

  // Filters go into the snapshots query. JSON output is the array under "snapshots", not the whole
  // answer.
  auto json = Run({"snapshots", "vol-1", "--json", "-g", "rg-1", "--tag", "t"});
  EXPECT_EQ(json.out, answer["snapshots"].dump(4));
  ExpectOnlyRequest("GET", "/v1/volumes/vol-1/snapshots?resource_group.id=rg-1&tag=t");
}

TEST_F(VolumeHandlers, SnapshotShowsOneSnapshot) {
  w.api.On("GET", "/v1/volumes/vol-1/snapshots/s-1",
           FakeResponse::Json(200, Snapshot("s-1", "first").dump()));
  auto r = Run({"snapshot", "vol-1", "s-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Getting snapshot s-1 of volume vol-1") + SnapshotDetail("s-1", "first"));
  ExpectOnlyRequest("GET", "/v1/volumes/vol-1/snapshots/s-1");
  auto json = Run({"snapshot", "vol-1", "s-1", "--json"});
  EXPECT_EQ(json.out, Snapshot("s-1", "first").dump(4));
}

TEST_F(VolumeHandlers, SnapshotCreateAndUpdateSendTheirBodies) {
  w.api.On("POST", "/v1/volumes/vol-1/snapshots",
           FakeResponse::Json(201, Snapshot("s-3", "third").dump()));
  auto r = Run({"snapshot-create", "vol-1", "--name", "third", "-g", "rg-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Creating snapshot third from volume vol-1") + SnapshotDetail("s-3", "third"));
  ExpectOnlyRequest("POST", "/v1/volumes/vol-1/snapshots",
                    R"({"name":"third","resource_group":{"id":"rg-1"}})");
  // Without a name the body is empty; tags are never sent.
  auto unnamed = Run({"snapshot-create", "vol-1", "--json"});
  EXPECT_EQ(unnamed.out, Snapshot("s-3", "third").dump(4));
  // Even without --name or -g, an empty object is sent as the body.
  ExpectOnlyRequest("POST", "/v1/volumes/vol-1/snapshots", "{}");

  w.api.On("PATCH", "/v1/volumes/vol-1/snapshots/s-3",
           FakeResponse::Json(200, Snapshot("s-3", "renamed").dump()));
  auto u = Run({"snapshot-update", "vol-1", "s-3", "--name", "renamed"});
  ASSERT_EQ(u.exit_code, 0) << u.Describe();
  EXPECT_EQ(u.out, Progress("Updating snapshot s-3") + SnapshotDetail("s-3", "renamed"));
  ExpectOnlyRequest("PATCH", "/v1/volumes/vol-1/snapshots/s-3", R"({"name":"renamed"})");
  auto json = Run({"snapshot-update", "vol-1", "s-3", "--name", "renamed", "--json"});
  EXPECT_EQ(json.out, Snapshot("s-3", "renamed").dump(4));
}

TEST_F(VolumeHandlers, SnapshotDeleteAsksFirst) {
  // The same confirmation cases as the volume delete, with the snapshot's path and wording.
  ExpectDeleteRoad({"snapshot-delete", "vol-1", "s-1"}, "/v1/volumes/vol-1/snapshots/s-1",
                   "This will delete snapshot s-1 and cannot be undone. Continue?",
                   "Deleting snapshot s-1", "Snapshot s-1 is deleted.");
}

TEST_F(VolumeHandlers, ProgressLinesColourTheAccountTheUserAndSomeOfTheirValues) {
  // Turns on colours for the runs of this world.
  w.colours = true;
  // Answers every request: DELETE with 204, POST with 201 and an empty object, anything else with
  // 200 and an empty object.
  w.api.SetHandler([](const test::RecordedRequest& r) {
    if (r.method == "DELETE") return FakeResponse::Text(204, "");
    return FakeResponse::Json(r.method == "POST" ? 201 : 200, "{}");
  });
  // Bold cyan before a coloured value, then the reset sequence after it.
  const std::string cyan = "\x1b[1;36m", plain = "\x1b[0m";
  auto c = [&](const std::string& text) { return cyan + text + plain; };
  const std::string tail =
      " under account " + c("Test Account") + " as user " + c("ops@example.com") + "...\n";
  // Only some values are coloured: the volume ID when getting a volume or listing and getting its
  // snapshots, and the group when creating. Update, delete and snapshot-create lines leave their
  // values plain.
  const Opening openings[] = {
      {{"volumes"}, "Listing volumes" + tail},
      {{"volume", "vol-1"}, "Getting volume " + c("vol-1") + tail},
      {{"volume-create", "--name", "v", "--type", "data", "--zone", "z"},
       "Creating volume v in resource group " + c("Default") + tail},
      {{"volume-create", "--name", "v", "--type", "data", "--zone", "z", "-g", "rg-2"},
       "Creating volume v in resource group " + c("rg-2") + tail},
      {{"volume-update", "vol-1"}, "Updating volume vol-1" + tail},
      {{"volume-delete", "-f", "vol-1"}, "Deleting volume vol-1" + tail},
      {{"snapshots", "vol-1"}, "Listing snapshots of volume " + c("vol-1") + tail},
      {{"snapshot", "vol-1", "s-1"}, "Getting snapshot s-1 of volume " + c("vol-1") + tail},
      {{"snapshot-create", "vol-1", "--name", "n"}, "Creating snapshot n from volume vol-1" + tail},
      {{"snapshot-update", "vol-1", "s-1", "--name", "n"}, "Updating snapshot s-1" + tail},
      {{"snapshot-delete", "-f", "vol-1", "s-1"}, "Deleting snapshot s-1" + tail},
  };
  ExpectOpenings(openings);
}

TEST_F(VolumeHandlers, ChecksFailBeforeTheLoginAndSendNothing) {
  // These checks must fail before the broken login is read, so each prints only its own message.
  const std::string kVolume = "volume id is required";
  const std::string kBoth = "volume id and snapshot id are required";
  const std::string kAuto = "options for auto are yes, no";
  const std::string kType = "type is required. Valid values are boot, data";
  // Operand counts are exact, so two operands fail where one is expected. --auto is checked before
  // the missing type. "BOOT" passes the type check and then fails on the missing zone.
  const Check checks[] = {
      {{"volume"}, kVolume},
      {{"volume", "a", "b"}, kVolume},
      {{"volume-delete", "-f"}, kVolume},
      {{"volume-update"}, kVolume},
      {{"volume-update", "v", "--auto", "maybe"}, kAuto},
      {{"snapshots"}, kVolume},
      {{"snapshots", "a", "b"}, kVolume},
      {{"snapshot-create", "a", "b"}, kVolume},
      {{"snapshot", "a"}, kBoth},
      {{"snapshot-delete", "a", "b", "c"}, kBoth},
      {{"snapshot-update", "a"}, kBoth},
      {{"snapshot-update", "a", "b"}, "snapshot name option is required"},
      {{"volume-create"}, "volume name is required"},
      {{"volume-create", "--name", "v", "--auto", "maybe", "--zone", "z"}, kAuto},
      {{"volume-create", "--name", "v", "--zone", "z"}, kType},
      {{"volume-create", "--name", "v", "--type", "disk", "--zone", "z"}, kType},
      {{"volume-create", "--name", "v", "--type", "BOOT"}, "zone name is required"},
  };
  ExpectChecksFail(checks);
}

TEST_F(VolumeHandlers, AnErrorDocumentIsPrintedAsATableWithStatusTwo) {
  // Every request gets a 404 with the error document, so each command fails with status 2.
  w.api.SetDefault(FakeResponse::Json(404, ErrorDocument()));
  const std::vector<std::vector<std::string>> lines = {
      {"volumes", "--json"},
      {"volume", "vol-1", "--json"},
      {"volume-create", "--name", "v", "--type", "data", "--zone", "z", "--json"},
      {"volume-update", "vol-1", "--json"},
      {"snapshots", "vol-1", "--json"},
      {"snapshot", "vol-1", "s-1", "--json"},
      {"snapshot-create", "vol-1", "--json"},
      {"snapshot-update", "vol-1", "s-1", "--name", "n", "--json"},
  };
  for (const auto& line : lines) {
    auto r = Run(line);
    EXPECT_EQ(r.exit_code, 2) << line[0] << r.Describe();
    // With --json too, the error is printed as a table, not as JSON.
    EXPECT_EQ(r.out, ErrorTable()) << line[0];
  }
  auto volume = Run({"volume-delete", "--force", "vol-1"});
  EXPECT_EQ(volume.exit_code, 2) << volume.Describe();
  // A forced delete prints its progress line before the error table.
  EXPECT_EQ(volume.out, Progress("Deleting volume vol-1") + ErrorTable());
  auto snapshot = Run({"snapshot-delete", "-f", "vol-1", "s-1"});
  EXPECT_EQ(snapshot.exit_code, 2) << snapshot.Describe();
  EXPECT_EQ(snapshot.out, Progress("Deleting snapshot s-1") + ErrorTable());
  // One request per line plus one per delete: eight plus two.
  EXPECT_EQ(Requests().size(), lines.size() + 2);
}

}  // namespace
}  // namespace corvel::plugin::commands::storage
