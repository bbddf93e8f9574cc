// The volume attachments of an instance through the built program and the
// fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// The attachments route of instance i-1; every list, show, create, update and delete route of this
// file builds on it.
const std::string kAttachments = "/v1/instances/i-1/volume_attachments";

// An attachment record with every member filled, including a volume reference and two tags.
Json AttachmentJson(const std::string& id, const std::string& name) {
  return {{"created_at", ThreeDaysAgo()},
          {"crn", "crn:v1:va:" + id},
          {"href", "https://api.example.com" + kAttachments + "/" + id},
          {"id", id},
          {"name", name},
          {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
          {"status", "attached"},
          {"tags", {"db", "prod"}},
          {"volume", {{"id", "vol-12345678-abcd"}, {"name", "data-vol"}}}};
}

// The detail table expected for an AttachmentJson record, with whole ids in the references.
std::string AttachmentDetail(const std::string& id, const std::string& name) {
  return Tabulate({{"", ""},
                   {"ID", id},
                   {"Name", name},
                   {"Volume", "data-vol(vol-12345678-abcd)"},
                   {"Status", "attached"},
                   {"Created", "3 days ago"},
                   {"Resource Group", "Default(rg-00000001-xyz)"},
                   {"Tags", "db,prod"}});
}

Rows AttachmentHeading() {
  return {{"ID", "Name", "Volume", "Created", "Status", "Resource Group", "Tags"}};
}

class VolumeAttachmentCommands : public FamilyE2E {};

TEST_F(VolumeAttachmentCommands, ListShowsEveryAttachmentOfTheOneAnswer) {
  Json bare = {
      {"created_at", ThreeDaysAgo()}, {"id", "va-2"}, {"name", "spare"}, {"status", "attaching"}};
  api.SetDefault(test::FakeResponse::Json(
      200, Json{{"volume_attachments", {AttachmentJson("va-1", "data"), bare}}}.dump()));
  auto r = Run({"instance-volume-attachments", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = AttachmentHeading();
  // As in the other lists, the reference cells carry shortened ids, while the bare attachment
  // shows "-" for volume, group and tags.
  rows.push_back({"va-1", "data", "data-vol(vol-1234-.)", "3 days ago", "attached",
                  "Default(rg-00000-.)", "db,prod"});
  rows.push_back({"va-2", "spare", "-", "3 days ago", "attaching", "-", "-"});
  EXPECT_EQ(r.out, Progress("Listing Vdisks of instance i-1") + Tabulate(rows));
  // No limit, no start: the list comes whole.
  ExpectRequest(OnlyRequest(), "GET", kAttachments);

  for (const auto& group : {"-g", "--resource-group"}) {
    api.ClearRecords();
    // The filters go into the query with no limit; both spellings of the group flag send
    // resource_group.id.
    auto f = Run({"instance-volume-attachments", "i-1", group, "G1", "--tag", "T", "--json"});
    ASSERT_EQ(f.exit_code, 0) << f.Describe();
    auto printed = Json::parse(f.out);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1]["name"], "spare");
    ExpectRequest(OnlyRequest(), "GET", kAttachments + "?resource_group.id=G1&tag=T");
  }
}

// An empty array prints the heading, or [] under --json. This differs from the instance and key
// lists, which print null. An answer without the member prints null.
TEST_F(VolumeAttachmentCommands, EmptyAndAbsentListsUnderJson) {
  api.Set("GET", kAttachments, test::FakeResponse::Json(200, R"({"volume_attachments":[]})"));
  auto table = Run({"instance-volume-attachments", "i-1"});
  ASSERT_EQ(table.exit_code, 0) << table.Describe();
  EXPECT_EQ(table.out, Progress("Listing Vdisks of instance i-1") + Tabulate(AttachmentHeading()));
  auto empty = Run({"instance-volume-attachments", "i-1", "--json"});
  ASSERT_EQ(empty.exit_code, 0) << empty.Describe();
  EXPECT_EQ(empty.out, "[]");

  // The route now answers with an object that lacks volume_attachments.
  api.Set("GET", kAttachments, test::FakeResponse::Json(200, "{}"));
  auto absent = Run({"instance-volume-attachments", "i-1", "--json"});
  ASSERT_EQ(absent.exit_code, 0) << absent.Describe();
  EXPECT_EQ(absent.out, "null");
}

TEST_F(VolumeAttachmentCommands, ShowPrintsTheDetailOrTheRecord) {
  api.On("GET", kAttachments + "/va-1",
         test::FakeResponse::Json(200, AttachmentJson("va-1", "data").dump()));
  auto r = Run({"instance-volume-attachment", "i-1", "va-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Getting Vdisk va-1 of instance i-1") + AttachmentDetail("va-1", "data"));
  ExpectRequest(OnlyRequest(), "GET", kAttachments + "/va-1");

  auto j = Run({"instance-volume-attachment", "i-1", "va-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(Json::parse(j.out)["volume"]["name"], "data-vol");

  Json bare = {{"created_at", ThreeDaysAgo()}, {"id", "va-2"}, {"name", "spare"}};
  api.On("GET", kAttachments + "/va-2", test::FakeResponse::Json(200, bare.dump()));
  auto b = Run({"instance-volume-attachment", "i-1", "va-2"});
  ASSERT_EQ(b.exit_code, 0) << b.Describe();
  // Without a status the Status row is empty rather than "-"; the absent volume, group and tags
  // show "-".
  EXPECT_EQ(b.out,
            Progress("Getting Vdisk va-2 of instance i-1") + Tabulate({{"", ""},
                                                                       {"ID", "va-2"},
                                                                       {"Name", "spare"},
                                                                       {"Volume", "-"},
                                                                       {"Status", ""},
                                                                       {"Created", "3 days ago"},
                                                                       {"Resource Group", "-"},
                                                                       {"Tags", "-"}}));
}

TEST_F(VolumeAttachmentCommands, CreateNamesTheVolumeAndTheTargetedGroup) {
  api.On("POST", kAttachments,
         test::FakeResponse::Json(201, AttachmentJson("va-9", "data").dump()));
  // The operands are the attachment name, the instance id and the volume id, in that order.
  auto r = Run({"instance-volume-attachment-create", "data", "i-1", "vol-7"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Creating volume data for instance i-1") + AttachmentDetail("va-9", "data"));
  // The body adds the id of the group targeted in the logged-in configuration.
  ExpectRequest(
      OnlyRequest(), "POST", kAttachments,
      R"({"name":"data","resource_group":{"id":"rg-guid-0001"},"volume":{"id":"vol-7"}})");

  // No targeted group, and an empty name: only the volume.
  auto config = test::TestHome::LoggedInConfig(token, "r", "https://127.0.0.1:9");
  config.erase("ResourceGroup");
  home.WriteConfig(config);
  api.ClearRecords();
  auto bare = Run({"instance-volume-attachment-create", "", "i-1", "vol-7", "--json"});
  ASSERT_EQ(bare.exit_code, 0) << bare.Describe();
  EXPECT_EQ(Json::parse(bare.out)["id"], "va-9");
  // With an empty name and no targeted group, the body holds the volume alone.
  ExpectRequest(OnlyRequest(), "POST", kAttachments, R"({"volume":{"id":"vol-7"}})");
}

TEST_F(VolumeAttachmentCommands, UpdateWithoutANameSendsAnEmptyBody) {
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // Without --name the PATCH still goes out, with an empty object as its body. Both runs print the
  // detail of the answer, which here comes with status 201.
  const Case cases[] = {{{"--name", "renamed"}, R"({"name":"renamed"})"}, {{}, "{}"}};
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("PATCH", kAttachments + "/va-1",
            test::FakeResponse::Json(201, AttachmentJson("va-1", "renamed").dump()));
    std::vector<std::string> args = {"instance-volume-attachment-update", "i-1", "va-1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Updating attached volume va-1 of instance i-1") +
                         AttachmentDetail("va-1", "renamed"));
    ExpectRequest(OnlyRequest(), "PATCH", kAttachments + "/va-1", c.body);
  }
}

TEST_F(VolumeAttachmentCommands, DeleteAnsweredNoYesAndNotAtAll) {
  // Takes both operands. The closing message begins with lowercase "vdisk", unlike the prompt and
  // progress line.
  ExpectDeleteRoad("instance-volume-attachment-delete", Operands{"i-1", "va-1"},
                   kAttachments + "/va-1",
                   "This will delete Vdisk va-1 and cannot be undone. Continue?",
                   "Deleting Vdisk va-1 from instance i-1", "vdisk va-1 is deleted.");
}

TEST_F(VolumeAttachmentCommands, OperandChecksFailBeforeAnyLogin) {
  const std::string two = "instance id and attachment id are required";
  const std::string create = "Required parameters are missing, please see help";
  // The list needs exactly one operand, and show, update and delete need exactly two. Create needs
  // exactly three and has its own message.
  ExpectChecksFail({
      {{"instance-volume-attachments"}, "instance id is required"},
      {{"instance-volume-attachments", "i-1", "x"}, "instance id is required"},
      {{"instance-volume-attachment", "i-1"}, two},
      {{"instance-volume-attachment", "i-1", "va-1", "x"}, two},
      {{"instance-volume-attachment-create", "data", "i-1"}, create},
      {{"instance-volume-attachment-create", "data", "i-1", "vol-7", "x"}, create},
      {{"instance-volume-attachment-update", "i-1"}, two},
      {{"instance-volume-attachment-delete", "i-1", "va-1", "x"}, two},
  });
}

TEST_F(VolumeAttachmentCommands, FailuresShowTheErrorTable) {
  // The forced delete is checked with its progress line, the other commands under --json.
  ExpectErrorTables({{"instance-volume-attachments", "i-1", "--json"},
                     {"instance-volume-attachment", "i-1", "va-1", "--json"},
                     {"instance-volume-attachment-create", "d", "i-1", "vol-7", "--json"},
                     {"instance-volume-attachment-update", "i-1", "va-1", "--json"}},
                    {"instance-volume-attachment-delete", "-f", "i-1", "va-1"},
                    "Deleting Vdisk va-1 from instance i-1");
}

}  // namespace
}  // namespace corvel::e2e
