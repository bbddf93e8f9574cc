// The public gateway operations against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Runs the nine public gateway operations, each against the five statuses Records builds: success,
// 400, 404, 500, and the other of 200 or 201 mapped to Default as an error.
TEST_F(Families, PublicGateways) {
  // The list row sets limit 10 explicitly, replacing the default 50. Its target shows that keys
  // come in byte order (limit, vpc.crn, vpc.id, vpc.name, zone.name) whatever the With order, and
  // that the value crn:v is escaped to crn%3Av. The PATCH row has no NotFound record, so a 404 is
  // expected to give PatchPublicGatewaysIDDefault. POST is the only create row and so the only one
  // expecting an empty Accept. The three tag operations on t1 succeed with 204.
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

}  // namespace
}  // namespace corvel::api::families
