// The instance operations and the tags of an instance over the loopback fake;
// path values that would name another resource are refused unsent.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// Covers the instance list, get, create, update and delete, and the check, add and remove of one
// tag.
TEST_F(ComputeOperations, Instances) {
  // The create body sets only the name and the zone, and no other field appears in the expected
  // body.
  auto body = std::make_shared<models::PostInstancesParamsBody>();
  body->Name = "web-1";
  // Zone is given as a name reference, which is encoded as the nested object {"name":"us-south-1"}
  // in the expected create body.
  body->Zone = models::NameReference{.Name = "us-south-1"};
  auto update = std::make_shared<models::PatchInstancesIDParamsBody>();
  // Emplacing Profile and naming it makes the update body {"profile":{"name":"bc1-4x16"}} with a
  // line feed, the only field sent.
  update->Profile.emplace().Name = "bc1-4x16";
  // The list row sets ten filters; the target lists them after limit=50, sorted by key and
  // form-encoded, so ':' becomes %3A and a space becomes '+'. In the tag path, "env:prod" keeps
  // its colon and "a b" becomes a%20b, so a space is encoded differently in a path than in a
  // query. The delete rows expect 204 and their NoContent types.
  Run({
      {Invoke(&Client::GetInstances, c::GetInstancesParams()
                                         .WithZoneName("us-south-1")
                                         .WithVpcName("my vpc")
                                         .WithVpcID("v-1")
                                         .WithVpcCrn("crn:v1:vpc")
                                         .WithTag("web")
                                         .WithStart("i-9")
                                         .WithResourceGroupID("rg-1")
                                         .WithNetworkInterfacesSubnetName("sub")
                                         .WithNetworkInterfacesSubnetID("s-1")
                                         .WithNetworkInterfacesSubnetCrn("crn:v1:sub")),
       "GET", "/instances",
       "/v1/instances?limit=50&network_interfaces.subnet.crn=crn%3Av1%3Asub"
       "&network_interfaces.subnet.id=s-1&network_interfaces.subnet.name=sub&resource_group.id=rg-1"
       "&start=i-9&tag=web&vpc.crn=crn%3Av1%3Avpc&vpc.id=v-1&vpc.name=my+vpc&zone.name=us-south-1",
       false, "",
       Records<c::GetInstancesOK, c::GetInstancesDefault, c::GetInstancesDefault,
               c::GetInstancesDefault>(200, {"getInstances", "GetInstances"}, "{}")},
      {Invoke(&Client::GetInstancesID, c::GetInstancesIDParams().WithID("i-1")), "GET",
       "/instances/{id}", "/v1/instances/i-1", false, "",
       Records<c::GetInstancesIDOK, c::GetInstancesIDDefault, c::GetInstancesIDNotFound,
               c::GetInstancesIDDefault>(200, {"getInstancesId", "GetInstancesID"},
                                         kZeroCreatedAt)},
      {Invoke(&Client::PostInstances, c::PostInstancesParams().WithBody(body)), "POST",
       "/instances", "/v1/instances", true,
       "{\"name\":\"web-1\",\"zone\":{\"name\":\"us-south-1\"}}\n",
       Records<c::PostInstancesCreated, c::PostInstancesBadRequest, c::PostInstancesDefault,
               c::PostInstancesDefault>(201, {"postInstances", "PostInstances"}, kZeroCreatedAt)},
      {Invoke(&Client::PatchInstancesID,
              c::PatchInstancesIDParams().WithID("i-1").WithBody(update)),
       "PATCH", "/instances/{id}", "/v1/instances/i-1", false,
       "{\"profile\":{\"name\":\"bc1-4x16\"}}\n",
       Records<c::PatchInstancesIDOK, c::PatchInstancesIDBadRequest, c::PatchInstancesIDNotFound,
               c::PatchInstancesIDDefault>(200, {"patchInstancesId", "PatchInstancesID"},
                                           kZeroCreatedAt)},
      {Invoke(&Client::DeleteInstancesID, c::DeleteInstancesIDParams().WithID("i-1")), "DELETE",
       "/instances/{id}", "/v1/instances/i-1", false, "",
       Records<c::DeleteInstancesIDNoContent, c::DeleteInstancesIDBadRequest,
               c::DeleteInstancesIDNotFound, c::DeleteInstancesIDDefault>(
           204, {"deleteInstancesId", "DeleteInstancesID"}, "{}")},
      {Invoke(&Client::GetInstancesIDTags, c::GetInstancesIDTagsParams().WithID("i-1")), "GET",
       "/instances/{id}/tags", "/v1/instances/i-1/tags", false, "",
       Records<c::GetInstancesIDTagsOK, c::GetInstancesIDTagsDefault, c::GetInstancesIDTagsNotFound,
               c::GetInstancesIDTagsDefault>(200, {"getInstancesIdTags", "GetInstancesIDTags"},
                                             "{}")},
      {Invoke(&Client::GetInstancesIDTagsTagName,
              c::GetInstancesIDTagsTagNameParams().WithID("i-1").WithTagName("env:prod")),
       "GET", "/instances/{id}/tags/{tag_name}", "/v1/instances/i-1/tags/env:prod", false, "",
       Records<c::GetInstancesIDTagsTagNameNoContent, c::GetInstancesIDTagsTagNameDefault,
               c::GetInstancesIDTagsTagNameNotFound, c::GetInstancesIDTagsTagNameDefault>(
           204, {"getInstancesIdTagsTagName", "GetInstancesIDTagsTagName"}, "{}")},
      {Invoke(&Client::PutInstancesIDTagsTagName,
              c::PutInstancesIDTagsTagNameParams().WithID("i-1").WithTagName("a b")),
       "PUT", "/instances/{id}/tags/{tag_name}", "/v1/instances/i-1/tags/a%20b", false, "",
       Records<c::PutInstancesIDTagsTagNameNoContent, c::PutInstancesIDTagsTagNameBadRequest,
               c::PutInstancesIDTagsTagNameNotFound, c::PutInstancesIDTagsTagNameDefault>(
           204, {"putInstancesIdTagsTagName", "PutInstancesIDTagsTagName"}, "{}")},
      {Invoke(&Client::DeleteInstancesIDTagsTagName,
              c::DeleteInstancesIDTagsTagNameParams().WithID("i-1").WithTagName("t1")),
       "DELETE", "/instances/{id}/tags/{tag_name}", "/v1/instances/i-1/tags/t1", false, "",
       Records<c::DeleteInstancesIDTagsTagNameNoContent, c::DeleteInstancesIDTagsTagNameDefault,
               c::DeleteInstancesIDTagsTagNameNotFound, c::DeleteInstancesIDTagsTagNameDefault>(
           204, {"deleteInstancesIdTagsTagName", "DeleteInstancesIDTagsTagName"}, "{}")},
  });
}

