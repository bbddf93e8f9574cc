// The VPC and address-prefix operations against the loopback HTTPS fake (the
// request on the wire and which record each answer status gives), and the
// deadline of an answer that comes too late.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// The VPC rows keep the subnet table's layout: call, method, raw target, create flag, body, then
// four record types and the success status.
TEST_F(Families, Vpcs) {
  // The list row again gains limit=50 without setting it, and start comes before tag as the keys
  // sort. Unlike the subnet delete, the VPC delete has a BadRequest record in its second slot. The
  // default network ACL PUT builds its body from a ResourceReference whose only non-empty member
  // is the third, "a1". The empty members are left out and the body ends with a newline, so the
  // expected bytes are {"id":"a1"} followed by a line break.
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

// Address prefixes sit under a VPC, so every row sets WithVpcID("v1"), and the single-prefix rows
// add WithID("p1") as the last path segment.
TEST_F(Families, VpcAddressPrefixes) {
  // The POST row here leaves the create flag false, unlike the VPC create, so its request must
  // still carry Accept application/json. Its records have a NotFound slot as well as BadRequest.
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

// The deadline of a request whose answer does not come in time.
TEST(Deadline, SlowAnswerGivesTheDeadlineText) {
  // The fake's default answer is an empty JSON object with status 200, so the test needs no
  // per-target answer.
  test::FakeServer server;
  test::FakeResponse slow = test::FakeResponse::Json(200, "{}");
  // The answer is held back 2000 ms while the request allows 200 ms. That tenfold margin makes the
  // deadline fire well before the answer arrives, so the 200 status is never seen.
  slow.delay = std::chrono::milliseconds(2000);
  server.SetDefault(slow);
  // The connection trusts the fake's CA file, so the HTTPS handshake with the loopback server can
  // get through and the request reaches the point where it waits for the answer.
  platform::HttpConnectionOptions options;
  options.ca_file = server.ca_file();
  // The runtime targets the fake's host under the base path /v1 and allows https as its only
  // scheme, matching the fake.
  auto rt =
      std::make_shared<runtime::Runtime>(server.host(), "/v1", std::vector<std::string>{"https"},
                                         std::make_shared<platform::HttpConnection>(options));
  auto q = client::New(rt, nullptr);
  network::GetVpcsParams p;
  // The 200 ms timeout is carried by these params, which are passed to the GetVpcs call below.
  p.SetTimeout(std::chrono::milliseconds(200));
  auto r = q->Network->GetVpcs(&p);
  // ASSERT_FALSE ends the test on an ok result, so error() below is only read from a failed one.
  ASSERT_FALSE(r.ok());
  // Both the text and the failure kind are checked. A timeout reported with another kind fails
  // here, and so does the right kind with different wording.
  EXPECT_EQ(r.error().Error(), "context deadline exceeded");
  EXPECT_EQ(r.error().failure.kind, runtime::kDeadlineExceeded);
}

}  // namespace
}  // namespace corvel::api::families
