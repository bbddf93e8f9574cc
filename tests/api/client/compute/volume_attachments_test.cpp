// The volume attachments of an instance and their tags over the loopback
// fake; the update succeeds with 201 only.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

TEST_F(ComputeOperations, VolumeAttachments) {
  // The POST body carries only the volume reference, so its row expects exactly
  // {"volume":{"id":"vol-2"}} followed by a newline on the wire.
  auto attach = std::make_shared<models::PostInstancesInstanceIDVolumeAttachmentsParamsBody>();
  // emplace creates the optional Volume in place and returns it, so the ID is set on the new
  // value.
  attach->Volume.emplace().ID = "vol-2";
  // Nothing is set on the PATCH body, so that row expects {} plus a newline as the body.
  auto rename = std::make_shared<models::PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody>();
  // Takes the params by value and returns the chained copy. Being generic, it fits the Get, Patch
  // and Delete params types that address one attachment, all with the target
  // /v1/instances/i-1/volume_attachments/va-1.
  auto one = [](auto params) { return params.WithInstanceID("i-1").WithID("va-1"); };
  // Adds tag name t1 to the same two IDs for the three tag_name rows, whose targets end in
  // /tags/t1.
  auto tag = [](auto params) {
    return params.WithInstanceID("i-1").WithID("va-1").WithTagName("t1");
  };
  // Each row gives the call, method, path template, expected target, a flag that only the POST row
  // sets, the expected body, and the records. The list row expects resource_group.id ahead of tag
  // in the query, the reverse of the order the setters are called. Where an operation has no
  // BadRequest or NotFound record, its Default type fills that slot. PATCH succeeds with 201 and
  // the Created record, while DELETE and the tag GET, PUT and DELETE succeed with 204.
  // kZeroCreatedAt goes to the GET-by-ID, POST and PATCH rows.
  Run({
      {Invoke(&Client::GetInstancesInstanceIDVolumeAttachments,
              c::GetInstancesInstanceIDVolumeAttachmentsParams()
                  .WithInstanceID("i-1")
                  .WithTag("t")
                  .WithResourceGroupID("rg-1")),
       "GET", "/instances/{instance_id}/volume_attachments",
       "/v1/instances/i-1/volume_attachments?resource_group.id=rg-1&tag=t", false, "",
       Records<c::GetInstancesInstanceIDVolumeAttachmentsOK,
               c::GetInstancesInstanceIDVolumeAttachmentsDefault,
               c::GetInstancesInstanceIDVolumeAttachmentsNotFound,
               c::GetInstancesInstanceIDVolumeAttachmentsDefault>(
           200,
           {"getInstancesInstanceIdVolumeAttachments", "GetInstancesInstanceIDVolumeAttachments"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDVolumeAttachmentsID,
              one(c::GetInstancesInstanceIDVolumeAttachmentsIDParams())),
       "GET", "/instances/{instance_id}/volume_attachments/{id}",
       "/v1/instances/i-1/volume_attachments/va-1", false, "",
       Records<c::GetInstancesInstanceIDVolumeAttachmentsIDOK,
               c::GetInstancesInstanceIDVolumeAttachmentsIDDefault,
               c::GetInstancesInstanceIDVolumeAttachmentsIDNotFound,
               c::GetInstancesInstanceIDVolumeAttachmentsIDDefault>(
           200,
           {"getInstancesInstanceIdVolumeAttachmentsId",
            "GetInstancesInstanceIDVolumeAttachmentsID"},
           kZeroCreatedAt)},
      {Invoke(&Client::PostInstancesInstanceIDVolumeAttachments,
              c::PostInstancesInstanceIDVolumeAttachmentsParams().WithInstanceID("i-1").WithBody(
                  attach)),
       "POST", "/instances/{instance_id}/volume_attachments",
       "/v1/instances/i-1/volume_attachments", true, "{\"volume\":{\"id\":\"vol-2\"}}\n",
       Records<c::PostInstancesInstanceIDVolumeAttachmentsCreated,
               c::PostInstancesInstanceIDVolumeAttachmentsBadRequest,
               c::PostInstancesInstanceIDVolumeAttachmentsDefault,
               c::PostInstancesInstanceIDVolumeAttachmentsDefault>(
           201,
           {"postInstancesInstanceIdVolumeAttachments", "PostInstancesInstanceIDVolumeAttachments"},
           kZeroCreatedAt)},
      {Invoke(&Client::PatchInstancesInstanceIDVolumeAttachmentsID,
              one(c::PatchInstancesInstanceIDVolumeAttachmentsIDParams()).WithBody(rename)),
       "PATCH", "/instances/{instance_id}/volume_attachments/{id}",
       "/v1/instances/i-1/volume_attachments/va-1", false, "{}\n",
       Records<c::PatchInstancesInstanceIDVolumeAttachmentsIDCreated,
               c::PatchInstancesInstanceIDVolumeAttachmentsIDBadRequest,
               c::PatchInstancesInstanceIDVolumeAttachmentsIDNotFound,
               c::PatchInstancesInstanceIDVolumeAttachmentsIDDefault>(
           201,
           {"patchInstancesInstanceIdVolumeAttachmentsId",
            "PatchInstancesInstanceIDVolumeAttachmentsID"},
           kZeroCreatedAt)},
      {Invoke(&Client::DeleteInstancesInstanceIDVolumeAttachmentsID,
              one(c::DeleteInstancesInstanceIDVolumeAttachmentsIDParams())),
       "DELETE", "/instances/{instance_id}/volume_attachments/{id}",
       "/v1/instances/i-1/volume_attachments/va-1", false, "",
       Records<c::DeleteInstancesInstanceIDVolumeAttachmentsIDNoContent,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDDefault,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDNotFound,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDDefault>(
           204,
           {"deleteInstancesInstanceIdVolumeAttachmentsId",
            "DeleteInstancesInstanceIDVolumeAttachmentsID"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDVolumeAttachmentsIDTags,
              one(c::GetInstancesInstanceIDVolumeAttachmentsIDTagsParams())),
       "GET", "/instances/{instance_id}/volume_attachments/{id}/tags",
       "/v1/instances/i-1/volume_attachments/va-1/tags", false, "",
       Records<c::GetInstancesInstanceIDVolumeAttachmentsIDTagsOK,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsDefault,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsNotFound,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsDefault>(
           200,
           {"getInstancesInstanceIdVolumeAttachmentsIdTags",
            "GetInstancesInstanceIDVolumeAttachmentsIDTags"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagName,
              tag(c::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagNameParams())),
       "GET", "/instances/{instance_id}/volume_attachments/{id}/tags/{tag_name}",
       "/v1/instances/i-1/volume_attachments/va-1/tags/t1", false, "",
       Records<c::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNoContent,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagNameDefault,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNotFound,
               c::GetInstancesInstanceIDVolumeAttachmentsIDTagsTagNameDefault>(
           204,
           {"getInstancesInstanceIdVolumeAttachmentsIdTagsTagName",
            "GetInstancesInstanceIDVolumeAttachmentsIDTagsTagName"},
           "{}")},
      {Invoke(&Client::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagName,
              tag(c::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagNameParams())),
       "PUT", "/instances/{instance_id}/volume_attachments/{id}/tags/{tag_name}",
       "/v1/instances/i-1/volume_attachments/va-1/tags/t1", false, "",
       Records<c::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNoContent,
               c::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagNameBadRequest,
               c::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNotFound,
               c::PutInstancesInstanceIDVolumeAttachmentsIDTagsTagNameDefault>(
           204,
           {"putInstancesInstanceIdVolumeAttachmentsIdTagsTagName",
            "PutInstancesInstanceIDVolumeAttachmentsIDTagsTagName"},
           "{}")},
      {Invoke(&Client::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagName,
              tag(c::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagNameParams())),
       "DELETE", "/instances/{instance_id}/volume_attachments/{id}/tags/{tag_name}",
       "/v1/instances/i-1/volume_attachments/va-1/tags/t1", false, "",
       Records<c::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNoContent,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagNameDefault,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagNameNotFound,
               c::DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagNameDefault>(
           204,
           {"deleteInstancesInstanceIdVolumeAttachmentsIdTagsTagName",
            "DeleteInstancesInstanceIDVolumeAttachmentsIDTagsTagName"},
           "{}")},
  });
}

// Sends one list call with an empty resource group ID and checks both the wire target and the text
// the result renders to.
TEST_F(ComputeOperations, VolumeAttachmentListNeverPages) {
  // Send returns the outcome and the recorded request as a pair. The fake answers 200 with one
  // attachment that has a name but no created_at.
  auto [got, req] =
      Send(Invoke(&Client::GetInstancesInstanceIDVolumeAttachments,
                  c::GetInstancesInstanceIDVolumeAttachmentsParams()
                      .WithInstanceID("i-1")
                      .WithResourceGroupID("")),
           test::FakeResponse::Json(200, R"({"volume_attachments":[{"name":"boot"}]})"));
  // An empty ResourceGroupID adds no query parameter, so the target ends at the path.
  EXPECT_EQ(req.target, "/v1/instances/i-1/volume_attachments");
  // The text is the method and path template in brackets, then the status in brackets, then the
  // operation ID with OK, two spaces and the JSON. The attachment gains created_at at the zero
  // time, placed ahead of name, although the fake sent no such field.
  EXPECT_EQ(got.text,
            "[GET /instances/{instance_id}/volume_attachments][200] "
            "getInstancesInstanceIdVolumeAttachmentsOK  "
            R"({"volume_attachments":[{"created_at":"0001-01-01T00:00:00.000Z","name":"boot"}]})");
}

}  // namespace
}  // namespace corvel::api::compute_test