// A list call without a parameter record, or with empty filters, asks for 50
// instances and nothing else; an empty filter is never sent.
TEST_F(ComputeOperations, InstanceListQueries) {
  // With a null limit the limit key is dropped outright, leaving vpc.id alone; a zone of "z 1"
  // goes out as z+1 next to the default limit.
  ExpectSent(
      {
          {"no parameter record", InvokeWithoutRecord(&Client::GetInstances),
           "/v1/instances?limit=50"},
          {"empty filters",
           Invoke(&Client::GetInstances,
                  c::GetInstancesParams().WithTag("").WithZoneName("").WithVpcID("").WithStart("")),
           "/v1/instances?limit=50"},
          {"an empty tag and a zone",
           Invoke(&Client::GetInstances, c::GetInstancesParams().WithTag("").WithZoneName("z 1")),
           "/v1/instances?limit=50&zone.name=z+1"},
          {"no limit",
           Invoke(&Client::GetInstances,
                  c::GetInstancesParams().WithLimit(std::nullopt).WithVpcID("v-1")),
           "/v1/instances?vpc.id=v-1"},
      },
      test::FakeResponse::Json(200, R"({"instances":[]})"));
}

TEST_F(ComputeOperations, PayloadsAndEmptyAnswers) {
  c::GetInstancesParams list;
  server.SetHandler([](const test::RecordedRequest&) {
    // The answer names its array "servers", not "instances".
    return test::FakeResponse::Json(200, R"({"servers":[{"name":"a"}],"limit":50})");
  });
  auto page = compute().GetInstances(&list, Auth);
  ASSERT_TRUE(page.ok());
  // Instances stays null rather than empty because the answer lacks that key, while the servers
  // entry is decoded into Servers.
  EXPECT_TRUE(page->Payload->Instances.IsNull());
  ASSERT_EQ(page->Payload->Servers.size(), 1u);
  EXPECT_EQ(page->Payload->Servers[0]->Name, "a");

  // A 204 with an empty body is the success.
  server.SetHandler([](const test::RecordedRequest&) { return test::FakeResponse::Json(204, ""); });
  c::DeleteInstancesIDParams del;
  del.SetID("i-1");
  auto deleted = compute().DeleteInstancesID(&del, Auth);
  EXPECT_TRUE(deleted.ok());

  // A 404 to the create, which lists 201 and 400 only, is its catch-all.
  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(404, R"({"errors":[{"code":"not_found"}]})");
  });
  auto created = compute().PostInstances(nullptr, Auth);
  // A 404 is not a listed answer of the create, so the call fails.
  ASSERT_FALSE(created.ok());
  // As returns the error's record as the given type, or null when it holds another type; here the
  // 404 lands on PostInstancesDefault.
  auto record = created.error().As<c::PostInstancesDefault>();
  ASSERT_NE(record, nullptr);
  // The catch-all keeps the actual status, 404.
  EXPECT_EQ(record->Code(), 404);
  EXPECT_EQ(record->Payload->Errors[0]->Code, "not_found");
  // The error text is the bracketed method and template, the status, the operation name with
  // "default", two spaces, and then the answer body.
  EXPECT_EQ(created.error().Error(),
            R"([POST /instances][404] PostInstances default  {"errors":[{"code":"not_found"}]})");
  // No body: none is sent.
  EXPECT_EQ(server.last_request().body, "");
}

