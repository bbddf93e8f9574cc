// The network interfaces of an instance and their tags over the loopback
// fake; the update succeeds with 201 only.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// One Run table over nine operations: list, read, create, update and delete of an instance's
// interfaces, then the tag list and the check, set and removal of one tag. Every wire target puts
// "/v1" before the pattern filled with i-1, n-1 and t1.
TEST_F(ComputeOperations, NetworkInterfaces) {
  // Create body; the expected JSON holds only the fields set here, keys sorted as name,
  // security_groups, subnet, and ends with a newline like every body in these rows.
  auto create = std::make_shared<models::PostInstancesInstanceIDNetworkInterfacesParamsBody>();
  create->Name = "eth1";
  // emplace creates the empty subnet reference inside the optional and returns it, so ID is set in
  // place.
  create->Subnet.emplace().ID = "s-1";
  // Crn and Name are empty and the expected body shows only {"id":"sg-1"}, so empty fields of this
  // reference are not sent.
  create->SecurityGroups.push_back(models::CrnIDNameReference{.Crn = "", .ID = "sg-1", .Name = ""});
  auto update = std::make_shared<models::PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>();
  // With nothing else set, the PATCH body is exactly {"port_speed":1000} plus the newline.
  update->PortSpeed = 1000;
  // The list row sets tag before resource group, yet the query is ordered by key:
  // resource_group.id, then tag. Only the POST row sets the create flag; the PATCH sends a body
  // with the flag false. Record slots keep one order: success, BadRequest slot, NotFound slot,
  // Default, with Default filling any slot the operation lacks. The pair after the status gives
  // the lower-camel name for declared records' texts and the type name for the default's. The tag
  // check, set and removal succeed with 204 NoContent and "{}" as payload text.
  Run({
      {Invoke(&Client::GetInstancesInstanceIDNetworkInterfaces,
              c::GetInstancesInstanceIDNetworkInterfacesParams()
                  .WithInstanceID("i-1")
                  .WithTag("t")
                  .WithResourceGroupID("rg-1")),
       "GET", "/instances/{instance_id}/network_interfaces",
       "/v1/instances/i-1/network_interfaces?resource_group.id=rg-1&tag=t", false, "",
       Records<c::GetInstancesInstanceIDNetworkInterfacesOK,
               c::GetInstancesInstanceIDNetworkInterfacesDefault,
               c::GetInstancesInstanceIDNetworkInterfacesNotFound,
               c::GetInstancesInstanceIDNetworkInterfacesDefault>(
           200,
           {"getInstancesInstanceIdNetworkInterfaces", "GetInstancesInstanceIDNetworkInterfaces"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDNetworkInterfacesID,
              c::GetInstancesInstanceIDNetworkInterfacesIDParams().WithInstanceID("i-1").WithID(
                  "n-1")),
       "GET", "/instances/{instance_id}/network_interfaces/{id}",
       "/v1/instances/i-1/network_interfaces/n-1", false, "",
       Records<c::GetInstancesInstanceIDNetworkInterfacesIDOK,
               c::GetInstancesInstanceIDNetworkInterfacesIDDefault,
               c::GetInstancesInstanceIDNetworkInterfacesIDNotFound,
               c::GetInstancesInstanceIDNetworkInterfacesIDDefault>(
           200,
           {"getInstancesInstanceIdNetworkInterfacesId",
            "GetInstancesInstanceIDNetworkInterfacesID"},
           kZeroCreatedAt)},
      {Invoke(&Client::PostInstancesInstanceIDNetworkInterfaces,
              c::PostInstancesInstanceIDNetworkInterfacesParams().WithInstanceID("i-1").WithBody(
                  create)),
       "POST", "/instances/{instance_id}/network_interfaces",
       "/v1/instances/i-1/network_interfaces", true,
       "{\"name\":\"eth1\",\"security_groups\":[{\"id\":\"sg-1\"}],\"subnet\":{\"id\":\"s-1\"}}\n",
       Records<c::PostInstancesInstanceIDNetworkInterfacesCreated,
               c::PostInstancesInstanceIDNetworkInterfacesBadRequest,
               c::PostInstancesInstanceIDNetworkInterfacesDefault,
               c::PostInstancesInstanceIDNetworkInterfacesDefault>(
           201,
           {"postInstancesInstanceIdNetworkInterfaces", "PostInstancesInstanceIDNetworkInterfaces"},
           kZeroCreatedAt)},
      {Invoke(&Client::PatchInstancesInstanceIDNetworkInterfacesID,
              c::PatchInstancesInstanceIDNetworkInterfacesIDParams()
                  .WithInstanceID("i-1")
                  .WithID("n-1")
                  .WithBody(update)),
       "PATCH", "/instances/{instance_id}/network_interfaces/{id}",
       "/v1/instances/i-1/network_interfaces/n-1", false, "{\"port_speed\":1000}\n",
       Records<c::PatchInstancesInstanceIDNetworkInterfacesIDCreated,
               c::PatchInstancesInstanceIDNetworkInterfacesIDBadRequest,
               c::PatchInstancesInstanceIDNetworkInterfacesIDNotFound,
               c::PatchInstancesInstanceIDNetworkInterfacesIDDefault>(
           201,
           {"patchInstancesInstanceIdNetworkInterfacesId",
            "PatchInstancesInstanceIDNetworkInterfacesID"},
           kZeroCreatedAt)},
      {Invoke(&Client::DeleteInstancesInstanceIDNetworkInterfacesID,
              c::DeleteInstancesInstanceIDNetworkInterfacesIDParams().WithInstanceID("i-1").WithID(
                  "n-1")),
       "DELETE", "/instances/{instance_id}/network_interfaces/{id}",
       "/v1/instances/i-1/network_interfaces/n-1", false, "",
       Records<c::DeleteInstancesInstanceIDNetworkInterfacesIDNoContent,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDDefault,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDNotFound,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDDefault>(
           204,
           {"deleteInstancesInstanceIdNetworkInterfacesId",
            "DeleteInstancesInstanceIDNetworkInterfacesID"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDNetworkInterfacesIDTags,
              c::GetInstancesInstanceIDNetworkInterfacesIDTagsParams().WithInstanceID("i-1").WithID(
                  "n-1")),
       "GET", "/instances/{instance_id}/network_interfaces/{id}/tags",
       "/v1/instances/i-1/network_interfaces/n-1/tags", false, "",
       Records<c::GetInstancesInstanceIDNetworkInterfacesIDTagsOK,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsDefault,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsNotFound,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsDefault>(
           200,
           {"getInstancesInstanceIdNetworkInterfacesIdTags",
            "GetInstancesInstanceIDNetworkInterfacesIDTags"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDNetworkInterfacesIDTagsTagName,
              c::GetInstancesInstanceIDNetworkInterfacesIDTagsTagNameParams()
                  .WithInstanceID("i-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "GET", "/instances/{instance_id}/network_interfaces/{id}/tags/{tag_name}",
       "/v1/instances/i-1/network_interfaces/n-1/tags/t1", false, "",
       Records<c::GetInstancesInstanceIDNetworkInterfacesIDTagsTagNameNoContent,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsTagNameDefault,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsTagNameNotFound,
               c::GetInstancesInstanceIDNetworkInterfacesIDTagsTagNameDefault>(
           204,
           {"getInstancesInstanceIdNetworkInterfacesIdTagsTagName",
            "GetInstancesInstanceIDNetworkInterfacesIDTagsTagName"},
           "{}")},
      {Invoke(&Client::PutInstancesInstanceIDNetworkInterfacesIDTagsTagName,
              c::PutInstancesInstanceIDNetworkInterfacesIDTagsTagNameParams()
                  .WithInstanceID("i-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "PUT", "/instances/{instance_id}/network_interfaces/{id}/tags/{tag_name}",
       "/v1/instances/i-1/network_interfaces/n-1/tags/t1", false, "",
       Records<c::PutInstancesInstanceIDNetworkInterfacesIDTagsTagNameNoContent,
               c::PutInstancesInstanceIDNetworkInterfacesIDTagsTagNameBadRequest,
               c::PutInstancesInstanceIDNetworkInterfacesIDTagsTagNameNotFound,
               c::PutInstancesInstanceIDNetworkInterfacesIDTagsTagNameDefault>(
           204,
           {"putInstancesInstanceIdNetworkInterfacesIdTagsTagName",
            "PutInstancesInstanceIDNetworkInterfacesIDTagsTagName"},
           "{}")},
      {Invoke(&Client::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagName,
              c::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagNameParams()
                  .WithInstanceID("i-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "DELETE", "/instances/{instance_id}/network_interfaces/{id}/tags/{tag_name}",
       "/v1/instances/i-1/network_interfaces/n-1/tags/t1", false, "",
       Records<c::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagNameNoContent,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagNameDefault,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagNameNotFound,
               c::DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagNameDefault>(
           204,
           {"deleteInstancesInstanceIdNetworkInterfacesIdTagsTagName",
            "DeleteInstancesInstanceIDNetworkInterfacesIDTagsTagName"},
           "{}")},
  });
}

// Sent on its own so the text of a real list payload can be checked.
TEST_F(ComputeOperations, InterfaceListWithoutFiltersAndItsPayload) {
  // Only the instance and an empty tag are set; the answer lists one interface with two fields.
  auto [got, req] = Send(
      Invoke(&Client::GetInstancesInstanceIDNetworkInterfaces,
             c::GetInstancesInstanceIDNetworkInterfacesParams().WithInstanceID("i-1").WithTag("")),
      test::FakeResponse::Json(200,
                               R"({"network_interfaces":[{"name":"eth0","type":"primary"}]})"));
  // The empty tag is dropped and the resource group was never set, so no query is sent, unlike the
  // tag=t and resource_group.id=rg-1 of the table above.
  EXPECT_EQ(req.target, "/v1/instances/i-1/network_interfaces");
  // The text is the pattern in brackets, the status, the lower-camel name with OK, two blanks,
  // then the payload as the client writes it back: keys sorted and created_at added with the zero
  // time, though the answer carried none.
  EXPECT_EQ(
      got.text,
      "[GET /instances/{instance_id}/network_interfaces][200] "
      "getInstancesInstanceIdNetworkInterfacesOK  "
      R"({"network_interfaces":[{"created_at":"0001-01-01T00:00:00.000Z","name":"eth0","type":"primary"}]})");
}

}  // namespace
}  // namespace corvel::api::compute_test
