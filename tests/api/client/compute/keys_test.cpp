// The key operations and the tags of a key over the loopback fake.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// One Run table over nine operations on keys and their tags. The list row never sets a limit, yet
// its target starts with limit=50, and the query is ordered by key: limit, resource_group.id,
// start, tag.
TEST_F(ComputeOperations, Keys) {
  // The expected body keeps the key order name, public_key, type and ends with a newline.
  auto create = std::make_shared<models::PostKeysParamsBody>();
  create->Name = "my-key";
  create->PublicKey = "ssh-rsa AAAA";
  create->Type = "rsa";
  // Only name is set, so the PATCH sends {"name":"new-name"}.
  auto rename = std::make_shared<models::PatchKeysIDParamsBody>();
  rename->Name = "new-name";
  // Generic lambda that sets the same key and tag name on the check, set and removal parameter
  // records.
  auto tag = [](auto params) { return params.WithID("k-1").WithTagName("t1"); };
  // GetKeys has only OK of its own, so its three other slots are Default. The key update succeeds
  // with 200 OK, unlike the interface updates, which succeed with 201. Only the POST row sets the
  // create flag.
  Run({
      {Invoke(&Client::GetKeys,
              c::GetKeysParams().WithTag("t").WithStart("k-9").WithResourceGroupID("rg-1")),
       "GET", "/keys", "/v1/keys?limit=50&resource_group.id=rg-1&start=k-9&tag=t", false, "",
       Records<c::GetKeysOK, c::GetKeysDefault, c::GetKeysDefault, c::GetKeysDefault>(
           200, {"getKeys", "GetKeys"}, "{}")},
      {Invoke(&Client::GetKeysID, c::GetKeysIDParams().WithID("k-1")), "GET", "/keys/{id}",
       "/v1/keys/k-1", false, "",
       Records<c::GetKeysIDOK, c::GetKeysIDDefault, c::GetKeysIDNotFound, c::GetKeysIDDefault>(
           200, {"getKeysId", "GetKeysID"}, kZeroCreatedAt)},
      {Invoke(&Client::PostKeys, c::PostKeysParams().WithBody(create)), "POST", "/keys", "/v1/keys",
       true, "{\"name\":\"my-key\",\"public_key\":\"ssh-rsa AAAA\",\"type\":\"rsa\"}\n",
       Records<c::PostKeysCreated, c::PostKeysBadRequest, c::PostKeysDefault, c::PostKeysDefault>(
           201, {"postKeys", "PostKeys"}, kZeroCreatedAt)},
      {Invoke(&Client::PatchKeysID, c::PatchKeysIDParams().WithID("k-1").WithBody(rename)), "PATCH",
       "/keys/{id}", "/v1/keys/k-1", false, "{\"name\":\"new-name\"}\n",
       Records<c::PatchKeysIDOK, c::PatchKeysIDBadRequest, c::PatchKeysIDNotFound,
               c::PatchKeysIDDefault>(200, {"patchKeysId", "PatchKeysID"}, kZeroCreatedAt)},
      {Invoke(&Client::DeleteKeysID, c::DeleteKeysIDParams().WithID("k-1")), "DELETE", "/keys/{id}",
       "/v1/keys/k-1", false, "",
       Records<c::DeleteKeysIDNoContent, c::DeleteKeysIDBadRequest, c::DeleteKeysIDNotFound,
               c::DeleteKeysIDDefault>(204, {"deleteKeysId", "DeleteKeysID"}, "{}")},
      {Invoke(&Client::GetKeysIDTags, c::GetKeysIDTagsParams().WithID("k-1")), "GET",
       "/keys/{id}/tags", "/v1/keys/k-1/tags", false, "",
       Records<c::GetKeysIDTagsOK, c::GetKeysIDTagsDefault, c::GetKeysIDTagsNotFound,
               c::GetKeysIDTagsDefault>(200, {"getKeysIdTags", "GetKeysIDTags"}, "{}")},
      {Invoke(&Client::GetKeysIDTagsTagName, tag(c::GetKeysIDTagsTagNameParams())), "GET",
       "/keys/{id}/tags/{tag_name}", "/v1/keys/k-1/tags/t1", false, "",
       Records<c::GetKeysIDTagsTagNameNoContent, c::GetKeysIDTagsTagNameDefault,
               c::GetKeysIDTagsTagNameNotFound, c::GetKeysIDTagsTagNameDefault>(
           204, {"getKeysIdTagsTagName", "GetKeysIDTagsTagName"}, "{}")},
      {Invoke(&Client::PutKeysIDTagsTagName, tag(c::PutKeysIDTagsTagNameParams())), "PUT",
       "/keys/{id}/tags/{tag_name}", "/v1/keys/k-1/tags/t1", false, "",
       Records<c::PutKeysIDTagsTagNameNoContent, c::PutKeysIDTagsTagNameBadRequest,
               c::PutKeysIDTagsTagNameNotFound, c::PutKeysIDTagsTagNameDefault>(
           204, {"putKeysIdTagsTagName", "PutKeysIDTagsTagName"}, "{}")},
      {Invoke(&Client::DeleteKeysIDTagsTagName, tag(c::DeleteKeysIDTagsTagNameParams())), "DELETE",
       "/keys/{id}/tags/{tag_name}", "/v1/keys/k-1/tags/t1", false, "",
       Records<c::DeleteKeysIDTagsTagNameNoContent, c::DeleteKeysIDTagsTagNameDefault,
               c::DeleteKeysIDTagsTagNameNotFound, c::DeleteKeysIDTagsTagNameDefault>(
           204, {"deleteKeysIdTagsTagName", "DeleteKeysIDTagsTagName"}, "{}")},
  });
}

// Only the outgoing request is checked: the same 200 "{}" answers all four calls, and each must
// end with no failure, the given target and, by the default of Sent, an empty body. A list call
// with no record and one with empty filters both send just limit=50; a create with no record and
// an update with no body send no bytes.
TEST_F(ComputeOperations, KeyListQueriesAndBodylessWrites) {
  ExpectSent(
      {
          {"no parameter record", InvokeWithoutRecord(&Client::GetKeys), "/v1/keys?limit=50"},
          {"empty filters",
           Invoke(&Client::GetKeys,
                  c::GetKeysParams().WithTag("").WithResourceGroupID("").WithStart("")),
           "/v1/keys?limit=50"},
          {"a create without a body", InvokeWithoutRecord(&Client::PostKeys), "/v1/keys"},
          {"an update without a body",
           Invoke(&Client::PatchKeysID, c::PatchKeysIDParams().WithID("k-1")), "/v1/keys/k-1"},
      },
      test::FakeResponse::Json(200, "{}"));
}

}  // namespace
}  // namespace corvel::api::compute_test
