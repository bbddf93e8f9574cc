// Every storage operation against the loopback HTTPS fake: the request on the
// wire, which record each answer status gives, and the records' texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "api/client/operation_table.h"
#include "api/client/storage/client.h"
#include "api/runtime/runtime.h"
#include "platform/http.h"
#include "support/fake_server.h"

namespace corvel::api {
namespace {

namespace storage = client::storage;
using SC = storage::Client;
using testing::Invoke;
using testing::InvokeBare;
using testing::Outcome;
using testing::Records;
using Call = testing::Call<SC>;
using Row = testing::Row<SC>;

// A call with a record whose path values are all set.
template <class P>
P Filled() {
  // Builds a parameter record of type P with every path value it has filled in, so the call can be
  // sent. The record starts default-constructed, so query values, body and timeout keep the
  // defaults checked in ConstructedWithTheRuntimesDefaults.
  P p;
  // Each requires-expression is checked at compile time, so a field is assigned only when P
  // declares it. The same helper therefore works for records with no path value, one, two or
  // three.
  if constexpr (requires { p.ID; }) p.ID = "i-1";
  if constexpr (requires { p.VolumeID; }) p.VolumeID = "vol-1";
  if constexpr (requires { p.TagName; }) p.TagName = "t1";
  return p;
}
// This overload takes only the method pointer. It deduces P from the method's first parameter and
// calls the two-argument form with Filled<P>(). The rows in
// RecordTextsNameTheOperationAndTheStatus use it to get calls that pass the empty-path-value
// check.
template <class R, class P>
Call Invoke(R (SC::*method)(const P*, const runtime::AuthWriter&) const) {
  return testing::Invoke(method, Filled<P>());
}

// The storage client alone on the runtime to the fake.
class StorageOperations : public ::testing::Test, protected testing::OperationTable {
 protected:
  // Every row goes to the one storage client in area. RunRows is inherited from OperationTable.
  void Run(const std::vector<Row>& rows) { RunRows(rows, *area); }
  // Sends one call, lets the fake server give the answer passed here, and returns the resulting
  // Outcome. The tests then inspect its text, type, success and failure.
  Outcome Answered(const Call& call, test::FakeResponse answer) {
    return OperationTable::Answered(call, *area, std::move(answer));
  }

