// The storage records: round trips of realistic API JSON (member order,
// omissions, date-times, merged records) and their validation.
#include "api/models/storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvel::api::models {
namespace {

// Decodes `json` into a fresh R with UnmarshalBinary and encodes it again with MarshalBinary, so a
// fixture states the exact text a record writes back. A decode failure comes back as "decode
// error: " plus its message and an encode failure as "encode error". Either then fails the
// comparison with the failure visible instead of an empty string.
template <class R>
std::string RoundTrip(const char* json) {
  R record;
  platform::Status s = UnmarshalBinary(record, json);
  if (!s.ok()) return "decode error: " + s.error().message;
  auto bytes = MarshalBinary(record);
  return bytes.ok() ? *bytes : "encode error";
}

// One row of the round-trip table. `round_trip` is a RoundTrip instantiation, which lets a single
// table cover every storage record type; `name` labels the row in a failure message.
struct Fixture {
  const char* name;
  std::function<std::string(const char*)> round_trip;
  const char* input;
  const char* want;  // nullptr: the input itself
};

TEST(StorageRecords, RoundTripsKeepKeyOrderAndLeaveOutWhatIsEmpty) {
  // In the snapshot list row, the input's "limit":50 does not reach the output, and in the
  // snapshot tags row an empty tag list leaves "{}".
  const Fixture fixtures[] = {
      {"volume with every member, keys shuffled", RoundTrip<Volume>,
       R"({"zone":{"name":"us-south-1","href":"https://h/v1/regions/us-south/zones/us-south-1"},)"
       R"("type":"data","tags":["a","b"],"status":"available",)"
       R"("source_snapshot":{"id":"snap-0","name":"base"},"resource_group":{"id":"rg-1","name":"Default"},)"
       R"("profile":{"name":"general-purpose"},"name":"data-1","iops":10000,"id":"vol-1",)"
       R"("href":"https://h/v1/volumes/vol-1","encryption_key":{"crn":"crn:v1:key"},"crn":"crn:v1:vol",)"
       R"("created_at":"2019-01-28T12:15:09Z","capacity":100,"billing_term":"monthly","auto_delete":true})",
       R"({"auto_delete":true,"billing_term":"monthly","capacity":100,"created_at":"2019-01-28T12:15:09.000Z",)"
       R"("crn":"crn:v1:vol","encryption_key":{"crn":"crn:v1:key"},"href":"https://h/v1/volumes/vol-1",)"
       R"("id":"vol-1","iops":10000,"name":"data-1","profile":{"name":"general-purpose"},)"
       R"("resource_group":{"id":"rg-1","name":"Default"},"source_snapshot":{"id":"snap-0","name":"base"},)"
       R"("status":"available","tags":["a","b"],"type":"data",)"
       R"("zone":{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}})"},
      {"volume: a present false and an empty billing term are kept, zeros and nulls left out",
       RoundTrip<Volume>,
       R"({"auto_delete":false,"billing_term":"","capacity":0,"iops":0,"tags":[],"zone":null,"encryption_key":{}})",
       R"({"auto_delete":false,"billing_term":"","created_at":"0001-01-01T00:00:00.000Z","encryption_key":{}})"},
      {"volume with attachments", RoundTrip<VolumeExtended>,
       R"({"id":"vol-1","created_at":"2019-01-28T12:15:09.5+01:00","volume_attachments":[)"
       R"({"server":{"id":"srv-1","name":"web"},"name":"att-1","id":"a-1","href":"https://h/v1/x"},null]})",
       R"({"created_at":"2019-01-28T12:15:09.500+01:00","id":"vol-1","volume_attachments":[)"
       R"({"href":"https://h/v1/x","id":"a-1","name":"att-1","server":{"id":"srv-1","name":"web"}},null]})"},
      {"volume without attachments: the volume's object alone", RoundTrip<VolumeExtended>,
       R"({"id":"vol-2","volume_attachments":[]})",
       R"({"created_at":"0001-01-01T00:00:00.000Z","id":"vol-2"})"},
      {"snapshot", RoundTrip<VolumeSnapshot>,
       R"({"tags":["x"],"status":"complete","resource_group":{"id":"rg-1"},"name":"snap-1","id":"s-1",)"
       R"("href":"https://h/v1/volumes/vol-1/snapshots/s-1","crn":"crn:s","created_at":"2020-02-29T23:59:59.123Z"})",
       R"({"created_at":"2020-02-29T23:59:59.123Z","crn":"crn:s","href":"https://h/v1/volumes/vol-1/snapshots/s-1",)"
       R"("id":"s-1","name":"snap-1","resource_group":{"id":"rg-1"},"status":"complete","tags":["x"]})"},
      {"volume page", RoundTrip<GetVolumesOKBody>,
       R"({"volumes":[{"id":"vol-1","created_at":"2019-01-28T12:15:09Z"}],"total_count":120,)"
       R"("next":{"href":"https://h/v1/volumes?start=abc&limit=50"},"limit":50,"first":{"href":"https://h/v1/volumes?limit=50"}})",
       R"({"first":{"href":"https://h/v1/volumes?limit=50"},"limit":50,)"
       R"("next":{"href":"https://h/v1/volumes?start=abc\u0026limit=50"},"total_count":120,)"
       R"("volumes":[{"created_at":"2019-01-28T12:15:09.000Z","id":"vol-1"}]})"},
      {"snapshot list", RoundTrip<GetVolumesVolumeIDSnapshotsOKBody>,
       R"({"snapshots":[{"id":"s-1","created_at":"2019-01-28T12:15:09Z"}],"limit":50})",
       R"({"snapshots":[{"created_at":"2019-01-28T12:15:09.000Z","id":"s-1"}]})"},
      {"volume tags", RoundTrip<GetVolumesIDTagsOKBody>, R"({"tags":["a","b"]})", nullptr},
      {"snapshot tags", RoundTrip<GetVolumesVolumeIDSnapshotsIDTagsOKBody>, R"({"tags":[]})", "{}"},
      {"create body with every member", RoundTrip<PostVolumesParamsBody>,
       R"({"zone":{"name":"z1"},"type":"boot","tags":["t1","t2"],"source_snapshot":{"id":"snap-0"},)"
       R"("resource_group":{"id":"rg-1"},"profile":{"name":"p1"},"name":"v1","iops":1000,)"
       R"("encryption_key":{"crn":"crn:k"},"capacity":10,"billing_term":"hourly","auto_delete":true})",
       R"({"auto_delete":true,"billing_term":"hourly","capacity":10,"encryption_key":{"crn":"crn:k"},)"
       R"("iops":1000,"name":"v1","profile":{"name":"p1"},"resource_group":{"id":"rg-1"},)"
       R"("source_snapshot":{"id":"snap-0"},"tags":["t1","t2"],"type":"boot","zone":{"name":"z1"}})"},
      {"create body keeps auto_delete false", RoundTrip<PostVolumesParamsBody>,
       R"({"auto_delete":false,"name":"v1"})", nullptr},
      {"update body keeps auto_delete false", RoundTrip<PatchVolumesIDParamsBody>,
       R"({"auto_delete":false})", nullptr},
      {"update body with every member", RoundTrip<PatchVolumesIDParamsBody>,
       R"({"profile":{"crn":"crn:p"},"name":"n","iops":100000,"capacity":64000,"auto_delete":true})",
       R"({"auto_delete":true,"capacity":64000,"iops":100000,"name":"n","profile":{"crn":"crn:p"}})"},
      {"empty update body", RoundTrip<PatchVolumesIDParamsBody>, R"({"name":"","capacity":0})",
       "{}"},
      {"snapshot create body", RoundTrip<PostVolumesVolumeIDSnapshotsParamsBody>,
       R"({"tags":["a"],"resource_group":{"id":"rg-1"},"name":"s1"})",
       R"({"name":"s1","resource_group":{"id":"rg-1"},"tags":["a"]})"},
      {"snapshot update body", RoundTrip<PatchVolumesVolumeIDSnapshotsIDParamsBody>,
       R"({"name":"s2"})", nullptr},
  };
  // Every row runs, even after a failure, and each failure is tagged with the row's name.
  for (const auto& f : fixtures) {
    // A null `want` means the input must come back byte for byte, as in the "volume tags" and
    // "auto_delete false" rows.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

// Writes one attachment with a nested server reference and reads it back. The merged
// VolumeExtended must keep both its own ID and the item's nested parts.
TEST(StorageRecords, AnAttachmentReadBackKeepsItsServer) {
  VolumeExtended volume;
  volume.ID = "vol-1";
  VolumeExtendedAllOf1VolumeAttachmentsItems item;
  item.ID = "a-1";
  // Positional order is Crn, Href, ID, Name, as the designated initializers in the validation
  // tests show: empty crn and href, id "srv-1", name "web".
  item.Server = ResourceReference{"", "", "srv-1", "web"};
  volume.VolumeAttachments.push_back(item);
  auto bytes = MarshalBinary(volume);
  ASSERT_TRUE(bytes.ok());

  VolumeExtended read;
  ASSERT_TRUE(UnmarshalBinary(read, *bytes).ok());
  ASSERT_EQ(read.VolumeAttachments.size(), 1u);
  // List items are optional because a list may hold null, so presence is asserted before the item
  // is dereferenced.
  ASSERT_TRUE(read.VolumeAttachments[0].has_value());
  EXPECT_EQ(read.VolumeAttachments[0]->ID, "a-1");
  ASSERT_TRUE(read.VolumeAttachments[0]->Server.has_value());
  EXPECT_EQ(read.VolumeAttachments[0]->Server->ID, "srv-1");
  EXPECT_EQ(read.VolumeAttachments[0]->Server->Name, "web");
  EXPECT_EQ(read.ID, "vol-1");
}

// The first input has a readable name and an unreadable created_at. Name stays "kept" after that
// failure, so decoding must not leave "new" behind when a later member fails. The second input
// fails on the name member itself.
TEST(StorageRecords, AFailedDecodeLeavesTheRecordAsItWas) {
  VolumeSnapshot snapshot;
  snapshot.Name = "kept";
  EXPECT_FALSE(UnmarshalBinary(snapshot, R"({"name":"new","created_at":"yesterday"})").ok());
  EXPECT_FALSE(UnmarshalBinary(snapshot, R"({"name":7})").ok());
  EXPECT_EQ(snapshot.Name, "kept");
}

// A failure in short: "none", "<code> <name>:<message>", or a composite as
// "{...}" around its failures joined by " | ".
std::string Summary(const ValidationError& e) {
  // A single failure, e.g. code 606, name "type", message "type in body should be one of [boot
  // data]" gives "606 type:type in body should be one of [boot data]", because the message already
  // starts with the name.
  if (!e.IsComposite()) return std::to_string(e.code) + " " + e.name + ":" + e.message;
  std::string s = "{";
  // Recursion gives each nested composite its own braces, so a failure inside a nested reference
  // reads "{{605 ...}}" and the depth shows how far down it arose.
  for (size_t i = 0; i < e.failures.size(); ++i) s += (i ? " | " : "") + Summary(e.failures[i]);
  return s + "}";
}
// An empty result means nothing failed.
std::string Summary(const ValidationResult& r) { return r ? Summary(*r) : "none"; }

// Decodes, then validates. A row whose JSON does not decode shows "decode error: ..." in place of
// a summary.
template <class R>
std::string Check(const char* json) {
  R record;
  auto s = UnmarshalBinary(record, json);
  if (!s.ok()) return "decode error: " + s.error().message;
  return Summary(Validate(record));
}

TEST(StorageRecords, ValidateTestsWhatIsSetAndCollectsEveryFailure) {
  // The name pattern as it appears, quoted, in a 605 message.
  const std::string kName = "'^[A-Za-z][-A-Za-z0-9_]*$'";
  struct Case {
    std::string got;
    std::string want;
  };
  // Each row's summary is computed while the array is built; the expected text is compared in the
  // loop below.
  const Case cases[] = {
      {Check<Volume>(R"({"billing_term":""})"),
       "{606 billing_term:billing_term in body should be one of [hourly monthly]}"},
      {Check<Volume>(R"({})"), "none"},
      {Check<Volume>(R"({"capacity":9})"),
       "{609 capacity:capacity in body should be greater than or equal to 10}"},
      {Check<Volume>(R"({"capacity":64001})"),
       "{608 capacity:capacity in body should be less than or equal to 64000}"},
      {Check<Volume>(R"({"capacity":10,"iops":1000})"), "none"},
      {Check<Volume>(R"({"capacity":64000,"iops":100000})"), "none"},
      {Check<Volume>(R"({"iops":5000})"),
       "{606 iops:iops in body should be one of [1000 10000 100000]}"},
      {Check<Volume>(R"({"name":"","status":""})"), "none"},
      {Check<Volume>(R"({"name":"1st"})"), "{605 name:name in body should match " + kName + "}"},
      {Check<Volume>(R"({"type":"scratch","status":"gone","zone":{"name":"9"}})"),
       "{606 status:status in body should be one of [pending available pending_deletion] | "
       "606 type:type in body should be one of [boot data] | "
       "{605 name:name in body should match " +
           kName + "}}"},
      {Check<VolumeSnapshot>(R"({"status":"available"})"),
       "{606 status:status in body should be one of [pending complete]}"},
      {Check<GetVolumesOKBody>(R"({"limit":0})"), "none"},
      {Check<GetVolumesOKBody>(R"({"limit":101,"total_count":0})"),
       "{608 limit:limit in body should be less than or equal to 100}"},
      {Check<GetVolumesOKBody>(R"({"total_count":-1})"),
       "{609 total_count:total_count in body should be greater than or equal to 0}"},
      // The lists of the answers are not tested by their holders.
      {Check<GetVolumesOKBody>(R"({"volumes":[{"iops":5}]})"), "none"},
      {Check<VolumeExtended>(
           R"({"iops":5,"volume_attachments":[{"name":"1a","server":{"name":"2b"}}]})"),
       "{{606 iops:iops in body should be one of [1000 10000 100000]}}"},
      {Check<VolumeExtendedAllOf1VolumeAttachmentsItems>(R"({"name":"1a","server":{"name":"2b"}})"),
       "{{605 name:name in body should match " + kName +
           "} | {{605 name:name in body should match " + kName + "}}}"},
      {Check<PostVolumesParamsBody>(R"({"billing_term":"yearly","capacity":5,"iops":7,)"
                                    R"("profile":{"name":"-p"},"type":"tape"})"),
       "{606 billing_term:billing_term in body should be one of [hourly monthly] | "
       "609 capacity:capacity in body should be greater than or equal to 10 | "
       "606 iops:iops in body should be one of [1000 10000 100000] | "
       "{605 name:name in body should match " +
           kName + "} | 606 type:type in body should be one of [boot data]}"},
      {Check<PatchVolumesIDParamsBody>(R"({"auto_delete":false,"iops":3})"),
       "{606 iops:iops in body should be one of [1000 10000 100000]}"},
      {Check<PostVolumesVolumeIDSnapshotsParamsBody>(
           R"({"name":"s 1","resource_group":{"id":"?"}})"),
       "{605 name:name in body should match " + kName + "}"},
  };
  // Rows carry no label, so a failure is identified by its two summary texts.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace corvel::api::models
