// The floating IP operations against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Runs the nine floating IP operations (list, get, create, update, delete and four tag calls), one
// row each. Each row's Records<...>(status) expands to five answer statuses: the success status,
// 400, 404, 500 and an unlisted 2xx. For example, Records<GetFloatingIpsIDOK, ...Default,
// ...NotFound, ...Default>(200) expects 200 to give the OK record as success and 404 the NotFound
// record as an error. It expects 400, 500 and 201 to give the Default record as an error.
TEST_F(Families, FloatingIps) {
  // Each row gives the call, method, expected raw target, create flag, expected body and status
  // cases. The list query carries limit=50 although the params never set a limit. Its keys come
  // out in byte order (limit, resource_group.id, start, tag, zone.name), not in the order of the
  // With calls. Only the POST row sets the create flag, which expects an empty Accept; PATCH
  // expects the same body kNamed but keeps the JSON Accept. Operations without a 400 or 404 record
  // of their own put Default in that slot.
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

}  // namespace
}  // namespace corvel::api::families