  // Base classes are built before members, so api_runtime from OperationTable is already set when
  // this client is made. gtest builds a fresh fixture for each test, so each test gets its own
  // client.
  std::shared_ptr<SC> area = std::make_shared<SC>(api_runtime, nullptr);
};

// Short form for the storage namespace, so that row types such as S(GetVolumesOK) fit on one line.
#define S(name) storage::name

TEST_F(StorageOperations, Volumes) {
  // The bodies set AutoDelete to false on purpose. The expected bodies below show that false is
  // still written, as "auto_delete":false, rather than dropped. Keys come out in byte order, so
  // auto_delete comes before name.
  auto create = std::make_shared<models::PostVolumesParamsBody>();
  create->AutoDelete = false;
  create->Name = "v1";
  auto change = std::make_shared<models::PatchVolumesIDParamsBody>();
  change->AutoDelete = false;
  // The first three rows trace how the query is built. Tag "t 1" goes out as tag=t+1, and the keys
  // are sorted: limit, resource_group.id, start, tag, zone.name. The bare call still carries
  // limit=50. An empty tag together with WithLimit(std::nullopt) leaves no query string at all.
  // The bare POST expects an empty body and checks only its one hand-written status.
  Run({
      {Invoke(&SC::GetVolumes, S(GetVolumesParams)()
                                   .WithTag("t 1")
                                   .WithZoneName("z1")
                                   .WithResourceGroupID("rg-1")
                                   .WithStart("s1")),
       "GET", "/v1/volumes?limit=50&resource_group.id=rg-1&start=s1&tag=t+1&zone.name=z1", false,
       "",
       Records<S(GetVolumesOK), S(GetVolumesDefault), S(GetVolumesDefault), S(GetVolumesDefault)>(
           200)},
      {InvokeBare(&SC::GetVolumes), "GET", "/v1/volumes?limit=50", false, "",
       Records<S(GetVolumesOK), S(GetVolumesDefault), S(GetVolumesDefault), S(GetVolumesDefault)>(
           200)},
      {Invoke(&SC::GetVolumes, S(GetVolumesParams)().WithTag("").WithLimit(std::nullopt)),
       "GET",
       "/v1/volumes",
       false,
       "",
       {{200, &typeid(S(GetVolumesOK)), true}}},
      {Invoke(&SC::PostVolumes, S(PostVolumesParams)().WithBody(create)), "POST", "/v1/volumes",
       true, "{\"auto_delete\":false,\"name\":\"v1\"}\n",
       Records<S(PostVolumesCreated), S(PostVolumesBadRequest), S(PostVolumesDefault),
               S(PostVolumesDefault)>(201)},
      {InvokeBare(&SC::PostVolumes),
       "POST",
       "/v1/volumes",
       true,
       "",
       {{201, &typeid(S(PostVolumesCreated)), true}}},
      {Invoke(&SC::GetVolumesID, S(GetVolumesIDParams)().WithID("vol-1")), "GET",
       "/v1/volumes/vol-1", false, "",
       Records<S(GetVolumesIDOK), S(GetVolumesIDDefault), S(GetVolumesIDNotFound),
               S(GetVolumesIDDefault)>(200)},
      {Invoke(&SC::PatchVolumesID, S(PatchVolumesIDParams)().WithID("vol-1").WithBody(change)),
       "PATCH", "/v1/volumes/vol-1", false, "{\"auto_delete\":false}\n",
       Records<S(PatchVolumesIDOK), S(PatchVolumesIDBadRequest), S(PatchVolumesIDNotFound),
               S(PatchVolumesIDDefault)>(200)},
      {Invoke(&SC::DeleteVolumesID, S(DeleteVolumesIDParams)().WithID("vol-1")), "DELETE",
       "/v1/volumes/vol-1", false, "",
       Records<S(DeleteVolumesIDNoContent), S(DeleteVolumesIDDefault), S(DeleteVolumesIDNotFound),
               S(DeleteVolumesIDDefault)>(204)},
  });
}

// The snapshot list target has no limit key, so this parameter record has no default limit, unlike
// the volume list. The create body nests the resource group as its own object.
TEST_F(StorageOperations, Snapshots) {
  auto create = std::make_shared<models::PostVolumesVolumeIDSnapshotsParamsBody>();
  create->Name = "s1";
  // emplace() creates the optional ResourceGroup in place, so its ID can be set in one step. The
  // expected body shows it as {"id":"rg-1"} after "name".
  create->ResourceGroup.emplace().ID = "rg-1";
  auto rename = std::make_shared<models::PatchVolumesVolumeIDSnapshotsIDParamsBody>();
  rename->Name = "s2";
  Run({
      {Invoke(&SC::GetVolumesVolumeIDSnapshots, S(GetVolumesVolumeIDSnapshotsParams)()
                                                    .WithVolumeID("vol-1")
                                                    .WithTag("t")
                                                    .WithResourceGroupID("rg-1")),
       "GET", "/v1/volumes/vol-1/snapshots?resource_group.id=rg-1&tag=t", false, "",
       Records<S(GetVolumesVolumeIDSnapshotsOK), S(GetVolumesVolumeIDSnapshotsDefault),
               S(GetVolumesVolumeIDSnapshotsNotFound), S(GetVolumesVolumeIDSnapshotsDefault)>(200)},
      {Invoke(&SC::PostVolumesVolumeIDSnapshots,
              S(PostVolumesVolumeIDSnapshotsParams)().WithVolumeID("vol-1").WithBody(create)),
       "POST", "/v1/volumes/vol-1/snapshots", true,
       "{\"name\":\"s1\",\"resource_group\":{\"id\":\"rg-1\"}}\n",
       Records<S(PostVolumesVolumeIDSnapshotsCreated), S(PostVolumesVolumeIDSnapshotsBadRequest),
               S(PostVolumesVolumeIDSnapshotsDefault), S(PostVolumesVolumeIDSnapshotsDefault)>(
           201)},
      {Invoke(&SC::GetVolumesVolumeIDSnapshotsID,
              S(GetVolumesVolumeIDSnapshotsIDParams)().WithVolumeID("vol-1").WithID("s-1")),
       "GET", "/v1/volumes/vol-1/snapshots/s-1", false, "",
       Records<S(GetVolumesVolumeIDSnapshotsIDOK), S(GetVolumesVolumeIDSnapshotsIDDefault),
               S(GetVolumesVolumeIDSnapshotsIDNotFound), S(GetVolumesVolumeIDSnapshotsIDDefault)>(
           200)},
      {Invoke(
           &SC::PatchVolumesVolumeIDSnapshotsID,
           S(PatchVolumesVolumeIDSnapshotsIDParams)().WithVolumeID("vol-1").WithID("s-1").WithBody(
               rename)),
       "PATCH", "/v1/volumes/vol-1/snapshots/s-1", false, "{\"name\":\"s2\"}\n",
       Records<S(PatchVolumesVolumeIDSnapshotsIDOK), S(PatchVolumesVolumeIDSnapshotsIDBadRequest),
               S(PatchVolumesVolumeIDSnapshotsIDNotFound),
               S(PatchVolumesVolumeIDSnapshotsIDDefault)>(200)},
      {Invoke(&SC::DeleteVolumesVolumeIDSnapshotsID,
              S(DeleteVolumesVolumeIDSnapshotsIDParams)().WithVolumeID("vol-1").WithID("s-1")),
       "DELETE", "/v1/volumes/vol-1/snapshots/s-1", false, "",
       Records<
           S(DeleteVolumesVolumeIDSnapshotsIDNoContent), S(DeleteVolumesVolumeIDSnapshotsIDDefault),
           S(DeleteVolumesVolumeIDSnapshotsIDNotFound), S(DeleteVolumesVolumeIDSnapshotsIDDefault)>(
           204)},
  });
}

// Volume tags are addressed by ID and TagName. Snapshot tags are addressed by VolumeID, ID and
// TagName. The tag-name GET and PUT rows count NoContent at 204 as success, while the tag-list GET
// rows expect OK at 200.
TEST_F(StorageOperations, Tags) {
  Run({
      {Invoke(&SC::GetVolumesIDTags, S(GetVolumesIDTagsParams)().WithID("vol-1")), "GET",
       "/v1/volumes/vol-1/tags", false, "",
       Records<S(GetVolumesIDTagsOK), S(GetVolumesIDTagsDefault), S(GetVolumesIDTagsNotFound),
               S(GetVolumesIDTagsDefault)>(200)},
      {Invoke(&SC::GetVolumesIDTagsTagName,
              S(GetVolumesIDTagsTagNameParams)().WithID("vol-1").WithTagName("t1")),
       "GET", "/v1/volumes/vol-1/tags/t1", false, "",
       Records<S(GetVolumesIDTagsTagNameNoContent), S(GetVolumesIDTagsTagNameDefault),
               S(GetVolumesIDTagsTagNameNotFound), S(GetVolumesIDTagsTagNameDefault)>(204)},
      {Invoke(&SC::PutVolumesIDTagsTagName,
              S(PutVolumesIDTagsTagNameParams)().WithID("vol-1").WithTagName("t1")),
       "PUT", "/v1/volumes/vol-1/tags/t1", false, "",
       Records<S(PutVolumesIDTagsTagNameNoContent), S(PutVolumesIDTagsTagNameBadRequest),
               S(PutVolumesIDTagsTagNameNotFound), S(PutVolumesIDTagsTagNameDefault)>(204)},
      {Invoke(&SC::DeleteVolumesIDTagsTagName,
              S(DeleteVolumesIDTagsTagNameParams)().WithID("vol-1").WithTagName("t1")),
       "DELETE", "/v1/volumes/vol-1/tags/t1", false, "",
       Records<S(DeleteVolumesIDTagsTagNameNoContent), S(DeleteVolumesIDTagsTagNameDefault),
               S(DeleteVolumesIDTagsTagNameNotFound), S(DeleteVolumesIDTagsTagNameDefault)>(204)},
      {Invoke(&SC::GetVolumesVolumeIDSnapshotsIDTags,
              S(GetVolumesVolumeIDSnapshotsIDTagsParams)().WithVolumeID("vol-1").WithID("s-1")),
       "GET", "/v1/volumes/vol-1/snapshots/s-1/tags", false, "",
       Records<S(GetVolumesVolumeIDSnapshotsIDTagsOK), S(GetVolumesVolumeIDSnapshotsIDTagsDefault),
               S(GetVolumesVolumeIDSnapshotsIDTagsNotFound),
               S(GetVolumesVolumeIDSnapshotsIDTagsDefault)>(200)},
      {Invoke(&SC::GetVolumesVolumeIDSnapshotsIDTagsTagName,
              S(GetVolumesVolumeIDSnapshotsIDTagsTagNameParams)()
                  .WithVolumeID("vol-1")
                  .WithID("s-1")
                  .WithTagName("t1")),
       "GET", "/v1/volumes/vol-1/snapshots/s-1/tags/t1", false, "",
       Records<S(GetVolumesVolumeIDSnapshotsIDTagsTagNameNoContent),
               S(GetVolumesVolumeIDSnapshotsIDTagsTagNameDefault),
               S(GetVolumesVolumeIDSnapshotsIDTagsTagNameNotFound),
               S(GetVolumesVolumeIDSnapshotsIDTagsTagNameDefault)>(204)},
      {Invoke(&SC::PutVolumesVolumeIDSnapshotsIDTagsTagName,
              S(PutVolumesVolumeIDSnapshotsIDTagsTagNameParams)()
                  .WithVolumeID("vol-1")
                  .WithID("s-1")
                  .WithTagName("t1")),
       "PUT", "/v1/volumes/vol-1/snapshots/s-1/tags/t1", false, "",
       Records<S(PutVolumesVolumeIDSnapshotsIDTagsTagNameNoContent),
               S(PutVolumesVolumeIDSnapshotsIDTagsTagNameBadRequest),
               S(PutVolumesVolumeIDSnapshotsIDTagsTagNameNotFound),
               S(PutVolumesVolumeIDSnapshotsIDTagsTagNameDefault)>(204)},
      {Invoke(&SC::DeleteVolumesVolumeIDSnapshotsIDTagsTagName,
              S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameParams)()
                  .WithVolumeID("vol-1")
                  .WithID("s-1")
                  .WithTagName("t1")),
       "DELETE", "/v1/volumes/vol-1/snapshots/s-1/tags/t1", false, "",
       Records<S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameNoContent),
               S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameDefault),
               S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameNotFound),
               S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameDefault)>(204)},
  });
}