// Path values that would name another resource are refused before any
// request is sent.
TEST_F(ComputeOperations, PathValuesThatNameAnotherResourceAreRefused) {
  // One refused call; name labels any failed expectation.
  struct Case {
    const char* name;
    // A call bound by Invoke or InvokeWithoutRecord, run with the client and the auth.
    Call call;
  };
  // An empty id, "." and ".." are refused in each kind of path slot: the first id, a nested
  // instance id, a tag name, a deeply nested address and a profile name. An image get with no
  // parameter record counts as an empty id.
  const std::vector<Case> cases = {
      {"empty id", Invoke(&Client::GetInstancesID, c::GetInstancesIDParams())},
      {"id .", Invoke(&Client::DeleteInstancesID, c::DeleteInstancesIDParams().WithID("."))},
      {"id ..", Invoke(&Client::PatchInstancesID, c::PatchInstancesIDParams().WithID(".."))},
      {"tag name ..", Invoke(&Client::PutInstancesIDTagsTagName,
                             c::PutInstancesIDTagsTagNameParams().WithID("i-1").WithTagName(".."))},
      {"instance id .",
       Invoke(&Client::GetInstancesInstanceIDActionsID,
              c::GetInstancesInstanceIDActionsIDParams().WithID("a-1").WithInstanceID("."))},
      {"address ..",
       Invoke(
           &Client::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams()
               .WithInstanceID("i-1")
               .WithNetworkInterfaceID("n-1")
               .WithAddress(".."))},
      {"profile name .",
       Invoke(&Client::GetInstanceProfilesName, c::GetInstanceProfilesNameParams().WithName("."))},
      {"image id without a record", InvokeWithoutRecord(&Client::GetImagesID)},
  };
  // Each case runs its call against the same client and auth.
  for (const auto& cs : cases) {
    // Records are cleared for each case, so request_count counts only this call.
    server.ClearRecords();
    Outcome got = cs.call(compute(), Auth);
    // A refused call yields no result type.
    EXPECT_EQ(got.type, nullptr) << cs.name;
    // Its failure text contains "refused to send", and the text is printed when the check fails.
    EXPECT_NE(got.failure.find("refused to send"), std::string::npos)
        << cs.name << ": " << got.failure;
    // Zero requests show the refusal happened before anything reached the fake.
    EXPECT_EQ(server.request_count(), 0u) << cs.name;
  }
}

}  // namespace
}  // namespace corvel::api::compute_test
