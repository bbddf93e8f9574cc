// The server operations of the compute client over the loopback HTTPS fake,
// one table per family: the request on the wire (method, raw path and query,
// headers, body), the record each answer status gives and its text; then the
// defaults of a call without a parameter record, the filters left out, the
// payloads, and the answers without a body.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "api/client/compute/client.h"
#include "api/client/operation_table.h"

namespace corvel::api {
namespace {

namespace c = client::compute;
namespace ops = c::ops;
using Client = c::Client;
using testing::Answers;
using testing::Invoke;
using testing::kErrorBody;
using testing::kZeroCreatedAt;
using testing::Outcome;
using Call = testing::Call<Client>;
using Row = testing::Row<Client>;

// The compute client alone on the runtime to the fake.
class ServerOperations : public ::testing::Test, protected testing::OperationTable {
 protected:
  // These rows are testing::Row directly, so each lists call, method, wire target, create flag,
  // body, answers and, last, the pattern the texts name.
  void Run(const std::vector<Row>& rows) { RunRows(rows, *compute); }
  // Returns only the outcome; the tests read the request afterwards from server, the fake.
  Outcome Answered(const Call& call, test::FakeResponse answer) {
    return OperationTable::Answered(call, *compute, std::move(answer));
  }

  // Built on api_runtime from OperationTable; gtest makes a new fixture, and so a new client, for
  // each test.
  std::shared_ptr<Client> compute = c::NewClient(api_runtime, nullptr);
};

// Servers and their tags in one table. The list row sets eleven filters and its target shows how
// the query is written: keys sorted, limit 20 in place of the default 50, each ':' as %3A and the
// space in "vpc a" as '+'.
TEST_F(ServerOperations, ServersAndTheirTags) {
  auto create = std::make_shared<models::PostServersParamsBody>();
  create->Name = "db-1";
  // The flavor holds only an empty name, yet the expected body carries "flavor":{"name":""}: this
  // empty name is sent, unlike the empty fields of a CrnIDNameReference in the interface bodies.
  create->Flavor.emplace().Name = "";
  // Designated initializer; the zone comes last in the body, as keys are sorted.
  create->Zone = models::NameReference{.Name = "us-south-1"};
  auto update = std::make_shared<models::PatchServersIDParamsBody>();
  // emplace creates the profile reference inside the optional, so the PATCH sends
  // {"profile":{"name":"bc1-4x16"}}.
  update->Profile.emplace().Name = "bc1-4x16";
  // Answers takes the operation, its success status first, then the other statuses listed for it,
  // the lower-camel name used in texts and the expected payload text; the pattern closes each row.
  // In the tag check the name env:prod stays raw in the path, though ':' is percent-encoded in the
  // list query above. The server update succeeds with 200, the interface and attachment updates
  // further down with 201.
  Run({
      {Invoke(&Client::GetServers, c::GetServersParams()
                                       .WithZoneName("us-south-1")
                                       .WithVpcName("vpc a")
                                       .WithVpcID("v-1")
                                       .WithVpcCrn("crn:v1:vpc")
                                       .WithTag("db")
                                       .WithStart("s-9")
                                       .WithResourceGroupID("rg-1")
                                       .WithNetworkInterfacesSubnetName("sub")
                                       .WithNetworkInterfacesSubnetID("sn-1")
                                       .WithNetworkInterfacesSubnetCrn("crn:v1:sub")
                                       .WithLimit(20)),
       "GET",
       "/v1/servers?limit=20&network_interfaces.subnet.crn=crn%3Av1%3Asub"
       "&network_interfaces.subnet.id=sn-1&network_interfaces.subnet.name=sub&resource_group.id=rg-"
       "1"
       "&start=s-9&tag=db&vpc.crn=crn%3Av1%3Avpc&vpc.id=v-1&vpc.name=vpc+a&zone.name=us-south-1",
       false, "", Answers<ops::GetServers, 200>("getServers", "{}"), "/servers"},
      {Invoke(&Client::GetServersID, c::GetServersIDParams().WithID("s-1")), "GET",
       "/v1/servers/s-1", false, "",
       Answers<ops::GetServersID, 200, 404>("getServersId", kZeroCreatedAt), "/servers/{id}"},
      {Invoke(&Client::PostServers, c::PostServersParams().WithBody(create)), "POST", "/v1/servers",
       true, "{\"flavor\":{\"name\":\"\"},\"name\":\"db-1\",\"zone\":{\"name\":\"us-south-1\"}}\n",
       Answers<ops::PostServers, 201, 400>("postServers", kZeroCreatedAt), "/servers"},
      {Invoke(&Client::PatchServersID, c::PatchServersIDParams().WithID("s-1").WithBody(update)),
       "PATCH", "/v1/servers/s-1", false, "{\"profile\":{\"name\":\"bc1-4x16\"}}\n",
       Answers<ops::PatchServersID, 200, 400, 404>("patchServersId", kZeroCreatedAt),
       "/servers/{id}"},
      {Invoke(&Client::DeleteServersID, c::DeleteServersIDParams().WithID("s-1")), "DELETE",
       "/v1/servers/s-1", false, "",
       Answers<ops::DeleteServersID, 204, 400, 404>("deleteServersId", "{}"), "/servers/{id}"},
      {Invoke(&Client::GetServersIDTags, c::GetServersIDTagsParams().WithID("s-1")), "GET",
       "/v1/servers/s-1/tags", false, "",
       Answers<ops::GetServersIDTags, 200, 404>("getServersIdTags", "{}"), "/servers/{id}/tags"},
      {Invoke(&Client::GetServersIDTagsTagName,
              c::GetServersIDTagsTagNameParams().WithID("s-1").WithTagName("env:prod")),
       "GET", "/v1/servers/s-1/tags/env:prod", false, "",
       Answers<ops::GetServersIDTagsTagName, 204, 404>("getServersIdTagsTagName", "{}"),
       "/servers/{id}/tags/{tag_name}"},
      {Invoke(&Client::PutServersIDTagsTagName,
              c::PutServersIDTagsTagNameParams().WithID("s-1").WithTagName("t1")),
       "PUT", "/v1/servers/s-1/tags/t1", false, "",
       Answers<ops::PutServersIDTagsTagName, 204, 400, 404>("putServersIdTagsTagName", "{}"),
       "/servers/{id}/tags/{tag_name}"},
      {Invoke(&Client::DeleteServersIDTagsTagName,
              c::DeleteServersIDTagsTagNameParams().WithID("s-1").WithTagName("t1")),
       "DELETE", "/v1/servers/s-1/tags/t1", false, "",
       Answers<ops::DeleteServersIDTagsTagName, 204, 404>("deleteServersIdTagsTagName", "{}"),
       "/servers/{id}/tags/{tag_name}"},
  });
}

// Server actions and profiles; both list calls send limit=50 though neither sets one.
TEST_F(ServerOperations, ActionsAndProfiles) {
  auto reboot = std::make_shared<models::PostServersServerIDActionsParamsBody>();
  // Only type is set, so the POST sends {"type":"reboot"} with the create flag on.
  reboot->Type = "reboot";
  // The action list with a start sends limit=50 before start=a-3, in key order. The expected
  // payload text of an action, read or created, carries three zero timestamps, completed_at,
  // created_at and started_at, in key order. The profile list is a call without a parameter
  // record.
  Run({
      {Invoke(&Client::GetServersServerIDActions,
              c::GetServersServerIDActionsParams().WithServerID("s-1").WithStart("a-3")),
       "GET", "/v1/servers/s-1/actions?limit=50&start=a-3", false, "",
       Answers<ops::GetServersServerIDActions, 200, 404>("getServersServerIdActions", "{}"),
       "/servers/{server_id}/actions"},
      {Invoke(&Client::GetServersServerIDActionsID,
              c::GetServersServerIDActionsIDParams().WithServerID("s-1").WithID("a-1")),
       "GET", "/v1/servers/s-1/actions/a-1", false, "",
       Answers<ops::GetServersServerIDActionsID, 200, 404>(
           "getServersServerIdActionsId",
           R"({"completed_at":"0001-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
           R"("started_at":"0001-01-01T00:00:00.000Z"})"),
       "/servers/{server_id}/actions/{id}"},
      {Invoke(&Client::PostServersServerIDActions,
              c::PostServersServerIDActionsParams().WithServerID("s-1").WithBody(reboot)),
       "POST", "/v1/servers/s-1/actions", true, "{\"type\":\"reboot\"}\n",
       Answers<ops::PostServersServerIDActions, 201, 400>(
           "postServersServerIdActions",
           R"({"completed_at":"0001-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
           R"("started_at":"0001-01-01T00:00:00.000Z"})"),
       "/servers/{server_id}/actions"},
      {Invoke(&Client::DeleteServersServerIDActionsID,
              c::DeleteServersServerIDActionsIDParams().WithServerID("s-1").WithID("a-1")),
       "DELETE", "/v1/servers/s-1/actions/a-1", false, "",
       Answers<ops::DeleteServersServerIDActionsID, 204, 400, 404>("deleteServersServerIdActionsId",
                                                                   "{}"),
       "/servers/{server_id}/actions/{id}"},
      {testing::InvokeBare(&Client::GetServerProfiles), "GET", "/v1/server/profiles?limit=50",
       false, "", Answers<ops::GetServerProfiles, 200>("getServerProfiles", "{}"),
       "/server/profiles"},
      {Invoke(&Client::GetServerProfilesName,
              c::GetServerProfilesNameParams().WithName("bc1-4x16")),
       "GET", "/v1/server/profiles/bc1-4x16", false, "",
       Answers<ops::GetServerProfilesName, 200, 404>("getServerProfilesName", "{}"),
       "/server/profiles/{name}"},
  });
}

// The network interfaces of a server and the tags of one interface, as for instance interfaces but
// under "/servers/{server_id}".
TEST_F(ServerOperations, NetworkInterfacesAndTheirTags) {
  auto create = std::make_shared<models::PostServersServerIDNetworkInterfacesParamsBody>();
  create->Name = "eth1";
  // emplace creates the subnet reference, so the body carries "subnet":{"id":"sn-1"}.
  create->Subnet.emplace().ID = "sn-1";
  // Empty Crn and Name are left out: the body shows only {"id":"sg-1"}.
  create->SecurityGroups.push_back(models::CrnIDNameReference{.Crn = "", .ID = "sg-1", .Name = ""});
  auto update = std::make_shared<models::PatchServersServerIDNetworkInterfacesIDParamsBody>();
  update->Name = "eth9";
  // Both fields go out in key order: name, then port_speed.
  update->PortSpeed = 1000;
  // Pattern of one interface, shared by its rows and extended with "/tags" and "/tags/{tag_name}"
  // for the tag rows.
  const std::string one = "/servers/{server_id}/network_interfaces/{id}";
  // Only the POST row sets the create flag; the list sends resource_group.id before tag, sorted by
  // key; the update succeeds with 201.
  Run({
      {Invoke(&Client::GetServersServerIDNetworkInterfaces,
              c::GetServersServerIDNetworkInterfacesParams()
                  .WithServerID("s-1")
                  .WithTag("t")
                  .WithResourceGroupID("rg-1")),
       "GET", "/v1/servers/s-1/network_interfaces?resource_group.id=rg-1&tag=t", false, "",
       Answers<ops::GetServersServerIDNetworkInterfaces, 200, 404>(
           "getServersServerIdNetworkInterfaces", "{}"),
       "/servers/{server_id}/network_interfaces"},
      {Invoke(&Client::PostServersServerIDNetworkInterfaces,
              c::PostServersServerIDNetworkInterfacesParams().WithServerID("s-1").WithBody(create)),
       "POST", "/v1/servers/s-1/network_interfaces", true,
       "{\"name\":\"eth1\",\"security_groups\":[{\"id\":\"sg-1\"}],\"subnet\":{\"id\":\"sn-1\"}}\n",
       Answers<ops::PostServersServerIDNetworkInterfaces, 201, 400>(
           "postServersServerIdNetworkInterfaces", kZeroCreatedAt),
       "/servers/{server_id}/network_interfaces"},
      {Invoke(&Client::GetServersServerIDNetworkInterfacesID,
              c::GetServersServerIDNetworkInterfacesIDParams().WithServerID("s-1").WithID("n-1")),
       "GET", "/v1/servers/s-1/network_interfaces/n-1", false, "",
       Answers<ops::GetServersServerIDNetworkInterfacesID, 200, 404>(
           "getServersServerIdNetworkInterfacesId", kZeroCreatedAt),
       one},
      {Invoke(&Client::PatchServersServerIDNetworkInterfacesID,
              c::PatchServersServerIDNetworkInterfacesIDParams()
                  .WithServerID("s-1")
                  .WithID("n-1")
                  .WithBody(update)),
       "PATCH", "/v1/servers/s-1/network_interfaces/n-1", false,
       "{\"name\":\"eth9\",\"port_speed\":1000}\n",
       Answers<ops::PatchServersServerIDNetworkInterfacesID, 201, 400, 404>(
           "patchServersServerIdNetworkInterfacesId", kZeroCreatedAt),
       one},
      {Invoke(
           &Client::DeleteServersServerIDNetworkInterfacesID,
           c::DeleteServersServerIDNetworkInterfacesIDParams().WithServerID("s-1").WithID("n-1")),
       "DELETE", "/v1/servers/s-1/network_interfaces/n-1", false, "",
       Answers<ops::DeleteServersServerIDNetworkInterfacesID, 204, 404>(
           "deleteServersServerIdNetworkInterfacesId", "{}"),
       one},
      {Invoke(
           &Client::GetServersServerIDNetworkInterfacesIDTags,
           c::GetServersServerIDNetworkInterfacesIDTagsParams().WithServerID("s-1").WithID("n-1")),
       "GET", "/v1/servers/s-1/network_interfaces/n-1/tags", false, "",
       Answers<ops::GetServersServerIDNetworkInterfacesIDTags, 200, 404>(
           "getServersServerIdNetworkInterfacesIdTags", "{}"),
       one + "/tags"},
      {Invoke(&Client::GetServersServerIDNetworkInterfacesIDTagsTagName,
              c::GetServersServerIDNetworkInterfacesIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "GET", "/v1/servers/s-1/network_interfaces/n-1/tags/t1", false, "",
       Answers<ops::GetServersServerIDNetworkInterfacesIDTagsTagName, 204, 404>(
           "getServersServerIdNetworkInterfacesIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
      {Invoke(&Client::PutServersServerIDNetworkInterfacesIDTagsTagName,
              c::PutServersServerIDNetworkInterfacesIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "PUT", "/v1/servers/s-1/network_interfaces/n-1/tags/t1", false, "",
       Answers<ops::PutServersServerIDNetworkInterfacesIDTagsTagName, 204, 400, 404>(
           "putServersServerIdNetworkInterfacesIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
      {Invoke(&Client::DeleteServersServerIDNetworkInterfacesIDTagsTagName,
              c::DeleteServersServerIDNetworkInterfacesIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("n-1")
                  .WithTagName("t1")),
       "DELETE", "/v1/servers/s-1/network_interfaces/n-1/tags/t1", false, "",
       Answers<ops::DeleteServersServerIDNetworkInterfacesIDTagsTagName, 204, 404>(
           "deleteServersServerIdNetworkInterfacesIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
  });
}

// The floating IPs of a server's interface: list, read, bind and unbind.
TEST_F(ServerOperations, InterfaceFloatingIps) {
  const std::string list =
      "/servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips";
  // Pattern of one address; the texts name it with braces, while the target carries the address
  // itself.
  const std::string one = list + "/{address}";
  const std::string target = "/v1/servers/s-1/network_interfaces/n-1/floating_ips";
  // Generic lambda setting the same three path values on the read, bind and unbind records.
  auto address = [](auto params) {
    return params.WithServerID("s-1").WithNetworkInterfaceID("n-1").WithAddress("203.0.113.7");
  };
  // The bind answers 201 with no body sent and the create flag off. The unbind row expects empty
  // payload text where the other removals expect "{}", since its success record reads no body.
  Run({
      {Invoke(&Client::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIps,
              c::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsParams()
                  .WithServerID("s-1")
                  .WithNetworkInterfaceID("n-1")
                  .WithTag("t")),
       "GET", target + "?tag=t", false, "",
       Answers<ops::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIps, 200, 404>(
           "getServersServerIdNetworkInterfacesNetworkInterfaceIdFloatingIps", "{}"),
       list},
      {Invoke(
           &Client::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           address(
               c::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams())),
       "GET", target + "/203.0.113.7", false, "",
       Answers<ops::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, 200,
               404>("getServersServerIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress",
                    kZeroCreatedAt),
       one},
      {Invoke(
           &Client::PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           address(
               c::PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams())),
       "PUT", target + "/203.0.113.7", false, "",
       Answers<ops::PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, 201,
               400>("putServersServerIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress",
                    kZeroCreatedAt),
       one},
      {Invoke(
           &Client::DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           address(
               c::DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams())),
       "DELETE", target + "/203.0.113.7", false, "",
       Answers<ops::DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress, 204,
               400, 404>(
           "deleteServersServerIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress", ""),
       one},
  });
}

// Volume attachments of a server and their tags.
TEST_F(ServerOperations, VolumeAttachmentsAndTheirTags) {
  auto attach = std::make_shared<models::PostServersServerIDVolumeAttachmentsParamsBody>();
  attach->Name = "logs";
  // emplace creates the volume reference, giving "volume":{"id":"vol-5"} after name in the body.
  attach->Volume.emplace().ID = "vol-5";
  auto rename = std::make_shared<models::PatchServersServerIDVolumeAttachmentsIDParamsBody>();
  rename->Name = "logs-2";
  // Shared by the single-attachment rows and extended for the tag rows.
  const std::string one = "/servers/{server_id}/volume_attachments/{id}";
  // The attachment list sends only tag=t, no limit, unlike the server and action lists. The rename
  // is a PATCH with the create flag off and succeeds with 201.
  Run({
      {Invoke(&Client::GetServersServerIDVolumeAttachments,
              c::GetServersServerIDVolumeAttachmentsParams().WithServerID("s-1").WithTag("t")),
       "GET", "/v1/servers/s-1/volume_attachments?tag=t", false, "",
       Answers<ops::GetServersServerIDVolumeAttachments, 200, 404>(
           "getServersServerIdVolumeAttachments", "{}"),
       "/servers/{server_id}/volume_attachments"},
      {Invoke(&Client::PostServersServerIDVolumeAttachments,
              c::PostServersServerIDVolumeAttachmentsParams().WithServerID("s-1").WithBody(attach)),
       "POST", "/v1/servers/s-1/volume_attachments", true,
       "{\"name\":\"logs\",\"volume\":{\"id\":\"vol-5\"}}\n",
       Answers<ops::PostServersServerIDVolumeAttachments, 201, 400>(
           "postServersServerIdVolumeAttachments", kZeroCreatedAt),
       "/servers/{server_id}/volume_attachments"},
      {Invoke(&Client::GetServersServerIDVolumeAttachmentsID,
              c::GetServersServerIDVolumeAttachmentsIDParams().WithServerID("s-1").WithID("va-1")),
       "GET", "/v1/servers/s-1/volume_attachments/va-1", false, "",
       Answers<ops::GetServersServerIDVolumeAttachmentsID, 200, 404>(
           "getServersServerIdVolumeAttachmentsId", kZeroCreatedAt),
       one},
      {Invoke(&Client::PatchServersServerIDVolumeAttachmentsID,
              c::PatchServersServerIDVolumeAttachmentsIDParams()
                  .WithServerID("s-1")
                  .WithID("va-1")
                  .WithBody(rename)),
       "PATCH", "/v1/servers/s-1/volume_attachments/va-1", false, "{\"name\":\"logs-2\"}\n",
       Answers<ops::PatchServersServerIDVolumeAttachmentsID, 201, 400, 404>(
           "patchServersServerIdVolumeAttachmentsId", kZeroCreatedAt),
       one},
      {Invoke(
           &Client::DeleteServersServerIDVolumeAttachmentsID,
           c::DeleteServersServerIDVolumeAttachmentsIDParams().WithServerID("s-1").WithID("va-1")),
       "DELETE", "/v1/servers/s-1/volume_attachments/va-1", false, "",
       Answers<ops::DeleteServersServerIDVolumeAttachmentsID, 204, 404>(
           "deleteServersServerIdVolumeAttachmentsId", "{}"),
       one},
      {Invoke(
           &Client::GetServersServerIDVolumeAttachmentsIDTags,
           c::GetServersServerIDVolumeAttachmentsIDTagsParams().WithServerID("s-1").WithID("va-1")),
       "GET", "/v1/servers/s-1/volume_attachments/va-1/tags", false, "",
       Answers<ops::GetServersServerIDVolumeAttachmentsIDTags, 200, 404>(
           "getServersServerIdVolumeAttachmentsIdTags", "{}"),
       one + "/tags"},
      {Invoke(&Client::GetServersServerIDVolumeAttachmentsIDTagsTagName,
              c::GetServersServerIDVolumeAttachmentsIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("va-1")
                  .WithTagName("t1")),
       "GET", "/v1/servers/s-1/volume_attachments/va-1/tags/t1", false, "",
       Answers<ops::GetServersServerIDVolumeAttachmentsIDTagsTagName, 204, 404>(
           "getServersServerIdVolumeAttachmentsIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
      {Invoke(&Client::PutServersServerIDVolumeAttachmentsIDTagsTagName,
              c::PutServersServerIDVolumeAttachmentsIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("va-1")
                  .WithTagName("t1")),
       "PUT", "/v1/servers/s-1/volume_attachments/va-1/tags/t1", false, "",
       Answers<ops::PutServersServerIDVolumeAttachmentsIDTagsTagName, 204, 400, 404>(
           "putServersServerIdVolumeAttachmentsIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
      {Invoke(&Client::DeleteServersServerIDVolumeAttachmentsIDTagsTagName,
              c::DeleteServersServerIDVolumeAttachmentsIDTagsTagNameParams()
                  .WithServerID("s-1")
                  .WithID("va-1")
                  .WithTagName("t1")),
       "DELETE", "/v1/servers/s-1/volume_attachments/va-1/tags/t1", false, "",
       Answers<ops::DeleteServersServerIDVolumeAttachmentsIDTagsTagName, 204, 404>(
           "deleteServersServerIdVolumeAttachmentsIdTagsTagName", "{}"),
       one + "/tags/{tag_name}"},
  });
}

// A list call without a parameter record sends "limit" 50 and nothing else;
// filters left empty are not sent; a create without a body sends none.
TEST_F(ServerOperations, DefaultsEmptyFiltersAndAbsentBodies) {
  // A call and the wire target it must produce; the body must be empty in every case.
  struct Case {
    const char* name;
    Call call;
    std::string target;
  };
  // A bare server list sends limit=50; empty tag and vpc id are dropped and
  // WithLimit(std::nullopt) removes the limit, leaving "/v1/servers" alone. The action list
  // without a start still sends limit=50. The interface and attachment lists send no query. The
  // action and server creates without a body send none.
  const std::vector<Case> cases = {
      {"servers without a record", testing::InvokeBare(&Client::GetServers),
       "/v1/servers?limit=50"},
      {"servers with empty filters",
       Invoke(&Client::GetServers,
              c::GetServersParams().WithTag("").WithVpcID("").WithLimit(std::nullopt)),
       "/v1/servers"},
      {"actions without a start",
       Invoke(&Client::GetServersServerIDActions,
              c::GetServersServerIDActionsParams().WithServerID("s-1")),
       "/v1/servers/s-1/actions?limit=50"},
      {"interfaces with empty filters",
       Invoke(&Client::GetServersServerIDNetworkInterfaces,
              c::GetServersServerIDNetworkInterfacesParams()
                  .WithServerID("s-1")
                  .WithTag("")
                  .WithResourceGroupID("")),
       "/v1/servers/s-1/network_interfaces"},
      {"attachments without a tag",
       Invoke(&Client::GetServersServerIDVolumeAttachments,
              c::GetServersServerIDVolumeAttachmentsParams().WithServerID("s-1")),
       "/v1/servers/s-1/volume_attachments"},
      {"action without a body",
       Invoke(&Client::PostServersServerIDActions,
              c::PostServersServerIDActionsParams().WithServerID("s-1")),
       "/v1/servers/s-1/actions"},
      {"server create without a body", testing::InvokeBare(&Client::PostServers), "/v1/servers"},
  };
  // Each case is answered with 200 "{}", not the 201 of the creates; only the request matters
  // here.
  for (const auto& cs : cases) {
    Outcome got = Answered(cs.call, test::FakeResponse::Json(200, "{}"));
    EXPECT_EQ(got.failure, "") << cs.name;
    // Exactly one request per case is expected, so this relies on each Answered call starting from
    // no earlier records.
    ASSERT_EQ(server.request_count(), 1u) << cs.name;
    EXPECT_EQ(server.last_request().target, cs.target) << cs.name;
    // No body goes out, from the GETs nor from the creates left without one.
    EXPECT_EQ(server.last_request().body, "") << cs.name;
  }

  // A default list record holds the limit 50 that the bare list call above sends.
  c::GetServersParams list;
  EXPECT_EQ(list.Limit, 50);
  EXPECT_EQ(list.timeout, 30'000'000'000);
  // The profile and action records also start at 50, matching their targets in the rows above.
  c::GetServerProfilesParams profiles;
  EXPECT_EQ(profiles.Limit, 50);
  c::GetServersServerIDActionsParams actions;
  EXPECT_EQ(actions.Limit, 50);
  c::GetServersServerIDVolumeAttachmentsParams attachments;
  // The attachment record starts with the same timeout value as the server list record.
  EXPECT_EQ(attachments.timeout, 30'000'000'000);
  // No tag by default, which fits the attachment list without a tag sending no query.
  EXPECT_FALSE(attachments.Tag.has_value());
}

// Payloads decoded from the fake's answers, read through the client methods directly rather than
// through rows.
TEST_F(ServerOperations, PayloadsReachTheCaller) {
  // SetHandler fixes the answer for every later request until it is set again.
  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(
        200,
        R"({"servers":[{"name":"db-1","flavor":{"name":"u1.2x8"}}],"limit":50,"total_count":1})");
  });
  // Called with a null parameter record and the fixture's auth; ok() is asserted before Payload is
  // read.
  auto page = compute->GetServers(nullptr, auth);
  ASSERT_TRUE(page.ok());
  // One server in the answer gives one entry; its name, nested flavor name and total_count come
  // through.
  ASSERT_EQ(page->Payload->Servers.size(), 1u);
  EXPECT_EQ(page->Payload->Servers[0]->Name, "db-1");
  EXPECT_EQ(page->Payload->Servers[0]->Flavor->Name, "u1.2x8");
  EXPECT_EQ(page->Payload->TotalCount, 1);

  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(200, R"({"tags":["a","b"]})");
  });
  auto tags = compute->GetServersIDTags(&c::GetServersIDTagsParams().WithID("s-1"), auth);
  ASSERT_TRUE(tags.ok());
  // Tags come through as a vector of strings in answer order.
  EXPECT_EQ(tags->Payload->Tags, (std::vector<std::string>{"a", "b"}));
  // The same call answered with "{}" must still succeed.
  server.SetHandler(
      [](const test::RecordedRequest&) { return test::FakeResponse::Json(200, "{}"); });
  tags = compute->GetServersIDTags(&c::GetServersIDTagsParams().WithID("s-1"), auth);
  ASSERT_TRUE(tags.ok());
  // A missing tags key gives an empty list rather than a failure.
  EXPECT_TRUE(tags->Payload->Tags.empty());

  // The bind answers 201 with a payload; its address field reaches the caller.
  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(201, R"({"address":"203.0.113.7","status":"available"})");
  });
  auto bound = compute->PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress(
      &c::PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams()
           .WithServerID("s-1")
           .WithNetworkInterfaceID("n-1")
           .WithAddress("203.0.113.7"),
      auth);
  ASSERT_TRUE(bound.ok());
  EXPECT_EQ(bound->Payload->Address, "203.0.113.7");
}

// A 204 without a body is the success; the unbinding of a floating IP reads
// no body at all, and its text ends after the status word.
TEST_F(ServerOperations, AnswersWithoutABody) {
  // An empty 204 answer to an attachment removal is its success and gives the NoContent record.
  auto deleted = Answered(
      Invoke(
          &Client::DeleteServersServerIDVolumeAttachmentsID,
          c::DeleteServersServerIDVolumeAttachmentsIDParams().WithServerID("s-1").WithID("va-1")),
      test::FakeResponse::Json(204, ""));
  EXPECT_TRUE(deleted.success) << deleted.failure;
  EXPECT_EQ(std::string(deleted.type->name()),
            typeid(c::DeleteServersServerIDVolumeAttachmentsIDNoContent).name());

  // Once as empty JSON and once as text that is not JSON; both must succeed, since the unbind
  // never reads the body.
  for (const auto& answer :
       {test::FakeResponse::Json(204, ""), test::FakeResponse::Text(204, "not json at all")}) {
    auto unbound = Answered(
        Invoke(&Client::DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
               c::DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams()
                   .WithServerID("s-1")
                   .WithNetworkInterfaceID("n-1")
                   .WithAddress("203.0.113.7")),
        answer);
    EXPECT_TRUE(unbound.success) << unbound.failure;
    // The text ends in one blank after NoContent and nothing follows, whatever the answer held.
    EXPECT_EQ(
        unbound.text,
        "[DELETE /servers/{server_id}/network_interfaces/{network_interface_id}/floating_ips/"
        "{address}][204] "
        "deleteServersServerIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddressNoContent ");
  }
}

// Path values that would name another resource, an empty one included (a
// call without a parameter record), are refused before anything is sent.
TEST_F(ServerOperations, PathValuesThatNameAnotherResourceAreRefused) {
  // The bare read leaves the id empty; ".." as a server id, "." as a server id beside a valid
  // action id, ".." as a tag name and "." as a profile name would each name another resource.
  const std::vector<Call> calls = {
      testing::InvokeBare(&Client::GetServersID),
      Invoke(&Client::PatchServersID, c::PatchServersIDParams().WithID("..")),
      Invoke(&Client::GetServersServerIDActionsID,
             c::GetServersServerIDActionsIDParams().WithID("a-1").WithServerID(".")),
      Invoke(&Client::PutServersIDTagsTagName,
             c::PutServersIDTagsTagNameParams().WithID("s-1").WithTagName("..")),
      Invoke(&Client::GetServerProfilesName, c::GetServerProfilesNameParams().WithName(".")),
  };
  for (const auto& call : calls) {
    // Clears the fake's records so that the zero count below belongs to this call alone.
    server.ClearRecords();
    // Called directly with no answer set, since nothing should reach the fake.
    Outcome got = call(*compute, auth);
    // No record is made, so type stays null.
    EXPECT_EQ(got.type, nullptr);
    EXPECT_NE(got.failure.find("refused to send"), std::string::npos) << got.failure;
    EXPECT_EQ(server.request_count(), 0u);
  }
}

}  // namespace
}  // namespace corvel::api
