// The subnet operations and attachments against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Each row gives the client call, then the HTTP method, raw target, create flag and body in the
// order ExpectRequest takes them, and ends with four record types and a status number. The status
// matches the first type's name: 200 with OK, 201 with Created, 204 with NoContent. Where an
// operation has no bad-request or not-found record, its Default type fills that slot, so one type
// can appear up to three times in a list.
TEST_F(Families, Subnets) {
  // The first row sets no limit, yet its target carries limit=50. The query keys come out sorted
  // by name, from limit through zone.name. The empty tag from WithTag("") adds no tag key at all,
  // and the zone "z 1" travels as z+1. Only the create row sets the create flag, so only there is
  // Accept expected empty. The create and update rows send kNamed as their body, while the tag PUT
  // has no body and expects an empty one. The tags row fills the subnet's path segment through
  // WithServerID.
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

// The attachment rows reach the network ACL and the public gateway below one subnet, each
// addressed through WithSubnetID("s1") rather than WithID.
TEST_F(Families, SubnetAttachments) {
  // Both PUT rows set no body, so their expected body is empty. A JSON Content-Type is still
  // required, as it is for any method other than GET. Both PUTs answer 201 with a Created record
  // and have no NotFound slot. Only the public gateway has a DELETE, which answers 204 and does
  // have a NotFound record.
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

}  // namespace
}  // namespace corvel::api::families
