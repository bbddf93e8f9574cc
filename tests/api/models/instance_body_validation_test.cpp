// Validation of what hangs off an instance and of the bodies that change it
// or add to it: failures in member order, nested parts, and named lists that
// their holders never look into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/instance_bodies.h"
#include "api/models/instance_subresources.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Check;
using test::Enum;
using test::kBadName;
using test::Max;
using test::Min;
using test::Read;

// Validate's result is compared as text: "none" when nothing fails, otherwise braces around the
// failures joined by " | ". A nested part's failures form a braced group of their own. Bodies that
// hold lists of records report nothing for those lists; only validating the list itself does.
TEST(InstanceBodyValidate, ActionsAndVolumeAttachments) {
  auto action = [](const char* json) { return Validate(Read<InstanceAction>(json)); };
  // The lambdas read a JSON text into a record and return its validation result, so each case fits
  // on one line.
  auto attachment = [](const char* json) { return Validate(Read<InstanceVolumeAttachment>(json)); };
  // The page's limit sits on its bound of 100, and its second action has type pause. The page
  // passes, but its Actions list flags the second item's type, once.
  auto page = Read<GetInstancesInstanceIDActionsOKBody>(
      R"({"limit":100,"actions":[{"type":"reboot"},{"type":"pause"}]})");
  // Among the three items only the second status, detached, is outside the allowed set. The test
  // expects the third item's name "1" to raise nothing.
  auto list = Read<GetInstancesInstanceIDVolumeAttachmentsOKBody>(
      R"({"volume_attachments":[{"status":"attached"},{"status":"detached"},{"name":"1"}]})");
  // Expected text for an action status outside the four listed values. Values are matched case by
  // case, as "type Reboot" failing shows.
  const std::string status = Enum("status", "[pending running failed completed]");
  const std::string type = Enum("type", "[start stop reboot reset]");
  // The limit has only a maximum: 101 fails, while an unset limit of 0 passes.
  const std::string limit = Max("limit", 100);
  // Attachment statuses allow only these three, so detached fails even though the attachment list
  // fixture carries it.
  const std::string attachment_status = Enum("status", "[attaching attached detaching]");
  // In "status before type" the JSON gives type first, yet the status failure is expected first.
  // Failures follow the record's member order, not the input's key order.
  Check({
      {"pending reboot", action(R"({"status":"pending","type":"reboot"})"), "none"},
      {"status queued", action(R"({"status":"queued"})"), "{" + status + "}"},
      {"type pause", action(R"({"type":"pause"})"), "{" + type + "}"},
      {"type Reboot", action(R"({"type":"Reboot"})"), "{" + type + "}"},
      {"status before type", action(R"({"type":"pause","status":"queued"})"),
       "{" + status + " | " + type + "}"},
      {"times are never compared",
       action(R"({"started_at":"2019-03-05T12:00:00Z","completed_at":"2019-03-05T11:00:00Z"})"),
       "none"},
      {"action page limit 100 with a failing action", Validate(page), "none"},
      {"action page limit 101",
       Validate(Read<GetInstancesInstanceIDActionsOKBody>(R"({"limit":101})")), "{" + limit + "}"},
      {"action page limit 0", Validate(GetInstancesInstanceIDActionsOKBody{}), "none"},
      {"the action list on its own", Validate(page.Actions), "{" + type + "}"},
      {"attachment status detached", attachment(R"({"status":"detached"})"),
       "{" + attachment_status + "}"},
      {"attachment volume name", attachment(R"({"volume":{"name":"1vol"},"status":"attaching"})"),
       "{{" + kBadName + "}}"},
      {"attachment list body", Validate(list), "none"},
      {"attachment list: the second item only", Validate(list.VolumeAttachments),
       "{" + attachment_status + "}"},
      {"interface list body",
       Validate(Read<GetInstancesInstanceIDNetworkInterfacesOKBody>(
           R"({"network_interfaces":[{"type":"tertiary"}]})")),
       "none"},
      {"floating IP list body",
       Validate(Read<GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsOKBody>(
           R"({"floating_ips":[{"status":"lost"}]})")),
       "none"},
  });
}

// Update and create bodies keep the same rules. A negative port speed passes on an interface
// update, and an empty action body passes because its type is unset. Text such as a crn of "?" or
// a resource group id of "x" raises nothing.
TEST(InstanceBodyValidate, UpdateAndSubResourceBodies) {
  // The security group's name starts with a digit and the resource group id is not a UUID. Only
  // the first is flagged, and only when the list is validated on its own.
  auto nic = Read<PostInstancesInstanceIDNetworkInterfacesParamsBody>(
      R"({"security_groups":[{"name":"1sg"}],"resource_group":{"id":"not a uuid"}})");
  const std::string type = Enum("type", "[start stop reboot reset]");
  // In "instance update name then profile" the body's own name failure comes first. It is followed
  // by a group holding the profile's name failure; the profile crn "?" adds nothing.
  Check({
      {"instance update name", Validate(Read<PatchInstancesIDParamsBody>(R"({"name":"a b"})")),
       "{" + kBadName + "}"},
      {"instance update name then profile",
       Validate(
           Read<PatchInstancesIDParamsBody>(R"({"profile":{"name":"1p","crn":"?"},"name":"_"})")),
       "{" + kBadName + " | {" + kBadName + "}}"},
      {"interface update with a negative port speed",
       Validate(
           Read<PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>(R"({"port_speed":-5})")),
       "none"},
      {"interface update name",
       Validate(Read<PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>(R"({"name":"1"})")),
       "{" + kBadName + "}"},
      {"attachment update name",
       Validate(Read<PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody>(R"({"name":"1"})")),
       "{" + kBadName + "}"},
      {"action body reboot",
       Validate(Read<PostInstancesInstanceIDActionsParamsBody>(R"({"type":"reboot"})")), "none"},
      {"action body pause",
       Validate(Read<PostInstancesInstanceIDActionsParamsBody>(R"({"type":"pause"})")),
       "{" + type + "}"},
      {"action body empty", Validate(PostInstancesInstanceIDActionsParamsBody{}), "none"},
      {"interface create subnet name",
       Validate(Read<PostInstancesInstanceIDNetworkInterfacesParamsBody>(
           R"({"subnet":{"name":"1sub","crn":"x"}})")),
       "{{" + kBadName + "}}"},
      {"interface create: security groups never validated, resource group id untested",
       Validate(nic), "none"},
      {"the security group list on its own", Validate(nic.SecurityGroups), "{" + kBadName + "}"},
      {"attach body in order",
       Validate(Read<PostInstancesInstanceIDVolumeAttachmentsParamsBody>(
           R"({"volume":{"name":"1v"},"resource_group":{"id":"x"},"name":"1a"})")),
       "{" + kBadName + " | {" + kBadName + "}}"},
  });
}

}  // namespace
}  // namespace corvel::api::models
