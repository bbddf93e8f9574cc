// The network ACL and rule operations against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Runs the nine network ACL operations, one row each, against the five statuses Records builds:
// success, 400, 404, 500 and an unlisted 2xx (201 when success is 200, otherwise 200).
TEST_F(Families, NetworkAcls) {
  // The list target shows the default limit=50 added and the keys sorted, so resource_group.id
  // precedes tag whatever the order of the With calls. Unlike the floating IP table, the PATCH row
  // has no NotFound record, so a 404 answer is expected to give PatchNetworkAclsIDDefault as an
  // error. The tag GET, PUT and DELETE succeed with 204 and send no body. Only POST is a create
  // row expecting an empty Accept.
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

// Runs the five rule operations nested under ACL a1; every target starts with
// /v1/network_acls/a1/rules, so the ACL ID is a path value in each request.
TEST_F(Families, NetworkAclRules) {
  // The list query sorts direction, then limit, then start, putting the default limit=50 between
  // the two values set. Only the list operation lacks both 400 and 404 records. POST maps 400 to
  // BadRequest but lets 404 fall to Default, while the get, PATCH and DELETE rows list NotFound.
  // POST carries the create flag and expects an empty Accept. PATCH expects the same body kNamed
  // with the JSON Accept.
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

}  // namespace
}  // namespace corvel::api::families