// Each text starts with the method and the path template without /v1, then the status in brackets.
// A status the operation lists gives a lower-camel record name with "Id". Any other status gives
// "<Operation> default". For example, DeleteVolumesID at 200 falls to default because only 204 is
// listed for it. Two spaces follow before the payload.
TEST_F(StorageOperations, RecordTextsNameTheOperationAndTheStatus) {
  struct Case {
    Call call;
    int status;
    std::string head;  // the text up to the payload
  };
  const Case cases[] = {
      {InvokeBare(&SC::GetVolumes), 200, "[GET /volumes][200] getVolumesOK  "},
      {InvokeBare(&SC::GetVolumes), 404, "[GET /volumes][404] GetVolumes default  "},
      {InvokeBare(&SC::PostVolumes), 400, "[POST /volumes][400] postVolumesBadRequest  "},
      {Invoke(&SC::PatchVolumesID), 500, "[PATCH /volumes/{id}][500] PatchVolumesID default  "},
      {Invoke(&SC::DeleteVolumesID), 200, "[DELETE /volumes/{id}][200] DeleteVolumesID default  "},
      {Invoke(&SC::DeleteVolumesVolumeIDSnapshotsID), 204,
       "[DELETE /volumes/{volume_id}/snapshots/{id}][204] "
       "deleteVolumesVolumeIdSnapshotsIdNoContent  "},
      {Invoke(&SC::GetVolumesIDTagsTagName), 204,
       "[GET /volumes/{id}/tags/{tag_name}][204] getVolumesIdTagsTagNameNoContent  "},
      {Invoke(&SC::GetVolumesIDTagsTagName), 404,
       "[GET /volumes/{id}/tags/{tag_name}][404] getVolumesIdTagsTagNameNotFound  "},
      {Invoke(&SC::GetVolumesIDTagsTagName), 200,
       "[GET /volumes/{id}/tags/{tag_name}][200] GetVolumesIDTagsTagName default  "},
      {Invoke(&SC::PutVolumesVolumeIDSnapshotsIDTagsTagName), 400,
       "[PUT /volumes/{volume_id}/snapshots/{id}/tags/{tag_name}][400] "
       "putVolumesVolumeIdSnapshotsIdTagsTagNameBadRequest  "},
      {Invoke(&SC::DeleteVolumesIDTagsTagName), 400,
       "[DELETE /volumes/{id}/tags/{tag_name}][400] DeleteVolumesIDTagsTagName default  "},
  };
  // Only the head is compared, because the payload follows it. Every case is answered with a JSON
  // "{}" body whatever its status.
  for (const auto& c : cases) {
    Outcome got = Answered(c.call, test::FakeResponse::Json(c.status, "{}"));
    EXPECT_TRUE(got.text.starts_with(c.head)) << got.text << "\n" << got.failure;
  }
}

