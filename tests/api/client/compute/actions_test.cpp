// The actions of an instance and its initialization values over the
// loopback fake.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// Answer body whose three timestamps are all in the zero form with milliseconds; the single-action
// get and the create rows use it as their body.
const std::string kZeroAction =
    R"({"completed_at":"0001-01-01T00:00:00.000Z","created_at":"0001-01-01T00:00:00.000Z",)"
    R"("started_at":"0001-01-01T00:00:00.000Z"})";

// Each Run row gives the call, the method, the path template, the target the fake must receive, a
// flag, the body it must carry, and the result records. The record types come in the order
// success, 400, 404, catch-all, and the operation's Default type fills any slot it has no type
// for.
TEST_F(ComputeOperations, ActionsAndInitialization) {
  // Encoded as {"type":"reboot"} plus a line feed, which is the body the create row expects.
  auto reboot = std::make_shared<models::PostInstancesInstanceIDActionsParamsBody>();
  reboot->Type = "reboot";
  // The list row sets only the start, yet the target carries limit=50 before it; the
  // initialization row answers {"keys":null}.
  Run({
      {Invoke(&Client::GetInstancesInstanceIDActions,
              c::GetInstancesInstanceIDActionsParams().WithInstanceID("i-1").WithStart("a-5")),
       "GET", "/instances/{instance_id}/actions", "/v1/instances/i-1/actions?limit=50&start=a-5",
       false, "",
       Records<c::GetInstancesInstanceIDActionsOK, c::GetInstancesInstanceIDActionsDefault,
               c::GetInstancesInstanceIDActionsNotFound, c::GetInstancesInstanceIDActionsDefault>(
           200, {"getInstancesInstanceIdActions", "GetInstancesInstanceIDActions"}, "{}")},
      {Invoke(&Client::GetInstancesInstanceIDActionsID,
              c::GetInstancesInstanceIDActionsIDParams().WithInstanceID("i-1").WithID("a-1")),
       "GET", "/instances/{instance_id}/actions/{id}", "/v1/instances/i-1/actions/a-1", false, "",
       Records<c::GetInstancesInstanceIDActionsIDOK, c::GetInstancesInstanceIDActionsIDDefault,
               c::GetInstancesInstanceIDActionsIDNotFound,
               c::GetInstancesInstanceIDActionsIDDefault>(
           200, {"getInstancesInstanceIdActionsId", "GetInstancesInstanceIDActionsID"},
           kZeroAction)},
      {Invoke(&Client::PostInstancesInstanceIDActions,
              c::PostInstancesInstanceIDActionsParams().WithInstanceID("i-1").WithBody(reboot)),
       "POST", "/instances/{instance_id}/actions", "/v1/instances/i-1/actions", true,
       "{\"type\":\"reboot\"}\n",
       Records<c::PostInstancesInstanceIDActionsCreated,
               c::PostInstancesInstanceIDActionsBadRequest,
               c::PostInstancesInstanceIDActionsDefault, c::PostInstancesInstanceIDActionsDefault>(
           201, {"postInstancesInstanceIdActions", "PostInstancesInstanceIDActions"}, kZeroAction)},
      {Invoke(&Client::DeleteInstancesInstanceIDActionsID,
              c::DeleteInstancesInstanceIDActionsIDParams().WithInstanceID("i-1").WithID("a-1")),
       "DELETE", "/instances/{instance_id}/actions/{id}", "/v1/instances/i-1/actions/a-1", false,
       "",
       Records<c::DeleteInstancesInstanceIDActionsIDNoContent,
               c::DeleteInstancesInstanceIDActionsIDBadRequest,
               c::DeleteInstancesInstanceIDActionsIDNotFound,
               c::DeleteInstancesInstanceIDActionsIDDefault>(
           204, {"deleteInstancesInstanceIdActionsId", "DeleteInstancesInstanceIDActionsID"},
           "{}")},
      {Invoke(&Client::GetInstancesInstanceIDInitialization,
              c::GetInstancesInstanceIDInitializationParams().WithInstanceID("i-1")),
       "GET", "/instances/{instance_id}/initialization", "/v1/instances/i-1/initialization", false,
       "",
       Records<c::GetInstancesInstanceIDInitializationOK,
               c::GetInstancesInstanceIDInitializationDefault,
               c::GetInstancesInstanceIDInitializationNotFound,
               c::GetInstancesInstanceIDInitializationDefault>(
           200, {"getInstancesInstanceIdInitialization", "GetInstancesInstanceIDInitialization"},
           R"({"keys":null})")},
  });
}

// Every case here is answered by the same 201 fake, and only the targets are compared. With no
// start, or an empty one, the list target carries only limit=50. A create without a body record
// still goes to the bare actions path.
TEST_F(ComputeOperations, ActionListQueriesAndBodylessCreate) {
  ExpectSent(
      {
          {"list with the instance id alone: limit 50, no start",
           Invoke(&Client::GetInstancesInstanceIDActions,
                  c::GetInstancesInstanceIDActionsParams().WithInstanceID("i-1")),
           "/v1/instances/i-1/actions?limit=50"},
          {"list with an empty start",
           Invoke(&Client::GetInstancesInstanceIDActions,
                  c::GetInstancesInstanceIDActionsParams().WithInstanceID("i-1").WithStart("")),
           "/v1/instances/i-1/actions?limit=50"},
          {"create without a body",
           Invoke(&Client::PostInstancesInstanceIDActions,
                  c::PostInstancesInstanceIDActionsParams().WithInstanceID("i-1")),
           "/v1/instances/i-1/actions"},
      },
      test::FakeResponse::Json(201, "{}"));
}

TEST_F(ComputeOperations, InitializationPayload) {
  // Send returns the outcome together with the request the fake recorded; only the outcome is
  // checked here.
  auto [got, req] =
      Send(Invoke(&Client::GetInstancesInstanceIDInitialization,
                  c::GetInstancesInstanceIDInitializationParams().WithInstanceID("i-1")),
           test::FakeResponse::Json(
               200, R"({"keys":[{"id":"k-1"}],"password":{"encrypted_password":"c2VjcmV0"}})"));
  // The 200 answer falls on the success record.
  EXPECT_TRUE(got.success);
  // The success text is "[method template][status] ", then the operation name with OK, two spaces,
  // and the payload in compact JSON; the keys and the password text come back as the fake sent
  // them.
  EXPECT_EQ(got.text,
            "[GET /instances/{instance_id}/initialization][200] "
            R"(getInstancesInstanceIdInitializationOK  {"keys":[{"id":"k-1"}],)"
            R"("password":{"encrypted_password":"c2VjcmV0"}})");
}

}  // namespace
}  // namespace corvel::api::compute_test
