// The security group, member-interface and rule operations against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Checks the security group list, get, create, update, delete and tag operations. Each row gives
// the call, the expected method, the expected target under /v1, a flag that is true only on the
// POST row, the expected body, and the record types. In those types the second slot holds a
// BadRequest type and the third a NotFound type where the operation has one, and a Default type
// otherwise. The number passed to Records is the success status.
TEST_F(Families, SecurityGroups) {
  // In the list row, WithStart("") sends no start key, while limit=50 appears without being set.
  // The query keys come out in byte order: limit, tag, vpc.id. The tag-name GET and PUT rows
  // expect NoContent at 204 with an empty body. The list has no BadRequest or NotFound type, so
  // all three error slots hold GetSecurityGroupsDefault.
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

// Covers the interfaces attached to one security group. Every row names the group through the
// SecurityGroupID path value, and the get, put and delete rows also set ID for the interface.
// Attaching by PUT expects a Created record at 201 even though no body is sent. Removing by DELETE
// expects NoContent at 204.
TEST_F(Families, SecurityGroupNetworkInterfaces) {
  // None of these rows sends a body, so every body column is empty. The list row's target has no
  // query string, unlike the security group list, so this operation writes no limit unless one is
  // set.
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

// Covers a group's rules. The list row has only Default types in its error slots. The get, create
// and delete rows carry a NotFound type, and the create and update rows carry a BadRequest type.
// The update row expects PatchSecurityGroupsSecurityGroupIDRulesIDCreated at 201 as its success
// record.
TEST_F(Families, SecurityGroupRules) {
  // This is the exact body expected on the wire for both the POST and PATCH rule rows, including
  // the trailing newline. A change to how a SecurityGroupRuleTemplate is encoded has to be made
  // here once for both rows.
  const std::string rule = "{\"direction\":\"ingress\"}\n";
  // Only the POST row sets the flag to true, even though the PATCH row sends the same rule body.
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

}  // namespace
}  // namespace corvel::api::families