// Covers answers and calls outside the tables: an empty 204, a body that does not decode, a
// refused call and an unlisted status.
TEST_F(StorageOperations, BodiesTheConsumerCannotReadAndEmptyAnswers) {
  // A 204 with an empty body is the success record, with no error.
  Outcome deleted =
      Answered(Invoke(&SC::DeleteVolumesVolumeIDSnapshotsID), test::FakeResponse::Text(204, ""));
  // An empty text body at 204 still counts as success for a NoContent operation.
  EXPECT_TRUE(deleted.success) << deleted.failure;
  // The record type is checked by comparing typeid names.
  EXPECT_EQ(std::string(deleted.type->name()),
            typeid(S(DeleteVolumesVolumeIDSnapshotsIDNoContent)).name());

  // A created volume whose body does not decode: no record, the consumer's error.
  Outcome created = Answered(InvokeBare(&SC::PostVolumes),
                             test::FakeResponse::Json(201, R"({"capacity":"big"})"));
  // When the 201 body cannot be decoded, the Outcome has no record type and a non-empty failure,
  // rather than an empty Created record.
  EXPECT_EQ(created.type, nullptr);
  EXPECT_NE(created.failure, "");

  // An empty path value is refused before anything is sent.
  server.ClearRecords();
  // Null parameters leave ID empty. The client refuses the call with an error that has no record,
  // and nothing reaches the server. Clearing the records first keeps the earlier Answered requests
  // out of request_count.
  auto refused = area->GetVolumesID(nullptr, auth);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().record, nullptr);
  EXPECT_EQ(refused.error().Error(),
            "refused to send GetVolumesID: the path value \"id\" is empty");
  EXPECT_EQ(server.request_count(), 0u);

  // An unlisted status gives the default record, which carries that status.
  server.SetHandler(
      [](const test::RecordedRequest&) { return test::FakeResponse::Json(404, "{}"); });
  // From here on the server answers 404 to every request. GetVolumes lists no 404 record, so the
  // error is the default record, and Code() reports the status that was actually received.
  auto missing = area->GetVolumes(nullptr, auth);
  ASSERT_FALSE(missing.ok());
  auto record = missing.error().As<S(GetVolumesDefault)>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Code(), 404);
}

