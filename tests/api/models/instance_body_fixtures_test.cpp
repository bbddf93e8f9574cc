// Round trips of what hangs off an instance (actions, volume attachments, the
// interface and floating-IP lists, tags) and of the bodies that change an
// instance or add to it, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/instance_bodies.h"
#include "api/models/instance_subresources.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Fixture;
using test::RoundTrip;

// Each fixture names a case, gives the round-trip function for one model type, an input text and
// an expected output. A null expected output means the input is already in written form and must
// come back unchanged. Otherwise the expected text shows how reading and writing reshape the
// input.
const std::vector<Fixture>& Fixtures() {
  // A function-local static, so the table is built once on the first call. The expected outputs
  // show the written form: keys in sorted order, and times with three fractional digits, so
  // 12:00:00Z comes back as 12:00:00.000Z. Times that these fixtures leave out or set to null,
  // such as started_at in "pending action", are written as 0001-01-01T00:00:00.000Z. An empty
  // list, an empty name or type, and a port speed of 0 are left out, while -1000 is kept. A null
  // item inside a list stays null.
  static const std::vector<Fixture> fixtures = {
      // ---- actions ----
      {"completed action", RoundTrip<InstanceAction>,
       R"({"type":"reboot","status":"completed","started_at":"2019-03-05T12:00:01.000Z","id":"a-1",)"
       R"("href":"https://h/v1/instances/i-1/actions/a-1","created_at":"2019-03-05T12:00:00.000Z",)"
       R"("completed_at":"2019-03-05T12:00:30.250Z"})",
       R"({"completed_at":"2019-03-05T12:00:30.250Z","created_at":"2019-03-05T12:00:00.000Z",)"
       R"("href":"https://h/v1/instances/i-1/actions/a-1","id":"a-1","started_at":"2019-03-05T12:00:01.000Z",)"
       R"("status":"completed","type":"reboot"})"},
      {"pending action", RoundTrip<InstanceAction>,
       R"({"type":"start","status":"pending","created_at":"2019-03-05T12:00:00Z","started_at":null})",
       R"({"completed_at":"0001-01-01T00:00:00.000Z","created_at":"2019-03-05T12:00:00.000Z",)"
       R"("started_at":"0001-01-01T00:00:00.000Z","status":"pending","type":"start"})"},
      {"action page", RoundTrip<GetInstancesInstanceIDActionsOKBody>,
       R"({"total_count":3,"next":{"href":"https://h/v1/instances/i-1/actions?start=a-2"},"limit":1,)"
       R"("first":{"href":"https://h/v1/instances/i-1/actions?limit=1"},)"
       R"("actions":[{"id":"a-1","type":"stop","status":"running","created_at":"2019-03-05T12:00:00.000Z","started_at":"2019-03-05T12:00:00.000Z","completed_at":"2019-03-05T12:00:00.000Z"}]})",
       R"({"actions":[{"completed_at":"2019-03-05T12:00:00.000Z","created_at":"2019-03-05T12:00:00.000Z","id":"a-1",)"
       R"("started_at":"2019-03-05T12:00:00.000Z","status":"running","type":"stop"}],)"
       R"("first":{"href":"https://h/v1/instances/i-1/actions?limit=1"},"limit":1,)"
       R"("next":{"href":"https://h/v1/instances/i-1/actions?start=a-2"},"total_count":3})"},

      // ---- volume attachments ----
      {"volume attachment", RoundTrip<InstanceVolumeAttachment>,
       R"({"volume":{"name":"data-1","id":"vol-2","href":"https://h/v1/volumes/vol-2","crn":"crn:v1:volume:vol-2"},)"
       R"("tags":["db"],"status":"attached","resource_group":{"id":"rg-1"},"name":"data","id":"va-2",)"
       R"("href":"https://h/v1/instances/i-1/volume_attachments/va-2","crn":"crn:v1:va:va-2",)"
       R"("created_at":"2019-03-05T12:00:00.000Z"})",
       R"({"created_at":"2019-03-05T12:00:00.000Z","crn":"crn:v1:va:va-2",)"
       R"("href":"https://h/v1/instances/i-1/volume_attachments/va-2","id":"va-2","name":"data",)"
       R"("resource_group":{"id":"rg-1"},"status":"attached","tags":["db"],)"
       R"("volume":{"crn":"crn:v1:volume:vol-2","href":"https://h/v1/volumes/vol-2","id":"vol-2","name":"data-1"}})"},
      {"volume attachments of an instance",
       RoundTrip<GetInstancesInstanceIDVolumeAttachmentsOKBody>,
       R"({"volume_attachments":[{"name":"boot","status":"attaching"},null]})",
       R"({"volume_attachments":[{"created_at":"0001-01-01T00:00:00.000Z","name":"boot","status":"attaching"},null]})"},
      {"volume attachment tags", RoundTrip<GetInstancesInstanceIDVolumeAttachmentsIDTagsOKBody>,
       R"({"tags":["x"]})", nullptr},

      // ---- interfaces and their floating IPs ----
      {"network interfaces of an instance",
       RoundTrip<GetInstancesInstanceIDNetworkInterfacesOKBody>,
       R"({"network_interfaces":[{"type":"primary","subnet":{"id":"s-1"},"status":"available","primary_ipv4_address":"10.240.0.4","port_speed":1000,"name":"eth0","id":"n-1","created_at":"2019-03-05T12:00:00.000Z"}]})",
       R"({"network_interfaces":[{"created_at":"2019-03-05T12:00:00.000Z","id":"n-1","name":"eth0","port_speed":1000,)"
       R"("primary_ipv4_address":"10.240.0.4","status":"available","subnet":{"id":"s-1"},"type":"primary"}]})"},
      {"no network interfaces", RoundTrip<GetInstancesInstanceIDNetworkInterfacesOKBody>,
       R"({"network_interfaces":[]})", "{}"},
      {"floating IPs of an interface",
       RoundTrip<GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody>,
       R"({"floating_ips":[{"target":{"primary_ipv4_address":"10.240.0.4","name":"eth0","id":"n-1"},"status":"available","id":"f-7","address":"203.0.113.7"}]})",
       R"({"floating_ips":[{"address":"203.0.113.7","created_at":"0001-01-01T00:00:00.000Z","id":"f-7",)"
       R"("status":"available","target":{"id":"n-1","name":"eth0","primary_ipv4_address":"10.240.0.4"}}]})"},
      {"interface tags", RoundTrip<GetInstancesInstanceIDNetworkInterfacesIDTagsOKBody>,
       R"({"tags":["a"]})", nullptr},

      // ---- update bodies ----
      {"empty instance update", RoundTrip<PatchInstancesIDParamsBody>, "{}", nullptr},
      {"instance update with only a profile name", RoundTrip<PatchInstancesIDParamsBody>,
       R"({"profile":{"name":"bc1-4x16"}})", nullptr},
      {"instance update with everything", RoundTrip<PatchInstancesIDParamsBody>,
       R"({"profile":{"name":"b","crn":"c"},"name":"n"})",
       R"({"name":"n","profile":{"crn":"c","name":"b"}})"},
      {"interface update with port speed 0",
       RoundTrip<PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>,
       R"({"port_speed":0,"name":"eth1"})", R"({"name":"eth1"})"},
      {"interface update with a negative port speed",
       RoundTrip<PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>, R"({"port_speed":-1000})",
       nullptr},
      {"attachment update with an empty name",
       RoundTrip<PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody>, R"({"name":""})", "{}"},

      // ---- sub-resource create bodies ----
      {"action body", RoundTrip<PostInstancesInstanceIDActionsParamsBody>, R"({"type":"reboot"})",
       nullptr},
      {"action body with an empty type", RoundTrip<PostInstancesInstanceIDActionsParamsBody>,
       R"({"type":""})", "{}"},
      {"interface create body", RoundTrip<PostInstancesInstanceIDNetworkInterfacesParamsBody>,
       R"({"tags":["t"],"subnet":{"id":"s-1"},"security_groups":[{"id":"sg-1"},{"id":"sg-2"}],)"
       R"("secondary_addresses":["10.0.0.9"],"resource_group":{"id":"rg-1"},"primary_ipv6_address":"2001:db8::9",)"
       R"("primary_ipv4_address":"10.0.0.8","port_speed":1000,"name":"eth2"})",
       R"({"name":"eth2","port_speed":1000,"primary_ipv4_address":"10.0.0.8","primary_ipv6_address":"2001:db8::9",)"
       R"("resource_group":{"id":"rg-1"},"secondary_addresses":["10.0.0.9"],)"
       R"("security_groups":[{"id":"sg-1"},{"id":"sg-2"}],"subnet":{"id":"s-1"},"tags":["t"]})"},
      {"attach body with only a volume id",
       RoundTrip<PostInstancesInstanceIDVolumeAttachmentsParamsBody>,
       R"({"volume":{"id":"vol-3"}})", nullptr},
      {"attach body with everything", RoundTrip<PostInstancesInstanceIDVolumeAttachmentsParamsBody>,
       R"({"volume":{"name":"v","id":"vol-3","crn":"c"},"tags":["a"],"resource_group":{"id":"rg-1"},"name":"att"})",
       R"({"name":"att","resource_group":{"id":"rg-1"},"tags":["a"],"volume":{"crn":"c","id":"vol-3","name":"v"}})"},

  };
  // Returns a reference to the static table, which lives until the program ends, so callers do not
  // copy it.
  return fixtures;
}

// One test walks every fixture. EXPECT_EQ does not stop the test on failure, so one broken fixture
// does not hide the ones after it.
TEST(InstanceBodyFixtures, RoundTripByteForByte) {
  // Fixtures run in table order, grouped as actions, volume attachments, interfaces, update bodies
  // and create bodies.
  for (const auto& f : Fixtures()) {
    // For "no network interfaces", {"network_interfaces":[]} must come back as "{}". For
    // "interface tags", with a null want, {"tags":["a"]} must come back as given. The fixture name
    // is streamed into the failure message to tell which case broke.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

}  // namespace
}  // namespace corvel::api::models
