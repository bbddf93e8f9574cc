// Every network and geography operation against the loopback HTTPS fake: the
// request on the wire and which record each answer status gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "api/client/operation_table.h"
#include "api/client/quarn.h"
#include "platform/http.h"
#include "support/fake_server.h"

namespace corvel::api {
namespace {

namespace network = client::network;
namespace geography = client::geography;
using testing::Outcome;
using testing::Records;

using Call = testing::Call<client::Quarn>;
using Row = testing::Row<client::Quarn>;

// A call of a network or geography operation through the root client.
template <class C, class R, class P>
Call Invoke(R (C::*method)(const P*, const runtime::AuthWriter&) const, P params) {
  // testing::Invoke binds the member pointer and the moved-in params into one callable that still
  // needs a concrete sub-client. The lambda below supplies that sub-client from the root client.
  auto call = testing::Invoke(method, std::move(params));
  // The bound call is captured by value, so the returned Call stays valid after this frame ends.
  // Each row holds its own copy; the harness passes the root client and the auth writer only when
  // the row runs.
  return [call](const client::Quarn& q, const runtime::AuthWriter& auth) {
    // The branch is chosen at compile time from the method's class. A network::Client member runs
    // against q.Network, and every other class falls to q.Geography. A third client family would
    // therefore land in the else branch and be called on q.Geography.
    if constexpr (std::is_same_v<C, network::Client>) {
      // The sub-client pointer is dereferenced with no check, so client::New must have set it
      // before any row runs.
      return call(*q.Network, auth);
    } else {
      // Only geography::Client methods reach this branch in this file; GC rows are the only
      // non-network callers.
      return call(*q.Geography, auth);
    }
  };
}

// Builds the smallest body that the create and update rows send, so each expected request body
// stays one short JSON string.
template <class B>
std::shared_ptr<B> Body() {
  // A fresh object is made for each call, so no two rows share a body and setting a field for one
  // row cannot change another.
  auto b = std::make_shared<B>();
  // The requires-expression is checked per type at compile time. Body types that have a Name
  // member get "n1", which serialises to kNamed.
  if constexpr (requires { b->Name; }) {
    // This value must match the "n1" inside kNamed. Changing one without the other breaks every
    // named POST and PATCH row.
    b->Name = "n1";
  } else {
    // Only types without Name reach this branch, such as SecurityGroupRuleTemplate, whose expected
    // wire text is the rule string in SecurityGroupRules. A type with neither member would fail to
    // compile here.
    b->Direction = "ingress";
  }
  // Returned as a shared_ptr because that is what the WithBody setters in the rows take.
  return b;
}

// This is the expected request body for every Body<> type that has Name. Only the name key
// appears, so fields the test left unset are not written. The trailing newline is part of the
// expected text.
const std::string kNamed = "{\"name\":\"n1\"}\n";

// The fixture mixes in OperationTable for RunRows and api_runtime. Protected inheritance keeps
// both usable inside the TEST_F bodies while hiding them from outside callers.
class Families : public ::testing::Test, protected testing::OperationTable {
 protected:
  // A new root client is built on each Run from the table's runtime, with nullptr as the second
  // argument. All rows in the vector then go through that one client, in vector order.
  void Run(const std::vector<Row>& rows) { RunRows(rows, *client::New(api_runtime, nullptr)); }
};

// The N and G macros only add a namespace prefix so each row fits. They do not paste or change
// tokens, so N(GetVpcsOK) is exactly network::GetVpcsOK.
#define N(name) network::name
#define G(name) geography::name
using NC = network::Client;
using GC = geography::Client;

// Each row lists the call, the expected method, the expected path with its query, a boolean flag,
// the expected body text, and Records. Records holds four response types in fixed slots: the
// success type, the BadRequest slot, the NotFound slot, then Default. The number given to Records
// is the success status: 200 with OK, 201 with Created, 204 with NoContent.
TEST_F(Families, Vpcs) {
  // In the first row, limit=50 is sent although no limit was set, and the query keys come out
  // sorted: limit, start, tag. When an operation lacks a BadRequest or NotFound type, its Default
  // type fills that slot, as the list and PostVpcs rows show.
  Run({
      {Invoke(&NC::GetVpcs, N(GetVpcsParams)().WithStart("s1").WithTag("t")), "GET",
       "/v1/vpcs?limit=50&start=s1&tag=t", false, "",
       Records<N(GetVpcsOK), N(GetVpcsDefault), N(GetVpcsDefault), N(GetVpcsDefault)>(200)},
      {Invoke(&NC::GetVpcsID, N(GetVpcsIDParams)().WithID("v1")), "GET", "/v1/vpcs/v1", false, "",
       Records<N(GetVpcsIDOK), N(GetVpcsIDDefault), N(GetVpcsIDNotFound), N(GetVpcsIDDefault)>(
           200)},
      {Invoke(&NC::PostVpcs, N(PostVpcsParams)().WithBody(Body<models::PostVpcsParamsBody>())),
       "POST", "/v1/vpcs", true, kNamed,
       Records<N(PostVpcsCreated), N(PostVpcsBadRequest), N(PostVpcsDefault), N(PostVpcsDefault)>(
           201)},
      {Invoke(&NC::PatchVpcsID,
              N(PatchVpcsIDParams)().WithID("v1").WithBody(Body<models::PatchVpcsIDParamsBody>())),
       "PATCH", "/v1/vpcs/v1", false, kNamed,
       Records<N(PatchVpcsIDOK), N(PatchVpcsIDBadRequest), N(PatchVpcsIDNotFound),
               N(PatchVpcsIDDefault)>(200)},
      {Invoke(&NC::DeleteVpcsID, N(DeleteVpcsIDParams)().WithID("v1")), "DELETE", "/v1/vpcs/v1",
       false, "",
       Records<N(DeleteVpcsIDNoContent), N(DeleteVpcsIDBadRequest), N(DeleteVpcsIDNotFound),
               N(DeleteVpcsIDDefault)>(204)},
      {Invoke(&NC::GetVpcsIDTags, N(GetVpcsIDTagsParams)().WithID("v1")), "GET", "/v1/vpcs/v1/tags",
       false, "",
       Records<N(GetVpcsIDTagsOK), N(GetVpcsIDTagsDefault), N(GetVpcsIDTagsNotFound),
               N(GetVpcsIDTagsDefault)>(200)},
      {Invoke(&NC::GetVpcsIDTagsTagName,
              N(GetVpcsIDTagsTagNameParams)().WithID("v1").WithTagName("t1")),
       "GET", "/v1/vpcs/v1/tags/t1", false, "",
       Records<N(GetVpcsIDTagsTagNameNoContent), N(GetVpcsIDTagsTagNameDefault),
               N(GetVpcsIDTagsTagNameNotFound), N(GetVpcsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::PutVpcsIDTagsTagName,
              N(PutVpcsIDTagsTagNameParams)().WithID("v1").WithTagName("t1")),
       "PUT", "/v1/vpcs/v1/tags/t1", false, "",
       Records<N(PutVpcsIDTagsTagNameNoContent), N(PutVpcsIDTagsTagNameBadRequest),
               N(PutVpcsIDTagsTagNameNotFound), N(PutVpcsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::DeleteVpcsIDTagsTagName,
              N(DeleteVpcsIDTagsTagNameParams)().WithID("v1").WithTagName("t1")),
       "DELETE", "/v1/vpcs/v1/tags/t1", false, "",
       Records<N(DeleteVpcsIDTagsTagNameNoContent), N(DeleteVpcsIDTagsTagNameDefault),
               N(DeleteVpcsIDTagsTagNameNotFound), N(DeleteVpcsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::GetVpcsVpcIDDefaultNetworkACL,
              N(GetVpcsVpcIDDefaultNetworkACLParams)().WithVpcID("v1")),
       "GET", "/v1/vpcs/v1/default_network_acl", false, "",
       Records<N(GetVpcsVpcIDDefaultNetworkACLOK), N(GetVpcsVpcIDDefaultNetworkACLDefault),
               N(GetVpcsVpcIDDefaultNetworkACLNotFound), N(GetVpcsVpcIDDefaultNetworkACLDefault)>(
           200)},
      {Invoke(&NC::PutVpcsVpcIDDefaultNetworkACL,
              N(PutVpcsVpcIDDefaultNetworkACLParams)().WithVpcID("v1").WithBody(
                  std::make_shared<models::ResourceReference>(
                      models::ResourceReference{"", "", "a1", ""}))),
       "PUT", "/v1/vpcs/v1/default_network_acl", false, "{\"id\":\"a1\"}\n",
       Records<N(PutVpcsVpcIDDefaultNetworkACLCreated), N(PutVpcsVpcIDDefaultNetworkACLBadRequest),
               N(PutVpcsVpcIDDefaultNetworkACLDefault), N(PutVpcsVpcIDDefaultNetworkACLDefault)>(
           201)},
  });
}

// This test covers address prefixes nested under one VPC. Both ids in the params, vpc v1 and
// prefix p1, must appear in the path in order.
TEST_F(Families, VpcAddressPrefixes) {
  // PostVpcsVpcIDAddressPrefixes sets the flag false, unlike the top-level collection POST rows,
  // which set it true. The flag therefore depends on the operation, not on the method name.
  Run({
      {Invoke(&NC::GetVpcsVpcIDAddressPrefixes,
              N(GetVpcsVpcIDAddressPrefixesParams)().WithVpcID("v1")),
       "GET", "/v1/vpcs/v1/address_prefixes", false, "",
       Records<N(GetVpcsVpcIDAddressPrefixesOK), N(GetVpcsVpcIDAddressPrefixesDefault),
               N(GetVpcsVpcIDAddressPrefixesNotFound), N(GetVpcsVpcIDAddressPrefixesDefault)>(200)},
      {Invoke(&NC::GetVpcsVpcIDAddressPrefixesID,
              N(GetVpcsVpcIDAddressPrefixesIDParams)().WithVpcID("v1").WithID("p1")),
       "GET", "/v1/vpcs/v1/address_prefixes/p1", false, "",
       Records<N(GetVpcsVpcIDAddressPrefixesIDOK), N(GetVpcsVpcIDAddressPrefixesIDDefault),
               N(GetVpcsVpcIDAddressPrefixesIDNotFound), N(GetVpcsVpcIDAddressPrefixesIDDefault)>(
           200)},
      {Invoke(&NC::PostVpcsVpcIDAddressPrefixes,
              N(PostVpcsVpcIDAddressPrefixesParams)().WithVpcID("v1").WithBody(
                  Body<models::PostVpcsVpcIDAddressPrefixesParamsBody>())),
       "POST", "/v1/vpcs/v1/address_prefixes", false, kNamed,
       Records<N(PostVpcsVpcIDAddressPrefixesCreated), N(PostVpcsVpcIDAddressPrefixesBadRequest),
               N(PostVpcsVpcIDAddressPrefixesNotFound), N(PostVpcsVpcIDAddressPrefixesDefault)>(
           201)},
      {Invoke(&NC::PatchVpcsVpcIDAddressPrefixesID,
              N(PatchVpcsVpcIDAddressPrefixesIDParams)().WithVpcID("v1").WithID("p1").WithBody(
                  Body<models::PatchVpcsVpcIDAddressPrefixesIDParamsBody>())),
       "PATCH", "/v1/vpcs/v1/address_prefixes/p1", false, kNamed,
       Records<N(PatchVpcsVpcIDAddressPrefixesIDOK), N(PatchVpcsVpcIDAddressPrefixesIDBadRequest),
               N(PatchVpcsVpcIDAddressPrefixesIDNotFound),
               N(PatchVpcsVpcIDAddressPrefixesIDDefault)>(200)},
      {Invoke(&NC::DeleteVpcsVpcIDAddressPrefixesID,
              N(DeleteVpcsVpcIDAddressPrefixesIDParams)().WithVpcID("v1").WithID("p1")),
       "DELETE", "/v1/vpcs/v1/address_prefixes/p1", false, "",
       Records<
           N(DeleteVpcsVpcIDAddressPrefixesIDNoContent), N(DeleteVpcsVpcIDAddressPrefixesIDDefault),
           N(DeleteVpcsVpcIDAddressPrefixesIDNotFound), N(DeleteVpcsVpcIDAddressPrefixesIDDefault)>(
           204)},
  });
}

// This test covers subnets and their tags. The list row checks escaping and the dropping of empty
// values in the query string.
TEST_F(Families, Subnets) {
  // The list row shows three behaviours. WithTag("") leaves tag out of the query entirely. The
  // space in "z 1" is sent as "+", giving zone.name=z+1. Dotted keys such as network_acl.id and
  // zone.name sort alphabetically after limit and before vpc.id.
  Run({
      {Invoke(&NC::GetSubnets, N(GetSubnetsParams)()
                                   .WithZoneName("z 1")
                                   .WithVpcID("v1")
                                   .WithNetworkACLID("a1")
                                   .WithResourceGroupID("rg")
                                   .WithTag("")
                                   .WithStart("s1")),
       "GET",
       "/v1/"
       "subnets?limit=50&network_acl.id=a1&resource_group.id=rg&start=s1&vpc.id=v1&zone.name=z+1",
       false, "",
       Records<N(GetSubnetsOK), N(GetSubnetsDefault), N(GetSubnetsDefault), N(GetSubnetsDefault)>(
           200)},
      {Invoke(&NC::GetSubnetsID, N(GetSubnetsIDParams)().WithID("s1")), "GET", "/v1/subnets/s1",
       false, "",
       Records<N(GetSubnetsIDOK), N(GetSubnetsIDDefault), N(GetSubnetsIDNotFound),
               N(GetSubnetsIDDefault)>(200)},
      {Invoke(&NC::PostSubnets,
              N(PostSubnetsParams)().WithBody(Body<models::PostSubnetsParamsBody>())),
       "POST", "/v1/subnets", true, kNamed,
       Records<N(PostSubnetsCreated), N(PostSubnetsBadRequest), N(PostSubnetsDefault),
               N(PostSubnetsDefault)>(201)},
      {Invoke(&NC::PatchSubnetsID, N(PatchSubnetsIDParams)().WithID("s1").WithBody(
                                       Body<models::PatchSubnetsIDParamsBody>())),
       "PATCH", "/v1/subnets/s1", false, kNamed,
       Records<N(PatchSubnetsIDOK), N(PatchSubnetsIDBadRequest), N(PatchSubnetsIDNotFound),
               N(PatchSubnetsIDDefault)>(200)},
      {Invoke(&NC::DeleteSubnetsID, N(DeleteSubnetsIDParams)().WithID("s1")), "DELETE",
       "/v1/subnets/s1", false, "",
       Records<N(DeleteSubnetsIDNoContent), N(DeleteSubnetsIDDefault), N(DeleteSubnetsIDNotFound),
               N(DeleteSubnetsIDDefault)>(204)},
      {Invoke(&NC::GetSubnetsServerIDTags, N(GetSubnetsServerIDTagsParams)().WithServerID("s1")),
       "GET", "/v1/subnets/s1/tags", false, "",
       Records<N(GetSubnetsServerIDTagsOK), N(GetSubnetsServerIDTagsDefault),
               N(GetSubnetsServerIDTagsNotFound), N(GetSubnetsServerIDTagsDefault)>(200)},
      {Invoke(&NC::GetSubnetsIDTagsTagName,
              N(GetSubnetsIDTagsTagNameParams)().WithID("s1").WithTagName("t1")),
       "GET", "/v1/subnets/s1/tags/t1", false, "",
       Records<N(GetSubnetsIDTagsTagNameNoContent), N(GetSubnetsIDTagsTagNameDefault),
               N(GetSubnetsIDTagsTagNameNotFound), N(GetSubnetsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::PutSubnetsIDTagsTagName,
              N(PutSubnetsIDTagsTagNameParams)().WithID("s1").WithTagName("t1")),
       "PUT", "/v1/subnets/s1/tags/t1", false, "",
       Records<N(PutSubnetsIDTagsTagNameNoContent), N(PutSubnetsIDTagsTagNameBadRequest),
               N(PutSubnetsIDTagsTagNameNotFound), N(PutSubnetsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::DeleteSubnetsIDTagsTagName,
              N(DeleteSubnetsIDTagsTagNameParams)().WithID("s1").WithTagName("t1")),
       "DELETE", "/v1/subnets/s1/tags/t1", false, "",
       Records<N(DeleteSubnetsIDTagsTagNameNoContent), N(DeleteSubnetsIDTagsTagNameDefault),
               N(DeleteSubnetsIDTagsTagNameNotFound), N(DeleteSubnetsIDTagsTagNameDefault)>(204)},
  });
}

// This test covers sub-resources attached to one subnet: its network ACL and its public gateway.
TEST_F(Families, SubnetAttachments) {
  // The PUT rows here send no body, so the expected body is the empty string. They use the Created
  // type with status 201 rather than NoContent.
  Run({
      {Invoke(&NC::GetSubnetsSubnetIDNetworkACL,
              N(GetSubnetsSubnetIDNetworkACLParams)().WithSubnetID("s1")),
       "GET", "/v1/subnets/s1/network_acl", false, "",
       Records<N(GetSubnetsSubnetIDNetworkACLOK), N(GetSubnetsSubnetIDNetworkACLDefault),
               N(GetSubnetsSubnetIDNetworkACLNotFound), N(GetSubnetsSubnetIDNetworkACLDefault)>(
           200)},
      {Invoke(&NC::PutSubnetsSubnetIDNetworkACL,
              N(PutSubnetsSubnetIDNetworkACLParams)().WithSubnetID("s1")),
       "PUT", "/v1/subnets/s1/network_acl", false, "",
       Records<N(PutSubnetsSubnetIDNetworkACLCreated), N(PutSubnetsSubnetIDNetworkACLBadRequest),
               N(PutSubnetsSubnetIDNetworkACLDefault), N(PutSubnetsSubnetIDNetworkACLDefault)>(
           201)},
      {Invoke(&NC::GetSubnetsSubnetIDPublicGateway,
              N(GetSubnetsSubnetIDPublicGatewayParams)().WithSubnetID("s1")),
       "GET", "/v1/subnets/s1/public_gateway", false, "",
       Records<N(GetSubnetsSubnetIDPublicGatewayOK), N(GetSubnetsSubnetIDPublicGatewayDefault),
               N(GetSubnetsSubnetIDPublicGatewayNotFound),
               N(GetSubnetsSubnetIDPublicGatewayDefault)>(200)},
      {Invoke(&NC::PutSubnetsSubnetIDPublicGateway,
              N(PutSubnetsSubnetIDPublicGatewayParams)().WithSubnetID("s1")),
       "PUT", "/v1/subnets/s1/public_gateway", false, "",
       Records<
           N(PutSubnetsSubnetIDPublicGatewayCreated), N(PutSubnetsSubnetIDPublicGatewayBadRequest),
           N(PutSubnetsSubnetIDPublicGatewayDefault), N(PutSubnetsSubnetIDPublicGatewayDefault)>(
           201)},
      {Invoke(&NC::DeleteSubnetsSubnetIDPublicGateway,
              N(DeleteSubnetsSubnetIDPublicGatewayParams)().WithSubnetID("s1")),
       "DELETE", "/v1/subnets/s1/public_gateway", false, "",
       Records<N(DeleteSubnetsSubnetIDPublicGatewayNoContent),
               N(DeleteSubnetsSubnetIDPublicGatewayDefault),
               N(DeleteSubnetsSubnetIDPublicGatewayNotFound),
               N(DeleteSubnetsSubnetIDPublicGatewayDefault)>(204)},
  });
}

// This test covers floating IPs and their tags, in the same get, create, update, delete and tag
// pattern as the VPC rows.
TEST_F(Families, FloatingIps) {
  // In the list query, the four set values sort to limit, resource_group.id, start, tag,
  // zone.name. limit=50 again appears without a WithLimit call.
  Run({
      {Invoke(&NC::GetFloatingIps, N(GetFloatingIpsParams)()
                                       .WithTag("t")
                                       .WithZoneName("z1")
                                       .WithResourceGroupID("rg")
                                       .WithStart("s1")),
       "GET", "/v1/floating_ips?limit=50&resource_group.id=rg&start=s1&tag=t&zone.name=z1", false,
       "",
       Records<N(GetFloatingIpsOK), N(GetFloatingIpsDefault), N(GetFloatingIpsDefault),
               N(GetFloatingIpsDefault)>(200)},
      {Invoke(&NC::GetFloatingIpsID, N(GetFloatingIpsIDParams)().WithID("f1")), "GET",
       "/v1/floating_ips/f1", false, "",
       Records<N(GetFloatingIpsIDOK), N(GetFloatingIpsIDDefault), N(GetFloatingIpsIDNotFound),
               N(GetFloatingIpsIDDefault)>(200)},
      {Invoke(&NC::PostFloatingIps,
              N(PostFloatingIpsParams)().WithBody(Body<models::PostFloatingIpsParamsBody>())),
       "POST", "/v1/floating_ips", true, kNamed,
       Records<N(PostFloatingIpsCreated), N(PostFloatingIpsBadRequest), N(PostFloatingIpsDefault),
               N(PostFloatingIpsDefault)>(201)},
      {Invoke(&NC::PatchFloatingIpsID, N(PatchFloatingIpsIDParams)().WithID("f1").WithBody(
                                           Body<models::PatchFloatingIpsIDParamsBody>())),
       "PATCH", "/v1/floating_ips/f1", false, kNamed,
       Records<N(PatchFloatingIpsIDOK), N(PatchFloatingIpsIDBadRequest),
               N(PatchFloatingIpsIDNotFound), N(PatchFloatingIpsIDDefault)>(200)},
      {Invoke(&NC::DeleteFloatingIpsID, N(DeleteFloatingIpsIDParams)().WithID("f1")), "DELETE",
       "/v1/floating_ips/f1", false, "",
       Records<N(DeleteFloatingIpsIDNoContent), N(DeleteFloatingIpsIDDefault),
               N(DeleteFloatingIpsIDNotFound), N(DeleteFloatingIpsIDDefault)>(204)},
      {Invoke(&NC::GetFloatingIpsIDTags, N(GetFloatingIpsIDTagsParams)().WithID("f1")), "GET",
       "/v1/floating_ips/f1/tags", false, "",
       Records<N(GetFloatingIpsIDTagsOK), N(GetFloatingIpsIDTagsDefault),
               N(GetFloatingIpsIDTagsNotFound), N(GetFloatingIpsIDTagsDefault)>(200)},
      {Invoke(&NC::GetFloatingIpsIDTagsTagName,
              N(GetFloatingIpsIDTagsTagNameParams)().WithID("f1").WithTagName("t1")),
       "GET", "/v1/floating_ips/f1/tags/t1", false, "",
       Records<N(GetFloatingIpsIDTagsTagNameNoContent), N(GetFloatingIpsIDTagsTagNameDefault),
               N(GetFloatingIpsIDTagsTagNameNotFound), N(GetFloatingIpsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::PutFloatingIpsIDTagsTagName,
              N(PutFloatingIpsIDTagsTagNameParams)().WithID("f1").WithTagName("t1")),
       "PUT", "/v1/floating_ips/f1/tags/t1", false, "",
       Records<N(PutFloatingIpsIDTagsTagNameNoContent), N(PutFloatingIpsIDTagsTagNameBadRequest),
               N(PutFloatingIpsIDTagsTagNameNotFound), N(PutFloatingIpsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::DeleteFloatingIpsIDTagsTagName,
              N(DeleteFloatingIpsIDTagsTagNameParams)().WithID("f1").WithTagName("t1")),
       "DELETE", "/v1/floating_ips/f1/tags/t1", false, "",
       Records<N(DeleteFloatingIpsIDTagsTagNameNoContent), N(DeleteFloatingIpsIDTagsTagNameDefault),
               N(DeleteFloatingIpsIDTagsTagNameNotFound), N(DeleteFloatingIpsIDTagsTagNameDefault)>(
           204)},
  });
}

// This test covers public gateways. The list row is the only one that overrides the limit.
TEST_F(Families, PublicGateways) {
  // WithLimit(10) replaces the 50 seen in every other list row. The colon in "crn:v" is
  // percent-encoded as %3A. The three vpc.* keys sort as crn, id, name.
  Run({
      {Invoke(&NC::GetPublicGateways, N(GetPublicGatewaysParams)()
                                          .WithVpcName("vn")
                                          .WithVpcCrn("crn:v")
                                          .WithVpcID("v1")
                                          .WithZoneName("z1")
                                          .WithLimit(10)),
       "GET", "/v1/public_gateways?limit=10&vpc.crn=crn%3Av&vpc.id=v1&vpc.name=vn&zone.name=z1",
       false, "",
       Records<N(GetPublicGatewaysOK), N(GetPublicGatewaysDefault), N(GetPublicGatewaysDefault),
               N(GetPublicGatewaysDefault)>(200)},
      {Invoke(&NC::GetPublicGatewaysID, N(GetPublicGatewaysIDParams)().WithID("g1")), "GET",
       "/v1/public_gateways/g1", false, "",
       Records<N(GetPublicGatewaysIDOK), N(GetPublicGatewaysIDDefault),
               N(GetPublicGatewaysIDNotFound), N(GetPublicGatewaysIDDefault)>(200)},
      {Invoke(&NC::PostPublicGateways,
              N(PostPublicGatewaysParams)().WithBody(Body<models::PostPublicGatewaysParamsBody>())),
       "POST", "/v1/public_gateways", true, kNamed,
       Records<N(PostPublicGatewaysCreated), N(PostPublicGatewaysBadRequest),
               N(PostPublicGatewaysDefault), N(PostPublicGatewaysDefault)>(201)},
      {Invoke(&NC::PatchPublicGatewaysID, N(PatchPublicGatewaysIDParams)().WithID("g1").WithBody(
                                              Body<models::PatchPublicGatewaysIDParamsBody>())),
       "PATCH", "/v1/public_gateways/g1", false, kNamed,
       Records<N(PatchPublicGatewaysIDOK), N(PatchPublicGatewaysIDBadRequest),
               N(PatchPublicGatewaysIDDefault), N(PatchPublicGatewaysIDDefault)>(200)},
      {Invoke(&NC::DeletePublicGatewaysID, N(DeletePublicGatewaysIDParams)().WithID("g1")),
       "DELETE", "/v1/public_gateways/g1", false, "",
       Records<N(DeletePublicGatewaysIDNoContent), N(DeletePublicGatewaysIDDefault),
               N(DeletePublicGatewaysIDNotFound), N(DeletePublicGatewaysIDDefault)>(204)},
      {Invoke(&NC::GetPublicGatewaysIDTags, N(GetPublicGatewaysIDTagsParams)().WithID("g1")), "GET",
       "/v1/public_gateways/g1/tags", false, "",
       Records<N(GetPublicGatewaysIDTagsOK), N(GetPublicGatewaysIDTagsDefault),
               N(GetPublicGatewaysIDTagsNotFound), N(GetPublicGatewaysIDTagsDefault)>(200)},
      {Invoke(&NC::GetPublicGatewaysIDTagsTagName,
              N(GetPublicGatewaysIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "GET", "/v1/public_gateways/g1/tags/t1", false, "",
       Records<N(GetPublicGatewaysIDTagsTagNameNoContent), N(GetPublicGatewaysIDTagsTagNameDefault),
               N(GetPublicGatewaysIDTagsTagNameNotFound), N(GetPublicGatewaysIDTagsTagNameDefault)>(
           204)},
      {Invoke(&NC::PutPublicGatewaysIDTagsTagName,
              N(PutPublicGatewaysIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "PUT", "/v1/public_gateways/g1/tags/t1", false, "",
       Records<N(PutPublicGatewaysIDTagsTagNameNoContent),
               N(PutPublicGatewaysIDTagsTagNameBadRequest),
               N(PutPublicGatewaysIDTagsTagNameNotFound), N(PutPublicGatewaysIDTagsTagNameDefault)>(
           204)},
      {Invoke(&NC::DeletePublicGatewaysIDTagsTagName,
              N(DeletePublicGatewaysIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "DELETE", "/v1/public_gateways/g1/tags/t1", false, "",
       Records<N(DeletePublicGatewaysIDTagsTagNameNoContent),
               N(DeletePublicGatewaysIDTagsTagNameDefault),
               N(DeletePublicGatewaysIDTagsTagNameNotFound),
               N(DeletePublicGatewaysIDTagsTagNameDefault)>(204)},
  });
}

// This test covers network ACLs and their tags. PatchNetworkAclsID has no NotFound type, so
// Default fills the third slot.
TEST_F(Families, NetworkAcls) {
  // Resource group and tag are the only filters set, so the query is limit, resource_group.id,
  // tag, in that order.
  Run({
      {Invoke(&NC::GetNetworkAcls,
              N(GetNetworkAclsParams)().WithResourceGroupID("rg").WithTag("t")),
       "GET", "/v1/network_acls?limit=50&resource_group.id=rg&tag=t", false, "",
       Records<N(GetNetworkAclsOK), N(GetNetworkAclsDefault), N(GetNetworkAclsDefault),
               N(GetNetworkAclsDefault)>(200)},
      {Invoke(&NC::GetNetworkAclsID, N(GetNetworkAclsIDParams)().WithID("a1")), "GET",
       "/v1/network_acls/a1", false, "",
       Records<N(GetNetworkAclsIDOK), N(GetNetworkAclsIDDefault), N(GetNetworkAclsIDNotFound),
               N(GetNetworkAclsIDDefault)>(200)},
      {Invoke(&NC::PostNetworkAcls,
              N(PostNetworkAclsParams)().WithBody(Body<models::PostNetworkAclsParamsBody>())),
       "POST", "/v1/network_acls", true, kNamed,
       Records<N(PostNetworkAclsCreated), N(PostNetworkAclsBadRequest), N(PostNetworkAclsDefault),
               N(PostNetworkAclsDefault)>(201)},
      {Invoke(&NC::PatchNetworkAclsID, N(PatchNetworkAclsIDParams)().WithID("a1").WithBody(
                                           Body<models::PatchNetworkAclsIDParamsBody>())),
       "PATCH", "/v1/network_acls/a1", false, kNamed,
       Records<N(PatchNetworkAclsIDOK), N(PatchNetworkAclsIDBadRequest),
               N(PatchNetworkAclsIDDefault), N(PatchNetworkAclsIDDefault)>(200)},
      {Invoke(&NC::DeleteNetworkAclsID, N(DeleteNetworkAclsIDParams)().WithID("a1")), "DELETE",
       "/v1/network_acls/a1", false, "",
       Records<N(DeleteNetworkAclsIDNoContent), N(DeleteNetworkAclsIDDefault),
               N(DeleteNetworkAclsIDNotFound), N(DeleteNetworkAclsIDDefault)>(204)},
      {Invoke(&NC::GetNetworkAclsIDTags, N(GetNetworkAclsIDTagsParams)().WithID("a1")), "GET",
       "/v1/network_acls/a1/tags", false, "",
       Records<N(GetNetworkAclsIDTagsOK), N(GetNetworkAclsIDTagsDefault),
               N(GetNetworkAclsIDTagsNotFound), N(GetNetworkAclsIDTagsDefault)>(200)},
      {Invoke(&NC::GetNetworkAclsIDTagsTagName,
              N(GetNetworkAclsIDTagsTagNameParams)().WithID("a1").WithTagName("t1")),
       "GET", "/v1/network_acls/a1/tags/t1", false, "",
       Records<N(GetNetworkAclsIDTagsTagNameNoContent), N(GetNetworkAclsIDTagsTagNameDefault),
               N(GetNetworkAclsIDTagsTagNameNotFound), N(GetNetworkAclsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::PutNetworkAclsIDTagsTagName,
              N(PutNetworkAclsIDTagsTagNameParams)().WithID("a1").WithTagName("t1")),
       "PUT", "/v1/network_acls/a1/tags/t1", false, "",
       Records<N(PutNetworkAclsIDTagsTagNameNoContent), N(PutNetworkAclsIDTagsTagNameBadRequest),
               N(PutNetworkAclsIDTagsTagNameNotFound), N(PutNetworkAclsIDTagsTagNameDefault)>(204)},
      {Invoke(&NC::DeleteNetworkAclsIDTagsTagName,
              N(DeleteNetworkAclsIDTagsTagNameParams)().WithID("a1").WithTagName("t1")),
       "DELETE", "/v1/network_acls/a1/tags/t1", false, "",
       Records<N(DeleteNetworkAclsIDTagsTagNameNoContent), N(DeleteNetworkAclsIDTagsTagNameDefault),
               N(DeleteNetworkAclsIDTagsTagNameNotFound), N(DeleteNetworkAclsIDTagsTagNameDefault)>(
           204)},
  });
}

// This test covers rules nested under one network ACL. The direction filter sorts before limit in
// the query.
TEST_F(Families, NetworkAclRules) {
  // The query shows direction=ingress ahead of limit=50 and start=s1, which confirms that keys are
  // ordered by name and not by the order the With calls were made.
  Run({
      {Invoke(&NC::GetNetworkAclsNetworkACLIDRules, N(GetNetworkAclsNetworkACLIDRulesParams)()
                                                        .WithNetworkACLID("a1")
                                                        .WithDirection("ingress")
                                                        .WithStart("s1")),
       "GET", "/v1/network_acls/a1/rules?direction=ingress&limit=50&start=s1", false, "",
       Records<N(GetNetworkAclsNetworkACLIDRulesOK), N(GetNetworkAclsNetworkACLIDRulesDefault),
               N(GetNetworkAclsNetworkACLIDRulesDefault),
               N(GetNetworkAclsNetworkACLIDRulesDefault)>(200)},
      {Invoke(&NC::GetNetworkAclsNetworkACLIDRulesID,
              N(GetNetworkAclsNetworkACLIDRulesIDParams)().WithNetworkACLID("a1").WithID("r1")),
       "GET", "/v1/network_acls/a1/rules/r1", false, "",
       Records<N(GetNetworkAclsNetworkACLIDRulesIDOK), N(GetNetworkAclsNetworkACLIDRulesIDDefault),
               N(GetNetworkAclsNetworkACLIDRulesIDNotFound),
               N(GetNetworkAclsNetworkACLIDRulesIDDefault)>(200)},
      {Invoke(&NC::PostNetworkAclsNetworkACLIDRules,
              N(PostNetworkAclsNetworkACLIDRulesParams)().WithNetworkACLID("a1").WithBody(
                  Body<models::PostNetworkAclsNetworkACLIDRulesParamsBody>())),
       "POST", "/v1/network_acls/a1/rules", true, kNamed,
       Records<N(PostNetworkAclsNetworkACLIDRulesCreated),
               N(PostNetworkAclsNetworkACLIDRulesBadRequest),
               N(PostNetworkAclsNetworkACLIDRulesDefault),
               N(PostNetworkAclsNetworkACLIDRulesDefault)>(201)},
      {Invoke(&NC::PatchNetworkAclsNetworkACLIDRulesID,
              N(PatchNetworkAclsNetworkACLIDRulesIDParams)()
                  .WithNetworkACLID("a1")
                  .WithID("r1")
                  .WithBody(Body<models::PatchNetworkAclsNetworkACLIDRulesIDParamsBody>())),
       "PATCH", "/v1/network_acls/a1/rules/r1", false, kNamed,
       Records<N(PatchNetworkAclsNetworkACLIDRulesIDOK),
               N(PatchNetworkAclsNetworkACLIDRulesIDBadRequest),
               N(PatchNetworkAclsNetworkACLIDRulesIDNotFound),
               N(PatchNetworkAclsNetworkACLIDRulesIDDefault)>(200)},
      {Invoke(&NC::DeleteNetworkAclsNetworkACLIDRulesID,
              N(DeleteNetworkAclsNetworkACLIDRulesIDParams)().WithNetworkACLID("a1").WithID("r1")),
       "DELETE", "/v1/network_acls/a1/rules/r1", false, "",
       Records<N(DeleteNetworkAclsNetworkACLIDRulesIDNoContent),
               N(DeleteNetworkAclsNetworkACLIDRulesIDDefault),
               N(DeleteNetworkAclsNetworkACLIDRulesIDNotFound),
               N(DeleteNetworkAclsNetworkACLIDRulesIDDefault)>(204)},
  });
}

// This test covers security groups and their tags. The PATCH row has no NotFound type, so Default
// appears twice in its slots.
TEST_F(Families, SecurityGroups) {
  // WithStart("") drops start from the query, just as an empty tag does in Subnets. Only limit,
  // tag and vpc.id remain.
  Run({
      {Invoke(&NC::GetSecurityGroups,
              N(GetSecurityGroupsParams)().WithVpcID("v1").WithTag("t").WithStart("")),
       "GET", "/v1/security_groups?limit=50&tag=t&vpc.id=v1", false, "",
       Records<N(GetSecurityGroupsOK), N(GetSecurityGroupsDefault), N(GetSecurityGroupsDefault),
               N(GetSecurityGroupsDefault)>(200)},
      {Invoke(&NC::GetSecurityGroupsID, N(GetSecurityGroupsIDParams)().WithID("g1")), "GET",
       "/v1/security_groups/g1", false, "",
       Records<N(GetSecurityGroupsIDOK), N(GetSecurityGroupsIDDefault),
               N(GetSecurityGroupsIDNotFound), N(GetSecurityGroupsIDDefault)>(200)},
      {Invoke(&NC::PostSecurityGroups,
              N(PostSecurityGroupsParams)().WithBody(Body<models::PostSecurityGroupsParamsBody>())),
       "POST", "/v1/security_groups", true, kNamed,
       Records<N(PostSecurityGroupsCreated), N(PostSecurityGroupsBadRequest),
               N(PostSecurityGroupsDefault), N(PostSecurityGroupsDefault)>(201)},
      {Invoke(&NC::PatchSecurityGroupsID, N(PatchSecurityGroupsIDParams)().WithID("g1").WithBody(
                                              Body<models::PatchSecurityGroupsIDParamsBody>())),
       "PATCH", "/v1/security_groups/g1", false, kNamed,
       Records<N(PatchSecurityGroupsIDOK), N(PatchSecurityGroupsIDBadRequest),
               N(PatchSecurityGroupsIDDefault), N(PatchSecurityGroupsIDDefault)>(200)},
      {Invoke(&NC::DeleteSecurityGroupsID, N(DeleteSecurityGroupsIDParams)().WithID("g1")),
       "DELETE", "/v1/security_groups/g1", false, "",
       Records<N(DeleteSecurityGroupsIDNoContent), N(DeleteSecurityGroupsIDDefault),
               N(DeleteSecurityGroupsIDNotFound), N(DeleteSecurityGroupsIDDefault)>(204)},
      {Invoke(&NC::GetSecurityGroupsIDTags, N(GetSecurityGroupsIDTagsParams)().WithID("g1")), "GET",
       "/v1/security_groups/g1/tags", false, "",
       Records<N(GetSecurityGroupsIDTagsOK), N(GetSecurityGroupsIDTagsDefault),
               N(GetSecurityGroupsIDTagsNotFound), N(GetSecurityGroupsIDTagsDefault)>(200)},
      {Invoke(&NC::GetSecurityGroupsIDTagsTagName,
              N(GetSecurityGroupsIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "GET", "/v1/security_groups/g1/tags/t1", false, "",
       Records<N(GetSecurityGroupsIDTagsTagNameNoContent), N(GetSecurityGroupsIDTagsTagNameDefault),
               N(GetSecurityGroupsIDTagsTagNameNotFound), N(GetSecurityGroupsIDTagsTagNameDefault)>(
           204)},
      {Invoke(&NC::PutSecurityGroupsIDTagsTagName,
              N(PutSecurityGroupsIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "PUT", "/v1/security_groups/g1/tags/t1", false, "",
       Records<N(PutSecurityGroupsIDTagsTagNameNoContent),
               N(PutSecurityGroupsIDTagsTagNameBadRequest),
               N(PutSecurityGroupsIDTagsTagNameNotFound), N(PutSecurityGroupsIDTagsTagNameDefault)>(
           204)},
      {Invoke(&NC::DeleteSecurityGroupsIDTagsTagName,
              N(DeleteSecurityGroupsIDTagsTagNameParams)().WithID("g1").WithTagName("t1")),
       "DELETE", "/v1/security_groups/g1/tags/t1", false, "",
       Records<N(DeleteSecurityGroupsIDTagsTagNameNoContent),
               N(DeleteSecurityGroupsIDTagsTagNameDefault),
               N(DeleteSecurityGroupsIDTagsTagNameNotFound),
               N(DeleteSecurityGroupsIDTagsTagNameDefault)>(204)},
  });
}

// This test covers network interfaces bound to one security group. PUT binds an interface and
// answers 201 Created; DELETE unbinds it and answers 204.
TEST_F(Families, SecurityGroupNetworkInterfaces) {
  // Both ids, g1 and i1, come from separate With calls and appear in the path in
  // group-then-interface order.
  Run({
      {Invoke(
           &NC::GetSecurityGroupsSecurityGroupIDNetworkInterfaces,
           N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesParams)().WithSecurityGroupID("g1")),
       "GET", "/v1/security_groups/g1/network_interfaces", false, "",
       Records<N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesOK),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesDefault),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesNotFound),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesDefault)>(200)},
      {Invoke(&NC::GetSecurityGroupsSecurityGroupIDNetworkInterfacesID,
              N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams)()
                  .WithSecurityGroupID("g1")
                  .WithID("i1")),
       "GET", "/v1/security_groups/g1/network_interfaces/i1", false, "",
       Records<N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDOK),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDDefault),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDNotFound),
               N(GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDDefault)>(200)},
      {Invoke(&NC::PutSecurityGroupsSecurityGroupIDNetworkInterfacesID,
              N(PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams)()
                  .WithSecurityGroupID("g1")
                  .WithID("i1")),
       "PUT", "/v1/security_groups/g1/network_interfaces/i1", false, "",
       Records<N(PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDCreated),
               N(PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDBadRequest),
               N(PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDNotFound),
               N(PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDDefault)>(201)},
      {Invoke(&NC::DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesID,
              N(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams)()
                  .WithSecurityGroupID("g1")
                  .WithID("i1")),
       "DELETE", "/v1/security_groups/g1/network_interfaces/i1", false, "",
       Records<N(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDNoContent),
               N(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDDefault),
               N(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDNotFound),
               N(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDDefault)>(204)},
  });
}

// This test covers security group rules. These rules use a template body without Name, so Body<>
// takes its Direction branch.
TEST_F(Families, SecurityGroupRules) {
  // This is the expected wire text for a SecurityGroupRuleTemplate that has only Direction set. It
  // is shared by the POST and PATCH rows, and its trailing newline is part of the comparison.
  const std::string rule = "{\"direction\":\"ingress\"}\n";
  // The list-rules row has no NotFound type, so Default fills three slots. The PATCH row expects
  // Created with status 201, not OK.
  Run({
      {Invoke(&NC::GetSecurityGroupsSecurityGroupIDRules,
              N(GetSecurityGroupsSecurityGroupIDRulesParams)().WithSecurityGroupID("g1")),
       "GET", "/v1/security_groups/g1/rules", false, "",
       Records<N(GetSecurityGroupsSecurityGroupIDRulesOK),
               N(GetSecurityGroupsSecurityGroupIDRulesDefault),
               N(GetSecurityGroupsSecurityGroupIDRulesDefault),
               N(GetSecurityGroupsSecurityGroupIDRulesDefault)>(200)},
      {Invoke(&NC::GetSecurityGroupsSecurityGroupIDRulesID,
              N(GetSecurityGroupsSecurityGroupIDRulesIDParams)().WithSecurityGroupID("g1").WithID(
                  "r1")),
       "GET", "/v1/security_groups/g1/rules/r1", false, "",
       Records<N(GetSecurityGroupsSecurityGroupIDRulesIDOK),
               N(GetSecurityGroupsSecurityGroupIDRulesIDDefault),
               N(GetSecurityGroupsSecurityGroupIDRulesIDNotFound),
               N(GetSecurityGroupsSecurityGroupIDRulesIDDefault)>(200)},
      {Invoke(&NC::PostSecurityGroupsSecurityGroupIDRules,
              N(PostSecurityGroupsSecurityGroupIDRulesParams)().WithSecurityGroupID("g1").WithBody(
                  Body<models::SecurityGroupRuleTemplate>())),
       "POST", "/v1/security_groups/g1/rules", true, rule,
       Records<N(PostSecurityGroupsSecurityGroupIDRulesCreated),
               N(PostSecurityGroupsSecurityGroupIDRulesBadRequest),
               N(PostSecurityGroupsSecurityGroupIDRulesNotFound),
               N(PostSecurityGroupsSecurityGroupIDRulesDefault)>(201)},
      {Invoke(&NC::PatchSecurityGroupsSecurityGroupIDRulesID,
              N(PatchSecurityGroupsSecurityGroupIDRulesIDParams)()
                  .WithSecurityGroupID("g1")
                  .WithID("r1")
                  .WithBody(Body<models::SecurityGroupRuleTemplate>())),
       "PATCH", "/v1/security_groups/g1/rules/r1", false, rule,
       Records<N(PatchSecurityGroupsSecurityGroupIDRulesIDCreated),
               N(PatchSecurityGroupsSecurityGroupIDRulesIDBadRequest),
               N(PatchSecurityGroupsSecurityGroupIDRulesIDDefault),
               N(PatchSecurityGroupsSecurityGroupIDRulesIDDefault)>(201)},
      {Invoke(
           &NC::DeleteSecurityGroupsSecurityGroupIDRulesID,
           N(DeleteSecurityGroupsSecurityGroupIDRulesIDParams)().WithSecurityGroupID("g1").WithID(
               "r1")),
       "DELETE", "/v1/security_groups/g1/rules/r1", false, "",
       Records<N(DeleteSecurityGroupsSecurityGroupIDRulesIDNoContent),
               N(DeleteSecurityGroupsSecurityGroupIDRulesIDDefault),
               N(DeleteSecurityGroupsSecurityGroupIDRulesIDNotFound),
               N(DeleteSecurityGroupsSecurityGroupIDRulesIDDefault)>(204)},
  });
}

// This test covers the geography family. Each call goes through the q.Geography branch of Invoke.
TEST_F(Families, Geography) {
  // GetRegions takes default params and sends no query at all. Unlike the network list rows, no
  // limit=50 is added here.
  Run({
      {Invoke(&GC::GetRegions, G(GetRegionsParams)()), "GET", "/v1/regions", false, "",
       Records<G(GetRegionsOK), G(GetRegionsDefault), G(GetRegionsDefault), G(GetRegionsDefault)>(
           200)},
      {Invoke(&GC::GetRegionsName, G(GetRegionsNameParams)().WithName("us-south")), "GET",
       "/v1/regions/us-south", false, "",
       Records<G(GetRegionsNameOK), G(GetRegionsNameDefault), G(GetRegionsNameNotFound),
               G(GetRegionsNameDefault)>(200)},
      {Invoke(&GC::GetRegionsRegionNameZones,
              G(GetRegionsRegionNameZonesParams)().WithRegionName("us-south")),
       "GET", "/v1/regions/us-south/zones", false, "",
       Records<G(GetRegionsRegionNameZonesOK), G(GetRegionsRegionNameZonesDefault),
               G(GetRegionsRegionNameZonesNotFound), G(GetRegionsRegionNameZonesDefault)>(200)},
      {Invoke(&GC::GetRegionsRegionNameZonesZoneName, G(GetRegionsRegionNameZonesZoneNameParams)()
                                                          .WithRegionName("us-south")
                                                          .WithZoneName("us-south-1")),
       "GET", "/v1/regions/us-south/zones/us-south-1", false, "",
       Records<G(GetRegionsRegionNameZonesZoneNameOK), G(GetRegionsRegionNameZonesZoneNameDefault),
               G(GetRegionsRegionNameZonesZoneNameNotFound),
               G(GetRegionsRegionNameZonesZoneNameDefault)>(200)},
  });
}

// The deadline of a request whose answer does not come in time.
TEST(Deadline, SlowAnswerGivesTheDeadlineText) {
  // This test uses its own fake server instead of the fixture's runtime, so it can control the
  // answer delay.
  test::FakeServer server;
  // The status and body are valid. Only the delay set next makes the call fail.
  test::FakeResponse slow = test::FakeResponse::Json(200, "{}");
  // The 2000 ms delay is ten times the 200 ms request timeout below. That margin keeps the
  // deadline firing before any answer arrives, even on a slow machine.
  slow.delay = std::chrono::milliseconds(2000);
  // The default answer serves any path, so the exact GetVpcs URL does not need to be registered.
  server.SetDefault(slow);
  // The CA file is taken from the fake server so the HTTPS handshake with it can be verified.
  platform::HttpConnectionOptions options;
  options.ca_file = server.ca_file();
  // The runtime gets the server's host, the "/v1" base path, https as the only scheme, and a
  // connection that uses the options above.
  auto rt =
      std::make_shared<runtime::Runtime>(server.host(), "/v1", std::vector<std::string>{"https"},
                                         std::make_shared<platform::HttpConnection>(options));
  // nullptr is passed as the second argument, as in Families::Run.
  auto q = client::New(rt, nullptr);
  // The params start with no filters. Only the timeout set next matters to this test.
  network::GetVpcsParams p;
  // This per-request timeout is what produces the deadline failure. Without it, the call would
  // wait out the 2000 ms delay and succeed.
  p.SetTimeout(std::chrono::milliseconds(200));
  // This call uses the overload without an auth writer, unlike the table rows.
  auto r = q->Network->GetVpcs(&p);
  // ASSERT stops the test here if the call succeeded, because calling error() on a successful
  // result would be invalid.
  ASSERT_FALSE(r.ok());
  // The text must match exactly, so changing the runtime's deadline message breaks this line.
  EXPECT_EQ(r.error().Error(), "context deadline exceeded");
  // The failure kind is checked as well as the text, so callers can tell a deadline from other
  // failures without comparing strings.
  EXPECT_EQ(r.error().failure.kind, runtime::kDeadlineExceeded);
}

}  // namespace
}  // namespace corvel::api
