// The floating IPs of an instance network interface over the loopback fake;
// the removal's success record reads no body.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// The pattern the texts name; it lacks the "/v1" prefix that only the wire target carries.
const std::string kFloatingIps =
    "/instances/{instance_id}/network_interfaces/{network_interface_id}/floating_ips";
// Pattern of one address, named by the read and bind rows and by every text of the removal test
// below.
const std::string kAddress = kFloatingIps + "/{address}";

// List, read and bind run as rows; the removal has its own test, since its success record reads no
// body.
TEST_F(ComputeOperations, InterfaceFloatingIps) {
  // Generic lambda, so one helper sets the same three path values on both the read and the bind
  // parameter records.
  auto address = [](auto params) {
    return params.WithInstanceID("i-1").WithNetworkInterfaceID("n-1").WithAddress("203.0.113.7");
  };
  // The list row appends its tag query here, the address rows one more path segment.
  const std::string target = "/v1/instances/i-1/network_interfaces/n-1/floating_ips";
  // Every row keeps the create flag false and the body empty, the PUT included. Records takes four
  // record types, success first and Default wherever the operation has no record of its own, then
  // the success status, the two names used in texts and the expected payload text.
  Run({
      {Invoke(&Client::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps,
              c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsParams()
                  .WithInstanceID("i-1")
                  .WithNetworkInterfaceID("n-1")
                  .WithTag("t")),
       "GET", kFloatingIps, target + "?tag=t", false, "",
       Records<c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOK,
               c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsDefault,
               c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsNotFound,
               c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsDefault>(
           200,
           {"getInstancesInstanceIdNetworkInterfacesNetworkInterfaceIdFloatingIps",
            "GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps"},
           "{}")},
      {Invoke(
           &Client::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           address(
               c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams())),
       "GET", kAddress, target + "/203.0.113.7", false, "",
       Records<
           c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressOK,
           c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressDefault,
           c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressNotFound,
           c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressDefault>(
           200,
           {"getInstancesInstanceIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress",
            "GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress"},
           kZeroCreatedAt)},
      {Invoke(
           &Client::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
           address(
               c::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams())),
       "PUT", kAddress, target + "/203.0.113.7", false, "",
       Records<
           c::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressCreated,
           c::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressBadRequest,
           c::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressDefault,
           c::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressDefault>(
           201,
           {"putInstancesInstanceIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress",
            "PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress"},
           kZeroCreatedAt)},
  });
}

// The removal: its success record has no payload, its text ends in one blank
// after the status, and the body of a 204 is never read.
TEST_F(ComputeOperations, InterfaceFloatingIpRemoval) {
  using Remove =
      c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams;
  // Texts open with the method and the pattern, not the wire target, in brackets, then the status
  // in a second pair.
  const std::string head = "[DELETE " + kAddress + "][";
  // Declared records are named in texts as this name plus a suffix such as NoContent.
  const std::string lower =
      "deleteInstancesInstanceIdNetworkInterfacesNetworkInterfaceIdFloatingIpsAddress";
  // Statuses without a record of their own fall to Default, named in texts as this name plus "
  // default".
  const std::string id =
      "DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress";
  struct Case {
    test::FakeResponse answer;
    // typeid of a type yields an object of static storage duration, so the pointer stays valid
    // through the loop.
    const std::type_info* type;
    bool success;
    std::string text;
  };
  // Both 204 answers, even the one that is not JSON, give NoContent and a text ending in one
  // blank, since no body is read. 400 and 404 give their records, two blanks, then the error body.
  // 200 is not declared for the removal, so it falls to Default with text head + "200] " + id + "
  // default  {}".
  const std::vector<Case> cases = {
      {test::FakeResponse::Json(204, ""),
       &typeid(
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressNoContent),
       true, head + "204] " + lower + "NoContent "},
      {test::FakeResponse::Text(204, "not json at all"),
       &typeid(
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressNoContent),
       true, head + "204] " + lower + "NoContent "},
      {test::FakeResponse::Json(400, kErrorBody),
       &typeid(
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressBadRequest),
       false, head + "400] " + lower + "BadRequest  " + kErrorBody},
      {test::FakeResponse::Json(404, kErrorBody),
       &typeid(
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressNotFound),
       false, head + "404] " + lower + "NotFound  " + kErrorBody},
      {test::FakeResponse::Json(200, "{}"),
       &typeid(
           c::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressDefault),
       false, head + "200] " + id + " default  {}"},
  };
  for (const auto& cs : cases) {
    auto [got, req] = Send(
        Invoke(
            &Client::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress,
            Remove().WithInstanceID("i-1").WithNetworkInterfaceID("n-1").WithAddress(
                "203.0.113.7")),
        cs.answer);
    // Labels any failure in this iteration with the expected text.
    SCOPED_TRACE(cs.text);
    // The 400, 404 and 200 answers still decode to records, so failure stays empty in all cases.
    EXPECT_EQ(got.failure, "");
    // Stops the test before name() below dereferences a missing type.
    ASSERT_NE(got.type, nullptr);
    // Type identity is compared through the name() strings.
    EXPECT_EQ(std::string(got.type->name()), std::string(cs.type->name()));
    EXPECT_EQ(got.success, cs.success);
    EXPECT_EQ(got.text, cs.text);
    // The request does not depend on the answer.
    ExpectRequest(req, "DELETE",
                  "/v1/instances/i-1/network_interfaces/n-1/floating_ips/203.0.113.7", false, "");
  }
}

// An empty tag adds nothing: the target has no query and no "?".
TEST_F(ComputeOperations, InterfaceFloatingIpListWithoutTag) {
  auto [got, req] =
      Send(Invoke(&Client::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps,
                  c::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsParams()
                      .WithInstanceID("i-1")
                      .WithNetworkInterfaceID("n-1")
                      .WithTag("")),
           test::FakeResponse::Json(200, R"({"floating_ips":[]})"));
  EXPECT_TRUE(got.success);
  EXPECT_EQ(req.target, "/v1/instances/i-1/network_interfaces/n-1/floating_ips");
}

}  // namespace
}  // namespace corvel::api::compute_test