// A freshly constructed record already has the list limit of 50, the timeout value below, no tag,
// no body and an empty VolumeID. The empty VolumeID is why tables need Filled or explicit With
// calls.
TEST(StorageParams, ConstructedWithTheRuntimesDefaults) {
  S(GetVolumesParams) list;
  EXPECT_EQ(list.timeout, 30'000'000'000);
  EXPECT_EQ(list.Limit, 50);
  EXPECT_FALSE(list.Tag.has_value());
  S(PostVolumesParams) create;
  EXPECT_EQ(create.Body, nullptr);
  S(GetVolumesVolumeIDSnapshotsIDTagsTagNameParams) tag;
  EXPECT_EQ(tag.timeout, 30'000'000'000);
  EXPECT_EQ(tag.VolumeID, "");
}

// Records which values a parameter record sets, in the order it sets them.
class SetOrder : public runtime::ClientRequest {
 public:
  // Holds the parameter names in the order WriteToRequest set them.
  std::vector<std::string> names;
  // The timeout and the body are logged as the fixed labels "timeout" and "body". Path, query and
  // header values are logged under the parameter name passed in.
  platform::Status SetTimeout(std::chrono::nanoseconds) override { return Note("timeout"); }
  platform::Status SetPathParam(std::string_view name, std::string) override { return Note(name); }
  platform::Status SetQueryParam(std::string_view name, std::vector<std::string>) override {
    return Note(name);
  }
  platform::Status SetHeaderParam(std::string_view name, std::vector<std::string>) override {
    return Note(name);
  }
  platform::Status SetBodyParam(platform::json::Value) override { return Note("body"); }

 private:
  // Every setter succeeds, so the order depends only on the parameter record's WriteToRequest.
  platform::Status Note(std::string_view name) {
    names.emplace_back(name);
    return {};
  }
};

// Fills the path values first so that an empty value cannot stop the write early. A failed
// EXPECT_TRUE still returns the names collected so far, so the comparisons in the caller show
// where the write stopped.
template <class P>
std::vector<std::string> OrderSetBy() {
  SetOrder request;
  EXPECT_TRUE(Filled<P>().WriteToRequest(request, nullptr).ok());
  return request.names;
}

// The snapshot tag operations set volume_id before tag_name: their fields
// are in byte order of their names, as every other record's are.
TEST(StorageParams, TagOperationsSetTheirPathValuesInFieldOrder) {
  using Names = std::vector<std::string>;
  // Each list starts with timeout, followed by the path names in byte order: "id" before
  // "tag_name" before "volume_id". So volume_id comes last even though it is the outer path
  // segment. The lists hold no query names, because Filled sets no query value and these records
  // write none by default.
  const Names volume = {"timeout", "id"}, volume_tag = {"timeout", "id", "tag_name"},
              snapshot = {"timeout", "id", "volume_id"},
              snapshot_tag = {"timeout", "id", "tag_name", "volume_id"};
  EXPECT_EQ(OrderSetBy<S(GetVolumesIDTagsParams)>(), volume);
  EXPECT_EQ(OrderSetBy<S(GetVolumesIDTagsTagNameParams)>(), volume_tag);
  EXPECT_EQ(OrderSetBy<S(PutVolumesIDTagsTagNameParams)>(), volume_tag);
  EXPECT_EQ(OrderSetBy<S(DeleteVolumesIDTagsTagNameParams)>(), volume_tag);
  EXPECT_EQ(OrderSetBy<S(GetVolumesVolumeIDSnapshotsIDTagsParams)>(), snapshot);
  EXPECT_EQ(OrderSetBy<S(GetVolumesVolumeIDSnapshotsIDTagsTagNameParams)>(), snapshot_tag);
  EXPECT_EQ(OrderSetBy<S(PutVolumesVolumeIDSnapshotsIDTagsTagNameParams)>(), snapshot_tag);
  EXPECT_EQ(OrderSetBy<S(DeleteVolumesVolumeIDSnapshotsIDTagsTagNameParams)>(), snapshot_tag);
}

}  // namespace
}  // namespace corvel::api
